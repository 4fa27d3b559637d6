// The envelope checks of every request, against a real server over HTTP.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "server/catalogue.h"
#include "server/test_server.h"

namespace lantern::server {
namespace {

// The defaults form an envelope that passes every check for a known control word, so a case
// overrides just the argument it wants to break. EncodeForm escapes what it is given; cases that
// need malformed pieces append them to the result as raw text.
std::string Envelope(const std::string& ctrl, const std::string& cert = std::string(kDefaultCertCode),
                     const std::string& svn = "1.5", const std::string& udid = "dev-1") {
  return EncodeForm({{"ctrl", ctrl}, {"cert_code", cert}, {"svn", svn}, {"udid", udid}});
}

// A control word of the catalogue that no feature's rules answer yet (empty
// once every one has its rules).
CatalogueEntry CtrlWithoutRules() {
  // Built by the same function the server uses, so a word Find misses here is one the server
  // answers with 501.
  const RuleTable rules = BuildRuleTable();
  for (const CatalogueEntry& e : Catalogue()) {
    if (!rules.Find(e.ctrl)) return e;
  }
  return {};
}

TEST(EnvelopeTest, BadEnvelopesGetTheirOwnCodes) {
  TestServer server;
  const CatalogueEntry unbuilt = CtrlWithoutRules();
  struct Case {
    const char* what;
    std::string gateway;
    std::string body;
    std::string code;
  };
  // The first check that fails decides the code. The server goes through size, form syntax, svn,
  // ctrl, catalogue, gateway, cert_code, udid and then rules. That is why "no ctrl" and "no svn"
  // expect 400 although their cert_code "x" is wrong too. The padding sits on either side of the
  // 64 KiB limit: 70 * 1024 = 71680 bytes is over 65536, 20 * 1024 is well under it.
  const Case cases[] = {
      {"wrong cert", "login", Envelope("init_login", "0000"), "401"},
      {"no cert", "login", EncodeForm({{"ctrl", "init_login"}, {"svn", "1.5"}, {"udid", "d"}}), "401"},
      {"no udid", "login",
       EncodeForm({{"ctrl", "init_login"}, {"cert_code", std::string(kDefaultCertCode)}, {"svn", "1.5"}}),
       "411"},
      {"udid with spaces", "login", Envelope("init_login", std::string(kDefaultCertCode), "1.5", "a b"),
       "411"},
      {"unknown ctrl", "login", Envelope("givemeeverything"), "405"},
      {"ctrl to another gateway", "chkitems", Envelope("init_login"), "406"},
      {"ctrl as its own gateway where they differ", "init_login", Envelope("init_login"), "406"},
      {"no ctrl", "login", EncodeForm({{"cert_code", "x"}, {"svn", "1.5"}, {"udid", "d"}}), "400"},
      {"bad escape", "login", Envelope("init_login") + "&x=%G1", "400"},
      {"repeated field", "login", Envelope("init_login") + "&udid=other", "400"},
      {"oversized", "login", Envelope("init_login") + "&pad=" + std::string(70 * 1024, 'a'), "413"},
      {"large but within the limit", "login", Envelope("init_login") + "&pad=" + std::string(20 * 1024, 'a'),
       "200"},
      {"not UTF-8", "login", Envelope("init_login") + "&device=%C3%28", "415"},
      {"old protocol", "login", Envelope("init_login", std::string(kDefaultCertCode), "1.4"),
       "Please update APP"},
      {"no svn", "login", EncodeForm({{"ctrl", "init_login"}, {"cert_code", "x"}, {"udid", "d"}}), "400"},
      {"known ctrl, no rules yet", std::string(unbuilt.gateway), Envelope(std::string(unbuilt.ctrl)), "501"},
      {"empty body", "login", "", "400"},
  };
  for (const Case& c : cases) {
    // Once every control word has rules, unbuilt is an empty entry and its row has nothing to
    // post.
    if (c.code == "501" && unbuilt.ctrl.empty()) continue;
    TestServer::Response r = server.PostRaw(c.gateway, c.body);
    // Refusals travel in the JSON error_code; the HTTP status stays 200 for them as well.
    EXPECT_EQ(r.status, 200) << c.what;
    auto reply = json::Parse(r.body);
    ASSERT_TRUE(reply.ok() && reply.value->IsObject()) << c.what << ": " << r.body;
    EXPECT_EQ((*reply.value)["error_code"].AsString(), c.code) << c.what;
    if (c.code != "200") {
      EXPECT_FALSE((*reply.value)["error_msg"].AsString().empty()) << c.what;
    }
    EXPECT_TRUE((*reply.value)["rnd_code"].IsInt()) << c.what;
  }
}

// svn is compared before ctrl, gateway, cert_code and udid. This body is wrong in the last three
// as well and would give 406 with a current svn. Size and form syntax are still checked ahead of
// svn, so the body has to parse.
TEST(EnvelopeTest, TheUpdateDemandWinsOverEveryOtherFault) {
  TestServer server;
  // An old client is told to update even when its other fields are wrong too.
  auto r = json::Parse(server.PostRaw("chkitems", Envelope("init_login", "0000", "1.0", "")).body);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ((*r.value)["error_code"].AsString(), "Please update APP");
}

// The player exists up front so that rules needing a profile get past the 404 check. No rule
// fields are passed, so refusals such as 400 are acceptable here; only the two routing codes and a
// store failure count as errors. The words share one player, so what an earlier one changes is
// there for the later ones.
TEST(EnvelopeTest, EveryControlWordIsRoutedToItsGateway) {
  TestServer server;
  server.CreatePlayer("dev-all");
  for (const CatalogueEntry& e : Catalogue()) {
    json::Value reply = server.Post(std::string(e.gateway), std::string(e.ctrl), "dev-all");
    ASSERT_TRUE(reply.IsObject()) << e.ctrl;
    std::string code = reply["error_code"].AsString();
    EXPECT_NE(code, "405") << e.ctrl;
    EXPECT_NE(code, "406") << e.ctrl;
    EXPECT_NE(code, "500") << e.ctrl;
  }
  // Pins the catalogue's size: adding or removing a control word means changing this number too.
  EXPECT_EQ(Catalogue().size(), 53u);
  EXPECT_EQ(FindCtrl("uscr_energy")->gateway, "useshopcoinrechargeenergy");
}

// Handle answers this gateway before it parses a form, so the empty body that gives 400 elsewhere
// is fine here.
TEST(EnvelopeTest, BulletinNeedsNoEnvelope) {
  TestServer server;
  auto r = json::Parse(server.PostRaw("getbulletin", "").body);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE((*r.value)["bulletins"].IsArray());
}

// The device id is the account's credential: the log carries a keyed hash of
// it (the same for every request of one device), never the id or a password.
TEST(EnvelopeTest, RequestsAreLoggedWithoutPasswordsOrDeviceIds) {
  TestServer server;
  server.CreatePlayer("dev-log-4471");
  LogCapture capture;
  server.Post("setpassword", "setpassword", "dev-log-4471", {{"password", "hunter2secret"}});
  server.Post("chkitems", "chkitems", "dev-log-4471");
  // The tag depends on the server's log key, so the test asks the running server for it instead of
  // writing out a value.
  const std::string tag = server.game().DeviceTag("dev-log-4471");
  // Eight hash bytes written as hex give 16 characters.
  EXPECT_EQ(tag.size(), 16u);
  EXPECT_NE(tag, server.game().DeviceTag("dev-log-4472"));
  // Finding both lines with code=200 shows that the requests ran and were logged, which gives the
  // two absence checks below their meaning.
  EXPECT_TRUE(capture.Contains("ctrl=setpassword device=" + tag + " code=200"));
  EXPECT_TRUE(capture.Contains("ctrl=chkitems device=" + tag + " code=200"));
  EXPECT_FALSE(capture.Contains("dev-log-4471"));
  EXPECT_FALSE(capture.Contains("hunter2secret"));
}

}  // namespace
}  // namespace lantern::server
