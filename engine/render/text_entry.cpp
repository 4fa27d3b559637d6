/*
 * Applies typed text, Backspace and Enter to the input field that has the focus; without one no
 * text changes, and a field that is not interactable keeps its text.
 */
#include "engine/render/text_entry.h"

#include "engine/ui/input_field.h"

namespace lantern::render {

void TextEntry::Type(const std::string& utf8) {
  if (InputField* f = InputField::focused(); f && f->interactable) f->SetText(f->text() + utf8);
}

void TextEntry::Backspace() {
  InputField* f = InputField::focused();
  if (!f || !f->interactable) return;
  size_t n = Utf8Length(f->text());
  if (n > 0) f->SetText(Utf8Truncate(f->text(), n - 1));
}

void TextEntry::Submit() {
  // The composition is dropped even when no field has the focus.
  composition.clear();
  if (InputField* f = InputField::focused()) f->EndEdit();
}

}  // namespace lantern::render
