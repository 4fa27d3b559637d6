/*
 * Checks the way from SVG text to packed pictures at three levels: the raster and placeholder
 * functions on inline text, the shelf layout on bare sizes, and the whole packer on a temporary
 * asset tree whose output is opened again as a bundle. A last group rasters the project's own
 * interface art and measures whether label colours stand out against it. The packer tests share a
 * fixture that makes the tree before a test and removes it afterwards.
 */
#include "tools/svg_raster.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/bundle.h"
#include "engine/assets/png_codec.h"
#include "engine/assets/read_file.h"
#include "tools/atlas_pack.h"
#include "tools/packer.h"

namespace {

namespace fs = std::filesystem;

// Rows are stored top to bottom without padding: in a picture 40 wide, (5, 10) starts at byte (10
// * 40 + 5) * 4 = 1620. The position is not range-checked, so it must lie inside the picture.
std::array<int, 4> Pixel(const lantern::RgbaImage& img, int x, int y) {
  const uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

TEST(SvgRaster, DrawsStraightAlphaInRgbaOrderAtTheAskedSize) {
  // Left half half-transparent red, right half opaque blue, in a 10 × 10
  // document drawn at 40 × 20 with its aspect given up.
  const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" preserveAspectRatio="none">
      <rect x="0" y="0" width="5" height="10" fill="#ff0000" fill-opacity="0.5"/>
      <rect x="5" y="0" width="5" height="10" fill="#0000ff"/></svg>)";
  // The box stretches x by 4 and y by 2, which puts the colour border at x = 20; the samples at x
  // = 5 and x = 35 stay well clear of its blended edge.
  auto r = pack::RasterSvg(svg, 40, 20);
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.image.width, 40);
  ASSERT_EQ(r.image.height, 20);
  auto red = Pixel(r.image, 5, 10);
  EXPECT_EQ(red[0], 255);  // premultiplied it would read 128
  EXPECT_EQ(red[1], 0);
  // Half of 255 is 127.5, so either rounding is accepted.
  EXPECT_NEAR(red[3], 128, 1);
  EXPECT_EQ(Pixel(r.image, 35, 10), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(SvgRaster, UsesTheDocumentSizeWhenNoneIsAskedAndRefusesJunk) {
  auto own = pack::RasterSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="12"/>)", 0, 0);
  ASSERT_TRUE(own.error.empty()) << own.error;
  EXPECT_EQ(own.image.width, 24);
  EXPECT_EQ(own.image.height, 12);
  EXPECT_FALSE(pack::RasterSvg("not svg at all", 8, 8).error.empty());
  // A viewBox alone gives proportions but no pixel size, so asking for the document's own size has
  // to fail.
  EXPECT_FALSE(
      pack::RasterSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>)", 0, 0).error.empty());
  // Here the size is known, but 9000 is over the 4096 limit on a side.
  EXPECT_FALSE(
      pack::RasterSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="9000" height="9000"/>)", 0, 0)
          .error.empty());
}

TEST(SvgRaster, FillsVariablesAndNamesAMissingOne) {
  auto ok = pack::FillSvgVars("<a fill='${c}' stroke='${c}' x='${x}'/>", {{"c", "#123456"}, {"x", "3"}});
  EXPECT_EQ(ok.text, "<a fill='#123456' stroke='#123456' x='3'/>");
  EXPECT_EQ(pack::FillSvgVars("<a fill='${colour}'/>", {{"c", "#000"}}).error, "no value for ${colour}");
  // With no closing brace anywhere after the opening, the key has no end and the fill stops with
  // an error.
  EXPECT_FALSE(pack::FillSvgVars("<a fill='${c'/>", {{"c", "#000"}}).error.empty());
}

