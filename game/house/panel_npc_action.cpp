/*
 * Presents one neighbour's offer and passes the player's answer to SysAction. SetData fills the
 * panel from the action sheet and remembers the id in TrainID. That id is then compared with
 * SysAction's current special action, both before a reply is sent and in every Update. An offer
 * that is no longer current therefore closes the panel, and no answer goes out for it.
 */
#include "game/house/panel_npc_action.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/define.h"
#include "game/base/localization.h"
#include "game/content/game.h"
#include "game/house/sys_action.h"
#include "game/ui/item_icon.h"
#include "game/ui/layout_helpers.h"

LANTERN_TYPE(PanelNpcAction) {
  t.Base<UIPopup>();
  t.Field("Reward0", &PanelNpcAction::Reward0);
  t.Field("Reward1", &PanelNpcAction::Reward1);
  t.Field("imgReward0", &PanelNpcAction::imgReward0);
  t.Field("imgReward1", &PanelNpcAction::imgReward1);
  t.Field("imgCamp", &PanelNpcAction::imgCamp);
  t.Field("textReward0", &PanelNpcAction::textReward0);
  t.Field("textReward1", &PanelNpcAction::textReward1);
  t.Field("textTitle", &PanelNpcAction::textTitle);
  t.Field("textDesc", &PanelNpcAction::textDesc);
  t.Field("TrainID", &PanelNpcAction::TrainID);
  t.Method("SetData", &PanelNpcAction::SetData);
  t.Method("OnClickAccept", &PanelNpcAction::OnClickAccept);
  t.Method("OnClickRefuse", &PanelNpcAction::OnClickRefuse);
}

namespace {

// One reward slot: the item's icon and "x" count; hidden without an item.
void ShowReward(const lantern::Ref<lantern::Object>& slot, const lantern::Ref<lantern::Image>& icon,
                const lantern::Ref<lantern::Text>& text, int itemid, int count) {
  // Both an item and a positive count are needed, so an action that pays 0 coins shows no coin
  // slot.
  bool shown = itemid != 0 && count > 0;
  if (auto* o = slot.get()) o->SetActive(shown);
  if (!shown) return;
  if (auto* i = icon.get()) ItemIcon::Show(*i, itemid);
  SetText(text, "x" + std::to_string(count));
}

}  // namespace

// Only three camps have a picture: "dark" gives "entrust_camp_dark", and any other value gives an
// empty name, for which SetData makes the image fully transparent.
std::string PanelNpcAction::CampSprite(const std::string& showType) {
  if (showType == "light" || showType == "dark" || showType == "neutral") return "entrust_camp_" + showType;
  return {};
}

void PanelNpcAction::SetData(int id) {
  TrainID = id;
  // Id 0 means no offer and closes the panel quietly; an id without a row also leaves a warning in
  // the log.
  const auto* row = id != 0 ? Game::sheetAction.Get(id) : nullptr;
  if (!row) {
    if (id != 0) lantern::Log::Warning("Neighbour's offer without an action row: " + std::to_string(id));
    OnClickClose();
    return;
  }
  open = this;
  ShowReward(Reward0, imgReward0, textReward0, Define::AssignItem::Coin, row->GotCoin);
  ShowReward(Reward1, imgReward1, textReward1, row->GotItemID, 1);
  if (auto* camp = imgCamp.get()) {
    std::string sprite = CampSprite(row->ShowType);
    camp->sprite = sprite;
    camp->color.a = sprite.empty() ? 0.f : 1.f;
  }
  SetText(textTitle, Localization::GetString(id));
  // The description's text id directly follows the title's: action 100 takes its title from 100
  // and its description from 101.
  SetText(textDesc, Localization::GetString(id + 1));
}

void PanelNpcAction::Reply(int accept) {
  // A second click while the panel is closing must not send another reply.
  if (closing()) return;
  // The answer goes out only if the offer on show is still the current one; the panel closes
  // either way.
  if (SysAction::instance && SysAction::instance->iSpecialActionID == TrainID)
    SysAction::instance->ReplyNpcAction(accept);
  OnClickClose();
}

void PanelNpcAction::OnClickAccept() {
  Reply(1);
}
void PanelNpcAction::OnClickRefuse() {
  Reply(0);
}

void PanelNpcAction::Update() {
  // The offer lives in the house: once the house has gone (another scene) or
  // the neighbour has left, the panel goes too.
  if (closing()) return;
  if (!SysAction::instance || SysAction::instance->iSpecialActionID != TrainID) OnClickClose();
}
