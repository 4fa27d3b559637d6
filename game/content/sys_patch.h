// The patcher: brings the content bundles up to date against the patch
// server's version file, then launches the game and swaps the Patch scene
// for Login.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/object.h"
#include "game/content/game.h"
#include "game/content/panel_patch.h"
#include "game/content/ver_data.h"

class SysPatch : public lantern::Component {
 public:
  static inline SysPatch* instance = nullptr;
  static inline const std::string KeyAssetVerData = "AssetVerData";

  // The launch sequence run once the bundles are in place (tests that patch
  // without content put a stand-in here).
  static inline std::function<lantern::Task()> LaunchGame = Game::LaunchGame;

  lantern::Ref<PanelPatch> panelPatch;
  AssetVerData ClientVer;  // from the stored record
  AssetVerData ServerVer;  // from the fetched version file, in its order
  int fileCount = 0;       // out-of-date entries handled so far

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void Start() override;

  lantern::Task Patching();
  lantern::Task DownloadVersion();
  void LoadVersion();
  // Moves the bundles an install of the old layout downloaded into the data
  // folder itself over to the bundle cache folder (once: when that folder
  // does not exist yet).
  void AdoptOldLayout();
  static void SaveVersion(const std::string& ver);
  lantern::Task ReadyForGame();
  static bool CheckSystemDataReady();

  // The progress text while entry `done` of `total` is fetched.
  static std::string ProgressText(int done, int total);

 private:
  std::string serverText_;  // the version file exactly as fetched
};
