#include "engine/loop/driver.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/document.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/time/clock.h"
#include "engine/ui/input_field.h"

namespace lantern {
namespace {

TEST(Script, SplitsQuotedArgumentsAndSkipsComments) {
  auto p = ParseScript("# intro\n  tap @OnClickOK\r\ntype @PanelInputName.Name \"Ann Lee\"\n\nexpect-text A/B \"say \\\"hi\\\"\"\n");
  ASSERT_TRUE(p.error.empty());
  ASSERT_EQ(p.steps.size(), 3u);
  EXPECT_EQ(p.steps[0].line, 2);
  EXPECT_EQ(p.steps[0].args, (std::vector<std::string>{"tap", "@OnClickOK"}));
  EXPECT_EQ(p.steps[1].args[2], "Ann Lee");
  EXPECT_EQ(p.steps[2].args[2], "say \"hi\"");
  EXPECT_FALSE(ParseScript("type x \"open\n").error.empty());
}

TEST(Script, WaitRunsTheGameForThatLong) {
  Engine::Get().ResetForTest();
  double start = Clock::Get().Monotonic();
  std::string failure;
  EXPECT_EQ(Driver().Run(ParseScript("wait 2\n").steps, &failure), 0) << failure;
  EXPECT_GE(Clock::Get().Monotonic() - start, 2.0);
  EXPECT_LT(Clock::Get().Monotonic() - start, 2.1);
  EXPECT_EQ(Driver().Run(ParseScript("wait soon\n").steps, &failure), 1);
  Engine::Get().ResetForTest();
}

class Clicker : public Component {
 public:
  int clicks = 0;
  Ref<InputField> Name;
  void OnClickOK() { ++clicks; }
};
LANTERN_REGISTER(Clicker) {
  t.Field("Name", &Clicker::Name);
  t.Method("OnClickOK", &Clicker::OnClickOK);
}

TEST(Script, TargetsByMethodAndComponentField) {
  Engine::Get().ResetForTest();
  auto doc = *json::Parse(R"({"name":"Panel","components":[{"type":"Clicker","Name":"Name"}],"children":[
      {"name":"Name","components":[{"type":"InputField","characterLimit":4}]},
      {"name":"Hidden","active":false,"components":[{"type":"Button","onClick":[{"target":".","method":"OnClickOK"}]}]},
      {"name":"Ok","components":[{"type":"Button","onClick":[{"target":".","method":"OnClickOK"}]}]}]})")
                  .value;
  Object* panel = Instantiate(doc, nullptr);
  Target t = Driver::Resolve("@OnClickOK");
  ASSERT_EQ(t.object, panel->Find("Ok"));
  Driver::Tap(t.object);
  EXPECT_EQ(panel->GetComponent<Clicker>()->clicks, 1);
  panel->Find("Ok")->GetComponent<Button>()->interactable = false;
  EXPECT_EQ(Driver::Resolve("@OnClickOK").object, nullptr);

  Driver d;
  std::string failure;
  auto script = ParseScript("type @Clicker.Name Annabel\nexpect-text @Clicker.Name Anna\nexpect-text Panel/Name Bob\n");
  EXPECT_EQ(d.Run(script.steps, &failure), 1);
  EXPECT_EQ(panel->Find("Name")->GetComponent<InputField>()->text(), "Anna");
  EXPECT_NE(failure.find("line 3"), std::string::npos) << failure;
  Engine::Get().ResetForTest();
}

}  // namespace
}  // namespace lantern
