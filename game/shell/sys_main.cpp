#include "game/shell/sys_main.h"

#include <chrono>
#include <utility>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/content/toolkit_scenes.h"
#include "game/features/sys_gift.h"
#include "game/features/sys_pack.h"
#include "game/house/sys_house.h"
#include "game/net/flow_hooks.h"
#include "game/net/post_http.h"
#include "game/story/story_board.h"
#include "game/story/sys_story.h"
#include "game/story/tutorial.h"
#include "game/ui/panels.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

using lantern::Log;
using lantern::Task;

LANTERN_TYPE(SysMain) {}

namespace {
UIPopupMgr* Popups() {
  return UIPopupMgr::instance;
}
void Hold(bool on) {
  if (auto* p = Popups()) p->ActiveLoading(on);
}
void LoadingText(const std::string& s) {
  if (auto* p = Popups()) p->SetLoadingText(s);
}
void Tip(const std::string& s, std::function<void()> cb = {}) {
  if (auto* p = Popups()) p->PopTip(s, std::move(cb));
}
}  // namespace

void SysMain::Awake() {
  instance = this;
  SysStoryBook::PayStory = [this](int id) { PayStory(id); };
  SysStoryBook::StartStory = [this](int id) { StartStory(id); };
  Tutorial::CheckTutorial = [this] { return CheckTutorial(); };
  Tutorial::SendSetManName = [this](const std::string& name, std::function<void(bool)> done) {
    SendSetManName(name, std::move(done));
  };
  SysStory::EndStory = [this] { EndStory(); };
  Game::FailedToConnect = [this] { FailedToConnect(); };
  FlowHooks::SendToSever = [this](PacketA p) { return SendToSever(std::move(p)); };
  FlowHooks::ReadyLogin = [this](const PacketDefine::LoginData& data) { ReadyLogin(data); };
  FlowHooks::BackToLogin = [this] { BackToLogin(); };
  FlowHooks::InitEnergyTimer = [this](double sec) { InitEnergyTimer(sec); };
  FlowHooks::InitSixGiftTimer = [this](double sec) { InitSixGiftTimer(sec); };
  FlowHooks::InitHarvestTime = [this](Define::TickerType type, double sec) { InitHarvestTime(type, sec); };
  // The gift box countdown shows on the house's gift controller, when there is one.
  RefreshGiftTimer = [](lantern::WallTime t) {
    if (SysGift::instance) SysGift::instance->RefreshTimer(t);
  };
  ReadyOpenGift = [] {
    if (SysGift::instance) SysGift::instance->ReadyOpenGift();
  };
  RefreshPacks = [] {
    if (SysPack::instance) SysPack::instance->GetPack();
  };
  // The man's state tip and the harvests show in the house, when it is loaded.
  CheckManStateTip = [] {
    if (SysHouse::instance) SysHouse::instance->CheckManStateTip();
  };
  RefeshHarvest = [] {
    if (SysHouse::instance) SysHouse::instance->RefeshHarvest(nullptr);
  };
  // Persisting across scene loads is given: this object lives in the base
  // scene, which is never unloaded. The JSON null rule is the reply
  // decoders' default (a missing or null key keeps the field's default).
  StartSequence(ToPatch(), "ToPatch");
}

void SysMain::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
    SysStoryBook::PayStory = nullptr;
    SysStoryBook::StartStory = nullptr;
    Tutorial::CheckTutorial = nullptr;
    Tutorial::SendSetManName = nullptr;
    SysStory::EndStory = nullptr;
    Game::FailedToConnect = nullptr;
    FlowHooks::ClearAll();
    RefreshGiftTimer = nullptr;
    ReadyOpenGift = nullptr;
    CheckManStateTip = nullptr;
    RefeshHarvest = nullptr;
  }
}

lantern::SequenceHandle SysMain::SendToSever(PacketA packet) {
  // The name is taken before the packet moves into the sequence.
  std::string name = "PostHttp " + packet.gateway;
  return StartSequence(Game::PostHttp(std::move(packet)), std::move(name));
}

std::string SysMain::GetStringBypKey(int pkey) {
  return Localization::GetString(pkey);
}

Task SysMain::ChangeScene(std::string del, std::string add) {
  co_await ToolKit::ChangeScene(std::move(del), std::move(add));
}

