// The device model text sent with the login and account-transfer requests:
// the platform's model name, read once per run.
#pragma once

#include <string>

namespace Game {

const std::string& DeviceModelText();

}  // namespace Game
