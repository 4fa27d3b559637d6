/*
 * Connects a skeleton figure with its behaviour scripts. Scripts enter themselves in myAction in
 * BaseAction::Awake; DoAction ends the action in progress, sets nowAction and the flags, and
 * starts the script as a sequence of the character. The script calls back into WalkTo, PlayAnima
 * and Fade, and usually ends through StopAction, which returns the state to None. isAct is the
 * gate: while it is set DoAction does nothing, so a busy action must be stopped, or the flag
 * cleared, before another can begin.
 */
#include "game/house/spine_ctrl.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/base/localization.h"
#include "game/house/house_hooks.h"
#include "game/house/panel_talk.h"
#include "game/util/rand_tool.h"

using lantern::Task;
using lantern::Vec2;
using lantern::Vec3;

LANTERN_TYPE(SpineCtrl) {
  t.Base<BaseInteractive>();
  t.Field("Target", &SpineCtrl::Target);
  t.Field("Renderer", &SpineCtrl::Renderer);
  t.Field("BaseScale", &SpineCtrl::BaseScale);
  t.Field("Speed", &SpineCtrl::Speed);
  t.Field("isHungry", &SpineCtrl::isHungry);
  t.Field("isSkipMove", &SpineCtrl::isSkipMove);
  t.Field("strSlotName", &SpineCtrl::strSlotName);
  t.Field("ScaleValue", &SpineCtrl::ScaleValue);
  t.Field("Face", &SpineCtrl::Face);
}
LANTERN_TYPE(CtrlPlayer) {
  t.Base<SpineCtrl>();
}
LANTERN_TYPE(CtrlMan) {
  t.Base<SpineCtrl>();
}
LANTERN_TYPE(CtrlCat) {
  t.Base<SpineCtrl>();
  t.Field("typeCat", &CtrlCat::typeCat);
  t.Field("ObjHungryTip", &CtrlCat::ObjHungryTip);
}
LANTERN_TYPE(CtrlNpc) {
  t.Base<SpineCtrl>();
}

void SpineCtrl::Awake() {
  if (!Target) Target = gameObject()->GetComponent<lantern::SkeletonAnimation>();
  if (!Renderer) Renderer = Target;
}

void SpineCtrl::Start() {
  // Awake has settled Target by now. The slots are collected and hidden before Init, which may
  // already start an animation.
  Skeleton = Anim() ? Anim()->skeleton() : nullptr;
  RefreshSlot();
  Init();
}

// Names the skeleton lacks get no entry, and SetSlotAlpha then ignores them. Calling this again
// also hides slots that were being shown.
void SpineCtrl::RefreshSlot() {
  CtrlSlot.clear();
  if (Skeleton)
    for (const std::string& name : strSlotName)
      if (lantern::SlotState* s = Skeleton->FindSlot(name)) CtrlSlot.emplace(name, s);
  HideAllSlot();
}

void SpineCtrl::HideAllSlot() {
  for (auto& [name, slot] : CtrlSlot) slot->color.a = 0;
}

void SpineCtrl::SetSlotAlpha(const std::string& name, float alpha) {
  if (auto it = CtrlSlot.find(name); it != CtrlSlot.end()) it->second->color.a = alpha;
}

void SpineCtrl::SetSkin(const std::string& skinname) {
  if (!Skeleton) return;
  Skeleton->SetSkin(skinname);
  Skeleton->SetSlotsToSetupPose();
  // The setup pose has just replaced the animated one; applying the state brings the current
  // animation's pose back at once.
  if (auto* st = Anim()->state()) st->Apply();
}

lantern::TrackEntryPtr SpineCtrl::PlayAnima(const std::string& name, bool isloop, const std::string& face) {
  std::string full = face == "none" ? name : name + (face.empty() ? Face : face);
  if (auto* a = Anim()) return a->SetAnimation(full, isloop);
  // No skeleton: an entry that is complete, so nothing waits on it forever.
  auto e = std::make_shared<lantern::TrackEntry>();
  e->name = full;
  e->completions = 1;
  return e;
}

