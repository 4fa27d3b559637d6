#include "game/story/story_content.h"

namespace {

// The services of the running game. Until the content registry serves
// stage rows and bundles, it knows no stage, so a story leaves at once.
class GameStoryContent : public StoryContent {
 public:
  std::optional<StoryStageRow> GetStage(int32_t) override { return std::nullopt; }
  std::optional<std::string> GetRoleName(int32_t) override { return std::nullopt; }
  std::optional<std::string> GetSceneName(int32_t) override { return std::nullopt; }
  bool UseRegisteredDepot(const std::string&) override { return false; }
  lantern::Task AddDepot(const std::string&) override { co_return; }
  std::shared_ptr<ChapterRows> GetDialogueSheet(const std::string& name) override {
    auto it = sheets_.find(name);
    return it == sheets_.end() ? nullptr : it->second;
  }
  void AddDialogueSheet(const std::string& name, std::shared_ptr<ChapterRows> sheet) override {
    sheets_[name] = std::move(sheet);
  }
  lantern::Task AddSheet(std::shared_ptr<ChapterRows>) override { co_return; }
  Picture LoadAssetSprite(const std::string&, const std::string&) override { return nullptr; }
  std::optional<std::vector<Picture>> LoadBundleSprites(const std::string&) override { return std::nullopt; }
  void UnLoadAssetBundle(const std::string&) override {}

 private:
  std::map<std::string, std::shared_ptr<ChapterRows>> sheets_;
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
