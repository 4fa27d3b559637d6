#include "game/story/sys_story.h"

#include <cstdio>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/registry.h"
#include "game/base/define.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/story/panel_story.h"
#include "game/ui/ui_popup_mgr.h"

using lantern::Log;
using lantern::Task;
using Cmd = Define::DialogueCmd;

namespace {
bool Is(const DialogueChapter& row, Cmd cmd) {
  return row.Command == static_cast<int32_t>(cmd);
}
}  // namespace

LANTERN_TYPE(SysStory) {
  t.Field("StoryID", &SysStory::StoryID);
  t.Field("TalkID", &SysStory::TalkID);
  t.Field("StartID", &SysStory::StartID);
  t.Field("MaxDialogueCount", &SysStory::MaxDialogueCount);
  t.Field("panelStory", &SysStory::panelStory);
  t.Field("NowpKey", &SysStory::NowpKey);
  t.Field("bSkip", &SysStory::bSkip);
  t.Field("isEnd", &SysStory::isEnd);
}

void SysStory::Awake() {
  instance = this;
}

void SysStory::OnDestroy() {
  if (instance == this) instance = nullptr;
}

IStoryStage* SysStory::Stage() const {
  if (stageOverride_) return stageOverride_;
  return panelStory.get();
}

void SysStory::Start() {
  if (UIPopupMgr::instance) UIPopupMgr::instance->ActiveLoading(true);
  CallBackChose->Add(this, [this](int32_t key) { ChoseResult(key); });
  if (GetTalk() && Stage()) {
    StartSequence(LoadChapter(), "LoadChapter");
    return;
  }
  LeaveAtOnce();
  if (SystemData::instance) {
    Log::Warning("Story System Error, StoryID:" + std::to_string(SystemData::PlayerData.myStory.playStage));
  }
}

void SysStory::LeaveAtOnce() {
  // Give back the cover's hold, or it would stay over the house for good.
  if (UIPopupMgr::instance) UIPopupMgr::instance->ActiveLoading(false);
  if (EndStory) EndStory();
}

bool SysStory::GetTalk() {
  if (!SystemData::instance) return false;
  StoryID = SystemData::PlayerData.myStory.playStage;
  if (StoryID == 0) return false;
  StageData = StoryContent::Get().GetStage(StoryID);
  if (!StageData) return false;
  TalkID = StageData->FileName;
  StartID = StageData->DialogueStartpkey;
  Log::Info("Start Story:" + std::to_string(StoryID));
  return true;
}

Task SysStory::LoadChapter() {
  // A chapter bundle or sheet that cannot be read raises; the player is then
  // taken back instead of being left under the loading cover.
  std::string failure;
  try {
    co_await GetAssetDepot();
    co_await GetSheet();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) {
    std::string line = "Story " + std::to_string(StoryID) + " cannot load chapter " + TalkID + ": " + failure;
    Log::Error(line);
    LeaveAtOnce();
    co_return;
  }
  for (int32_t key = StartID; key < StartID + MaxDialogueCount; ++key) {
    const DialogueChapter* row = sheetDialogue ? sheetDialogue->Get(key) : nullptr;
    if (!row || Is(*row, Cmd::End)) break;
    if (row->StageID != StoryID) {
      std::string line = "_讀取故事資料" + std::to_string(key) + "與目前播放故事ID不同";
      Log::Warning(line);
      break;
    }
    if (row->Scene != 0 && row->Scene != 10) LoadScene(row->Scene);
    if (row->RoleID > 1) LoadRole(row->RoleID, row->Face);
  }
  if (UIPopupMgr::instance) UIPopupMgr::instance->ActiveLoading(false);
  NowpKey = StartID;
  walk_ = StartSequence(PlayDialogue(), "PlayDialogue");
}

Task SysStory::GetAssetDepot() {
  auto& content = StoryContent::Get();
  if (content.UseRegisteredDepot(TalkID)) co_return;
  unloadAssetList.push_back(TalkID);
  co_await content.AddDepot(TalkID);
}

