// Game, content half: the launch sequence and the static content registry.
// It holds the seventeen start-up sheets, the sheet depot, the depot of the
// chapter being played and the registered depots (sorted by bundle name, so
// rows of a later name win), and loads them with timing log lines. `Game` is
// a namespace so that its parts (HTTP, content, sheets) live in their own
// files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"
#include "game/base/sheets/sheets.h"
#include "game/content/asset_depot.h"
#include "game/util/timewatch.h"

namespace Game {

inline SheetLocalizationData sheetLocalization;
inline SheetChapterData sheetChapter;
inline SheetStageData sheetStage;
inline SheetItemsData sheetItems;
inline SheetDialogueRole sheetRoles;
inline SheetDialogueScene sheetScenes;
inline SheetQuestData sheetQuest;
inline SheetAlchemyData sheetAlchemy;
inline SheetPlayerLevelData sheetPlayerLevel;
inline SheetWitchShopData sheetWitchShop;
inline SheetCatLvData sheetCatLv;
inline SheetLoveLevelData sheetLoveLv;
inline SheetActionData sheetAction;
inline SheetDailyGiftData sheetDailyGift;
inline SheetHouseLvData sheetHouseLv;
inline SheetShopPackData sheetShopPack;
inline SheetTalkWithData sheetTalkWith;

inline std::shared_ptr<AssetDepotSheet> assetDepotSheet = std::make_shared<AssetDepotSheet>();
inline std::shared_ptr<AssetDepot> assetDepot;
inline std::map<std::string, std::shared_ptr<AssetDepot>> assetDepots;

// The start-up sheets in load order (localization first, chats last).
std::vector<SheetInterface*> StartupSheets();

// The launch sequence: seeds the random source, registers the content
// depots, loads every data sheet, logs the "InitializeGame" timing line and
// raises the localization event.
lantern::Task LaunchGame();
// The seed LaunchGame gives the random source (lantern --seed N); none: a
// seed from the clock.
inline std::optional<int32_t> launchSeed;

// Step tasks: InitializeAsset registers the sheet depot; AddAsset
// initializes a depot, registers it and logs "Add asset"; InitializeSheet
// fills the start-up sheets in load order; AddSheet fills one sheet from
// every registered depot in name order and logs "Add sheet".
lantern::Task InitializeAsset();
lantern::Task AddAsset(std::shared_ptr<AssetDepot> assetDepot_);
lantern::Task InitializeSheet();
lantern::Task AddSheet(SheetInterface* sheet_);

// Synchronous forms of the loading steps (the step tasks run the same
// work spread over frames).
void InitializeAssetNow();
void AddAssetNow(const std::shared_ptr<AssetDepot>& assetDepot_);
void InitializeSheetNow();
void AddSheetNow(SheetInterface& sheet_);

// Registers an initialized depot; a name already registered is a caller
// error (callers look the name up first).
void Register(const std::shared_ptr<AssetDepot>& assetDepot_);
void Unload(std::string_view assetBundleName_, bool unloadObjects_);
std::vector<std::shared_ptr<AssetDepot>> GetAssetDepots();
std::shared_ptr<AssetDepot> GetAssetDepot(std::string_view assetBundleName_);
inline std::shared_ptr<AssetDepot> TryGetAsset(std::string_view key) {
  return GetAssetDepot(key);
}
std::shared_ptr<lantern::Asset> GetAsset(std::string_view assetBundleName_, std::string_view assetName_);
template <class T>
std::shared_ptr<T> GetAsset(std::string_view assetBundleName_, std::string_view assetName_) {
  auto depot = GetAssetDepot(assetBundleName_);
  return depot ? depot->GetAsset<T>(assetName_) : nullptr;
}
// Through the named depot; empty when no depot of that name is registered.
template <class T>
AssetComponent<T> GetAssetComponent(std::string_view assetBundleName_, std::string_view assetName_) {
  auto depot = GetAssetDepot(assetBundleName_);
  return depot ? depot->GetAssetComponent<T>(assetName_) : AssetComponent<T>();
}

// Copies the built-in template `assetName_` under `parent_` and logs
// " { Instantiate, resources=<name>, }"; nullptr when there is none.
lantern::Object* Instantiate(lantern::Object* parent_, std::string_view assetName_);
// The same with the template taken from the named depot; its line has the
// pair bundle name = asset name.
lantern::Object* Instantiate(lantern::Object* parent_, std::string_view assetBundleName_,
                             std::string_view assetName_);

// Empties every sheet and registration (a fresh run; tests).
void Reset();

// The "Add asset" size text: megabytes with at most two decimals.
std::string FormatMegabytes(uint64_t bytes);
// The timing lines of the loaders.
void LogAddSheet(Profiler& p, const SheetInterface& sheet_);
void LogAddAsset(Profiler& p, const AssetDepot& depot_);
}  // namespace Game
