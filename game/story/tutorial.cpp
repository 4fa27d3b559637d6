#include "game/story/tutorial.h"

#include <algorithm>
#include <limits>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/sequence/task.h"
#include "engine/time/clock.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "engine/world/sprite_renderer.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/house/panel_interactive.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sys_house.h"
#include "game/story/tutorial_features.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

using lantern::Log;
using lantern::Object;
using lantern::Task;
using lantern::Vec2;

LANTERN_TYPE(G_CircleMask) {
  t.Field("myRect", &G_CircleMask::myRect);
  t.Field("myText", &G_CircleMask::myText);
  t.Field("myBtn", &G_CircleMask::myBtn);
  t.Field("myTextBox", &G_CircleMask::myTextBox);
  t.Field("myArrow", &G_CircleMask::myArrow);
  t.Method("OnClickNext", &G_CircleMask::OnClickNext);
}

LANTERN_TYPE(TutorialReveal) {
  t.Field("StageID", &TutorialReveal::StageID);
}

LANTERN_TYPE(Tutorial) {
  t.Field("objParticals", &Tutorial::objParticals);
  t.Field("myMask", &Tutorial::myMask);
  t.Field("myImg", &Tutorial::myImg);
}

namespace {

UIPopupMgr* Popups() {
  return UIPopupMgr::instance;
}

bool TipOpen() {
  // The tip closes by destroy; an inactive one counts as closed too.
  auto* p = Popups();
  return p && p->objTip && p->objTip->activeInHierarchy();
}

SysHouse* House() {
  return SysHouse::instance;
}

Object* HouseChild(const char* name) {
  SysHouse* h = House();
  return h ? h->gameObject()->Find(name) : nullptr;
}

lantern::SpriteRenderer* SpriteOf(Object* o) {
  return o ? o->GetComponent<lantern::SpriteRenderer>() : nullptr;
}

Vec2 ScreenPoint(const Object* o, float dy = 0) {
  lantern::Vec3 p = o->WorldPosition();
  return lantern::Camera::WorldToCanvas({p.x, p.y + dy, 0});
}

void SetAlpha(lantern::SpriteRenderer* s, float a) {
  if (s) s->color.a = a;
}

lantern::TweenPtr FadeIn(lantern::SpriteRenderer* s, float seconds) {
  if (!s) return nullptr;
  return lantern::tween::To(
      s, [s] { return s->color.a; }, [s](float a) { s->color.a = a; }, 1, seconds);
}

}  // namespace

// ---- TutorialReveal

void TutorialReveal::Start() {
  if (SystemData::PlayerData.GetStageStatu(StageID) == Define::StageStatu::Finish) return;
  std::vector<Object*> pieces{gameObject()};
  for (auto& c : gameObject()->children()) pieces.push_back(c.get());
  for (Object* o : pieces) SetAlpha(SpriteOf(o), 0);
}

// ---- the spotlight's layout

namespace {

float Area(const lantern::Rect& r) {
  return r.w * r.h;
}

float Shared(const lantern::Rect& a, const lantern::Rect& b) {
  return Area(lantern::Intersect(a, b));
}

float Covered(const lantern::Rect& r, const std::vector<lantern::Rect>& keepClear) {
  float sum = 0;
  for (const auto& k : keepClear) sum += Shared(r, k);
  return sum;
}

// Covering the hole or the arrow, or leaving the screen, weighs far more
// than covering something to read: those are never done while any place
// avoids them.
constexpr float kHeavy = 1000;
// Between the arrow's point and the hole's edge.
constexpr float kArrowGap = 6;

}  // namespace

