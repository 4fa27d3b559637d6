// The headless client against a hostile game server: replies as large as
// the limit allows, and larger. The game shows a tip and the log stays small.
#include <filesystem>

#include "patch_login_fixture.h"
#include "tests/local_http_server.h"

namespace {

using patch_login::ClientE2E;
using patch_login::kNoServer;
namespace fs = std::filesystem;

uint64_t FolderBytes(const fs::path& dir) {
  uint64_t total = 0;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) total += e.file_size();
  return total;
}

TEST_F(ClientE2E, HugeLoginRepliesNeitherFillTheLogNorReachTheHandler) {
  // The first login gets a reply just under the limit, every later one more.
  int replies = 0;
  testing_http::LocalHttpServer hostile([&replies](const httplib::Request&, httplib::Response& res) {
    const size_t size = replies++ == 0 ? (size_t{4} << 20) - 100 : (size_t{5} << 20);
    std::string body = R"({"error_code":"999","error_msg":")";
    body += std::string(size - body.size() - 2, 'x') + "\"}";
    res.set_content(body, "application/json");
  });
  ASSERT_EQ(RunClient("wait-scene Login 30\ntap @SendLogin 10\nwait-log \"Receive Login\" 20\n"
                      "tap Canvas/UIPopupMgr/Panel_TipBox/Base/BtnClose 10\ntap @SendLogin 10\n"
                      "wait-log \"The reply is larger than the limit of 4 MiB\" 20\nquit\n",
                      hostile.base_url(), kNoServer),
            0)
      << output.substr(0, 20000);
  EXPECT_TRUE(Logged("bytes in all)"));
  EXPECT_LT(output.size(), size_t{1} << 20) << "the output holds no whole body";
  EXPECT_LT(FolderBytes(Docs() / "Log"), uint64_t{1} << 20);
}

}  // namespace
