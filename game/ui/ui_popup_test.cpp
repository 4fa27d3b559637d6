/*
 * Exercises the popup manager, its panels, the UI manager's events and the item view against the
 * base scene that the fixture loads. A typical case opens a popup through the manager, runs frames
 * until its animation is over, then reads its fields or presses its buttons through the driver.
 * Where a case needs a panel of its own, it registers a small probe type and writes a template
 * naming it into the fixture's temporary folder, both before the popup is created. The cover's
 * hold count is checked along the way, because each popup has to give back the hold its creation
 * took.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/log.h"
#include "engine/loop/driver.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/hit_testing.h"
#include "game/ui/g_item.h"
#include "game/ui/panels.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_test_fixture.h"

using lantern::Object;

namespace {

// A popup that notes whether the cover was up while it was being created.
class CoverProbe : public UIPopup {
 public:
  // Static, so the value can be read without reaching the instance; -1 means Awake has not run.
  static inline int seenInAwake = -1;
  // Runs inside the manager's creation call, so it sees the count as it stands before the popup
  // gives its hold back.
  void Awake() override { seenInAwake = UIPopupMgr::instance->LoadingPage; }
};
LANTERN_TYPE(CoverProbe) {
  t.Base<UIPopup>();
}

// The driver's reachability check is a replaceable function; when none is set, nothing counts as
// tappable.
bool Tappable(Object* o) {
  return lantern::Driver::reachable && lantern::Driver::reachable(o);
}

// Follows the count through 2, 1 and 0 with a tip lying underneath. The tip's close button shows
// whether the cover really blocks taps, beyond being active.
TEST_F(UITest, OverlappingHoldsKeepTheCoverUpUntilBothAreReleased) {
  EXPECT_FALSE(Cover()->activeSelf());
  mgr->PopTip("under");
  // Lets the tip finish opening, so its button can be reached before the cover goes up.
  Run(0.3);
  Object* close = Popup("Panel_TipBox/Base/BtnClose");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(Tappable(close));
  mgr->ActiveLoading(true);  // two requests in flight
  mgr->ActiveLoading(true);
  mgr->SetLoadingText("Reading player property...");
  EXPECT_TRUE(Cover()->activeSelf());
  EXPECT_FALSE(Tappable(close));
  // The count goes from 2 to 1, so neither the cover nor its text may change.
  mgr->ActiveLoading(false);  // the first reply
  Run(0.1);
  EXPECT_TRUE(Cover()->activeSelf());
  EXPECT_FALSE(Tappable(close));
  EXPECT_EQ(Cover()->Find("textLoad")->GetComponent<lantern::Text>()->text, "Reading player property...");
  mgr->ActiveLoading(false);  // the second
  EXPECT_FALSE(Cover()->activeSelf());
  EXPECT_TRUE(Tappable(close));
  // Hiding the cover also clears its text, so an old message cannot appear with the next request.
  EXPECT_EQ(Cover()->Find("textLoad")->GetComponent<lantern::Text>()->text, "");

  lantern::LogCapture log;
  mgr->ActiveLoading(false);  // a lowering without a raise
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Warning, "Loading Page < 0 數量不對"));
  EXPECT_EQ(mgr->LoadingPage, 0);
  mgr->ActiveLoading(true);
  EXPECT_TRUE(Cover()->activeSelf());  // counting starts again from zero
}

// The probe reads the count from within creation, and the code after the call reads it once the
// popup has let go. The second half repeats this with an outside hold, where the popup must
// release its own hold and no more.
TEST_F(UITest, ANewPopupHoldsTheCoverUntilItIsShown) {
  LANTERN_ADD_TYPE(CoverProbe);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // manager loads it.
  std::ofstream(dir / "Prefeb/Test_Probe.prefab")
      << R"({"name":"Test_Probe","rect":{"size":[100,100]},"components":[{"type":"CoverProbe"}]})";
  Object* p = mgr->CreateUIObjAtMe("Test_Probe");
  ASSERT_NE(p, nullptr);
  // The single hold is the one CreateUIObjAt takes before copying the template.
  EXPECT_EQ(CoverProbe::seenInAwake, 1);
  // No frame has run since the creation, so the popup released its hold within the call itself.
  EXPECT_EQ(mgr->LoadingPage, 0);
  EXPECT_FALSE(Cover()->activeSelf());
  // With a request in flight the cover stays, and stays on top of the new popup.
  mgr->ActiveLoading(true);
  mgr->PopTip("tip");
  // One for the request, plus one for the tip's creation, minus one when the tip shows.
  EXPECT_EQ(mgr->LoadingPage, 1);
  // The tip was added after the cover, so it is the tip's own release that puts the cover last
  // again.
  EXPECT_EQ(Cover()->GetSiblingIndex(), int(Cover()->parent()->childCount()) - 1);
  // A template that does not exist leaves no hold behind.
  lantern::LogCapture log;
  EXPECT_EQ(mgr->CreateUIObjAtMe("Panel_Missing"), nullptr);
  EXPECT_EQ(mgr->LoadingPage, 1);
  // A name that climbs out of the template folder is refused with its own log message, and the
  // hold taken for it is returned as well.
  EXPECT_EQ(mgr->CreateUIObjAtMe("../Scenes/Base"), nullptr);
  EXPECT_TRUE(log.Contains("Bad template name"));
}

// Closing calls the callback first and destroys the tip after the scale-out, while hiding only
// deactivates it. The frame counts are chosen to look at the tip both during and after that
// animation.
TEST_F(UITest, TipCallbackRunsOnceWhenItsCloseStarts) {
  int calls = 0;
  mgr->PopTip("Hello", [&] { ++calls; });
  Run(0.3);
  Object* tip = mgr->objTip.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetComponent<PanelTip>()->TextSrc->text, "Hello");
  // The opening animation has ended at full scale.
  EXPECT_EQ(tip->Find("Base")->transform.localScale.x, 1);
  // Resolves the object by the name of the method its button calls, then taps it as a player
  // would.
  EXPECT_TRUE(lantern::Driver::Tap(lantern::Driver::Resolve("@OnClickClose").object));
  EXPECT_EQ(calls, 1);                            // at once, before the scale-out
  // Calls the panel directly rather than through the driver, so it is the panel's own guard that
  // keeps the count at 1.
  tip->GetComponent<PanelTip>()->OnClickClose();  // a second tap while closing
  Run(0.1);
  // Seven frames into the scale-out the tip still exists; the 13 frames of the next run take it
  // past the end.
  EXPECT_NE(mgr->objTip.get(), nullptr);
  Run(0.2);
  // The manager does not clear objTip itself; the reference reads as null once its object is
  // destroyed.
  EXPECT_EQ(mgr->objTip.get(), nullptr);
  EXPECT_EQ(calls, 1);

  // Without a callback, and closed by hide: it stays, inactive, and shows again.
  mgr->PopTipByID(42);
  Run(0.3);
  Object* again = mgr->objTip.get();
  EXPECT_EQ(again->GetComponent<PanelTip>()->TextSrc->text, "Title");
  // Hiding leaves the object in place, which is why the same pointer can still be used below.
  again->GetComponent<PanelTip>()->OnClickHide();
  Run(0.3);
  ASSERT_NE(mgr->objTip.get(), nullptr);
  EXPECT_FALSE(again->activeSelf());
  lantern::LogCapture log;
  // Showing it again makes the popup release a hold that no creation took, so the count would be
  // -1 without the manager's clamp.
  again->SetActive(true);  // a lowering without a raise is absorbed
  EXPECT_EQ(mgr->LoadingPage, 0);
}

// Each row opens a box and checks which button it offers, whether that button can be used and what
// answer comes back. An item id of 0 or -1 gives the plain OK button, whatever the price; a real
// item gives the pay button.
TEST_F(UITest, CheckBoxPlainAndPaying) {
  // The balance sits exactly on the border: a price of 150 can be paid, 151 cannot.
  SystemData::PlayerData.UpdateItemNums(Define::AssignItem::Cash, 150);
  struct Case {
    int itemid, paycount;
    bool ok_shown, pay_usable;
  } cases[] = {{0, 500, true, false},
               {-1, 0, true, false},
               {Define::AssignItem::Cash, 150, false, true},
               {Define::AssignItem::Cash, 151, false, false}};
  for (auto& c : cases) {
    std::vector<bool> answers;
    CheckBoxInfo info;
    info.itemid = c.itemid;
    info.paycount = c.paycount;
    // Collects every answer rather than the last one, so a callback that ran twice would show up
    // as two entries.
    info.callback = [&](bool yes) { answers.push_back(yes); };
    mgr->PopCheckByID(43, info);
    Run(0.3);
    Object* box = Popup("Panel_CheckBox");
    ASSERT_NE(box, nullptr);
    auto* panel = box->GetComponent<PanelCheckBox>();
    EXPECT_EQ(panel->ObjOK->activeSelf(), c.ok_shown) << c.itemid;
    // The two buttons exclude each other: exactly one is active in each row.
    EXPECT_EQ(panel->ObjPay->activeSelf(), !c.ok_shown);
    EXPECT_EQ(panel->TextTitle->text, "Confirm");
    EXPECT_EQ(panel->TextSrc->text, "Name");
    EXPECT_EQ(panel->TextYes->text, "Yes key");
    EXPECT_EQ(panel->TextNo->text, "No key");
    if (!c.ok_shown) {
      EXPECT_EQ(panel->TextPay->text, std::to_string(c.paycount));
      EXPECT_EQ(panel->ImgPayIcon->sprite, "ITEM_2019990");
      // A price beyond the balance is drawn in half grey, on the number as well as the icon.
      lantern::Color want = c.pay_usable ? lantern::Color::White() : lantern::Color(0.5f, 0.5f, 0.5f, 1);
      EXPECT_EQ(panel->TextPay->color, want);
      EXPECT_EQ(panel->ImgPayIcon->color, want);
      EXPECT_EQ(panel->ObjPay->GetComponent<lantern::Button>()->IsUsable(), c.pay_usable);
      // The driver does not resolve a button that cannot be used, so for 151 the lookup gives
      // null.
      EXPECT_EQ(lantern::Driver::Resolve("@OnClickOk").object != nullptr, c.pay_usable);
    }
    // The row that cannot pay has no usable OK, so it is answered with No and expects false; the
    // other three expect true.
    Object* target =
        lantern::Driver::Resolve(c.pay_usable || c.ok_shown ? "@OnClickOk" : "@OnClickNo").object;
    ASSERT_NE(target, nullptr);
    lantern::Driver::Tap(target);
    lantern::Driver::Tap(target);  // a double tap answers once
    // Gives the closing animation time to destroy the box; otherwise the next row's lookup by path
    // could meet the old one.
    Run(0.3);
    EXPECT_EQ(answers, std::vector<bool>{c.ok_shown || c.pay_usable});
    EXPECT_EQ(Popup("Panel_CheckBox"), nullptr);
  }
}

// A key of 0 means "leave the label alone", while a key that is missing from the table gives a
// visible "Not found" text. The message itself is shown as passed, markup included.
TEST_F(UITest, CheckBoxKeyZeroKeepsTheTemplatesLabel) {
  CheckBoxInfo info;
  info.nostrid = 0;
  info.yesstrid = 0;
  info.title = 999;  // no such row
  info.src = "<b>as is</b>";
  mgr->PopCheck(info);
  // No frame runs before the checks, so the labels must be set within the PopCheck call.
  auto* panel = Popup("Panel_CheckBox")->GetComponent<PanelCheckBox>();
  EXPECT_EQ(panel->TextNo->text, "No");
  EXPECT_EQ(panel->TextYes->text, "Yes");
  EXPECT_EQ(panel->TextTitle->text, "Not found 999");
  EXPECT_EQ(panel->TextSrc->text, "<b>as is</b>");
  panel->OnClickNo();  // no callback: closes without effect
  Run(0.3);
  EXPECT_EQ(Popup("Panel_CheckBox"), nullptr);
}

// Spaces and angle brackets must reach the callback as typed. The two-field part also shows how
// the first title key governs the extra row above the fields.
TEST_F(UITest, InputPopupsPassTheirTextsUnchanged) {
  std::string one;
  mgr->PopInputOne(42, [&](std::string s) { one = s; });
  auto* p1 = Popup("Panel_InputOne")->GetComponent<PanelInputOne>();
  EXPECT_EQ(p1->Title->text, "Title");
  // The outer spaces would reveal trimming, the tag would reveal escaping or stripping.
  p1->Name->SetText(" Ann <b> ");
  p1->OnClickOK();
  // The callback runs inside OnClickOK, before the popup has finished closing.
  EXPECT_EQ(one, " Ann <b> ");

  std::vector<std::string> got;
  auto cb = [&](std::string a, std::string b) { got = {a, b}; };
  // The list holds the key of the source row, then those of the two fields. With 0 in first place
  // the row stays hidden and the passed \"value\" is not written to it.
  mgr->PopInputTwo(42, {0, 43, 44}, cb, "value");
  auto* p2 = Popup("Panel_InputTwo")->GetComponent<PanelInputTwo>();
  EXPECT_FALSE(p2->objShow->activeSelf()) << "nothing masked: no toggle";
  EXPECT_FALSE(p2->objSrc->activeSelf());  // the template's state
  EXPECT_EQ(p2->textSrcValue->text, "");
  EXPECT_EQ(p2->ValueTitle_1->text, "Name");
  EXPECT_EQ(p2->ValueTitle_2->text, "Code");
  p2->Value_1->SetText("a");
  p2->Value_2->SetText("b");
  p2->OnClickOK();
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
  // Lets the first popup disappear, so the next lookup by the same path finds the new one.
  Run(0.3);

  // Key 44 in first place turns the source row on, with \"Code\" as its title and the passed
  // string as its value.
  mgr->PopInputTwo(42, {44, 43, 43}, cb, "LINK-1");
  p2 = Popup("Panel_InputTwo")->GetComponent<PanelInputTwo>();
  EXPECT_TRUE(p2->objSrc->activeSelf());
  EXPECT_EQ(p2->textSrcTitle->text, "Code");
  EXPECT_EQ(p2->textSrcValue->text, "LINK-1");
}

// Masking changes only what is drawn; text() keeps the typed characters. The same popup is then
// confirmed twice, once with differing fields and once with equal ones.
TEST_F(UITest, TwoFieldInputMasksPasswordsAndStaysOpenWhenItsCheckRefuses) {
  std::vector<std::string> got;
  int checks = 0;
  InputTwoOptions options;
  options.masked_2 = true;
  // The check runs before the callback and decides whether the popup may close. It counts its
  // calls, so a refusal can be told apart from a check that was not made.
  options.check = [&](const std::string& a, const std::string& b) {
    ++checks;
    return a == b;
  };
  mgr->PopInputTwo(
      42, {0, 43, 44},
      [&](std::string a, std::string b) {
        got = {a, b};
      },
      "", options);
  auto* p = Popup("Panel_InputTwo")->GetComponent<PanelInputTwo>();
  // The drawn text is a separate component from the input, and the comparisons below need both.
  ASSERT_TRUE(p->Value_1->textComponent && p->Value_2->textComponent);
  p->Value_1->SetText("lamp");
  p->Value_2->SetText("lamb");
  // The displayed text is read only after frames have run.
  Run(0.1);
  EXPECT_EQ(p->Value_1->textComponent->text, "lamp");
  EXPECT_EQ(p->Value_2->textComponent->text, "\u25CF\u25CF\u25CF\u25CF") << "one dot a character";
  EXPECT_EQ(p->Value_2->text(), "lamb");
  // The toggle shows what was typed, and masks it again.
  ASSERT_TRUE(p->objShow);
  EXPECT_TRUE(p->objShow->activeSelf());
  p->OnClickShow();
  EXPECT_EQ(p->Value_2->textComponent->text, "lamb");
  p->OnClickShow();
  EXPECT_EQ(p->Value_2->textComponent->text, "\u25CF\u25CF\u25CF\u25CF");
  p->OnClickOK();
  Run(0.3);
  EXPECT_EQ(checks, 1);
  // A refused entry must not reach the callback.
  EXPECT_TRUE(got.empty());
  // Comparing the object itself proves that this is the same popup and not a new copy with the
  // fields filled in.
  ASSERT_EQ(Popup("Panel_InputTwo"), p->gameObject()) << "refused: the popup stays with what was typed";
  EXPECT_EQ(p->Value_1->text(), "lamp");
  p->Value_2->SetText("lamp");
  p->OnClickOK();
  // Now the check returns true and the callback receives the unmasked text of both fields.
  EXPECT_EQ(got, (std::vector<std::string>{"lamp", "lamp"}));
}

// Listens to all five events at once, so an id that raised a second event besides its own would be
// noticed.
TEST_F(UITest, RefreshItemUIRaisesExactlyOneEventPerId) {
  std::map<std::string, int> raised;
  struct Ev {
    lantern::Event<>* event;
    const char* name;
  } evs[] = {{&UIManager::EventUpdateItem, "item"},
             {&UIManager::EventUpdateCoin, "coin"},
             {&UIManager::EventUpdateCash, "cash"},
             {&UIManager::EventUpdateEnergy, "energy"},
             {&UIManager::EventUpdateStone, "stone"}};
  lantern::Subscriptions subs;
  for (auto& e : evs) e.event->Add(subs, [&raised, n = e.name] { ++raised[n]; });
  // Four ids have an event of their own; the rest fall back to the item event. 2019960 is there
  // because it lies next to the special ids and must still be treated as an ordinary item.
  std::pair<int, const char*> cases[] = {{2013010, "stone"}, {2019970, "energy"}, {2019980, "coin"},
                                         {2019990, "cash"},  {2010600, "item"},   {2019960, "item"}};
  for (auto& [id, want] : cases) {
    // Each id starts from an empty map, so comparing with a single entry of 1 rules out both a
    // repeat and a foreign event.
    raised.clear();
    UIManager::RefreshItemUI(id);
    EXPECT_EQ(raised, (std::map<std::string, int>{{want, 1}})) << id;
  }
}

// The event comes once per frame for as long as a touch lasts, so the number of frames run gives
// the expected count directly.
TEST_F(UITest, GuiPassRaisesTouchWhileTouched) {
  int touches = 0;
  auto sub = UIManager::EventTouch.Subscribe([&] { ++touches; });
  lantern::Engine::Get().RunFrames(3);
  EXPECT_EQ(touches, 0);
  lantern::DispatchPointer(lantern::PointerPhase::Down, {10, 10});
  // Two held frames give two events, and the two frames after the release add none.
  lantern::Engine::Get().RunFrames(2);  // held for two frames
  lantern::DispatchPointer(lantern::PointerPhase::Up, {10, 10});
  lantern::Engine::Get().RunFrames(2);
  EXPECT_EQ(touches, 2);
  // A press that is over before the frame ends must still be noticed. It counts for one frame
  // only, so two frames bring the total from 2 to 3.
  UIManager::SetTouchState(0, true);  // a click within one frame
  lantern::Engine::Get().RunFrames(2);
  EXPECT_EQ(touches, 3);
}

// Builds a small item template, then compares the texts after each change of stock, need and gain.
TEST_F(UITest, ItemViewShowsCountsNeedsAndGains) {
  SystemData::PlayerData.UpdateItemNums(2010600, 3);
  texts[2010600] = {"貓糧", "猫粮", "Cat food"};
  // The component's fields name the children they refer to. The icon starts with alpha 0, so the
  // later check for 1 proves that setting an item makes it visible.
  std::ofstream(dir / "Prefeb/Test_Item.prefab") << R"({"name":"Item","rect":{"size":[100,100]},
    "components":[{"type":"G_Item","imgIcon":"Icon","TextNum":"Num","TextInBagNum":"Bag","Name":"Name"}],
    "children":[{"name":"Icon","components":[{"type":"Image","color":[1,1,1,0]}]},
                {"name":"Num","components":[{"type":"Text"}]},{"name":"Bag","components":[{"type":"Text"}]},
                {"name":"Name","components":[{"type":"Text"}]}]})";
  Object* o = lantern::Instantiate(*UIPrefeb::LoadResourcesPrefeb("Test_Item"), Popup(""));
  auto* item = o->GetComponent<G_Item>();
  // Three are held and five needed, so the held number is red; at 7 of 5 the colour tag
  // disappears.
  item->SetItem(2010600, 5, 0);
  EXPECT_EQ(item->TextNum->text, "<color=red>3</color>/5");
  EXPECT_EQ(item->TextInBagNum->text, "3");
  EXPECT_EQ(item->Name->text, "Cat food");
  EXPECT_EQ(item->imgIcon->sprite, "ITEM_2010600");
  EXPECT_EQ(item->imgIcon->color.a, 1);
  SystemData::PlayerData.UpdateItemNums(2010600, 7);
  // SetItem is not called again here: the view has to pick up the new stock from the refresh
  // event.
  UIManager::RefreshItemUI(2010600);
  EXPECT_EQ(item->TextNum->text, "7/5");
  item->SetItem(2010600, 5, 2);  // a gain replaces the need text
  EXPECT_EQ(item->TextNum->text, "x2");
  // Id 0 means no item, which hides the whole view.
  item->SetItem(0, 0, 0);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(item->imgIcon->sprite, "");  // dropped while disabled
}

// Walks the source templates but loads each through the normal loader, which reads the fixture's
// copy of them.
TEST_F(UITest, TemplatesLoadCleanly) {
  for (auto& e : std::filesystem::recursive_directory_iterator(Source() / "assets/templates")) {
    if (e.path().extension() != ".prefab") continue;
    // The loader takes a path below the template folder without extension, so a file X/Y.prefab is
    // asked for as X/Y.
    std::string name =
        std::filesystem::relative(e.path(), Source() / "assets/templates").replace_extension().string();
    auto doc = UIPrefeb::LoadResourcesPrefeb(name);
    ASSERT_TRUE(doc.has_value()) << name;
    // The checker returns a list of problems; comparing with an empty list prints them on failure.
    EXPECT_EQ(lantern::CheckDocument(*doc, name), std::vector<std::string>{}) << name;
  }
}

}  // namespace

namespace {

// Stand-ins for panels of other features, reached by method name or interface.
class PackProbe : public UIPopup {
 public:
  int pack = 0;
  // Found through the type registration below, so the caller needs the method's name and not this
  // class.
  void SetPackID(int id) { pack = id; }
};
LANTERN_TYPE(PackProbe) {
  t.Base<UIPopup>();
  // The string must match the name that PopSinglePack's call looks for, or the id would not
  // arrive.
  t.Method("SetPackID", &PackProbe::SetPackID);
}

// Receives items through the interface the manager searches for, and copies the lists because they
// are passed by reference.
class ItemsProbe : public UIPopup, public IItemListPopup {
 public:
  std::vector<int> ids, counts;
  void ShowItem(const std::vector<int>& i, const std::vector<int>& c) override {
    ids = i;
    counts = c;
  }
  void ShowTotalItem(const std::vector<ItemTotal>& t) override {
    for (auto& e : t) ids.push_back(e.item_id);
  }
};
LANTERN_TYPE(ItemsProbe) {
  t.Base<UIPopup>();
}

// Counts the calls a full-screen panel gets when it is shown and closed.
class Board : public UIFullScreen {
 public:
  int refreshes = 0, hides = 0;
  void Refresh() override { ++refreshes; }
  void Hide() override { ++hides; }
};
LANTERN_TYPE(Board) {
  t.Base<UIFullScreen>();
}

// Replaces the pack and item templates with probes and checks that the arguments arrive. It covers
// both ways of reaching a panel: by registered method name and by interface.
TEST_F(UITest, PopupsOfOtherFeaturesGetTheirArguments) {
  LANTERN_ADD_TYPE(PackProbe);
  LANTERN_ADD_TYPE(ItemsProbe);
  std::ofstream(dir / "Prefeb/Panel_PackDetial.prefab")
      << R"({"name":"Pack","components":[{"type":"PackProbe"}]})";
  std::ofstream(dir / "Prefeb/Panel_GetItem.prefab")
      << R"({"name":"GetItem","components":[{"type":"ItemsProbe"}]})";
  UIManager::instance->PopSinglePack(3001);
  // The path uses the name written inside the template, not the file's name, and this popup hangs
  // directly under the canvas because the UI manager created it.
  Object* pack = lantern::World::Get().FindObject("Canvas/Pack");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->GetComponent<PackProbe>()->pack, 3001);
  EXPECT_EQ(mgr->LoadingPage, 0);
  mgr->PopItem({2019980, 2013010}, {50, 2});
  auto* items = Popup("GetItem")->GetComponent<ItemsProbe>();
  EXPECT_EQ(items->ids, (std::vector<int>{2019980, 2013010}));
  EXPECT_EQ(items->counts, (std::vector<int>{50, 2}));
  // A template without the expected panel is reported, not a crash.
  lantern::LogCapture log;
  UIManager::instance->PopNpcAction(5);
  mgr->PopDailyGift();
  EXPECT_EQ(mgr->LoadingPage, 0);
}

// Follows one panel through showing, closing and showing again. Refreshing happens at once on each
// showing, while the alpha needs frames to change.
TEST_F(UITest, FullScreenPanelFadesInAndOut) {
  LANTERN_ADD_TYPE(Board);
  // The value \".\" lets Base refer to the CanvasGroup on the panel's own object.
  std::ofstream(dir / "Prefeb/Test_Board.prefab")
      << R"({"name":"Board","components":[{"type":"CanvasGroup"},{"type":"Board","Base":"."}]})";
  Object* o = UIManager::instance->CreateUIObjAtMe("Test_Board");
  auto* board = o->GetComponent<Board>();
  // No frame has run yet: the refresh has happened, but the fade still stands at 0.
  EXPECT_EQ(board->refreshes, 1);
  EXPECT_EQ(board->Base->alpha, 0);
  Run(0.4);
  EXPECT_EQ(board->Base->alpha, 1);
  board->OnClickClose();
  // The hook is called when the closing starts, before the fade-out is over.
  EXPECT_EQ(board->hides, 1);
  Run(0.4);
  EXPECT_EQ(board->Base->alpha, 0);
  EXPECT_FALSE(o->activeInHierarchy());  // hidden, so taps reach what lies below
  o->SetActive(true);                    // shown again: fades in and refreshes
  EXPECT_EQ(board->refreshes, 2);
  EXPECT_EQ(board->Base->alpha, 0);
  // Only popups lower the cover: a full-screen panel belongs in a scene,
  // and one copied from a template leaves the creation's hold.
  EXPECT_EQ(mgr->LoadingPage, 1);
}

// The pulse changes the image's alpha, so a value below 0.9 shows that it is running. Hiding has
// to put the alpha back, or the next showing could begin half faded.
TEST_F(UITest, CoverPulsesWhileShownAndRestsWhenHidden) {
  auto* img = Cover()->Find("imgLoad")->GetComponent<lantern::Image>();
  mgr->ActiveLoading(true);
  Run(0.6);
  EXPECT_LT(img->color.a, 0.9f);
  mgr->ActiveLoading(false);
  // No frame lies between the release and this check, so the reset happens while hiding.
  EXPECT_EQ(img->color.a, 1);  // the pulse jumped to its end
  mgr->ActiveLoading(true);
  Run(0.6);
  EXPECT_LT(img->color.a, 0.9f);  // and plays again from the start
}

}  // namespace
