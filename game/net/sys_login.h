// The Login scene's controller: sends the login, creates the profile of a
// new device from the name the player enters, and runs the account transfer
// from another device.
#pragma once

#include <string>

#include "engine/scene/object.h"

class SysLogin : public lantern::Component {
 public:
  static inline SysLogin* instance = nullptr;
  std::string strGetBackAccount;  // the link code of the transfer in progress

  void Awake() override { instance = this; }
  void Start() override;
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  void SendLogin();
  void ReceiveLogin(const std::string& body);
  void SendCreateNew(const std::string& name);
  void ReceiveCreateNew(const std::string& body);
  // Opens the name input of a new profile.
  void AskForName();
  void OpenGetBackAccount();
  void SendGetBackAccount(const std::string& linkcode, const std::string& password);
  void ReceiveGetBackAccount(const std::string& body);
};