Task SysStory::GetSheet() {
  auto& content = StoryContent::Get();
  std::string name = "Dialogue" + TalkID + ".json";
  sheetDialogue = content.GetDialogueSheet(name);
  if (sheetDialogue) co_return;
  auto sheet = std::make_shared<SheetDialogueChapter>(name);
  co_await content.AddSheet(sheet);
  content.AddDialogueSheet(name, sheet);
  sheetDialogue = sheet;
}

std::string SysStory::SceneBundleName(int32_t sceneid) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "scene_%02d", static_cast<int>(sceneid));
  return buf;
}
std::string SysStory::RoleBundleName(int32_t roleid) {
  return "role" + std::to_string(roleid);
}
std::string SysStory::FullName(int32_t roleid, int32_t avatar) {
  return "role" + std::to_string(roleid) + "_" + std::to_string(avatar);
}
std::string SysStory::FaceName(int32_t roleid, int32_t avatar, int32_t face) {
  return FullName(roleid, avatar) + "_" + std::to_string(face);
}
std::string SysStory::HeadName(int32_t roleid, int32_t avatar, int32_t face) {
  return FullName(roleid, avatar) + (face != 0 ? "h_" + std::to_string(face) : "h");
}

void SysStory::LoadScene(int32_t sceneid) {
  if (SceneSprite.count(sceneid)) return;
  std::string name = SceneBundleName(sceneid);
  SceneSprite[sceneid] = StoryContent::Get().LoadAssetSprite(name, name);
  unloadAssetList.push_back(name);
}

void SysStory::LoadRole(int32_t roleid, int32_t face) {
  LoadRoleHead(roleid, face);
  if (roleid > 10) return;
  std::string name = RoleBundleName(roleid);
  auto sprites = StoryContent::Get().LoadBundleSprites(name);
  if (!sprites) return;
  unloadAssetList.push_back(name);
  for (auto& s : *sprites) AddToRoleSprite(s);
}

void SysStory::LoadRoleHead(int32_t roleid, int32_t face) {
  std::string name = HeadName(roleid, 0, face);
  if (RoleSprite.count(name)) return;
  AddToRoleSprite(StoryContent::Get().LoadAssetSprite("roleh", name));
  unloadAssetList.push_back("roleh");
}

void SysStory::AddToRoleSprite(const Picture& sprite) {
  if (!sprite || RoleSprite.count(sprite->name())) return;
  RoleSprite[sprite->name()] = sprite;
}

Picture SysStory::FindRoleSprite(const std::string& name) const {
  auto it = RoleSprite.find(name);
  return it == RoleSprite.end() ? nullptr : it->second;
}
Picture SysStory::FindSceneSprite(int32_t sceneid) const {
  auto it = SceneSprite.find(sceneid);
  return it == SceneSprite.end() ? nullptr : it->second;
}

int32_t SysStory::GetNextpKey(const DialogueChapter& data, int32_t key) {
  if (Is(data, Cmd::Chose) || Is(data, Cmd::ChoseSrc) || Is(data, Cmd::End)) return key;
  return data.NextpKey != 0 ? data.NextpKey : key + 1;
}

Task SysStory::PlayDialogue() {
  IStoryStage* stage = Stage();
  if (!sheetDialogue || sheetDialogue->Count() == 0) {
    std::string why = "the chapter " + TalkID + " has no rows";
    co_await EndAsAtEnd(why);
    co_return;
  }
  stage->IsShowSkip(true);
  // Rows that finish without waiting (a skipped entrance, an unknown
  // command) and lead back to themselves would spin within one frame.
  long frame = lantern::Engine::Get().frame();
  int rowsThisFrame = 0;
  while (NowpKey != 0 && !isEnd) {
    if (bSkip) co_await IE_Skip(NowpKey);
    if (isEnd) break;
    const DialogueChapter* found = sheetDialogue->Get(NowpKey);
    if (!found) {
      std::string why = "the walk reached key " + std::to_string(NowpKey) + ", which has no row";
      co_await EndAsAtEnd(why);
      break;
    }
    if (Is(*found, Cmd::ChoseSrc)) {
      std::string why = "the walk reached the choice row " + std::to_string(NowpKey);
      co_await EndAsAtEnd(why);
      break;
    }
    DialogueChapter row = *found;
    co_await Command(row);
    if (Is(row, Cmd::End)) NowpKey = 0;
    long now = lantern::Engine::Get().frame();
    rowsThisFrame = now == frame ? rowsThisFrame + 1 : 0;
    frame = now;
    if (rowsThisFrame > sheetDialogue->Count() && NowpKey != 0) {
      std::string why = "the rows from key " + std::to_string(NowpKey) + " lead round in a circle";
      co_await EndAsAtEnd(why);
      break;
    }
  }
}

