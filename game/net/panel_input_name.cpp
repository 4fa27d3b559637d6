#include "game/net/panel_input_name.h"

#include "engine/scene/registry.h"
#include "game/base/define.h"
#include "game/base/localization.h"
#include "game/ui/ui_popup_mgr.h"
#include "game/util/rand_tool.h"

LANTERN_TYPE(PanelInputName) {
  t.Base<UIPopup>();
  t.Field("Title", &PanelInputName::Title);
  t.Field("Name", &PanelInputName::Name);
  t.Field("RangeMin", &PanelInputName::RangeMin);
  t.Field("RangeMax", &PanelInputName::RangeMax);
  t.Method("OnClickRandom", &PanelInputName::OnClickRandom);
  t.Method("OnClickOK", &PanelInputName::OnClickOK);
}

void PanelInputName::Pop(int titlepkey, bool isgirl, std::function<void(std::string)> callback) {
  if (Title) Title->text = Localization::GetString(titlepkey);
  RangeMin = isgirl ? Define::Project::GirlRandNameMin : Define::Project::BoyRandNameMin;
  RangeMax = isgirl ? Define::Project::GirlRandNameMax : Define::Project::BoyRandNameMax;
  input_callback = std::move(callback);
}

int PanelInputName::RandomKey() const {
  // The game's source, so a seeded run names the player alike.
  return RandTool::NextInt(RangeMin, RangeMax);
}

void PanelInputName::OnClickRandom() {
  if (Name) Name->SetText(Localization::GetString(RandomKey()));
}

void PanelInputName::OnClickOK() {
  if (closing()) return;
  // The name goes on as typed: the server is the one that checks it. Only a
  // name with nothing in it is refused here, and the box stays open.
  std::string name = Name ? Name->text() : std::string();
  if (name.find_first_not_of(" \t\r\n") == std::string::npos) {
    if (auto* p = UIPopupMgr::instance) p->PopTipByID(9001211);
    return;
  }
  auto callback = std::move(input_callback);
  input_callback = nullptr;
  if (callback) callback(name);
  OnClickClose();
}
