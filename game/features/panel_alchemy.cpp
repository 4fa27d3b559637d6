/*
 * Drives the recipe panel of the alchemy pot, from the scrolling list to the animation played when
 * a brew starts. Init builds one entry per sheet row, and SetEnable must come after it, since it
 * unlocks and orders the entries already built, refreshes the level bar and the detail, and then
 * shows the panel. The detail view settles NowID, the recipe that the start button sends through
 * SysAlchemy. The closing animation then runs as a coroutine on that controller and ends by hiding
 * the panel, and OnEnable restores what the animation hid.
 */
#include "game/features/panel_alchemy.h"

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "engine/world/sprite_renderer.h"
#include "game/audio/sys_music.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/features/alchemy_rules.h"
#include "game/features/feature_hooks.h"
#include "game/features/sys_alchemy.h"
#include "game/house/sprite_ctrl.h"
#include "game/house/sys_house.h"
#include "game/ui/g_item.h"
#include "game/ui/item_icon.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/prefeb.h"

using lantern::Color;
using lantern::Object;
using lantern::Task;

LANTERN_TYPE(G_Recipe) {
  t.Field("ItemID", &G_Recipe::ItemID);
  t.Field("Icon", &G_Recipe::Icon);
  t.Field("Name", &G_Recipe::Name);
  t.Field("MaskObj", &G_Recipe::MaskObj);
  t.Field("Count", &G_Recipe::Count);
  t.Field("Unlock", &G_Recipe::Unlock);
  t.Field("btn", &G_Recipe::btn);
  t.Field("Quantity", &G_Recipe::Quantity);
  t.Method("OnClickRecipe", &G_Recipe::OnClickRecipe);
}

LANTERN_TYPE(PanelAlchemy) {
  t.Field("RecipeObj", &PanelAlchemy::RecipeObj);
  t.Field("Items", &PanelAlchemy::Items);
  t.Field("Lv", &PanelAlchemy::Lv);
  t.Field("LvBar", &PanelAlchemy::LvBar);
  t.Field("ExpPercent", &PanelAlchemy::ExpPercent);
  t.Field("Icon", &PanelAlchemy::Icon);
  t.Field("Title", &PanelAlchemy::Title);
  t.Field("Src", &PanelAlchemy::Src);
  t.Field("Time", &PanelAlchemy::Time);
  t.Field("Energy", &PanelAlchemy::Energy);
  t.Field("Coin", &PanelAlchemy::Coin);
  t.Field("BtnAccept", &PanelAlchemy::BtnAccept);
  t.Field("ImgBtnAccept", &PanelAlchemy::ImgBtnAccept);
  t.Field("TextBtnAccept", &PanelAlchemy::TextBtnAccept);
  t.Field("ImageBg", &PanelAlchemy::ImageBg);
  t.Field("tranBase", &PanelAlchemy::tranBase);
  t.Field("tranShowBase", &PanelAlchemy::tranShowBase);
  t.Field("scrollAlchemy", &PanelAlchemy::scrollAlchemy);
  t.Field("NowID", &PanelAlchemy::NowID);
  t.Method("OnClickStartAlchemy", &PanelAlchemy::OnClickStartAlchemy);
  t.Method("OnClickClose", &PanelAlchemy::OnClickClose);
}

namespace {

std::string Text(int key) {
  return Localization::GetString(key);
}
// A cost in red when the player holds less.
std::string Cost(int need, int itemid) {
  std::string s = std::to_string(need);
  return SystemData::PlayerData.IsItemEnough(itemid, need) ? s : "<color=red>" + s + "</color>";
}
constexpr Color kGray{0.55f, 0.55f, 0.55f, 1};
// The dimming background's opacity while the panel is open.
constexpr float kDimAlpha = 0.6f;

}  // namespace

// ---- one entry

void G_Recipe::SetRecipeID(int itemid, int quantity) {
  ItemID = itemid;
  Quantity = quantity;
  gameObject()->SetName("G_Recipe_" + std::to_string(itemid));
}

void G_Recipe::Refresh() {
  SetText(Name, Text(ItemID));
  if (auto* i = Icon.get()) ItemIcon::Show(*i, ItemID);
  SetText(Count, "x" + std::to_string(Quantity));
  // Texts are keyed by offsets from the recipe id: the id itself is the name, +1 the source line
  // in the detail, +2 this unlock text. It is written only while its object is active, which
  // SetEnable ends.
  if (auto* u = Unlock.get(); u && u->gameObject()->activeSelf()) u->text = Text(ItemID + 2);
}

