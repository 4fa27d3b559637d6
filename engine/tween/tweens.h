// The kinds of tween: move, scale, size, fade and colour, shake, typed text,
// value tweens with a per-update callback, delayed calls and sequences. Each
// returns a running tween bound to what it changes (see tween.h).
#pragma once

#include <functional>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace lantern::tween {

// World position (for UI objects: their place on the canvas).
TweenPtr Move(Object* o, Vec3 to, float duration);
// Local position (for UI objects: the anchored position).
TweenPtr LocalMove(Object* o, Vec3 to, float duration);
TweenPtr LocalMoveX(Object* o, float x, float duration);
TweenPtr LocalMoveY(Object* o, float y, float duration);
TweenPtr AnchorPos(Object* o, Vec2 to, float duration);
// Local position moved by an offset from where it is when the tween starts.
TweenPtr MoveBy(Object* o, Vec3 offset, float duration);
TweenPtr Scale(Object* o, float to, float duration);
TweenPtr Scale(Object* o, Vec3 to, float duration);
TweenPtr SizeDelta(Object* o, Vec2 to, float duration);
TweenPtr Rotate(Object* o, float degrees, float duration);

// Alpha of an image or text (its colour's alpha), and of an alpha group.
TweenPtr Fade(Graphic* g, float alpha, float duration);
TweenPtr Fade(CanvasGroup* g, float alpha, float duration);
TweenPtr ColorTo(Graphic* g, Color to, float duration);
// A float read and written through functions, bound to `owner` (a world
// sprite's alpha, a light radius, a skeleton's alpha).
TweenPtr To(Component* owner, std::function<float()> get, std::function<void(float)> set, float to,
            float duration);

// Shakes around the position (or rotation) held when the shake starts and
// comes back to it. `vibrato` is shakes per second, `randomness` (0..180
// degrees) how far each direction may turn from the opposite of the last.
TweenPtr ShakePosition(Object* o, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);
TweenPtr ShakePosition(Object* o, float duration, float strength, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);
TweenPtr ShakeRotation(Object* o, float duration, float strength, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);

// Types `text` into the label: the whole text is set at once (tags applied)
// and its visible characters grow from 0 over the duration (linear).
TweenPtr TypeText(Text* t, std::string text, float duration);

// A value from `from` to `to`; `onUpdate` gets each new value.
TweenPtr Value(float from, float to, float duration, std::function<void(float)> onUpdate);
// Calls `fn` after `seconds` (game time unless SetUpdate(true)).
TweenPtr Delay(float seconds, std::function<void()> fn);
std::shared_ptr<TweenSequence> NewSequence();

// Kill or complete every tween bound to the object; the number of tweens.
int Kill(Object* target, bool complete = false);
int Complete(Object* target);

}  // namespace lantern::tween
