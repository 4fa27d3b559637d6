/*
 * Finds what a tutorial step points at, waits for or closes in the feeding, alchemy and request
 * panels. No result is cached: each call starts again from the feature's static instance and
 * follows it to its panel and on to the child asked for. A missing link on the way gives null,
 * false, an empty list or nullopt, so steps can poll these functions every frame. The two
 * functions that add a click handler return an AddedClick, which the step has to keep for as long
 * as the handler should work.
 */
#include "game/story/tutorial_features.h"

#include "engine/ui/enabled.h"
#include "engine/ui/text.h"
#include "game/features/panel_alchemy.h"
#include "game/features/panel_give_item.h"
#include "game/features/panel_request.h"
#include "game/features/sys_alchemy.h"
#include "game/features/sys_gift.h"
#include "game/features/sys_quest.h"
#include "game/house/sprite_ctrl.h"
#include "game/ui/g_item.h"

namespace TutorialFeatures {

namespace {
PanelAlchemy* Alchemy() {
  return SysAlchemy::instance ? SysAlchemy::instance->UI.get() : nullptr;
}
PanelRequest* Request() {
  return SysQuest::instance ? SysQuest::instance->UI.get() : nullptr;
}
bool Shown(const lantern::Object* o) {
  return o && o->activeInHierarchy();
}
PanelGiveItem* Feeding() {
  return SysGift::instance ? SysGift::instance->UIGiveItem.get() : nullptr;
}
// The shown texts and item slots under `root`, leaving out what lies under `skip`.
void CollectReadable(lantern::Object* root, const lantern::Object* skip, std::vector<lantern::Object*>& out) {
  // An inactive or skipped object ends the descent, so its whole subtree is left out. A null skip
  // matches nothing, since a null root has already returned.
  if (!root || root == skip || !root->activeInHierarchy()) return;
  // The walk goes on below a match, so texts inside an item slot are listed as well as the slot,
  // parents before children.
  if (lantern::EnabledComponent<lantern::Text>(root) || root->GetComponent<G_Item>()) out.push_back(root);
  for (auto& c : root->children()) CollectReadable(c.get(), skip, out);
}
std::vector<lantern::Object*> Readable(lantern::Object* root, const lantern::Object* skip = nullptr) {
  std::vector<lantern::Object*> out;
  CollectReadable(root, skip, out);
  return out;
}
// The send button of the first food row.
lantern::Button* FoodSend() {
  lantern::Object* row = Feeding() ? Feeding()->GetFoodPos() : nullptr;
  return row ? row->GetComponentInChildren<lantern::Button>() : nullptr;
}
}  // namespace

bool FeedingShown() {
  return Feeding() && Shown(Feeding()->gameObject());
}
lantern::Object* FirstFoodSend() {
  lantern::Button* b = FoodSend();
  return b ? b->gameObject() : nullptr;
}
AddedClick CloseFeedingOnSend(lantern::Component* owner) {
  lantern::Button* button = FoodSend();
  // Without a button the result is empty: active() is false and Reset does nothing.
  if (!button) return {};
  // The handler looks the panel up again at the tap instead of keeping a pointer to it.
  auto token = button->onClick.AddListener(owner, [] {
    if (PanelGiveItem* f = Feeding()) f->OnClickClose();
  });
  return AddedClick(button, token);
}
std::vector<lantern::Object*> FoodReadable() {
  PanelGiveItem* f = Feeding();
  if (!f) return {};
  // The man's state over the list, and of the list only the dish pointed at.
  std::vector<lantern::Object*> out = Readable(f->gameObject(), f->transContent.get());
  // With no food row this adds nothing, and the man's state alone is returned.
  std::vector<lantern::Object*> dish = Readable(f->GetFoodPos());
  out.insert(out.end(), dish.begin(), dish.end());
  return out;
}
void CloseFeeding() {
  if (FeedingShown()) Feeding()->OnClickClose();
}

lantern::Object* Boiler() {
  SpriteCtrl* pot = SysAlchemy::instance ? SysAlchemy::instance->Boiler.get() : nullptr;
  // The pot counts only while its panel exists too.
  return pot && Alchemy() ? pot->gameObject() : nullptr;
}
bool Brewing() {
  return SysAlchemy::instance && SysAlchemy::instance->Statu == 0;
}
bool AlchemyShown() {
  return Alchemy() && Shown(Alchemy()->gameObject());
}
std::optional<lantern::Vec2> RecipePos() {
  return Alchemy() ? Alchemy()->GetRecipePos() : std::nullopt;
}
lantern::Object* AlchemyAccept() {
  lantern::Button* b = Alchemy() ? Alchemy()->BtnAccept.get() : nullptr;
  return b ? b->gameObject() : nullptr;
}
bool AlchemyBaseShown() {
  // AlchemyShown comes first because it proves the panel non-null before tranBase is read.
  return AlchemyShown() && Shown(Alchemy()->tranBase.get());
}

std::vector<lantern::Object*> RecipeReadable() {
  PanelAlchemy* a = Alchemy();
  if (!a) return {};
  // With no scroll list nothing is skipped, and the whole panel is collected.
  const lantern::Object* list = a->scrollAlchemy ? a->scrollAlchemy->gameObject() : nullptr;
  return Readable(a->gameObject(), list);
}

lantern::Object* Bird() {
  SpriteCtrl* bird = SysQuest::instance ? SysQuest::instance->Bird.get() : nullptr;
  return bird && Shown(bird->gameObject()) && Request() ? bird->gameObject() : nullptr;
}
bool QuestPending() {
  // Until the first state arrives neither the bird nor its feather is shown.
  SysQuest* q = SysQuest::instance;
  if (!q) return false;
  // Reads each object's own active flag, so a hidden parent does not make the state look pending.
  // An unset reference counts as not shown.
  return !(q->Bird && q->Bird->gameObject()->activeSelf()) &&
         !(q->Feather && q->Feather->gameObject()->activeSelf());
}
bool QuestOffered() {
  return SysQuest::instance && SysQuest::instance->GetNowQuestStatu() == 0;
}
bool QuestPopupShown() {
  return Request() && Request()->Shown();
}
bool QuestPopupReady() {
  if (!QuestPopupShown()) return false;
  lantern::TweenPtr opening = Request()->GetTween();
  // A popup without an opening tween is ready at once.
  return !opening || !opening->IsPlaying();
}
namespace {
lantern::Button* AcceptButton() {
  lantern::Object* group = Request() ? Request()->Accept.get() : nullptr;
  return group ? group->GetComponentInChildren<lantern::Button>() : nullptr;
}
}  // namespace

bool QuestDeciding() {
  return SysQuest::instance && SysQuest::instance->Deciding();
}
void HideQuestPopup() {
  if (QuestPopupShown()) Request()->OnClickHide();
}

std::vector<lantern::Object*> QuestReadable() {
  return Readable(Request() ? Request()->gameObject() : nullptr);
}

lantern::Object* QuestAccept() {
  lantern::Button* b = AcceptButton();
  return b ? b->gameObject() : nullptr;
}
AddedClick HideQuestOnAccept(lantern::Component* owner) {
  lantern::Button* button = AcceptButton();
  if (!button) return {};
  // Discarding the returned AddedClick would remove this handler immediately.
  auto token = button->onClick.AddListener(owner, [] {
    if (PanelRequest* r = Request()) r->OnClickHide();
  });
  return AddedClick(button, token);
}

}  // namespace TutorialFeatures
