// A one-line text input (UTF-8) with a length limit in characters. The
// shown text goes to the `textComponent` when one is set; a masked field
// (a password) shows one dot per character instead.
#pragma once

#include <functional>
#include <string>

#include "engine/event/event.h"
#include "engine/scene/registry.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace lantern {

class InputField : public Component, public PointerHandler {
 public:
  Ref<Text> textComponent;
  int characterLimit = 0;  // 0: no limit
  bool interactable = true;
  bool masked = false;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // What the text component shows: the text, or its dots when masked.
  std::string shownText() const;
  void SetMasked(bool on);
  // Sets the text (cut to the limit at a character boundary).
  void SetText(const std::string& t);
  void OnPointerClick() override;
  static InputField* focused();
  // Told of every field whose editing ends, before its own onEndEdit.
  static inline std::function<void(InputField&)> onAnyEndEdit;
  // Ends editing when this field has the focus: drops the focus and raises
  // onEndEdit (Enter, or a tap elsewhere).
  void EndEdit();
  void Update() override;

 private:
  std::string text_;
  void OnDisable() override;
};

}  // namespace lantern
