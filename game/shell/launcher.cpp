/*
 * Turns a command line into a running game and the outcome into an exit code. ParseLaunchOptions
 * fills a LaunchOptions, RunGame hands it to BootGame, and BootGame prepares types, folders, log,
 * store, settings and hooks before it loads the Base scene. RunGame then adds window, sound and
 * recording, and either plays a script or loops over frames until the engine asks to quit or the
 * time is up. Much of the setup is process-wide state, such as Define::Project, the Clock and the
 * Driver hooks, so the order of the steps matters.
 */
#include "game/shell/launcher.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/assets/asset_folders.h"
#include "engine/assets/read_file.h"
#include "engine/audio/audio.h"
#include "engine/json/value.h"
#include "engine/log/log.h"
#include "engine/loop/driver.h"
#include "engine/loop/engine.h"
#include "engine/loop/recorder.h"
#include "engine/render/offscreen.h"
#include "engine/render/text_block.h"
#include "engine/render/window.h"
#include "engine/render/world_pointer.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "game/base/define.h"
#include "game/base/local_store.h"
#include "game/base/system_data.h"
#include "game/content/content_hooks.h"
#include "game/content/game.h"
#include "game/content/http_get.h"
#include "game/net/game_http.h"
#include "game/shell/game_types.h"
#include "game/shell/local_store_engine.h"

namespace fs = std::filesystem;
using lantern::Log;

namespace {

// Reads the link Linux keeps to the running binary, so the result does not depend on the working
// directory. If the link cannot be read, the current directory stands in.
std::string ExeDir() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

// Follows the XDG convention, with an empty variable counting as unset. With only HOME=/home/me
// set, the result is /home/me/.local/share.
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local" / "share").string();
  return ".";
}

std::string DefaultConfigDir() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".config").string();
  return ".";
}

}  // namespace

// With an empty configDir the path would be relative to the working directory;
// ApplyDeploymentSettings looks for the file only when configDir is set.
std::string DefaultSettingsFile(const LaunchOptions& opt) {
  return (fs::path(opt.configDir) / Define::Project::companyName / Define::Project::productName /
          "settings.json")
      .string();
}

std::string LaunchUsage() {
  return "usage: lantern [--headless] [--virtual-clock] [--data-dir DIR] [--content DIR] [--script FILE]\n"
         "               [--settings FILE] [--server URL] [--patch-server URL] [--store-url URL]\n"
         "               [--cert-code CODE] [--seed N] [--max-seconds N] [--record FILE]\n";
}

// Walks the arguments from left to right, so a flag given twice keeps its later value. Options
// parsed before an error stay in o, so o is not complete when the result is false. A request for
// help also returns false, with error set to exactly "help", which lets the caller tell it from a
// mistake.
bool ParseLaunchOptions(int argc, char** argv, LaunchOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the value, so the loop does not read it as an option. Whatever follows is taken
    // as it is: in "--script --headless" the script file is named "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (a == "--headless")
      o.headless = true;
    else if (a == "--virtual-clock")
      o.virtualClock = true;
    else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--record") {
      if (!value(o.record)) return false;
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return false;
    } else if (a == "--server") {
      if (!value(o.server)) return false;
    } else if (a == "--patch-server") {
      if (!value(o.patchServer)) return false;
    } else if (a == "--store-url") {
      if (!value(o.storeUrl)) return false;
    } else if (a == "--cert-code") {
      if (!value(o.certCode)) return false;
    } else if (a == "--seed") {
      std::string v;
      if (!value(v)) return false;
      int32_t seed = 0;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      // from_chars stops at the first character it cannot use, so end must have reached the end of
      // the text. "12" passes, "12x" does not, and "3000000000" is refused because it does not fit
      // in an int32_t.
      if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
        error = "--seed needs an integer";
        return false;
      }
      o.seed = seed;
    } else if (a == "--max-seconds") {
      std::string v;
      if (!value(v)) return false;
      o.maxSeconds = std::atof(v.c_str());
    } else if (a == "--help" || a == "-h") {
      error = "help";
      return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  // Defaults fill only what is still empty after all flags are read. configDir has no flag, so a
  // value the caller set beforehand is kept.
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  if (o.configDir.empty()) o.configDir = DefaultConfigDir();
  // With the binary in /opt/game/bin this gives /opt/game/content; lexically_normal removes the
  // ".." from the text without looking at the disk.
  if (o.contentDir.empty())
    o.contentDir = (fs::path(ExeDir()) / ".." / "content").lexically_normal().string();
  return true;
}

