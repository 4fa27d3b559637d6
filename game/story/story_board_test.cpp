#include "game/story/story_board.h"

#include <gtest/gtest.h>

#include "engine/scene/document.h"
#include "game/content/game.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_test_fixture.h"

namespace {

using Statu = Define::StageStatu;

class StoryBoardTest : public UITest {
 protected:
  // The chapter 1 page under the canvas, its stage buttons shown as the
  // player's table says.
  lantern::Object* Page() {
    auto doc = UIPrefeb::LoadResourcesPrefeb("Chapter/1100010");
    EXPECT_TRUE(doc.has_value());
    return doc ? lantern::Instantiate(*doc, UIManager::instance->gameObject()) : nullptr;
  }
  static BtnActiveStoryDetail* Stage(lantern::Object* page, int id) {
    lantern::Object* o = page->Find("BtnStage_" + std::to_string(id));
    return o ? o->GetComponent<BtnActiveStoryDetail>() : nullptr;
  }
};

TEST_F(StoryBoardTest, StageButtonsShowLockUnlockAndFinish) {
  SystemData::PlayerData.Stages = {{1001010, Statu::Finish}, {1001020, Statu::UnLock}};
  lantern::Object* page = Page();
  ASSERT_NE(page, nullptr);
  lantern::Engine::Get().RunFrames(1);
  auto* done = Stage(page, 1001010);
  auto* open = Stage(page, 1001020);
  auto* locked = Stage(page, 1001030);
  auto* named = Stage(page, 1001050);  // gives its stage id itself
  ASSERT_TRUE(done && open && locked && named);

  EXPECT_TRUE(done->btnStage->interactable);
  EXPECT_EQ(done->Anima->currentState(), "Normal");
  EXPECT_EQ(done->Name->text, "1-1");
  EXPECT_EQ(named->GetStageID(), 1001050);
  EXPECT_EQ(named->Name->text, "1-5");
  EXPECT_FALSE(locked->btnStage->interactable);
  EXPECT_EQ(locked->Anima->currentState(), "Lock");

  // Newly unlocked: locked look first, then its dots one by one, then tappable.
  ASSERT_EQ(open->DotAnima.size(), 4u);
  EXPECT_FALSE(open->btnStage->interactable);
  EXPECT_EQ(open->DotAnima[0]->currentState(), "Lock");
  Run(0.15 + 0.45);
  EXPECT_EQ(open->DotAnima[0]->currentState(), "ShowDot");
  EXPECT_EQ(open->DotAnima[1]->currentState(), "ShowDot");
  EXPECT_EQ(open->DotAnima[3]->currentState(), "Lock");
  EXPECT_FALSE(open->btnStage->interactable);
  Run(1.4);
  EXPECT_EQ(open->DotAnima[3]->currentState(), "ShowDot");
  EXPECT_TRUE(open->btnStage->interactable);
  EXPECT_EQ(open->Anima->currentState(), "UnlockStage");

  // A stage read after a story: shown again, the button re-reads its status.
  SystemData::PlayerData.Stages[1001030] = Statu::UnLock;
  locked->gameObject()->SetActive(false);
  locked->gameObject()->SetActive(true);
  EXPECT_EQ(locked->myStatu, Statu::UnLock);
}

TEST(StoryBoard, StageLabelsAndCosts) {
  EXPECT_EQ(BtnActiveStoryDetail::StageLabel(2, 3), "2-3");
  EXPECT_EQ(BtnActiveStoryDetail::StageLabel(102, 3), "3");

  struct Case {
    const char* what;
    SheetDefine::StageData row;
    std::map<int, int> held;
    bool affordable;
  };
  auto row = [](int a, int na, int b, int nb, int c, int nc) {
    SheetDefine::StageData r;
    r.Item_01 = a, r.ItemCount_01 = na, r.Item_02 = b, r.ItemCount_02 = nb, r.Item_03 = c,
    r.ItemCount_03 = nc;
    return r;
  };
  const Case cases[] = {
      {"3 of A, nothing else", row(2013030, 3, 0, 0, 0, 0), {{2013030, 3}}, true},
      {"one short", row(2013030, 3, 0, 0, 0, 0), {{2013030, 2}}, false},
      {"two items held", row(2013030, 1, 2019980, 600, 0, 0), {{2013030, 1}, {2019980, 600}}, true},
      {"coins short", row(2013030, 1, 2019980, 600, 0, 0), {{2013030, 1}, {2019980, 599}}, false},
      {"same item twice is summed", row(2013030, 1, 2013030, 1, 0, 0), {{2013030, 1}}, false},
      {"free stage", row(0, 0, 0, 0, 0, 0), {}, true},
  };
  for (const auto& c : cases) {
    SystemData::PlayerData = {};
    for (auto [id, n] : c.held) SystemData::PlayerData.UpdateItemNums(id, n);
    EXPECT_EQ(PanelStoryDetail::Affordable(c.row), c.affordable) << c.what;
  }
  SystemData::PlayerData = {};
}

}  // namespace
