/*
 * Gathers the device's facts into one record and maps its language to a game language code.
 */
#include "game/base/device_facts.h"

#include "game/base/define.h"

DeviceFacts DeviceFacts::FromPlatform() {
  DeviceFacts f;
  f.osDescription = lantern::device::OperatingSystemDescription();
  // Paths::Init must have run before this, or the save folder is still an empty path.
  f.uniqueId = lantern::device::DeviceUniqueId(Define::Paths::save);
  f.language = lantern::device::GetSystemLanguage();
  return f;
}

std::string LanguageCode(lantern::device::SystemLanguage language) {
  switch (language) {
    case lantern::device::SystemLanguage::ChineseTraditional: return Define::Language::Cht;
    case lantern::device::SystemLanguage::ChineseSimplified: return Define::Language::Chs;
    default: return Define::Language::Eng;
  }
}
