// Login, profile creation, naming, deletion and account transfer, against a
// real server over HTTP.
#include <gtest/gtest.h>

#include "server/test_server.h"

namespace lantern::server {
namespace {

// Follows one device from its first contact to a second login. A login without a profile still
// answers 200 and reports the absence through available 0 and link_code -1, so the reply code
// alone does not tell whether a profile exists.
TEST(AccountTest, NewDeviceCreatesAProfileAndLogsInWithIt) {
  TestServer server;
  json::Value first = server.Login("phone-a");
  EXPECT_EQ(ReplyCode(first), "200");
  EXPECT_EQ(first["available"].AsInt(-5), 0);
  EXPECT_EQ(first["link_code"].AsInt(), -1);

  EXPECT_EQ(ReplyCode(server.Post("createprofile", "init_profile", "phone-a",
                                  {{"playername", "Ann"}, {"manname", "Hold"}})),
            "200");
  json::Value login = server.Login("phone-a");
  ASSERT_EQ(ReplyCode(login), "200");
  EXPECT_NE(login["available"].AsInt(), 0);
  int64_t link = login["link_code"].AsInt();
  // Link codes have eight digits, 10000000 to 99999999, with no leading zero to lose when the
  // number is turned into text.
  EXPECT_GE(link, 10000000);
  EXPECT_LT(link, 100000000);
  const json::Value& profile = login["user_profile"];
  EXPECT_EQ(profile["playername"].AsString(), "Ann");
  EXPECT_EQ(profile["manname"].AsString(), "Hold");
  EXPECT_EQ(profile["energy"].AsInt(), 100);
  EXPECT_EQ(profile["energy_upper_bound"].AsInt(), 100);
  EXPECT_EQ(profile["house_lv"].AsInt(), 1);
  EXPECT_EQ(profile["is_suicide"].AsBool(true), false);
  EXPECT_EQ(login["train_time_left"].AsInt(), -1);
  EXPECT_EQ(login["train_id"].AsInt(-1), 0);
  EXPECT_EQ(login["greenpot_time_left"].AsInt(), -1);
  EXPECT_EQ(login["six_hour_bonus"].AsInt(-1), 0);
  EXPECT_GE(login["cat_level"].AsInt(), 1);
  // The first login of the day brings day 1 of the daily gift.
  EXPECT_EQ(login["daily_bonus"].AsInt(), 0);

  // A second profile for the same device is refused; the first stays.
  EXPECT_EQ(ReplyCode(server.Post("createprofile", "init_profile", "phone-a",
                                  {{"playername", "Bob"}, {"manname", "Hold"}})),
            "409");
  // Logging in again shows that the refused creation changed neither the name nor the link code.
  json::Value again = server.Login("phone-a");
  EXPECT_EQ(again["user_profile"]["playername"].AsString(), "Ann");
  EXPECT_EQ(again["link_code"].AsInt(), link);
  EXPECT_EQ(again["daily_bonus"].AsInt(), -1);  // already given today
}

// Covers the limits on both names: playername at creation, manname when it is set later. The bad
// list holds an empty name, a lone space, markup, a control character and a name of 17 characters.
TEST(AccountTest, NamesAreChecked) {
  TestServer server;
  const char* bad[] = {"", " ", "<color=red>x", "a\tb", "12345678901234567"};
  for (const char* name : bad) {
    EXPECT_EQ(ReplyCode(server.Post("createprofile", "init_profile", "phone-n",
                                    {{"playername", name}, {"manname", "Hold"}})),
              "400")
        << name;
  }
  // None of the refused attempts may have left a profile behind, or the creation below would
  // answer 409 instead of 200.
  EXPECT_EQ(server.Login("phone-n")["available"].AsInt(-1), 0);
  // Sixteen characters, CJK included, are fine.
  EXPECT_EQ(ReplyCode(server.Post("createprofile", "init_profile", "phone-n",
                                  {{"playername", "艾莉絲1234567890123"}, {"manname", "Hold"}})),
            "200");
  // The manname given at creation does not use up the single renaming, so this first setmanname is
  // accepted.
  EXPECT_EQ(ReplyCode(server.Post("setmanname", "setmanname", "phone-n", {{"manname", "Gil"}})), "200");
  EXPECT_EQ(server.Login("phone-n")["user_profile"]["manname"].AsString(), "Gil");
  // The empty name gets 400 although he has already been named, so the text is checked before the
  // once-only rule.
  EXPECT_EQ(ReplyCode(server.Post("setmanname", "setmanname", "phone-n", {{"manname", ""}})), "400");
  // He is named once: a second name is refused and the first one stays.
  EXPECT_EQ(ReplyCode(server.Post("setmanname", "setmanname", "phone-n", {{"manname", "Bob"}})), "409");
  EXPECT_EQ(server.Login("phone-n")["user_profile"]["manname"].AsString(), "Gil");
  EXPECT_EQ(ReplyCode(server.Post("setmanname", "setmanname", "nobody", {{"manname", "Gil"}})), "404");
}

// Replaces the gift sheet with known amounts, so that the coins gained on a given day can be told
// exactly.
TEST(AccountTest, DailyGiftComesOncePerDayAndWalksTheCycle) {
  std::string gifts;
  // Each pass adds one JSON object on its own line, for example {"pkey":2,"game_coin":200} for day
  // 2.
  for (int day = 1; day <= 7; ++day)
    gifts += R"({"pkey":)" + std::to_string(day) + R"(,"game_coin":)" + std::to_string(day * 100) + "}\n";
  TestServer server({{"content/DailyGiftData.json", gifts}});
  json::Value login = server.CreatePlayer("phone-d");
  // The balance is read after the login that brought gift 1, so the next difference is gift 2
  // alone.
  int64_t coins = login["user_profile"]["game_coin"].AsInt();
  EXPECT_EQ(login["daily_bonus"].AsInt(), 0);
  // A full day is added, so the next login falls on the following date at whatever hour the test
  // runs.
  server.AdvanceClock(86400);
  json::Value next = server.Login("phone-d");
  EXPECT_EQ(next["daily_bonus"].AsInt(), 1);
  // Day 2 gives 200 coins.
  EXPECT_EQ(next["user_profile"]["game_coin"].AsInt(), coins + 200);
  EXPECT_EQ(next["user_profile"]["days"].AsInt(), 2);
}

// A deletion request leaves the profile usable during the waiting time, and it can be withdrawn
// until that time is over.
TEST(AccountTest, DeletionRunsOutAfterAWeekUnlessCancelled) {
  TestServer server;
  server.CreatePlayer("phone-s");
  json::Value del = server.Post("setsuicide", "setsuicide", "phone-s");
  EXPECT_EQ(ReplyCode(del), "200");
  EXPECT_EQ(del["died_left_time"].AsInt(), 7 * 86400);
  json::Value login = server.Login("phone-s");
  EXPECT_TRUE(login["user_profile"]["is_suicide"].AsBool());
  EXPECT_FALSE(login["user_profile"]["suicide_time"].AsString().empty());
  EXPECT_EQ(ReplyCode(server.Post("cancelsuicide", "cancelsuicide", "phone-s")), "200");
  // The first cancel cleared the request, so a second one has nothing to withdraw and answers 409.
  EXPECT_EQ(ReplyCode(server.Post("cancelsuicide", "cancelsuicide", "phone-s")), "409");
  EXPECT_FALSE(server.Login("phone-s")["user_profile"]["is_suicide"].AsBool());

  // The request has to be made anew, because the earlier one was cancelled; the week counts from
  // here.
  server.Post("setsuicide", "setsuicide", "phone-s");
  // One second beyond the 604800 of the week puts the clock clearly past the deadline. The device
  // then logs in as one without a profile.
  server.AdvanceClock(7 * 86400 + 1);
  EXPECT_EQ(server.Login("phone-s")["available"].AsInt(-1), 0);
}

// Walks through the refusals before the one transfer that succeeds. The four failed attempts
// before it stay below the five that lead to a block in the next test.
TEST(AccountTest, TransferMovesTheProfileWithTheRightCodeAndPasswordOnly) {
  TestServer server;
  int64_t link = server.CreatePlayer("old-phone", "Ann")["link_code"].AsInt();
  std::string code = std::to_string(link);
  auto transfer = [&](const std::string& udid, const std::string& link_code, const std::string& password) {
    return ReplyCode(server.Post("transacc", "transacc", udid,
                                 {{"link_code", link_code},
                                  {"password", password},
                                  {"country", "TW"},
                                  {"platform", "A"},
                                  {"device", "d"},
                                  {"device_model", "m"},
                                  {"os_version", "o"}}));
  };
  // No password set yet: nothing can move it.
  EXPECT_EQ(transfer("new-phone", code, ""), "403");
  ASSERT_EQ(ReplyCode(server.Post("setpassword", "setpassword", "old-phone", {{"password", "s3cret pass"}})),
            "200");
  // Three different refusals: 403 for a wrong password, 404 for a well-formed code that belongs to
  // nobody, and 400 for a code that is not a number.
  EXPECT_EQ(transfer("new-phone", code, "wrong"), "403");
  EXPECT_EQ(transfer("new-phone", "1", "s3cret pass"), "404");
  EXPECT_EQ(transfer("new-phone", "12ab", "s3cret pass"), "400");
  EXPECT_EQ(server.Login("new-phone")["available"].AsInt(-1), 0);

  // The new device already has a profile of its own: it is kept aside.
  server.CreatePlayer("new-phone", "Bob");
  EXPECT_EQ(transfer("new-phone", code, "s3cret pass"), "200");
  json::Value moved = server.Login("new-phone");
  EXPECT_EQ(moved["user_profile"]["playername"].AsString(), "Ann");
  // The link code travels with the profile, so the player keeps the same one on the new device.
  EXPECT_EQ(moved["link_code"].AsInt(), link);
  // The profile is moved and not copied: the old device is left with none.
  EXPECT_EQ(server.Login("old-phone")["available"].AsInt(-1), 0);
}

// Failures count against both the device that tries and the link code it tries, and the block ends
// by itself with time.
TEST(AccountTest, RepeatedTransferFailuresAreRefusedForAWhile) {
  TestServer server;
  int64_t link = server.CreatePlayer("victim")["link_code"].AsInt();
  server.Post("setpassword", "setpassword", "victim", {{"password", "right"}});
  auto transfer = [&](const std::string& udid, const std::string& password) {
    return ReplyCode(server.Post("transacc", "transacc", udid,
                                 {{"link_code", std::to_string(link)}, {"password", password}}));
  };
  // Five wrong passwords still answer 403 each; the block shows from the sixth attempt on.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(transfer("attacker", "guess" + std::to_string(i)), "403");
  // Even the right password is refused now, from this device ...
  EXPECT_EQ(transfer("attacker", "right"), "429");
  // ... and for this link code from any other device.
  EXPECT_EQ(transfer("second-attacker", "right"), "429");
  // The block concerns transfers alone, so the owner can still log in on the original device.
  EXPECT_EQ(server.Login("victim")["user_profile"]["playername"].AsString(), "Ann");
  // Just over ten minutes later the block is gone, and a device not used so far can transfer with
  // the right password.
  server.AdvanceClock(601);
  EXPECT_EQ(transfer("friend", "right"), "200");
  EXPECT_EQ(server.Login("friend")["link_code"].AsInt(), link);
}

// Looks for the password in the raw bytes of the files in the server's directory, so it does not
// depend on table or column names.
TEST(AccountTest, PasswordsAreStoredOnlyAsHashes) {
  TestServer server;
  server.CreatePlayer("phone-p");
  server.Post("setpassword", "setpassword", "phone-p", {{"password", "plain-text-pw"}});
  // A password of 33 characters is refused as too long.
  EXPECT_EQ(
      ReplyCode(server.Post("setpassword", "setpassword", "phone-p", {{"password", std::string(33, 'x')}})),
      "400");
  server.Restart();  // closes the store so everything is in the files
  for (const auto& entry : std::filesystem::directory_iterator(server.root())) {
    if (!entry.is_regular_file()) continue;
    // Binary mode keeps the bytes as stored, with no newline translation that could alter a match.
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("plain-text-pw"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace lantern::server
