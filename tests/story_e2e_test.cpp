// The first tutorial stage played end to end in the client's own process: the
// packed sample content (sheets, chapter, role and scene bundles, the Story
// scene), the flow controller and the local game server. The script driver
// taps through the lines and the choice, or presses skip at the first line,
// and the player arrives in the house.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "e2e_util.h"
#include "engine/assets/asset_folders.h"
#include "engine/assets/bundle.h"
#include "engine/assets/read_file.h"
#include "engine/http/http_client.h"
#include "engine/log/log.h"
#include "engine/loop/driver.h"
#include "engine/loop/engine.h"
#include "engine/render/offscreen.h"
#include "engine/render/sprite_source.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "game/base/define.h"
#include "game/base/items.h"
#include "game/base/local_store.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/content_hooks.h"
#include "game/content/game.h"
#include "game/content/toolkit_assets.h"
#include "game/net/game_http.h"
#include "game/net/post_http.h"
#include "game/shell/sys_main.h"
#include "game/story/panel_story.h"
#include "game/story/sys_story.h"
#include "game/ui/ui_popup_mgr.h"
#include "server/test_server.h"

namespace fs = std::filesystem;

namespace {

using lantern::Engine;
using lantern::World;
using lantern::server::TestServer;

constexpr int32_t kFirstStage = 1000010;
const char* kDevice = "story-device";

class StoryE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    content = fs::path(e2e::BinDir()).parent_path() / "content";
    ASSERT_TRUE(fs::exists(content / "ch_00")) << "the packed sample content is missing: " << content;
    TestServer::Files files;
    for (auto& f : fs::directory_iterator(content / "sheets"))
      files.emplace_back("content/" + f.path().filename().string(), lantern::ReadFileText(f.path()));
    server = std::make_unique<TestServer>(files);
    server->CreatePlayer(kDevice, "Ann");

    Engine::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    client = std::make_unique<lantern::http::HttpClient>();
    Game::InstallHttpTransport(*client);
    wait_hook = Engine::Get().AddHook(lantern::Phase::Early, [this] { client->Wait(2); });
    savedServer = Define::Project::server;
    Define::Project::server = server->base_url();
    SystemData::Cert_Code = std::string(lantern::server::kDefaultCertCode);
    SystemData::DeviceUDID = kDevice;
    SystemData::PlayerData = PlayerData();
    SystemData::PlayerData.PlayerName = "Ann";
    SystemData::ManData = ManData();
    SystemData::SceneName = "Nowhere";  // no scene to leave

    lantern::AssetFolders::SetContentRoot(content.string());
    lantern::AssetFolders::SetWritable(data.path());
    Game::Reset();
    ToolKit::Bundle.clear();
    Game::InitializeAssetNow();
    Game::InitializeSheetNow();
    fs::path scenes = content / "Scenes";
    World::Get().SetSceneSource([scenes](const std::string& name) -> std::optional<lantern::json::Value> {
      auto parsed = lantern::json::Parse(lantern::ReadFileText(scenes / (name + ".scene")));
      if (!parsed.ok()) return std::nullopt;
      return parsed.value;
    });
    // Texts, item rows and pictures by name, as the launch sequence connects them.
    Game::InstallContentHooks();

