/*
 * Ties a label to a localization key by listening for language updates between OnEnable and
 * OnDisable and looking the key up again at each one.
 */
#include "game/ui/text_localization.h"

#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/ui/ui_manager.h"

LANTERN_TYPE(TextLocalization) {
  t.Field("text", &TextLocalization::text);
  t.Field("PKey", &TextLocalization::PKey);
}

void TextLocalization::Awake() {
  // A label assigned in the scene takes precedence over the one found here.
  if (!text) text.Reset(gameObject()->GetComponent<lantern::Text>());
}

void TextLocalization::OnEnable() {
  listening_ = UIManager::EventUpdateLocalization.Add(this, [this] { Refresh(); });
}

void TextLocalization::OnDisable() {
  // Remove needs the handle that Add returned in OnEnable.
  UIManager::EventUpdateLocalization.Remove(listening_);
}

void TextLocalization::Refresh() {
  // Before the device data exists the game is not up: the label keeps its text.
  if (!SystemData::instance) return;
  if (lantern::Text* t = text.get()) t->text = Localization::GetString(PKey);
}
