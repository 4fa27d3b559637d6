/*
 * Moves, fades and shakes one role by tweens on its object's position and its group's alpha. The
 * coroutines set any starting position or alpha first, start a tween, keep it in nowteen and wait
 * for it, so the caller resumes when the move is over. Durations are multiplied by TimeScale when
 * a tween starts: at 0.5 a walk-in takes 0.6 seconds instead of 1.2.
 */
#include "game/story/role_ctrl.h"

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/story/panel_story.h"

LANTERN_TYPE(RoleCtrl) {
  t.Field("Group", &RoleCtrl::Group);
  t.Field("Full", &RoleCtrl::Full);
  t.Field("Face", &RoleCtrl::Face);
  t.Field("TimeScale", &RoleCtrl::TimeScale);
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
  // A running tween has the old scale built into its duration, so it is completed before the scale
  // changes.
  if (nowteen && !nowteen->IsDone()) nowteen->Complete();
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
  // The face's active flag stays as it was here; the next SetFace sets it again.
  if (auto* face = Face.get()) ShowPicture(face, nullptr);
}

lantern::TweenPtr RoleCtrl::MoveX(float x, float seconds) {
  return nowteen = lantern::tween::LocalMoveX(gameObject(), x, seconds);
}

lantern::TweenPtr RoleCtrl::FadeTo(float alpha, float seconds) {
  // Without a group a plain delay of the same length stands in, so callers still have a tween to
  // wait for and the timing holds.
  if (!Group) return nowteen = lantern::tween::Delay(seconds, [] {});
  return nowteen = lantern::tween::Fade(Group.get(), alpha, seconds);
}

// Each tween is held in a named local while waited for: g++ 12 destroys some
// temporaries of a coroutine body twice.
lantern::Task RoleCtrl::WalkTo(float x) {
  lantern::TweenPtr move = MoveX(x, 0.5f * TimeScale);
  co_await move->Wait();
}

lantern::Task RoleCtrl::WalkIn(float x) {
  SetAlpha(1);
  SetPos(kEnterX);
  lantern::TweenPtr move = MoveX(x, 1.2f * TimeScale);
  co_await move->Wait();
}

lantern::Task RoleCtrl::WalkOut() {
  lantern::TweenPtr move = MoveX(kLeaveX, 1.2f * TimeScale);
  co_await move->Wait();
}

lantern::Task RoleCtrl::FadeIn(float x) {
  // Alpha goes to zero before the role moves, so it doesn't show at the new slot ahead of the
  // fade.
  SetAlpha(0);
  SetPos(x);
  lantern::TweenPtr fade = FadeTo(1, 0.8f * TimeScale);
  co_await fade->Wait();
}

lantern::Task RoleCtrl::FadeOut() {
  lantern::TweenPtr fade = FadeTo(0, 0.8f * TimeScale);
  co_await fade->Wait();
  // Parking waits for the fade to end; earlier, the jump would be visible.
  SetPos(kParkX);
}

lantern::Task RoleCtrl::Shake() {
  lantern::TweenPtr shake = nowteen =
      lantern::tween::ShakePosition(gameObject(), 1.2f * TimeScale, 20.0f, 10, 90, true);
  co_await shake->Wait();
}
