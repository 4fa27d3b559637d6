// The bulletin board: when it is due, what a fetch shows, and that only a
// fetch with something to show starts the next twelve-hour wait.
#include "game/net/panel_bulletin.h"

#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/time/datetime.h"
#include "game/base/local_store.h"
#include "game/ui/ui_test_fixture.h"

namespace {

using lantern::DateTime;

// Checks IsDue on both sides of the stored moment, then feeds it the text NextCheck writes, so the
// two must agree on format and time zone.
TEST(BulletinPeriod, TheStoredMomentDecidesAndAnUnreadableOneCountsAsDue) {
  // A late hour, so that adding twelve hours also crosses midnight into the next date.
  const DateTime now = *DateTime::FromUtc(2026, 12, 24, 23, 0, 0);
  struct Case {
    std::string stored;
    bool due;
  } cases[] = {
      {PanelBulletin::DefaultBulletin, true},  // the unpadded default of a first start
      {"2026-12-24 22:59:59Z", true},
      {"2026-12-24 23:00:00Z", true},
      {"2026-12-24 23:00:01Z", false},
      {"2026-12-25 11:00:00Z", false},
      {"", true},
      {"not a date", true},
      {"2026-13-40 99:00:00Z", true},
  };
  for (const auto& c : cases) EXPECT_EQ(PanelBulletin::IsDue(c.stored, now.time_point()), c.due) << c.stored;

  // The next opening is twelve hours on, written in universal time.
  std::string next = PanelBulletin::NextCheck(now.time_point());
  EXPECT_EQ(next, "2026-12-25 11:00:00Z");
  // One second before the stored moment is still too early; the moment itself is due.
  EXPECT_FALSE(PanelBulletin::IsDue(next, now.AddHours(12).AddSeconds(-1).time_point()));
  EXPECT_TRUE(PanelBulletin::IsDue(next, now.AddHours(12).time_point()));
}

// One exchange, finished at once with the given result and body.
class DonePost final : public Game::HttpPost {
 public:
  // Being done from the start, it lets PostBulletin's wait end without any network, and the result
  // alone picks the path taken after it.
  DonePost(Game::HttpResult r, std::string body) : r_(r), body_(std::move(body)) {}
  bool done() const override { return true; }
  Game::HttpResult result() const override { return r_; }
  std::string error() const override { return r_ == Game::HttpResult::Success ? "" : "HTTP 500"; }
  const std::string& body() const override { return body_; }
  void Abort() override {}

 private:
  Game::HttpResult r_;
  std::string body_;
};

// Runs the real opener against a replaced poster and a virtual clock. A test sets `result` and
// `body`, enters a house, then looks at the board, the stored moment and the URLs asked for.
class BulletinTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // With virtual time a test can step over hours by Advance instead of waiting.
    lantern::Clock::Get().SetVirtual(true);
    // The lambda reads `result` and `body` when called, so a test may change them between two
    // houses. Each call adds its URL, which makes the size of `urls` the number of fetches.
    SysBulletin::poster = [this](const std::string& url, const PacketA::Form& form,
                                 const std::vector<std::string>&) -> std::shared_ptr<Game::HttpPost> {
      urls.push_back(url);
      EXPECT_TRUE(form.empty());  // no envelope
      return std::make_shared<DonePost>(result, body);
    };
  }
  // The house starting: the board's opener comes up and runs a moment.
  void EnterHouse() {
    // The counter gives each house a scene name of its own, as a test may start several.
    lantern::Scene* main = lantern::World::Get().CreateScene("Main" + std::to_string(++houses));
    main->CreateRoot("SysBulletin")->AddComponent<SysBulletin>();
    Run(0.5);
  }
  // Null when no board is open; the helpers below dereference it, so a test asserts it first.
  PanelBulletin* Board() {
    return UIManager::instance->gameObject()->GetComponentInChildren<PanelBulletin>();
  }
  // Counts active rows only, since the pool also holds rows that are hidden.
  std::vector<std::string> ShownTitles() {
    std::vector<std::string> out;
    for (auto& r : Board()->textBulletin)
      if (r && r->gameObject()->activeInHierarchy()) out.push_back(r->textTitle->text);
    return out;
  }
  int ShownLines() {
    int n = 0;
    for (auto& l : Board()->objLine) n += l && l->activeInHierarchy();
    return n;
  }
  // "none" stands for a key that was never written.
  std::string Stored() { return LocalStore::GetString(PanelBulletin::KeyBulletin, "none"); }

  Game::HttpResult result = Game::HttpResult::Success;
  std::string body;
  std::vector<std::string> urls;
  int houses = 0;
};

