// Fuzzes the reading of skeleton documents (content files): any bytes either
// fail with a message or make a figure that poses every animation at any
// time, skin and slot state without trouble.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/skeleton/skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto doc = lantern::SkeletonData::Parse(text, &error);
  if (!doc) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  lantern::Skeleton sk(doc);
  lantern::AnimationState state(sk);
  for (const auto& [name, skin] : doc->skins) {
    sk.SetSkin(name);
    sk.SetSlotsToSetupPose();
  }
  for (const auto& [name, anim] : doc->animations) {
    for (bool loop : {true, false}) {
      auto e = state.SetAnimation(name, loop);
      for (float dt : {0.f, 0.013f, 0.5f, 7.f, -1.f, NAN}) {
        state.Update(dt);
        auto quads = sk.Quads([](const std::string&) { return lantern::Vec2{3, 4}; });
        if (quads.size() > doc->slots.size()) __builtin_trap();
      }
    }
  }
  state.SetAnimation("no such animation", false);
  state.Update(0.02f);
  return 0;
}
