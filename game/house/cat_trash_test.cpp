// SysCatWork and SysTrash against scripted replies on the virtual clock: the
// bag by its check replies and the delivery walk, held replies when no cat
// can walk, the retried check, one collection per double tap and the
// level-up offer; trash spots by the status replies, the countdown as a due
// time, and the cleaning that never deadlocks.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/sys_ticker.h"
#include "game/content/game.h"
#include "game/house/spine_actions.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sys_cat_work.h"
#include "game/house/sys_house.h"
#include "game/house/sys_trash.h"
#include "game/net/post_http.h"
#include "game/shell/sys_main.h"
#include "game/shell/testing/base_services.h"

namespace {

using lantern::Clock;
using lantern::Engine;
using lantern::World;
using A = Define::ActionType;

// Body of a checkcatitems reply. The defaults are a cat that is not hungry and a next check in 600
// s, so a test passes only what it is about.
std::string Check(int nums, double next = 600, int hungry = 100) {
  return R"({"error_code":"200","cat_items":{"item_nums":)" + std::to_string(nums) + R"(,"cat_next_time":)" +
         std::to_string(next) + R"(,"hungry_pt":)" + std::to_string(hungry) + "}}";
}
std::string Status(int num, int left) {
  return R"({"error_code":"200","trash_num":)" + std::to_string(num) + R"(,"trash_time_left":)" +
         std::to_string(left) + "}";
}

// Stands in for the server: each request is logged by gateway in sent, waits one frame and is
// answered from that gateway's queue in replies. A test therefore queues its replies before it
// runs the frames that deliver them.
class FloorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sent.clear();
    replies.clear();
    Engine::Get().ResetForTest();
    // On the virtual clock a test can jump over minutes with Advance instead of waiting for them.
    Clock::Get().SetVirtual(true);
    SystemData::PlayerData = PlayerData();
    SystemData::ManData = ManData();
    Game::sheetCatLv = SheetCatLvData();
    // Two levels only, so a cat at level 2 has no next level to be offered.
    Game::sheetCatLv.Put({.pkey = 1, .Coin = 500});
    Game::sheetCatLv.Put({.pkey = 2, .Coin = 1000});
    testing_support::MakeBaseServicesWithEmptyScenes();
    Game::PostHttpImpl = [this](PacketA p) -> lantern::Task {
      sent.push_back(p.gateway);
      // The answer comes a frame after the request, so a second tap in the same frame meets a
      // request still in flight.
      co_await lantern::NextFrame();
      std::string body = R"({"error_code":"501"})";
      // The queue is read after the wait, so a reply may be queued after the call that sends the
      // request. With an empty queue the answer is error 501, so a request no test planned for
      // fails instead of passing as a success.
      if (auto& q = replies[p.gateway]; !q.empty()) {
        body = q.front();
        q.pop_front();
      }
      if (p.callback) p.callback(body);
    };
    auto* m = World::Get().base()->CreateRoot("SysMain")->AddComponent<SysMain>();
    m->StopAllSequences();
    World::Get().UnloadSceneNow("Patch");
    scene = World::Get().CreateScene("Main");
    auto* root = scene->CreateRoot("House");
    house = root->AddComponent<SysHouse>();
  }
  // Also called in the middle of table tests, followed by SetUp, to give a case a fresh world.
  // PostHttpImpl captures this fixture, so it has to be cleared before the fixture goes; the
  // player data and the cat sheet are global and would leak into the next test.
  void TearDown() override {
    Game::PostHttpImpl = nullptr;
    Game::sheetCatLv = SheetCatLvData();
    SystemData::PlayerData = PlayerData();
    SystemData::ManData = ManData();
    Engine::Get().ResetForTest();
  }
  int Sent(const std::string& gateway) const { return int(std::count(sent.begin(), sent.end(), gateway)); }
  void Reply(const std::string& gateway, std::string body) { replies[gateway].push_back(std::move(body)); }
  // Frames until the condition holds, at most `seconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    // Counts 60 frames to the second, so the default 10 s is at most 600 frames. The condition is
    // tested before each frame, and once more at the end to tell success from running out of time.
    for (int i = 0; i < int(seconds * 60) && !done(); ++i) Engine::Get().RunFrames(1);
    return done();
  }

  lantern::Scene* scene = nullptr;
  SysHouse* house = nullptr;
  std::map<std::string, std::deque<std::string>> replies;
  std::vector<std::string> sent;
};

// ---- the cats

