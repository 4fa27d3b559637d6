/*
 * Joins the system and machine names that uname reports into one text.
 */
#include "game/net/device_model.h"

#include <sys/utsname.h>

namespace Game {

const std::string& DeviceModelText() {
  static const std::string model = [] {
    // If uname fails, the empty text is kept for the whole run.
    utsname u{};
    if (uname(&u) != 0) return std::string();
    return std::string(u.sysname) + " " + u.machine;
  }();
  return model;
}

}  // namespace Game
