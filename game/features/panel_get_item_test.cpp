// The received-items popup: gains are totals less what is held before the
// totals are applied, views stay right after they are, and the heading sits
// above the item area once the grid has its size.
#include "game/features/panel_get_item.h"

#include "engine/scene/world.h"
#include "game/ui/ui_test_fixture.h"

namespace {

using lantern::Object;

class GetItemTest : public UITest {
 protected:
  PanelGetItem* Panel() {
    Object* o = Popup("Panel_GetItem");
    return o ? o->GetComponent<PanelGetItem>() : nullptr;
  }
  std::string Count(int id) {
    Object* o = lantern::World::Get().FindObject("Canvas/UIPopupMgr/Panel_GetItem/Base/Items/Item_" +
                                                 std::to_string(id) + "/Frame/Num");
    return o ? o->GetComponent<lantern::Text>()->text : "(no view)";
  }
};

TEST_F(GetItemTest, GainsAreTotalsLessTheCountsHeldBefore) {
  PlayerData p;
  p.UpdateItemNums(2019980, 1000);
  p.UpdateItemNums(2011010, 4);
  // Rows: a gain on a held item, a first one, id 0, a total that gained
  // nothing, and one below the held count (never shown as a loss).
  std::vector<ItemTotal> totals{{2019980, 1500}, {2013010, 3}, {0, 9}, {2011010, 4}, {2011020, 0}};
  EXPECT_EQ(ReceivedGains(totals, p), (std::vector<std::pair<int, int>>{{2019980, 500}, {2013010, 3}}));
}

TEST_F(GetItemTest, TheViewsKeepTheirGainsWhenTheCallerAppliesTheTotals) {
  SystemData::PlayerData.UpdateItemNums(2019980, 1000);
  const std::vector<ItemTotal> totals{{2019980, 1500}, {2013010, 3}};
  mgr->PopTotalItem(totals);
  SystemData::PlayerData.UpdateItemTotalList(totals);
  Run(0.5);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Count(2019980), "x500");
  EXPECT_EQ(Count(2013010), "x3") << "an item never held before is shown too";
  EXPECT_EQ(mgr->LoadingPage, 0) << "the popup lowered the cover it raised";

  // The heading stands 60 above the top of the item area, whose height the
  // grid gave it (one row).
  Object* area = Panel()->transSrc.get();
  ASSERT_NE(area, nullptr);
  EXPECT_FLOAT_EQ(area->rect.sizeDelta.y, 260);
  EXPECT_FLOAT_EQ(Panel()->transTitle->transform.localPosition.y, 260 / 2 + 60);
}

TEST_F(GetItemTest, ShowItemShowsTheAmountsGivenAndCloses) {
  mgr->PopItem({2019980, 2013010}, {50, 2});
  Run(0.5);
  EXPECT_EQ(Count(2019980), "x50");
  EXPECT_EQ(Count(2013010), "x2");
  Panel()->OnClickClose();
  Run(0.5);
  EXPECT_EQ(Popup("Panel_GetItem"), nullptr);
}

}  // namespace
