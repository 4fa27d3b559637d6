/*
 * Checks the byte parser, and holds the colour parser to the same rejections.
 */
#include "engine/util/hex_text.h"

#include <gtest/gtest.h>

#include "engine/scene/math.h"

namespace lantern {
namespace {

TEST(HexText, ColoursAreHashAndSixOrEightDigitsOnly) {
  using Bytes = std::array<uint8_t, 4>;
  EXPECT_EQ(ParseHexRgba("#1a2B3c"), (Bytes{0x1a, 0x2b, 0x3c, 255}));
  EXPECT_EQ(ParseHexRgba("#00ff0080"), (Bytes{0, 255, 0, 0x80}));
  // These cover wrong lengths, a missing hash, and signs, spaces or prefixes among the digits.
  for (const char* bad :
       {"", "#", "#12345", "#1234567", "123456", "#12345g", "# 12345", "#+12345", "#0x1234", "#-0000001"}) {
    EXPECT_FALSE(ParseHexRgba(bad)) << bad;
    EXPECT_FALSE(ParseHexColor(bad)) << bad;
  }
  // An explicit 00 alpha stays 0.
  EXPECT_EQ(ParseHexColor("#ff000000"), Color(1, 0, 0, 0));
}

}  // namespace
}  // namespace lantern
