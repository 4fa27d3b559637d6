/*
 * Checks the texts by key, the name tags and the language choice against a small table of rows,
 * and then a label that shows such a text. The fixture supplies the device data and the scene, and
 * each test starts with an empty store. The language is switched through Localization, while the
 * texts are read through SysMain and, in the last test, from the label itself.
 */
#include "game/base/localization.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/base/local_store.h"
#include "game/ui/text_localization.h"
#include "game/ui/ui_test_fixture.h"

namespace {

class LocalizationTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // A null backend installs a fresh in-memory store, so a language saved by one test does not
    // reach the next.
    LocalStore::SetBackend(nullptr);
    texts[7] = {"繁", "简", "Eng"};
    texts[8] = {"", "", ""};
    // The doubled backslash puts the two characters backslash and n into the row, as the code
    // under test expects them.
    texts[9] = {"", "", "Hello <player>\\n"};
    texts[10] = {"", "", "<Gil>, <Gil> and <player>"};
  }
  void TearDown() override {
    LocalStore::SetBackend(nullptr);
    UITest::TearDown();
  }
};

TEST_F(LocalizationTest, ColumnByLanguageWithJapaneseReadingEnglish) {
  // An empty code and the unlisted "zh-TW" fall back to English just as Japanese does; nothing is
  // matched by its "zh" prefix.
  std::pair<const char*, const char*> cases[] = {{"zh-CHT", "繁"}, {"zh-CHS", "简"}, {"en_US", "Eng"},
                                                 {"ja-JP", "Eng"}, {"", "Eng"},      {"zh-TW", "Eng"}};
  for (auto& [lang, want] : cases) {
    Localization::UseLanguage(lang);
    EXPECT_EQ(SysMain::GetStringBypKey(7), want) << lang;
  }
  // A row with empty columns counts as found and gives an empty text, not the "Not found" message.
  EXPECT_EQ(SysMain::GetStringBypKey(8), "");
}

TEST_F(LocalizationTest, NotFoundWithoutARowOrBeforeTheDeviceData) {
  EXPECT_EQ(SysMain::GetStringBypKey(77), "Not found 77");
  EXPECT_EQ(SysMain::GetStringBypKey(-5), "Not found -5");
  // Destroyed at once rather than at the end of a frame, so the next line already sees no
  // instance; row 7 is still in texts.
  lantern::DestroyImmediate(lantern::World::Get().FindObject("SystemData"));
  ASSERT_EQ(SystemData::instance, nullptr);
  EXPECT_EQ(SysMain::GetStringBypKey(7), "Not found 7");
}

TEST_F(LocalizationTest, NameTagsAndLineBreaks) {
  EXPECT_EQ(SysMain::GetStringBypKey(9), "Hello <player>\n");  // before login the tags stay
  SystemData::PlayerData.PlayerName = "Ann";
  SystemData::ManData.Name = "Gil";
  EXPECT_EQ(SysMain::GetStringBypKey(9), "Hello Ann\n");
  EXPECT_EQ(SysMain::GetStringBypKey(10), "Gil, Gil and Ann");
  // A name is shown as typed, even when it looks like a tag.
  SystemData::PlayerData.PlayerName = "<color=red>Bo";
  // The text component interprets the markup, so its plain text shows what the player would read.
  lantern::Text shown;
  shown.text = SysMain::GetStringBypKey(9);
  EXPECT_EQ(shown.PlainText(), "Hello <color=red>Bo\n");
  // Only the "<" is wrapped, and both occurrences of the tag are replaced.
  EXPECT_EQ(ToolKit::GetTagtoName("<player><player>"),
            "<noparse><</noparse>color=red>Bo<noparse><</noparse>color=red>Bo");
}

TEST_F(LocalizationTest, LanguageIsTheDeviceDataOnes) {
  // The choice itself (store, then device) is the device data's; the texts follow it.
  SystemData::instance->SaveLanguage("zh-CHT");
  EXPECT_EQ(Localization::CurrentLanguage(), "zh-CHT");
  EXPECT_EQ(LocalStore::GetString("Language"), "zh-CHT");
  EXPECT_EQ(SysMain::GetStringBypKey(7), "繁");
}

TEST_F(LocalizationTest, LabelsFollowTheEventWhileShown) {
  lantern::Object* o = lantern::World::Get().FindObject("Canvas")->CreateChild("Label");
  auto* text = o->AddComponent<lantern::Text>();
  auto* label = o->AddComponent<TextLocalization>();
  label->PKey = 7;
  // Adding the component and setting its key does not fill the text; the first frame does.
  EXPECT_EQ(text->text, "");
  lantern::Engine::Get().RunFrame();  // refreshed when it starts
  EXPECT_EQ(text->text, "Eng");
  Localization::SaveLanguage("zh-CHS");  // saving alone does not refresh
  EXPECT_EQ(text->text, "Eng");
  UIManager::EventUpdateLocalization.Invoke();
  EXPECT_EQ(text->text, "简");
  // A hidden label ignores the event and keeps its old text, although the language has changed.
  o->SetActive(false);
  Localization::UseLanguage("zh-CHT");
  UIManager::EventUpdateLocalization.Invoke();
  EXPECT_EQ(text->text, "简");
  o->SetActive(true);
  // Once the label is active again the event reaches it, and it takes up the language chosen while
  // it was hidden.
  UIManager::EventUpdateLocalization.Invoke();
  EXPECT_EQ(text->text, "繁");
}

}  // namespace
