// The settings panel of the Main scene: the transfer password, the request
// to delete the account, the language, music and sound switches, and the
// way to the character profiles.
#pragma once

#include <string>

#include "engine/scene/object.h"
#include "game/ui/single_choice.h"

class PanelSetting : public lantern::Component {
 public:
  // The two-option radio groups (option 1: on, option 2: muted).
  lantern::Ref<CtrlSingleChoice> singleChoiceMusic, singleChoiceSound;
  std::string Password;  // waiting for the server's answer

  void OnEnable() override;
  // Shows and hides the panel (the Main scene's settings button, its close).
  void OnClickOpen() { gameObject()->SetActive(true); }
  void OnClickClose() { gameObject()->SetActive(false); }
  void SetMusic(bool active);
  void SetSound(bool active);
  void OnClickSetPassword();
  void SendSetPassword(const std::string& password, const std::string& again);
  void ReceiveSetPassword(const std::string& body);
  void OnClickDelAccount();
  void SendDelAccount();
  void ReceiveDelAccount(const std::string& body);
  void OnClickEng();
  void OnClickCht();
  void OnClickChs();
  void OnClickIntro();

 private:
  static void ShowChoice(CtrlSingleChoice* selector, bool muted);
};