// Unlocks the entry and moves it to its place in the list. Nothing here locks it again; a repeated
// call just replaces the callback and the position.
void G_Recipe::SetEnable(std::function<void(int)> callback, int index) {
  enabled_ = true;
  ClickFunc = std::move(callback);
  if (auto* b = btn.get()) b->interactable = true;
  if (auto* m = MaskObj.get()) m->SetActive(false);
  if (auto* u = Unlock.get()) u->gameObject()->SetActive(false);
  gameObject()->SetSiblingIndex(index);
}

void G_Recipe::OnClickRecipe() {
  // Entries start out locked, so a click does nothing until SetEnable has supplied the callback.
  if (enabled_ && ClickFunc) ClickFunc(ItemID);
}

// ---- the panel

void PanelAlchemy::Init() {
  if (built_) return;
  // Set before building, because CreateList uses up the template and cannot run a second time.
  built_ = true;
  CreateList();
}

void PanelAlchemy::CreateList() {
  Object* tmpl = RecipeObj.get();
  if (!tmpl) {
    lantern::Log::Error("PanelAlchemy has no recipe entry template");
    return;
  }
  for (const auto& row : Game::sheetAlchemy.Rows()) {
    Object* copy = lantern::Instantiate(tmpl, tmpl->parent());
    auto* entry = copy ? copy->GetComponent<G_Recipe>() : nullptr;
    if (!entry) {
      lantern::Log::Error("The recipe entry template has no G_Recipe");
      if (copy) lantern::Destroy(copy);
      // Every row copies the same template, so a copy without the component would fail for the
      // remaining rows too.
      break;
    }
    entry->SetRecipeID(row.pkey, row.Quantity);
    entry->Refresh();
    Recipes[row.pkey] = entry;
  }
  // Hidden as well as destroyed, so the blank template does not show among the finished entries.
  tmpl->SetActive(false);
  lantern::Destroy(tmpl);
}

void PanelAlchemy::SetRecipeEnable(int id, std::function<void(int)> callback, int siblingindex) {
  auto it = Recipes.find(id);
  if (it != Recipes.end()) it->second->SetEnable(std::move(callback), siblingindex);
}

void PanelAlchemy::SetEnable(const std::vector<int>& ids, std::function<void(int)> callback) {
  std::vector<int> sheetOrder;
  // Only rows that got an entry count, so ListOrder returns no id that is missing from Recipes.
  for (const auto& row : Game::sheetAlchemy.Rows()) {
    if (Recipes.count(row.pkey)) sheetOrder.push_back(row.pkey);
  }
  int index = 0;
  for (const auto& e : AlchemyRules::ListOrder(sheetOrder, ids)) {
    // Enabled entries come first in the order, so their indexes run from 0 without gaps and push
    // the locked ones back. With rows 1, 2, 3 and server ids 3, 1, entry 3 goes to position 0 and
    // entry 1 to position 1, while 2 is left behind them.
    if (e.enabled) SetRecipeEnable(e.id, callback, index);
    ++index;
  }
  RefreshLv();
  RefreshDetial(NowID);
  // Activated last, so the list, level and detail are already filled in when the panel appears.
  gameObject()->SetActive(true);
}

// Puts back the state that StartAlchemyShow leaves behind: the base hidden and the background
// faded out. Without this, a panel reopened after a brew would come up empty.
void PanelAlchemy::OnEnable() {
  if (auto* s = scrollAlchemy.get()) s->ScrollToTop();
  if (auto* b = tranBase.get()) b->SetActive(true);
  if (auto* s = tranShowBase.get()) s->SetActive(false);
  if (auto* bg = ImageBg.get()) {
    bg->color.a = 0;
    lantern::tween::Fade(bg, kDimAlpha, 0.05f);
  }
}

void PanelAlchemy::SetDisable() {
  if (auto* s = tranShowBase.get()) s->SetActive(false);
  gameObject()->SetActive(false);
}

void PanelAlchemy::RefreshLv() {
  if (!FeatureHooks::FlowExists()) return;
  const auto& player = SystemData::PlayerData;
  auto bar = AlchemyRules::GetLevelBar(Game::sheetPlayerLevel, player.Level, player.Exp);
  // Without a sheet row for the level, the previous texts and bar stay as they are.
  if (!bar) return;
  SetText(Lv, "Lv:" + std::to_string(player.Level));
  SetText(ExpPercent, bar->percent);
  if (auto* s = LvBar.get()) s->SetValueWithoutNotify(float(bar->progress));
}

