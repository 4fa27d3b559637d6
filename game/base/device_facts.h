// What the game reads from the device: the operating-system description, the
// unique device id (the account key sent as "udid") and the system language,
// and the game language that stands for it.
#pragma once

#include <functional>
#include <string>

#include "engine/device/device_info.h"

struct DeviceFacts {
  std::string osDescription;  // words split at spaces: system first, version third
  std::string uniqueId;
  lantern::device::SystemLanguage language = lantern::device::SystemLanguage::English;

  // Reads the device; tests replace it.
  static inline std::function<DeviceFacts()> Read;
  // The device as the platform reports it (the default of Read); the id is
  // kept in the save folder.
  static DeviceFacts FromPlatform();
};

// The Define::Language code for a system language: traditional Chinese gives
// Cht, simplified Chinese Chs, any other language Eng.
std::string LanguageCode(lantern::device::SystemLanguage language);