void SpineCtrl::DoAction(Define::ActionType action) {
  using A = Define::ActionType;
  if (isAct || isTutorial) return;
  if (isFocus && HouseHooks::CloseTapPanel) HouseHooks::CloseTapPanel();
  // Free is not stopped here, so its isLock outlasts the change of action until StopAction(Free)
  // clears it.
  if (nowAction != A::None && nowAction != A::Free) StopAction(nowAction);
  // Set before the start, because the script runs up to its first wait inside StartSequence and
  // SpineAction's loop compares nowAction with its own type.
  SetAction(action);
  if (BaseAction* script = FindAction(action)) StartSequence(script->StartAction(), script->typeName());
}

void SpineCtrl::StopOwnSequencesAndTweens(bool killTweens) {
  StopAllSequences();
  if (!killTweens) return;
  if (TweenScale) TweenScale->Kill();
  if (TweenMove) TweenMove->Kill();
  TweenScale = nullptr;
  TweenMove = nullptr;
}

void SpineCtrl::StopAction(Define::ActionType action) {
  // The walk is cut first, then the script cleans up, and only then are the flags cleared. Tweens
  // are killed separately because stopping a sequence does not stop the tween it was waiting for.
  StopOwnSequencesAndTweens(true);
  BaseAction* script = FindAction(action);
  if (script) script->StopAction();
  if (action == Define::ActionType::Free) isLock = false;
  SetAction(Define::ActionType::None);
  // A script that started its own walk in its stop keeps the character busy
  // until that walk ends.
  if (script && script->KeepsBusy()) isAct = true;
}

void SpineCtrl::OnClickEvent() {
  StopAction(nowAction);
  // Needed because some scripts, SpineWalk for one, stop without changing the animation and would
  // leave him walking on the spot.
  PlayAnima("idle", true, "");
}

float SpineCtrl::GetWidth() {
  if (!Skeleton) return BaseInteractive::GetWidth();
  // The vertical scale serves for the width too, since GetScale gives x and y the same value.
  return Skeleton->data().width * gameObject()->transform.localScale.y;
}

float SpineCtrl::GetHight() {
  if (!Skeleton) return BaseInteractive::GetHight();
  return Skeleton->data().height * gameObject()->transform.localScale.y;
}

Vec3 SpineCtrl::GetScale(Vec2 pos) const {
  // Higher up is further away and smaller: y = -2.23 gives 0.45 + 2.23 × 0.015 = 0.48345.
  float s = BaseScale - pos.y * ScaleValue;
  return {s, s, 1};
}

int SpineCtrl::SortingOrderAt(float y) {
  // One step of order per half unit of height: y = -2.23 gives trunc(4.46) + 26 = 30, y = 1 gives
  // 24. Truncation goes towards zero, so everything between -0.5 and 0.5 shares 26.
  return int(std::trunc(y * -2.f)) + 26;
}

Task SpineCtrl::WalkTo(Vec2 targetpos, float speedplus, std::string actname) {
  lantern::Object* o = gameObject();
  Vec3 here = o->WorldPosition();
  float speed = Speed * speedplus;
  if (isSkipMove || !(speed > 0) || !std::isfinite(speed)) {
    // A skipped move, or one without speed (which would never arrive), ends there at once.
    isSkipMove = false;
    o->SetWorldPosition({targetpos.x, targetpos.y, 0});
    co_return;
  }
  // Set before PlayAnima, which appends it to the walk's name. A purely vertical walk faces "_L".
  Face = targetpos.x - here.x > 0 ? "_R" : "_L";
  float d = (Vec2{targetpos.x, targetpos.y} - Vec2{here.x, here.y}).Length();
  PlayAnima(actname, true, "");
  // Scale and position share this time, so the size is right on arrival: 2.4 units at 1.2 a second
  // take 2 s.
  float seconds = d / speed;
  if (TweenScale) TweenScale->Kill();
  TweenScale = lantern::tween::Scale(o, GetScale(targetpos), seconds);
  if (TweenMove) TweenMove->Kill();
  TweenMove = lantern::tween::Move(o, {targetpos.x, targetpos.y, 0}, seconds);
  TweenMove->SetEase(lantern::Ease::Linear);
  // Kept locally because another walk may replace TweenMove during the wait; only the walk that
  // still owns the member clears it.
  lantern::TweenPtr move = TweenMove;
  co_await move->Wait();
  if (TweenMove == move) TweenMove = nullptr;
}

Task SpineCtrl::WalkToEnd(std::vector<Vec2> targetpos, float speedplus, std::string actname) {
  for (Vec2 p : targetpos) co_await WalkTo(p, speedplus, actname);
}