SpotlightLayout LayOutSpotlight(const lantern::Rect& hole, Vec2 arrowSize, Vec2 boxSize, float preferredBoxY,
                                const std::vector<lantern::Rect>& keepClear, const lantern::Rect& screen) {
  const float aw = arrowSize.x, ah = arrowSize.y;
  const Vec2 c = hole.Center();
  const float top = hole.y + hole.h, right = hole.x + hole.w;
  // An arrow turned to a side lies across it: its length along the side's normal.
  SpotlightLayout sides[] = {
      {ArrowSide::Above, {c.x, top + kArrowGap}, {c.x - aw / 2, top + kArrowGap, aw, ah}, {}},
      {ArrowSide::Below, {c.x, hole.y - kArrowGap}, {c.x - aw / 2, hole.y - kArrowGap - ah, aw, ah}, {}},
      {ArrowSide::Left, {hole.x - kArrowGap, c.y}, {hole.x - kArrowGap - ah, c.y - aw / 2, ah, aw}, {}},
      {ArrowSide::Right, {right + kArrowGap, c.y}, {right + kArrowGap, c.y - aw / 2, ah, aw}, {}},
  };
  // The box's heights from the preferred one outwards, inside the screen.
  const float low = screen.y + boxSize.y / 2, high = screen.y + screen.h - boxSize.y / 2;
  std::vector<float> heights;
  auto clampY = [&](float y) { return low > high ? screen.y + screen.h / 2 : std::clamp(y, low, high); };
  heights.push_back(clampY(preferredBoxY));
  for (float d = 10; d <= screen.h; d += 10) {
    heights.push_back(clampY(preferredBoxY + d));
    heights.push_back(clampY(preferredBoxY - d));
  }
  const float boxX = screen.x + screen.w / 2;

  SpotlightLayout best;
  float bestCost = std::numeric_limits<float>::infinity();
  for (SpotlightLayout& s : sides) {
    float arrowCost = kHeavy * (Area(s.arrow) - Shared(s.arrow, screen)) + Covered(s.arrow, keepClear);
    if (arrowCost >= bestCost) continue;
    for (float y : heights) {
      lantern::Rect box{boxX - boxSize.x / 2, y - boxSize.y / 2, boxSize.x, boxSize.y};
      float cost = arrowCost + kHeavy * (Shared(box, hole) + Shared(box, s.arrow)) + Covered(box, keepClear);
      if (cost < bestCost) {
        bestCost = cost;
        best = s;
        best.boxCentre = {boxX, y};
        if (cost == 0) return best;
      }
    }
  }
  return best;
}

// ---- G_CircleMask

void G_CircleMask::SetSize(float x, float y) {
  if (Object* r = myRect.get()) r->rect.sizeDelta = {x, y};
  Place();
}

void G_CircleMask::SetPos(float x, float y, float z) {
  Vec2 p = lantern::Camera::WorldToCanvas({x, y, z});
  SetRectPos(p.x, p.y, z);
}

void G_CircleMask::SetRectPos(float x, float y, float) {
  if (Object* r = myRect.get()) lantern::SetCanvasPosition(r, {x, y});
  Place();
}

void G_CircleMask::SetText(int id) {
  if (lantern::Text* t = myText.get()) t->text = Localization::GetString(id);
}

void G_CircleMask::Spotlight(Vec2 at, Vec2 size, int text, std::vector<Object*> readable) {
  keepClear_.assign(readable.begin(), readable.end());
  if (Object* r = myRect.get()) {
    r->rect.sizeDelta = {size.x, size.y};
    lantern::SetCanvasPosition(r, at);
  }
  SetText(text);
  Place();  // once, with the hole and what to keep clear both set
}

void G_CircleMask::PointAt(const Object* target, int text, std::vector<Object*> readable) {
  // The button and a margin round it.
  lantern::Rect r = lantern::CanvasRect(target);
  Spotlight(r.Center(), {r.w + 80, r.h + 80}, text, std::move(readable));
}

void G_CircleMask::SetBtnActive(bool active) {
  if (active) isNext = false;
  if (auto* b = myBtn.get()) b->gameObject()->SetActive(active);
}

void G_CircleMask::OnClickNext() {
  isNext = true;
  if (auto* b = myBtn.get()) b->gameObject()->SetActive(false);
}

void G_CircleMask::Show(bool on) {
  gameObject()->SetActive(on);
}

void G_CircleMask::Place() {
  // The text sits in the half of the screen the hole leaves free, unless
  // that covers what is to be read; the arrow above the hole, likewise.
  Object* hole = myRect.get();
  if (!hole) return;
  Object* box = myTextBox.get();
  Object* arrow = myArrow.get();
  lantern::Rect h = lantern::CanvasRect(hole);
  std::vector<lantern::Rect> clear;
  for (const auto& ref : keepClear_)
    if (const Object* o = ref.get(); o && o->activeInHierarchy()) clear.push_back(lantern::CanvasRect(o));
  Vec2 boxSize = box ? lantern::RectSize(box) : Vec2{};
  Vec2 arrowSize = arrow ? lantern::RectSize(arrow) : Vec2{};
  float preferred = h.Center().y < lantern::kCanvasHeight / 2 ? 1480.f : 440.f;
  layout_ = LayOutSpotlight(h, arrowSize, boxSize, preferred, clear, lantern::SafeArea());
  if (box) lantern::SetCanvasPosition(box, layout_.boxCentre);
  if (arrow) {
    // Turned about its point, counter-clockwise, from pointing down.
    static constexpr float kTurn[] = {0, 180, 90, -90};
    arrow->transform.localRotation = kTurn[int(layout_.side)];
    lantern::SetCanvasPosition(arrow, layout_.arrowTip);
  }
}

