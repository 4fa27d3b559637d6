/*
 * Reads one row of the shared localization sheet, picks a column by language code and copies it
 * byte by byte, unescaping line breaks.
 */
#include "game/content/localization_text.h"

#include "game/content/game.h"

std::optional<std::string> LocalizationText(int32_t pkey, std::string_view language) {
  const auto* row = Game::sheetLocalization.Get(pkey);
  if (!row) return std::nullopt;
  const std::string& column = language == "zh-CHT"   ? row->zh_CHT
                              : language == "zh-CHS" ? row->zh_CHS
                                                     : row->en_US;
  std::string out;
  out.reserve(column.size());
  for (size_t i = 0; i < column.size(); ++i) {
    // The bound check keeps a lone backslash at the end as text.
    if (column[i] == '\\' && i + 1 < column.size() && column[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += column[i];
    }
  }
  return out;
}