    lantern::Scene* base = World::Get().CreateScene("Base");
    base->CreateRoot("SystemData")->AddComponent<SystemData>()->Language = Define::Language::Eng;
    base->CreateRoot("UIPopupMgr")->AddComponent<UIPopupMgr>();
    // The flow controller without its start-up patching.
    main = base->CreateRoot("SysMain")->AddComponent<SysMain>();
    main->StopAllSequences();
    if (lantern::Scene* patch = World::Get().FindScene("Patch")) {
      for (auto& root : patch->roots()) root->SetActive(false);  // its patcher never starts
    }
    World::Get().UnloadSceneNow("Patch");
    Engine::Get().RunFrames(2);
  }
  void TearDown() override {
    lantern::SpriteSource = nullptr;
    Localization::SetTable(nullptr);
    Items::FindRow = nullptr;
    lantern::ForgetSprites();
    lantern::CloseOffscreen();
    Engine::Get().ResetForTest();
    Game::PostHttpImpl = nullptr;
    client.reset();
    Define::Project::server = savedServer;
    lantern::Bundle::UnloadAll(false);
    ToolKit::Bundle.clear();
    Game::Reset();
  }

  // Runs one script step; false when it did not hold.
  bool Step(const std::string& line) {
    auto parsed = lantern::ParseScript(line + "\n");
    std::string why;
    lantern::Driver driver;
    return driver.Run(parsed.steps, &why) == 0;
  }
  bool ChoiceShown() const {
    auto* panel = Panel();
    return panel && !panel->btnChose.empty() && panel->btnChose[0]->myBtn->interactable;
  }
  PanelStory* Panel() const {
    auto* o = World::Get().FindObject("StoryCanvas/PanelStory");
    return o ? o->GetComponent<PanelStory>() : nullptr;
  }
  // Taps the talk box (or the first answer when a choice is shown) until the
  // house is reached; the lines seen and whether a choice was made.
  void TapThrough(int maxTaps = 200) {
    for (int i = 0; i < maxTaps && !InHouse(); ++i) {
      if (ChoiceShown()) {
        ++choices;
        ASSERT_TRUE(Step("tap @OnClickChose 5"));
      } else if (Panel()) {
        // The typing shows the whole line's text at once and reveals it.
        if (Panel()->TalkSrc && !Panel()->TalkSrc->text.empty()) lines.insert(Panel()->TalkSrc->text);
        if (Panel()->Talker && !Panel()->Talker->text.empty()) talkers.insert(Panel()->Talker->text);
        Step("tap-if @OnClickTalk 1");
      }
      Engine::Get().RunFrames(30);
    }
  }
  bool InHouse() const { return World::Get().IsLoaded("Main") && SystemData::SceneName == "Main"; }
  // Draws a frame (its pictures are looked up as it is drawn), kept as a
  // named `file` in $LANTERN_SHOT_DIR when that is set.
  void Draw(const std::string& file) {
    lantern::OffscreenCanvas canvas;
    ASSERT_TRUE(canvas.ok());
    SDL_Surface* shot = canvas.Render();
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("LANTERN_SHOT_DIR"); dir && !file.empty())
      lantern::SavePng(shot, std::string(dir) + "/" + file, nullptr);
  }
  // The story that has come up finds every picture it loaded (the roles and
  // places its rows call for) and every picture its panel shows, after a
  // little play and a drawn frame.
  void ExpectEveryPictureFound(const lantern::LogCapture& log) {
    Engine::Get().RunFrames(30);
    Draw("");
    std::set<std::string> names;
    for (auto& [name, picture] : SysStory::instance->RoleSprite) names.insert(name);
    for (auto& [scene, picture] : SysStory::instance->SceneSprite)
      names.insert(SysStory::SceneBundleName(scene));
    std::vector<lantern::Image*> images;
    Panel()->gameObject()->GetComponentsInChildren(images);
    for (auto* img : images)
      if (!img->sprite.empty()) names.insert(img->sprite);
    EXPECT_FALSE(names.empty());
    for (auto& name : names) EXPECT_TRUE(lantern::FetchSprite(name)) << name;
    EXPECT_FALSE(log.Contains("Sprite not found")) << "the story's pictures are looked up in its bundles";
  }

  fs::path content;
  e2e::TempDir data{"lantern_story_e2e"};
  std::unique_ptr<TestServer> server;
  std::unique_ptr<lantern::http::HttpClient> client;
  lantern::Subscription wait_hook;
  std::string savedServer;
  SysMain* main = nullptr;
  std::set<std::string> lines;
  std::set<std::string> talkers;  // the name plates shown
  int choices = 0;
};

