// Fuzzes bundle opening and asset decoding with arbitrary archive bytes.
// Whatever a bundle read from its directory alone hands out, libzip must
// read the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto r = lantern::Bundle::OpenMemory("fuzz", bytes);
  if (!r.ok()) return 0;
  if (!r.bundle->ReadsThroughLibzip()) {
    auto libzip = lantern::Bundle::OpenMemory("libzip", bytes, /*libzipOnly=*/true);
    for (const auto& name : r.bundle->AssetNames()) {
      auto own = r.bundle->LoadText(name);
      if (!own) continue;
      auto theirs = libzip.ok() ? libzip.bundle->LoadText(name) : nullptr;
      if (!theirs || theirs->text() != own->text()) __builtin_trap();
    }
  }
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
