#include "game/story/story_tween.h"

#include <algorithm>

void StoryTween::Complete() {
  if (!playing_) return;
  playing_ = false;
  if (apply_) apply_(1.0f);
  if (onComplete) {
    auto fn = onComplete;  // the handler may replace itself
    fn();
  }
}

void StoryTween::Step(double dt) {
  if (!playing_) return;
  elapsed_ += dt;
  double t = elapsed_ - delay;
  if (t < 0) return;
  // Frame steps are sums of 1/60: allow for their rounding at the end.
  if (t + 1e-6 >= duration_) {
    Complete();
    return;
  }
  float x = static_cast<float>(t / duration_);
  if (ease_ == Ease::OutQuad) x = x * (2 - x);
  if (apply_) apply_(x);
}

Tween TweenHost::Start(float duration, std::function<void(float)> apply, StoryTween::Ease ease, float delay) {
  auto t = std::make_shared<StoryTween>(duration, std::move(apply), ease);
  t->delay = delay;
  tweens_.push_back(t);
  if (duration <= 0 && delay <= 0) {
    t->Complete();
  } else if (delay <= 0) {
    t->Step(0);  // the start state shows in the frame the tween begins
  }
  return t;
}

void TweenHost::Step(double dt) {
  // Tweens started by a completion handler join the next frame's step.
  auto snapshot = tweens_;
  for (auto& t : snapshot) t->Step(dt);
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->IsPlaying(); }),
                tweens_.end());
}

void TweenHost::KillAll() {
  for (auto& t : tweens_) t->Kill();
  tweens_.clear();
}

lantern::Task AwaitTween(Tween tween) {
  if (!IsPlaying(tween)) co_return;
  // The frame's `tween` keeps it alive; the condition captures a plain
  // pointer because g++ 12 destroys a lambda temporary inside a co_await
  // expression twice, which would release a captured shared pointer twice.
  const StoryTween* playing = tween.get();
  co_await lantern::WaitUntil([playing] { return !playing->IsPlaying(); });
}

#include <cmath>
#include <random>

#include "engine/scene/object.h"

Tween ShakePosition(TweenHost& host, lantern::Object* obj, float duration, float strength, int vibrato,
                    float randomness) {
  lantern::Ref<lantern::Object> target(obj);
  const lantern::Vec3 origin = obj->transform.localPosition;
  // The offsets are fixed when the shake starts, so a run is repeatable.
  int steps = std::max(1, static_cast<int>(std::lround(vibrato * duration)));
  std::vector<lantern::Vec2> points;
  std::minstd_rand rng(static_cast<unsigned>(steps * 7919 + static_cast<int>(strength)));
  std::uniform_real_distribution<float> spread(-randomness, randomness);
  float angle = std::uniform_real_distribution<float>(0, 360)(rng);
  for (int i = 0; i < steps; ++i) {
    float fade = 1.0f - static_cast<float>(i) / steps;
    float rad = angle * 3.14159265f / 180.0f;
    points.push_back({std::cos(rad) * strength * fade, std::sin(rad) * strength * fade});
    angle += 180.0f + spread(rng);
  }
  points.push_back({0, 0});
  return host.Start(
      duration,
      [target, origin, points, steps](float t) {
        lantern::Object* o = target.get();
        if (!o) return;
        float at = t * steps;
        int i = std::min(static_cast<int>(at), steps);
        float f = at - i;
        lantern::Vec2 a = i == 0 ? lantern::Vec2{0, 0} : points[i - 1];
        lantern::Vec2 b = points[std::min<size_t>(i, points.size() - 1)];
        if (t >= 1.0f) a = b = {0, 0};
        o->transform.localPosition = {origin.x + a.x + (b.x - a.x) * f, origin.y + a.y + (b.y - a.y) * f,
                                      origin.z};
      },
      StoryTween::Ease::Linear);
}
