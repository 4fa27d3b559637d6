/*
 * Exercises bundles against real zip archives, built with ZipWriter in a folder of the test's own
 * and opened from disk, from memory or on a worker thread. The same fixture covers the whole-file
 * readers and the folder lookup that turns a bundle name into a path. Loaded bundles are tracked
 * for the whole process, so TearDown unloads them before the next test can count them. The last
 * fixture test changes archive headers one byte at a time and holds the bundle's own directory
 * reader to what libzip reads; a short PNG round trip follows.
 */
#include "engine/assets/bundle.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/asset_folders.h"
#include "engine/assets/png_codec.h"
#include "engine/assets/read_file.h"
#include "engine/assets/resources.h"
#include "engine/assets/zip_writer.h"

namespace lantern {
namespace {

namespace fs = std::filesystem;

RgbaImage Solid(int w, int h, uint8_t r) {
  RgbaImage img;
  img.width = w;
  img.height = h;
  // Every channel starts at 255 and the loop then sets just the red byte of each pixel, so the
  // picture is opaque and its first byte is r, which is what the tests read through pixels()[0].
  img.rgba.assign(static_cast<size_t>(w * h * 4), 255);
  for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = r;
  return img;
}

// The process id and the test name in the folder name keep test processes that run side by side
// out of each other's files.
class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lantern_bundle_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left behind by an earlier process with the same id would otherwise add stale files
    // to this test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The list of loaded bundles outlives a test, and UnloadModesKeepOrDestroyWhatWasTaken expects
    // exactly one bundle in it. Passing false leaves assets alone, which is enough to empty the
    // list.
    Bundle::UnloadAll(false);
    fs::remove_all(dir_);
  }
  // A bundle with one of each asset kind.
  std::string MakeSample(const std::string& name) {
    ZipWriter z;
    z.Add("Assets/Asset/sheet/ActionData.json", "{\"pkey\":1}\n");
    z.Add("Assets/Asset/role3_0.png", EncodePng(Solid(4, 2, 10)));
    z.Add("Assets/Asset/faces/role3_0_1.png", EncodePng(Solid(2, 2, 20)));
    RgbaImage sheet = Solid(8, 4, 0);
    // Sets red to 200 in the right half: pixel (4,0) starts at byte (0*8+4)*4 = 16. The atlas
    // below cuts the sheet at x = 4, so "left" must begin with 0 and "right" with 200; a cut that
    // ignored x would give 0 for both.
    for (int y = 0; y < 4; ++y)
      for (int x = 4; x < 8; ++x) sheet.rgba[static_cast<size_t>((y * 8 + x) * 4)] = 200;
    z.Add("Assets/Asset/Atlas_UI.png", EncodePng(sheet));
    z.Add(
        "Assets/Asset/Atlas_UI.atlas",
        R"({"sprites":[{"name":"left","x":0,"y":0,"w":4,"h":4},{"name":"right","x":4,"y":0,"w":4,"h":4}]})");
    z.Add("Assets/Asset/Panel_Card.prefab", "{\"name\":\"Panel_Card\"}");
    z.Add("Assets/Asset/SpineMan.skel", "{\"width\":10}");
    std::string path = (dir_ / name).string();
    // WriteFile returns an error text, empty on success. ASSERT needs a function returning void,
    // so a failure here is recorded with EXPECT and the path is still returned.
    EXPECT_EQ(z.WriteFile(path), "");
    return path;
  }
  fs::path dir_;
};

TEST_F(BundleTest, MissingAndInvalidFilesFailAlike) {
  EXPECT_FALSE(Bundle::Open((dir_ / "nothing").string()).ok());
  // The text begins with the signature of a zip local header, so looking at the first bytes alone
  // would not be enough to reject it.
  std::ofstream((dir_ / "garbage"), std::ios::binary) << "PK\x03\x04 not really a zip";
  auto r = Bundle::Open((dir_ / "garbage").string());
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("garbage"), std::string::npos);
  // A real archive cut in half.
  std::string full = MakeSample("full");
  // A zip's central directory lies at its end, so the first half of the file has entries but
  // nothing that lists them.
  std::ifstream in(full, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_FALSE(Bundle::OpenMemory("half", bytes.substr(0, bytes.size() / 2)).ok());
}

