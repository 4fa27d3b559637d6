#include <gtest/gtest.h>

#include "engine/render/text_layout.h"

namespace lantern {
namespace {

// Every code point is 10 units wide.
float Measure(const std::string& s, size_t) {
  float w = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) w += 10;
  return w;
}

std::vector<std::string> Lines(const std::string& text, float width) {
  std::vector<std::string> out;
  for (auto& l : LayoutText(ParseRichText(text, Color::White()), width, Measure)) {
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
  auto lines = LayoutText(ParseRichText("ab <color=red>cd ef</color>", Color::White()), 50, Measure);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].pieces.size(), 2u);
  EXPECT_EQ(lines[0].pieces[1].text, "cd ");
  EXPECT_EQ(lines[0].pieces[1].x, 30);
  EXPECT_EQ(lines[0].width, 50);  // the trailing space does not count
  EXPECT_EQ(lines[1].pieces[0].text, "ef");
  EXPECT_EQ(lines[1].pieces[0].run, 1u);
  // Runs of other sizes measure with their own font.
  auto sized =
      LayoutText(ParseRichText("ab<size=80>cd</size>", Color::White()), 0,
                 [](const std::string& s, size_t run) { return Measure(s, run) * (run == 1 ? 2 : 1); });
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_EQ(sized[0].width, 60);
  EXPECT_EQ(sized[0].pieces[1].x, 20);
}

}  // namespace
}  // namespace lantern
