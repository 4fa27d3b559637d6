/*
 * Reads one balance for the player's CampIndex from QuestRules and spreads it over the two
 * percentage texts and the bar, skipping a widget whose reference is empty.
 */
#include "game/features/panel_camp.h"

#include "engine/scene/registry.h"
#include "game/base/system_data.h"
#include "game/features/quest_rules.h"

LANTERN_TYPE(PanelCamp) {
  t.Base<UIPopup>();
  t.Field("TextLight", &PanelCamp::TextLight);
  t.Field("TextDark", &PanelCamp::TextDark);
  t.Field("Bar", &PanelCamp::Bar);
}

void PanelCamp::Refresh() {
  const auto b = QuestRules::GetBalance(SystemData::PlayerData.CampIndex);
  if (auto* t = TextLight.get()) t->text = std::to_string(b.light) + "%";
  if (auto* t = TextDark.get()) t->text = std::to_string(b.dark) + "%";
  // Moves the bar without raising its change callbacks.
  if (auto* s = Bar.get()) s->SetValueWithoutNotify(b.fill);
}
