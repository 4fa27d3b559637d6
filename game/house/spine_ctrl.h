// The animated characters of the house (the man, the witch, the cats, the
// visiting neighbours): one controller over a skeleton that runs one
// behaviour script per action type as a timed sequence, walks with a
// perspective scale and draw order, fades, swaps skins and extra slots, and
// speaks in the house's speech bubble.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton_animation.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "game/house/base_interactive.h"

class BaseAction;

class SpineCtrl : public BaseInteractive {
 public:
  lantern::Ref<lantern::SkeletonAnimation> Target;
  // Whose sorting order the walk sets (Target when unset).
  lantern::Ref<lantern::SkeletonAnimation> Renderer;
  float BaseScale = 0.45f;
  float Speed = 1.2f;
  bool isHungry = false;
  bool isSkipMove = false;
  std::vector<std::string> strSlotName;
  std::map<std::string, lantern::SlotState*> CtrlSlot;
  lantern::Skeleton* Skeleton = nullptr;
  float ScaleValue = 0.015f;
  lantern::TweenPtr TweenScale, TweenMove;
  std::string Face = "_L";
  lantern::WallTime NextTalk{};
  std::map<Define::ActionType, BaseAction*> myAction;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  virtual void Init() {}
  virtual void TalkNow(int strid);

  void RefreshSlot();
  void HideAllSlot();
  void SetSlotAlpha(const std::string& name, float alpha);
  void SetSkin(const std::string& skinname);
  // Plays on track 0: `face` "none" plays `name` as it is, "" adds Face,
  // anything else is added.
  lantern::TrackEntryPtr PlayAnima(const std::string& name, bool isloop, const std::string& face);

  void DoAction(Define::ActionType action) override;
  void StopAction(Define::ActionType action) override;
  void OnClickEvent() override;
  float GetWidth() override;
  float GetHight() override;

  // Walks to the point in Speed × speedplus scene units a second, playing
  // `actname`; a skipped move, or no speed, puts the character there at once.
  lantern::Task WalkTo(lantern::Vec2 targetpos, float speedplus, std::string actname);
  lantern::Task WalkToEnd(std::vector<lantern::Vec2> targetpos, float speedplus, std::string actname);
  lantern::Vec3 GetScale(lantern::Vec2 pos) const;
  // Fades the skeleton in (0 to 1) or out over 0.5 s.
  lantern::Task Fade(bool isFadeIn);
  void SetNextTalkTimeBySec(double sec);
  void AddAction(Define::ActionType type, BaseAction* script);
  BaseAction* FindAction(Define::ActionType type) const;

  // The sorting order of a walker at height y: lower on the screen in front.
  static int SortingOrderAt(float y);

 protected:
  lantern::SkeletonAnimation* Anim() const { return Target.get(); }
  void StopOwnSequencesAndTweens(bool killTweens);
};

// The witch. Stopping an action leaves her idling (her walk is not cut).
class CtrlPlayer : public SpineCtrl {
 public:
  void Init() override;
  void StopAction(Define::ActionType action) override;
};

// The man, with his own choices: every few seconds an idle behaviour from
// his state, and now and then a line (ctrl_man.cpp).
class CtrlMan : public SpineCtrl {
 public:
  void Init() override;
  void ThinkNextStep();
  void ThinkTalk();
  void FreeAction();
  Define::ActionType NormalStep();
  Define::ActionType BadStep();
  Define::ActionType SickStep();
  int GetTalkStrID();
  void GetNextTalkTimeByLove();
};

// A cat (ctrl_cat.cpp): which of the two cats it is, and the marker shown
// above it while the cats are hungry. Every few seconds (SysCatWork's think
// loop), unless busy or tapped, it walks, rests or idles, resting more when
// hungry.
class CtrlCat : public SpineCtrl {
 public:
  Define::TickerType typeCat = Define::TickerType::CatSpine;
  lantern::Ref<lantern::Object> ObjHungryTip;

  void Init() override;
  void ThinkNextStep();
  Define::ActionType NormalStep();
  Define::ActionType HungryStep();
  void RefeshHungry(int hungry);
  // The choice of the think loop for a draw r in 0..99.
  static Define::ActionType StepFor(int r, bool hungry);
};

// A visiting neighbour: idles where the scene puts it.
class CtrlNpc : public SpineCtrl {
 public:
  void Init() override;
  // A tap asks for the neighbour's offer; there is no tap panel.
  void OnPointerClick() override;
};

// The base of the behaviour scripts: one action type, run on its character.
class BaseAction : public lantern::Component {
 public:
  Define::ActionType Type = Define::ActionType::None;
  lantern::Ref<SpineCtrl> Ctrl;

  void Awake() override;
  void OnDestroy() override;
  // The script's timed sequence (run as a sequence of the character).
  virtual lantern::Task StartAction();
  virtual void StopAction() {}
  // True while the script runs a sequence of its own that keeps the
  // character busy after its stop (the man's walk back in).
  virtual bool KeepsBusy() const { return false; }

  static std::string GetRandomAnima(const std::vector<std::string>& list);
  static std::string GetRandomFaceDir();

 protected:
  // Ends the script's action: the character returns to None.
  void StopOwnType();
  // Puts the house's furniture for this action in use, or gives it back;
  // each use is given back once, however the action ends.
  void UseFurniture(bool on);

 private:
  bool usingFurniture_ = false;
};