TEST_F(StoryE2E, TheFirstStagePlaysThroughItsLinesAndChoiceToTheHouse) {
  lantern::LogCapture log;
  main->StartStory(kFirstStage);
  ASSERT_TRUE(
      Engine::Get().RunUntil([] { return SysStory::instance && SysStory::instance->NowpKey != 0; }, 600));
  EXPECT_TRUE(log.Contains("Start Story:1000010"));
  TapThrough();
  EXPECT_TRUE(InHouse()) << "the story did not hand back to the house";
  EXPECT_EQ(choices, 1);
  // The player reads English: the lines' English columns, names filled in.
  EXPECT_TRUE(lines.count("Are you all right? Wake up!")) << "a spoken line";
  int answered = 0;
  for (const char* after : {"Thank you… Ann…?", "I… I can't remember.", "A-a witch?!", "…It's so warm."})
    answered += int(lines.count(after));
  EXPECT_EQ(answered, 1) << "one line after the answer chosen";
  EXPECT_FALSE(lines.count("你還好嗎？醒醒！"));
  EXPECT_EQ(SystemData::PlayerData.myStory.preStage, kFirstStage);
  EXPECT_FALSE(log.Contains(lantern::LogLevel::Error, ""));
  // Every chapter bundle and picture bundle was released at the end.
  for (const char* b : {"ch_00", "role2", "role3", "roleh", "scene_01"})
    EXPECT_FALSE(ToolKit::Bundle.count(b)) << b;
}

TEST_F(StoryE2E, SkipAtTheFirstLineStopsAtTheChoiceAndThenReachesTheHouse) {
  main->StartStory(kFirstStage);
  ASSERT_TRUE(Engine::Get().RunUntil(
      [this] { return Panel() && Panel()->btnSkip && Panel()->btnSkip->IsUsable(); }, 600));
  ASSERT_TRUE(Step("tap @OnClickSkip 5"));
  ASSERT_TRUE(Engine::Get().RunUntil([this] { return ChoiceShown(); }, 600));
  PanelStory* panel = Panel();
  EXPECT_EQ(panel->TimeScale, 1);
  EXPECT_EQ(panel->objRole.Count(), 2);  // both roles entered during the fast-forward
  EXPECT_EQ(panel->Background->sprite, "scene_01");
  EXPECT_EQ(panel->TalkSrc->PlainText(), "How will you answer him?");
  EXPECT_EQ(panel->SceneName->text, "The Witch's House") << "the place name follows the localization sheet";
  Engine::Get().RunFrames(60);  // the answers fade in
  lantern::OffscreenCanvas canvas;
  ASSERT_TRUE(canvas.ok());
  SDL_Surface* shot = canvas.Render();
  ASSERT_TRUE(shot);
  // The place's picture fills the screen (the top is not black) and the two
  // answers are where the layout puts them.
  SDL_Color sky = canvas.Pixel(540, 300);
  EXPECT_GT(sky.r + sky.g + sky.b, 60);
  auto rectOf = [](const char* path) { return lantern::CanvasRect(World::Get().FindObject(path)); };
  for (const char* answer :
       {"StoryCanvas/PanelStory/Choices/Chose0/Btn", "StoryCanvas/PanelStory/Choices/Chose1/Btn"}) {
    lantern::Rect r = rectOf(answer);
    // Inside the plum button's gold rim.
    SDL_Color c = canvas.Pixel(int(r.x + 40), int(lantern::kCanvasHeight - r.y - r.h / 2));
    EXPECT_NEAR(c.r, 0x5b, 16) << answer;
    EXPECT_NEAR(c.b, 0x5e, 16) << answer;
  }
  if (const char* dir = std::getenv("LANTERN_SHOT_DIR"))
    lantern::SavePng(shot, std::string(dir) + "/story_e2e_choice.png", nullptr);
  TapThrough();
  EXPECT_TRUE(InHouse());
  EXPECT_EQ(choices, 1);
}

TEST_F(StoryE2E, InEachChineseTheChoiceReadsItsOwnColumn) {
  struct {
    const char* language;
    const char* question;
    const char* place;
  } cases[] = {{"zh-CHS", "要怎么回答他？", "魔女的家"}, {"zh-CHT", "要怎麼回答他？", "魔女的家"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.language);
    SystemData::instance->Language = c.language;
    main->StartStory(kFirstStage);
    ASSERT_TRUE(Engine::Get().RunUntil(
        [this] { return Panel() && Panel()->btnSkip && Panel()->btnSkip->IsUsable(); }, 600));
    ASSERT_TRUE(Step("tap @OnClickSkip 5"));
    ASSERT_TRUE(Engine::Get().RunUntil([this] { return ChoiceShown(); }, 600));
    EXPECT_EQ(Panel()->TalkSrc->PlainText(), c.question);
    EXPECT_EQ(Panel()->SceneName->text, c.place);
    TapThrough();
    ASSERT_TRUE(InHouse());
  }
}