Task SysMain::ToPatch() {
  co_await lantern::World::Get().LoadScene("Patch");
  Hold(false);
}

void SysMain::ReadyLogin(const PacketDefine::LoginData& data) {
  Hold(true);
  SystemData::SaveLoginData(data);
  InitGachaTime(data.gacha_status);
  InitEnergyTimer(data.energy_time_left);
  RegisterEnergyLoop();
  InitSixGiftTimer(data.six_hour_bonus);
  InitHarvestTime(Define::TickerType::GreenPot, data.greenpot_time_left);
  InitHarvestTime(Define::TickerType::PerplePot, data.purplepot_time_left);
  InitHarvestTime(Define::TickerType::Tree, data.treeladder_time_left);
  StartSequence(LoginToMain(), "LoginToMain");
}

Task SysMain::LoginToMain() {
  LoadingText("Reading player property...");
  co_await lantern::WaitSequence(
      SendToSever(Packet::GetAllItem([this](const std::string& b) { ReceiveGetAllItem(b); })));
  LoadingText("Reading player journey data...");
  co_await lantern::WaitSequence(
      SendToSever(Packet::GetAllStage([this](const std::string& b) { ReceiveGetAllStage(b); })));
  if (RefreshPacks) RefreshPacks();
  // Without the stage table the progress is unknown: the defaults would read
  // as a new player's and replay the first story, so the house is the way on
  // and the next login checks the tutorial again.
  bool tutorial = stagesRead && CheckTutorial();
  if (!stagesRead) Log::Warning("Stage status not read: tutorial check skipped");
  if (!tutorial) {
    co_await GoHomeFromLogin();
    if (SystemData::PlayerData.DailyBonus != -1) {
      if (auto* p = Popups()) p->PopDailyGift();
    }
  }
  Hold(false);
  co_await lantern::EndOfFrame();
  if (SystemData::PlayerData.IsSuicide) {
    PopCancelDelAccountCheck();
    co_return;
  }
  if (CheckManStateTip) CheckManStateTip();
  StartSequence(UnBlock(), "UnBlock");
}

Task SysMain::GoHomeFromLogin() {
  LoadingText("preparing to go home...");
  co_await ChangeScene("Login", "Loading");
  co_await ChangeScene("Loading", "Main");
  SystemData::SceneName = "Main";
}

Task SysMain::RefusedStageToHome() {
  co_await GoHomeFromLogin();
  Hold(false);
  StartSequence(UnBlock(), "UnBlock");
}

Task SysMain::UnBlock() {
  co_await lantern::EndOfFrame();
  if (auto* ui = UIManager::instance) {
    if (auto* block = ui->objPanelBlock.get()) block->SetActive(false);
  }
}

void SysMain::ReceiveGetAllItem(const std::string& body) {
  auto m = PacketDefine::ParseAllItem(body);
  if (m.ok()) {
    SystemData::SaveAllItems(m.items);
  } else {
    Tip("_更新道具失敗 error code: " + m.error_code + "error msg: " + m.error_msg);
  }
}

void SysMain::ReceiveGetAllStage(const std::string& body) {
  auto m = PacketDefine::ParseAllStage(body);
  stagesRead = m.ok();
  if (m.ok()) {
    SystemData::SaveAllStages(m.stages);
  } else {
    Tip("_更新關卡失敗 error code: " + m.error_code + "error msg: " + m.error_msg);
  }
}

bool SysMain::CheckTutorial() {
  Story& story = SystemData::PlayerData.myStory;
  const int C = Define::Project::Chapter1Stage1;
  int L = story.lastStage;
  int T = story.GetTutorial();
  if (L > C || (L == C && T == -1)) return false;
  // Inside the tutorial run there is always a stage open to lead on to (a new
  // player has the first one); with none open (stages finished by hand)
  // there is nothing to lead on from.
  if (!HasUnlockedMainStage()) {
    Log::Info("Check Tutorial: no main-story stage is unlocked");
    return false;
  }
  if (T >= C || T > L || T == -1) {
    int mark = L == C ? Define::Project::TutorialEndID : std::max(L - 10, Define::Project::FirstStageID);
    story.SetTutorial(mark);
    T = mark;
  }
  Log::Info("Check Tutorial: " + std::to_string(T));
  if (T == L && SystemData::PlayerData.GetStageStatu(L) == Define::StageStatu::UnLock) {
    PayStory(L);
  } else {
    StartStory(T);
  }
  return true;
}

