/*
 * Keeps the registry of open depots and fills the startup sheets from it. A depot is opened and
 * then registered under its bundle name; each sheet then merges its file from the registered
 * depots in name order, so a later depot overrides rows of an earlier one. Loading exists as tasks
 * spread over frames and as immediate "Now" calls, and both share the same merge step. The rest
 * looks up assets by depot and turns template documents into scene objects.
 */
#include "game/content/game.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/assets/resources.h"
#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "game/util/timewatch.h"

// The order here is the order of loading and of the log lines, and an exception in one sheet
// leaves those after it unloaded. A sheet missing from this list is not filled at startup.
std::vector<SheetInterface*> Game::StartupSheets() {
  return {&sheetLocalization, &sheetChapter, &sheetStage,   &sheetItems,       &sheetRoles,
          &sheetScenes,       &sheetQuest,   &sheetAlchemy, &sheetPlayerLevel, &sheetWitchShop,
          &sheetCatLv,        &sheetLoveLv,  &sheetAction,  &sheetDailyGift,   &sheetHouseLv,
          &sheetShopPack,     &sheetTalkWith};
}

// Rounds to two decimals and trims: 1572864 bytes give "1.50" and then "1.5 MB", while 0 bytes
// give "0.00" and then "0 MB". Trimming stops at the point, so "10.00" becomes "10" and not "1".
std::string Game::FormatMegabytes(uint64_t bytes) {
  double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::round(mb * 100.0) / 100.0);
  std::string s(buf);
  // "0.##": no trailing zeros, no lone point.
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s + " MB";
}

void Game::LogAddSheet(Profiler& p, const SheetInterface& sheet_) {
  p.Add("Add sheet").Add(sheet_.GetName()).Report();
}

void Game::LogAddAsset(Profiler& p, const AssetDepot& depot_) {
  p.Add("Add asset").Add(depot_.GetAssetBundleName(), FormatMegabytes(depot_.GetAssetBundleSize())).Report();
}

void Game::Register(const std::shared_ptr<AssetDepot>& assetDepot_) {
  // On a duplicate name emplace keeps the depot already registered, and the caller gets an
  // exception instead of a silent replacement.
  if (!assetDepots.emplace(assetDepot_->GetAssetBundleName(), assetDepot_).second) {
    throw std::logic_error("depot already registered: " + assetDepot_->GetAssetBundleName());
  }
}

void Game::AddAssetNow(const std::shared_ptr<AssetDepot>& assetDepot_) {
  Profiler p;
  // Opening comes before registering, so a bundle that fails to open throws here and never shows
  // up among the depots.
  assetDepot_->InitializeNow();
  Register(assetDepot_);
  LogAddAsset(p, *assetDepot_);
}

// The pointer is taken by value so that the task itself keeps the depot alive while it is
// suspended; a reference could outlive the caller's pointer.
lantern::Task Game::AddAsset(std::shared_ptr<AssetDepot> assetDepot_) {
  Profiler p;
  co_await assetDepot_->Initialize();
  Register(assetDepot_);
  LogAddAsset(p, *assetDepot_);
}

lantern::Task Game::InitializeAsset() {
  co_await AddAsset(assetDepotSheet);
}

namespace {
// Reads "sheet/<name>" from the depot and merges it into the sheet; false
// when the depot has no such file (the sheet is then unchanged).
bool MergeSheetFromDepot(SheetInterface& sheet_, AssetDepot& assetDepot_) {
  auto text = assetDepot_.GetTextAsset(SheetAssetName(sheet_.GetName()));
  if (!text) return false;
  sheet_.Merge(text->text());
  return true;
}

// Step task: merges the depot's file of this sheet within one step, then
// yields once; ends after its first step when the depot has no such file.
lantern::Task MergeSheetStep(SheetInterface* sheet_, std::shared_ptr<AssetDepot> assetDepot_) {
  if (!MergeSheetFromDepot(*sheet_, *assetDepot_)) co_return;
  co_await lantern::NextFrame();
}
}  // namespace

lantern::Task Game::AddSheet(SheetInterface* sheet_) {
  Profiler p;
  // The loop runs over a copied list, so depots added or removed while the task waits between
  // frames do not disturb it. If a merge throws, the log line below is not written.
  for (auto& depot : GetAssetDepots()) co_await MergeSheetStep(sheet_, depot);
  LogAddSheet(p, *sheet_);
}

lantern::Task Game::InitializeSheet() {
  for (auto* sheet : StartupSheets()) co_await AddSheet(sheet);
}

namespace {
// A null template gives null without a message, since absence is an ordinary result here; a
// document that cannot be parsed or is not an object is logged as an error.
lantern::Object* InstantiateTemplate(const lantern::TemplateAsset* t, lantern::Object* parent,
                                     std::string_view where) {
  if (!t) return nullptr;
  auto doc = lantern::json::Parse(t->text());
  if (!doc.ok() || !doc.value->IsObject()) {
    lantern::Log::Error("Template " + std::string(where) + " is not an object document: " + doc.error);
    return nullptr;
  }
  return lantern::Instantiate(*doc.value, parent);
}
}  // namespace