// The man's state as the server's login reply gives it to a player who has not
// named him yet: his name plate shows the unnamed man's name in every
// language, never the placeholder the server keeps.
TEST_F(StoryE2E, BeforeHeIsNamedTheMansNamePlateShowsTheUnnamedName) {
  auto login = PacketDefine::Decode<PacketDefine::LoginData>(lantern::json::Write(server->Login(kDevice)));
  ASSERT_TRUE(login.ok());
  ASSERT_EQ(login.user_profile.manname, ManData::PlaceholderName);
  SystemData::instance->SaveLoginData(login);
  for (const std::string& language : {Define::Language::Eng, Define::Language::Cht, Define::Language::Chs}) {
    SCOPED_TRACE(language);
    SystemData::instance->Language = language;
    talkers.clear();
    main->StartStory(kFirstStage);
    ASSERT_TRUE(Engine::Get().RunUntil(
        [this] { return SysStory::instance && SysStory::instance->NowpKey != 0 && Panel(); }, 600));
    TapThrough();
    ASSERT_TRUE(InHouse());
    EXPECT_TRUE(talkers.count("Ann")) << "the witch's plate";
    EXPECT_TRUE(talkers.count(Define::Project::OrginManName)) << "the man's plate";
    EXPECT_FALSE(talkers.count(ManData::PlaceholderName));
  }
}

// Every stage, started from the house as the board starts it once the first
// story has brought the player there, finds every picture it loaded (the
// roles and places its rows call for) and every picture shown: the later
// tutorial stages of the first chapter (its sheet already read, so their
// pictures load as the Story scene comes up), the other chapters, and the
// first stage read again.
TEST_F(StoryE2E, EveryStageStartedFromTheHouseFindsEveryPictureItNames) {
  main->StartStory(kFirstStage);
  TapThrough();
  ASSERT_TRUE(InHouse());
  std::vector<int32_t> stages;
  for (auto& [id, row] : Game::sheetStage) stages.push_back(id);
  ASSERT_GT(stages.size(), 3u);
  for (int32_t stage : stages) {
    SCOPED_TRACE(stage);
    lantern::LogCapture log;
    main->StartStory(stage);
    ASSERT_TRUE(Engine::Get().RunUntil(
        [this] { return SysStory::instance && SysStory::instance->NowpKey != 0 && Panel(); }, 600));
    ExpectEveryPictureFound(log);
    Step("tap-if @OnClickSkip 2");
    TapThrough();
    ASSERT_TRUE(InHouse());
  }
}

// The house holds the man's bundle once his action book has shown his
// portrait; the next stage of the first chapter (its sheet already read) asks
// for that bundle again through the cache as the Story scene comes up. It is
// the same open bundle when the loading screen has gone: not released under
// the story's feet, not read again, and every picture of the story is found.
TEST_F(StoryE2E, AStoryReusingABundleTheHouseHeldKeepsItOpenThroughTheLoadingScreen) {
  main->StartStory(kFirstStage);
  TapThrough();
  ASSERT_TRUE(InHouse());
  ASSERT_TRUE(Step("tap @OnClickBook 10"));
  Engine::Get().RunFrames(30);
  Draw("story_e2e_house_book.png");
  ASSERT_TRUE(ToolKit::Bundle.count("role3"));
  std::shared_ptr<lantern::Bundle> held = ToolKit::Bundle["role3"];
  ASSERT_TRUE(held && held->IsLoaded()) << "the book's portrait comes from the man's bundle";

  lantern::LogCapture log;
  main->StartStory(1000020);
  ASSERT_TRUE(Engine::Get().RunUntil(
      [this] { return SysStory::instance && SysStory::instance->NowpKey != 0 && Panel(); }, 600));
  EXPECT_FALSE(World::Get().IsLoaded("Loading"));
  // The man and the witch walk in before the first line.
  ASSERT_TRUE(Engine::Get().RunUntil(
      [this] { return Panel()->objRole.Count() == 2 && !Panel()->TalkSrc->text.empty(); }, 600));
  ExpectEveryPictureFound(log);
  EXPECT_TRUE(held->IsLoaded()) << "released while the story uses it";
  EXPECT_EQ(ToolKit::LoadAssetBundle("role3").get(), held.get()) << "read again instead of reused";
  Draw("story_e2e_reused_bundle.png");
  Step("tap-if @OnClickSkip 2");
  TapThrough();
  ASSERT_TRUE(InHouse());
  EXPECT_FALSE(held->IsLoaded()) << "the story's end releases what it asked for";
  Engine::Get().RunFrames(30);
  Draw("story_e2e_house_after.png");
}

