// The story player: resolves the stage to play into its chapter, loads the
// chapter's bundle, dialogue sheet and pictures, walks the dialogue rows one
// command at a time on the story stage (with fast-forward and choices), and
// at the end unloads what it loaded and hands back to the flow controller.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "game/story/story_content.h"
#include "game/story/story_stage.h"

class PanelStory;

class SysStory : public lantern::Component {
 public:
  static inline SysStory* instance = nullptr;
  // Told when a story ends or is left; the flow controller registers it
  // while it lives.
  static inline std::function<void()> EndStory;

  int32_t StoryID = 10101;
  std::string TalkID = "ch_test";
  int32_t StartID = 1;
  int32_t MaxDialogueCount = 1000;
  std::optional<StoryStageRow> StageData;
  std::shared_ptr<SheetDialogueChapter> sheetDialogue;
  lantern::Ref<PanelStory> panelStory;
  std::map<int32_t, Picture> SceneSprite;
  std::map<std::string, Picture> RoleSprite;
  int32_t NowpKey = 0;
  std::shared_ptr<MyIntEvent> CallBackChose = std::make_shared<MyIntEvent>();
  bool bSkip = false;
  bool isEnd = false;
  std::vector<std::string> unloadAssetList;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool GetTalk();
  lantern::Task LoadChapter();
  lantern::Task GetAssetDepot();
  lantern::Task GetSheet();
  lantern::Task PlayDialogue();
  lantern::Task Command(DialogueChapter data);
  lantern::Task IE_Skip(int32_t pKey);
  lantern::Task IE_SkipCommand(DialogueChapter data);
  static int32_t GetNextpKey(const DialogueChapter& data, int32_t key);
  void ChoseResult(int32_t talkid);
  void LoadScene(int32_t sceneid);
  void LoadRole(int32_t roleid, int32_t face);
  void LoadRoleHead(int32_t roleid, int32_t face);
  void AddToRoleSprite(const Picture& sprite);
  void EndOfStory();

  // The stage the walk plays on: the scene's panel, or one set by a test.
  IStoryStage* Stage() const;
  void SetStage(IStoryStage* stage) { stageOverride_ = stage; }

  // Names of the pictures and bundles of a chapter.
  static std::string SceneBundleName(int32_t sceneid);
  static std::string RoleBundleName(int32_t roleid);
  static std::string HeadName(int32_t roleid, int32_t avatar, int32_t face);
  static std::string FullName(int32_t roleid, int32_t avatar);
  static std::string FaceName(int32_t roleid, int32_t avatar, int32_t face);

 private:
  // Ends the chapter as its End row would, for content that leaves the walk
  // with nothing to play.
  lantern::Task EndAsAtEnd(std::string why);
  // Leaves before anything was played: releases the cover and hands back.
  void LeaveAtOnce();
  lantern::Task Chose(const DialogueChapter& data);
  Picture FindRoleSprite(const std::string& name) const;
  Picture FindSceneSprite(int32_t sceneid) const;

  IStoryStage* stageOverride_ = nullptr;
  lantern::SequenceHandle walk_;
};
