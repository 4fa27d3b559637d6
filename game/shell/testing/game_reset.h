// The one reset of the game layer for tests: a fresh engine (see
// lantern::ResetEngineForTest) and every global of the game back to what the
// program starts with: player and device data, the services' instances, the
// sheets' lookups, localization, the store, the transports and hooks, the
// deployment addresses and paths. A fixture calls it in SetUp and TearDown
// instead of resetting a list of its own; a new global of the game belongs
// here.
#pragma once

#include "engine/testing/engine_reset.h"
#include "game/audio/sys_music.h"
#include "game/base/data_events.h"
#include "game/base/define.h"
#include "game/base/device_facts.h"
#include "game/base/items.h"
#include "game/base/local_store.h"
#include "game/base/localization.h"
#include "game/base/sys_ticker.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/content/http_get.h"
#include "game/content/sys_patch.h"
#include "game/content/toolkit_assets.h"
#include "game/features/feature_hooks.h"
#include "game/features/sys_alchemy.h"
#include "game/features/sys_gift.h"
#include "game/features/sys_pack.h"
#include "game/features/sys_quest.h"
#include "game/features/sys_shop.h"
#include "game/house/house_hooks.h"
#include "game/house/panel_interactive.h"
#include "game/house/panel_npc_action.h"
#include "game/house/panel_talk.h"
#include "game/house/sys_action.h"
#include "game/house/sys_cat_work.h"
#include "game/house/sys_house.h"
#include "game/house/sys_trash.h"
#include "game/net/flow_hooks.h"
#include "game/net/panel_bulletin.h"
#include "game/net/post_http.h"
#include "game/net/sys_login.h"
#include "game/shell/sys_main.h"
#include "game/story/story_board.h"
#include "game/story/sys_story.h"
#include "game/story/tutorial.h"
#include "game/ui/item_icon.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

