// G_Timer: a countdown label. It shows the time left as minutes and seconds
// (minutes not wrapped at 60), calls its handler once at the end and hides.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"

class G_Timer : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> txtTime;  // the label; the object's own Text when unset

  void StartTimer(double sec, std::function<void()> callback);
  void StopTimer();
  void Update() override;
  bool IsRunning() const { return running_; }

  // "{0:00}:{1:00}" of whole minutes and seconds, rounded up to the second.
  static std::string FormatLeft(double sec);

 private:
  void Show(double left);
  bool running_ = false;
  lantern::WallTime end_{};
  std::function<void()> callback_;
};
