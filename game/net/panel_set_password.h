// A plain form for the transfer password: the link code, the password twice
// and a line for the outcome. It only logs the server's answer.
#pragma once

#include <string>

#include "engine/scene/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

class PanelSetPassword : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> ID, Tip;
  lantern::Ref<lantern::InputField> Password, CheckPassword;

  void OnEnable() override;
  void SendSetPassword();
  void ReceiveSetPassword(const std::string& body);
};
