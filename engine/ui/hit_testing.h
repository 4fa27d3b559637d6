// Hit testing on the canvas and pointer dispatch. A tap hits the topmost
// raycast target (an enabled Graphic with raycastTarget, or a blocker) whose
// rectangle holds the point; objects drawn later are on top; alpha groups
// with blocksRaycasts off hide their subtree from taps. The event goes to the
// nearest object, from the hit one up, that has a PointerHandler.
#pragma once

#include <functional>
#include <optional>

#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace lantern {

enum class PointerPhase { Down, Up };

// The topmost raycast target at a canvas point, or null. Where no UI target
// is hit, `worldHitTest` (set by the world layer) names the world object.
Object* HitTest(Vec2 canvas_point);
inline std::function<Object*(Vec2)> worldHitTest;
// The object that would receive a tap on `hit` (it or an ancestor with a
// PointerHandler), or null.
Object* PointerTarget(Object* hit);
// Whether a tap at the centre of `o` would reach it (its rectangle's centre
// hits `o` or something inside it). Objects without a rect are reachable
// unless a full-screen blocker is shown; with `worldToCanvas` (set by the
// world layer) a tap at their place on the canvas must reach them.
bool Reachable(Object* o);
inline std::function<std::optional<Vec2>(const Object*)> worldToCanvas;

// Feeds a pointer event: Down presses the target under the point, Up
// releases the pressed one and clicks it when the release is over it too.
void DispatchPointer(PointerPhase phase, Vec2 canvas_point);

// The touch state the UI root's GUI pass reads.
struct PointerState {
  int activeTouches = 0;
  bool downThisFrame = false;  // cleared by the GUI pass
  Vec2 position;
  static PointerState& Get();
};

// Sets Driver::reachable to Reachable (called by the UI root and tests).
void InstallReachability();

}  // namespace lantern