Task SysStory::EndAsAtEnd(std::string why) {
  if (isEnd) co_return;
  std::string line = "Story " + std::to_string(StoryID) + " ends early: " + why;
  Log::Warning(line);
  bSkip = false;
  NowpKey = 0;
  if (IStoryStage* stage = Stage()) {
    stage->SetTimeScale(1);
    co_await stage->IE_EndStory();
  }
  EndOfStory();
}

// Coroutine bodies here keep strings and pictures in named locals rather than
// temporaries: g++ 12 destroys some temporaries of a coroutine body twice.
Task SysStory::Command(DialogueChapter data) {
  IStoryStage* stage = Stage();
  const std::string full = FullName(data.RoleID, data.Avatar);
  switch (static_cast<Cmd>(data.Command)) {
    case Cmd::FadeIn:
    case Cmd::WalkIn: {
      Picture body = FindRoleSprite(full);
      if (!body) break;
      Picture face = FindRoleSprite(full + "_" + std::to_string(data.Face));
      stage->AddRole(data.RoleID, body, face);
      co_await stage->IE_RoleIn(Is(data, Cmd::WalkIn) ? 1 : 2, data.RoleID);
      break;
    }
    case Cmd::FadeOut: co_await stage->IE_RoleOut(2, data.RoleID); break;
    case Cmd::WalkOut: co_await stage->IE_RoleOut(1, data.RoleID); break;
    case Cmd::Talk: {
      auto name = StoryContent::Get().GetRoleName(data.RoleID);
      if (!name) {
        std::string why = "role " + std::to_string(data.RoleID) + " of row " + std::to_string(data.pkey) +
                          " has no DialogueRole row";
        co_await EndAsAtEnd(why);
        break;
      }
      Picture head = FindRoleSprite(HeadName(data.RoleID, data.Avatar, data.Face));
      Picture face = FindRoleSprite(full + "_" + std::to_string(data.Face));
      std::string speaker = ToolKit::GetTagtoName(*name);
      std::string line = ToolKit::GetTagtoName(std::string(data.LineIn(Localization::CurrentLanguage())));
      stage->ChangeRoleFace(data.RoleID, face);
      stage->SetTalker(speaker, head);
      co_await stage->IE_Talk(line);
      break;
    }
    case Cmd::Chose: co_await Chose(data); break;
    case Cmd::ScreenText: {
      std::string passage = ToolKit::GetTagtoName(std::string(data.LineIn(Localization::CurrentLanguage())));
      co_await stage->IE_ScreenText(passage);
      break;
    }
    case Cmd::ChangeBg: {
      auto place = StoryContent::Get().GetSceneName(data.Scene);
      if (!place) {
        std::string why = "scene " + std::to_string(data.Scene) + " of row " + std::to_string(data.pkey) +
                          " has no DialogueScene row";
        co_await EndAsAtEnd(why);
        break;
      }
      stage->SetSceneName(*place);
      co_await stage->IE_ChangeBg(FindSceneSprite(data.Scene));
      break;
    }
    case Cmd::ShakeScreen: co_await stage->IE_ScreenShake(); break;
    case Cmd::ShakeRole: co_await stage->IE_RoleShake(data.RoleID); break;
    case Cmd::DarkIn: co_await stage->IE_DarkIn(); break;
    case Cmd::DarkOut: co_await stage->IE_DarkOut(); break;
    case Cmd::MemoryIn: co_await stage->IE_MemoryIn(); break;
    case Cmd::MemoryOut: co_await stage->IE_MemoryOut(); break;
    case Cmd::CGIn: co_await stage->IE_CGIn(FindSceneSprite(data.Scene)); break;
    case Cmd::CGOut: co_await stage->IE_CGOut(); break;
    case Cmd::End:
      co_await stage->IE_EndStory();
      EndOfStory();
      break;
    default: break;  // ChoseSrc and unknown commands: nothing to show
  }
  NowpKey = isEnd ? 0 : GetNextpKey(data, NowpKey);
}

