/*
 * Puts a character's line in the shared bubble and times it. ShowTalk stores the speaker and text
 * and starts IE_Talk, which fades the bubble in and out, while FixedUpdate places it over the
 * speaker as long as isShow holds.
 */
#include "game/house/panel_talk.h"

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "engine/world/sprite_renderer.h"

LANTERN_TYPE(PanelTalk) {
  t.Field("textTalk", &PanelTalk::textTalk);
  t.Field("G_Talk", &PanelTalk::G_Talk);
  t.Field("groupTalk", &PanelTalk::groupTalk);
}

void PanelTalk::Awake() {
  instance = this;
}

void PanelTalk::OnDestroy() {
  // Another panel may have taken over instance by now; its pointer must stay.
  if (instance == this) instance = nullptr;
}

void PanelTalk::ShowTalk(lantern::Object* target, float height, const std::string& str) {
  Target = target;
  if (auto* g = G_Talk.get()) {
    g->rect.enabled = true;
    g->rect.sizeDelta = {80, height};
  }
  isShow = true;
  if (auto* t = textTalk.get()) t->text = str;
  // The line showing gives way: the new one gets its whole time.
  StopSequence(talking_);
  talking_ = StartSequence(IE_Talk(), "IE_Talk");
  FixedUpdate();
}

lantern::Task PanelTalk::IE_Talk() {
  if (auto* g = groupTalk.get()) lantern::tween::Fade(g, 1, 0.25f);
  co_await lantern::WaitSeconds(3.5);
  if (auto* g = groupTalk.get()) lantern::tween::Fade(g, 0, 0.25f);
  // Cleared as the fade-out begins, so the bubble fades where it last stood.
  isShow = false;
}

void PanelTalk::FixedUpdate() {
  lantern::Object* target = Target.get();  // none once the character is gone
  lantern::Object* bubble = G_Talk.get();
  if (!isShow || !target || !bubble) return;
  lantern::SetCanvasPosition(bubble, lantern::Camera::WorldToCanvas(target->WorldPosition()));
}
