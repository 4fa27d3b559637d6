/*
 * Plays the login, profile creation, account transfer, password, deletion and audio mute flows on
 * the real components, with the network and the popups replaced. The fixture's transport double
 * records each packet in sent and answers from replies, while the popup doubles only keep the
 * callback they get. A test triggers a request, runs frames with Settle, then calls the kept
 * callback as the player would. State is checked in LocalStore, SystemData and the popup manager,
 * which outlive single steps and are reset by SetUp. The name box at the end is tested alone,
 * without the fixture.
 */
#include "game/net/sys_login.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/audio/audio.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/audio/sys_music.h"
#include "game/base/local_store.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/net/login_popups.h"
#include "game/net/panel_input_name.h"
#include "game/net/panel_login.h"
#include "game/net/panel_setting.h"
#include "game/net/post_http.h"
#include "game/shell/sys_main.h"
#include "game/shell/testing/base_services.h"
#include "game/ui/ui_popup_mgr.h"

namespace {

using lantern::Engine;
using lantern::World;

// A login reply with available 0 leads to the name input, and a link_code of -1 means there is no
// code.
const char* kNoProfile = R"({"error_code":"200","available":0,"link_code":-1})";
const char* kProfile = R"({"error_code":"200","available":1,"link_code":48213377,"daily_bonus":-1})";

// The Login scene over a transport double that answers each gateway with the
// next canned body for it, and a name input double.
class LoginTest : public ::testing::Test {
 protected:
  // Much of the state is static and survives from test to test, so it is put back by hand before
  // any component is made. SetBackend(nullptr) also leaves the store without the keys of the test
  // before.
  void SetUp() override {
    Engine::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    SystemData::PlayerData = PlayerData();
    SystemData::ManData = ManData();
    SystemData::SceneName = "Login";
    SystemData::strNowScene = "Login";
    SystemData::Link_Code = -1;
    SystemData::Password.clear();
    auto services = testing_support::MakeBaseServicesWithEmptyScenes();
    lantern::Scene* base = services.base;
    popups = services.popups;
    main = base->CreateRoot("SysMain")->AddComponent<SysMain>();
    // Whatever SysMain began when it was added must not run beside the requests that a test starts
    // itself.
    main->StopAllSequences();
    World::Get().UnloadSceneNow("Patch");
    lantern::Scene* login = World::Get().CreateScene("Login");
    sys = login->CreateRoot("SysLogin")->AddComponent<SysLogin>();
    // These answer the requests that follow a login with a profile. A test then only needs to fill
    // in the gateways it is about.
    replies["chkitems"] = {R"({"error_code":"200","items":[]})"};
    replies["getstagestatus"] = {R"({"error_code":"200","stages":[{"stage_id":1000010,"status":1}]})"};
    replies["pass_stage"] = {R"({"error_code":"200","action_result":{}})"};
    // The packet is taken by value, so it lives in the coroutine's own frame across the wait. The
    // captured this lives in the closure instead, so PostHttpImpl has to stay set while a reply is
    // pending.
    Game::PostHttpImpl = [this](PacketA p) -> lantern::Task {
      sent.push_back(p);
      // The reply comes a frame after the call, which lets a test look at LoadingPage, or destroy
      // the scene, while a request is under way.
      co_await lantern::NextFrame();
      // A gateway without a canned body gets an empty queue here and answers with error 500.
      auto& queue = replies[p.gateway];
      std::string body = queue.empty() ? R"({"error_code":"500"})" : queue.front();
      // The last body is kept and repeats: a queue of A, B answers A, B, B and so on.
      if (queue.size() > 1) queue.erase(queue.begin());
      if (p.callback) p.callback(body);
    };
    // Nothing is shown. The arguments are kept for checking, and the test answers by calling
    // nameAnswer.
    LoginPopups::PopInputName = [this](int title, bool isgirl, std::function<void(std::string)> cb) {
      nameTitle = title;
      nameIsGirl = isgirl;
      nameAnswer = std::move(cb);
    };
    LoginPopups::PopInputTwo = [this](int title, const std::vector<int>& keys,
                                      std::function<void(std::string, std::string)> cb,
                                      const std::string& src, const InputTwoOptions& options) {
      twoTitle = title;
      twoKeys = keys;
      twoSrc = src;
      twoAnswer = std::move(cb);
      twoOptions = options;
    };
    // Texts with a placeholder where the real ones have one.
    Localization::SetTable([](int pkey) -> std::optional<Localization::Texts> {
      // Each text names its own key, so an expected tip can be written out: key 9001264 with 400
      // filled in reads "text 9001264 400". All three texts are alike, so the choice among them
      // doesn't matter.
      std::string t = "text " + std::to_string(pkey);
      if (pkey == 9001263 || pkey == 9001264 || pkey == 9001212) t += " {0}";
      return Localization::Texts{t, t, t};
    });
  }
  // The transport and popup doubles capture this fixture, so they are removed before it is
  // destroyed.
  void TearDown() override {
    Game::PostHttpImpl = nullptr;
    LoginPopups::ResetPopups();
    Localization::SetTable(nullptr);
    Engine::Get().ResetForTest();
  }
  std::vector<std::string> Gateways() const {
    std::vector<std::string> g;
    for (auto& p : sent) g.push_back(p.gateway);
    return g;
  }
  // Each reply takes one frame in the transport double, so 30 frames leave room for the longest
  // chain here, six requests one after another.
  void Settle() { Engine::Get().RunFrames(30); }