Task SysStory::Chose(const DialogueChapter& data) {
  IStoryStage* stage = Stage();
  NowpKey = 0;
  std::vector<const DialogueChapter*> sources;
  for (int32_t key : data.ChoseIDArray) {
    const DialogueChapter* src = sheetDialogue->Get(key);
    if (!src) {
      {
        std::string why =
            "choice " + std::to_string(key) + " of row " + std::to_string(data.pkey) + " has no row";
        co_await EndAsAtEnd(why);
      }
      co_return;
    }
    sources.push_back(src);
  }
  if (sources.empty()) {
    std::string why = "the choice row " + std::to_string(data.pkey) + " offers nothing";
    co_await EndAsAtEnd(why);
    co_return;
  }
  for (size_t i = 0; i < sources.size(); ++i) {
    std::string answer =
        ToolKit::GetTagtoName(std::string(sources[i]->LineIn(Localization::CurrentLanguage())));
    stage->SetChoseText(static_cast<int>(i), answer, sources[i]->NextpKey, CallBackChose);
  }
  co_await stage->IE_Chose(data);
}

void SysStory::ChoseResult(int32_t talkid) {
  if (isEnd || walk_.running()) return;  // one walk at a time
  NowpKey = talkid;
  if (IStoryStage* stage = Stage()) stage->FinishChose();
  if (talkid == 0) {
    walk_ = StartSequence(EndAsAtEnd("the chosen answer leads nowhere (NextpKey 0)"), "EndOfStory");
    return;
  }
  walk_ = StartSequence(PlayDialogue(), "PlayDialogue");
}

Task SysStory::IE_Skip(int32_t pKey) {
  IStoryStage* stage = Stage();
  stage->SetTimeScale(0.001f);
  // A fast-forward passes each row of a chapter at most once before it
  // reaches a choice or the end; more steps than rows mean a circle.
  int steps = 0;
  while (bSkip && !isEnd) {
    const DialogueChapter* found = sheetDialogue->Get(pKey);
    if (!found || Is(*found, Cmd::ChoseSrc) || ++steps > sheetDialogue->Count() + 1) {
      // The walk meets this row itself and deals with it.
      bSkip = false;
      break;
    }
    DialogueChapter row = *found;
    co_await IE_SkipCommand(row);
    if (isEnd) break;
    pKey = GetNextpKey(row, pKey);
  }
  stage->SetTimeScale(1);
  if (!isEnd) NowpKey = pKey;
}

Task SysStory::IE_SkipCommand(DialogueChapter data) {
  switch (static_cast<Cmd>(data.Command)) {
    case Cmd::FadeIn:
    case Cmd::WalkIn:
    case Cmd::FadeOut:
    case Cmd::WalkOut:
    case Cmd::ChangeBg: co_await Command(data); break;
    case Cmd::Chose:
    case Cmd::End: bSkip = false; break;
    default: break;
  }
}

void SysStory::EndOfStory() {
  if (isEnd) return;
  isEnd = true;
  RoleSprite.clear();
  SceneSprite.clear();
  auto& content = StoryContent::Get();
  for (auto& name : unloadAssetList) content.UnLoadAssetBundle(name);
  unloadAssetList.clear();
  if (SystemData::instance) SystemData::PlayerData.myStory.SetPreStage(StoryID);
  if (EndStory) EndStory();
}