class CatFixture : public FloorFixture {
 protected:
  // The controller with its bag of five pictures and `cats` cats that can
  // walk with the bag (or, without `canWalk`, cats without that behaviour).
  void MakeCats(int cats, bool canWalk = true, int pictures = 5) {
    auto* root = scene->CreateRoot("CatWork");
    auto* bagObj = root->CreateChild("Bag");
    bag = bagObj->AddComponent<lantern::SpriteRenderer>();
    bagObj->SetActive(false);
    cw = root->AddComponent<SysCatWork>();
    cw->Bag = bag;
    for (int i = 1; i <= pictures; ++i) cw->SpritesBag.push_back("house/cat_bag_" + std::to_string(i));
    for (int i = 0; i < cats; ++i) {
      auto* o = house->gameObject()->CreateChild("Cat" + std::to_string(i));
      auto* cat = o->AddComponent<CtrlCat>();
      // The first cat gets one ticker type and any further cat the other, so that two cats do not
      // share one.
      cat->typeCat = i == 0 ? Define::TickerType::CatSpine : Define::TickerType::CatSpine2;
      // The walk exists only if a SpineWork is registered under Work. A cat without it is still in
      // ctrlCats but cannot bring a delivery.
      if (canWalk) {
        auto* work = o->AddComponent<SpineWork>();
        work->Type = A::Work;
        work->TargetPos = {1.0f, -4.0f};
        work->Ctrl = cat;
        cat->AddAction(A::Work, work);
      }
      cw->ctrlCats.emplace_back(cat);
    }
    // Queued before the frames that start the controller, because its first check goes out in
    // them. Every test built on MakeCats thus begins with one checkcatitems already sent and an
    // item count of 0.
    Reply("checkcatitems", Check(0));
    Engine::Get().RunFrames(3);
    if (cats == 0) {
      // The cat the house made at the start has gone.
      for (auto& c : cw->ctrlCats)
        if (auto* cat = c.get()) lantern::Destroy(cat->gameObject());
      Engine::Get().RunFrames(1);
    }
  }
  bool BagShown() const { return bag->gameObject()->activeSelf(); }
  CtrlCat* Cat(int i) const { return cw->ctrlCats[size_t(i)].get(); }

  SysCatWork* cw = nullptr;
  lantern::SpriteRenderer* bag = nullptr;
};

// Each case sets the shown count, hands in a reply directly and checks whether a walk comes
// between them. The cases share one controller, so each also shows that the walk before it left
// nothing held.
TEST_F(CatFixture, TheBagShowsItsCountAtOnceOrAfterTheWalk) {
  struct Case {
    int shown;            // ItemCount before the reply (-1: the first check)
    int nums;             // item_nums of the reply
    bool walks;           // a cat walks out first
    std::string picture;  // after the walk ("": hidden)
  };
  const Case cases[] = {
      {-1, 3, false, "house/cat_bag_3"},  // the first check shows at once
      {3, 4, true, "house/cat_bag_4"},    // a delivery: after the walk
      {3, 10, true, "house/cat_bag_5"},   // more items than pictures
      {3, 2, false, "house/cat_bag_2"},   // fewer (collected elsewhere): at once
      {-1, 0, false, ""},
  };
  MakeCats(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shown) + " -> " + std::to_string(c.nums));
    cw->UpdateState(c.shown, 0);
    cw->ReceiveCheckCatWork(Check(c.nums));
    // The choice to walk is made inside ReceiveCheckCatWork, so it can be read before any frame
    // runs.
    EXPECT_EQ(Cat(0)->nowAction == A::Work, c.walks);
    if (c.walks) {
      EXPECT_EQ(cw->ItemCount, c.shown);  // not before the walk's end
      ASSERT_TRUE(RunUntil([&] { return Cat(0)->nowAction != A::Work; }));
    }
    // The count is not capped by the pictures: with 10 items and five pictures ItemCount becomes
    // 10 while the bag shows the fifth picture.
    EXPECT_EQ(cw->ItemCount, c.nums);
    EXPECT_FALSE(cw->holdCatItem.has_value());
    EXPECT_EQ(BagShown(), !c.picture.empty());
    if (!c.picture.empty()) {
      EXPECT_EQ(bag->sprite, c.picture);
    }
  }
}

