/*
 * Checks that a map survives being written and read back, and that malformed arrays are refused.
 */
#include "game/content/dictionary_converter.h"

#include <gtest/gtest.h>

namespace {

TEST(DictionaryConverter, RoundTripAndErrors) {
  using Conv = DictionaryConverter<int32_t, std::string>;
  static_assert(Conv::CanConvert<std::map<int32_t, std::string>>());
  static_assert(!Conv::CanConvert<std::map<int64_t, std::string>>());
  // Inserted as 2, 1 but written as 1, 2, since std::map enumerates by key.
  std::map<int32_t, std::string> m{{2, "b"}, {1, "a"}};
  auto text = Conv::Write(m);
  EXPECT_EQ(text, R"([{"Key":1,"Value":"a"},{"Key":2,"Value":"b"}])");
  EXPECT_EQ(Conv::Read(text), m);
  EXPECT_EQ(Conv::Read("[]"), (std::map<int32_t, std::string>{}));
  // In order: duplicate key, text key, fractional key, bare object, empty text, cut-off array.
  for (const char* bad : {R"([{"Key":1,"Value":"a"},{"Key":1,"Value":"b"}])", R"([{"Key":"x","Value":"a"}])",
                          R"([{"Key":1.5,"Value":"a"}])", R"({"Key":1,"Value":"a"})", "", "[1,"}) {
    EXPECT_FALSE(Conv::Read(bad)) << bad;
  }
}

}  // namespace
