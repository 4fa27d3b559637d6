// The tutorial: after each of the first story stages an overlay "Tutorial/<id>"
// runs one scripted step in the house (a vine or the kitchen appears by spell,
// or a spotlight mask with a text points at what to tap: feed the man, brew,
// name him, accept the bird's request), then hands over to the next stage.
// The step is the tutorial mark ("Tutorial"); -1 once the last step is done.
//
// An overlay lives under the UI root of the base scene, which no scene change
// unloads: it destroys itself when the scene that made it goes, and when it
// hands over. It lowers the loading cover as soon as its step has started,
// since the step waits for taps the cover would take.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

class BaseInteractive;

// A piece of the house that a tutorial step brings in by spell (the vine, the
// kitchen): unseen (fully transparent) until the stage before that step is
// finished; the step then fades it in.
class TutorialReveal : public lantern::Component {
 public:
  int StageID = 0;
  void Start() override;
};

// Where the spotlight's arrow sits: at a side of the hole, pointing into it.
enum class ArrowSide { Above, Below, Left, Right };

struct SpotlightLayout {
  ArrowSide side = ArrowSide::Above;
  lantern::Vec2 arrowTip;  // the arrow's point, just outside the hole
  lantern::Rect arrow;     // the rectangle the arrow covers on the screen
  lantern::Vec2 boxCentre;
};

// Lays the arrow (drawn pointing down, `arrowSize` upright) and the text box
// (`boxSize`, across the middle of `screen`) round the hole: both inside
// `screen`, the box off the hole and the arrow, neither over a rectangle of
// `keepClear`. The arrow goes above the hole if it can, else below, left or
// right; the box as near height `preferredBoxY` as it can. Where no place
// is clear, the one that covers the least.
SpotlightLayout LayOutSpotlight(const lantern::Rect& hole, lantern::Vec2 arrowSize, lantern::Vec2 boxSize,
                                float preferredBoxY, const std::vector<lantern::Rect>& keepClear,
                                const lantern::Rect& screen);

// The spotlight: the screen dimmed and blocked except for a hole, a text that
// explains, an arrow at the hole and an optional "next" button.
class G_CircleMask : public lantern::Component {
 public:
  lantern::Ref<lantern::Object> myRect;  // the hole
  lantern::Ref<lantern::Text> myText;
  lantern::Ref<lantern::Button> myBtn;      // "next"
  lantern::Ref<lantern::Object> myTextBox;  // the text's frame, kept clear of the hole
  lantern::Ref<lantern::Object> myArrow;    // drawn pointing down, its pivot at its point
  bool isNext = false;

  void SetSize(float x, float y);
  // The hole at the screen point of a world position.
  void SetPos(float x, float y, float z);
  // The hole at a canvas position, unchanged.
  void SetRectPos(float x, float y, float z);
  void SetText(int id);
  // The hole at a canvas point with the text `text`; the arrow and the text
  // box are laid out clear of `readable` (the texts and item slots the
  // player is to read while the hole is shown), until the next call.
  void Spotlight(lantern::Vec2 at, lantern::Vec2 size, int text, std::vector<lantern::Object*> readable = {});
  // The hole round an object of the interface, with a margin.
  void PointAt(const lantern::Object* target, int text, std::vector<lantern::Object*> readable = {});
  // Showing the button also clears isNext.
  void SetBtnActive(bool active);
  void OnClickNext();
  void Show(bool on);
  // Where the arrow and the text box are now.
  const SpotlightLayout& Layout() const { return layout_; }

 private:
  void Place();
  std::vector<lantern::Ref<lantern::Object>> keepClear_;
  SpotlightLayout layout_;
};

class Tutorial : public lantern::Component {
 public:
  std::vector<lantern::Ref<lantern::Object>> objParticals;
  lantern::Ref<G_CircleMask> myMask;
  lantern::Ref<lantern::Object> myImg;
  // The step this overlay runs (the tutorial mark when it started).
  int step = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowParticle(float x, float y, float z);
  void HideParticle();
  // Marks the step done (the mark becomes the furthest stage), goes away and
  // lets the flow controller play the next tutorial stage.
  void NextStory();
  void EndTutorial();

  lantern::Task Tutorial1000010();
  lantern::Task Tutorial1000020();
  lantern::Task Tutorial1000030();
  lantern::Task Tutorial1000040();
  lantern::Task Tutorial1000050();
  lantern::Task Tutorial1000060();
  lantern::Task Tutorial1000070();
  // The step of a tutorial id, or none.
  using StepFn = lantern::Task (Tutorial::*)();
  static StepFn StepOf(int id);

  // The flow controller's services, set while it exists: the tutorial check
  // (plays the next tutorial stage) and naming the man (the callback gets
  // whether the server took the name).
  static inline std::function<bool()> CheckTutorial;
  static inline std::function<void(const std::string&, std::function<void(bool)>)> SendSetManName;

 private:
  // Pops the tip of `id`; NextStory when it is closed.
  void TipThenNext(int id);
  lantern::Task WaitTip(int id);
  lantern::Task CastSpell();
  // Holds the man for a step (he starts nothing meanwhile) or lets him go.
  void HoldMan(BaseInteractive* man);
  void AskManName();
  lantern::Ref<lantern::Object> sceneAnchor_;
  lantern::Ref<BaseInteractive> heldMan_;
  bool sawScene_ = false;
};
