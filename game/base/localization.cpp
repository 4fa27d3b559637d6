/*
 * Turns a text key into display text and keeps the language choice behind it. GetString takes the
 * row's column from GetColumn, which also makes the line breaks, and then passes it to
 * GetTagtoName for the names. The language lives in the device data while that exists and in a
 * fallback string before, so each language method branches on SystemData::instance. The date and
 * character helpers at the end stand apart from this.
 */
#include "game/base/localization.h"

#include <locale.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <cwctype>

#include "engine/ui/text.h"
#include "game/base/define.h"
#include "game/base/local_store.h"
#include "game/base/system_data.h"

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not expanded again.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// A name substituted into a rich text: its '<' must not start tags.
std::string AsShownName(const std::string& name) {
  // Escaping also breaks up a tag inside a name: a player called "<Gil>" no longer matches the
  // later "<Gil>" replacement.
  return name.find('<') == std::string::npos ? name : lantern::EscapeRichText(name);
}

}  // namespace

std::optional<std::string> Localization::GetColumn(int pkey) {
  std::optional<Texts> row;
  // The row is looked up only while the device data exists, even if the table is already set.
  if (SystemData::instance && table_) row = table_(pkey);
  if (!row) return std::nullopt;
  const std::string& lang = CurrentLanguage();
  // Codes other than the two Chinese ones, "ja-JP" and an empty code included, read the English
  // column.
  std::string s = lang == Define::Language::Cht   ? row->zh_CHT
                  : lang == Define::Language::Chs ? row->zh_CHS
                                                  : row->en_US;
  // The sheet holds a backslash followed by the letter n, two characters, which become one line
  // break here.
  ReplaceAll(s, "\\n", "\n");
  return s;
}

std::string Localization::GetString(int pkey) {
  auto s = GetColumn(pkey);
  if (!s) return "Not found " + std::to_string(pkey);
  return ToolKit::GetTagtoName(*s);
}

std::string ToolKit::GetTagtoName(const std::string& str) {
  // The man's state arrives with the player's: an empty player name means
  // neither is loaded yet.
  if (SystemData::PlayerData.PlayerName.empty()) return str;
  std::string s = str;
  if (s.find("<player>") != std::string::npos)
    ReplaceAll(s, "<player>", AsShownName(SystemData::PlayerData.PlayerName));
  if (s.find("<Gil>") != std::string::npos) ReplaceAll(s, "<Gil>", AsShownName(SystemData::ManData.Name));
  return s;
}

const std::string& Localization::CurrentLanguage() {
  return SystemData::instance ? SystemData::instance->Language : fallbackLanguage_;
}

void Localization::UseLanguage(const std::string& language) {
  if (SystemData::instance)
    SystemData::instance->Language = language;
  else
    fallbackLanguage_ = language;
}

void Localization::LoadLanguage() {
  // Without the device data the device's own language is not asked: the stored code counts, or
  // else English.
  if (SystemData::instance)
    SystemData::instance->LoadLanguage();
  else
    fallbackLanguage_ = LocalStore::GetString("Language", Define::Language::Eng);
}

void Localization::SaveLanguage(const std::string& language) {
  if (SystemData::instance) {
    SystemData::instance->SaveLanguage(language);
  } else {
    fallbackLanguage_ = language;
    LocalStore::SetString("Language", language);
  }
}

std::string FormatDateTime(lantern::WallTime t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

bool IsWordCodePoint(const std::string& s) {
  if (s.empty()) return false;
  unsigned char c0 = static_cast<unsigned char>(s[0]);
  char32_t cp = 0;
  size_t len = s.size();
  if (len == 2)
    cp = char32_t(c0 & 0x1F);
  else if (len == 3)
    cp = char32_t(c0 & 0x0F);
  else if (len == 4)
    cp = char32_t(c0 & 0x07);
  else
    return false;
  // Each following byte adds its low six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
  // 0xE9, the letter é.
  for (size_t i = 1; i < len; ++i) cp = (cp << 6) | char32_t(static_cast<unsigned char>(s[i]) & 0x3F);
  // Created once and kept for the life of the process; the test then does not depend on the
  // process's own locale.
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (!utf8) return true;  // no Unicode tables: keep the character
  return iswalnum_l(wint_t(cp), utf8) != 0;
}
