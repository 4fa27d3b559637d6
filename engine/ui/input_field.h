// A one-line text input (UTF-8) with a length limit in characters. The
// shown text goes to the `textComponent` when one is set.
#pragma once

#include <string>

#include "engine/event/event.h"
#include "engine/scene/registry.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"

namespace lantern {

class InputField : public Component, public PointerHandler {
 public:
  Ref<Text> textComponent;
  int characterLimit = 0;  // 0: no limit
  bool interactable = true;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit at a character boundary).
  void SetText(const std::string& t);
  void OnPointerClick() override;
  static InputField* focused();
  // Ends editing when this field has the focus: drops the focus and raises
  // onEndEdit (Enter, or a tap elsewhere).
  void EndEdit();
  void Update() override;

 private:
  std::string text_;
  void OnDisable() override;
};

// Cuts a UTF-8 text to at most `chars` code points, never inside a character.
std::string Utf8Truncate(const std::string& s, size_t chars);
size_t Utf8Length(const std::string& s);

}  // namespace lantern
