/*
 * Counts down on a label against a fixed end time, so a long gap between frames does not stretch
 * it. StartTimer stores the end and the callback, Update redraws the time left and at zero hides
 * the object and calls back once, and StopTimer drops the callback uncalled.
 */
#include "game/house/g_timer.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/registry.h"

LANTERN_TYPE(G_Timer) {
  t.Field("txtTime", &G_Timer::txtTime);
}

std::string G_Timer::FormatLeft(double sec) {
  // Rounds up, so 00:00 shows only when time is out: 0.2 s gives 00:01 and 59.5 s gives 01:00.
  long total = sec <= 0 ? 0 : static_cast<long>(std::ceil(sec));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", total / 60, total % 60);
  return buf;
}

void G_Timer::StartTimer(double sec, std::function<void()> callback) {
  gameObject()->SetActive(true);
  running_ = true;
  callback_ = std::move(callback);
  end_ = lantern::Clock::Get().Now() + std::chrono::duration_cast<lantern::WallTime::duration>(
                                           std::chrono::duration<double>(sec < 0 ? 0 : sec));
  Show(sec);
}

void G_Timer::StopTimer() {
  running_ = false;
  callback_ = nullptr;
  gameObject()->SetActive(false);
}

void G_Timer::Show(double left) {
  lantern::Text* t = txtTime.get();
  if (!t) t = gameObject()->GetComponent<lantern::Text>();
  if (t) t->text = FormatLeft(left);
}

void G_Timer::Update() {
  if (!running_) return;
  double left = std::chrono::duration<double>(end_ - lantern::Clock::Get().Now()).count();
  Show(left);
  if (left > 0) return;
  // The handler may start a new countdown on this label: take it first.
  running_ = false;
  auto cb = std::move(callback_);
  callback_ = nullptr;
  gameObject()->SetActive(false);
  if (cb) cb();
}