TEST_F(StoryE2E, AStageWhoseChapterBundleIsMissingGoesBackToTheHouseWithAnError) {
  Game::sheetStage.Merge(R"({"pkey":1999990,"FileName":"ch_missing","DialogueStartpkey":1999990001})");
  lantern::LogCapture log;
  main->StartStory(1999990);
  ASSERT_TRUE(Engine::Get().RunUntil([this] { return InHouse(); }, 1200));
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Error, "Story 1999990 cannot load chapter ch_missing"));
  auto* popups = UIPopupMgr::instance;
  ASSERT_TRUE(popups);
  EXPECT_TRUE(Engine::Get().RunUntil([popups] { return popups->LoadingPage == 0; }, 600))
      << "the cover is released";
}

}  // namespace

namespace {

// Every picture that a sample chapter's rows call for is in the bundle the
// story player takes it from: bodies and faces in role<id>, heads in roleh
// (or the role's own bundle for other costumes), scenes in scene_<id>.
// It reads the bundle files only; that they are still open while a story
// plays is EveryStageStartedFromTheHouseFindsEveryPictureItNames.
TEST(StoryContentE2E, TheSampleChaptersFindEveryPictureTheyName) {
  fs::path content = fs::path(e2e::BinDir()).parent_path() / "content";
  ASSERT_TRUE(fs::exists(content / "ch_00")) << content;
  auto has = [&](const std::string& bundle, const std::string& picture) {
    auto opened = lantern::Bundle::Open((content / bundle).string());
    return opened.ok() && opened.bundle->Contains(picture, lantern::AssetKind::Sprite);
  };
  ASSERT_TRUE(has("roleh", "role3_0h"));
  ASSERT_FALSE(has("roleh", "role3_0h_99"));
  using Cmd = Define::DialogueCmd;
  int chapters = 0, checked = 0;
  for (auto& entry : fs::directory_iterator(content)) {
    std::string id = entry.path().filename().string();
    if (id.rfind("ch_", 0) != 0) continue;
    auto opened = lantern::Bundle::Open(entry.path().string());
    ASSERT_TRUE(opened.ok()) << id;
    auto text = opened.bundle->LoadText("sheet/Dialogue" + id + ".json");
    ASSERT_TRUE(text) << id;
    SheetDialogueChapter sheet("Dialogue" + id + ".json");
    sheet.Merge(text->text());
    ++chapters;
    for (auto& [key, row] : sheet) {
      SCOPED_TRACE(id + " row " + std::to_string(key));
      auto cmd = static_cast<Cmd>(row.Command);
      std::string body = SysStory::FullName(row.RoleID, row.Avatar);
      std::string role = SysStory::RoleBundleName(row.RoleID);
      if ((cmd == Cmd::FadeIn || cmd == Cmd::WalkIn) && row.RoleID > 1 && row.RoleID <= 10) {
        EXPECT_TRUE(has(role, body)) << body;
        ++checked;
      }
      if (cmd == Cmd::Talk && row.RoleID > 1) {
        std::string head = SysStory::HeadName(row.RoleID, row.Avatar, row.Face);
        EXPECT_TRUE(has("roleh", head) || has(role, head)) << head;
        if (row.Face != 0 && row.RoleID <= 10) {
          std::string face = SysStory::FaceName(row.RoleID, row.Avatar, row.Face);
          EXPECT_TRUE(has(role, face)) << face;
        }
        ++checked;
      }
      if ((cmd == Cmd::ChangeBg || cmd == Cmd::CGIn) && row.Scene != 0 && row.Scene != 10) {
        std::string scene = SysStory::SceneBundleName(row.Scene);
        EXPECT_TRUE(has(scene, scene)) << scene;
        ++checked;
      }
    }
  }
  EXPECT_GE(chapters, 1);
  EXPECT_GT(checked, 10);
}

}  // namespace
