/*
 * Checks decoding of JSON text into structs with declared fields, and encoding them back. The
 * record types up front mix an inherited head, nested records, arrays of arrays, a map, an enum
 * and a free-form value, with some non-zero defaults so that an untouched member can be told from
 * one that was read. The lenient decode keeps the default for a value of the wrong kind and adds a
 * warning, while the strict one refuses the whole text; some tests run both on one input and
 * compare the encoded results. Later tests cover texts held in an arena, and decoding from a
 * document that is already parsed.
 */
#include "engine/json/record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rec_test {

// Serves both as the base of Reply and as a record decoded alone. Encode writes these three fields
// ahead of Reply's own.
struct Head {
  std::string error_code;
  std::string error_msg;
  int32_t rnd_code = 0;
};
LANTERN_JSON_FIELDS(Head, error_code, error_msg, rnd_code)

struct Item {
  int32_t item_id = 0;
  int32_t nums = 0;
};
LANTERN_JSON_FIELDS(Item, item_id, nums)

enum class Mood : int32_t { Calm = 0, Sick = 2 };

struct Status {
  int32_t game_coin = 0;
  int32_t shop_coin = -1;  // a declared non-zero default
};
LANTERN_JSON_FIELDS(Status, game_coin, shop_coin)

struct Reply : Head {
  int64_t big = 0;
  float f = 0;
  double d = 0;
  bool flag = false;
  // Read from the enum's integer, so 2 gives Sick.
  Mood mood = Mood::Calm;
  // The non-empty default shows whether a decode left the member alone or read an empty text into
  // it.
  std::string text = "keep";
  std::vector<Item> items;
  std::vector<int32_t> ids;
  std::vector<std::string> notes;
  std::vector<std::vector<int32_t>> grid;
  Status action_result;
  // In JSON this is an array of {"Key":…,"Value":…} objects, not an object, which lets the keys be
  // integers.
  std::map<int32_t, std::string> names;
  lantern::json::Value extra;
};
LANTERN_JSON_FIELDS_WITH_BASE(Reply, Head, big, f, d, flag, mood, text, items, ids, notes, grid,
                              action_result, names, extra)

// The same key read into a std::string and into a Text.
struct TwoTexts {
  std::string plain = "keep";
  lantern::json::Text pooled = "keep";
};
LANTERN_JSON_FIELDS(TwoTexts, plain, pooled)

}  // namespace rec_test

