/*
 * Gathers facts about the machine from uname, the environment and a small file in the save folder,
 * and maps a locale string to a game language. FromPlatform fills one struct and leaves a field
 * empty when its source gives nothing. Define::Paths has to be set up before the call, since
 * without a save folder no id is made.
 */
#include "game/shell/device_facts.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/log/log.h"
#include "game/shell/define.h"

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A random id created on first use and kept in the save folder, so the
// server finds the same profile on every start.
std::string InstallId() {
  namespace fs = std::filesystem;
  if (Define::Paths::save.empty()) return {};
  fs::path file = fs::path(Define::Paths::save) / "device_id";
  std::string id;
  // Only a first word of exactly 32 characters is accepted; a missing or cut-off file leads to a
  // new id that replaces it.
  if (std::ifstream in(file); in >> id && id.size() == 32) return id;
  std::random_device rd;
  static const char hex[] = "0123456789abcdef";
  id.clear();
  for (int i = 0; i < 32; ++i) id.push_back(hex[rd() % 16]);
  std::ofstream out(file, std::ios::trunc);
  out << id << "\n";
  if (!out) {
    lantern::Log::Error("Cannot keep the device id in " + file.string());
    return {};
  }
  return id;
}

}  // namespace

DeviceFacts DeviceFacts::FromPlatform() {
  DeviceFacts f;
  utsname u{};
  // The inserted word makes the release the third one: sysname "Linux" and release "6.1.0" give
  // "Linux OS 6.1.0".
  if (uname(&u) == 0) f.osDescription = std::string(u.sysname) + " OS " + u.release;
  f.uniqueId = InstallId();
  // The order is the POSIX one, where LC_ALL overrides LC_MESSAGES and that overrides LANG; an
  // empty variable counts as unset.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) {
      f.locale = v;
      break;
    }
  }
  return f;
}

std::string LanguageFromLocale(std::string_view locale) {
  std::string l = Lower(locale);
  // The third character must be a separator, so a longer code such as "zha" is not taken for
  // Chinese.
  bool chinese = l.rfind("zh", 0) == 0 && (l.size() == 2 || l[2] == '_' || l[2] == '-' || l[2] == '.');
  if (!chinese) return Define::Language::Eng;
  // "zh_TW.UTF-8" has become "zh_tw.utf-8" by now and gives Cht; "zh_CN" and a bare "zh" match
  // nothing here and give Chs.
  bool traditional = l.find("hant") != std::string::npos || l.find("_tw") != std::string::npos ||
                     l.find("_hk") != std::string::npos || l.find("_mo") != std::string::npos ||
                     l.find("-tw") != std::string::npos || l.find("-hk") != std::string::npos ||
                     l.find("-mo") != std::string::npos;
  return traditional ? Define::Language::Cht : Define::Language::Chs;
}
