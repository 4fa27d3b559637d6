// Pointer callbacks for anything tappable, UI controls and world objects
// alike. Hit testing and the driver's taps call these.
#pragma once

namespace lantern {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerClick() {}
};

}  // namespace lantern
