// The house overlay's quiet timer: fifteen seconds without a touch fade it
// out, a touch brings it back, and touches every ten seconds keep it shown.
#include "game/house/panel_house_ui.h"

#include "game/ui/ui_manager.h"
#include "game/ui/ui_test_fixture.h"

namespace {

class HouseOverlayTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    if (HasFatalFailure()) return;
    lantern::Object* root = lantern::World::Get().base()->CreateRoot("Overlay");
    image = root->CreateChild("Button")->AddComponent<lantern::Image>();
    text = image->gameObject()->CreateChild("Label")->AddComponent<lantern::Text>();
    overlay = root->AddComponent<PanelHouseUI>();
    overlay->Images = {image};
    overlay->Texts = {text};
    Run(0.1);
  }
  void Touch() { UIManager::EventTouch.Invoke(); }

  lantern::Image* image = nullptr;
  lantern::Text* text = nullptr;
  PanelHouseUI* overlay = nullptr;
};

TEST_F(HouseOverlayTest, FifteenQuietSecondsFadeItAndATouchBringsItBack) {
  Run(14.5);
  EXPECT_TRUE(overlay->isShow);
  EXPECT_FLOAT_EQ(image->color.a, 1);
  Run(1 + 3.2);  // past the fifteen seconds and the fade
  EXPECT_FALSE(overlay->isShow);
  EXPECT_NEAR(image->color.a, PanelHouseUI::HiddenAlpha, 1e-3);
  EXPECT_NEAR(text->color.a, PanelHouseUI::HiddenAlpha, 1e-3);

  Touch();
  EXPECT_TRUE(overlay->isShow);
  Run(3.2);
  EXPECT_NEAR(image->color.a, 0.68f, 1e-3);
  EXPECT_NEAR(text->color.a, 0.83f, 1e-3);
}

TEST_F(HouseOverlayTest, TouchesEveryTenSecondsKeepItShownWithoutFadingAgain) {
  for (int i = 0; i < 4; ++i) {
    Run(10);
    Touch();
  }
  Run(10);
  EXPECT_TRUE(overlay->isShow);
  // A touch while shown only restarts the quiet time: nothing was faded.
  EXPECT_FLOAT_EQ(image->color.a, 1);
  EXPECT_FLOAT_EQ(text->color.a, 1);
  Run(5.5);
  EXPECT_FALSE(overlay->isShow);
}

}  // namespace