TEST_F(BundleTest, LoadsEachKindByNameAndSharesLiveAssets) {
  auto r = Bundle::Open(MakeSample("ui_base"));
  ASSERT_TRUE(r.ok()) << r.error;
  auto& b = r.bundle;
  EXPECT_EQ(b->name(), "ui_base");

  auto text = b->LoadText("sheet/ActionData.json");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "{\"pkey\":1}\n");
  EXPECT_TRUE(b->LoadText("Assets/Asset/sheet/ActionData.json"));  // full name works too
  EXPECT_FALSE(b->LoadText("sheet/Missing.json"));

  auto sprite = b->LoadSprite("role3_0");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name(), "role3_0");
  EXPECT_EQ(sprite->width(), 4);
  EXPECT_EQ(sprite->height(), 2);
  EXPECT_EQ(sprite->pixels()[0], 10);
  // Compares pointers, not pixels: while `sprite` is held, a second load must return that very
  // object.
  EXPECT_EQ(b->LoadSprite("role3_0"), sprite);
  EXPECT_TRUE(b->LoadSprite("role3_0_1")) << "found by its own name in a sub-folder";
  EXPECT_FALSE(b->LoadSprite("Panel_Card")) << "kind decides the extension";

  auto atlas = b->LoadAtlas("Atlas_UI");
  ASSERT_TRUE(atlas);
  auto right = atlas->GetSprite("right");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->width(), 4);
  EXPECT_EQ(right->pixels()[0], 200);
  EXPECT_EQ(atlas->GetSprite("left")->pixels()[0], 0);
  EXPECT_FALSE(atlas->GetSprite("middle"));

  EXPECT_EQ(b->LoadTemplate("Panel_Card")->text(), "{\"name\":\"Panel_Card\"}");
  EXPECT_EQ(b->LoadSkeleton("SpineMan")->text(), "{\"width\":10}");

  std::vector<std::string> names;
  // Atlas_UI is in the list because its sheet is a PNG like the others. The names are sorted
  // first, so the test does not depend on the order LoadAllSprites returns.
  for (auto& s : b->LoadAllSprites()) names.push_back(s->name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Atlas_UI", "role3_0", "role3_0_1"}));
}

TEST_F(BundleTest, BrokenAtlasAndPictureGiveNothing) {
  ZipWriter z;
  // The PNG signature is right but no valid chunk follows, so the failure has to come from
  // decoding and not from the entry being absent.
  z.Add("Assets/Asset/bad.png", "\x89PNG\r\n\x1a\n truncated");
  z.Add("Assets/Asset/A.png", EncodePng(Solid(4, 4, 1)));
  // The rect spans 2 + 4 = 6 in both directions, while A.png is only 4 by 4.
  z.Add("Assets/Asset/A.atlas", R"({"sprites":[{"name":"x","x":2,"y":2,"w":4,"h":4}]})");
  z.Add("Assets/Asset/B.atlas", "not json");
  std::string path = (dir_ / "broken").string();
  ASSERT_EQ(z.WriteFile(path), "");
  auto b = Bundle::Open(path).bundle;
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->LoadSprite("bad"));
  EXPECT_FALSE(b->LoadAtlas("A")) << "a rect outside the picture";
  EXPECT_FALSE(b->LoadAtlas("B"));
}

// Takes three bundles through the ways of unloading: a without its objects, b with them, and c
// through UnloadAll. The local handles keep the Bundle objects themselves in existence throughout,
// so IsLoaded can still be asked after an unload.
TEST_F(BundleTest, UnloadModesKeepOrDestroyWhatWasTaken) {
  auto a = Bundle::Open(MakeSample("a")).bundle;
  auto b = Bundle::Open(MakeSample("b")).bundle;
  auto c = Bundle::Open(MakeSample("c")).bundle;
  auto keptA = a->LoadSprite("role3_0");
  auto keptB = b->LoadAtlas("Atlas_UI");
  auto keptBSprite = keptB->GetSprite("left");
  auto keptC = c->LoadText("sheet/ActionData.json");

  a->Unload(false);
  EXPECT_FALSE(a->IsLoaded());
  EXPECT_TRUE(keptA->alive()) << "unloading without objects keeps them";
  EXPECT_FALSE(a->LoadSprite("role3_0"));

  // Destroying an asset clears its alive() state but frees nothing that is still referenced: the
  // test's shared pointers hold the objects, so width() can still be read below.
  b->Unload(true);
  EXPECT_FALSE(keptB->alive());
  EXPECT_FALSE(keptBSprite->alive()) << "sprites cut from an atlas go with it";
  EXPECT_EQ(keptBSprite->width(), 4) << "the memory itself stays valid";

  // a and b are unloaded by now although their handles still exist, which leaves c as the one
  // bundle counted.
  EXPECT_EQ(Bundle::LoadedBundles().size(), 1u);
  Bundle::UnloadAll(true);
  EXPECT_FALSE(c->IsLoaded());
  EXPECT_FALSE(keptC->alive());
  EXPECT_TRUE(Bundle::LoadedBundles().empty());
}

