#include "game/story/tutorial.h"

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

Vec2 CanvasCentre(const Object* o) {
  return lantern::CanvasRect(o).Center();
}

// The hole round a button of the interface, with a margin, and the text.
void PointAt(G_CircleMask* mask, const Object* o, int text) {
  lantern::Rect r = lantern::CanvasRect(o);
  mask->SetSize(r.w + 80, r.h + 80);
  mask->SetRectPos(r.Center().x, r.Center().y, 0);
  mask->SetText(text);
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

// ---- G_CircleMask

void G_CircleMask::SetSize(float x, float y) {
  if (Object* r = myRect.get()) r->rect.sizeDelta = {x, y};
  PlaceText();
}

void G_CircleMask::SetPos(float x, float y, float z) {
  Vec2 p = lantern::Camera::WorldToCanvas({x, y, z});
  SetRectPos(p.x, p.y, z);
}

void G_CircleMask::SetRectPos(float x, float y, float) {
  if (Object* r = myRect.get()) lantern::SetCanvasPosition(r, {x, y});
  PlaceText();
}

void G_CircleMask::SetText(int id) {
  if (lantern::Text* t = myText.get()) t->text = Localization::GetString(id);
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

void G_CircleMask::PlaceText() {
  // The text sits in the half of the screen the hole leaves free.
  Object* box = myTextBox.get();
  Object* hole = myRect.get();
  if (!box || !hole) return;
  bool holeLow = CanvasCentre(hole).y < lantern::kCanvasHeight / 2;
  lantern::SetCanvasPosition(box, {lantern::kCanvasWidth / 2, holeLow ? 1480.f : 440.f});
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
  lantern::Vec3 at = man->gameObject()->WorldPosition();
  mask->Show(true);
  mask->SetSize(300, 420);
  mask->SetPos(at.x, at.y + 1.45f, 0);
  mask->SetText(9001041);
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
    PointAt(mask, eat, 9001042);
    co_await lantern::EndOfFrame();
    // Eat opens the feeding panel and closes the tap panel.
    co_await lantern::WaitUntil([] {
      auto* p = PanelInteractive::instance;
      return TutorialFeatures::FeedingShown() || !p || !p->gameObject()->activeInHierarchy();
    });
  }
  if (TutorialFeatures::FeedingShown()) {
    if (Object* send = TutorialFeatures::FirstFoodSend()) {
      PointAt(mask, send, 9001043);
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
      Vec2 at = ScreenPoint(boiler, -0.8f);
      mask->Show(true);
      mask->SetSize(380, 380);
      mask->SetRectPos(at.x, at.y, 0);
      mask->SetText(9001061);
      co_await lantern::EndOfFrame();
      co_await lantern::WaitUntil([] { return TutorialFeatures::AlchemyShown(); });
      if (auto recipe = TutorialFeatures::RecipePos()) {
        Vec2 c = *recipe;
        mask->SetSize(900, 140);  // the width of a recipe entry
        mask->SetRectPos(c.x, c.y, 0);
        mask->SetText(9001062);
        mask->SetBtnActive(true);
        co_await lantern::EndOfFrame();
        co_await lantern::WaitUntil([this] { return !myMask || myMask->isNext; });
        if (Object* accept = TutorialFeatures::AlchemyAccept()) {
          PointAt(mask, accept, 9001063);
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
    Vec2 at = ScreenPoint(bird);
    mask->Show(true);
    mask->SetSize(300, 350);
    mask->SetRectPos(at.x, at.y, 0);
    mask->SetText(9001091);
    co_await lantern::EndOfFrame();
    co_await lantern::WaitUntil([] { return TutorialFeatures::QuestPopupReady(); });
    if (Object* accept = TutorialFeatures::QuestAccept()) {
      PointAt(mask, accept, 9001092);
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
