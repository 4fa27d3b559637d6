// What the game reads from the device: the operating-system description, the
// unique device id (the account key sent as "udid") and the system locale,
// and the game language a locale stands for.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct DeviceFacts {
  std::string osDescription;  // words split at spaces: system first, version third
  std::string uniqueId;
  std::string locale;  // e.g. "zh_TW.UTF-8"

  // Reads the device; tests replace it.
  static inline std::function<DeviceFacts()> Read;
  // The device as the platform reports it (the default of Read).
  static DeviceFacts FromPlatform();
};

// The Define::Language code for a system locale: traditional Chinese gives
// Cht, simplified Chinese Chs, any other language Eng.
std::string LanguageFromLocale(std::string_view locale);