template <class T>
void Poll(const std::shared_ptr<AsyncResult<T>>& r) {
  // The bound on the loop turns a worker that never finishes into a test failure instead of a
  // hang.
  for (int i = 0; i < 1000000 && !r->done(); ++i) std::this_thread::yield();
  ASSERT_TRUE(r->done());
}

TEST_F(BundleTest, AsyncOpenAndLoadArePolled) {
  auto open = Bundle::OpenAsync(MakeSample("async"));
  Poll(open);
  ASSERT_TRUE(open->result().ok());
  auto load = open->result().bundle->LoadAsync("role3_0", AssetKind::Sprite);
  Poll(load);
  // LoadAsync yields the base Asset type whatever kind was asked for, so the caller casts down; a
  // null result would stay null through the cast.
  auto sprite = std::dynamic_pointer_cast<Sprite>(load->result());
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width(), 4);

  // A failed open also reaches done(); the failure is told by the result, not by the polling.
  auto missing = Bundle::OpenAsync((dir_ / "absent").string());
  Poll(missing);
  EXPECT_FALSE(missing->result().ok());
}

// Both files hold just "x", so the choice rests on which file is present and not on what is in it.
// The name "../data/sheet" would lead back to a file that does exist, so it can only be refused
// for its form.
TEST_F(BundleTest, DownloadedBundleWinsOverBuiltIn) {
  fs::create_directories(dir_ / "data");
  fs::create_directories(dir_ / "builtin");
  AssetFolders::SetWritable((dir_ / "data").string());
  AssetFolders::SetBuiltinBundles((dir_ / "builtin").string());
  std::ofstream(dir_ / "builtin" / "sheet") << "x";
  EXPECT_EQ(ResolveBundleFile("sheet"), (dir_ / "builtin" / "sheet").string());
  // The second file appears after the name was already resolved once, so an answer remembered from
  // the first lookup would fail here.
  std::ofstream(dir_ / "data" / "sheet") << "x";
  EXPECT_EQ(ResolveBundleFile("sheet"), (dir_ / "data" / "sheet").string());
  // A name that would leave the folders resolves to nothing.
  EXPECT_EQ(ResolveBundleFile("../data/sheet"), "");
  EXPECT_FALSE(Bundle::Open(ResolveBundleFile("/etc/passwd")).ok());
}

TEST_F(BundleTest, BuiltInResourcesByNameStayInsideTheirFolder) {
  fs::create_directories(dir_ / "res" / "Prefeb" / "Tutorial");
  std::ofstream(dir_ / "res" / "Prefeb" / "Tutorial" / "1000010.prefab") << "{\"name\":\"T\"}";
  fs::create_directories(dir_ / "res" / "Sound");
  std::ofstream(dir_ / "res" / "Sound" / "s_02.wav") << "RIFF";
  AssetFolders::SetResources((dir_ / "res").string());
  // Resource names carry no extension: LoadTemplate finds 1000010.prefab for this name, and
  // AudioPath finds s_02.wav for "Sound/s_02".
  auto t = Resources::LoadTemplate("Prefeb/Tutorial/1000010");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text(), "{\"name\":\"T\"}");
  EXPECT_FALSE(Resources::LoadTemplate("Prefeb/Panel_None"));
  EXPECT_NE(Resources::AudioPath("Sound/s_02"), "");
  EXPECT_EQ(Resources::AudioPath("Sound/s_99"), "");
  // The first name would lead back to the real sound file, so existence alone must not admit it.
  // The others are an absolute path, an empty path part, a backslash and the empty name.
  for (const char* bad : {"../res/Sound/s_02", "/etc/passwd", "Sound//s_02", "Sound\\s_02", ""}) {
    EXPECT_FALSE(IsSafeRelativeName(bad)) << bad;
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  }
  // A plain file name is a single path part: "Sound/s_02" is refused here although AudioPath takes
  // it as a resource name.
  EXPECT_TRUE(IsPlainFileName("scene_07"));
  EXPECT_FALSE(IsPlainFileName("Sound/s_02"));
  EXPECT_FALSE(IsPlainFileName(".."));
}