TEST(AtlasShelves, CellsNeitherOverlapNorLeaveTheSheet) {
  std::vector<std::pair<std::string, lantern::RgbaImage>> cells;
  for (auto [w, h] :
       std::vector<std::pair<int, int>>{{100, 40}, {30, 90}, {64, 64}, {200, 10}, {5, 5}, {120, 90}}) {
    // Only the sizes are set, as the checks below look at placement and not at pixels.
    lantern::RgbaImage img;
    img.width = w;
    img.height = h;
    cells.emplace_back("c", img);
  }
  auto s = pack::PackShelves(cells, 256);
  ASSERT_EQ(s.at.size(), cells.size());
  EXPECT_LE(s.sheet.width, 256);
  for (size_t i = 0; i < cells.size(); ++i) {
    auto [x, y] = s.at[i];
    int w = cells[i].second.width, h = cells[i].second.height;
    EXPECT_LE(x + w, s.sheet.width);
    EXPECT_LE(y + h, s.sheet.height);
    // Comparing with earlier cells only meets each pair once and never sets a cell against itself.
    for (size_t j = 0; j < i; ++j) {
      auto [x2, y2] = s.at[j];
      int w2 = cells[j].second.width, h2 = cells[j].second.height;
      // Two cells are apart if the gap fits between them on at least one of the four sides: a cell
      // 100 wide at x = 0 needs its right-hand neighbour at 100 + kAtlasGap or beyond, unless they
      // are clear of each other vertically.
      bool apart = x + w + pack::kAtlasGap <= x2 || x2 + w2 + pack::kAtlasGap <= x ||
                   y + h + pack::kAtlasGap <= y2 || y2 + h2 + pack::kAtlasGap <= y;
      EXPECT_TRUE(apart) << i << " meets " << j;
    }
  }
}

class SvgPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("lantern_svgpack_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same name may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets/sheets");
    fs::create_directories(dir_ / "assets/art/parts/cat");
  }
  void TearDown() override {
    // Comes before the removal, so bundles are unloaded while the files they were opened from
    // still exist.
    lantern::Bundle::UnloadAll(false);
    fs::remove_all(dir_);
  }
  // The target folder must be one that SetUp made, since ofstream creates files but not
  // directories.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(dir_ / "assets" / rel) << text;
  }
  fs::path dir_;
};

// Needs values for both w and c; the tests below supply both to get a picture, or only c to get an
// error.
constexpr const char* kDot =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="8"><rect width="100%" height="8" fill="${c}"/></svg>)";

TEST_F(SvgPackTest, BundlesSpritesAndFolderAtlasesFromSvg) {
  Write("art/dot.svg", kDot);
  Write("art/parts/cat/head.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="12"/>)");
  Write("art/parts/cat/tail.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="6"/>)");
  Write("art/parts/cat/notes.txt", "not a picture");
  // The two widths differ in role: the variable makes the document 8 wide, and the outer w and h
  // then draw that 8 × 8 document at 32 × 32.
  Write("art/things.json", R"({"sprites": [{"name": "green", "svg": "dot.svg", "w": 32, "h": 32,
                                              "vars": {"w": "8", "c": "#00ff00"}}],
                               "atlases": [{"name": "Atlas_Cat", "folders": [{"path": "parts/cat", "prefix": "cat_"}]}]})");
  auto r = pack::Pack((dir_ / "assets").string(), (dir_ / "out").string());
  ASSERT_TRUE(r.ok()) << r.errors[0];
  auto opened = lantern::Bundle::Open((dir_ / "out/things").string());
  ASSERT_TRUE(opened.ok()) << opened.error;
  auto& bundle = opened.bundle;
  auto green = bundle->LoadSprite("green");
  ASSERT_TRUE(green);
  EXPECT_EQ(green->width(), 32);
  // Byte 1 is the green channel of the top-left pixel.
  EXPECT_EQ(green->pixels()[1], 255);
  auto atlas = bundle->LoadAtlas("Atlas_Cat");
  ASSERT_TRUE(atlas);
  auto tail = atlas->GetSprite("cat_tail");
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->width(), 30);
  EXPECT_TRUE(atlas->GetSprite("cat_head"));
  // Two sprites, not three: the text file in the folder is passed over.
  EXPECT_EQ(atlas->sprites().size(), 2u);
}