namespace lantern::json {
namespace {

using rec_test::Reply;

TEST(JsonRecord, ReadsEveryKindOfMemberInAnyKeyOrder) {
  // The keys come in exactly the reverse of the declared order, base fields last, and the first
  // item has its two keys swapped as well.
  auto r = Decode<Reply>(R"({
    "extra": {"a": [1, "x", null]}, "names": [{"Key": 2, "Value": "two"}, {"Key": 1, "Value": "one"}],
    "action_result": {"game_coin": 5}, "grid": [[1, 2], [], [3]], "notes": ["a", "b\n\u00e9"],
    "ids": [7, 8], "items": [{"nums": 3, "item_id": 10}, {"item_id": 11}],
    "text": "hi", "mood": 2, "flag": true, "d": 0.1, "f": 1.5, "big": 9007199254740993,
    "rnd_code": -12, "error_msg": "", "error_code": "200"})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  const Reply& v = r.value;
  EXPECT_EQ(v.error_code, "200");
  EXPECT_EQ(v.rnd_code, -12);
  // This is 2^53 + 1, which a double would round to 9007199254740992, so the integer must not pass
  // through a double on its way.
  EXPECT_EQ(v.big, 9007199254740993LL);
  EXPECT_FLOAT_EQ(v.f, 1.5f);
  EXPECT_DOUBLE_EQ(v.d, 0.1);
  EXPECT_TRUE(v.flag);
  EXPECT_EQ(v.mood, rec_test::Mood::Sick);
  EXPECT_EQ(v.text, "hi");
  ASSERT_EQ(v.items.size(), 2u);
  EXPECT_EQ(v.items[0].item_id, 10);
  EXPECT_EQ(v.items[0].nums, 3);
  EXPECT_EQ(v.items[1].item_id, 11);
  // The second item has no nums key; it must show the default and not the 3 read for the item
  // before it.
  EXPECT_EQ(v.items[1].nums, 0);
  EXPECT_EQ(v.ids, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(v.notes, (std::vector<std::string>{"a", "b\n\xc3\xa9"}));
  EXPECT_EQ(v.grid, (std::vector<std::vector<int32_t>>{{1, 2}, {}, {3}}));
  EXPECT_EQ(v.action_result.game_coin, 5);
  // An object that gives only game_coin leaves the other nested member at its declared default.
  EXPECT_EQ(v.action_result.shop_coin, -1);
  EXPECT_EQ(v.names, (std::map<int32_t, std::string>{{1, "one"}, {2, "two"}}));
  EXPECT_EQ(Write(v.extra), R"({"a":[1,"x",null]})");
}

TEST(JsonRecord, MissingAndNullKeysKeepDefaults) {
  // In the second text shop_coin sits at the top level, where Reply has no such field, so it is
  // skipped as an unknown key. The third text puts it inside action_result, where null has to keep
  // the declared -1.
  for (const char* text : {R"({})", R"({"text": null, "shop_coin": null, "action_result": null, "items": null,
                     "rnd_code": null, "extra": null, "names": null})",
                           R"({"action_result": {"shop_coin": null}})"}) {
    auto r = Decode<Reply>(text);
    ASSERT_TRUE(r.ok) << text << ": " << r.error;
    EXPECT_TRUE(r.warnings.empty()) << text;
    EXPECT_EQ(r.value.text, "keep") << text;
    EXPECT_EQ(r.value.rnd_code, 0);
    EXPECT_EQ(r.value.action_result.shop_coin, -1) << text;
    EXPECT_TRUE(r.value.items.empty());
    EXPECT_TRUE(r.value.extra.IsNull());
  }
}

TEST(JsonRecord, UnknownKeysAreSkippedWhateverTheyHold) {
  // The skipped texts hold an escaped quote followed by a brace, and an escaped backslash right
  // before the closing quote. A skip that counted braces without following the escapes would stop
  // in the wrong place and lose rnd_code, which lies between the unknown keys.
  auto r = Decode<Reply>(
      R"({"zzz": {"deep": [[{"x": 1}]], "s": "\"}"}, "rnd_code": 4, "y": [1, {"a": null}], "q": "\\"})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.value.rnd_code, 4);
}

// Names match by exact case, so "Flag" is listed although flag is declared.
TEST(JsonRecord, UndeclaredKeysAreListedInTextOrder) {
  // Base fields count as declared; keys inside nested values are not looked at.
  EXPECT_EQ(UndeclaredKeys<Reply>(R"({"zzz":1,"rnd_code":4,"action_result":{"nope":1},"Flag":true})"),
            (std::vector<std::string>{"zzz", "Flag"}));
  EXPECT_TRUE(UndeclaredKeys<Reply>(R"({"error_code":"0","flag":true})").empty());
  // A text that is no object, or that breaks off, gives an empty list and no error. An empty list
  // therefore does not show that the text would decode.
  EXPECT_TRUE(UndeclaredKeys<Reply>("[1,2]").empty());
  EXPECT_TRUE(UndeclaredKeys<Reply>("{\"zzz\":").empty());
}