TEST_F(BundleTest, WholeFilesReadEveryByteAndAMissingOneLeavesTheTextAlone) {
  // The length 6 is given because the text holds a zero byte, at which a plain C string would end
  // after "a". The carriage return, line feed and 0xFF show that reading neither translates nor
  // drops bytes.
  const std::string bytes("a\0b\r\n\xff", 6);
  std::ofstream(dir_ / "bytes", std::ios::binary) << bytes;
  std::ofstream(dir_ / "empty", std::ios::binary);
  // A known value in the output shows that a failed read leaves it untouched. An empty file counts
  // as a success and clears it, which is how a caller tells it from a missing one.
  std::string text = "kept";
  EXPECT_FALSE(ReadWholeFile(dir_ / "missing", text));
  EXPECT_FALSE(ReadWholeFile(dir_, text));  // a folder is not a file
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(ReadWholeFile(dir_ / "bytes", text));
  EXPECT_EQ(text, bytes);
  EXPECT_TRUE(ReadWholeFile(dir_ / "empty", text));
  EXPECT_EQ(text, "");
  // ReadFileText has no separate failure result: a missing file comes back as an empty string.
  EXPECT_EQ(ReadFileText(dir_ / "missing"), "");
  // A file whose size the system does not tell is read to its end.
  EXPECT_NE(ReadFileText("/proc/self/status").find("Name:"), std::string::npos);

  // Mapped or read, the same bytes; a large file is mapped, a small one and
  // what cannot be mapped is read.
  std::string large(static_cast<size_t>(kMapFromBytes), 'x');
  // Overwriting the first six bytes keeps the length at exactly kMapFromBytes, so this also pins
  // the limit itself as mapped.
  large.replace(0, bytes.size(), bytes);
  std::ofstream(dir_ / "large", std::ios::binary) << large;
  auto mapped = MapFileBytes(dir_ / "large");
  ASSERT_TRUE(mapped);
  EXPECT_TRUE(mapped->mapped());
  EXPECT_EQ(mapped->view(), large);
  // Moving hands the bytes to the new owner and leaves the old one with size 0, so that one owner
  // is left to release the mapping.
  FileBytes moved = std::move(*mapped);
  EXPECT_EQ(moved.view(), large);
  EXPECT_EQ(mapped->size(), 0u);
  auto small = MapFileBytes(dir_ / "bytes");
  ASSERT_TRUE(small);
  EXPECT_FALSE(small->mapped());
  EXPECT_EQ(small->view(), bytes);
  // An empty file gives a value with an empty view, unlike a missing file, which gives no value.
  // It has to be read because mmap refuses a length of zero.
  auto empty = MapFileBytes(dir_ / "empty");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->mapped());
  EXPECT_EQ(empty->view(), "");
  EXPECT_FALSE(MapFileBytes(dir_ / "missing"));
  EXPECT_FALSE(MapFileBytes(dir_));
  EXPECT_FALSE(ReadFileBytes(dir_));
}

TEST_F(BundleTest, SheetsAndPicturesAreStoredOtherEntriesDeflated) {
  std::string path = MakeSample("stored");
  int err = 0;
  // libzip is asked directly here, since a bundle returns the same bytes however an entry was
  // packed.
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(za, nullptr);
  auto method = [&](const char* entry) {
    zip_stat_t st;
    zip_stat_init(&st);
    EXPECT_EQ(zip_stat(za, entry, 0, &st), 0) << entry;
    return st.comp_method;
  };
  EXPECT_EQ(method("Assets/Asset/sheet/ActionData.json"), ZIP_CM_STORE);
  EXPECT_EQ(method("Assets/Asset/role3_0.png"), ZIP_CM_STORE);
  EXPECT_EQ(method("Assets/Asset/Panel_Card.prefab"), ZIP_CM_DEFLATE);
  // Closes the archive without writing anything back to the file.
  zip_discard(za);
  // Read back from the mapped file, a stored sheet is the text it was.
  auto b = Bundle::Open(path);
  ASSERT_TRUE(b.ok()) << b.error;
  auto text = b.bundle->LoadText("sheet/ActionData.json");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "{\"pkey\":1}\n");
}