  // The fixture never deletes these components. The pointer sys must not be used once its object
  // is destroyed.
  UIPopupMgr* popups = nullptr;
  SysMain* main = nullptr;
  SysLogin* sys = nullptr;
  std::map<std::string, std::vector<std::string>> replies;
  // Packets in the order of sending. The double only appends, so a test that checks sent[0] more
  // than once has to clear the list between.
  std::vector<PacketA> sent;
  int nameTitle = 0;
  bool nameIsGirl = false;
  // Empty until the name input is opened, so it also tells whether the player was asked.
  std::function<void(std::string)> nameAnswer;
  int twoTitle = 0;
  std::vector<int> twoKeys;
  std::string twoSrc;
  std::function<void(std::string, std::string)> twoAnswer;
  InputTwoOptions twoOptions;
};

TEST_F(LoginTest, NewDeviceClearsOldKeysAsksForANameAndEntersTheFirstStage) {
  // Leftovers of an earlier account, in the store and in SystemData. They must be gone once the
  // server says there is no profile.
  for (const char* key : {"Tutorial", "PreStage", "TalkWithTime"}) LocalStore::SetString(key, "old");
  LocalStore::SetInt("LinkCode", 777);
  SystemData::Link_Code = 777;
  // The first login finds no profile. The one sent after createprofile finds the new profile and
  // its link code.
  replies["login"] = {kNoProfile, kProfile};
  replies["createprofile"] = {R"({"error_code":"200"})"};
  sys->SendLogin();
  EXPECT_EQ(popups->LoadingPage, 1);
  Settle();
  // The device had an account: it is told why a name is asked for, and
  // asked once the tip closes.
  EXPECT_EQ(popups->lastTip, SysMain::GetStringBypKey(9000134));
  // The name input must wait for the tip: only calling the tip's callback opens it.
  EXPECT_FALSE(nameAnswer);
  ASSERT_TRUE(popups->lastTipCallback);
  popups->lastTipCallback();
  ASSERT_TRUE(nameAnswer);
  EXPECT_EQ(nameTitle, 9001210);
  EXPECT_TRUE(nameIsGirl);
  for (const char* key : {"Tutorial", "PreStage", "TalkWithTime", "LinkCode"})
    EXPECT_FALSE(LocalStore::HasKey(key)) << key;
  EXPECT_EQ(popups->LoadingPage, 0);

  nameAnswer(" Ann <b>");
  Settle();
  // Stops the test here when too few packets went out, as the next lines index into sent.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[1].gateway, "createprofile");
  // The name is sent just as typed, with its outer spaces and angle brackets.
  EXPECT_EQ(sent[1].Field("playername"), " Ann <b>");
  EXPECT_EQ(sent[1].Field("manname"), "Hold");
  EXPECT_EQ(LocalStore::GetInt("LinkCode", -1), 48213377);
  // The full chain in order: after the second login come the items, then the stage list, then
  // pass_stage, and the Story scene follows.
  EXPECT_EQ(Gateways(), (std::vector<std::string>{"login", "createprofile", "login", "chkitems",
                                                  "getstagestatus", "pass_stage"}));
  EXPECT_TRUE(World::Get().IsLoaded("Story"));
  EXPECT_EQ(SystemData::SceneName, "Story");
}

TEST_F(LoginTest, FirstDeviceIsAskedForANameAtOnceAndARefusedNameIsShownBeforeAskingAgain) {
  replies["login"] = {kNoProfile, kNoProfile};
  replies["createprofile"] = {R"({"error_code":"400","error_msg":"playername must be 1 to 16 characters"})"};
  sys->SendLogin();
  Settle();
  EXPECT_TRUE(popups->lastTip.empty());
  ASSERT_TRUE(nameAnswer);
  // The callback is moved out and the member set to null explicitly, since a moved-from
  // std::function has no specified value. Only then does the last check prove that the player was
  // asked a second time.
  auto answer = std::move(nameAnswer);
  nameAnswer = nullptr;
  answer("a name far longer than sixteen");
  Settle();
  EXPECT_EQ(popups->lastTip, "text 9001212 playername must be 1 to 16 characters");
  // The refusal alone sends nothing more. Closing the tip sends a new login, and its reply without
  // a profile opens the name input again.
  EXPECT_EQ(Gateways(), (std::vector<std::string>{"login", "createprofile"}));
  ASSERT_TRUE(popups->lastTipCallback);
  popups->lastTipCallback();
  Settle();
  EXPECT_EQ(Gateways(), (std::vector<std::string>{"login", "createprofile", "login"}));
  EXPECT_TRUE(nameAnswer);
  EXPECT_EQ(popups->LoadingPage, 0);
}

TEST_F(LoginTest, LoginScreenShowsALinkCodeAsSoonAsOneIsStored) {
  lantern::Object* panel = World::Get().FindScene("Login")->CreateRoot("PanelLogin");
  auto* text = panel->CreateChild("linkID")->AddComponent<lantern::Text>();
  auto* login = panel->AddComponent<PanelLogin>();
  login->linkID = text;
  Settle();
  EXPECT_EQ(text->text, "");
  // Nothing is called on the panel after this, so running frames must be enough for its text to
  // change.
  SystemData::SaveLinkCode(48213377);  // what a transfer does
  Settle();
  EXPECT_EQ(text->text, "48213377");
}

TEST_F(LoginTest, LinkCodeIsStoredOnlyWhenThereIsOne) {
  struct Case {
    const char* what;
    int stored;  // -1: none
    const char* reply;
    int after;  // -1: no key
  } cases[] = {
      {"none either side", -1, R"({"error_code":"200","available":1,"link_code":-1})", -1},
      {"missing key, none stored", -1, R"({"error_code":"200","available":1})", -1},
      {"new code", -1, R"({"error_code":"200","available":1,"link_code":5})", 5},
      {"reply drops the code", 9, R"({"error_code":"200","available":1,"link_code":-1})", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case a store without the code that the previous case may have written.
    LocalStore::SetBackend(nullptr);
    SystemData::Link_Code = c.stored;
    if (c.stored != -1) LocalStore::SetInt("LinkCode", c.stored);
    sys->ReceiveLogin(c.reply);
    if (c.after == -1 && c.stored == -1) {
      EXPECT_FALSE(LocalStore::HasKey("LinkCode"));
    } else {
      // The fallback of -100 tells a missing key from a key that holds -1. The last case depends
      // on it: with 9 stored and -1 in the reply, the key stays and holds -1.
      EXPECT_EQ(LocalStore::GetInt("LinkCode", -100), c.after);
    }
  }
}

// Unlike a reply without a profile, an error reply says nothing about the account. The stored keys
// therefore stay, and no name is asked for.
TEST_F(LoginTest, ErrorReplyShowsTheCodeAndKeepsEveryKey) {
  LocalStore::SetString("Tutorial", "1000030");
  LocalStore::SetInt("LinkCode", 4242);
  SystemData::Link_Code = 4242;
  replies["login"] = {R"({"error_code":"401","error_msg":"bad cert"})"};
  sys->SendLogin();
  Settle();
  EXPECT_FALSE(nameAnswer);
  EXPECT_NE(popups->lastTip.find("401"), std::string::npos);
  EXPECT_EQ(LocalStore::GetString("Tutorial"), "1000030");
  EXPECT_EQ(LocalStore::GetInt("LinkCode"), 4242);
  EXPECT_EQ(popups->LoadingPage, 0);
  EXPECT_EQ(Gateways(), std::vector<std::string>{"login"});
}

// The server's yes is not enough: "48a" is accepted with 200, yet nothing is stored, not even the
// leading 48, and the player sees the same tip as for a refusal.
TEST_F(LoginTest, TransferStoresTheEnteredCodeOnlyWhenTheServerAgrees) {
  struct Case {
    const char* what;
    const char* code;
    const char* reply;
    int stored;  // -1: no key
    int tip;
  } cases[] = {
      {"accepted", "48213377", R"({"error_code":"200"})", 48213377, 9000131},
      {"refused", "48213377", R"({"error_code":"403"})", -1, 9000132},
      {"accepted but not a number", "48a", R"({"error_code":"200"})", -1, 9000132},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LocalStore::SetBackend(nullptr);
    SystemData::Link_Code = -1;
    // Each case looks at sent[0], so packets of the case before must go.
    sent.clear();
    replies["transacc"] = {c.reply};
    sys->OpenGetBackAccount();
    ASSERT_TRUE(twoAnswer);
    EXPECT_EQ(twoTitle, 9001270);
    EXPECT_EQ(twoKeys, (std::vector<int>{0, 9001240, 9001250}));
    EXPECT_FALSE(twoOptions.masked_1) << "the link code is shown";
    EXPECT_TRUE(twoOptions.masked_2) << "the password is masked";
    twoAnswer(c.code, "secret");
    Settle();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Field("link_code"), c.code);
    EXPECT_EQ(sent[0].Field("password"), "secret");
    if (c.stored == -1) {
      EXPECT_FALSE(LocalStore::HasKey("LinkCode"));
    } else {
      EXPECT_EQ(LocalStore::GetInt("LinkCode"), c.stored);
    }
    EXPECT_EQ(popups->lastTip, SysMain::GetStringBypKey(c.tip));
    EXPECT_EQ(popups->LoadingPage, 0);
  }
}

TEST_F(LoginTest, ReplyAfterTheSceneIsGoneStillReleasesTheHold) {
  replies["login"] = {kNoProfile};
  sys->SendLogin();
  EXPECT_EQ(popups->LoadingPage, 1);
  // The request is still pending here, so its reply arrives with the component gone. The loading
  // hold must still drop from 1 to 0, and no name input may open.
  lantern::DestroyImmediate(sys->gameObject());
  Settle();
  EXPECT_EQ(popups->LoadingPage, 0);
  EXPECT_FALSE(nameAnswer);
}

TEST_F(LoginTest, SettingPasswordChecksTheRepeatAndStoresOnlyOnSuccess) {
  auto* setting = World::Get().CreateScene("Main")->CreateRoot("PanelSetting")->AddComponent<PanelSetting>();
  SystemData::Link_Code = 31;
  setting->OnClickSetPassword();
  ASSERT_TRUE(twoAnswer);
  EXPECT_EQ(twoKeys, (std::vector<int>{9001240, 9001250, 9001260}));
  EXPECT_EQ(twoSrc, "31");
  EXPECT_TRUE(twoOptions.masked_1 && twoOptions.masked_2);
  // A repeat that differs is refused before the popup passes it on, so the
  // popup stays open with what was typed.
  ASSERT_TRUE(twoOptions.check);
  EXPECT_FALSE(twoOptions.check("abc", "abd"));
  EXPECT_EQ(popups->lastTip, SysMain::GetStringBypKey(9001262));
  EXPECT_TRUE(twoOptions.check("abc", "abc"));

  // Cleared so that the same tip below can only come from the second check.
  popups->lastTip.clear();
  // Calling the answer directly passes by the popup's check. The panel has to compare the two
  // entries again by itself and send nothing when they differ.
  twoAnswer("abc", "abd");
  Settle();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(popups->lastTip, SysMain::GetStringBypKey(9001262));

  // The first try fails and must leave the secret empty, and the second stores it. The failure tip
  // carries the error code 400, the success tip the link code 31.
  replies["setpassword"] = {R"({"error_code":"400"})", R"({"error_code":"200"})"};
  setting->SendSetPassword("abc", "abc");
  Settle();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Field("password"), "abc");
  EXPECT_EQ(popups->lastTip, "text 9001264 400");
  EXPECT_EQ(LocalStore::GetSecret("Password"), "");
  setting->SendSetPassword("abc", "abc");
  Settle();
  EXPECT_EQ(popups->lastTip, "text 9001263 31");
  EXPECT_EQ(LocalStore::GetSecret("Password"), "abc");
  EXPECT_FALSE(LocalStore::HasKey("Password"));  // never among the plain values
}

