/*
 * Checks the story board on real chapter pages and on the Main scene, and its label and cost rules
 * without any scene. The scene tests fill the shared player data, sheets and callbacks first, then
 * show or refresh the objects and read back what the buttons display. The order matters, because a
 * stage button takes its status when it is enabled and the board lists chapters at Refresh.
 * Callbacks, the text measure and the player data are global, so tests that set them must clear
 * them where later tests could be affected.
 */
#include "game/story/story_board.h"

#include <gtest/gtest.h>

#include "engine/render/text_block.h"
#include "engine/scene/document.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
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
    // A missing page gives null after the failed expectation, so callers assert on the result
    // before using it.
    return doc ? lantern::Instantiate(*doc, UIManager::instance->gameObject()) : nullptr;
  }
  static BtnActiveStoryDetail* Stage(lantern::Object* page, int id) {
    lantern::Object* o = page->Find("BtnStage_" + std::to_string(id));
    // Null also covers a button that is found but lacks the component.
    return o ? o->GetComponent<BtnActiveStoryDetail>() : nullptr;
  }
};

TEST_F(StoryBoardTest, StageButtonsShowLockUnlockAndFinish) {
  // Stage 1001030 has no entry on purpose: a stage the table doesn't know must come out locked.
  SystemData::PlayerData.Stages = {{1001010, Statu::Finish}, {1001020, Statu::UnLock}};
  lantern::Object* page = Page();
  ASSERT_NE(page, nullptr);
  // The frame gives Start a chance to run, and Start is what writes the labels checked below.
  lantern::Engine::Get().RunFrames(1);
  auto* done = Stage(page, 1001010);
  auto* open = Stage(page, 1001020);
  auto* locked = Stage(page, 1001030);
  auto* named = Stage(page, 1001050);  // gives its stage id itself
  ASSERT_TRUE(done && open && locked && named);

  EXPECT_TRUE(done->btnStage->interactable);
  EXPECT_EQ(done->Anima->currentState(), "Normal");
  EXPECT_EQ(done->Name->text, "1-1");
  // Chapter 1, order 5 works out as 50 + 1000 + 1000000.
  EXPECT_EQ(named->GetStageID(), 1001050);
  EXPECT_EQ(named->Name->text, "1-5");
  EXPECT_FALSE(locked->btnStage->interactable);
  EXPECT_EQ(locked->Anima->currentState(), "Lock");

  // Newly unlocked: locked look first, then its dots one by one, then tappable.
  ASSERT_EQ(open->DotAnima.size(), 4u);
  EXPECT_FALSE(open->btnStage->interactable);
  EXPECT_EQ(open->DotAnima[0]->currentState(), "Lock");
  // The first dot shows at 0.15 seconds and the second at 0.60, which is exactly where this run
  // stops. The last one follows at 1.50.
  Run(0.15 + 0.45);
  EXPECT_EQ(open->DotAnima[0]->currentState(), "ShowDot");
  EXPECT_EQ(open->DotAnima[1]->currentState(), "ShowDot");
  EXPECT_EQ(open->DotAnima[3]->currentState(), "Lock");
  EXPECT_FALSE(open->btnStage->interactable);
  // This brings the total to 2.0 seconds, just past the 1.95 at which the button becomes tappable.
  Run(1.4);
  EXPECT_EQ(open->DotAnima[3]->currentState(), "ShowDot");
  EXPECT_TRUE(open->btnStage->interactable);
  EXPECT_EQ(open->Anima->currentState(), "UnlockStage");

  // A stage read after a story: shown again, the button re-reads its status.
  SystemData::PlayerData.Stages[1001030] = Statu::UnLock;
  // Changing the table alone doesn't reach the button. Switching it off and on runs OnEnable,
  // which reads the status again.
  locked->gameObject()->SetActive(false);
  locked->gameObject()->SetActive(true);
  EXPECT_EQ(locked->myStatu, Statu::UnLock);
}