// Stored texts are handed out where they lie in the bundle's bytes: they
// stay readable after the bundle is unloaded and gone, and a stored entry
// whose bytes no longer match its checksum gives nothing, as a damaged
// compressed one does.
TEST_F(BundleTest, StoredTextsLieInTheBundleAndAreChecked) {
  // Adds numbered lines until the text reaches 3 * 2^19 = 1,572,864 bytes; no two lines are alike,
  // so a misplaced piece would show in the comparison.
  std::string big;
  for (int k = 0; big.size() < (size_t(3) << 19); ++k) big += "{\"pkey\":" + std::to_string(k) + "}\n";
  ZipWriter z;
  z.Add("Assets/Asset/sheet/Big.json", big);
  z.Add("Assets/Asset/sheet/Small.json", "{\"pkey\":1,\"en_US\":\"marker text\"}\n");
  z.Add("Assets/Asset/sheet/Empty.json", "");
  z.Add("Assets/Asset/Panel_Card.prefab", "{\"name\":\"Panel_Card\"}");
  std::string path = (dir_ / "texts").string();
  ASSERT_EQ(z.WriteFile(path), "");
  std::string bytes = ReadFileText(path);

  // Declared outside the block below, so that the bundle handles are gone when the texts are read
  // and the texts alone must keep the bytes in place.
  std::shared_ptr<TextAsset> kept[3];
  std::shared_ptr<TemplateAsset> prefab;
  {
    auto fromFile = Bundle::Open(path);
    ASSERT_TRUE(fromFile.ok()) << fromFile.error;
    std::string held = bytes;
    // Moving a heap-allocated std::string passes its buffer on, so this address range still
    // describes the bundle's bytes after the move. A string short enough to be stored inside the
    // object would not keep its address.
    std::string_view heldAt = held;  // the buffer moves into the bundle as it is
    auto fromMemory = Bundle::OpenMemory("texts", std::move(held));
    ASSERT_TRUE(fromMemory.ok()) << fromMemory.error;
    kept[0] = fromFile.bundle->LoadText("sheet/Big.json");
    kept[1] = fromMemory.bundle->LoadText("sheet/Small.json");
    ASSERT_TRUE(kept[1]);
    EXPECT_GE(kept[1]->text().data(), heldAt.data()) << "not copied";
    EXPECT_LE(kept[1]->text().data() + kept[1]->size(), heldAt.data() + heldAt.size()) << "not copied";
    // An empty entry is still an asset: the pointer must be set and its text empty, not null as
    // for an absent name.
    kept[2] = fromFile.bundle->LoadText("sheet/Empty.json");
    prefab = fromFile.bundle->LoadTemplate("Panel_Card");
    Bundle::UnloadAll(false);
  }
  ASSERT_TRUE(kept[0] && kept[1] && kept[2] && prefab);
  EXPECT_EQ(kept[0]->text(), big);
  EXPECT_EQ(kept[1]->text(), "{\"pkey\":1,\"en_US\":\"marker text\"}\n");
  EXPECT_EQ(kept[2]->text(), "");
  EXPECT_EQ(prefab->text(), "{\"name\":\"Panel_Card\"}");

  // The text can be found in the raw archive only because sheets are stored; in a deflated entry
  // it would not normally appear as it is.
  size_t at = bytes.find("marker text");
  ASSERT_NE(at, std::string::npos);
  std::string damaged = bytes;
  // One letter changes and the length does not, so every recorded size still fits and just the
  // checksum can tell.
  damaged[at] = 'M';
  auto opened = Bundle::OpenMemory("damaged", damaged);
  // Opening succeeds because the contents are checked entry by entry on loading; damage to one
  // entry leaves the others usable.
  ASSERT_TRUE(opened.ok()) << opened.error;
  EXPECT_FALSE(opened.bundle->LoadText("sheet/Small.json"));
  EXPECT_TRUE(opened.bundle->LoadText("sheet/Big.json"));
}

