/*
 * Tests the packer, the content check, the dialogue walk and the score renderer, largely against
 * the real sample content. The PackTest cases pack into a temporary folder and run pack::Check on
 * the result: once on the content as it is, once on a copy broken in many places. The remaining
 * tests need no packed folder and feed small rows or scores straight to the function under test.
 * The order inside a PackTest case matters, since the check reads what Pack wrote before it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/bundle.h"
#include "engine/assets/png_codec.h"
#include "engine/assets/read_file.h"
#include "engine/audio/clip.h"
#include "game/base/sheets/sheets.h"
#include "game/content/dialogue_walk.h"
#include "tools/checker.h"
#include "tools/packer.h"
#include "tools/score.h"

namespace {

namespace fs = std::filesystem;

// The environment variable wins; otherwise the root is two levels up from this source file, which
// works only while the path compiled into __FILE__ can be reached from the working folder.
fs::path SourceDir() {
  if (const char* s = std::getenv("LANTERN_SOURCE_DIR")) return s;
  return fs::path(__FILE__).parent_path().parent_path();
}

// Binary mode keeps line ends as they are, so a file that is read, edited and written back differs
// only in the edit.
void Write(const fs::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

// Changes the first occurrence only, so the text given must be long enough to pick out the right
// row. The assertion reports a text the sample content no longer holds; it leaves this helper but
// not the calling test, which goes on with that file unbroken.
void Replace(const fs::path& p, const std::string& from, const std::string& to) {
  std::string s = lantern::ReadFileText(p);
  auto at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << p;
  s.replace(at, from.size(), to);
  Write(p, s);
}

// Gives each test its own empty folder, named after the process and the test, so that runs side by
// side do not write into each other's output.
class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_ = fs::temp_directory_path() / ("lantern_pack_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    fs::remove_all(tmp_);
    fs::create_directories(tmp_);
  }
  void TearDown() override {
    // Bundles are unloaded before their files are deleted, and so that none stays loaded for the
    // next test.
    lantern::Bundle::UnloadAll(false);
    fs::remove_all(tmp_);
  }
  fs::path tmp_;
};

// Packs the same source into two folders and compares the results byte for byte. Pictures and
// scores are made on several threads, so this also guards against thread order leaking into the
// output.
TEST_F(PackTest, SampleContentPacksDeterministicallyAndPassesTheCheck) {
  fs::path assets = SourceDir() / "assets";
  auto first = pack::Pack(assets.string(), (tmp_ / "a").string());
  // The message is evaluated only when the assertion fails, which is why errors[0] may be read
  // here although the list is empty on success.
  ASSERT_TRUE(first.ok()) << first.errors[0];
  auto check = pack::Check((tmp_ / "a").string(), (SourceDir() / "tools/required_names.json").string());
  // Each fault becomes a failure of its own, so one run shows the whole list.
  for (auto& f : check.faults) ADD_FAILURE() << f;

  auto second = pack::Pack(assets.string(), (tmp_ / "b").string());
  ASSERT_TRUE(second.ok());
  // The name lists must agree first, because the loop below walks only the names of the first run.
  ASSERT_EQ(first.bundles, second.bundles);
  for (auto& name : first.bundles) {
    EXPECT_EQ(lantern::ReadFileText(tmp_ / "a" / name), lantern::ReadFileText(tmp_ / "b" / name)) << name;
  }
  EXPECT_EQ(lantern::ReadFileText(tmp_ / "a/AssetVerData.json"),
            lantern::ReadFileText(tmp_ / "b/AssetVerData.json"));
  // The server reads the sheets from a plain folder.
  EXPECT_EQ(lantern::ReadFileText(tmp_ / "a/sheets/ItemsData.json"),
            lantern::ReadFileText(assets / "sheets/ItemsData.json"));
  // Loose resources lie outside the bundles: a rendered score as an .ogg file, a template under
  // Prefeb/.
  EXPECT_TRUE(fs::exists(tmp_ / "a/Sound/s_02.ogg"));
  EXPECT_TRUE(fs::exists(tmp_ / "a/Prefeb/Panel_TipBox.prefab"));
  // Every template the code asks for is written: nothing is left to note.
  EXPECT_TRUE(check.notes.empty()) << (check.notes.empty() ? "" : check.notes.front());
  // The patch folder must offer the same bytes as the bundle beside the other content.
  EXPECT_EQ(lantern::ReadFileText(tmp_ / "a/patch/android/sheet"), lantern::ReadFileText(tmp_ / "a/sheet"));
}

// Breaks a copy of the content in many ways that still pack, then expects the check to find them.
// The edits are independent, so one pack and one check cover them all; a new kind of fault needs
// one more edit here and one more expected line below.
TEST_F(PackTest, CheckNamesEachFaultOfABrokenCopy) {
  fs::path assets = tmp_ / "assets";
  // Only the copy is edited; the list of required names is still read from the source tree.
  fs::copy(SourceDir() / "assets", assets, fs::copy_options::recursive);
  fs::path required = SourceDir() / "tools/required_names.json";
  // One copy carries every fault; the check must name each.
  Replace(assets / "sheets/ItemsData.json", "{\"pkey\":2010120,\"IsMission\":false,\"IsFood\":true",
          "{\"pkey\":2010120,\"IsMission\":false,\"IsFood\":\"yes\"");
  // A misspelt field decodes (as its default) but must not pass the check.
  Replace(assets / "sheets/ItemsData.json", "{\"pkey\":2010130,\"IsMission\":false,\"IsFood\":true",
          "{\"pkey\":2010130,\"IsMission\":false,\"IsFod\":true");
  // Moving the row to another key leaves 9000081 without a row.
  Replace(assets / "sheets/LocalizationData.json", "{\"pkey\":9000081,", "{\"pkey\":8000081,");
  // Here the row stays and only its text is emptied, which the check words differently from a
  // missing key.
  Replace(assets / "sheets/LocalizationData.json", "\"pkey\":9000100,\"zh_CHT\":\"是\"",
          "\"pkey\":9000100,\"zh_CHT\":\"\"");
  // A line that jumps onto a ChoseSrc row, and a stage without its End row.
  Replace(assets / "chapters/ch_00/Dialoguech_00.json",
          "\"pkey\":1000010022,\"StageID\":1000010,\"Command\":10,\"Scene\":0,\"RoleID\":3,\"Avatar\":0,"
          "\"Face\":2,"
          "\"Dialogue_zh_TW\":\"我……想不起來。\",\"NextpKey\":0",
          "\"pkey\":1000010022,\"StageID\":1000010,\"Command\":10,\"Scene\":0,\"RoleID\":3,\"Avatar\":0,"
          "\"Face\":2,"
          "\"Dialogue_zh_TW\":\"我……想不起來。\",\"NextpKey\":1000010016");
  // Command 99 marks the End row. With 3 in its place the walk runs on from 1001020017 to
  // 1001020018, which has no row, so this one edit yields two of the expected faults.
  Replace(assets / "chapters/ch_01/Dialoguech_01.json",
          "{\"pkey\":1001020017,\"StageID\":1001020,\"Command\":99",
          "{\"pkey\":1001020017,\"StageID\":1001020,\"Command\":3");
  // The atlas still packs, only under a sprite name the code does not ask for.
  Replace(assets / "art/ui_base.json", "\"inter_gift_icon\"", "\"inter_gift_icon_old\"");
  fs::remove(assets / "templates/Panel_TipBox.prefab");
  // A figure without an animation its scripts play, and one without a slot its controller lists.
  Replace(assets / "skeletons/SpineMan.json", "\"cook_fail\": {", "\"cook_flop\": {");
  Replace(assets / "templates/SpineCat.prefab", "\"strSlotName\": [\n    \"bag\"",
          "\"strSlotName\": [\n    \"bags\"");
  fs::remove(assets / "sound/Sound/s_02.json");
  // The bundle takes its name from the art file, so removing the file removes the whole bundle
  // that a dialogue row names.
  fs::remove(assets / "art/scene_07.json");
  // An outing played in the house.
  Replace(assets / "sheets/ActionData.json", "{\"pkey\":6001010,\"Type\":3,\"ShowType\":\"walk\"",
          "{\"pkey\":6001010,\"Type\":3,\"ShowType\":\"dance\"");
  // A random name that is a neighbour's.
  Replace(assets / "sheets/LocalizationData.json", "{\"pkey\":9101005,\"zh_CHT\":\"艾馬\"",
          "{\"pkey\":9101005,\"zh_CHT\":\"湯瑪斯\"");
  // A trash spot listed under another spot's name.
  Replace(assets / "scenes/Main.scene", "\"Trash/ObjTrash/3\",", "\"Trash/ObjTrash/7\",");
  // Labels that name no text, in a scene and in a template.
  Replace(assets / "scenes/Main.scene", "\"PKey\": 9300212}", "\"PKey\": 9300299}");
  // Both new keys are well-formed numbers; they fail only because no localization row carries
  // them.
  Replace(assets / "templates/Panel_Intro.prefab", "\"PKey\": 9306022", "\"PKey\": 9306099");
  // A position under a key the loader does not read.
  Replace(assets / "scenes/Main.scene", "\"pivot\": [1, 0], \"pos\": [-30, 30]",
          "\"pivot\": [1, 0], \"position\": [-30, 30]");

  auto packed = pack::Pack(assets.string(), (tmp_ / "out").string());
  // Packing must succeed: the packer does not judge these faults, and the check needs its output.
  ASSERT_TRUE(packed.ok()) << packed.errors[0];
  auto check = pack::Check((tmp_ / "out").string(), required.string());
  EXPECT_FALSE(check.ok());
  // The faults are joined so that each expected text can be found anywhere in them. Their order
  // does not matter, and further faults do not fail the test.
  std::string all;
  for (auto& f : check.faults) all += f + "\n";
  for (const char* expected : {
           "ItemsData.json line 11: row does not decode",
           "ItemsData.json line 12: key \"IsFod\" is not a field of the row",
           "localization key 9000081 (asked for by the code) is missing",
           "localization key 9000100 (asked for by the code) has no zh_CHT text",
           "Dialoguech_00.json stage 1000010: row 1000010016: the walk lands on a ChoseSrc row",
           "Dialoguech_01.json stage 1001020: row 1001020018: the walk reaches a key with no row",
           "Dialoguech_01.json stage 1001020: row 1001020001: no End row can be reached from here",
           "sprite inter_gift_icon (asked for by the code) is missing from atlas Atlas_UI",
           "template Prefeb/Panel_TipBox (asked for by the code) is missing",
           "sound Sound/s_02 (asked for by the code) is missing",
           "bundle scene_07 (Dialoguech_00.json row 1000070001) is missing",
           "Prefeb/SpineMan SpineMan: skeleton figures/SpineMan lacks the animation cook_fail_L",
           "Prefeb/SpineCat SpineCat: skeleton figures/SpineCat lacks the slot bags",
           "Scenes/Main.scene: trash spot 3 is \"Trash/ObjTrash/7\", not named after its index",
           "ActionData row 6001010 is above 6001000 but is played in the house (dance)",
           "random name 9101005 is \"湯瑪斯\", the name of a speaker",
           "Scenes/Main.scene: MainCanvas/BtnSetting.rect: unknown key 'position'",
           "localization key 9300299 (label MainCanvas/PanelStoryBorad/PanelStoryDetail/Base/BtnRead in "
           "Scenes/Main.scene) is missing",
           "localization key 9306099 (label Panel_Intro/Base/Page4/Text in Prefeb/Panel_Intro) is missing",
       }) {
    EXPECT_NE(all.find(expected), std::string::npos) << "missing: " << expected << "\nfaults:\n" << all;
  }
}

// Tries both sides of the limit. 6001000 itself still belongs to the house, so "market" under that
// id is a fault, while 6001010 is the first outing here and passes with "walk".
TEST(ActionIdFaults, AnIdAbove6001000MustTakeTheManOutAndNoOtherMay) {
  SheetActionData sheet;
  sheet.Merge(
      "{\"pkey\":6000010,\"ShowType\":\"read\"}\n"
      "{\"pkey\":6000070,\"ShowType\":\"walk\"}\n"    // outside, with a house id
      "{\"pkey\":6001000,\"ShowType\":\"market\"}\n"  // the last house id
      "{\"pkey\":6001010,\"ShowType\":\"walk\"}\n"
      "{\"pkey\":6001020,\"ShowType\":\"cook\"}\n"  // inside, with an outing's id
      "{\"pkey\":6002010,\"ShowType\":\"light\"}\n"
      "{\"pkey\":6002040,\"ShowType\":\"free\"}\n");  // inside, with a special's id
  // The rows with read, walk under 6001010 and light agree with their ids and must not appear; the
  // comparison is exact, so the order and the wording count too.
  EXPECT_EQ(pack::ActionIdFaults(sheet.Values()),
            (std::vector<std::string>{
                "ActionData row 6000070 takes the man out (walk) but its id is not above 6001000",
                "ActionData row 6001000 takes the man out (market) but its id is not above 6001000",
                "ActionData row 6001020 is above 6001000 but is played in the house (cook)",
                "ActionData row 6002040 is above 6001000 but is played in the house (free)",
            }));
}

// Builds a chapter from rows held in memory, one JSON object per line.
SheetDialogueChapter Chapter(const std::string& rows) {
  SheetDialogueChapter s("Dialoguech_t.json");
  s.Merge(rows);
  return s;
}

// Each case walks from row 1 and compares the exact list of faults. A row with NextpKey jumps
// there, one without it goes on to the next key, and Command 11 branches to the rows in
// ChoseIDArray, which must have Command 12.
TEST(DialogueWalk, FollowsNextKeysAndEveryChoice) {
  struct Case {
    const char* name;
    std::string rows;
    std::vector<std::string> faults;
  };
  // In the first case row 2 offers 3 and 4, which lead to 5 and 6; 5 jumps to 7 and 6 falls
  // through to it, so both branches meet at the End row. In the second, 1 and 2 circle for ever
  // and the End row 9 is never reached. In the third, choice 4 still leads to the End row 5, so
  // only the two bad choices are named.
  const std::vector<Case> cases = {
      {"a choice whose branches meet again",
       R"({"pkey":1,"Command":10}
{"pkey":2,"Command":11,"ChoseIDArray":[3,4]}
{"pkey":3,"Command":12,"NextpKey":5}
{"pkey":4,"Command":12,"NextpKey":6}
{"pkey":5,"Command":10,"NextpKey":7}
{"pkey":6,"Command":10}
{"pkey":7,"Command":99})",
       {}},
      {"a loop without End",
       R"({"pkey":1,"Command":10}
{"pkey":2,"Command":10,"NextpKey":1}
{"pkey":9,"Command":99})",
       {"row 1: no End row can be reached from here"}},
      {"a ChoseSrc without target and a choice that is no ChoseSrc",
       R"({"pkey":1,"Command":11,"ChoseIDArray":[2,3,4]}
{"pkey":2,"Command":12}
{"pkey":3,"Command":10}
{"pkey":4,"Command":12,"NextpKey":5}
{"pkey":5,"Command":99})",
       {"row 2: a ChoseSrc row without NextpKey leads nowhere", "row 1: choice 3 is not a ChoseSrc row"}},
      {"falling through onto a ChoseSrc row",
       R"({"pkey":1,"Command":10}
{"pkey":2,"Command":12,"NextpKey":3}
{"pkey":3,"Command":99})",
       {"row 2: the walk lands on a ChoseSrc row and would stay there",
        "row 1: no End row can be reached from here"}},
  };
  for (auto& c : cases) {
    auto sheet = Chapter(c.rows);
    auto report = ContentCheck::WalkStage(sheet, 1);
    EXPECT_EQ(report.faults, c.faults) << c.name;
  }
  // Of the seven rows 1, 2, 5, 6 and 7 count as reached; the choices 3 and 4 only pass the walk on
  // to their targets.
  auto ok = Chapter(cases[0].rows);
  EXPECT_EQ(ContentCheck::WalkStage(ok, 1).reached.size(), 5u) << "ChoseSrc rows are read, never run";
}

// Covers the refusals of the score reader: pitch names that are none, and scores that must give an
// error instead of sound.
TEST(Score, ReadsPitchesAndRefusesWhatIsNoScore) {
  // A key is 12 * (octave + 1) plus the step within the octave: F#5 is 12 * 6 + 6 = 78 and Bb3 is
  // 12 * 4 + 10 = 58. The last four must be refused with -1: a negative octave, an unknown letter,
  // a missing octave and one of two digits.
  struct {
    const char* pitch;
    int key;
  } keys[] = {{"C4", 60},  {"A4", 69}, {"F#5", 78}, {"Bb3", 58},
              {"C-1", -1}, {"H4", -1}, {"C", -1},   {"C44", -1}};
  for (auto& k : keys) EXPECT_EQ(pack::MidiKey(k.pitch), k.key) << k.pitch;
  // The test needs an installed sound font and fails without one, rather than skipping.
  std::string font = pack::FindSoundFont();
  ASSERT_FALSE(font.empty()) << "scripts/setup.sh installs timgm6mb-soundfont";
  // In turn: no tracks, a note without a length, an unknown pitch, a tempo of 5, and notes adding
  // up to 5 * 64 = 320 beats.
  for (const char* bad :
       {R"({"tracks": []})", R"({"tracks": [{"notes": "C4"}]})", R"({"tracks": [{"notes": "Q4/1"}]})",
        R"({"tempo": 5, "tracks": [{"notes": "C4/1"}]})",
        R"({"tracks": [{"notes": "C4/64 C4/64 C4/64 C4/64 C4/64"}]})"}) {
    // Only the presence of an error is tested, so its wording may change.
    EXPECT_NE(pack::RenderScore(*lantern::json::Parse(bad).value, font).error, "") << bad;
  }
  EXPECT_NE(pack::RenderScore(*lantern::json::Parse(R"({"tracks": [{"notes": "C4/1"}]})").value, "").error,
            "");
}

// Checks the length twice, as the renderer reports it and as read back from the Ogg stream, and
// then that a second rendering gives the same bytes, on which the packer's repeatable output
// rests.
TEST(Score, RendersTheSameOggOfTheScoresLength) {
  auto score = lantern::json::Parse(R"({"tempo": 120, "tail": 0.5, "tracks": [
      {"program": 10, "notes": "C5/1 E5+G5/1 r/1"}, {"program": 32, "channel": 1, "notes": "C3/3"}]})");
  // Both tracks last three beats, the rest included: 3 * 60 / 120 = 1.5 seconds, and the tail of
  // 0.5 makes 2.0.
  auto a = pack::RenderScore(*score.value, pack::FindSoundFont());
  ASSERT_EQ(a.error, "");
  EXPECT_DOUBLE_EQ(a.seconds, 2.0);  // three beats at 120 a minute, then the tail
  std::vector<uint8_t> bytes(a.ogg.begin(), a.ogg.end());
  ASSERT_TRUE(lantern::OggVorbisLength(bytes));
  EXPECT_NEAR(*lantern::OggVorbisLength(bytes), 2.0, 0.01);
  EXPECT_EQ(pack::RenderScore(*score.value, pack::FindSoundFont()).ogg, a.ogg);
}

}  // namespace