// Follows one player through three visits: the first shows a notice, the second falls within the
// period and fetches nothing, the third comes after it and shows three.
TEST_F(BulletinTest, NoticesShowOnceAPeriodWithOneLineBetweenEachTwo) {
  body = R"({"bulletins":[{"date":"2026-12-20","title":"Maintenance","content":"Tonight 22:00"}],
            "error_Code":200,"error_Msg":""})";
  const DateTime before = DateTime::Now();
  EnterHouse();
  ASSERT_EQ(urls, std::vector<std::string>{Define::Project::server + "getbulletin"});
  ASSERT_NE(Board(), nullptr);
  EXPECT_EQ(ShownTitles(), std::vector<std::string>{"Maintenance"});
  EXPECT_EQ(Board()->textBulletin[0]->textContent->text, "Tonight 22:00");
  EXPECT_EQ(ShownLines(), 0);
  // Twelve hours from when it showed (the house ran a few frames meanwhile).
  auto next = DateTime::Parse(Stored());
  ASSERT_TRUE(next) << Stored();
  // The stored text has whole seconds, so the fraction cut off may put it up to a second before
  // the exact time; hence the slack.
  EXPECT_GE(*next, before.AddHours(12).AddSeconds(-1));
  EXPECT_LE(*next, DateTime::Now().AddHours(12));

  // Back in the house within the period: no fetch, no second board.
  Board()->OnClickClose();
  // Gives the closing time to finish before the board is looked for.
  Run(0.5);
  ASSERT_EQ(Board(), nullptr);
  lantern::Clock::Get().Advance(11 * 3600);
  EnterHouse();
  EXPECT_EQ(urls.size(), 1u);
  EXPECT_EQ(Board(), nullptr);

  // The next period opens it again, here with three notices.
  body = R"({"bulletins":[{"date":"1","title":"A","content":""},{"date":"2","title":"B","content":""},
            {"date":"3","title":"C","content":""}]})";
  // 11 * 3600 + 3601 = 43201 seconds, one more than the twelve-hour period of 43200.
  lantern::Clock::Get().Advance(3601);
  EnterHouse();
  EXPECT_EQ(urls.size(), 2u);
  ASSERT_NE(Board(), nullptr);
  EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(ShownLines(), 2);
}

// Covers failed requests, unreadable bodies and replies without notices; none may open a board or
// store a moment.
TEST_F(BulletinTest, AFetchThatShowsNothingLeavesTheNextLoginFreeToTry) {
  struct Case {
    Game::HttpResult result;
    std::string body;
  } cases[] = {
      {Game::HttpResult::ProtocolError, "oops"},
      {Game::HttpResult::ConnectionError, ""},
      {Game::HttpResult::Success, "not json"},
      {Game::HttpResult::Success, R"({"error_Code":200})"},
      {Game::HttpResult::Success, R"({"bulletins":[]})"},
      {Game::HttpResult::Success, R"({"bulletins":"many"})"},
  };
  for (const auto& c : cases) {
    result = c.result;
    body = c.body;
    size_t before = urls.size();
    EnterHouse();
    // A new fetch in every round also proves that the round before started no wait.
    EXPECT_EQ(urls.size(), before + 1) << c.body;
    EXPECT_EQ(Board(), nullptr) << c.body;
    EXPECT_EQ(Stored(), "none") << c.body;
  }
}

// Unloading the scene destroys the opener, whose OnDestroy must take the board along although the
// board hangs under the UI manager.
TEST_F(BulletinTest, TheBoardClosesWithTheHouse) {
  body = R"({"bulletins":[{"date":"d","title":"t","content":"c"}]})";
  lantern::Scene* main = lantern::World::Get().CreateScene("Main");
  main->CreateRoot("SysBulletin")->AddComponent<SysBulletin>();
  Run(0.5);
  ASSERT_NE(Board(), nullptr);
  lantern::World::Get().UnloadSceneNow("Main");
  Run(0.1);
  EXPECT_EQ(Board(), nullptr);
}

}  // namespace
