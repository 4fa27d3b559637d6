#include <gtest/gtest.h>

#include "engine/render/color_runs.h"
#include "engine/render/text_layout.h"

namespace lantern {
namespace {

TEST(RichText, SplitsIntoColourRuns) {
  const Color red{1, 0, 0}, blue{0, 0, 1};
  struct Case {
    const char* in;
    std::vector<ColorRun> want;
  };
  const Case cases[] = {
      {"plain", {{"plain", std::nullopt}}},
      {"a<color=red>b</color>c", {{"a", std::nullopt}, {"b", red}, {"c", std::nullopt}}},
      {"<color=#0000ff>x<color=#ff0000>y</color>z</color>", {{"x", blue}, {"y", red}, {"z", blue}}},
      {"<color=#0000FFff>x</color>", {{"x", blue}}},
      // Other tags are dropped; an unknown colour keeps the one around it.
      {"<b>bold</b> <size=40>big</size>", {{"bold big", std::nullopt}}},
      {"<color=nonsense>x</color>", {{"x", std::nullopt}}},
      // Stray closers and an unclosed '<' stay harmless.
      {"</color>a < b", {{"a < b", std::nullopt}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    auto got = ParseColorRuns(c.in);
    ASSERT_EQ(got.size(), c.want.size()) << c.in;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.want[i].text) << c.in;
      EXPECT_EQ(got[i].color, c.want[i].color) << c.in;
    }
  }
  // Without rich text the tags are shown as typed.
  auto raw = ParseColorRuns("<color=red>x</color>", false);
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0].text, "<color=red>x</color>");
}

// Every code point is 10 units wide.
float Measure(const std::string& s) {
  float w = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) w += 10;
  return w;
}

std::vector<std::string> Lines(const std::string& text, float width) {
  std::vector<std::string> out;
  for (auto& l : LayoutText(ParseColorRuns(text), width, Measure)) {
    std::string s;
    for (auto& p : l.pieces) s += p.text;
    out.push_back(s);
  }
  return out;
}

TEST(TextLayout, BreaksLikeAReader) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("hello world", 0), V({"hello world"}));
  EXPECT_EQ(Lines("hello world", 80), V({"hello ", "world"}));
  EXPECT_EQ(Lines("one\ntwo", 200), V({"one", "two"}));
  EXPECT_EQ(Lines("one\n  two", 200), V({"one", "  two"}));  // typed indentation stays
  EXPECT_EQ(Lines("abcdefghij", 40), V({"abcd", "efgh", "ij"}));
  EXPECT_EQ(Lines("你好世界啊", 30), V({"你好世", "界啊"}));
  EXPECT_EQ(Lines("名字Lantern", 60), V({"名字", "Lanter", "n"}));
  // Colour runs keep their places across a wrap.
  auto lines = LayoutText(ParseColorRuns("ab <color=red>cd ef</color>"), 50, Measure);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].pieces.size(), 2u);
  EXPECT_EQ(lines[0].pieces[1].text, "cd ");
  EXPECT_EQ(lines[0].pieces[1].x, 30);
  EXPECT_EQ(lines[0].width, 50);  // the trailing space does not count
  EXPECT_EQ(lines[1].pieces[0].text, "ef");
  EXPECT_EQ(lines[1].pieces[0].run, 1u);
}

}  // namespace
}  // namespace lantern
