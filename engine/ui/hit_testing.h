// Hit testing on the canvas and pointer dispatch, for the window's input and
// the script driver alike. A tap hits the topmost raycast target (an enabled
// Graphic with raycastTarget, or a blocker) whose rectangle holds the point;
// objects drawn later are on top; alpha groups with blocksRaycasts off hide
// their subtree from taps, masks hide what lies outside them. Where no UI
// target is hit, the world layer's hook names the world object. The event
// goes to the nearest object, from the hit one up, that has a PointerHandler.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer.h"

namespace lantern {

enum class PointerPhase { Down, Up };

// The topmost raycast target at a canvas point, or null. Where no UI target
// is hit, `worldHitTest` (set by the world layer) names the world object.
Object* HitTest(Vec2 canvas_point);
inline std::function<Object*(Vec2)> worldHitTest;
// The enabled pointer handlers on `o`, in component order.
std::vector<PointerHandler*> PointerHandlersOf(Object* o);
// The object that would receive a tap on `hit` (it or an ancestor with a
// PointerHandler), or null.
Object* PointerTarget(Object* hit);
// The canvas point a tap on `o` goes to: its rectangle's centre, or for an
// object without a rect its place from `worldToCanvas` (set by the world
// layer); none when it has neither.
std::optional<Vec2> TapPoint(const Object* o);
inline std::function<std::optional<Vec2>(const Object*)> worldToCanvas;
// Whether a tap at the tap point of `o` would reach it (hit `o` or something
// inside it). Objects without a tap point are reachable unless a full-screen
// blocker is shown.
bool Reachable(Object* o);

// Feeds a pointer event: Down presses the target under the point (and ends
// editing of a focused field elsewhere), Up releases the pressed one and
// clicks it when the release is over it too.
void DispatchPointer(PointerPhase phase, Vec2 canvas_point);
// Moves a pressed pointer: once it has moved a little from the press it
// drags the scroll area it was pressed in (and the release is no click).
void DispatchPointerMove(Vec2 canvas_point);
// A turn of the wheel over a point by `dy` canvas units (positive: up).
void DispatchScroll(Vec2 canvas_point, float dy);
// Told of every click just before it is delivered (the session recorder).
inline std::function<void(Object*)> onPointerClick;
// A tap that goes to `target` itself, wherever it is (a scripted tap on an
// object no canvas point reaches): press, release and click, with the touch
// state marked as a real tap marks it. False when it takes no taps.
bool TapDirectly(Object* target);

// The touch state the UI root's GUI pass reads.
struct PointerState {
  int activeTouches = 0;
  bool downThisFrame = false;  // cleared by the GUI pass
  Vec2 position;
  static PointerState& Get();
  // No touch down, nothing pressed or dragged (a fresh engine for tests).
  static void Reset();
};

// Sets Driver::reachable to Reachable (called by the UI root and tests).
void InstallReachability();

}  // namespace lantern