// Later sources overwrite earlier ones: the values already in Define::Project, then the file, then
// the flags. A key that is missing or has the wrong JSON type leaves its value alone.
// Define::Paths must be set up first, for the check of the old location. A false return can come
// after some keys have already been applied.
bool ApplyDeploymentSettings(const LaunchOptions& opt, std::string& error) {
  // An empty address stays empty instead of becoming "/", so it can still be told from a real one.
  auto with_slash = [](std::string u) {
    if (!u.empty() && u.back() != '/') u.push_back('/');
    return u;
  };
  std::string file = opt.settingsFile;
  std::error_code ec;
  // A missing default file is fine and leaves file empty. A name from --settings is kept without
  // this check, so if it cannot be read, the launch fails below.
  if (file.empty() && !opt.configDir.empty() && fs::exists(DefaultSettingsFile(opt), ec))
    file = DefaultSettingsFile(opt);
  // Earlier versions read settings.json from the data folder, where the
  // patcher also wrote its downloads: a patch server could plant one there.
  // Such a file is never read; a player who wrote it moves it.
  if (fs::path old = fs::path(Define::Paths::doc) / "settings.json";
      !Define::Paths::doc.empty() && fs::exists(old, ec)) {
    Log::Warning("Ignoring " + old.string() + ": settings are read from " +
                 (opt.settingsFile.empty() ? DefaultSettingsFile(opt) : opt.settingsFile) +
                 " (or --settings FILE)");
  }
  if (!file.empty()) {
    std::string text;
    bool ok = lantern::ReadWholeFile(file, text);
    auto parsed = lantern::json::Parse(text);
    // The order of the tests matters: parsed.value may be looked into only once the parse is known
    // to have worked.
    if (!ok || !parsed.ok() || !parsed.value->IsObject()) {
      error = "settings file " + file + " is not a JSON object";
      return false;
    }
    const auto& v = *parsed.value;
    if (v["server"].IsString()) Define::Project::server = with_slash(v["server"].AsString());
    if (v["patch_server"].IsString())
      Define::Project::adressAssetBundle = with_slash(v["patch_server"].AsString());
    if (v["store_url"].IsString()) Define::Project::storeAddress = v["store_url"].AsString();
    if (v["cert_code"].IsString()) Define::Project::certCode = v["cert_code"].AsString();
    if (v["max_bundle_bytes"].IsNumber()) {
      int64_t n = v["max_bundle_bytes"].AsInt(0);
      // Tested before the cast to unsigned, where -1 would turn into an enormous limit.
      if (n <= 0) {
        error = "settings file " + file + ": max_bundle_bytes must be a positive number";
        return false;
      }
      Define::Project::maxBundleBytes = uint64_t(n);
    }
  }
  // An empty option counts as not given, so a flag can replace a value from the file but cannot
  // clear it.
  if (!opt.server.empty()) Define::Project::server = with_slash(opt.server);
  if (!opt.patchServer.empty()) Define::Project::adressAssetBundle = with_slash(opt.patchServer);
  if (!opt.storeUrl.empty()) Define::Project::storeAddress = opt.storeUrl;
  if (!opt.certCode.empty()) Define::Project::certCode = opt.certCode;
  // Has to stay after both the file and the flags, so that SystemData gets the final code.
  SystemData::Cert_Code = Define::Project::certCode;
  return true;
}

bool BootGame(const LaunchOptions& opt, std::string& error) {
  RegisterGameTypes();
  // Sets the Define::Paths folders that the steps below read for the bundle cache, the log and the
  // save data.
  Define::Paths::Init(opt.dataDir, opt.contentDir);
  // The content folder holds the built-in bundles, templates (Prefeb/),
  // sounds and scenes; downloaded bundles go to the bundle cache folder.
  lantern::AssetFolders::SetContentRoot(opt.contentDir);
  lantern::AssetFolders::SetWritable(Define::Paths::bundles);
  std::error_code ec;
  fs::create_directories(Define::Paths::log, ec);
  fs::create_directories(Define::Paths::save, ec);
  if (ec) {
    error = "cannot create the data folder " + Define::Paths::doc + ": " + ec.message();
    return false;
  }
  Log::SetFile((fs::path(Define::Paths::log) / "lantern.log").string());
  LocalStore::SetBackend(MakeEngineLocalStore(Define::Paths::save));
  if (!ApplyDeploymentSettings(opt, error)) return false;
  // Clock mode, seed and the three Game hooks are set before Base is loaded, so nothing in that
  // scene starts without them.
  lantern::Clock::Get().SetVirtual(opt.virtualClock);
  Game::launchSeed = opt.seed;
  Game::InstallHttpTransport();
  Game::InstallHttpGet();
  Game::InstallSpriteSource();

  std::string scenes = (fs::path(opt.contentDir) / "Scenes").string();
  // The lambda holds its own copy of the folder path, because the world keeps the source after
  // BootGame has returned. "Base" is looked up as Scenes/Base.scene in the content folder. A file
  // that cannot be read gives nullopt without a log line; bad JSON gives nullopt and an error in
  // the log.
  lantern::World::Get().SetSceneSource(
      [scenes](const std::string& name) -> std::optional<lantern::json::Value> {
        std::string text;
        if (!lantern::ReadWholeFile(fs::path(scenes) / (name + ".scene"), text)) return std::nullopt;
        auto parsed = lantern::json::Parse(text);
        if (!parsed.ok()) {
          Log::Error("Scene " + name + " is not valid JSON: " + parsed.error);
          return std::nullopt;
        }
        return parsed.value;
      });
  if (!lantern::World::Get().LoadSceneNow("Base")) {
    error = "no base scene in " + scenes;
    return false;
  }
  return true;
}

