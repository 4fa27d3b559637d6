#include "server/starting_state.h"

#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {
constexpr int32_t kFirstStageAfterTutorial = 1001010;  // chapter 1, stage 1
}  // namespace

Player CreateProfile(Database& db, const Sheets& sheets, std::string udid, std::string playername,
                     std::string manname, int64_t link_code, int64_t now) {
  using A = StartingAmounts;
  Player p;
  p.udid = std::move(udid);
  p.link_code = link_code;
  p.playername = std::move(playername);
  p.manname = std::move(manname);
  p.energy = A::kEnergy;
  p.energy_cap = A::kEnergy;
  p.energy_anchor = now;
  p.game_coin = A::kCoins;
  p.shop_coin = A::kCash;
  p.int_pt = p.power_pt = p.dex_pt = p.moral_pt = p.charming_pt = A::kManPoints;
  p.hungry_pt = A::kFullness;
  p.tired_pt = A::kStamina;
  p.trash_num = A::kTrash;
  p.cat_full = A::kCatFullness;
  p.clothes1 = item::kFirstOutfit;
  p.man_check_at = now + A::kFirstStatusCheck;
  p.gift_at = now;  // the gift box can be opened at once
  p.created_at = p.updated_at = now;
  p.clock_at = p.man_decay_at = now;
  OfferFirstQuest(sheets, p, now);
  InsertPlayer(db, p);

  AddItem(db, p, item::kETicket, A::kETickets);
  AddItem(db, p, item::kCatFood, A::kCatFood);
  AddItem(db, p, item::kMedicine, A::kMedicine);
  AddItem(db, p, item::kFirstOutfit, 1);
  // A leather outfit and a straw hat to change into.
  AddItem(db, p, item::kLeatherOutfit, 1);
  AddItem(db, p, item::kStrawHat, 1);
  for (const ItemRow& row : sheets.items.Rows()) {
    if (row.pkey == item::kCatFood || row.pkey == item::kMedicine || item::IsCurrency(row.pkey)) continue;
    if (row.IsGift) {
      AddItem(db, p, row.pkey, A::kEachGift);
    } else if (row.IsFood) {
      AddItem(db, p, row.pkey, A::kEachFood);
    }
  }
  if (const AlchemyRow* recipe = sheets.alchemy.Get(item::kTutorialRecipe)) {
    const std::pair<int32_t, int32_t> materials[] = {{recipe->Item_01, recipe->ItemCount_01},
                                                     {recipe->Item_02, recipe->ItemCount_02},
                                                     {recipe->Item_03, recipe->ItemCount_03}};
    for (auto [id, count] : materials) {
      if (id > 0 && count > 0 && !item::IsCurrency(id))
        AddItem(db, p, id, int64_t{count} * A::kTutorialBrews);
    }
  }

  // The items (not the coins) the first stage after the tutorial costs, so
  // that the story board has a stage to play once the tutorial is done.
  if (const StageRow* first = sheets.stages.Get(kFirstStageAfterTutorial)) {
    const std::pair<int32_t, int32_t> costs[] = {{first->Item_01, first->ItemCount_01},
                                                 {first->Item_02, first->ItemCount_02},
                                                 {first->Item_03, first->ItemCount_03}};
    for (auto [id, count] : costs) {
      if (id > 0 && count > 0 && !item::IsCurrency(id))
        AddItem(db, p, id, int64_t{count} * A::kFirstChapterStages);
    }
  }

  // Stages without a prerequisite (Unlock 0) are open from the start; when
  // every row names one, the sheet's first stage is.
  bool opened = false;
  for (const StageRow& row : sheets.stages.Rows()) {
    if (row.Unlock == 0) {
      SetStageStatus(db, p.id, row.pkey, 1);
      opened = true;
    }
  }
  if (!opened && sheets.stages.Count() > 0) SetStageStatus(db, p.id, sheets.stages.Rows().front().pkey, 1);
  SavePlayer(db, p);
  return p;
}

}  // namespace lantern::server
