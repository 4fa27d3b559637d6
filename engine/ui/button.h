// A button: press, release and click while interactable; the click runs the
// persistent bindings set by the document and the listeners added by code.
#pragma once

#include "engine/scene/registry.h"
#include "engine/ui/pointer.h"

namespace lantern {

class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  PersistentEvent onClick;
  bool pressed = false;

  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerClick() override;
  // True when the button can be used now: active, enabled, interactable, and
  // no alpha group above it turns interaction off.
  bool IsUsable() const;
};

}  // namespace lantern