// Returns 2 when booting, recording or reading the script fails, the driver's own result when a
// script ran, and 0 when the frame loop ends.
int RunGame(const LaunchOptions& opt) {
  std::string error;
  if (!BootGame(opt, error)) {
    Log::Error(error);
    return 2;
  }
  // Taps (the window's and the script's) reach world sprites too, and
  // layouts measure texts in the fonts they are drawn with.
  lantern::render::InstallWorldPointer();
  lantern::render::InstallTextMeasure();
  // The window when there is a display and it is wanted; otherwise the same
  // game runs without one, and screenshots are drawn offscreen.
  lantern::GameWindow window;
  if (!opt.headless && lantern::GameWindow::DisplayAvailable()) {
    std::string why;
    if (!window.Open("Lantern", &why)) Log::Warning("Running without a window: " + why);
  }
  lantern::Audio::Get().Init(!opt.headless);
  // Refers to the local window, so the hook must not outlive this function; Teardown clears it.
  // Whether the window is open is asked at each screenshot, not once here.
  lantern::Driver::screenshot = [&window](const std::string& path, std::string* err) {
    return window.isOpen() ? window.Screenshot(path, err) : lantern::SaveScreenshot(path, err);
  };
  // A destructor does this work so that each return below, early or late, gets the same cleanup.
  // The hook is cleared before the window it refers to is closed.
  struct Teardown {
    lantern::GameWindow& w;
    ~Teardown() {
      lantern::Driver::screenshot = nullptr;
      w.Close();
      lantern::CloseOffscreen();
    }
  } teardown{window};
  if (!opt.record.empty()) {
    std::string why;
    if (!lantern::SessionRecorder::Start(opt.record, &why)) {
      Log::Error(why);
      return 2;
    }
  }
  // Declared after teardown and so destroyed before it: the recording ends while the window is
  // still there.
  struct StopRecording {
    ~StopRecording() { lantern::SessionRecorder::Stop(); }
  } stop_recording;
  lantern::Engine& engine = lantern::Engine::Get();
  const auto frame = std::chrono::microseconds(16667);
  auto next = std::chrono::steady_clock::now();
  // Works towards a running deadline, about 60 frames a second, instead of sleeping a fixed time.
  // A frame that took 5 ms is followed by a sleep of about 11.7 ms. When a frame is late, the
  // deadline moves to now, so the lost time is dropped and no burst of fast frames follows. A
  // virtual clock needs no waiting at all.
  lantern::Driver::pace = [&] {
    if (lantern::Clock::Get().IsVirtual()) return;
    next += frame;
    auto now = std::chrono::steady_clock::now();
    if (next > now)
      std::this_thread::sleep_until(next);
    else
      next = now;
  };
  // With a script the Driver runs the frames, so the loop at the end of this function and its
  // maxSeconds limit are not reached.
  if (!opt.script.empty()) {
    std::string text;
    if (!lantern::ReadWholeFile(opt.script, text)) {
      Log::Error("cannot read script " + opt.script);
      return 2;
    }
    auto parsed = lantern::ParseScript(text);
    if (!parsed.error.empty()) {
      Log::Error("script " + opt.script + ": " + parsed.error);
      return 2;
    }
    std::string failure;
    int rc = lantern::Driver().Run(parsed.steps, &failure);
    if (rc != 0) std::fprintf(stderr, "%s\n", failure.c_str());
    return rc;
  }
  auto start = std::chrono::steady_clock::now();
  while (!engine.quitRequested()) {
    engine.RunFrame();
    lantern::Driver::pace();
    // Measured on the steady clock, so the limit counts real seconds even under a virtual clock.
    // The test comes after the frame, so a short limit still lets one frame run.
    if (opt.maxSeconds > 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > opt.maxSeconds)
      break;
  }
  return 0;
}
