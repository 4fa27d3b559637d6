#include "game/story/role_ctrl.h"

#include "engine/scene/registry.h"
#include "engine/time/clock.h"
#include "game/story/panel_story.h"

LANTERN_REGISTER(RoleCtrl) {
  t.Field("Group", &RoleCtrl::Group);
  t.Field("Full", &RoleCtrl::Full);
  t.Field("Face", &RoleCtrl::Face);
  t.Field("TimeScale", &RoleCtrl::TimeScale);
}

void RoleCtrl::Update() {
  tweens_.Step(lantern::Clock::Get().DeltaTime());
}

void RoleCtrl::SetFull(Picture sprite) {
  fullPicture = sprite;
  ShowPicture(Full.get(), sprite);
}

void RoleCtrl::SetFace(Picture sprite) {
  facePicture = sprite;
  if (auto* face = Face.get()) {
    ShowPicture(face, sprite);
    face->gameObject()->SetActive(sprite != nullptr);
  }
}

void RoleCtrl::SetTimeScale(float value) {
  if (IsPlaying(nowteen)) nowteen->Complete();
  nowteen = nullptr;
  TimeScale = value;
}

void RoleCtrl::SetPos(float x) {
  auto& p = gameObject()->transform.localPosition;
  p = {x, p.y, 0};
}

float RoleCtrl::GetPos() const {
  return gameObject()->transform.localPosition.x;
}

void RoleCtrl::SetAlpha(float alpha) {
  if (auto* g = Group.get()) g->alpha = alpha;
}

void RoleCtrl::EndStory() {
  SetFull(nullptr);
  fullPicture = facePicture = nullptr;
  if (auto* face = Face.get()) ShowPicture(face, nullptr);
}

Tween RoleCtrl::MoveX(float x, float seconds) {
  lantern::Ref<lantern::Object> self(gameObject());
  float from = GetPos();
  return nowteen = tweens_.Start(seconds, [self, from, x](float t) {
    if (auto* o = self.get()) o->transform.localPosition.x = from + (x - from) * t;
  });
}

Tween RoleCtrl::FadeTo(float alpha, float seconds) {
  lantern::Ref<lantern::CanvasGroup> group = Group;
  float from = group ? group->alpha : 1;
  return nowteen = tweens_.Start(seconds, [group, from, alpha](float t) {
    if (auto* g = group.get()) g->alpha = from + (alpha - from) * t;
  });
}

// Each tween is held in a named local while waited for: g++ 12 destroys some
// temporaries of a coroutine body twice.
lantern::Task RoleCtrl::WalkTo(float x) {
  Tween move = MoveX(x, 0.5f * TimeScale);
  co_await AwaitTween(move);
}

lantern::Task RoleCtrl::WalkIn(float x) {
  SetAlpha(1);
  SetPos(kEnterX);
  Tween move = MoveX(x, 1.2f * TimeScale);
  co_await AwaitTween(move);
}

lantern::Task RoleCtrl::WalkOut() {
  Tween move = MoveX(kLeaveX, 1.2f * TimeScale);
  co_await AwaitTween(move);
}

lantern::Task RoleCtrl::FadeIn(float x) {
  SetAlpha(0);
  SetPos(x);
  Tween fade = FadeTo(1, 0.8f * TimeScale);
  co_await AwaitTween(fade);
}

lantern::Task RoleCtrl::FadeOut() {
  Tween fade = FadeTo(0, 0.8f * TimeScale);
  co_await AwaitTween(fade);
  SetPos(kParkX);
}

lantern::Task RoleCtrl::Shake() {
  Tween shake = nowteen = ShakePosition(tweens_, gameObject(), 1.2f * TimeScale, 20, 10, 90);
  co_await AwaitTween(shake);
}
