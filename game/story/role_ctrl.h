// One role on the story stage: a full-body picture with a face overlay inside
// an alpha group. It walks and fades between horizontal slots; its moves take
// its own duration multiplier, refreshed from the stage by the line-up.
#pragma once

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/story/story_content.h"

class RoleCtrl : public lantern::Component {
 public:
  lantern::Ref<lantern::CanvasGroup> Group;
  lantern::Ref<lantern::Image> Full;
  lantern::Ref<lantern::Image> Face;
  float TimeScale = 1;
  lantern::TweenPtr nowteen;

  // Where walks start and end and where a faded-out role is parked.
  static constexpr float kEnterX = 2100, kLeaveX = -2000, kParkX = 2100;

  void SetFull(Picture sprite);
  void SetFace(Picture sprite);
  void SetTimeScale(float value);
  void SetPos(float x);
  float GetPos() const;
  void SetAlpha(float alpha);
  void EndStory();

  lantern::Task WalkTo(float x);
  lantern::Task WalkIn(float x);
  lantern::Task WalkOut();
  lantern::Task FadeIn(float x);
  lantern::Task FadeOut();
  lantern::Task Shake();

  // The pictures the role shows (kept so a copy and a renderer agree).
  Picture fullPicture, facePicture;

 private:
  lantern::TweenPtr MoveX(float x, float seconds);
  lantern::TweenPtr FadeTo(float alpha, float seconds);
};