// Every entry a bundle hands out, read from its directory, as libzip
// reads it: the texts of each entry, or nothing for both.
void ExpectSameAsLibzip(const std::string& bytes, const std::string& what) {
  // The comparison is one-sided. Whatever libzip opens must open here too, with the same names,
  // but a single entry may be refused. What is handed out must equal libzip's text, so a text that
  // libzip cannot read is a failure.
  auto own = Bundle::OpenMemory("own", bytes);
  auto libzip = Bundle::OpenMemory("libzip", bytes, /*libzipOnly=*/true);
  if (libzip.ok()) {
    ASSERT_TRUE(own.ok()) << what << ": " << own.error;
  }
  if (!own.ok()) return;
  std::vector<std::string> names = own.bundle->AssetNames();
  if (libzip.ok()) {
    EXPECT_EQ(names, libzip.bundle->AssetNames()) << what;
  }
  for (const auto& name : names) {
    auto mine = own.bundle->LoadText(name);
    auto theirs = libzip.ok() ? libzip.bundle->LoadText(name) : nullptr;
    if (!mine) continue;  // refused: a damaged entry gives nothing
    ASSERT_TRUE(theirs) << what << ": " << name << " read only from the directory";
    EXPECT_EQ(mine->text(), theirs->text()) << what << ": " << name;
  }
}

// Bundles are read from their central directory without libzip when every
// entry is plain (stored or deflated). What that reader hands out must be
// what libzip reads, for a sound archive and for one with any byte of its
// headers changed; what it cannot vouch for is left to libzip.
TEST_F(BundleTest, TheDirectoryReaderReadsWhatLibzipReads) {
  std::string bytes = ReadFileText(MakeSample("plain"));
  ExpectSameAsLibzip(bytes, "sound");
  auto own = Bundle::OpenMemory("own", bytes);
  ASSERT_TRUE(own.ok()) << own.error;
  // Without this check the sample might be going through libzip on both sides, and the comparison
  // would prove nothing.
  EXPECT_FALSE(own.bundle->ReadsThroughLibzip());
  auto prefab = own.bundle->LoadTemplate("Panel_Card");
  ASSERT_TRUE(prefab);
  EXPECT_EQ(prefab->text(), "{\"name\":\"Panel_Card\"}");  // deflated, inflated
  ASSERT_TRUE(own.bundle->LoadAtlas("Atlas_UI"));
  ASSERT_TRUE(own.bundle->LoadSprite("role3_0_1"));  // in a sub-folder

  // Each byte of every header (local headers, the directory, its end) set
  // to a few other values.
  std::vector<std::pair<size_t, size_t>> headers;
  // A local header is 30 fixed bytes followed by the entry name, whose length is a little-endian
  // number at offset 26. For "Assets/Asset/role3_0.png", 24 characters, the range covers 30 + 24 =
  // 54 bytes.
  for (size_t at = bytes.find("PK\x03\x04"); at != std::string::npos; at = bytes.find("PK\x03\x04", at + 1))
    headers.emplace_back(at, 30 + (static_cast<unsigned char>(bytes[at + 26]) | bytes[at + 27] << 8));
  size_t dir = bytes.find("PK\x01\x02");
  ASSERT_NE(dir, std::string::npos);
  // From the first directory record to the end of the file, which takes in the remaining records
  // and the end record.
  headers.emplace_back(dir, bytes.size() - dir);
  for (auto [from, length] : headers) {
    for (size_t at = from; at < from + length && at < bytes.size(); ++at) {
      for (unsigned char v : {0x00, 0x01, 0x08, 0x7F, 0xFF}) {
        // Writing the value already there would only test the sound archive again.
        if (static_cast<unsigned char>(bytes[at]) == v) continue;
        std::string changed = bytes;
        changed[at] = static_cast<char>(v);
        ExpectSameAsLibzip(changed, "byte " + std::to_string(at) + " = " + std::to_string(v));
        // An ASSERT in the helper leaves the helper alone, so the loop has to stop itself or it
        // would repeat the failure for many more bytes.
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(PngCodec, RoundTripsAndRejectsJunk) {
  RgbaImage img = Solid(3, 5, 77);
  auto back = DecodePng(EncodePng(img));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 5);
  EXPECT_EQ(back->rgba, img.rgba);
  // Encoding must be repeatable: the same picture gives the same bytes each time.
  EXPECT_EQ(EncodePng(img), EncodePng(img));
  EXPECT_FALSE(DecodePng(""));
  EXPECT_FALSE(DecodePng("\x89PNG\r\n\x1a\n"));
}

}  // namespace
}  // namespace lantern