// A held reply is normally applied at the end of a walk. Where no walk can start, holding it would
// leave the bag stale for good, so it has to be applied within the call.
TEST_F(CatFixture, AHeldReplyIsAppliedAtOnceWhenNoCatCanWalk) {
  struct Case {
    const char* what;
    int cats;
    bool canWalk;
    int pictures;
  };
  const Case cases[] = {
      {"no cat", 0, true, 5}, {"no walk behaviour", 1, false, 5}, {"no pictures", 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases differ in how the cats are built, so each needs its own world and its own request
    // log.
    TearDown();
    SetUp();
    MakeCats(c.cats, c.canWalk, c.pictures);
    cw->ReceiveCheckCatWork(Check(2, 30));
    EXPECT_EQ(cw->ItemCount, 2);
    EXPECT_FALSE(cw->holdCatItem.has_value());
    EXPECT_TRUE(BagShown());
    // The cycle goes on: the next check is due when the reply said.
    Reply("checkcatitems", Check(2));
    // 31 s is past the 30 s the reply gave, and 70 frames are a little over a second, time for the
    // ticker to notice. The two requests are the one from start-up and this one.
    Clock::Get().Advance(31);
    Engine::Get().RunFrames(70);
    EXPECT_EQ(Sent("checkcatitems"), 2);
  }
}

TEST_F(CatFixture, TheSecondCatComesAtHouseLevel17AndNoThirdAfter) {
  SystemData::PlayerData.HouseLv = 16;
  // Made without MakeCats, so ctrlCats starts empty and the cats found in it are the controller's
  // own.
  cw = scene->CreateRoot("CatWork")->AddComponent<SysCatWork>();
  Reply("checkcatitems", Check(0));
  Engine::Get().RunFrames(3);
  ASSERT_EQ(cw->ctrlCats.size(), 1u);
  EXPECT_EQ(Cat(0)->gameObject()->name(), "SpineCat");
  cw->RefeshCatHungry(0);
  // Level 17 brings the second cat; level 18 runs the same unlock check again in the same world,
  // and the size must stay 2.
  for (int level : {17, 18}) {
    SystemData::PlayerData.HouseLv = level;
    house->CheckHouseObjUnlock();  // what a house level-up runs
    ASSERT_EQ(cw->ctrlCats.size(), 2u) << level;
    EXPECT_EQ(Cat(1)->gameObject()->name(), "SpineCat2");
    EXPECT_TRUE(Cat(1)->isHungry);  // the hunger known before it came
  }
}

TEST_F(CatFixture, TwoCatsTakeTurnsAndTheWalkBringsTheNewestReply) {
  SystemData::PlayerData.HouseLv = 17;
  MakeCats(2);
  cw->ReceiveCheckCatWork(Check(1));
  EXPECT_EQ(Cat(0)->nowAction, A::Work);
  // A newer check while the walk runs replaces the held one; the walking cat
  // brings it, and the other cat stays home.
  cw->ReceiveCheckCatWork(Check(3));
  cw->ReceiveCheckCatWork(Check(2));
  // Waits for both cats, since a walk wrongly started for the second one would otherwise go
  // unseen.
  ASSERT_TRUE(RunUntil([&] { return Cat(0)->nowAction != A::Work && Cat(1)->nowAction != A::Work; }));
  // The last reply wins, not the largest: 1, 3 and 2 arrived in that order, and 2 is shown.
  EXPECT_EQ(cw->ItemCount, 2);
  cw->ReceiveCheckCatWork(Check(4));
  EXPECT_EQ(Cat(1)->nowAction, A::Work);  // the second cat's turn
  ASSERT_TRUE(RunUntil([&] { return cw->ItemCount == 4; }));
}

TEST_F(CatFixture, AFailedCheckIsTriedAgainAfterAMinute) {
  MakeCats(1);
  ASSERT_EQ(Sent("checkcatitems"), 1);
  cw->ReceiveCheckCatWork(R"({"error_code":"500"})");
  // 58 s and 30 frames make 58.5 s, just short of the minute. The 2 s and 70 frames that follow
  // bring it to about 61.7 s, past it.
  Clock::Get().Advance(58);
  Engine::Get().RunFrames(30);
  EXPECT_EQ(Sent("checkcatitems"), 1);
  Reply("checkcatitems", Check(0));
  Clock::Get().Advance(2);
  Engine::Get().RunFrames(70);
  EXPECT_EQ(Sent("checkcatitems"), 2);
}

TEST_F(CatFixture, ADoubleTapCollectsOnceAndTheOfferNeedsTheNextLevel) {
  MakeCats(1);
  // With nothing in the bag the tap must stop before the request, so no getcatitems reply is
  // queued here.
  cw->UpdateState(0, 0);
  cw->OnClickCatItem();  // empty: nothing is sent
  EXPECT_EQ(Sent("getcatitems"), 0);

  struct Case {
    int catLv;
    bool canLevelUp;
    double askIn;
    bool offered;
  };
  // Only the first case meets all three conditions. Each of the others fails one: 30 s still to
  // wait, no permission from the server, or level 2 with no level 3 in the sheet.
  const Case cases[] = {{1, true, 0, true}, {1, true, 30, false}, {1, false, 0, false}, {2, true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.catLv);
    SystemData::PlayerData.CatLv = c.catLv;
    SystemData::PlayerData.UpdateItemNums(2011010, 1);
    cw->UpdateState(3, 0);
    Reply("getcatitems", R"({"error_code":"200","cat_items":{"item_nums":0,"can_level_up":)" +
                             std::string(c.canLevelUp ? "true" : "false") + R"(,"ask_level_up_time":)" +
                             std::to_string(c.askIn) +
                             R"(},"action_result":[{"item_id":2011010,"total_nums":4}]})");
    // Answers the check that follows the collection. Without it that check would get error 501 and
    // the bag would keep its 3 items.
    Reply("checkcatitems", Check(0));
    // The log runs on through all the cases, so each one compares with the count before its own
    // taps.
    int before = Sent("getcatitems");
    // Both taps fall in one frame, before the reply can arrive, so the second has to be stopped by
    // the collection still in flight.
    cw->OnClickCatItem();
    cw->OnClickCatItem();
    Engine::Get().RunFrames(3);
    EXPECT_EQ(Sent("getcatitems"), before + 1);
    // total_nums is the new total and not a gain: the 1 held before becomes 4, where adding would
    // give 5.
    EXPECT_EQ(SystemData::PlayerData.GetItemNums(2011010), 4);
    lantern::Object* box = World::Get().FindObject("UIPopupMgr/Panel_CheckBox");
    EXPECT_EQ(box != nullptr, c.offered);
    // The box has to go before the next case, or FindObject would find this one and report an
    // offer that was not made.
    if (box) lantern::Destroy(box);
    Engine::Get().RunFrames(1);
    EXPECT_EQ(cw->ItemCount, 0);  // the check after the collection empties the bag
  }
}

TEST_F(CatFixture, FeedingTakesOneCatFoodAndNoneSendsNothing) {
  MakeCats(1);
  SystemData::PlayerData.UpdateItemNums(Define::AssignItem::CatFood, 1);
  Reply("feedcat", R"({"error_code":"200"})");
  // A hunger of 0 marks the cat hungry and any other value clears it, so the 100 here agrees with
  // a cat that has eaten.
  Reply("checkcatitems", Check(0, 600, 100));
  cw->RefeshCatHungry(0);
  EXPECT_TRUE(Cat(0)->isHungry);
  cw->OnClickFeedCat();
  Engine::Get().RunFrames(4);
  EXPECT_EQ(Sent("feedcat"), 1);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(Define::AssignItem::CatFood), 0);
  EXPECT_FALSE(Cat(0)->isHungry);
  // The first meal used up the only cat food, so this tap finds a stock of 0 and the count of
  // requests stays 1.
  cw->OnClickFeedCat();
  Engine::Get().RunFrames(4);
  EXPECT_EQ(Sent("feedcat"), 1);
}