namespace testing_support {

namespace detail {
// The deployment values as the program starts with them, kept from the
// first reset (before any test changed them).
struct GameDefaults {
  // The initializers run when the struct is constructed and copy the values, so later assignments
  // to the Define variables do not reach them.
  std::string server = Define::Project::server, bundles = Define::Project::adressAssetBundle,
              store = Define::Project::storeAddress, cert = Define::Project::certCode;
  uint64_t maxBundleBytes = Define::Project::maxBundleBytes;
  std::string doc = Define::Paths::doc, log = Define::Paths::log, save = Define::Paths::save,
              bundleFolder = Define::Paths::bundles, assetBundle = Define::Paths::assetBundle;
};
// The static is built on the first call and is the same object from then on. That first call has
// to come before a test changes an address or path, or the changed value would be kept as the
// default.
inline const GameDefaults& Defaults() {
  static const GameDefaults d;
  return d;
}
}  // namespace detail

// Can be called any number of times, with or without a world in place. The order is: record the
// defaults, tear down the engine, clear the game's statics, write the deployment values back. On
// the first call the last step changes nothing.
inline void ResetGameForTest() {
  const detail::GameDefaults& d = detail::Defaults();
  lantern::ResetEngineForTest();  // the world goes first: its components clear their instances

  // SystemData::OnDestroy clears the pointer only if it refers to that very component, so it is
  // also set outright here; this covers a pointer left by something the world did not own.
  SystemData::instance = nullptr;
  SystemData::strNowScene = "Base";
  SystemData::SceneName = "Login";
  // The whole object is replaced, so items, stages, timer anchors and harvest times go together,
  // and a field added to the struct later needs no line of its own here.
  SystemData::PlayerData = PlayerData();
  SystemData::ManData = ManData();
  SystemData::DeviceUDID = "unset-device";
  SystemData::Rnd_Code = 0;
  SystemData::Cert_Code.clear();
  SystemData::Link_Code = -1;
  SystemData::Password.clear();
  SystemData::Device.clear();
  SystemData::OSVersion.clear();

  SysMain::instance = nullptr;
  // Tests set these hooks to lambdas that capture their locals by reference; one left in place
  // would be called with dead references by the next test that runs a timer.
  SysMain::RefreshGiftTimer = nullptr;
  SysMain::ReadyOpenGift = nullptr;
  SysMain::RefeshHarvest = nullptr;
  SysMain::RefreshPacks = nullptr;
  SysMain::CheckManStateTip = nullptr;
  SysLogin::instance = nullptr;
  SysPatch::instance = nullptr;
  // This hook goes back to the real function rather than to null, because that is its starting
  // value.
  SysPatch::LaunchGame = Game::LaunchGame;
  SysStory::instance = nullptr;
  Tutorial::CheckTutorial = nullptr;
  Tutorial::SendSetManName = nullptr;
  SysStory::EndStory = nullptr;
  SysAlchemy::instance = nullptr;
  SysQuest::instance = nullptr;
  FeatureHooks::ClearAll();
  FlowHooks::ClearAll();
  SysMusic::instance = nullptr;
  SysTicker::instance = nullptr;
  // The tables are static and their callbacks hold the raw `this` of components such as SysMain.
  // Those went with the world above, so entries carried over would point at destroyed objects.
  SysTicker::dirTickers.clear();
  SysTicker::dirLoops.clear();
  SysTicker::listLoopRemove.clear();
  SysHouse::instance = nullptr;
  SysCatWork::instance = nullptr;
  SysTrash::instance = nullptr;
  PanelNpcAction::open.Reset();
  SysStoryBook::instance = nullptr;
  SysAction::instance = nullptr;
  PanelWitchShop::instance = nullptr;
  SysPack::instance = nullptr;
  PanelTalk::instance = nullptr;
  PanelInteractive::instance = nullptr;
  HouseHooks::OpenTapPanel = nullptr;
  HouseHooks::CloseTapPanel = nullptr;
  HouseHooks::UsingHouseObj = nullptr;
  HouseHooks::HouseLevel = nullptr;
  HouseHooks::ShowBedHead = nullptr;
  HouseHooks::IsManSleeping = nullptr;
  HouseHooks::OnClickStopSleep = nullptr;
  HouseHooks::FinishCatSendAction = nullptr;
  HouseHooks::TrashTarget = nullptr;
  HouseHooks::GetTrash = nullptr;
  SysGift::instance = nullptr;
  PanelInteractive::OpenFood = nullptr;
  PanelInteractive::OpenGift = nullptr;
  PanelInteractive::ClearTrash = nullptr;
  PanelInteractive::FeedCat = nullptr;
  UIManager::instance = nullptr;
  UIPopupMgr::instance = nullptr;
  // Drops the listeners whoever added them. A fixture that holds subscriptions of its own lets go
  // of them first, as ShellFixture::TearDown does. A new UIManager event has to be added to this
  // list by hand.
  for (lantern::Event<>* e :
       {&UIManager::EventUpdateItem, &UIManager::EventUpdateCoin, &UIManager::EventUpdateCash,
        &UIManager::EventUpdateEnergy, &UIManager::EventUpdateStone, &UIManager::EventUpdateCamp,
        &UIManager::EventUpdateLv, &UIManager::EventUpdateMan, &UIManager::EventUpdateFreeGacha,
        &UIManager::EventUpdatePack, &UIManager::EventUpdateLocalization, &UIManager::EventTouch})
    e->Clear();
  for (lantern::Event<>* e : {&DataEvents::ManChanged, &DataEvents::CampChanged, &DataEvents::LevelChanged})
    e->Clear();
  DataEvents::ItemChanged.Clear();

  // Sheet contents are static too, so a test that needs rows has to load them after the reset, not
  // before.
  Game::Reset();  // sheets and depots
  Game::launchSeed.reset();
  ToolKit::Bundle.clear();
  ToolKit::DefultItemIcon.reset();
  Items::FindRow = nullptr;
  // The default is a function, not null, so icons can still be resolved in a test that installs
  // nothing.
  ItemIcon::show = &ItemIcon::NameSprite;
  DeviceFacts::Read = nullptr;
  Localization::SetTable(nullptr);
  Localization::UseLanguage("");
  LocalStore::SetBackend(nullptr);
  Game::PostHttpImpl = nullptr;
  Game::FailedToConnect = nullptr;
  Game::HttpGetImpl = nullptr;
  SysBulletin::poster = nullptr;

  Define::Project::server = d.server;
  // `bundles` holds the download address, while `bundleFolder` further down holds the local path.
  // Both are strings, so swapping them would compile without a warning.
  Define::Project::adressAssetBundle = d.bundles;
  Define::Project::storeAddress = d.store;
  Define::Project::certCode = d.cert;
  Define::Project::maxBundleBytes = d.maxBundleBytes;
  Define::Paths::doc = d.doc;
  Define::Paths::log = d.log;
  Define::Paths::save = d.save;
  Define::Paths::bundles = d.bundleFolder;
  Define::Paths::assetBundle = d.assetBundle;
}

}  // namespace testing_support
