/*
 * Checks form parsing in both directions: what a good body decodes to, which error each kind of
 * broken body gives, and that encoded fields parse back unchanged.
 */
#include "server/form.h"

#include <gtest/gtest.h>

namespace lantern::server {
namespace {

// The "&&" adds no field, so six pieces give five fields. "empty=" and "flag" both read as an
// empty value, unlike "missing", which has none.
TEST(FormTest, DecodesNamesAndValuesInOrder) {
  ParsedForm f = ParseForm("ctrl=init_login&playername=Ann+Lee%21&&empty=&flag&name=%E8%89%BE");
  ASSERT_TRUE(f.ok()) << f.detail;
  ASSERT_EQ(f.fields.size(), 5u);
  EXPECT_EQ(f.fields[0].first, "ctrl");
  EXPECT_EQ(*f.Get("playername"), "Ann Lee!");
  EXPECT_EQ(*f.Get("empty"), "");
  EXPECT_EQ(*f.Get("flag"), "");
  EXPECT_EQ(*f.Get("name"), "\xE8\x89\xBE");
  EXPECT_FALSE(f.Get("missing"));
}

TEST(FormTest, RefusesBrokenForms) {
  struct Case {
    const char* body;
    FormError error;
  };
  // "a=1&a=2" is the one row that has stored a field before it fails, so it is the one that shows
  // fields being cleared.
  const Case cases[] = {
      {"a=%4", FormError::Malformed},          // escape cut short
      {"a=%zz", FormError::Malformed},         // not hex
      {"a=1&a=2", FormError::Malformed},       // repeated name
      {"=1", FormError::Malformed},            // no name
      {"a=%00", FormError::Malformed},         // NUL
      {"a=%FF", FormError::NotUtf8},           // stray byte
      {"a=%C0%AF", FormError::NotUtf8},        // overlong "/"
      {"a=%ED%A0%80", FormError::NotUtf8},     // surrogate
      {"a=%F4%90%80%80", FormError::NotUtf8},  // above U+10FFFF
      {"%E8%89=1", FormError::NotUtf8},        // name cut short
  };
  for (const Case& c : cases) {
    ParsedForm f = ParseForm(c.body);
    EXPECT_EQ(f.error, c.error) << c.body;
    EXPECT_TRUE(f.fields.empty()) << c.body;
  }
}

TEST(FormTest, EncodeRoundTrips) {
  // The value holds the form's own separators, a percent sign, a space and multi-byte characters,
  // each of which would come back changed if left unescaped or decoded too early.
  FormFields fields{{"ctrl", "init_profile"}, {"playername", "A b&c=d%/é艾"}, {"x", ""}};
  std::string body = EncodeForm(fields);
  EXPECT_EQ(body.find(' '), std::string::npos);
  ParsedForm back = ParseForm(body);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.fields, fields);
}

}  // namespace
}  // namespace lantern::server