// The draws sit on both sides of each limit: a hungry cat changes at 30 and 60, a fed one at 45
// and 55. A limit moved by one makes a case fail.
TEST(CatThink, TheDrawPicksTheBehaviourByHunger) {
  struct Case {
    int r;
    bool hungry;
    A want;
  };
  const Case cases[] = {{0, true, A::Walk},   {29, true, A::Walk},  {30, true, A::Rest},
                        {59, true, A::Rest},  {60, true, A::Idle},  {99, true, A::Idle},
                        {44, false, A::Walk}, {45, false, A::Rest}, {54, false, A::Rest},
                        {55, false, A::Idle}, {99, false, A::Idle}};
  for (const Case& c : cases) EXPECT_EQ(CtrlCat::StepFor(c.r, c.hungry), c.want) << c.r << " " << c.hungry;
}

// ---- the trash

class TrashFixture : public FloorFixture {
 protected:
  // Builds the floor with eight spots and, if asked, a man. Without manCleans he is in the house
  // but has no Clear behaviour, which is how a test gets a man who cannot do the job.
  void MakeTrash(int status, int left, bool withMan = true, bool manCleans = true) {
    if (withMan) {
      man = house->gameObject()->CreateChild("SpineMan")->AddComponent<CtrlMan>();
      if (manCleans) {
        auto* clear = man->gameObject()->AddComponent<SpineClear>();
        clear->Type = A::Clear;
        clear->Ctrl = man;
        man->AddAction(A::Clear, clear);
      }
      house->spineMan = man;
    }
    auto* root = scene->CreateRoot("Trash");
    auto* spots = root->CreateChild("ObjTrash");
    trash = root->AddComponent<SysTrash>();
    for (int i = 0; i < 8; ++i) {
      // A spot's id is its index in ObjTrash, 0 to 7; the lists IDs and InUseIDs hold these
      // numbers.
      auto* o = spots->CreateChild(std::to_string(i));
      o->transform.localPosition = {float(i) - 4, -5, 0};
      o->AddComponent<lantern::SpriteRenderer>();
      o->AddComponent<CtrlTrash>();
      trash->ObjTrash.emplace_back(o);
    }
    // Queued before the controller starts, since its first status request goes out in the frames
    // below and decides how many pieces a test begins with.
    Reply("gettrashstatus", Status(status, left));
    Engine::Get().RunFrames(3);
  }
  int Shown() const {
    int n = 0;
    for (auto& o : trash->ObjTrash) n += o->activeSelf() ? 1 : 0;
    return n;
  }
  // Every spot is either free or in use, once, and a shown spot is in use
  // (or is the piece being cleaned).
  void ExpectListsMatchTheFloor() const {
    for (int i = 0; i < 8; ++i) {
      // Compares with exactly 1, so an id listed twice counts as not listed. An id that is twice
      // in one list, in both lists or in neither then makes the two flags equal and fails the
      // check.
      bool used = std::count(trash->InUseIDs.begin(), trash->InUseIDs.end(), i) == 1;
      bool free = std::count(trash->IDs.begin(), trash->IDs.end(), i) == 1;
      EXPECT_NE(used, free) << i;
      // The piece being cleaned is left out because it may still be shown while its id is on the
      // way from one list to the other.
      bool cleaning = trash->Target.get() == trash->ObjTrash[size_t(i)].get();
      if (!cleaning) {
        EXPECT_EQ(trash->ObjTrash[size_t(i)]->activeSelf(), used) << i;
      }
    }
  }
  // Spot 0 serves as the sample for the block on tapping, whichever piece was tapped.
  bool Blocked() const { return trash->ObjTrash[0]->GetComponent<CtrlTrash>()->isAct; }
  lantern::Object* AShownPiece() const { return trash->ShownTrash.get(); }