// ---- Tutorial

Tutorial::StepFn Tutorial::StepOf(int id) {
  switch (id) {
    case 1000010: return &Tutorial::Tutorial1000010;
    case 1000020: return &Tutorial::Tutorial1000020;
    case 1000030: return &Tutorial::Tutorial1000030;
    case 1000040: return &Tutorial::Tutorial1000040;
    case 1000050: return &Tutorial::Tutorial1000050;
    case 1000060: return &Tutorial::Tutorial1000060;
    case 1000070: return &Tutorial::Tutorial1000070;
    default: return nullptr;
  }
}

void Tutorial::Start() {
  // Below the popups: tips, the name input and the loading cover stay on top.
  if (auto* p = Popups(); p && p->gameObject()->parent() == gameObject()->parent())
    gameObject()->SetSiblingIndex(p->gameObject()->GetSiblingIndex());
  if (lantern::Scene* scene = lantern::World::Get().FindScene(SystemData::SceneName);
      scene && !scene->roots().empty()) {
    sceneAnchor_ = scene->roots().front().get();
    sawScene_ = true;
  }
  step = SystemData::PlayerData.myStory.GetTutorial();
  if (myMask) myMask->Show(false);
  HideParticle();
  if (Object* img = myImg.get()) img->SetActive(false);
  StepFn fn = StepOf(step);
  if (!fn) {
    Log::Warning("No tutorial step " + std::to_string(step));
    lantern::Destroy(gameObject());
  } else {
    StartSequence((this->*fn)(), "Tutorial" + std::to_string(step));
  }
  // The step has started: it waits for taps the cover would take.
  if (auto* p = Popups()) p->ActiveLoading(false);
}

void Tutorial::Update() {
  // The scene that made the overlay is gone (a story replaced it): so is the step.
  if (sawScene_ && !sceneAnchor_) lantern::Destroy(gameObject());
}

void Tutorial::OnDestroy() {
  HoldMan(nullptr);
}

void Tutorial::HoldMan(BaseInteractive* man) {
  if (auto* before = heldMan_.get()) before->isTutorial = false;
  heldMan_ = man;
  if (man) man->isTutorial = true;
}

void Tutorial::ShowParticle(float x, float y, float) {
  for (auto& r : objParticals) {
    if (Object* o = r.get()) {
      lantern::SetCanvasPosition(o, {x, y});
      o->SetActive(true);
    }
  }
}

void Tutorial::HideParticle() {
  for (auto& r : objParticals) {
    if (Object* o = r.get()) o->SetActive(false);
  }
}

void Tutorial::NextStory() {
  Story& story = SystemData::PlayerData.myStory;
  story.SetTutorial(story.lastStage);
  HoldMan(nullptr);
  lantern::Destroy(gameObject());
  if (CheckTutorial) CheckTutorial();
}

void Tutorial::EndTutorial() {
  SystemData::PlayerData.myStory.SetTutorial(-1);
  Log::Info("Tutorial finished");
  HoldMan(nullptr);
  lantern::Destroy(gameObject());
}

void Tutorial::TipThenNext(int id) {
  auto* p = Popups();
  if (!p) return;
  lantern::Ref<Tutorial> self(this);
  p->PopTipByID(id, [self] {
    if (Tutorial* t = self.get()) t->NextStory();
  });
}

Task Tutorial::WaitTip(int id) {
  if (auto* p = Popups()) p->PopTipByID(id);
  co_await lantern::EndOfFrame();
  co_await lantern::WaitUntil([] { return !TipOpen(); });
}

// A frame, then the next stage: this step has nothing to show.
Task Tutorial::Tutorial1000010() {
  co_await lantern::EndOfFrame();
  NextStory();
}

// The witch casts (its sparkles at her wand), then stands idle again.
Task Tutorial::CastSpell() {
  SpineCtrl* witch = House() ? House()->spinePlayer.get() : nullptr;
  if (witch) witch->PlayAnima("spell2", true, "_R");
  co_await lantern::WaitRealSeconds(2);
  if (!objParticals.empty() && House() && House()->pointPlayerSpell) {
    Vec2 at = ScreenPoint(House()->pointPlayerSpell.get());
    ShowParticle(at.x, at.y, 0);
  }
  if (witch) witch->PlayAnima("spell", true, "_R");
  co_await lantern::WaitRealSeconds(4.5);
  if (witch) witch->PlayAnima("idle", true, "_L");
  HideParticle();
}