TEST(JsonRecord, NumbersWhereTextIsDeclaredReadAsTheirText) {
  auto r = Decode<Reply>(R"({"error_code": 200, "error_msg": -1.50e3 , "text": 0})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.value.error_code, "200");
  // The number is kept as it was spelled, with its trailing zero and exponent, but without the
  // space before the comma.
  EXPECT_EQ(r.value.error_msg, "-1.50e3");
  EXPECT_EQ(r.value.text, "0");
}

TEST(JsonRecord, NumbersGoIntoTheDeclaredType) {
  // 3.0 and 1e3 are whole numbers despite their spelling, so integer members take them; 2.5 is
  // refused in the wrong-kinds test below.
  auto r = Decode<Reply>(R"({"rnd_code": 3.0, "big": 1e3, "f": 2, "d": 7, "flag": 1})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.value.rnd_code, 3);
  EXPECT_EQ(r.value.big, 1000);
  EXPECT_EQ(r.value.f, 2.0f);
  EXPECT_EQ(r.value.d, 7.0);
  EXPECT_TRUE(r.value.flag);
}

// Numbers of more than 19 digits read as the nearest double, in a number
// member and in any JSON (the parser's own reading of "0.1234…" with that
// many digits is off by orders of magnitude).
TEST(JsonRecord, NumbersOfManyDigitsReadAsTheNearestDouble) {
  auto r = Decode<Reply>(
      R"({"d": 0.12345678901234567890123, "f": 0.1111111111111111111111111110e-3, "extra": [0.12345678901234567890123]})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value.d, 0.12345678901234567890123);
  // The expected value is rounded to a double first and then narrowed, the same two steps that the
  // name of the test asks for.
  EXPECT_EQ(r.value.f, static_cast<float>(0.1111111111111111111111111110e-3));
  // Write looks for the fewest digits that read back to the same double, here 17 of them.
  EXPECT_EQ(Write(r.value.extra), "[0.12345678901234568]");
}

TEST(JsonRecord, WrongKindsKeepTheDefaultAndWarnWithThePath) {
  struct Case {
    const char* text;
    const char* warning;
  };
  // Paths join members with dots and count array elements from zero. 4294967296 is 2^32, whose low
  // 32 bits are all zero: cut down to 32 bits it would look like the default, so only the warning
  // tells the two apart. 1e300 fits a double but not the float member.
  const Case cases[] = {
      {R"({"rnd_code": "12"})", "rnd_code: expected an integer, got a text"},
      {R"({"rnd_code": 2.5})", "rnd_code: expected an integer, got a fractional number"},
      {R"({"rnd_code": 4294967296})", "rnd_code: expected a 32-bit integer, got a number out of range"},
      {R"({"big": 18446744073709551615})", "big: expected an integer, got a number out of range"},
      {R"({"f": 1e300})", "f: expected a 32-bit number, got a number out of range"},
      {R"({"text": true})", "text: expected a text, got a boolean"},
      {R"({"text": {"a": 1}})", "text: expected a text, got an object"},
      {R"({"flag": "yes"})", "flag: expected a boolean, got a text"},
      {R"({"items": {"item_id": 1}})", "items: expected an array, got an object"},
      {R"({"items": [{"item_id": 1}, {"nums": []}]})", "items[1].nums: expected an integer, got an array"},
      {R"({"action_result": [1]})", "action_result: expected an object, got an array"},
      {R"({"grid": [[1], [2, "x"]]})", "grid[1][1]: expected an integer, got a text"},
  };
  for (const Case& c : cases) {
    auto r = Decode<Reply>(c.text);
    ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
    // Exactly one: in the grid case the good elements 1 and 2 must not add warnings of their own.
    ASSERT_EQ(r.warnings.size(), 1u) << c.text;
    EXPECT_EQ(r.warnings[0], c.warning) << c.text;
    EXPECT_EQ(r.value.rnd_code, 0);
    EXPECT_EQ(r.value.text, "keep");
    EXPECT_EQ(r.value.action_result.shop_coin, -1);
  }
  // The rest of the record is still read.
  auto r = Decode<Reply>(R"({"rnd_code": "x", "text": "y", "items": [{"item_id": "a", "nums": 2}]})");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.text, "y");
  ASSERT_EQ(r.value.items.size(), 1u);
  // A bad member costs only itself: nums in the same item is still read. The two warnings are for
  // rnd_code and for this item_id.
  EXPECT_EQ(r.value.items[0].item_id, 0);
  EXPECT_EQ(r.value.items[0].nums, 2);
  EXPECT_EQ(r.warnings.size(), 2u);
}

TEST(JsonRecord, ManyWrongValuesGiveABoundedWarningList) {
  std::string text = R"({"ids": [)";
  // The separator is left out before the first element, so the array is well formed and just the
  // kinds are wrong.
  for (int i = 0; i < 1000; ++i) text += std::string(i ? "," : "") + "\"x\"";
  text += "]}";
  auto r = Decode<Reply>(text);
  ASSERT_TRUE(r.ok);
  // Bad elements keep their places in the array, so later ones do not shift down.
  EXPECT_EQ(r.value.ids.size(), 1000u);
  // The list holds 63 real warnings, for ids[0] to ids[62], and a last entry that counts the rest:
  // 1000 - 63 = 937.
  ASSERT_EQ(r.warnings.size(), 64u);
  EXPECT_EQ(r.warnings[62], "ids[62]: expected an integer, got a text");
  EXPECT_EQ(r.warnings.back(), "... and 937 more warnings");
}

TEST(JsonRecord, TextsThatAreNotAnObjectFail) {
  // Besides texts with another root, this covers objects that break off, have something after
  // them, or hold a bad literal, escape or byte. In the last one the map has Key 1 twice, which
  // fails the decode instead of adding a warning. One text breaks off after a complete item, yet
  // items must come back empty.
  for (const char* text :
       {"", "   ", "[1,2]", "\"200\"", "12", "null", "<html>502 Bad Gateway</html>",
        R"({"error_code": "200")", R"({"error_code": "200"} trailing)", R"({"error_code": "200"}{})",
        R"({"items": [{"item_id": 1}, )", R"({"rnd_code": nul})", R"({"text": "\x"})",
        "{\"text\": \"\xff\xfe\"}", R"({"names": [{"Key": 1}, {"Key": 1}]})"}) {
    auto r = Decode<Reply>(text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_FALSE(r.error.empty()) << text;
    EXPECT_EQ(r.value.text, "keep") << "a failed decode gives the default record";
    EXPECT_TRUE(r.value.items.empty());
  }
}

// DecodeStrict reads a text where it lies when the rest of its buffer
// follows: the bytes after it must never be taken as part of it.
TEST(JsonRecord, StrictDecodeInPlaceSeesOnlyItsText) {
  // The tail holds what a cut-off text lacks: quotes, closing brackets and even a whole record. A
  // reader that ran on past an empty text would find that record and wrongly succeed.
  const std::string tail = "\n{\"rnd_code\": 1, \"text\": \"a\"}\n" + std::string(80, ' ') + "}]\"";
  // The last three texts are well-formed objects with a value of the wrong kind, which the strict
  // decode refuses where the lenient one would warn.
  for (const char* text : {"", "   ", "\r", "[1,2]", "12", R"({"error_code": "200")", R"({"text": "a)",
                           R"({"rnd_code": 12)", R"({"error_code": "200"} {})", R"({"rnd_code": "5"})",
                           R"({"rnd_code": 1.5})", R"({"flag": "yes"})"}) {
    std::string buffer = text + tail;
    // The count tells the decoder how many readable bytes follow the text. The verdict must be the
    // same with none promised and with the whole tail promised.
    for (size_t after : {size_t(0), tail.size()}) {
      Reply r;
      EXPECT_FALSE(DecodeStrict(std::string_view(buffer.data(), std::strlen(text)), r, after))
          << text << " with " << after << " bytes after";
    }
  }
  const char* good = R"({"rnd_code": 7, "text": "in\nplace", "ids": [1, 2, 3]})";
  std::string buffer = good + tail;
  Reply r;
  ASSERT_TRUE(DecodeStrict(std::string_view(buffer.data(), std::strlen(good)), r, tail.size()));
  EXPECT_EQ(r.rnd_code, 7);
  EXPECT_EQ(r.text, "in\nplace");
  EXPECT_EQ(r.ids, (std::vector<int32_t>{1, 2, 3}));
  // Reply has no comparison used here, so equal encodings stand for equal records.
  EXPECT_EQ(Encode(r), Encode(Decode<Reply>(good).value)) << "the same record as the lenient decode";
}

// A Text member follows the rules of a std::string member exactly, whether
// its bytes go into an arena or into the Text itself.
TEST(JsonRecord, TextMembersReadAsStringMembers) {
  struct Case {
    const char* value;  // the JSON of both keys; nullptr: both keys missing
    // Also fixes the lenient outcome: no warnings when true, and two when false, one for each key.
    bool strictOk;
    const char* text;  // what both read
  };
  const std::vector<Case> cases = {
      {R"("plain")", true, "plain"},
      {R"("")", true, ""},
      {R"("tab\tquote\"slash\\ line\n\u00e9 \ud83d\ude00 \/")", true,
       "tab\tquote\"slash\\ line\n\xc3\xa9 \xf0\x9f\x98\x80 /"},
      {R"("今天也請多指教")", true, "今天也請多指教"},
      {"200", true, "200"},
      {"-1.5e3 ", true, "-1.5e3"},
      {"null", true, "keep"},
      {nullptr, true, "keep"},
      {"true", false, "keep"},
      {"[1]", false, "keep"},
      {R"({"a":1})", false, "keep"},
  };
  for (const auto& c : cases) {
    // The value is spliced in as raw JSON under both keys, so one case can be a text, a number,
    // null or an object.
    std::string line = c.value ? std::string(R"({"plain":)") + c.value + R"(,"pooled":)" + c.value + "}"
                               : std::string(R"({"other":1})");
    auto lenient = Decode<rec_test::TwoTexts>(line);
    ASSERT_TRUE(lenient.ok) << line;
    EXPECT_EQ(lenient.value.plain, c.text) << line;
    EXPECT_EQ(lenient.value.pooled, lenient.value.plain) << line;
    EXPECT_EQ(lenient.warnings.size(), c.strictOk ? 0u : 2u) << line;
    TextArena arena;
    rec_test::TwoTexts strict;
    EXPECT_EQ(DecodeStrict(line, strict, 0, &arena), c.strictOk) << line;
    // After a refusal the contents of the strict record are not looked at.
    if (!c.strictOk) continue;
    EXPECT_EQ(strict.pooled, c.text) << line;
    // A missing or null value leaves "keep", which the Text owns itself. An empty JSON text does
    // count as lying in the arena, because it points at a NUL byte there.
    EXPECT_EQ(strict.pooled.in_arena(), c.value && std::string_view(c.value) != "null") << line;
    // The bytes must be followed directly by a NUL, or c_str() would run on into the next text of
    // the arena.
    EXPECT_EQ(std::strlen(strict.pooled.c_str()), strict.pooled.size()) << line;
    EXPECT_EQ(Encode(strict), Encode(lenient.value)) << line;
  }
}

// A copy of a Text owns its bytes and outlives the arena; a moved one still
// reads the arena.
TEST(JsonRecord, TextCopiesOwnTheirBytes) {
  TextArena arena;
  rec_test::TwoTexts decoded;
  ASSERT_TRUE(DecodeStrict(R"({"pooled":"a text longer than a short string buffer"})", decoded, 0, &arena));
  ASSERT_TRUE(decoded.pooled.in_arena());
  // Copying the struct copies its members, and the copy constructor of Text allocates its own
  // bytes.
  rec_test::TwoTexts copy = decoded;
  Text assigned;
  assigned = decoded.pooled;
  // A move hands over the pointer and leaves the source empty; no bytes are copied, so the result
  // still depends on the arena.
  Text moved = std::move(decoded.pooled);
  EXPECT_FALSE(copy.pooled.in_arena());
  EXPECT_FALSE(assigned.in_arena());
  EXPECT_TRUE(moved.in_arena());
  EXPECT_EQ(moved, "a text longer than a short string buffer");
  // This frees the blocks, so moved points at freed memory from here on; its contents have to be
  // checked before this line.
  arena.Clear();
  EXPECT_EQ(copy.pooled, "a text longer than a short string buffer");
  EXPECT_EQ(assigned, copy.pooled);
  // Bytes of many texts across blocks stay where they were put.
  std::vector<std::pair<const char*, std::string>> kept;
  // Lengths run from 0 to 299 and the letter changes each time. With their NUL bytes the texts
  // take 291000 bytes, so several blocks are needed while the earlier pointers are still held.
  for (int i = 0; i < 2000; ++i) {
    std::string s(static_cast<size_t>(i % 300), static_cast<char>('a' + i % 26));
    kept.emplace_back(arena.Copy(s), s);
  }
  EXPECT_GT(arena.blocks(), 1u);
  // Building the string from the bare pointer stops at the NUL, so the terminator is checked along
  // with the bytes.
  for (auto& [at, s] : kept) ASSERT_EQ(std::string(at), s);
}

TEST(JsonRecord, CarriageReturnAtTheEndIsWhitespace) {
  auto r = Decode<Reply>("{\"rnd_code\": 5}\r");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value.rnd_code, 5);
}

