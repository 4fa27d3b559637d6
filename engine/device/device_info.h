// Facts about the device the game reports to the server and uses to pick its
// language: the operating-system description, the device model, a unique id
// kept per install, and the system language from the locale.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lantern::device {

// "Linux OS <kernel release> / <distribution>": split at spaces, the first
// word names the system and the third its version.
std::string OperatingSystemDescription();

// The machine's product name (DMI), or "<system> <machine>" from uname when
// there is none. `product_name_file` is for tests.
std::string DeviceModel(
    const std::filesystem::path& product_name_file = "/sys/devices/virtual/dmi/id/product_name");

// A random id (32 hex digits) created the first time and kept in
// `data_folder`/"device_id" from then on. Empty only when the folder cannot
// be written (an error line says so).
std::string DeviceUniqueId(const std::filesystem::path& data_folder);

enum class SystemLanguage { English, ChineseSimplified, ChineseTraditional };

// Traditional Chinese for zh_TW, zh_HK, zh_MO and the Hant script; Simplified
// Chinese for zh_CN, zh_SG and the Hans script; English for everything else.
SystemLanguage LanguageFromLocale(std::string_view locale);
// From the environment: the first set of LC_ALL, LC_MESSAGES, LANG.
SystemLanguage GetSystemLanguage();

}  // namespace lantern::device
