/*
 * Runs the depot registry, the sheet loaders and the ToolKit bundle cache against small real
 * bundles written into a temporary folder. The sheet tests work in a fixed order: write the bundle
 * files, register depots, then load sheets, because registering opens the bundle and a sheet
 * merges from the depots registered at that moment. The ToolKit tests go through a cache that is
 * separate from the depot registry. Log and exception texts are compared as literal strings, so a
 * change of wording breaks these tests.
 */
#include "game/content/asset_depot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/png_codec.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/render/sprite_source.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/content_fixture.h"
#include "game/content/content_hooks.h"
#include "game/ui/item_icon.h"

namespace {

// Gives a 2x2 picture of 16 bytes (four RGBA pixels), opaque white except for the first red byte.
// That byte works as a marker: a test that reads back rgba[0] can tell which picture was loaded.
std::string Png(uint8_t red) {
  lantern::RgbaImage img;
  img.width = 2;
  img.height = 2;
  img.rgba.assign(16, 255);
  img.rgba[0] = red;
  return lantern::EncodePng(img);
}

// The single sprite spans the whole 2x2 picture made by Png. The name goes into the JSON text
// unescaped, so it must not contain quotes or backslashes.
std::string Atlas(const std::string& sprite) {
  return R"({"sprites":[{"name":")" + sprite + R"(","x":0,"y":0,"w":2,"h":2}]})";
}

class DepotTest : public ContentFixture {};

TEST_F(DepotTest, SheetsLoadFromEveryDepotInNameOrder) {
  // These level rows end in \r\n and the item row ends in \n, so both line endings have to parse.
  WriteBundle("builtin", "sheet",
              {{"sheet/LoveLevelData.json", "{\"pkey\":0,\"NameID\":1}\r\n{\"pkey\":1,\"NameID\":2}\r\n"},
               {"sheet/ItemsData.json", "{\"pkey\":2010110,\"IsFood\":true}\n"}});
  // A chapter bundle whose name sorts after "sheet" overrides key 1.
  WriteBundle("builtin", "zz_extra", {{"sheet/LoveLevelData.json", "{\"pkey\":1,\"NameID\":20}\n"}});
  // Capturing starts before the first depot is added, which fixes the positions checked below: two
  // depot lines at 0 and 1, then one line for each of the 17 startup sheets, 19 in total.
  lantern::LogCapture log;
  Game::InitializeAssetNow();
  Game::AddAssetNow(std::make_shared<AssetDepot>("zz_extra"));
  Game::InitializeSheetNow();

  // Merging works key by key: key 0 survives from the first bundle, key 1 is replaced by the later
  // one, and the count stays 2.
  EXPECT_EQ(Game::sheetLoveLv.Count(), 2);
  EXPECT_EQ(Game::sheetLoveLv.Get(1)->NameID, 20);
  EXPECT_EQ(Game::sheetLoveLv.Keys(), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(Game::sheetItems.Get(2010110)->IsFood);
  // Absent from every depot: empty, no error.
  EXPECT_EQ(Game::sheetAction.Count(), 0);
  EXPECT_EQ(Game::sheetAction.Get(6000010), nullptr);

  auto texts = log.Texts();
  ASSERT_GE(texts.size(), 19u);
  // A search with rfind from position 0 is a prefix test, so whatever the profiler writes after
  // ">> " does not matter. A bundle this small rounds to 0.00, which is printed as "0 MB".
  EXPECT_EQ(texts[0].rfind(" { Add asset, sheet=0 MB, } >> ", 0), 0u) << texts[0];
  EXPECT_EQ(texts[2].rfind(" { Add sheet, LocalizationData.json, } >> ", 0), 0u) << texts[2];
  EXPECT_EQ(texts.back().rfind(" { Add sheet, TalkWithData.json, } >> ", 0), 0u) << texts.back();
}

TEST_F(DepotTest, BadSheetLineStopsTheLoadWithItsException) {
  // The second line holds nothing but a carriage return, and that is the line that fails. The row
  // before it stays in the sheet and the row after it is not reached, hence the count of 1 below.
  WriteBundle("builtin", "sheet",
              {{"sheet/LocalizationData.json", "{\"pkey\":1,\"en_US\":\"a\"}\n\r\n{\"pkey\":2}\n"}});
  Game::InitializeAssetNow();
  try {
    Game::InitializeSheetNow();
    FAIL() << "no exception";
  } catch (const ExceptionSheetParse& e) {
    EXPECT_STREQ(e.what(), " { LocalizationData.json, }");
  }
  EXPECT_EQ(Game::sheetLocalization.Count(), 1);
}

TEST_F(DepotTest, MissingBundleRaisesBundleNull) {
  auto depot = std::make_shared<AssetDepot>("ch_99");
  try {
    // The depot is opened before it is registered, so the exception leaves no entry behind. The
    // depot object itself can still be asked for an asset and answers with nothing.
    Game::AddAssetNow(depot);
    FAIL() << "no exception";
  } catch (const ExceptionAssetBundleNull& e) {
    EXPECT_STREQ(e.what(), " { ch_99, }");
  }
  EXPECT_FALSE(Game::GetAssetDepot("ch_99"));
  EXPECT_FALSE(depot->GetTextAsset("sheet/Dialoguech_99.json"));
}

TEST_F(DepotTest, DownloadedBundleWinsOverBuiltIn) {
  // Both folders hold a bundle of the same name with the same key. Type tells them apart: 1 is
  // built in, 2 comes from the writable folder.
  WriteBundle("builtin", "sheet", {{"sheet/ChapterData.json", "{\"pkey\":1100000,\"Type\":1}\n"}});
  WriteBundle("data", "sheet", {{"sheet/ChapterData.json", "{\"pkey\":1100000,\"Type\":2}\n"}});
  Game::InitializeAssetNow();
  Game::InitializeSheetNow();
  EXPECT_EQ(Game::sheetChapter.Get(1100000)->Type, 2);
}

TEST_F(DepotTest, UnloadOfUnregisteredNameOnlyLogs) {
  WriteBundle("builtin", "sheet", {{"sheet/ChapterData.json", "{\"pkey\":1}\n"}});
  Game::InitializeAssetNow();
  // Capturing starts after the depot is added, so its "Add asset" line is not counted and the
  // unload must account for exactly one line.
  lantern::LogCapture log;
  Game::Unload("ch_01", true);
  ASSERT_EQ(log.Texts().size(), 1u);
  EXPECT_EQ(log.Texts()[0].rfind(" { Unload asset, ch_01, } >> ", 0), 0u);
  EXPECT_TRUE(Game::assetDepotSheet->IsValid());
  auto text = Game::GetAsset<lantern::TextAsset>("sheet", "sheet/ChapterData.json");
  ASSERT_TRUE(text);
  // With true, the objects taken from the bundle are destroyed as well: text still holds its
  // pointer but no longer reports itself alive.
  Game::Unload("sheet", true);
  EXPECT_FALSE(text->alive());
  EXPECT_FALSE(Game::GetAssetDepot("sheet"));
}

TEST_F(DepotTest, BundleCacheReloadsAfterTheWholesaleUnload) {
  WriteBundle("builtin", "ui_base", {{"Atlas_UI.png", Png(1)}, {"Atlas_UI.atlas", Atlas("inter_gift_icon")}});
  WriteBundle("builtin", "ui_icon", {{"ITEM_2010110.png", Png(2)}});
  auto first = ToolKit::LoadAssetBundle("ui_icon");
  ASSERT_TRUE(first);
  EXPECT_EQ(ToolKit::LoadAssetBundle("ui_icon"), first);
  // A bundle that cannot be found must leave no entry in the cache, so a failed name is not
  // remembered as loaded.
  EXPECT_FALSE(ToolKit::LoadAssetBundle("ui_none"));
  EXPECT_FALSE(ToolKit::Bundle.count("ui_none"));

  auto icon = ToolKit::LoadItemIcon(2010110);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->name(), "ITEM_2010110");
  // The icon bundle has no ITEM_2099999 picture, so the lookup falls back to the gift icon of the
  // UI atlas.
  auto def = ToolKit::LoadItemIcon(2099999);
  ASSERT_TRUE(def);
  EXPECT_EQ(def->name(), "inter_gift_icon");
  EXPECT_EQ(ToolKit::LoadItemIcon(2099998), def) << "the default icon is fetched once";

  ToolKit::UnLoadAssetBundle("ui_icon");
  EXPECT_TRUE(icon->alive()) << "unloading one bundle keeps what was taken";
  EXPECT_FALSE(ToolKit::Bundle.count("ui_icon"));

  // A change away from "Loading" unloads everything with its objects; the
  // cache entries stay dead and reload on demand.
  lantern::Bundle::UnloadAll(true);
  EXPECT_FALSE(def->alive());
  auto again = ToolKit::LoadAssetBundle("ui_base");
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->IsLoaded());
  auto def2 = ToolKit::GetDefultItemIcon();
  ASSERT_TRUE(def2);
  // The old sprite is still held through def, so the new one cannot sit at the same address and
  // the comparison is meaningful.
  EXPECT_NE(def2, def) << "a destroyed kept icon is fetched again";
  EXPECT_TRUE(def2->alive());