TEST(JsonRecord, EscapedKeysMatch) {
  auto r = Decode<Reply>(R"({"rnd\u005fcode": 9})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value.rnd_code, 9);
}

TEST(JsonRecord, EncodeWritesEveryFieldAndReadsBack) {
  Reply v;
  v.error_code = "200";
  v.error_msg = "quote \" and \\ and \n";
  v.rnd_code = -7;
  v.big = -9007199254740993LL;
  // Must be written as a float: widened to a double first, it would come out as
  // 0.10000000149011612.
  v.f = 0.1f;
  v.d = 1.0 / 3;
  v.mood = rec_test::Mood::Sick;
  v.items = {{1, 2}, {3, 4}};
  v.grid = {{}, {5}};
  v.names = {{3, "c"}};
  v.extra = Value(Array{Value(1), Value("z")});
  std::string text = Encode(v);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind(R"({"error_code":"200","error_msg":"quote \" and \\ and \n","rnd_code":-7,)", 0), 0u)
      << text;
  EXPECT_NE(text.find(R"("f":0.1,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("names":[{"Key":3,"Value":"c"}])"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("action_result":{"game_coin":0,"shop_coin":-1})"), std::string::npos);
  auto back = Decode<Reply>(text);
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(Encode(back.value), text);
  EXPECT_EQ(back.value.d, v.d);
  EXPECT_EQ(back.value.f, v.f);
}

TEST(JsonRecord, BaseRecordAloneReadsTheHeadOfAnyReply) {
  // Keys that belong to the full reply, such as items, are unknown to the base alone and are
  // skipped.
  auto r = Decode<rec_test::Head>(R"({"error_code":"Please update APP","items":[1],"rnd_code":77})");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.error_code, "Please update APP");
  EXPECT_EQ(r.value.rnd_code, 77);
}

TEST(JsonRecord, DecodesAgainAfterABigText) {
  // The text is 9 MiB long. What matters is the small decode after it, which must not be disturbed
  // by anything the large one left behind.
  std::string big = R"({"text": ")" + std::string(9 << 20, 'x') + R"(", "rnd_code": 1})";
  auto r = Decode<Reply>(big);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value.text.size(), size_t(9) << 20);
  auto small = Decode<Reply>(R"({"rnd_code": 2})");
  ASSERT_TRUE(small.ok) << small.error;
  EXPECT_EQ(small.value.rnd_code, 2);
}

TEST(JsonRecord, DecodesFromAParsedDocument) {
  auto doc = Parse(R"({"rnd_code": 5, "items": [{"item_id": 2}]})");
  ASSERT_TRUE(doc.ok());
  auto r = DecodeFrom<Reply>(*doc.value);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.rnd_code, 5);
  ASSERT_EQ(r.value.items.size(), 1u);
  // An array as the root is refused here just as it is when decoding from text.
  EXPECT_FALSE(DecodeFrom<Reply>(Value(Array{})).ok);
}

}  // namespace
}  // namespace lantern::json
