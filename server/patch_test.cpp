// The patch server serves its folder and nothing outside it.
#include <gtest/gtest.h>

#include "server/patch_files.h"
#include "server/test_server.h"

namespace lantern::server {
namespace {

TEST(PatchTest, ServesTheVersionFileAndBundles) {
  // The length of 11 is spelled out because the bundle holds a zero byte: built from the bare
  // literal, the string would end after 4 bytes.
  TestServer server({{"patch/AssetVerData.json", R"({"verdata":[{"FileName":"sheet","Version":12}]})"},
                     {"patch/android/sheet", std::string("PK\x03\x04\0bundle", 11)},
                     {"secret.txt", "outside"}});
  TestServer::Response ver = server.GetPatch("/AssetVerData.json");
  EXPECT_EQ(ver.status, 200);
  EXPECT_EQ(ver.body, R"({"verdata":[{"FileName":"sheet","Version":12}]})");
  TestServer::Response bundle = server.GetPatch("/android/sheet");
  EXPECT_EQ(bundle.status, 200);
  EXPECT_EQ(bundle.body, std::string("PK\x03\x04\0bundle", 11));
  EXPECT_EQ(server.GetPatch("/android/missing").status, 404);
}

TEST(PatchTest, RefusesEveryWayOut) {
  // The hidden file really exists, so its refusal comes from the leading-dot rule and not from a
  // missing file.
  TestServer server(
      {{"patch/AssetVerData.json", "{}"}, {"secret.txt", "outside"}, {"patch/android/.hidden", "x"}});
  // The paths cover plain, once-encoded and twice-encoded dots and slashes. "%252e" decodes to
  // "%2e" and only on a second pass to ".", so it would expose double decoding.
  const char* paths[] = {
      "/android/../../secret.txt",
      "/android/..%2f..%2fsecret.txt",
      "/android/%2e%2e/%2e%2e/secret.txt",
      "/android/%252e%252e%252fsecret.txt",
      "/android/..\\..\\secret.txt",
      "/android//etc/passwd",
      "/android/%2fetc%2fpasswd",
      "/android/",
      "/android/.hidden",
      "/android/..",
      "/../secret.txt",
      "/secret.txt",
      "/server.db",
      "/content/ItemsData.json",
  };
  for (const char* p : paths) {
    TestServer::Response r = server.GetPatch(p);
    // The exact status is left open; what counts is that no path succeeds and the outside text
    // does not appear even in an error body.
    EXPECT_NE(r.status, 200) << p;
    EXPECT_EQ(r.body.find("outside"), std::string::npos) << p;
  }
}

TEST(PatchTest, SafeNames) {
  for (const char* ok : {"sheet", "ch_01", "scene-99", "ui_base.v2"}) EXPECT_TRUE(IsSafeFileName(ok)) << ok;
  for (const char* bad : {"", ".", "..", ".x", "a/b", "a\\b", "/abs", "a%2fb", "a b", "é"}) {
    EXPECT_FALSE(IsSafeFileName(bad)) << bad;
  }
  // 129 characters is one past the limit.
  EXPECT_FALSE(IsSafeFileName(std::string(129, 'a')));
}

TEST(PatchTest, LinksLeadingOutOfTheFolderAreNotFollowed) {
  TestServer server(TestServer::Files{{"secret.txt", "outside"}});
  // "link" is a valid bundle name, so only the resolved-path check in Read can refuse it.
  std::filesystem::create_symlink(server.root() / "secret.txt", server.root() / "patch" / "android" / "link");
  EXPECT_EQ(server.GetPatch("/android/link").status, 404);
}

}  // namespace
}  // namespace lantern::server