  EXPECT_TRUE(ToolKit::LoadAssetUISprite("ui_base", "Atlas_UI", "inter_gift_icon"));
  EXPECT_FALSE(ToolKit::LoadAssetUISprite("ui_base", "Atlas_UI", "missing"));
  EXPECT_FALSE(ToolKit::LoadAssetSprite("ui_none", "x"));
  // Unlike the unload of a single bundle above, this one also destroys the objects that were
  // taken, so def2 dies with its bundle.
  ToolKit::UnLoadAllAssetBundle();
  EXPECT_TRUE(ToolKit::Bundle.empty());
  EXPECT_FALSE(def2->alive());
}

TEST_F(DepotTest, BuiltInTemplates) {
  std::filesystem::create_directories(root_ / "res" / "Prefeb");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the template is loaded.
  std::ofstream(root_ / "res" / "Prefeb" / "Panel_TipBox.prefab") << "{\"name\":\"Panel_TipBox\"}";
  auto t = ToolKit::LoadResourcesPrefeb("Panel_TipBox");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text(), "{\"name\":\"Panel_TipBox\"}");
  EXPECT_FALSE(ToolKit::LoadResourcesPrefeb("Panel_None"));
  // The path would lead back to the file just written, so a null result shows that the name itself
  // is refused, not that the file is absent.
  EXPECT_FALSE(ToolKit::LoadResourcesPrefeb("../Prefeb/Panel_TipBox"));
}

}  // namespace