void PanelAlchemy::RefreshDetial(int id) {
  if (!FeatureHooks::FlowExists()) return;
  // Stands in when the controller is absent or has no recipes yet; DetailRecipe then finds nothing
  // and the start button is disabled.
  static const std::vector<int> kNone;
  const auto* sys = SysAlchemy::instance;
  const auto& listed = sys && sys->Recipes ? *sys->Recipes : kNone;
  // A recipe that is not listed (or lost its row) is never offered for a
  // start: the first listed one is shown instead, or none at all.
  auto pick = AlchemyRules::DetailRecipe(id, listed, Game::sheetAlchemy);
  if (!pick) {
    if (auto* b = BtnAccept.get()) b->interactable = false;
    if (auto* i = ImgBtnAccept.get()) i->color = kGray;
    if (auto* t = TextBtnAccept.get()) t->color = kGray;
    return;
  }
  const auto& row = *Game::sheetAlchemy.Get(*pick);
  if (auto* i = Icon.get()) ItemIcon::Show(*i, row.pkey);
  const std::pair<int, int> slots[] = {
      {row.Item_01, row.ItemCount_01}, {row.Item_02, row.ItemCount_02}, {row.Item_03, row.ItemCount_03}};
  for (size_t i = 0; i < Items.size(); ++i) {
    auto* slot = Items[i].get();
    if (!slot) continue;
    // The sheet row has three material slots; further entries in Items, and slots with id 0, are
    // hidden.
    if (i < std::size(slots) && slots[i].first != 0) {
      slot->SetItem(slots[i].first, slots[i].second, 0);
    } else {
      slot->SetItem(0, 0, 0);  // hides the slot
    }
  }
  SetText(Title, Text(row.pkey));
  SetText(Src, Text(row.pkey + 1));
  SetText(Time, std::to_string(AlchemyRules::BrewSeconds(row.Cost_Sec, SystemData::PlayerData.HouseLv)) +
                    Text(9000360));
  SetText(Energy, Cost(row.Cost_Energy, Define::AssignItem::Energy));
  SetText(Coin, Cost(row.Cost_Coin, Define::AssignItem::Coin));
  CheckCanStart(row);
  // Stores the recipe actually shown, which may differ from the requested id, so the start button
  // sends what the player sees.
  NowID = row.pkey;
}

// Button state and colours are set together in both directions, because the same widgets are
// reused when another recipe is selected.
void PanelAlchemy::CheckCanStart(const SheetDefine::AlchemyData& data) {
  bool can = AlchemyRules::CanStart(data, SystemData::PlayerData);
  if (auto* b = BtnAccept.get()) b->interactable = can;
  if (auto* i = ImgBtnAccept.get()) i->color = can ? Color::White() : kGray;
  if (auto* t = TextBtnAccept.get()) t->color = can ? AcceptTextColor : kGray;
}

void PanelAlchemy::OnClickStartAlchemy() {
  auto* sys = SysAlchemy::instance;
  if (!sys) return;
  sys->SendStartAlchemy(NowID);
  // The show does not wait for the server. It runs on the pot's controller:
  // its end hides this panel, which must not stop the show from within.
  sys->StartSequence(StartAlchemyShow(), "StartAlchemyShow");
}

// Finds the topmost visible entry by sibling index, since Recipes is keyed by id and says nothing
// about the displayed order. Returns nothing while the panel is hidden, as no entry is then active
// in the hierarchy.
std::optional<lantern::Vec2> PanelAlchemy::GetRecipePos() const {
  Object* best = nullptr;
  int bestIndex = 1 << 30;
  for (const auto& [id, entry] : Recipes) {
    Object* o = entry->gameObject();
    if (!o->activeInHierarchy()) continue;
    if (o->GetSiblingIndex() < bestIndex) best = o, bestIndex = o->GetSiblingIndex();
  }
  if (!best) return std::nullopt;
  return lantern::CanvasPivot(best);
}

void PanelAlchemy::PlayIntoSound() {
  if (auto* m = SysMusic::instance) m->PlaySound("s_16");
}