// Each sprite fails for its own reason, and the three errors in list order show that packing goes
// on past a bad one.
TEST_F(SvgPackTest, NamesTheSourceOfABrokenPicture) {
  Write("art/dot.svg", kDot);
  Write("art/a.json", R"({"sprites": [{"name": "p1", "svg": "dot.svg", "vars": {"c": "#fff"}},
                                       {"name": "p2", "svg": "gone.svg"},
                                       {"name": "p3", "svg": "../../etc/passwd"}]})");
  auto r = pack::Pack((dir_ / "assets").string(), (dir_ / "out").string());
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_NE(r.errors[0].find("p1: art/dot.svg: no value for ${w}"), std::string::npos) << r.errors[0];
  EXPECT_NE(r.errors[1].find("cannot read art/gone.svg"), std::string::npos) << r.errors[1];
  EXPECT_NE(r.errors[2].find("bad SVG path"), std::string::npos) << r.errors[2];
}

}  // namespace

namespace {

// WCAG contrast of two sRGB colours (1 to 21).
double Luminance(std::array<int, 3> c) {
  double l[3];
  for (int i = 0; i < 3; ++i) {
    double v = c[size_t(i)] / 255.0;
    // Undoes the sRGB curve, because the weights below apply to linear light; white sums to 1 and
    // black to 0.
    l[i] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}
// The order of the colours does not matter, as the lighter one always goes on top: white and black
// give 1.05 / 0.05 = 21.
double Contrast(std::array<int, 3> a, std::array<int, 3> b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour of the middle of a picture, where a label sits.
std::array<int, 3> MiddleColour(const char* svg) {
  std::string text;
  // EXPECT rather than ASSERT, since a fatal assertion returns void and cannot stand in a function
  // with a result.
  EXPECT_TRUE(lantern::ReadWholeFile(fs::path(LANTERN_SOURCE_DIR) / "assets/art" / svg, text)) << svg;
  auto r = pack::RasterSvg(text, 0, 0);
  EXPECT_TRUE(r.error.empty()) << svg << ": " << r.error;
  std::array<long, 3> sum{};
  long n = 0;
  // Covers the middle fifth of the height and the middle half of the width: for 100 × 50, rows 20
  // to 29 and columns 25 to 74.
  for (int y = r.image.height * 2 / 5; y < r.image.height * 3 / 5; ++y)
    for (int x = r.image.width / 4; x < r.image.width * 3 / 4; ++x, ++n)
      for (int c = 0; c < 3; ++c) sum[size_t(c)] += Pixel(r.image, x, y)[size_t(c)];
  // A picture 1 pixel high has an empty row range, which would otherwise divide by zero.
  if (n == 0) return {};
  return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

TEST(ArtDirection, LabelsOnTheSkinReadAtFourAndAHalfToOne) {
  struct {
    const char* svg;
    std::array<int, 3> text;
    const char* what;
  } cases[] = {
      {"ui/button.svg", {255, 255, 255}, "a button's white label"},
      {"ui/button.svg", {0xff, 0xd2, 0x7a}, "a chosen button's gold label"},
      {"ui/popup.svg", {51, 51, 64}, "a popup's title"},
      {"ui/input.svg", {26, 26, 26}, "typed text"},
      {"ui/info_strip.svg", {255, 255, 255}, "the info strip's counts"},
      {"ui/setting.svg", {255, 255, 255}, "the settings button's label"},
  };
  for (auto& c : cases) {
    // For white text, 4.5 means a background luminance of at most 1.05 / 4.5 - 0.05, about 0.18.
    double ratio = Contrast(MiddleColour(c.svg), c.text);
    EXPECT_GE(ratio, 4.5) << c.what << " on " << c.svg;
  }
}

}  // namespace
