/*
 * Loads one sheet from disk by finding its file, reading it whole and then replacing the rows, and
 * reports a missing file or a bad line as a status.
 */
#include "game/base/sheets/sheet_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

SheetFileLoad LoadSheetFile(const std::filesystem::path& dir, SheetInterface& sheet) {
  SheetFileLoad out;
  if (dir.empty()) return out;
  std::filesystem::path path = dir / sheet.GetName();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return out;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    out.status = SheetFileLoad::Status::Failed;
    out.error = "cannot read " + path.string();
    return out;
  }
  // Clearing waits until the text is in memory, so a missing or unreadable file leaves the old
  // rows in place.
  sheet.Clear();
  try {
    sheet.Merge(text);
  } catch (const ExceptionContent&) {
    out.status = SheetFileLoad::Status::Failed;
    out.error =
        sheet.GetName() + " line " + std::to_string(FirstBadSheetLine(sheet, text)) + ": row does not decode";
    return out;
  }
  out.status = SheetFileLoad::Status::Loaded;
  return out;
}
