/*
 * Builds the strings and the language choice that describe this machine, from uname, small system
 * text files, the environment and one file of its own. Missing or unreadable input does not throw
 * here: readers yield an empty string, and each caller then picks a fallback. The only state kept
 * between runs is the id file, which is read first and written only when it holds no valid id.
 */
#include "engine/device/device_info.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "engine/log/log.h"

namespace lantern::device {

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  size_t e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A file that is missing or cannot be opened gives an empty string, because getline then leaves
// `line` empty; callers treat that the same as a blank first line.
std::string ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return Trim(line);
}

std::string DistributionName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=", so what remains is the value, perhaps in quotes.
    std::string v = line.substr(12);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
    return Trim(v);
  }
  return {};
}

bool IsId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// 16 random bytes become two digits each, high half first (0xA7 gives "a7"), which makes the 32
// digits IsId demands.
std::string NewId() {
  unsigned char bytes[16];
  std::random_device rd;  // the system's random source
  for (auto& b : bytes) b = static_cast<unsigned char>(rd());
  static const char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id.push_back(kHex[b >> 4]);
    id.push_back(kHex[b & 15]);
  }
  return id;
}

}  // namespace

std::string OperatingSystemDescription() {
  utsname u{};
  std::string sys = "Linux", release = "unknown";
  if (::uname(&u) == 0) {
    sys = u.sysname;
    release = u.release;
  }
  std::string out = sys + " OS " + release;
  std::string distro = DistributionName();
  if (!distro.empty()) out += " / " + distro;
  return out;
}

std::string DeviceModel(const fs::path& product_name_file) {
  std::string name = ReadFirstLine(product_name_file);
  if (!name.empty() && name != "To be filled by O.E.M." && name != "System Product Name") return name;
  utsname u{};
  if (::uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
  return "Linux";
}

std::string DeviceUniqueId(const fs::path& data_folder) {
  fs::path file = data_folder / "device_id";
  std::string id = ReadFirstLine(file);
  if (IsId(id)) return id;
  std::error_code ec;
  fs::create_directories(data_folder, ec);
  // The exists check catches an empty file, whose id reads as "". It has to go as well, since
  // link() below refuses a name that is taken.
  if (!id.empty() || fs::exists(file, ec)) {
    Log::Warning("Device id file " + file.string() + " is unreadable; a new id replaces it");
    fs::remove(file, ec);
  }
  // Written to a temporary file and linked into place, so that two starts
  // at once agree on one id and no half-written id is ever read.
  id = NewId();
  std::string tmp = (data_folder / "device_id.XXXXXX").string();
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    Log::Error("Device id cannot be stored in " + data_folder.string() + ": " + std::strerror(errno));
    return {};
  }
  std::string text = id + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // link() fails with EEXIST where rename() would replace the file. If another start got there
  // first, its id is adopted and ours is dropped with the temporary file.
  if (ok && ::link(tmp.c_str(), file.c_str()) != 0) {
    ok = false;
    if (errno == EEXIST) {
      std::string other = ReadFirstLine(file);
      if (IsId(other)) id = other, ok = true;
    }
  }
  ::unlink(tmp.c_str());
  if (!ok) {
    Log::Error("Device id cannot be stored in " + file.string());
    return {};
  }
  return id;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier], or BCP 47 with '-' and a script.
  std::string s;
  for (char c : locale) {
    if (c == '.' || c == '@') break;
    s.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  }
  // Starts with one empty part, so back() and parts[0] are valid even for an empty locale.
  // "zh_TW.UTF-8" is cut to "zh_tw" and splits into "zh" and "tw".
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == '_' || c == '-') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  if (parts[0] != "zh") return SystemLanguage::English;
  // The first part that matches decides: "zh-Hant-CN" meets "hant" before "cn" and is Traditional.
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return SystemLanguage::ChineseTraditional;
    if (p == "hans" || p == "cn" || p == "sg") return SystemLanguage::ChineseSimplified;
  }
  return SystemLanguage::English;
}

SystemLanguage GetSystemLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable set to an empty string counts as unset. The first non-empty one settles the
    // answer, even when that is English.
    if (v && *v) return LanguageFromLocale(v);
  }
  return SystemLanguage::English;
}

}  // namespace lantern::device
