/*
 * Checks the decoding of reply records against a table of sample replies. The parameterised tests
 * parse a sample body, change it, decode the changed text and compare the result as a JSON value;
 * Canon sorts the keys first so that order plays no part. Each sample also supplies the default
 * record, which gives the expected value for a key that is lost or of the wrong kind. The plain
 * tests after them pin single conversions and defaults with literal replies.
 */
#include "game/base/packet_define.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/net/testing/reply_samples.h"

namespace reply_samples {
// GoogleTest finds this through argument-dependent lookup, so it must sit in the namespace of
// Sample. A failing case then prints the record's name instead of raw bytes.
void PrintTo(const Sample& s, std::ostream* os) {
  *os << s.record;
}
}  // namespace reply_samples

namespace {

using lantern::json::Value;
using reply_samples::Sample;

// The value with every object's keys sorted, so that key order does not count.
Value Canon(const Value& v) {
  // Array order does count: the elements stay in place and only the objects inside them are
  // sorted.
  if (v.IsArray()) {
    lantern::json::Array a;
    for (const Value& e : v.AsArray()) a.push_back(Canon(e));
    return Value(std::move(a));
  }
  if (!v.IsObject()) return v;
  lantern::json::Object o;
  for (const auto& [k, x] : v.AsObject()) o.emplace_back(k, Canon(x));
  std::sort(o.begin(), o.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return Value(std::move(o));
}

Value Parsed(const std::string& text) {
  // Only for texts known to parse, since the result is dereferenced without a check.
  return *lantern::json::Parse(text).value;
}

// The object with one member replaced (or removed when `with` is absent).
Value With(const Value& obj, const std::string& key, const Value* with) {
  lantern::json::Object o;
  for (const auto& [k, x] : obj.AsObject()) {
    if (k != key)
      o.emplace_back(k, x);
    else if (with)
      o.emplace_back(k, *with);
  }
  return Value(std::move(o));
}

// Every object of the tree with its keys in reverse order and an undeclared
// key of each kind added.
Value ReversedWithExtras(const Value& v) {
  if (v.IsArray()) {
    lantern::json::Array a;
    for (const Value& e : v.AsArray()) a.push_back(ReversedWithExtras(e));
    return Value(std::move(a));
  }
  if (!v.IsObject()) return v;
  lantern::json::Object o;
  o.emplace_back("zz_number", Value(3.5));
  o.emplace_back("zz_object", Parsed(R"({"item_id":1,"nums":[1,{"x":null}]})"));
  for (auto it = v.AsObject().rbegin(); it != v.AsObject().rend(); ++it)
    o.emplace_back(it->first, ReversedWithExtras(it->second));
  o.emplace_back("zz_text", Value("error_code"));
  return Value(std::move(o));
}

class RecordTable : public ::testing::TestWithParam<Sample> {};

TEST_P(RecordTable, SampleDecodesWithEveryDeclaredKey) {
  const Sample& s = GetParam();
  Value body = Parsed(s.body);
  // Compares in both directions: a key the record fails to read, or one it writes in addition,
  // makes the two differ.
  EXPECT_EQ(Canon(s.decode(s.body)), Canon(body));
  // Every key differs from its default, so a key the record ignores shows.
  for (const auto& [k, x] : body.AsObject()) EXPECT_FALSE(Canon(x) == Canon(s.defaults[k])) << k;
}

TEST_P(RecordTable, MissingNullAndWrongKindKeysKeepTheirDefaults) {
  const Sample& s = GetParam();
  Value body = Parsed(s.body);
  const Value null_value;
  const Value object_value = Parsed(R"({"zz":1})");
  const Value text_value("12");
  for (const auto& [key, original] : body.AsObject()) {
    // Only the damaged key may fall back; the other keys keep the sample's values, so an error in
    // one key cannot wipe its neighbours.
    Value expect = Canon(With(body, key, &s.defaults[key]));
    std::vector<std::pair<const char*, Value>> variants = {
        {"missing", With(body, key, nullptr)},
        {"null", With(body, key, &null_value)},
        {"object", With(body, key, &object_value)},
    };
    // A number may stand for a text, but a text never for a number.
    if (!s.defaults[key].IsString()) variants.push_back({"text", With(body, key, &text_value)});
    for (auto& [how, v] : variants) {
      EXPECT_EQ(Canon(s.decode(lantern::json::Write(v))), expect) << key << " " << how;
    }
  }
}

TEST_P(RecordTable, KeyOrderAndUndeclaredKeysChangeNothing) {
  const Sample& s = GetParam();
  Value body = Parsed(s.body);
  std::string shuffled = lantern::json::Write(ReversedWithExtras(body), true);
  EXPECT_EQ(Canon(s.decode(shuffled)), Canon(body));
}

TEST_P(RecordTable, BodiesThatAreNoObjectGiveTheDefaultRecord) {
  const Sample& s = GetParam();
  // The last three are a body cut in half, a full body with more text after it, and a trailing
  // comma. None may give a half-filled record, even though the last one names error_code 200
  // first.
  for (std::string bad :
       {std::string(), std::string("[]"), std::string("null"), std::string("\"200\""), std::string("42"),
        s.body.substr(0, s.body.size() / 2), s.body + "{}", std::string("{\"error_code\":\"200\",}")}) {
    EXPECT_EQ(s.decode(bad), s.defaults) << bad;
  }
}

// The record name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllReplies, RecordTable, ::testing::ValuesIn(reply_samples::All()),
                         [](const auto& info) { return std::string(info.param.record); });

TEST(Reply, NumbersReadAsTextsAndIntoTheDeclaredType) {
  auto m = PacketDefine::Decode<PacketDefine::BaseMsg>(R"({"error_code":200,"rnd_code":12.0})");
  EXPECT_EQ(m.error_code, "200");
  EXPECT_TRUE(m.ok());
  EXPECT_EQ(m.rnd_code, 12);
  // A real fraction, or a number beyond 32 bits, is no integer.
  EXPECT_EQ(PacketDefine::Decode<PacketDefine::BaseMsg>(R"({"rnd_code":12.5})").rnd_code, 0);
  EXPECT_EQ(PacketDefine::Decode<PacketDefine::BaseMsg>(R"({"rnd_code":4294967296})").rnd_code, 0);
  EXPECT_EQ(PacketDefine::Decode<PacketDefine::BaseMsg>(R"({"rnd_code":-2147483648})").rnd_code, INT32_MIN);
  // Flags may come as 0 and 1.
  EXPECT_TRUE(PacketDefine::Decode<PacketDefine::FinishAlchemy>(R"({"is_level_up":1})").is_level_up);
  // Times declared as whole seconds take whole numbers.
  EXPECT_EQ(PacketDefine::Decode<PacketDefine::StartAlchemy>(R"({"left_time":300})").left_time, 300);
  EXPECT_EQ(PacketDefine::Decode<PacketDefine::StartAction>(R"({"left_time":300})").left_time, 300.0);
}

TEST(Reply, DeclaredDefaultsStandForNone) {
  // int_pt is present and shop_coin is not, so a partly filled nested record must keep the
  // defaults of the rest.
  auto fa = PacketDefine::Decode<PacketDefine::FinishAction>(
      R"({"error_code":"200","got_item":5,"action_result":{"int_pt":3}})");
  EXPECT_EQ(fa.action_result.shop_coin, -1);  // Cash untouched
  EXPECT_EQ(fa.action_result.int_pt, 3);
  EXPECT_EQ(fa.got_item_num, 0);
  auto login = PacketDefine::Decode<PacketDefine::LoginData>(R"({"error_code":"200","train_id":5001})");
  EXPECT_EQ(login.train_time_left, -1);
  EXPECT_EQ(login.link_code, -1);
  EXPECT_EQ(login.daily_bonus, -1);
  EXPECT_EQ(login.cat_level, 1);
  EXPECT_EQ(login.next_refresh_man_status_time, -1);
  EXPECT_EQ(PacketDefine::Decode<PacketDefine::ManState>("{}").next_refresh_man_status_time, -1);
}

TEST(Reply, ArrayElementsOfTheWrongKindKeepElementDefaults) {
  auto all = PacketDefine::Decode<PacketDefine::AllItem>(
      R"({"items":[{"item_id":1,"nums":2},null,7,{"item_id":"x","nums":4}]})");
  ASSERT_EQ(all.items.size(), 4u);
  EXPECT_EQ(all.items[1].item_id, 0);
  EXPECT_EQ(all.items[2].nums, 0);
  // Only the bad item_id falls back to 0; nums of the same element is still read as 4.
  EXPECT_EQ(all.items[3].item_id, 0);
  EXPECT_EQ(all.items[3].nums, 4);
  auto clothes = PacketDefine::Decode<PacketDefine::GetClothesList>(R"({"items":[1,"2",3.5,4]})");
  // The outer parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ((std::vector<int32_t>{1, 0, 0, 4}), clothes.items);
}

}  // namespace