  SysTrash* trash = nullptr;
  CtrlMan* man = nullptr;
};

TEST_F(TrashFixture, StatusRepliesOnlyAddPiecesUpToTheSpots) {
  MakeTrash(3, 0);
  // Run in order on one floor: 3 changes nothing, 2 takes no piece away, 10 stops at the eight
  // spots, and 0 leaves all eight.
  const std::pair<int, int> cases[] = {{3, 3}, {2, 3}, {10, 8}, {0, 8}};
  for (auto [num, shown] : cases) {
    trash->ReceiveCheckTrash(Status(num, 0));
    EXPECT_EQ(Shown(), shown) << num;
    ExpectListsMatchTheFloor();
  }
}

TEST_F(TrashFixture, TheCountdownIsADueTimeThatALongPauseDoesNotStretch) {
  MakeTrash(2, 1200);
  EXPECT_EQ(Sent("gettrashstatus"), 1);
  // One big step of the clock (the game in the background) is enough.
  Reply("gettrashstatus", Status(3, 1200));
  // A countdown that took off one second per tick would have lost about one second after this
  // jump; one that compares with a due time is finished.
  Clock::Get().Advance(1201);
  Engine::Get().RunFrames(70);
  EXPECT_EQ(Sent("gettrashstatus"), 2);
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Shown(), 3);

  // At the cap (0 s left) no countdown runs.
  trash->ReceiveCheckTrash(Status(8, 0));
  Clock::Get().Advance(5000);
  Engine::Get().RunFrames(130);
  EXPECT_EQ(Sent("gettrashstatus"), 3);  // the one the 1200 s of the last reply asked for
  Clock::Get().Advance(5000);
  // The third request met an empty queue and got error 501. Neither that failure nor the 0 s
  // status starts another countdown, so a further 5000 s send nothing.
  Engine::Get().RunFrames(130);
  EXPECT_EQ(Sent("gettrashstatus"), 3);
}

