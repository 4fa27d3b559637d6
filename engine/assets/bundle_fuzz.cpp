// Fuzzes bundle opening and asset decoding with arbitrary archive bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = lantern::Bundle::OpenMemory("fuzz", std::string(reinterpret_cast<const char*>(data), size));
  if (!r.ok()) return 0;
  for (const auto& name : r.bundle->AssetNames()) {
    for (auto kind : {lantern::AssetKind::Text, lantern::AssetKind::Sprite, lantern::AssetKind::Atlas,
                      lantern::AssetKind::Template, lantern::AssetKind::Skeleton}) {
      r.bundle->Load(name, kind);
    }
  }
  r.bundle->LoadAllSprites();
  r.bundle->Unload(true);
  return 0;
}
