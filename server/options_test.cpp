/*
 * Runs ParseCommandLine on whole argument lists and checks the result from both sides. A usable
 * line must fill either serve or admin with the expected fields. An unusable one must set error
 * and leave both empty.
 */
#include "server/options.h"

#include <gtest/gtest.h>

#include "server/config.h"

namespace lantern::server {
namespace {

TEST(OptionsTest, DefaultsAndFlags) {
  // An empty line means serving with defaults. ASSERT rather than EXPECT, because the lines below
  // dereference the optional.
  CommandLine d = ParseCommandLine({});
  ASSERT_TRUE(d.serve) << d.error;
  EXPECT_EQ(d.serve->host, "127.0.0.1");
  EXPECT_EQ(d.serve->port, 3200);
  EXPECT_EQ(d.serve->patch_port, 3201);
  EXPECT_EQ(d.serve->cert_code, kDefaultCertCode);

  CommandLine c =
      ParseCommandLine({"--port", "0", "--patch-port", "0", "--db", "x.db", "--content", "sheets",
                        "--cert-code", "1234", "--patch-dir", "p", "--host", "::1", "--fast-hash"});
  ASSERT_TRUE(c.serve) << c.error;
  EXPECT_EQ(c.serve->port, 0);
  EXPECT_EQ(c.serve->db_path, "x.db");
  EXPECT_EQ(c.serve->content_dir, "sheets");
  EXPECT_EQ(c.serve->cert_code, "1234");
  EXPECT_EQ(c.serve->patch_dir, "p");
  EXPECT_EQ(c.serve->host, "::1");
  EXPECT_TRUE(c.serve->fast_hash);

  // What follows the --db pair must stay in order and as text, so "1" and "2" are not turned into
  // numbers.
  CommandLine a = ParseCommandLine({"admin", "--db", "x.db", "set-item", "u", "1", "2"});
  ASSERT_TRUE(a.admin) << a.error;
  EXPECT_EQ(a.admin->db_path, "x.db");
  EXPECT_EQ(a.admin->command, (std::vector<std::string>{"set-item", "u", "1", "2"}));
}

TEST(OptionsTest, UnusableLinesAreRefused) {
  // 70000 is above the highest port, 65535, and "80x" catches a parser that stops at the first
  // non-digit.
  const std::vector<std::vector<std::string>> bad = {
      {"--port"},
      {"--port", "70000"},
      {"--port", "-1"},
      {"--port", "80x"},
      {"--bogus"},
      {"--cert-code", ""},
      {"admin", "players"},
      {"admin", "--db", "x.db"},
      {"admin", "--db", "x", "--port", "1"},
  };
  for (const auto& args : bad) {
    CommandLine cl = ParseCommandLine(args);
    EXPECT_FALSE(cl.error.empty()) << args[0];
    EXPECT_FALSE(cl.serve || cl.admin) << args[0];
  }
}

}  // namespace
}  // namespace lantern::server