TEST_F(LoginTest, DeletingTheAccountGoesBackToLoginOnceTheTipCloses) {
  auto* setting = World::Get().CreateScene("Main")->CreateRoot("PanelSetting")->AddComponent<PanelSetting>();
  // SetUp left "Login" here, so without this change the last check would pass even if nothing
  // happened.
  SystemData::SceneName = "Main";
  replies["setsuicide"] = {R"({"error_code":"500"})", R"({"error_code":"200","died_left_time":604800})"};
  setting->SendDelAccount();
  Settle();
  EXPECT_TRUE(popups->lastTip.empty());
  setting->SendDelAccount();
  Settle();
  // Both tries sent a packet. Dropping the first, which got the 500 and showed no tip, leaves the
  // successful one to compare.
  sent.erase(sent.begin());
  EXPECT_EQ(Gateways(), std::vector<std::string>{"setsuicide"});
  ASSERT_TRUE(popups->lastTipCallback);
  popups->lastTipCallback();
  Settle();
  EXPECT_TRUE(World::Get().IsLoaded("Login"));
  EXPECT_EQ(SystemData::SceneName, "Login");
}

TEST_F(LoginTest, SelectorsShowAndSwitchTheAudioMutes) {
  lantern::Audio::Get().ResetForTest();
  auto* music = World::Get().base()->CreateRoot("SysMusic")->AddComponent<SysMusic>();
  music->SetSoundMute(true);
  lantern::Object* panel = World::Get().CreateScene("Main")->CreateRoot("PanelSetting");
  // The panel stays inactive until its selectors are built and assigned, so that it finds them in
  // place when it is switched on.
  panel->SetActive(false);
  auto* setting = panel->AddComponent<PanelSetting>();
  auto selector = [&](const char* name) {
    lantern::Object* o = panel->CreateChild(name);
    auto* group = o->AddComponent<CtrlSingleChoice>();
    for (const char* opt : {"On", "Off"}) {
      lantern::Object* b = o->CreateChild(opt);
      auto* choice = b->AddComponent<BtnSingleChoice>();
      choice->MyButton = b->AddComponent<ButtonEx>();
      group->SingleChoices.emplace_back(choice);
    }
    return group;
  };
  // Gives whether On and Off can be tapped, in that order. Music that plays has On selected and
  // gives (false, true), while muted sound gives (true, false).
  auto usable = [](CtrlSingleChoice* sel) {
    return std::pair{sel->SingleChoices[0]->MyButton->interactable,
                     sel->SingleChoices[1]->MyButton->interactable};
  };
  setting->singleChoiceMusic = selector("Music");
  setting->singleChoiceSound = selector("Sound");
  panel->SetActive(true);
  // The selected option is the one that is not tappable.
  EXPECT_EQ(usable(setting->singleChoiceMusic.get()), std::pair(false, true));
  EXPECT_EQ(usable(setting->singleChoiceSound.get()), std::pair(true, false));

  // The argument means on, the opposite of the stored mute: SetMusic(false) writes MusicMute 1,
  // and SetSound(true) writes SoundMute 0.
  setting->SetMusic(false);
  setting->SetSound(true);
  EXPECT_TRUE(music->IsMusicMute());
  EXPECT_FALSE(music->IsSoundMute());
  EXPECT_EQ(LocalStore::GetInt("MusicMute"), 1);
  EXPECT_EQ(LocalStore::GetInt("SoundMute"), 0);
  EXPECT_EQ(usable(setting->singleChoiceMusic.get()), std::pair(true, false));
  // Audio is shared by the whole program, so the mutes set here are undone for later tests.
  lantern::Audio::Get().ResetForTest();
}