bool SysMain::HasUnlockedMainStage() {
  for (auto [id, statu] : SystemData::PlayerData.Stages) {
    if (statu == Define::StageStatu::UnLock && SystemData::IsMainStoryStage(id)) return true;
  }
  return false;
}

void SysMain::PayStory(int id) {
  SystemData::PlayerData.myStory.playStage = id;
  SendFinishStage(id);
}

void SysMain::SendFinishStage(int id) {
  Hold(true);
  Log::Info("_送出完成關卡: " + std::to_string(id));
  SendToSever(Packet::UnlockStage(id, [this](const std::string& b) { ReceiveFinishStage(b); }));
}

void SysMain::ReceiveFinishStage(const std::string& body) {
  auto m = PacketDefine::ParseFinishStage(body);
  Hold(false);
  if (!m.ok()) {
    Tip("_完成關卡失敗 error code: " + m.error_code + " error msg: " + m.error_msg);
    // Refused while the login's tutorial check held the flow: no scene
    // follows the login, so the player goes on to the house.
    if (SystemData::SceneName == "Login") {
      Hold(true);
      StartSequence(RefusedStageToHome(), "RefusedStageToHome");
    }
    return;
  }
  const auto& r = m.action_result;
  // A slot whose item id is 0 names no item.
  for (auto [id, nums] : {std::pair{r.item_01, r.item_01_nums}, std::pair{r.item_02, r.item_02_nums},
                          std::pair{r.item_03, r.item_03_nums}}) {
    if (id != 0) SystemData::PlayerData.UpdateItemNums(id, nums);
  }
  passedStage_ = SystemData::PlayerData.myStory.playStage;
  StartSequence(ToStory(), "ToStory");
}

void SysMain::StartStory(int id) {
  Hold(true);
  SystemData::PlayerData.myStory.playStage = id;
  StartSequence(ToStory(), "ToStory");
}

Task SysMain::ToStory() {
  CloseRecipeTip();
  LoadingText("Summoning character...");
  co_await ChangeScene(SystemData::SceneName, "Loading");
  co_await ChangeScene("Loading", "Story");
  SystemData::SceneName = "Story";
  Hold(false);
}

void SysMain::EndStory() {
  Hold(true);
  StartSequence(StoryToMain(), "StoryToMain");
}

Task SysMain::StoryToMain() {
  LoadingText("Reading player journey data...");
  co_await lantern::WaitSequence(
      SendToSever(Packet::GetAllStage([this](const std::string& b) { ReceiveGetAllStage(b); })));
  LoadingText("preparing to go home...");
  co_await ChangeScene("Story", "Loading");
  co_await ChangeScene("Loading", "Main");
  SystemData::SceneName = "Main";
  StoryEndShow();
  Hold(false);
  StartSequence(UnBlock(), "UnBlock");
}

void SysMain::StoryEndShow() {
  int T = SystemData::PlayerData.myStory.GetTutorial();
  Log::Info("Story End Show Tutorial: " + std::to_string(T));
  // Without a fresh stage table the mark may lag the server: no step is shown
  // on stale progress (the next login checks again).
  if (!stagesRead) {
    Log::Warning("Stage status not read: no tutorial step");
  } else if (T != -1 && T <= Define::Project::Chapter1Stage1) {
    if (auto* ui = UIManager::instance) ui->CreateUIObjAtMe("Tutorial/" + std::to_string(T));
  }
  int passed = std::exchange(passedStage_, 0);
  if (passed != 0 && passed == SystemData::PlayerData.myStory.preStage) ShowRecipeUnlockTip(passed);
}

void SysMain::ShowRecipeUnlockTip(int stage) {
  auto* p = Popups();
  if (!p) return;
  for (const auto& [pkey, recipe] : Game::sheetAlchemy) {
    if (recipe.Unlock_Stage != stage) continue;
    lantern::Object* before = p->objTip.get();
    p->PopTip(Localization::Format(GetStringBypKey(9000502), {GetStringBypKey(pkey)}));
    if (p->objTip.get() != before) recipeTip_ = p->objTip;
    return;
  }
}