namespace {

// Item views show icons through the installed hook: the item's own icon when
// the icon bundle has one, the default gift icon otherwise, whichever bundles
// happen to be loaded when the picture is drawn.
TEST_F(DepotTest, ItemIconsComeFromTheIconBundleOrTheDefaultIcon) {
  // The default icon's picture is marked with red 1 and the item's own picture with red 2; the
  // pixel checks below rely on this.
  WriteBundle("builtin", "ui_base", {{"Atlas_UI.png", Png(1)}, {"Atlas_UI.atlas", Atlas("inter_gift_icon")}});
  WriteBundle("builtin", "ui_icon", {{"ITEM_2010110.png", Png(2)}});
  auto before = ItemIcon::show;
  Game::InstallSpriteSource();
  lantern::Image img;
  ItemIcon::Show(img, 2010110);
  auto own = lantern::FetchSprite(img.sprite);
  ASSERT_TRUE(own) << img.sprite;
  EXPECT_EQ(own->rgba[0], 2);
  lantern::Bundle::UnloadAll(true);  // a scene change: nothing is loaded now
  // The image now carries the full name "ui_base/Atlas_UI/inter_gift_icon", from which the fetch
  // can open the bundle again by itself.
  ItemIcon::Show(img, 2099999);
  auto def = lantern::FetchSprite(img.sprite);
  ASSERT_TRUE(def) << img.sprite;
  EXPECT_EQ(def->rgba[0], 1);
  // The icon hook and the sprite source outlast the test, so they are put back here and the
  // remembered pictures are dropped for the tests that follow.
  ItemIcon::show = before;
  lantern::SpriteSource = nullptr;
  lantern::ForgetSprites();
}

TEST_F(DepotTest, TemplatesGiveTheirComponentOfTheAskedKind) {
  const std::string tmpl =
      R"({"name":"G_Icon","components":[{"type":"Image","color":[1,0,0,1]}],"children":[]})";
  WriteBundle("builtin", "ui_prefab", {{"G_Icon.prefab", tmpl}});
  Game::AddAssetNow(std::make_shared<AssetDepot>("ui_prefab"));
  // What comes back is a handle on the template, not a live component; nothing exists in the world
  // until Instantiate copies it under a parent.
  auto image = Game::GetAssetComponent<lantern::Image>("ui_prefab", "G_Icon");
  ASSERT_TRUE(image);
  lantern::Engine::Get().ResetForTest();
  lantern::Object* parent = lantern::World::Get().CreateScene("Main")->CreateRoot("List");
  lantern::Image* copy = image.Instantiate(parent);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->gameObject()->parent(), parent);
  // Green is 0 in the template's [1,0,0,1], so this checks that the colour was carried over to the
  // copy.
  EXPECT_FLOAT_EQ(copy->color.g, 0);
  EXPECT_FALSE(Game::GetAssetComponent<lantern::Text>("ui_prefab", "G_Icon")) << "no such component";
  EXPECT_FALSE(Game::GetAssetComponent<lantern::Image>("ui_prefab", "G_None")) << "no such template";
  EXPECT_FALSE(Game::GetAssetComponent<lantern::Image>("ui_none", "G_Icon")) << "no such depot";
  lantern::Engine::Get().ResetForTest();
}

}  // namespace