// A vine grows by the witch's spell.
Task Tutorial::Tutorial1000020() {
  lantern::SpriteRenderer* vine = SpriteOf(HouseChild("Vine"));
  SetAlpha(vine, 0);
  co_await lantern::EndOfFrame();
  co_await CastSpell();
  if (auto fade = FadeIn(vine, 1.5f)) co_await fade->Wait();
  TipThenNext(9001030);
}

// Feeding the man: tap him, tap Eat, give him the first dish.
Task Tutorial::Tutorial1000030() {
  co_await lantern::EndOfFrame();
  SpineCtrl* man = House() ? House()->spineMan.get() : nullptr;
  G_CircleMask* mask = myMask.get();
  if (!man || !mask) {
    // He is not in the house: nothing to point at.
    Log::Warning("Tutorial 1000030: the man is not shown");
    TipThenNext(9001040);
    co_return;
  }
  HoldMan(man);
  mask->Show(true);
  mask->Spotlight(ScreenPoint(man->gameObject(), 1.45f), {300, 420}, 9001041);
  co_await lantern::EndOfFrame();
  // Until the tap panel is open on him (or he is gone).
  lantern::Ref<SpineCtrl> held(man);
  co_await lantern::WaitUntil([held] {
    auto* p = PanelInteractive::instance;
    return !held || (p && p->gameObject()->activeInHierarchy() && p->target.get() == held.get());
  });
  auto* panel = PanelInteractive::instance;
  Object* eat = nullptr;
  if (panel) {
    auto it = panel->btnAct.find(Define::ActionType::Eat);
    if (it != panel->btnAct.end()) eat = it->second;
  }
  if (eat && House() && House()->spineMan) {
    mask->PointAt(eat, 9001042);
    co_await lantern::EndOfFrame();
    // Eat opens the feeding panel and closes the tap panel.
    co_await lantern::WaitUntil([] {
      auto* p = PanelInteractive::instance;
      return TutorialFeatures::FeedingShown() || !p || !p->gameObject()->activeInHierarchy();
    });
  }
  if (TutorialFeatures::FeedingShown()) {
    if (Object* send = TutorialFeatures::FirstFoodSend()) {
      mask->PointAt(send, 9001043, TutorialFeatures::FoodReadable());
      // The dish given also closes the feeding panel, for this step only.
      auto closing = TutorialFeatures::CloseFeedingOnSend(this);
      co_await lantern::EndOfFrame();
      co_await lantern::WaitUntil([] { return !TutorialFeatures::FeedingShown(); });
      closing.Reset();
    } else {
      Log::Warning("Tutorial 1000030: no food to give");
      TutorialFeatures::CloseFeeding();
    }
  }
  mask->Show(false);
  HoldMan(nullptr);
  TipThenNext(9001040);
}

// Alchemy: the pot, a recipe, and the brew started.
Task Tutorial::Tutorial1000040() {
  co_await WaitTip(9001050);
  co_await WaitTip(9001060);
  G_CircleMask* mask = myMask.get();
  Object* boiler = House() && House()->pointBoiler ? House()->pointBoiler.get() : TutorialFeatures::Boiler();
  if (mask && boiler && TutorialFeatures::Boiler()) {
    if (TutorialFeatures::Brewing()) {
      // A brew from an earlier try is still on: the pot opens when it is collected.
      Log::Info("Tutorial 1000040: a brew is already on");
    } else {
      mask->Show(true);
      mask->Spotlight(ScreenPoint(boiler, -0.8f), {380, 380}, 9001061);
      co_await lantern::EndOfFrame();
      co_await lantern::WaitUntil([] { return TutorialFeatures::AlchemyShown(); });
      if (auto recipe = TutorialFeatures::RecipePos()) {
        // The width of a recipe entry; the player checks its materials and costs.
        mask->Spotlight(*recipe, {900, 140}, 9001062, TutorialFeatures::RecipeReadable());
        mask->SetBtnActive(true);
        co_await lantern::EndOfFrame();
        co_await lantern::WaitUntil([this] { return !myMask || myMask->isNext; });
        if (Object* accept = TutorialFeatures::AlchemyAccept()) {
          mask->PointAt(accept, 9001063, TutorialFeatures::RecipeReadable());
          co_await lantern::EndOfFrame();
          co_await lantern::WaitUntil([] { return !TutorialFeatures::AlchemyBaseShown(); });
        }
      } else {
        Log::Warning("Tutorial 1000040: no recipe shown");
      }
      mask->Show(false);
      if (Object* img = myImg.get()) {
        lantern::SetCanvasPosition(img, ScreenPoint(boiler));
        img->SetActive(true);
      }
      co_await lantern::WaitUntil([] { return !TutorialFeatures::AlchemyShown(); });
      if (Object* img = myImg.get()) img->SetActive(false);
    }
  }
  TipThenNext(9001070);
}

