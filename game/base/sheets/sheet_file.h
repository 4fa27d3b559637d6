// Reading a sheet from a folder of sheet files (the server's --content
// folder, the packer's sources), with the same line rules as every other
// reader of sheets:
//
//   SheetItemsData items;
//   SheetFileLoad r = LoadSheetFile("content/sheets", items);
//   if (r.status == SheetFileLoad::Status::Failed) fail(r.error);   // "ItemsData.json line 3: ..."
//   if (r.status == SheetFileLoad::Status::Missing) keepBuiltInRows();
#pragma once

#include <filesystem>
#include <string>

#include "game/base/sheets/sheet.h"

struct SheetFileLoad {
  enum class Status {
    Loaded,   // the sheet holds the file's rows, and only those
    Missing,  // no such file (or no folder given): the sheet is unchanged
    Failed,   // unreadable file or a bad line: `error` says which
  };
  Status status = Status::Missing;
  // "<file> line N: row does not decode" or "cannot read <path>"; empty
  // unless Failed.
  std::string error;
};

// Reads `dir`/<sheet.GetName()> into `sheet`, replacing its rows. On a bad
// line the sheet keeps the rows of the lines before it. Never throws for
// content faults.
SheetFileLoad LoadSheetFile(const std::filesystem::path& dir, SheetInterface& sheet);
