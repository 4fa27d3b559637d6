/*
 * Presses the settings panel's language buttons while a label is already on screen and checks the
 * label after each press. The fixture supplies one text entry with a different string per
 * language, so the label's text alone tells which language is in force.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/base/local_store.h"
#include "game/base/localization.h"
#include "game/net/panel_setting.h"
#include "game/ui/text_localization.h"
#include "game/ui/ui_test_fixture.h"

namespace {

class SettingLanguageTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    LocalStore::SetBackend(nullptr);
    texts[7] = {"繁", "简", "Eng"};
  }
  void TearDown() override {
    LocalStore::SetBackend(nullptr);
    UITest::TearDown();
  }
};

// A player who picks a language reads it on every label at once, without
// reopening a screen.
TEST_F(SettingLanguageTest, TheLanguageButtonsRelabelTheScreenAtOnce) {
  lantern::Object* o = lantern::World::Get().FindObject("Canvas")->CreateChild("Label");
  auto* text = o->AddComponent<lantern::Text>();
  o->AddComponent<TextLocalization>()->PKey = 7;
  // The only frame this test runs: the presses below are checked without another, so each has to
  // relabel within its own call.
  lantern::Engine::Get().RunFrame();
  ASSERT_EQ(text->text, "Eng");
  auto* setting =
      lantern::World::Get().CreateScene("Main")->CreateRoot("PanelSetting")->AddComponent<PanelSetting>();
  setting->OnClickChs();
  EXPECT_EQ(text->text, "简");
  EXPECT_EQ(LocalStore::GetString("Language"), "zh-CHS");
  setting->OnClickCht();
  EXPECT_EQ(text->text, "繁");
  setting->OnClickEng();
  EXPECT_EQ(text->text, "Eng");
}

}  // namespace
