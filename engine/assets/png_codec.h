// PNG encoding and decoding to RGBA pixels (libpng). Decoding never trusts
// its input: a truncated or malformed file gives nothing, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace lantern {

// Largest picture we accept, per side, so a hostile header cannot make us
// allocate gigabytes.
constexpr int kMaxImageSide = 8192;

std::optional<RgbaImage> DecodePng(std::string_view bytes);
// Deterministic output: no time or text chunks, fixed compression settings.
std::string EncodePng(const RgbaImage& image);

}  // namespace lantern
