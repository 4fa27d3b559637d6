#include "game/story/story_content.h"

#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/content/toolkit_assets.h"

namespace {

// A bundle's picture under the name the stage's images use (its file name
// without the extension).
Picture ToPicture(const std::shared_ptr<lantern::Sprite>& sprite) {
  if (!sprite) return nullptr;
  std::string name = sprite->name();
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
  return std::make_shared<StoryPicture>(std::move(name), sprite);
}

// The services of the running game: the content registry, the bundle cache
// and the device data's dialogue-sheet cache.
class GameStoryContent : public StoryContent {
 public:
  std::optional<StoryStageRow> GetStage(int32_t id) override {
    const auto* row = Game::sheetStage.Get(id);  // an unloaded sheet has no rows
    if (!row) return std::nullopt;
    return StoryStageRow{row->pkey, row->FileName, row->DialogueStartpkey};
  }
  // Role and place names in the player's language: the localization row
  // of the name's key when there is one, else the sheet's own name.
  std::optional<std::string> GetRoleName(int32_t roleid) override {
    const auto* row = Game::sheetRoles.Get(roleid);
    if (!row) return std::nullopt;
    return Localization::GetColumn(kRoleNameKey + roleid).value_or(row->Name_zh_TW);
  }
  std::optional<std::string> GetSceneName(int32_t sceneid) override {
    const auto* row = Game::sheetScenes.Get(sceneid);
    if (!row) return std::nullopt;
    return Localization::GetColumn(kSceneNameKey + sceneid).value_or(row->Name_zh_TW);
  }
  bool UseRegisteredDepot(const std::string& name) override {
    auto depot = Game::TryGetAsset(name);
    if (!depot) return false;
    Game::assetDepot = depot;
    return true;
  }
  lantern::Task AddDepot(const std::string& name) override {
    auto depot = std::make_shared<AssetDepot>(name, ToolKit::LoadAssetBundle(name));
    Game::assetDepot = depot;
    co_await Game::AddAsset(depot);
  }
  std::shared_ptr<SheetDialogueChapter> GetDialogueSheet(const std::string& name) override {
    return SystemData::instance ? SystemData::instance->GetDialogueSheet(name) : nullptr;
  }
  void AddDialogueSheet(const std::string& name, std::shared_ptr<SheetDialogueChapter> sheet) override {
    if (SystemData::instance) SystemData::instance->AddDialogueSheet(name, std::move(sheet));
  }
  lantern::Task AddSheet(std::shared_ptr<SheetDialogueChapter> sheet) override {
    co_await Game::AddSheet(sheet.get());
  }
  Picture LoadAssetSprite(const std::string& bundle, const std::string& name) override {
    return ToPicture(ToolKit::LoadAssetSprite(bundle, name));
  }
  std::optional<std::vector<Picture>> LoadBundleSprites(const std::string& bundle) override {
    auto loaded = ToolKit::LoadAssetBundle(bundle);
    if (!loaded) return std::nullopt;
    std::vector<Picture> out;
    for (auto& s : loaded->LoadAllSprites()) out.push_back(ToPicture(s));
    return out;
  }
  void UnLoadAssetBundle(const std::string& bundle) override { ToolKit::UnLoadAssetBundle(bundle); }
};

std::shared_ptr<StoryContent>& Installed() {
  static std::shared_ptr<StoryContent> content;
  return content;
}

}  // namespace

StoryContent& StoryContent::Get() {
  static GameStoryContent game;
  auto& installed = Installed();
  return installed ? *installed : game;
}

void StoryContent::Install(std::shared_ptr<StoryContent> content) {
  Installed() = std::move(content);
}
