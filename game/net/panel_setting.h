// The settings panel of the Main scene: the transfer password, the request
// to delete the account, the language, music and sound switches, and the
// way to the character profiles.
#pragma once

#include <string>

#include "engine/scene/object.h"

class PanelSetting : public lantern::Component {
 public:
  // The two-option selectors (option 1: on, option 2: muted), each an object
  // whose first two children are the options.
  lantern::Ref<lantern::Object> singleChoiceMusic, singleChoiceSound;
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
  static void ShowChoice(lantern::Object* selector, bool muted);
};
