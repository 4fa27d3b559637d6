// Test doubles of the story: an in-memory content (stages, roles, scenes,
// chapter rows, bundle pictures) with counters, helpers to write rows, and
// the fixture every story test starts from.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/read_file.h"
#include "engine/json/value.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/define.h"
#include "game/base/local_store.h"
#include "game/base/system_data.h"
#include "game/story/story_content.h"

namespace story_test {

using Cmd = Define::DialogueCmd;

inline DialogueChapter Row(int32_t pkey, Cmd cmd, int32_t role = 0, std::string text = {}, int32_t next = 0) {
  DialogueChapter r;
  r.pkey = pkey;
  r.StageID = 10101;
  r.Command = static_cast<int32_t>(cmd);
  r.RoleID = role;
  r.Dialogue_zh_TW = std::move(text);
  r.NextpKey = next;
  return r;
}
inline DialogueChapter SceneRow(int32_t pkey, Cmd cmd, int32_t scene) {
  DialogueChapter r = Row(pkey, cmd);
  r.Scene = scene;
  return r;
}
inline DialogueChapter ChoseRow(int32_t pkey, std::string question, std::vector<int32_t> keys) {
  DialogueChapter r = Row(pkey, Cmd::Chose, 0, std::move(question));
  r.ChoseIDArray = std::move(keys);
  return r;
}

// A row as a line of its chapter file.
inline std::string RowLine(const DialogueChapter& r) {
  lantern::json::Value v;
  v.Set("pkey", r.pkey);
  v.Set("StageID", r.StageID);
  v.Set("Command", r.Command);
  v.Set("Scene", r.Scene);
  v.Set("RoleID", r.RoleID);
  v.Set("Avatar", r.Avatar);
  v.Set("Face", r.Face);
  v.Set("Dialogue_zh_TW", r.Dialogue_zh_TW.view());
  v.Set("NextpKey", r.NextpKey);
  lantern::json::Array keys;
  for (int32_t k : r.ChoseIDArray) keys.push_back(lantern::json::Value(k));
  v.Set("ChoseIDArray", lantern::json::Value(keys));
  return lantern::json::Write(v);
}

class FakeContent : public StoryContent {
 public:
  std::map<int32_t, StoryStageRow> stages;
  std::map<int32_t, std::string> roles{{0, ""},      {1, "旁白"}, {2, "<player>"},
                                       {3, "<Gil>"}, {4, "Nell"}, {12, "Cook"}};
  std::map<int32_t, std::string> scenes{{7, "Garden"}, {8, "Kitchen"}, {10, "Nowhere"}, {123, "Far hill"}};
  // Chapter rows by sheet file name.
  std::map<std::string, std::vector<DialogueChapter>> chapters;
  // Pictures of each bundle.
  std::map<std::string, std::vector<std::string>> bundles{
      {"role3", {"role3_0", "role3_0_2", "role3_0h"}},
      {"role4", {"role4_0", "role4_0_1"}},
      {"role2", {"role2_0"}},
      {"roleh", {"role3_0h", "role3_0h_2", "role4_0h", "role4_0h_1", "role12_0h_3", "role2_0h"}},
      {"scene_07", {"scene_07"}},
      {"scene_08", {"scene_08"}},
      {"scene_123", {"scene_123"}},
  };
  std::set<std::string> registered;
  std::map<std::string, std::shared_ptr<SheetDialogueChapter>> cache;
  int depotsAdded = 0, sheetsFilled = 0;
  std::vector<std::string> spriteLoads, unloads;

  void AddChapter(const std::string& talkId, int32_t stage, int32_t start,
                  std::vector<DialogueChapter> rows) {
    stages[stage] = {stage, talkId, start};
    for (auto& r : rows) r.StageID = r.StageID == 10101 ? stage : r.StageID;
    chapters["Dialogue" + talkId + ".json"] = std::move(rows);
  }

  std::optional<StoryStageRow> GetStage(int32_t id) override {
    auto it = stages.find(id);
    if (it == stages.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> GetRoleName(int32_t id) override {
    auto it = roles.find(id);
    if (it == roles.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> GetSceneName(int32_t id) override {
    auto it = scenes.find(id);
    if (it == scenes.end()) return std::nullopt;
    return it->second;
  }
  bool UseRegisteredDepot(const std::string& name) override { return registered.count(name) > 0; }
  bool failDepot = false;
  lantern::Task AddDepot(const std::string& name) override {
    if (failDepot) throw std::runtime_error("AssetBundle is null { Name=" + name + ", }");
    ++depotsAdded;
    registered.insert(name);
    co_return;
  }
  std::shared_ptr<SheetDialogueChapter> GetDialogueSheet(const std::string& name) override {
    auto it = cache.find(name);
    return it == cache.end() ? nullptr : it->second;
  }
  void AddDialogueSheet(const std::string& name, std::shared_ptr<SheetDialogueChapter> sheet) override {
    cache[name] = std::move(sheet);
  }
  lantern::Task AddSheet(std::shared_ptr<SheetDialogueChapter> sheet) override {
    ++sheetsFilled;
    std::string lines;
    for (auto& r : chapters[sheet->sheetName]) lines += RowLine(r) + "\n";
    sheet->Merge(lines);
    co_return;
  }
  Picture LoadAssetSprite(const std::string& bundle, const std::string& name) override {
    spriteLoads.push_back(bundle + ":" + name);
    auto it = bundles.find(bundle);
    if (it == bundles.end()) return nullptr;
    for (auto& n : it->second) {
      if (n == name) return std::make_shared<StoryPicture>(n);
    }
    return nullptr;
  }
  std::optional<std::vector<Picture>> LoadBundleSprites(const std::string& bundle) override {
    spriteLoads.push_back(bundle + ":*");
    auto it = bundles.find(bundle);
    if (it == bundles.end()) return std::nullopt;
    std::vector<Picture> out;
    for (auto& n : it->second) out.push_back(std::make_shared<StoryPicture>(n));
    return out;
  }
  void UnLoadAssetBundle(const std::string& bundle) override { unloads.push_back(bundle); }
};

// A scene file of the sample content, for a world's scene source; nothing
// when it is missing or does not parse.
inline std::optional<lantern::json::Value> ReadSourceScene(const std::string& name) {
  std::string text;
  if (!lantern::ReadWholeFile(std::string(LANTERN_SOURCE_DIR) + "/assets/scenes/" + name + ".scene", text))
    return std::nullopt;
  auto parsed = lantern::json::Parse(text);
  if (!parsed.ok()) return std::nullopt;
  return *parsed.value;
}

// A fresh game for each test: the engine reset, nothing saved, the player
// "Alma" living with "Gil", the fake content installed and a base scene
// holding SystemData.
class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lantern::Engine::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    SystemData::PlayerData = PlayerData();
    SystemData::PlayerData.PlayerName = "Alma";
    SystemData::ManData = ManData();
    SystemData::ManData.Name = "Gil";
    content = std::make_shared<FakeContent>();
    StoryContent::Install(content);
    base = lantern::World::Get().CreateScene("Base");
    base->CreateRoot("SystemData")->AddComponent<SystemData>();
  }
  void TearDown() override {
    lantern::Engine::Get().ResetForTest();
    StoryContent::Install(nullptr);
  }

  std::shared_ptr<FakeContent> content;
  lantern::Scene* base = nullptr;
};

}  // namespace story_test
