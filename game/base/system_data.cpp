/*
 * Carries account and player state between the local store, the device facts and the server
 * replies. LoadData fills memory from the store, with a default for each absent key; the save
 * methods for language, link code, password and talk time update memory and the store together.
 * Login, item and stage replies go only into the static player and man data, which every
 * SystemData object shares, while language, talk time and dialogue sheets belong to one object.
 */
#include "game/base/system_data.h"

#include <chrono>
#include <sstream>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/data_events.h"
#include "game/base/date_text.h"
#include "game/base/device_facts.h"
#include "game/base/local_store.h"

LANTERN_TYPE(SystemData) {}

namespace {
// An installed Read hook replaces the platform's facts, and it is consulted afresh on each call.
DeviceFacts ReadDevice() {
  return DeviceFacts::Read ? DeviceFacts::Read() : DeviceFacts::FromPlatform();
}
lantern::WallTime Now() {
  return lantern::Clock::Get().Now();
}
}  // namespace

void SystemData::LoadData() {
  GetSystemInfo();
  Link_Code = LocalStore::GetInt(KeyLinkCode, -1);
  Password = LocalStore::GetSecret(KeyPassword, "");
  std::string talk = LocalStore::GetString(KeyTalkWithTime, "");
  // An absent time silently becomes now; only text that fails to parse is logged.
  if (talk.empty()) {
    timeTalkWith = Now();
  } else if (auto t = ParseDateTime(talk)) {
    timeTalkWith = *t;
  } else {
    lantern::Log::Warning("Stored TalkWithTime \"" + talk + "\" is not a date-time; using now");
    timeTalkWith = Now();
  }
  LoadLanguage();
}

void SystemData::GetSystemInfo() {
  DeviceFacts f = ReadDevice();
  std::vector<std::string> pieces;
  std::istringstream words(f.osDescription);
  // Extraction skips runs of spaces, so "Linux OS 6.1.0 / Debian" gives "Linux" as piece 0 and
  // "6.1.0" as piece 2. A missing piece leaves the earlier value in place.
  for (std::string w; words >> w;) pieces.push_back(w);
  if (!pieces.empty()) Device = pieces[0];
  if (pieces.size() >= 3) OSVersion = pieces[2];
  if (!f.uniqueId.empty()) DeviceUDID = f.uniqueId;
}

void SystemData::LoadLanguage() {
  Language = LocalStore::GetString(KeyLanguage, "");
  // The derived language is not stored, so a later load follows a changed device language.
  if (Language.empty()) Language = LanguageCode(ReadDevice().language);
}

void SystemData::SaveLanguage(const std::string& language) {
  Language = language;
  LocalStore::SetString(KeyLanguage, language);
}

void SystemData::SaveLinkCode(int linkcode) {
  // The comparison is with the copy in memory, not with the store.
  if (Link_Code != -1 && Link_Code == linkcode) return;
  Link_Code = linkcode;
  LocalStore::SetInt(KeyLinkCode, linkcode);
}

void SystemData::SavePassword(const std::string& password) {
  if (password.empty() && Password.empty()) return;
  Password = password;
  LocalStore::SetSecret(KeyPassword, password);
}

void SystemData::SaveTalkWithTime() {
  timeTalkWith = Now() + std::chrono::hours(6);
  LocalStore::SetString(KeyTalkWithTime, DateTimeText(timeTalkWith));
}

void SystemData::ClearPlayerPrefs() {
  LocalStore::DeleteKey(KeyLinkCode);
  LocalStore::DeleteSecret(KeyPassword);
  LocalStore::DeleteKey(KeyTalkWithTime);
  LocalStore::DeleteKey("Tutorial");
  LocalStore::DeleteKey("PreStage");
}

std::shared_ptr<SheetDialogueChapter> SystemData::GetDialogueSheet(const std::string& name) const {
  auto it = sheetDialogues.find(name);
  // Looks up with find, so an unknown name gives nullptr and adds no entry.
  return it == sheetDialogues.end() ? nullptr : it->second;
}

void SystemData::AddDialogueSheet(const std::string& name, std::shared_ptr<SheetDialogueChapter> sheet) {
  sheetDialogues.emplace(name, std::move(sheet));
}

void SystemData::RefreshFreeGacha() {
  // Strictly later: at exactly GachaTime the draw is not due yet. The event is raised on every
  // call, even when the flag stays the same.
  haveFreeGacha = Now() > PlayerData.GachaTime;
  DataEvents::FreeGachaChanged.Invoke();
}

void SystemData::SaveLoginData(const PacketDefine::LoginData& login) {
  PlayerData.UpdatePlayerDataByLogin(login.user_profile);
  PlayerData.DailyBonus = login.daily_bonus;
  PlayerData.CatLv = login.cat_level;
  ManData.UpdateManData(login.user_profile);
  ManData.UpdateManState(login.man_status, login.next_refresh_man_status_time);
  PlayerData.ActionID = login.train_id;
  // At -1 the earlier ActionEndTime stays, although ActionID has already been replaced.
  if (login.train_time_left != -1) {
    PlayerData.ActionEndTime = SecondsFromNow(login.train_time_left);
  }
}

void SystemData::SaveAllItems(const std::vector<PacketDefine::Item>& items) {
  for (auto& it : items) {
    if (it.item_id == Define::AssignItem::Energy || it.item_id == Define::AssignItem::Coin ||
        it.item_id == Define::AssignItem::Cash)
      continue;
    PlayerData.UpdateItemNums(it.item_id, it.nums, -1);
  }
}

void SystemData::SaveAllStages(const std::vector<PacketDefine::Stage>& stages) {
  for (auto& s : stages) {
    if (s.status <= 0) continue;
    PlayerData.Stages[s.stage_id] = static_cast<Define::StageStatu>(s.status);
    // Open and finished stages both count as reached: once the last main
    // stage is finished none is left open, and the furthest stage (the
    // chapters the board lists, the tutorial check) must not fall back to
    // the first one at the next login.
    CheckStageProgress(s.stage_id);
  }
  lantern::Log::Info("_目前主線進度: Chapter." + std::to_string(PlayerData.myStory.lastChapter) + " Stage." +
                     std::to_string(PlayerData.myStory.lastStage));
}

bool SystemData::IsMainStoryStage(int id) {
  // 1001020 passes; 1001101 fails because its last three digits exceed 100, and 1201010 fails the
  // upper bound.
  return id <= 1200999 && id % 1000 <= 100;
}

void SystemData::CheckStageProgress(int id) {
  Story& story = PlayerData.myStory;
  if (id > Define::Project::FirstStageID && id >= story.lastStage && IsMainStoryStage(id)) {
    // For id 1001010, 1001 * 10 - 10000 is 10, which makes chapter 1100010 when FirstChapterID is
    // 1100000.
    story.SetLastStage(Define::Project::FirstChapterID + (id / 1000) * 10 - 10000, id);
  }
}