namespace {

// The canvas point the materials fly to: the house's pot marker, else the pot.
lantern::Vec2 PotPoint() {
  Object* marker = nullptr;
  if (auto* h = SysHouse::instance) marker = h->pointBoiler.get();
  if (!marker) {
    if (auto* s = SysAlchemy::instance; s && s->Boiler) marker = s->Boiler->gameObject();
  }
  // With neither a marker nor a boiler, the materials fly to the centre of the canvas.
  if (!marker) return {lantern::kCanvasWidth / 2, lantern::kCanvasHeight / 2};
  return lantern::Camera::WorldToCanvas(marker->WorldPosition());
}

}  // namespace

// Copies the shown material icons onto the show layer, flies them to the pot on one timeline,
// waits for it to end, then cleans up and hides the panel. The copies are needed because the base
// holding the normal view is switched off meanwhile.
Task PanelAlchemy::StartAlchemyShow() {
  Object* showBase = tranShowBase.get();
  if (!showBase) co_return;
  showBase->SetActive(true);
  // Held as Refs because the pieces must be checked again after the wait, when one may already be
  // gone.
  std::vector<lantern::Ref<Object>> pieces;
  auto doc = UIPrefeb::LoadResourcesPrefeb("G_AlchemyAnimaItem");
  for (auto& ref : Items) {
    G_Item* slot = ref.get();
    // The first hidden slot ends the loop, so the pieces come from the unbroken run of filled
    // slots at the start.
    if (!doc || !slot || !slot->gameObject()->activeSelf()) break;
    lantern::Image* icon = slot->GetImage();
    Object* piece = lantern::Instantiate(*doc, showBase);
    if (!piece) break;
    if (icon) {
      // The piece starts exactly over the slot's icon with the same sprite, and the icon is then
      // hidden, so the material seems to lift off.
      lantern::SetCanvasPosition(piece, lantern::CanvasPivot(icon->gameObject()));
      if (auto* img = piece->GetComponent<lantern::Image>()) img->sprite = icon->sprite;
    }
    slot->HideIcon();
    pieces.emplace_back(piece);
  }
  const lantern::Vec2 pot = PotPoint();
  auto seq = lantern::tween::NewSequence();
  for (size_t k = 0; k < pieces.size(); ++k) {
    Object* piece = pieces[k].get();
    // Each piece starts 0.15 s after the one before, and the gap doubles for the flight to the
    // pot. For k = 0, 1, 2 the flight starts at 1.4, 1.7 and 2.0 s and lasts 0.65 s; the fade and
    // sound come at 2.05, 2.5 and 2.95 s, so later pieces rest briefly at the pot first.
    const float t = 0.15f * float(k);
    const float t2 = 2 * t + 1.4f;
    const float t3 = t + t2 + 0.65f;
    // The shake and the first scaling are not inserted into the timeline: they begin at once for
    // every piece, whatever its delay.
    lantern::tween::ShakeRotation(piece, 1.75f, 1.75f, 10, 90, true);
    lantern::tween::Scale(piece, 1.2f, 0.25f);
    seq->Insert(t, lantern::tween::MoveBy(piece, {-150, 150, 0}, 0.8f));
    seq->Insert(t2, lantern::tween::Move(piece, {pot.x, pot.y, 0}, 0.65f));
    seq->Insert(t2, lantern::tween::Scale(piece, lantern::Vec3{0.8f, 0.8f, 0}, 0.65f));
    if (auto* img = piece->GetComponent<lantern::Image>())
      seq->Insert(t3, lantern::tween::Fade(img, 0, 0.25f));
    // The callback uses this panel, so the panel object has to exist for as long as the timeline
    // runs.
    seq->InsertCallback(t3, [this] { PlayIntoSound(); });
  }
  if (auto* bg = ImageBg.get()) lantern::tween::Fade(bg, 0, 0.25f);
  if (auto* b = tranBase.get()) b->SetActive(false);
  // The condition holds a plain pointer: `seq` keeps the timeline alive, and
  // a shared pointer copied into a temporary of a co_await is not safe with g++ 12.
  lantern::TweenSequence* timeline = seq.get();
  // Checks for an inactive timeline as well as a complete one, so the wait also ends if the
  // timeline is killed early.
  co_await lantern::WaitUntil([timeline] { return !timeline->IsActive() || timeline->IsComplete(); });
  showBase->SetActive(false);
  // Killed before the pieces are destroyed, so that no timeline is left acting on them.
  seq->Kill();
  for (auto& p : pieces) {
    if (auto* o = p.get()) lantern::Destroy(o);
  }
  SetDisable();
}