lantern::Object* InstantiateAssetTemplate(const lantern::TemplateAsset* asset, lantern::Object* parent) {
  // The name may be a temporary string, but it lives until the call returns, which is as long as
  // the view passed on needs it.
  return InstantiateTemplate(asset, parent, asset ? asset->name() : std::string());
}

// Answers from the document alone, without building the object. It looks at the components of the
// root, not at those of its children, and a component of a derived type counts as a match. An
// unregistered type or an unreadable document gives false.
bool TemplateHasComponent(const lantern::TemplateAsset& asset, std::type_index type) {
  const lantern::TypeInfo* wanted = lantern::TypeRegistry::Get().Find(type);
  if (!wanted) return false;
  auto doc = lantern::json::Parse(asset.text());
  if (!doc.ok() || !doc.value->IsObject()) return false;
  const lantern::json::Value& components = (*doc.value)["components"];
  if (!components.IsArray()) return false;
  for (const auto& c : components.AsArray()) {
    // An entry without a textual type, or with a type the registry does not know, is passed over
    // so that later entries can still match.
    if (!c["type"].IsString()) continue;
    const lantern::TypeInfo* t = lantern::TypeRegistry::Get().Find(c["type"].AsString());
    if (t && t->IsA(wanted->name)) return true;
  }
  return false;
}

lantern::Object* Game::Instantiate(lantern::Object* parent_, std::string_view assetName_) {
  auto t = lantern::Resources::LoadTemplate(assetName_);
  auto* obj = InstantiateTemplate(t.get(), parent_, assetName_);
  // Logged after the attempt and regardless of its result, so this line alone does not prove that
  // a copy was made.
  lantern::Log::Info(Quote("").Add("Instantiate").Add("resources", assetName_).ToString());
  return obj;
}

lantern::Object* Game::Instantiate(lantern::Object* parent_, std::string_view assetBundleName_,
                                   std::string_view assetName_) {
  auto t = GetAsset<lantern::TemplateAsset>(assetBundleName_, assetName_);
  auto* obj = InstantiateTemplate(t.get(), parent_, assetName_);
  lantern::Log::Info(Quote("").Add("Instantiate").Add(assetBundleName_, assetName_).ToString());
  return obj;
}

void Game::InitializeAssetNow() {
  AddAssetNow(assetDepotSheet);
}

void Game::AddSheetNow(SheetInterface& sheet_) {
  Profiler p;
  // Does the same merging as AddSheet but within one call, with no frame in between.
  for (auto& depot : GetAssetDepots()) MergeSheetFromDepot(sheet_, *depot);
  LogAddSheet(p, sheet_);
}

void Game::InitializeSheetNow() {
  for (auto* sheet : StartupSheets()) AddSheetNow(*sheet);
}

void Game::Unload(std::string_view assetBundleName_, bool unloadObjects_) {
  Profiler p;
  auto it = assetDepots.find(std::string(assetBundleName_));
  if (it != assetDepots.end()) {
    // Unloading is done explicitly because erasing the entry merely drops one reference; another
    // holder of the depot would otherwise keep the bundle open. An unknown name skips both steps
    // and is still reported below.
    it->second->Unload(unloadObjects_);
    assetDepots.erase(it);
  }
  p.Add("Unload asset").Add(assetBundleName_).Report();
}

// Returns a copy that shares ownership, so a caller can go on using the depots even if the
// registry changes meanwhile.
std::vector<std::shared_ptr<AssetDepot>> Game::GetAssetDepots() {
  std::vector<std::shared_ptr<AssetDepot>> out;
  out.reserve(assetDepots.size());
  for (auto& [name, depot] : assetDepots) out.push_back(depot);
  return out;
}

std::shared_ptr<AssetDepot> Game::GetAssetDepot(std::string_view assetBundleName_) {
  auto it = assetDepots.find(std::string(assetBundleName_));
  return it == assetDepots.end() ? nullptr : it->second;
}

std::shared_ptr<lantern::Asset> Game::GetAsset(std::string_view assetBundleName_,
                                               std::string_view assetName_) {
  auto depot = GetAssetDepot(assetBundleName_);
  return depot ? depot->GetAsset(assetName_) : nullptr;
}

// Sheets are emptied in place, so the addresses handed out by StartupSheets stay valid, while row
// pointers taken earlier do not. The sheet depot is replaced by a new, unopened one, ready for
// InitializeAsset. Registered depots are dropped without a call to Unload.
void Game::Reset() {
  sheetLocalization = {};
  sheetChapter = {};
  sheetStage = {};
  sheetItems = {};
  sheetRoles = {};
  sheetScenes = {};
  sheetQuest = {};
  sheetAlchemy = {};
  sheetPlayerLevel = {};
  sheetWitchShop = {};
  sheetCatLv = {};
  sheetLoveLv = {};
  sheetAction = {};
  sheetDailyGift = {};
  sheetHouseLv = {};
  sheetShopPack = {};
  sheetTalkWith = {};
  assetDepotSheet = std::make_shared<AssetDepotSheet>();
  assetDepot.reset();
  assetDepots.clear();
}
