// A slider: a value between a minimum and a maximum, shown by stretching the
// fill object's right anchor to the value's fraction.
#pragma once

#include "engine/event/event.h"
#include "engine/scene/object.h"

namespace lantern {

class Slider : public Component {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Ref<Object> fillRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamps (and rounds for whole numbers); raises onValueChanged on change.
  void SetValue(float v);
  // Sets the value without raising the event.
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;

  void Awake() override { UpdateVisuals(); }

  float value_ = 0;  // the document's initial value

 private:
  void UpdateVisuals();
};

}  // namespace lantern