void SysMain::CloseRecipeTip() {
  lantern::Object* o = recipeTip_.get();
  recipeTip_.Reset(nullptr);
  if (auto* tip = o ? o->GetComponentInChildren<PanelTip>() : nullptr) tip->OnClickClose();
}

std::string SysMain::CleanName(const std::string& name) {
  // Keeps word characters of any script: every multi-byte UTF-8 character
  // counts as a letter, which is what the name fields hold; ASCII is
  // filtered exactly. The scan is linear, so no time budget can run out.
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > name.size()) break;
    if (len == 1) {
      if (std::isalnum(c) || c == '_' || c == '.' || c == '@' || c == '-') out.push_back(char(c));
    } else if (IsWordCodePoint(name.substr(i, len))) {
      out.append(name, i, len);
    }
    i += len;
  }
  return out;
}

void SysMain::SendSetManName(const std::string& name, std::function<void(bool)> done) {
  std::string clean = CleanName(name);
  if (clean.empty()) {
    // Nothing the server could take: asked for again once the tip is read.
    Tip(GetStringBypKey(9001211), [done] {
      if (done) done(false);
    });
    return;
  }
  Hold(true);
  SystemData::ManData.Name = clean;
  SendToSever(Packet::SetManName(
      clean, [this, done = std::move(done)](const std::string& b) { ReceiveSetManName(b, done); }));
}

void SysMain::ReceiveSetManName(const std::string& body, std::function<void(bool)> done) {
  Log::Info("Receive SetManName");
  auto m = PacketDefine::ParseBaseMsg(body);
  Hold(false);
  if (!m.ok()) {
    SystemData::ManData.Name = Define::Project::OrginManName;
    Tip("_更新男角名稱失敗 error code: " + m.error_code + "error msg: " + m.error_msg, [done] {
      if (done) done(false);
    });
    return;
  }
  if (done) done(true);
  Story& story = SystemData::PlayerData.myStory;
  story.SetTutorial(story.lastStage);
  CheckTutorial();
}

void SysMain::FailedToConnect() {
  if (auto* p = Popups()) {
    p->PopTipByID(9000081, [] {
      if (SysMain::instance) SysMain::instance->BackToLogin();
    });
  }
}

void SysMain::BackToLogin() {
  if (SystemData::SceneName != "Login") StartSequence(MainToLogin(), "MainToLogin");
}

Task SysMain::MainToLogin() {
  // A failure during a story leaves the Story scene current: remove that one.
  std::string from = SystemData::SceneName == "Story" ? "Story" : "Main";
  co_await ChangeScene(from, "Loading");
  co_await ChangeScene("Loading", "Login");
  SystemData::SceneName = "Login";
  Hold(false);
}

void SysMain::PopCancelDelAccountCheck() {
  auto* p = Popups();
  if (!p) return;
  CheckBoxInfo info;
  info.src = GetStringBypKey(9001603);
  info.yesstrid = 9001606;
  info.nostrid = 9000610;
  info.callback = [](bool yes) {
    if (SysMain::instance) SysMain::instance->SendCancelDelAccount(yes);
  };
  p->PopCheck(std::move(info));
}

void SysMain::SendCancelDelAccount(bool isyes) {
  if (isyes) {
    if (auto* p = Popups()) {
      std::string when =
          SystemData::PlayerData.SuicideTime ? FormatDateTime(*SystemData::PlayerData.SuicideTime) : "";
      p->PopTip(Localization::Format(GetStringBypKey(9001602), {when}), [] {
        if (SysMain::instance) SysMain::instance->BackToLogin();
      });
    }
    return;
  }
  SendToSever(Packet::CancelDelAccount([this](const std::string& b) { ReceiveCancelDelAccount(b); }));
}

void SysMain::ReceiveCancelDelAccount(const std::string& body) {
  Log::Info("Receive CancelDelAccount");
  auto m = PacketDefine::ParseDelAccount(body);
  if (m.ok()) {
    if (auto* p = Popups()) p->PopTipByID(9001605);
  }
}