Task SpineCtrl::Fade(bool isFadeIn) {
  // The tween holds a Ref, not a pointer, so a step after the skeleton is gone does nothing.
  lantern::Ref<lantern::SkeletonAnimation> anim = Target;
  auto t = lantern::tween::Value(isFadeIn ? 0.f : 1.f, isFadeIn ? 1.f : 0.f, 0.5f, [anim](float v) {
    if (auto* a = anim.get()) a->SetAlpha(v);
  });
  t->SetTarget(gameObject());
  co_await t->Wait();
}

void SpineCtrl::FixedUpdate() {
  // The draw order follows the feet wherever the figure is, walking or put
  // there: lower on the screen is in front.
  if (auto* r = Renderer.get()) r->sortingOrder = SortingOrderAt(gameObject()->WorldPosition().y);
}

void SpineCtrl::TalkNow(int strid) {
  std::string text = Localization::GetString(strid);
  // A missing key comes back as a text containing "Not found", which must not reach the bubble.
  if (text.find("Not found") != std::string::npos) return;
  if (auto* talk = PanelTalk::instance) talk->ShowTalk(gameObject(), GetHight(), text);
}

void SpineCtrl::SetNextTalkTimeBySec(double sec) {
  NextTalk = lantern::Clock::Get().Now() +
             std::chrono::duration_cast<lantern::WallTime::duration>(std::chrono::duration<double>(sec));
}

void SpineCtrl::AddAction(Define::ActionType type, BaseAction* script) {
  myAction.emplace(type, script);  // the first registered wins
}

BaseAction* SpineCtrl::FindAction(Define::ActionType type) const {
  auto it = myAction.find(type);
  if (it == myAction.end()) return nullptr;
  // A script removed from the character no longer runs.
  return it->second;
}

// ---- the witch

void CtrlPlayer::Init() {
  PlayAnima("idle", true, "");
}

// Differs from SpineCtrl::StopAction in two ways: the move and scale tweens run on, and she ends
// in Idle instead of None.
void CtrlPlayer::StopAction(Define::ActionType action) {
  StopAllSequences();
  if (BaseAction* script = FindAction(action)) script->StopAction();
  PlayAnima("idle", true, "");
  nowAction = Define::ActionType::Idle;
  isAct = false;
}

void CtrlNpc::Init() {
  PlayAnima("idle", true, "");
}

void CtrlNpc::OnPointerClick() {
  if (HouseHooks::OnClickNpc) HouseHooks::OnClickNpc();
}

// ---- behaviour script base

LANTERN_TYPE(BaseAction) {
  t.Field("Type", &BaseAction::Type);
  t.Field("Ctrl", &BaseAction::Ctrl);
}

void BaseAction::Awake() {
  if (!Ctrl) Ctrl = gameObject()->GetComponent<SpineCtrl>();
  // Type is the key, so it has to be set before this runs.
  if (auto* c = Ctrl.get()) c->AddAction(Type, this);
}

// Waits a frame and does not call StopOwnType, so a script without its own sequence leaves its
// action set until something else ends it.
Task BaseAction::StartAction() {
  co_await lantern::EndOfFrame();
}

void BaseAction::StopOwnType() {
  if (auto* c = Ctrl.get()) c->StopAction(Type);
}

void BaseAction::UseFurniture(bool on) {
  // The house's furniture follows the man; the cats eat from their own bowl.
  if (!dynamic_cast<CtrlMan*>(Ctrl.get())) return;
  // Makes repeated calls harmless: the hook hears only real changes, which lets StopAction and
  // OnDestroy both give back freely.
  if (usingFurniture_ == on) return;
  usingFurniture_ = on;
  if (HouseHooks::UsingHouseObj) HouseHooks::UsingHouseObj(Type, on);
}

void BaseAction::OnDestroy() {
  // A character taken away in the middle of his action gives the furniture back.
  UseFurniture(false);
}

std::string BaseAction::GetRandomAnima(const std::vector<std::string>& list) {
  if (list.empty()) return "idle";
  return RandTool::NextList(list);
}

std::string BaseAction::GetRandomFaceDir() {
  // The draw is 0 to 9; 5 to 9 face right, so each side has half.
  return RandTool::Effects::NextInt(0, 10) > 4 ? "_R" : "_L";
}