// The board's chapter buttons as the Main scene lays them out, with the
// sample titles in the real font: in every language each title stays whole
// inside its own cell, so neighbouring titles never run into each other.
TEST_F(StoryBoardTest, ChapterTitlesFitTheirCellsInEveryLanguage) {
  namespace json = lantern::json;
  ASSERT_TRUE(LoadMainSceneWith({"PanelStoryBorad"}));
  auto* panel =
      lantern::World::Get().FindObject("MainCanvas/PanelStoryBorad")->GetComponent<PanelStoryBorad>();
  ASSERT_TRUE(panel);

  // The sample chapters and their titles.
  Game::sheetChapter.Merge(lantern::ReadFileText(Source() / "assets/sheets/ChapterData.json"));
  std::vector<int> ids;
  for (const auto& [id, row] : Game::sheetChapter.GetEnumerator())
    if (row.Type == int(Define::ChapterType::Main)) ids.push_back(id);
  // Two titles are the least that can show whether neighbours overlap.
  ASSERT_GE(ids.size(), 2u);
  std::istringstream lines(lantern::ReadFileText(Source() / "assets/sheets/LocalizationData.json"));
  // The sheet is read as one JSON object per line; lines that don't parse by themselves are passed
  // over.
  for (std::string line; std::getline(lines, line);) {
    auto row = json::Parse(line);
    if (!row.ok()) continue;
    int key = int((*row.value)["pkey"].AsInt());
    if (std::find(ids.begin(), ids.end(), key) != ids.end())
      texts[key] = {(*row.value)["zh_CHT"].AsString(), (*row.value)["zh_CHS"].AsString(),
                    (*row.value)["en_US"].AsString()};
  }
  // Refresh lists no chapters unless both callbacks are set, so empty ones are enough here.
  SysStoryBook::PayStory = SysStoryBook::StartStory = [](int) {};
  // Main chapters with an id above lastChapter are hidden, so the last id in the sheet lets the
  // whole list through.
  SystemData::PlayerData.myStory.lastChapter = ids.back();

  lantern::render::InstallTextMeasure();
  lantern::Text probe;
  probe.text = "Chapter";
  // With no font each text would measure zero, and the size checks below would pass without
  // proving anything.
  ASSERT_GT(lantern::measureText(probe, 0).x, 0) << "no font to measure with";
  for (const std::string& language : {Define::Language::Cht, Define::Language::Chs, Define::Language::Eng}) {
    SCOPED_TRACE(language);
    Localization::UseLanguage(language);
    panel->Refresh();
    ASSERT_EQ(panel->listedChapters, ids);
    // Starts far to the left, so the first cell has no neighbour to clear.
    float rightOfLast = -1e9f;
    for (size_t i = 0; i < ids.size(); ++i) {
      auto* text = panel->BtnChapters[i]->gameObject()->GetComponentInChildren<lantern::Text>(true);
      ASSERT_TRUE(text);
      EXPECT_EQ(text->text, Localization::GetString(ids[i])) << "the whole title";
      lantern::Rect cell = lantern::CanvasRect(text->gameObject());
      // Measured at the cell's width, so the text wraps as it does on the button and its height
      // counts all its lines.
      lantern::Vec2 drawn = lantern::measureText(*text, cell.w);
      EXPECT_LE(drawn.x, cell.w) << text->text;
      EXPECT_LE(drawn.y, cell.h) << text->text;
      EXPECT_GE(cell.x, rightOfLast) << "the cells of " << text->text << " and its neighbour overlap";
      rightOfLast = cell.x + cell.w;
    }
  }
  // A title longer than two lines of the template's size shrinks to fit, and
  // a short one later grows back.
  auto* first = panel->BtnChapters[0]->gameObject()->GetComponentInChildren<lantern::Text>(true);
  // The fitted size for the ordinary title is kept for comparison. Growing back to it shows that a
  // refresh doesn't take the shrunken size as its new starting point.
  const int size = first->fontSize;
  texts[ids[0]].en_US = "Chapter 9: The Long Road Home Through the Northern Snow";
  panel->Refresh();
  lantern::Rect cell = lantern::CanvasRect(first->gameObject());
  EXPECT_LT(first->fontSize, size);
  EXPECT_LE(lantern::measureText(*first, cell.w).y, cell.h);
  texts[ids[0]].en_US = "Prologue";
  panel->Refresh();
  EXPECT_EQ(first->fontSize, size);

  // These are globals. Left set, they would give later tests a text measure and a flow that they
  // didn't ask for.
  lantern::measureText = nullptr;
  SysStoryBook::PayStory = SysStoryBook::StartStory = nullptr;
}

TEST(StoryBoard, StageLabelsAndCosts) {
  EXPECT_EQ(BtnActiveStoryDetail::StageLabel(2, 3), "2-3");
  // Chapters above 100 drop the chapter number from the label.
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
  // The cases sit on the boundary: holding exactly the cost is enough, and 599 of 600 is not. The
  // repeated item needs 2 in total, so one held falls short even though it would cover either slot
  // alone.
  const Case cases[] = {
      {"3 of A, nothing else", row(2013030, 3, 0, 0, 0, 0), {{2013030, 3}}, true},
      {"one short", row(2013030, 3, 0, 0, 0, 0), {{2013030, 2}}, false},
      {"two items held", row(2013030, 1, 2019980, 600, 0, 0), {{2013030, 1}, {2019980, 600}}, true},
      {"coins short", row(2013030, 1, 2019980, 600, 0, 0), {{2013030, 1}, {2019980, 599}}, false},
      {"same item twice is summed", row(2013030, 1, 2013030, 1, 0, 0), {{2013030, 1}}, false},
      {"free stage", row(0, 0, 0, 0, 0, 0), {}, true},
  };
  for (const auto& c : cases) {
    // Each case starts with empty player data, so items held in one can't pay for the next.
    SystemData::PlayerData = {};
    for (auto [id, n] : c.held) SystemData::PlayerData.UpdateItemNums(id, n);
    EXPECT_EQ(PanelStoryDetail::Affordable(c.row), c.affordable) << c.what;
  }
  SystemData::PlayerData = {};
}

}  // namespace