// The kitchen appears by the witch's spell.
Task Tutorial::Tutorial1000050() {
  Object* kitchen = HouseChild("Kitchen");
  std::vector<lantern::SpriteRenderer*> parts;
  if (kitchen) {
    parts.push_back(SpriteOf(kitchen));
    parts.push_back(SpriteOf(kitchen->Find("KitchenFire")));
    parts.push_back(SpriteOf(kitchen->Find("KitchenPot")));
  }
  for (auto* s : parts) SetAlpha(s, 0);
  co_await lantern::EndOfFrame();
  co_await lantern::WaitRealSeconds(0.5);
  co_await CastSpell();
  for (auto* s : parts) FadeIn(s, 1.5f);
  co_await lantern::WaitRealSeconds(1.5);
  TipThenNext(9001080);
}

// Naming the man; the flow goes on from the name reply.
Task Tutorial::Tutorial1000060() {
  co_await lantern::EndOfFrame();
  const Story& story = SystemData::PlayerData.myStory;
  if (SystemData::ManData.Name != Define::Project::OrginManName) {
    // Named already (on another device, or before a restart): nothing to ask.
    Log::Info("Tutorial 1000060: the man already has a name");
    NextStory();
    co_return;
  }
  if (story.lastStage != Define::Project::NameStageID) {
    Log::Warning("Tutorial 1000060: the furthest stage is " + std::to_string(story.lastStage));
    NextStory();
    co_return;
  }
  AskManName();
}

void Tutorial::AskManName() {
  auto* p = Popups();
  if (!p || !SendSetManName) return;
  lantern::Ref<Tutorial> self(this);
  p->PopInputName(9000091, false, [self](std::string name) {
    SendSetManName(name, [self](bool ok) {
      // Refused: the name is asked again, so the step never stalls.
      if (!ok)
        if (Tutorial* t = self.get()) t->AskManName();
    });
  });
}

// The bird's request: tap the bird, accept, then the closing tips.
Task Tutorial::Tutorial1000070() {
  // The bird shows once the quest state has come; a state that never comes
  // leaves the tips only.
  double until = lantern::Clock::Get().RealTime() + 10;
  co_await lantern::WaitUntil(
      [until] { return !TutorialFeatures::QuestPending() || lantern::Clock::Get().RealTime() >= until; });
  G_CircleMask* mask = myMask.get();
  Object* bird = House() && House()->pointBird ? House()->pointBird.get() : TutorialFeatures::Bird();
  // Only an offered request has a popup to accept; none offered (or none
  // at all) leaves just the tips.
  if (mask && bird && TutorialFeatures::Bird() && TutorialFeatures::QuestOffered()) {
    mask->Show(true);
    mask->Spotlight(ScreenPoint(bird), {300, 350}, 9001091);
    co_await lantern::EndOfFrame();
    co_await lantern::WaitUntil([] { return TutorialFeatures::QuestPopupReady(); });
    if (Object* accept = TutorialFeatures::QuestAccept()) {
      // The whole request stays readable: what it asks, its rewards and when the offer ends.
      mask->PointAt(accept, 9001092, TutorialFeatures::QuestReadable());
      auto hiding = TutorialFeatures::HideQuestOnAccept(this);
      co_await lantern::WaitUntil([] { return !TutorialFeatures::QuestPopupShown(); });
      hiding.Reset();
      // The acceptance's reply opens the popup again (to hand in later): the
      // tutorial's tips come first, so it is kept closed.
      double replyBy = lantern::Clock::Get().RealTime() + 10;
      co_await lantern::WaitUntil([replyBy] {
        return !TutorialFeatures::QuestDeciding() || lantern::Clock::Get().RealTime() >= replyBy;
      });
      TutorialFeatures::HideQuestPopup();
    }
    mask->Show(false);
  }
  co_await WaitTip(9001090);
  co_await WaitTip(9001100);
  if (auto* p = Popups()) p->PopTipByID(9001110);
  EndTutorial();
}
