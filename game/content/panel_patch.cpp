/*
 * Fades in the patch screen, pulses its loading picture and types the first text over a few
 * seconds.
 */
#include "game/content/panel_patch.h"

#include "engine/scene/registry.h"
#include "engine/time/clock.h"
#include "engine/ui/input_field.h"
#include "game/ui/graphic_fade.h"

LANTERN_TYPE(PanelPatch) {
  t.Field("imgBg", &PanelPatch::imgBg);
  t.Field("imgLogo", &PanelPatch::imgLogo);
  t.Field("imgLoad", &PanelPatch::imgLoad);
  t.Field("textLoad", &PanelPatch::textLoad);
}

namespace {
constexpr float kTypeSeconds = 3;
}

// Tags are copied before the cut is tested: "<b>Hi</b>" gives "<b>H" for 1 and the whole string
// for 2. An unclosed '<' counts as a character.
std::string RichTextPrefix(const std::string& text, size_t visible) {
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        out.append(text, i, close - i + 1);
        i = close + 1;
        continue;
      }
    }
    if (shown == visible) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the UTF-8 length, so a character is never split; a stray byte counts as
    // one.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    out.append(text, i, len);
    i += len;
    ++shown;
  }
  return out;
}

void PanelPatch::OnEnable() {
  if (imgBg) {
    imgBg->sprite = "scene_99/scene_99";  // bundle scene_99, picture scene_99
    imgBg->color.a = 0;
    StartSequence(GraphicFade::FadeTo(imgBg.get(), 1, 1), "PanelPatch bg");
  }
  if (imgLoad) seq = StartSequence(GraphicFade::Pulse(imgLoad.get(), 1, 1.2f), "PanelPatch pulse");
}

void PanelPatch::OnDisable() {
  // Deactivation stops the object's sequences; the pulse ends opaque.
  seq = {};
  if (imgLoad) imgLoad->color.a = 1;
}

void PanelPatch::OnDestroy() {
  for (auto* img : {imgBg.get(), imgLogo.get(), imgLoad.get()})
    if (img) img->sprite.clear();
}

void PanelPatch::SetText(const std::string& text) {
  // Typing must stop first, or its next frame would overwrite the new text.
  StopSequence(typing_);
  if (isFirstText) {
    isFirstText = false;
    typing_ = StartSequence(TypeIn(text, kTypeSeconds), "PanelPatch type");
  } else if (textLoad) {
    textLoad->text = text;
  }
}

lantern::Task PanelPatch::TypeIn(std::string text, float seconds) {
  // Tags are left out of the total to match how RichTextPrefix counts.
  size_t total = lantern::Utf8Length(lantern::StripTags(text));
  double start = lantern::Clock::Get().GameTime();
  while (textLoad) {
    double t = (lantern::Clock::Get().GameTime() - start) / seconds;
    // With 10 characters over 3 seconds, 1.5 seconds in shows 5.
    size_t n = t >= 1 ? total : size_t(double(total) * t);
    textLoad->text = n >= total ? text : RichTextPrefix(text, n);
    if (n >= total) break;
    co_await lantern::NextFrame();
  }
}
