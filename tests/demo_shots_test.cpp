// The demo's screens against their reference pictures: the scripted demo
// (scripts/demo.script) plays a new player through the real client and
// server; the title, the story at its first choice, the house during the
// first tutorial spell, the spotlight of the feeding step and the story board must look
// like docs/screenshots/ within a tolerance (renderers differ by a little,
// typing and pulsing move a few pixels). A blank, broken or missing screen
// fails. LANTERN_UPDATE_SHOTS=1 writes the new pictures as the references.
#include <cmath>
#include <cstdlib>

#include "engine/assets/png_codec.h"
#include "engine/assets/read_file.h"
#include "patch_login_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Difference {
  double meanAbs = 0;   // mean absolute difference per channel, 0..255
  double farShare = 0;  // share of pixels where a channel differs by more than 48
};

Difference Compare(const lantern::RgbaImage& a, const lantern::RgbaImage& b) {
  Difference d;
  size_t pixels = size_t(a.width) * a.height, far = 0;
  uint64_t sum = 0;
  for (size_t i = 0; i < pixels; ++i) {
    int most = 0;
    for (int c = 0; c < 3; ++c) {
      int diff = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
      sum += uint64_t(diff);
      most = std::max(most, diff);
    }
    far += most > 48;
  }
  d.meanAbs = double(sum) / double(pixels * 3);
  d.farShare = double(far) / double(pixels);
  return d;
}

using DemoShots = patch_login::PackedServerE2E;

TEST_F(DemoShots, TitleStoryHouseTutorialAndBoardLookLikeTheirReferences) {
  fs::path shots = fs::path(tmp.path()) / "shots";
  fs::create_directories(shots);
  std::string script = lantern::ReadFileText(fs::path(e2e::SourceDir()) / "scripts/demo.script");
  ASSERT_FALSE(script.empty());
  for (size_t at; (at = script.find("@SHOTS@")) != std::string::npos;) script.replace(at, 7, shots.string());
  ASSERT_EQ(RunClient(script, server.base_url(), server.patch_base_url(), 0, 240, {{"LANG", "en_US.UTF-8"}}),
            0)
      << output;

  const bool update = std::getenv("LANTERN_UPDATE_SHOTS") != nullptr;
  fs::path refs = fs::path(e2e::SourceDir()) / "docs/screenshots";
  // The house holds figures that walk, talk and pick what they do by chance
  // while the picture is taken (the man, the cats, the bird, trash spots), so
  // its share of far pixels may be larger; a blank or broken screen differs
  // in far more than that.
  struct {
    const char* shot;
    const char* reference;
    double farShare;
  } screens[] = {{"01-title.png", "title.png", 0.03},
                 {"04-story.png", "story.png", 0.03},
                 {"05-house.png", "house.png", 0.08},
                 {"06-tutorial.png", "tutorial.png", 0.08},
                 {"07-board.png", "board.png", 0.03}};
  for (auto& s : screens) {
    SCOPED_TRACE(s.reference);
    std::string got = lantern::ReadFileText(shots / s.shot);
    auto image = lantern::DecodePng(got);
    ASSERT_TRUE(image) << "the demo wrote no picture " << s.shot;
    if (update) {
      fs::create_directories(refs);
      fs::copy_file(shots / s.shot, refs / s.reference, fs::copy_options::overwrite_existing);
      continue;
    }
    auto ref = lantern::DecodePng(lantern::ReadFileText(refs / s.reference));
    ASSERT_TRUE(ref) << "no reference " << (refs / s.reference) << " (LANTERN_UPDATE_SHOTS=1 writes it)";
    ASSERT_EQ(image->width, ref->width);
    ASSERT_EQ(image->height, ref->height);
    auto d = Compare(*image, *ref);
    EXPECT_LT(d.meanAbs, 6.0) << "see " << (shots / s.shot);
    EXPECT_LT(d.farShare, s.farShare) << "see " << (shots / s.shot);
  }
}

}  // namespace
