// The line reader (DecodeStrictLine) against the parser (DecodeStrict): a
// line the reader vouches for must decode exactly as the parser decodes it,
// and every form it leaves to the parser must be one the parser then decides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/record.h"

namespace line_test {

struct Cell {
  int32_t id = 0;
  lantern::json::Text name;
};
LANTERN_JSON_FIELDS(Cell, id, name)

enum class Kind : int32_t { A = 0, B = 3 };

struct Row {
  int32_t pkey = 0;
  int64_t big = 0;
  float f = 0;
  double d = 0;
  bool flag = false;
  Kind kind = Kind::A;
  std::string s = "keep";
  lantern::json::Text t = "keep";
  std::vector<int32_t> ids;
  std::vector<std::vector<int32_t>> grid;
  Cell cell;
  std::vector<Cell> cells;
  std::map<int32_t, int32_t> table;
  lantern::json::Value any;
};
LANTERN_JSON_FIELDS(Row, pkey, big, f, d, flag, kind, s, t, ids, grid, cell, cells, table, any)

}  // namespace line_test

namespace lantern::json {
namespace {

using line_test::Row;

enum Verdict { kRead, kParser };

struct Case {
  const char* line;
  Verdict reader;  // whether the line reader vouches for the line
};

// Decodes `line` both ways; when the reader vouches, the parser must accept
// the line and give the same row.
void Check(const Case& c, TextArena* arena) {
  SCOPED_TRACE(c.line);
  Row byLine;
  bool read = DecodeStrictLine(c.line, byLine, arena, IsUtf8(c.line));
  EXPECT_EQ(read, c.reader == kRead);
  if (!read) return;
  Row byParser;
  ASSERT_TRUE(DecodeStrict(c.line, byParser));
  EXPECT_EQ(Encode(byLine), Encode(byParser));
}

TEST(JsonRecordLine, ReadsPlainLinesAsTheParserDoes) {
  const Case cases[] = {
      {R"({"pkey":1,"big":-900719925474099,"f":1.5,"d":-0.1e-3,"flag":true,"kind":3})", kRead},
      {R"({ "pkey" : 2 , "s" : "a b" , "t" : "" , "flag" : 0 } )", kRead},
      {"\t{\"pkey\":3,\"flag\":1}\r", kRead},
      {R"({})", kRead},
      {R"({"s":null,"t":null,"ids":null,"cell":null,"pkey":null,"flag":null,"f":null})", kRead},
      {R"({"ids":[1,2,3],"grid":[[1],[],[2,3]],"cell":{"id":4,"name":"x"},"cells":[{"id":1},{}]})", kRead},
      {R"({"ids":[1,null,3]})", kRead},
      {R"({"pkey":5,"pkey":6,"ids":[1],"ids":[2]})", kRead},  // the last one wins, as in the parser
      {R"({"zzz":1,"yy":"v","xx":true,"ww":null,"vv":-2.5e3,"pkey":7})", kRead},
      {R"({"s":"\"\\\/\b\f\n\r\t","t":"\u00e9\u4e2d\ud83d\ude00"})", kRead},
      {"{\"t\":\"今天也請多指教，<player>。\",\"s\":\"caf\xc3\xa9\"}", kRead},
      {R"({"f":3,"d":5,"big":123456789012345678})", kRead},
      {R"({"flag":false,"kind":0})", kRead},
      {R"({"d":0.12345678901234567890123,"f":-1.5E+2})", kRead},
      // Numbers of eight digits and around, read eight bytes at once.
      {R"({"big":12345678,"pkey":1234567,"kind":7})", kRead},
      {R"({"big":-123456789,"pkey":-12345678})", kRead},
      {R"({"big":1234567890123456,"pkey":99999999})", kRead},
      {R"({"big":100000000000000000})", kRead},
      // Forms left to the parser, which accepts them.
      {R"({"s":200})", kParser},                    // a number read as its text
      {R"({"pkey":3.0})", kParser},                 // a whole number with a fraction
      {R"({"big":1e3})", kParser},                  // or an exponent
      {R"({"big":1234567890123456789})", kParser},  // 19 digits
      {R"({"big":9999999999999999999})", kParser},
      {R"({"big":12345678e2,"pkey":1})", kParser},
      {R"({"pkey":-0})", kParser},
      {R"({"d":0.0E7198247555555555557509925790})", kParser},  // an exponent of many digits
      {R"({"s":"a\u0000b"})", kParser},
      {R"({"table":[{"Key":1,"Value":2}]})", kParser},
      {R"({"any":{"a":1}})", kParser},
      {R"({"zzz":[1,2],"pkey":1})", kParser},   // an undeclared array
      {R"({"p\u006bey":1})", kParser},          // an escaped key
      {"{\"t\":\"a\",\n\"pkey\":1}", kParser},  // a line feed inside the object
      // Forms the parser refuses too.
      {R"({"pkey":"1"})", kParser},
      {R"({"pkey":2147483648})", kParser},
      {R"({"f":1e39})", kParser},
      {R"({"flag":"yes"})", kParser},
      {R"({"ids":[1,"2"]})", kParser},
      {R"({"pkey":01})", kParser},
      {R"({"pkey":012345678})", kParser},
      {R"({"pkey":1,})", kParser},
      {R"({"pkey":1} x)", kParser},
      {R"({"pkey":1}{"pkey":2})", kParser},
      {R"({"pkey":tru})", kParser},
      {R"({"pkey" 1})", kParser},
      {R"({"s":"a)", kParser},
      {"{\"s\":\"a\tb\"}", kParser},          // a control character in a text
      {"{\"s\":\"\xc3\x28\"}", kParser},      // not UTF-8
      {"{\"s\":\"\xed\xa0\x80\"}", kParser},  // an encoded surrogate
      {R"({"s":"\ud83d"})", kParser},         // a lone surrogate
      {R"({"s":"\x41"})", kParser},
      {R"([1,2])", kParser},
      {R"(null)", kParser},
      {"", kParser},
      {"   ", kParser},
  };
  TextArena arena;
  for (const Case& c : cases) {
    Check(c, nullptr);
    Check(c, &arena);
  }
}

TEST(JsonRecordLine, TextsGoIntoTheArenaWhenGivenOne) {
  TextArena arena;
  Row row;
  ASSERT_TRUE(DecodeStrictLine(R"({"t":"long enough to matter","cell":{"name":"n\n"}})", row, &arena));
  EXPECT_TRUE(row.t.in_arena());
  EXPECT_TRUE(row.cell.name.in_arena());
  EXPECT_EQ(row.cell.name, "n\n");
  Row owned;
  ASSERT_TRUE(DecodeStrictLine(R"({"t":"x"})", owned));
  EXPECT_FALSE(owned.t.in_arena());
  EXPECT_EQ(owned.t, "x");
}

// A line in the middle of a text ends at its line feed; block loads may read
// past it up to the readable end, never act on what lies there.
TEST(JsonRecordLine, ALineEndsAtItsLineFeed) {
  std::string text = "{\"s\":\"first\"}  \r\n{\"s\":\"second\"}";
  const char* end = text.data() + text.size();
  Row row;
  const char* lineEnd = DecodeStrictLineAt(text.data(), end, end, row, nullptr, true);
  ASSERT_NE(lineEnd, nullptr);
  EXPECT_EQ(*lineEnd, '\n');
  EXPECT_EQ(row.s, "first");
  Row next;
  EXPECT_EQ(DecodeStrictLineAt(lineEnd + 1, end, end, next, nullptr, true), end);
  EXPECT_EQ(next.s, "second");
  // A text cut off by the end of the line is not read on past it.
  std::string cut = "{\"s\":\"ab\ncd\"}";
  Row broken;
  EXPECT_EQ(
      DecodeStrictLineAt(cut.data(), cut.data() + cut.size(), cut.data() + cut.size(), broken, nullptr, true),
      nullptr);
}

}  // namespace
}  // namespace lantern::json