// Runs without the fixture, so it resets the engine itself at both ends.
TEST(PanelInputNameTest, RandomNamesStayBelowTheRangeEndAndOkPassesTheText) {
  Engine::Get().ResetForTest();
  auto* obj = World::Get().CreateScene("Login")->CreateRoot("Panel_InputName");
  auto* field = obj->AddComponent<lantern::InputField>();
  auto* panel = obj->AddComponent<PanelInputName>();
  panel->Name = field;
  std::string got = "unset";
  int answers = 0;
  panel->Pop(9001210, true, [&](std::string n) {
    got = n;
    ++answers;
  });
  EXPECT_EQ(panel->RangeMin, Define::Project::GirlRandNameMin);
  EXPECT_EQ(panel->RangeMax, Define::Project::GirlRandNameMax);
  // A tiny range makes the half-open rule visible: from 10 to 13 only 10, 11 and 12 may come up.
  // In 300 even draws a missing value is practically impossible.
  panel->RangeMin = 10;
  panel->RangeMax = 13;
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) seen.insert(panel->RandomKey());
  EXPECT_EQ(seen, (std::set<int>{10, 11, 12}));
  panel->OnClickRandom();
  // No text table is set, so the lookup gives "Not found" and the key. A match at position 0 is a
  // prefix test that fits all of 10, 11 and 12.
  EXPECT_EQ(field->text().rfind("Not found 1", 0), 0u);
  // Nothing, or only spaces, is refused with a word and the box stays.
  auto* popups = World::Get().base()->CreateRoot("UIPopupMgr")->AddComponent<UIPopupMgr>();
  for (const char* empty : {"", "   "}) {
    field->SetText(empty);
    panel->OnClickOK();
    EXPECT_EQ(answers, 0) << '"' << empty << '"';
    EXPECT_EQ(popups->lastTip, SysMain::GetStringBypKey(9001211));
    EXPECT_FALSE(panel->closing());
  }
  // Spaces count only for the emptiness check, and the text is passed on untrimmed.
  field->SetText("  Ann ");
  panel->OnClickOK();
  EXPECT_EQ(got, "  Ann ");
  panel->OnClickOK();  // a second tap while closing passes nothing
  EXPECT_EQ(answers, 1);
  // Closing takes some frames, after which the box has removed its own object.
  Engine::Get().RunFrames(30);
  EXPECT_FALSE(World::Get().FindObject("Panel_InputName"));
  Engine::Get().ResetForTest();
}

}  // namespace
