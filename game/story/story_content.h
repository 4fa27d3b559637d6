// The story player's view of the content and services it draws on: stage,
// role and scene rows, the chapter's depot and dialogue sheet (cached by the
// device data), and pictures from bundles. One seam, so the walk can be
// tested with an in-memory chapter and the real loaders stay in one file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sequence/task.h"
#include "game/base/sheets/sheets.h"

// A picture the stage shows. The stage's images draw sprites by name; the
// shared value keeps the loaded picture alive while the story holds it.
class StoryPicture {
 public:
  explicit StoryPicture(std::string name, std::shared_ptr<const void> asset = {})
      : name_(std::move(name)), asset_(std::move(asset)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::shared_ptr<const void> asset_;  // the loaded picture, kept while shown
};
using Picture = std::shared_ptr<const StoryPicture>;

// One dialogue row of a chapter (its sheet is a SheetDialogueChapter).
using DialogueChapter = SheetDefine::DialogueChapter;

// Localization keys of story names: a role's name is kRoleNameKey + its id,
// a place's kSceneNameKey + its scene id.
constexpr int32_t kRoleNameKey = 9200000;
constexpr int32_t kSceneNameKey = 9210000;

struct StoryStageRow {
  int32_t pkey = 0;
  std::string FileName;
  int32_t DialogueStartpkey = 0;
};

class StoryContent {
 public:
  virtual ~StoryContent() = default;

  // The content in use: the game's loaders unless a test installed its own.
  static StoryContent& Get();
  static void Install(std::shared_ptr<StoryContent> content);

  // The stage row, or nothing (no stage sheet loaded or no such row).
  virtual std::optional<StoryStageRow> GetStage(int32_t id) = 0;
  // Display names of a role and a place; nothing when the sheet has no row.
  virtual std::optional<std::string> GetRoleName(int32_t roleid) = 0;
  virtual std::optional<std::string> GetSceneName(int32_t sceneid) = 0;

  // Makes the registered depot of that bundle the current one; false when
  // none is registered.
  virtual bool UseRegisteredDepot(const std::string& name) = 0;
  // Loads the bundle, wraps it in a depot, makes it current and registers it.
  virtual lantern::Task AddDepot(const std::string& name) = 0;

  // The dialogue-sheet cache that outlives the scene.
  virtual std::shared_ptr<SheetDialogueChapter> GetDialogueSheet(const std::string& name) = 0;
  virtual void AddDialogueSheet(const std::string& name, std::shared_ptr<SheetDialogueChapter> sheet) = 0;
  // Fills a new sheet from the registered depots.
  virtual lantern::Task AddSheet(std::shared_ptr<SheetDialogueChapter> sheet) = 0;

  // One picture of a bundle, or none.
  virtual Picture LoadAssetSprite(const std::string& bundle, const std::string& name) = 0;
  // Every picture of a bundle; nothing when the bundle cannot be loaded.
  virtual std::optional<std::vector<Picture>> LoadBundleSprites(const std::string& bundle) = 0;
  virtual void UnLoadAssetBundle(const std::string& bundle) = 0;
};