TEST_F(TrashFixture, TheManCleansOnePieceAtATimeForItsReward) {
  MakeTrash(3, 600);
  SystemData::PlayerData.UpdateItemNums(Define::AssignItem::Coin, 100);
  // The top-level game_coin is the gain and the one in action_result the new total: 100 held and
  // 20 gained make 120. The trash_num of 2 matches the pieces left, so no new one appears.
  Reply("gettrash",
        R"({"error_code":"200","game_coin":20,"item_id":2011010,"trash_num":2,"trash_time_left":600,)"
        R"("action_result":{"game_coin":120,"item_id":2011010,"total_nums":5}})");
  // Kept in a variable because ShownTrash may point elsewhere once the cleaning has begun.
  lantern::Object* piece = AShownPiece();
  piece->GetComponent<CtrlTrash>()->DoAction(A::Clear);
  EXPECT_TRUE(Blocked());  // no other piece while this one is cleaned
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Sent("gettrash"), 1);
  EXPECT_EQ(man->nowAction, A::Clear);
  EXPECT_TRUE(piece->activeSelf());  // until he has done it
  ASSERT_TRUE(RunUntil([&] { return !piece->activeSelf(); }));
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(Define::AssignItem::Coin), 120);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2011010), 5);
  EXPECT_EQ(Shown(), 2);
  ExpectListsMatchTheFloor();
}

TEST_F(TrashFixture, CleaningNeverDeadlocks) {
  const std::string ok =
      R"({"error_code":"200","game_coin":15,"trash_num":1,"trash_time_left":600,"action_result":{"game_coin":15}})";
  // The last three fields are the expected outcome: whether gettrash is sent, whether the coins
  // arrive and whether the tapped piece is still shown at the end.
  struct Case {
    const char* what;
    bool manCleans, manLeaves;
    int serverCount;    // TrashNum when tapped
    std::string reply;  // of "gettrash"
    bool sends, rewarded, pieceStays;
  };
  const Case cases[] = {
      {"the server has none left", true, false, 0, "", false, false, false},
      {"the collection fails", true, false, 2, R"({"error_code":"409"})", true, false, true},
      {"the man cannot clean", false, false, 2, ok, true, true, false},
      {"the man leaves before he cleans", true, true, 2, ok, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    MakeTrash(2, 600, true, c.manCleans);
    // Set after start-up, so it can disagree with the two pieces on the floor. At 0 the tapped
    // piece is removed without a request, since there is nothing to collect.
    SystemData::PlayerData.TrashNum = c.serverCount;
    if (!c.reply.empty()) Reply("gettrash", c.reply);
    Reply("gettrashstatus", Status(2, 600));
    lantern::Object* piece = AShownPiece();
    trash->OnClickTrash(piece);
    // He goes in the same frame as the tap, while the request is still in flight, so the reply
    // finds no man to send. The reward must still be paid and the piece removed.
    if (c.manLeaves) lantern::Destroy(man->gameObject());
    // This wait is the deadlock test: if a path forgot to lift the block, the 5 s would run out
    // here.
    ASSERT_TRUE(RunUntil([&] { return !Blocked(); }, 5));
    EXPECT_EQ(Sent("gettrash"), c.sends ? 1 : 0);
    EXPECT_EQ(piece->activeSelf(), c.pieceStays);
    // The player data is fresh in each case, so the coins start at 0 and 15 can come only from the
    // reply.
    EXPECT_EQ(SystemData::PlayerData.GetItemNums(Define::AssignItem::Coin), c.rewarded ? 15 : 0);
    EXPECT_FALSE(trash->holdTrash.has_value());
    ExpectListsMatchTheFloor();
    // The piece (or another) can be tapped again.
    EXPECT_FALSE(piece->GetComponent<CtrlTrash>()->isAct);
  }
}

TEST_F(TrashFixture, AnAsleepManRefusesAndNothingChanges) {
  MakeTrash(2, 600);
  SystemData::ManData.isSleep = true;
  // With pieces left on the server, the refusal can come only from his sleep and not from an empty
  // count.
  SystemData::PlayerData.TrashNum = 2;
  lantern::Object* piece = AShownPiece();
  trash->OnClickTrash(piece);
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Sent("gettrash"), 0);
  EXPECT_TRUE(piece->activeSelf());
  EXPECT_FALSE(Blocked());
  // A refused tap must not leave the piece marked as the one being cleaned.
  EXPECT_EQ(trash->Target.get(), nullptr);
  ExpectListsMatchTheFloor();
}

}  // namespace
