#include <gtest/gtest.h>

#include "engine/render/text_block.h"
#include "engine/render/text_layout.h"
#include "engine/scene/object.h"
#include "engine/ui/layout_group.h"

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
  // Closing punctuation never starts a line: it takes the last character along.
  EXPECT_EQ(Lines("你好世界。", 40), V({"你好世", "界。"}));
  EXPECT_EQ(Lines("你好，世界", 20), V({"你", "好，", "世界"}));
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

// Texts measure in the face they are drawn with: wrapping adds lines, a
// larger run makes its line taller, and a fitted layout takes the measure.
TEST(TextBlock, MeasuresWhatItDraws) {
  Text t;
  t.fontSize = 40;
  t.text = "hello world";
  Vec2 one = render::MeasureText(t, 0);
  ASSERT_GT(one.x, 100);
  ASSERT_GT(one.y, 30);
  Vec2 wrapped = render::MeasureText(t, one.x * 0.7f);
  EXPECT_LT(wrapped.x, one.x);
  EXPECT_NEAR(wrapped.y, 2 * one.y, 2);
  t.text = "hello <size=80>world</size>";
  EXPECT_GT(render::MeasureText(t, 0).y, one.y * 1.5f);
  t.text = "hello world";
  t.visibleCharacters = 5;
  EXPECT_LT(render::MeasureText(t, 0).x, one.x * 0.6f);
  t.text.clear();
  EXPECT_EQ(render::MeasureText(t, 0).x, 0);

  render::InstallTextMeasure();
  Object o("Label");
  auto* label = o.AddComponent<Text>();
  label->fontSize = 40;
  label->text = "hello world";
  EXPECT_EQ(PreferredSize(&o), one);
  measureText = nullptr;
}

}  // namespace
}  // namespace lantern
