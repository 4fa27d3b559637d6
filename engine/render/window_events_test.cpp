/*
 * Feeds hand-made SDL events to DispatchEvent and checks what reaches the UI, without opening a
 * window. For each test the fixture builds a 1080 x 1920 canvas with one button and one text
 * field. The events act on state shared through statics (the engine, the focused field, the IME
 * composition), so their order within a test matters, and setup and teardown both reset the engine
 * and the composition.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/loop/engine.h"
#include "engine/render/text_entry.h"
#include "engine/render/window.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"

namespace lantern {
namespace {

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Key(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}

SDL_Event Typed(Uint32 type, const char* text) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so the text must go into the member that matches the type. Copying one
  // byte less than the buffer into a zeroed event keeps the terminator, and longer text is cut.
  if (type == SDL_TEXTINPUT)
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  else
    std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
  return e;
}

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    render::TextEntry::composition.clear();
    Object* root = World::Get().CreateScene("Base")->CreateRoot("Canvas");
    root->rect.enabled = true;
    root->rect.anchorMin = root->rect.anchorMax = root->rect.pivot = {0, 0};
    root->rect.sizeDelta = {1080, 1920};
    // A button in the top-left corner: canvas (0, 1720)-(200, 1920).
    Object* b = root->CreateChild("Btn");
    b->rect.enabled = true;
    b->rect.anchorMin = b->rect.anchorMax = b->rect.pivot = {0, 1};
    b->rect.sizeDelta = {200, 200};
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    Object* f = root->CreateChild("Field");
    f->rect.enabled = true;
    f->rect.sizeDelta = {400, 100};
    f->AddComponent<Image>();
    field = f->AddComponent<InputField>();
  }
  void TearDown() override {
    render::TextEntry::composition.clear();
    Engine::Get().ResetForTest();
  }
  int clicks = 0;
  InputField* field = nullptr;
};

TEST_F(WindowEvents, MousePositionsCountFromTheTop) {
  // The button spans canvas y 1720 to 1920; window y 50 becomes 1920 - 50 = 1870, which is inside
  // it.
  DispatchEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
  DispatchEvent(Mouse(SDL_MOUSEBUTTONUP, 50, 50));
  EXPECT_EQ(clicks, 1);
  // The same place counted from the bottom is not the button.
  DispatchEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 1870));
  DispatchEvent(Mouse(SDL_MOUSEBUTTONUP, 50, 1870));
  // Other buttons than the left one do not tap.
  DispatchEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_RIGHT));
  DispatchEvent(Mouse(SDL_MOUSEBUTTONUP, 50, 50, SDL_BUTTON_RIGHT));
  EXPECT_EQ(clicks, 1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  DispatchEvent(quit);
  EXPECT_TRUE(Engine::Get().quitRequested());
}

TEST_F(WindowEvents, CompositionThenTypedTextThenEnter) {
  std::vector<std::string> ended;
  field->onEndEdit.Add([&](const std::string& s) { ended.push_back(s); });
  // The canvas centre reads the same from the top or the bottom (1920 - 960 = 960), so this tap
  // lands on the field and focuses it for the typing below.
  DispatchEvent(Mouse(SDL_MOUSEBUTTONDOWN, 540, 960));
  DispatchEvent(Mouse(SDL_MOUSEBUTTONUP, 540, 960));
  ASSERT_EQ(InputField::focused(), field);
  DispatchEvent(Typed(SDL_TEXTINPUT, "Lu"));
  DispatchEvent(Typed(SDL_TEXTEDITING, "ni"));
  EXPECT_EQ(render::TextEntry::composition, "ni");
  // Keys go to the IME while it composes.
  DispatchEvent(Key(SDLK_BACKSPACE));
  DispatchEvent(Key(SDLK_RETURN));
  EXPECT_EQ(field->text(), "Lu");
  ASSERT_EQ(InputField::focused(), field);
  DispatchEvent(Typed(SDL_TEXTINPUT, "你"));
  EXPECT_EQ(render::TextEntry::composition, "");
  EXPECT_EQ(field->text(), "Lu你");
  // The character is three bytes in UTF-8, and one Backspace must remove all of them.
  DispatchEvent(Key(SDLK_BACKSPACE));
  EXPECT_EQ(field->text(), "Lu");
  DispatchEvent(Key(SDLK_RETURN));
  EXPECT_EQ(InputField::focused(), nullptr);
  // One entry shows that the Enter pressed during composition did not end the edit.
  EXPECT_EQ(ended, std::vector<std::string>({"Lu"}));
}

}  // namespace
}  // namespace lantern
