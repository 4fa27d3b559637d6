// Factories of the tween kinds.

#include "engine/tween/tweens.h"

#include <cmath>
#include <random>

#include "engine/ui/layout.h"

namespace lantern::tween {

namespace {

// Creates a tween, registers it with the manager and returns it before a target, capture or apply
// is set, so each factory fills those in on the returned pointer.
template <class T = Tween>
std::shared_ptr<T> Make(float duration) {
  auto t = std::make_shared<T>();
  // A factory that needs another ease, as the shakes and typed text do, has to call SetEase after
  // Make, since the default is set here.
  t->SetEase(Tween::defaultEase);
  if constexpr (std::is_same_v<T, Tween>) t->SetDuration(duration);
  TweenManager::Get().Add(t);
  return t;
}

// The overloads share one name so that FieldTween can blend a Vec2, Vec3 or float property with
// the same expression.
Vec2 LerpValue(Vec2 a, Vec2 b, float p) {
  return {Lerp(a.x, b.x, p), Lerp(a.y, b.y, p)};
}
Vec3 LerpValue(Vec3 a, Vec3 b, float p) {
  return {Lerp(a.x, b.x, p), Lerp(a.y, b.y, p), Lerp(a.z, b.z, p)};
}
float LerpValue(float a, float b, float p) {
  return Lerp(a, b, p);
}

// A tween of one property of an object, from its value when the tween
// starts to the end value computed from it.
template <class V>
TweenPtr FieldTween(Object* o, float duration, std::function<V&(Object&)> field, std::function<V(V)> end) {
  auto t = Make(duration);
  t->SetTarget(o);
  // A null object still yields a registered tween with its duration, only without capture and
  // apply, so a caller can chain calls on the result unchecked.
  if (!o) return t;
  // The two closures are separate copies, so the start and end values live behind shared pointers:
  // what capture stores is what apply reads.
  auto from = std::make_shared<V>(), to = std::make_shared<V>();
  Ref<Object> ref(o);
  // The end is computed from the value found at capture, not at creation. With MoveBy and an
  // offset of 5, an x that is 10 by then gives an end of 15.
  t->capture = [=] {
    if (Object* x = ref.get()) {
      *from = field(*x);
      *to = end(*from);
    }
  };
  // Writes the whole V, so LocalMoveX also writes back the y and z it captured. When two tweens of
  // one field run together, the one applied last decides all its components.
  t->apply = [=](float p) {
    if (Object* x = ref.get()) field(*x) = LerpValue(*from, *to, p);
  };
  return t;
}

// Fixing V to Vec3 lets callers pass plain functions and lambdas, from which the template could
// not deduce V.
TweenPtr Vec3Tween(Object* o, float duration, std::function<Vec3&(Object&)> field,
                   std::function<Vec3(Vec3)> end) {
  return FieldTween<Vec3>(o, duration, std::move(field), std::move(end));
}

Vec3& LocalPos(Object& o) {
  return o.transform.localPosition;
}

Vec3 ParentScale(const Object* o) {
  return o->parent() ? o->parent()->LossyScale() : Vec3(1, 1, 1);
}

// Points of a shake: offsets that turn around, fading when asked, back to 0.
std::vector<Vec3> ShakePoints(float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut,
                              bool planar) {
  // One generator with a fixed seed serves every shake, so a shake's path depends on how many
  // random numbers were drawn before it.
  static std::minstd_rand rng(20240611u);
  // A vibrato of 10 over 0.5 s gives 5 points. The minimum of 2 keeps one real offset before the
  // final rest point and keeps n - 1, a divisor below, above zero.
  int n = std::max(2, int(std::round(float(vibrato) * duration)));
  std::uniform_real_distribution<float> spread(-randomness, randomness);
  std::vector<Vec3> pts;
  float angle = std::uniform_real_distribution<float>(0, 360)(rng);
  for (int i = 0; i < n - 1; ++i) {
    // With 5 points and fading the factors are 1, 0.75, 0.5 and 0.25, and the rest point added
    // after the loop completes the fall to 0.
    float k = fadeOut ? 1 - float(i) / float(n - 1) : 1;
    float rad = angle * 3.14159265f / 180.f;
    Vec3 dir(std::cos(rad), std::sin(rad), planar ? 0.f : std::sin(rad * 0.5f));
    pts.push_back(Vec3(dir.x * strength.x * k, dir.y * strength.y * k, dir.z * strength.z * k));
    // Half a turn plus the spread: with a randomness of 90 the next direction lies 90 to 270
    // degrees on from this one.
    angle = angle + 180 + spread(rng);
  }
  pts.push_back(Vec3());
  return pts;
}

Vec3 SamplePoints(const std::vector<Vec3>& pts, float p) {
  // Starts from the rest position, passes each point at even steps.
  float f = p * float(pts.size());
  // With 5 points, p = 0.5 gives f = 2.5, halfway from pts[1] to pts[2]. At p = 1, f is 5 and the
  // index is held at 4, so u is 1 and the last point is returned. The list must not be empty.
  size_t i = std::min(pts.size() - 1, size_t(f));
  Vec3 a = i == 0 ? Vec3() : pts[i - 1], b = pts[i];
  float u = f - float(i);
  return Vec3(Lerp(a.x, b.x, u), Lerp(a.y, b.y, u), Lerp(a.z, b.z, u));
}

}  // namespace

TweenPtr Move(Object* o, Vec3 to, float duration) {
  if (o && o->rect.enabled) {
    // A UI object moves its anchored position by the canvas offset, scaled
    // back into its parent's units.
    auto t = Make(duration);
    t->SetTarget(o);
    auto from = std::make_shared<Vec3>(), delta = std::make_shared<Vec3>();
    Ref<Object> ref(o);
    t->capture = [=] {
      Object* x = ref.get();
      if (!x) return;
      *from = x->transform.localPosition;
      Vec2 pivot = CanvasPivot(x);
      // With a pivot at x 200, a goal of 500 and a parent scale of 2, the local delta is 150. A
      // zero scale is replaced by 1 to avoid dividing by zero, and z keeps its start value.
      Vec3 s = ParentScale(x);
      *delta = Vec3((to.x - pivot.x) / (s.x != 0 ? s.x : 1), (to.y - pivot.y) / (s.y != 0 ? s.y : 1), 0);
    };
    t->apply = [=](float p) {
      if (Object* x = ref.get())
        x->transform.localPosition = Vec3(from->x + delta->x * p, from->y + delta->y * p, from->z);
    };
    return t;
  }
  // Without an enabled rect the path is kept in world coordinates and written through
  // SetWorldPosition, so no parent scale is worked in here.
  auto t = Make(duration);
  t->SetTarget(o);
  if (!o) return t;
  auto from = std::make_shared<Vec3>();
  Ref<Object> ref(o);
  t->capture = [=] {
    if (Object* x = ref.get()) *from = x->WorldPosition();
  };
  t->apply = [=](float p) {
    if (Object* x = ref.get())
      x->SetWorldPosition(Vec3(Lerp(from->x, to.x, p), Lerp(from->y, to.y, p), Lerp(from->z, to.z, p)));
  };
  return t;
}

TweenPtr LocalMove(Object* o, Vec3 to, float duration) {
  return Vec3Tween(o, duration, LocalPos, [to](Vec3) { return to; });
}
TweenPtr LocalMoveX(Object* o, float x, float duration) {
  return Vec3Tween(o, duration, LocalPos, [x](Vec3 f) { return Vec3(x, f.y, f.z); });
}
TweenPtr LocalMoveY(Object* o, float y, float duration) {
  return Vec3Tween(o, duration, LocalPos, [y](Vec3 f) { return Vec3(f.x, y, f.z); });
}
TweenPtr AnchorPos(Object* o, Vec2 to, float duration) {
  return Vec3Tween(o, duration, LocalPos, [to](Vec3 f) { return Vec3(to.x, to.y, f.z); });
}
TweenPtr MoveBy(Object* o, Vec3 offset, float duration) {
  return Vec3Tween(o, duration, LocalPos, [offset](Vec3 f) { return f + offset; });
}
TweenPtr Scale(Object* o, Vec3 to, float duration) {
  return Vec3Tween(
      o, duration, [](Object& x) -> Vec3& { return x.transform.localScale; }, [to](Vec3) { return to; });
}
TweenPtr Scale(Object* o, float to, float duration) {
  return Scale(o, Vec3(to, to, to), duration);
}

TweenPtr SizeDelta(Object* o, Vec2 to, float duration) {
  return FieldTween<Vec2>(
      o, duration, [](Object& x) -> Vec2& { return x.rect.sizeDelta; }, [to](Vec2) { return to; });
}

// The angle is blended as a plain number, not along the shorter arc: from 350 to 10 the halfway
// value is 180.
TweenPtr Rotate(Object* o, float degrees, float duration) {
  return FieldTween<float>(
      o, duration, [](Object& x) -> float& { return x.transform.localRotation; },
      [degrees](float) { return degrees; });
}

TweenPtr To(Component* owner, std::function<float()> get, std::function<void(float)> set, float to,
            float duration) {
  auto t = Make(duration);
  if (owner) t->SetTarget(owner);
  auto from = std::make_shared<float>();
  // Reads the start value once, at capture. Both functions must hold a callable, because calling
  // an empty std::function throws.
  t->capture = [from, get = std::move(get)] { *from = get(); };
  t->apply = [from, to, set = std::move(set)](float p) { set(Lerp(*from, to, p)); };
  return t;
}

TweenPtr ColorTo(Graphic* g, Color to, float duration) {
  auto t = Make(duration);
  t->SetTarget(g);
  auto from = std::make_shared<Color>();
  Ref<Graphic> ref(g);
  t->capture = [=] {
    if (Graphic* x = ref.get()) *from = x->color;
  };
  t->apply = [=](float p) {
    if (Graphic* x = ref.get())
      x->color = Color(Lerp(from->r, to.r, p), Lerp(from->g, to.g, p), Lerp(from->b, to.b, p),
                       Lerp(from->a, to.a, p));
  };
  return t;
}

TweenPtr Fade(Graphic* g, float alpha, float duration) {
  // The lambdas run long after this call, so they hold a Ref and test it instead of keeping the
  // raw pointer. Only alpha is written, which leaves the other channels free for other code.
  Ref<Graphic> ref(g);
  return To(
      g, [ref] { return ref ? ref->color.a : 0.f; },
      [ref](float a) {
        if (Graphic* x = ref.get()) x->color.a = a;
      },
      alpha, duration);
}

TweenPtr Fade(CanvasGroup* g, float alpha, float duration) {
  Ref<CanvasGroup> ref(g);
  return To(
      g, [ref] { return ref ? ref->alpha : 0.f; },
      [ref](float a) {
        if (CanvasGroup* x = ref.get()) x->alpha = a;
      },
      alpha, duration);
}

TweenPtr ShakePosition(Object* o, float duration, Vec3 strength, int vibrato, float randomness,
                       bool fadeOut) {
  auto t = Make(duration);
  t->SetTarget(o);
  // The points are spaced evenly in p, so another ease would bunch the shakes together at one end.
  t->SetEase(Ease::Linear);
  auto rest = std::make_shared<Vec3>();
  // The points are drawn at creation, from the duration passed in. A strength with z = 0 asks for
  // a flat shake.
  auto pts = std::make_shared<std::vector<Vec3>>(
      ShakePoints(duration, strength, vibrato, randomness, fadeOut, strength.z == 0));
  Ref<Object> ref(o);
  t->capture = [=] {
    if (Object* x = ref.get()) *rest = x->transform.localPosition;
  };
  t->apply = [=](float p) {
    // Each offset is added to the captured rest position, not to the current one, so steps do not
    // pile up and p >= 1 lands exactly on rest.
    if (Object* x = ref.get()) x->transform.localPosition = *rest + (p >= 1 ? Vec3() : SamplePoints(*pts, p));
  };
  return t;
}

TweenPtr ShakePosition(Object* o, float duration, float strength, int vibrato, float randomness,
                       bool fadeOut) {
  return ShakePosition(o, duration, Vec3(strength, strength, 0), vibrato, randomness, fadeOut);
}

TweenPtr ShakeRotation(Object* o, float duration, float strength, int vibrato, float randomness,
                       bool fadeOut) {
  auto t = Make(duration);
  t->SetTarget(o);
  t->SetEase(Ease::Linear);
  auto rest = std::make_shared<float>();
  auto pts = std::make_shared<std::vector<Vec3>>(
      ShakePoints(duration, Vec3(strength, strength, 0), vibrato, randomness, fadeOut, true));
  Ref<Object> ref(o);
  t->capture = [=] {
    if (Object* x = ref.get()) *rest = x->transform.localRotation;
  };
  t->apply = [=](float p) {
    // Only the x of each point is used, which keeps the turn within plus or minus `strength` of
    // the rest angle.
    if (Object* x = ref.get()) x->transform.localRotation = *rest + (p >= 1 ? 0.f : SamplePoints(*pts, p).x);
  };
  return t;
}

TweenPtr TypeText(Text* tx, std::string text, float duration) {
  auto t = Make(duration);
  t->SetTarget(tx);
  t->SetEase(Ease::Linear);
  auto count = std::make_shared<int>(0);
  Ref<Text> ref(tx);
  t->capture = [count, ref, text = std::move(text)] {
    if (Text* x = ref.get()) {
      // The text is replaced at capture, so the label keeps its old text until then, and the count
      // is taken from the new one.
      x->text = text;
      x->visibleCharacters = 0;
      *count = x->CharacterCount();
    }
  };
  t->apply = [=](float p) {
    // With 10 characters, p = 0.35 shows 3. The end sets -1 in place of a count.
    if (Text* x = ref.get()) x->visibleCharacters = p >= 1 ? -1 : int(std::floor(float(*count) * p));
  };
  return t;
}

TweenPtr Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
  auto t = Make(duration);
  // No target is set here, so a caller that wants the tween tied to an object has to bind it on
  // the returned pointer.
  t->apply = [from, to, onUpdate = std::move(onUpdate)](float p) {
    if (onUpdate) onUpdate(Lerp(from, to, p));
  };
  return t;
}

TweenPtr Delay(float seconds, std::function<void()> fn) {
  // The tween itself has no length and no apply: the delay does the waiting and completion makes
  // the call.
  auto t = Make(0);
  t->SetDelay(seconds);
  t->OnComplete(std::move(fn));
  return t;
}

std::shared_ptr<TweenSequence> NewSequence() {
  auto s = std::make_shared<TweenSequence>();
  TweenManager::Get().Add(s);
  return s;
}

int Kill(Object* target, bool complete) {
  return TweenManager::Get().Kill(target, complete);
}
int Complete(Object* target) {
  return TweenManager::Get().Complete(target);
}

}  // namespace lantern::tween
