// Game: the static content registry. It holds the seventeen start-up sheets,
// the sheet depot, the depot of the chapter being played and the registered
// depots (sorted by bundle name, so rows of a later name win), and loads
// them with timing log lines.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"
#include "game/content/asset_depot.h"
#include "game/content/sheets.h"
#include "game/util/timewatch.h"

class Game {
 public:
  static inline SheetLocalizationData sheetLocalization;
  static inline SheetChapterData sheetChapter;
  static inline SheetStageData sheetStage;
  static inline SheetItemsData sheetItems;
  static inline SheetDialogueRole sheetRoles;
  static inline SheetDialogueScene sheetScenes;
  static inline SheetQuestData sheetQuest;
  static inline SheetAlchemyData sheetAlchemy;
  static inline SheetPlayerLevelData sheetPlayerLevel;
  static inline SheetWitchShopData sheetWitchShop;
  static inline SheetCatLvData sheetCatLv;
  static inline SheetLoveLevelData sheetLoveLv;
  static inline SheetActionData sheetAction;
  static inline SheetDailyGiftData sheetDailyGift;
  static inline SheetHouseLvData sheetHouseLv;
  static inline SheetShopPackData sheetShopPack;
  static inline SheetTalkWithData sheetTalkWith;

  static inline std::shared_ptr<AssetDepotSheet> assetDepotSheet = std::make_shared<AssetDepotSheet>();
  static inline std::shared_ptr<AssetDepot> assetDepot;
  static inline std::map<std::string, std::shared_ptr<AssetDepot>> assetDepots;

  // The start-up sheets in load order (localization first, chats last).
  static std::vector<SheetInterface*> StartupSheets();

  // Step tasks: InitializeAsset registers the sheet depot; AddAsset
  // initializes a depot, registers it and logs "Add asset"; InitializeSheet
  // fills the start-up sheets in load order; AddSheet fills one sheet from
  // every registered depot in name order and logs "Add sheet".
  static lantern::Task InitializeAsset();
  static lantern::Task AddAsset(std::shared_ptr<AssetDepot> assetDepot_);
  static lantern::Task InitializeSheet();
  static lantern::Task AddSheet(SheetInterface* sheet_);

  // Synchronous forms of the loading steps (the step tasks run the same
  // work spread over frames).
  static void InitializeAssetNow();
  static void AddAssetNow(const std::shared_ptr<AssetDepot>& assetDepot_);
  static void InitializeSheetNow();
  static void AddSheetNow(SheetInterface& sheet_);

  // Registers an initialized depot; a name already registered is a caller
  // error (callers look the name up first).
  static void Register(const std::shared_ptr<AssetDepot>& assetDepot_);
  static void Unload(std::string_view assetBundleName_, bool unloadObjects_);
  static std::vector<std::shared_ptr<AssetDepot>> GetAssetDepots();
  static std::shared_ptr<AssetDepot> GetAssetDepot(std::string_view assetBundleName_);
  static std::shared_ptr<AssetDepot> TryGetAsset(std::string_view key) { return GetAssetDepot(key); }
  static std::shared_ptr<lantern::Asset> GetAsset(std::string_view assetBundleName_,
                                                  std::string_view assetName_);
  template <class T>
  static std::shared_ptr<T> GetAsset(std::string_view assetBundleName_, std::string_view assetName_) {
    auto depot = GetAssetDepot(assetBundleName_);
    return depot ? depot->GetAsset<T>(assetName_) : nullptr;
  }

  // Copies the built-in template `assetName_` under `parent_` and logs
  // " { Instantiate, resources=<name>, }"; nullptr when there is none.
  static lantern::Object* Instantiate(lantern::Object* parent_, std::string_view assetName_);
  // The same with the template taken from the named depot; its line has the
  // pair bundle name = asset name.
  static lantern::Object* Instantiate(lantern::Object* parent_, std::string_view assetBundleName_,
                                      std::string_view assetName_);

  // Empties every sheet and registration (a fresh run; tests).
  static void Reset();

  // The "Add asset" size text: megabytes with at most two decimals.
  static std::string FormatMegabytes(uint64_t bytes);
  // The timing lines of the loaders.
  static void LogAddSheet(Profiler& p, const SheetInterface& sheet_);
  static void LogAddAsset(Profiler& p, const AssetDepot& depot_);
};
