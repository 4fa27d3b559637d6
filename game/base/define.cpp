/*
 * Derives the data folders from the start-up folders and tells which numbers are dialogue
 * commands.
 */
#include "game/base/define.h"

#include <filesystem>

void Define::Paths::Init(const std::string& documents, const std::string& builtin) {
  namespace fs = std::filesystem;
  doc = (fs::path(documents) / Project::companyName / Project::productName).string();
  log = (fs::path(doc) / "Log").string();
  save = (fs::path(doc) / "Save").string();
  bundles = (fs::path(doc) / "Bundles").string();
  assetBundle = builtin;
}

// The cases mirror the values of DialogueCmd, so a new command must be added here too; 5, for
// example, lies in a gap and is refused.
bool Define::IsValidDialogueCmd(int v) {
  switch (v) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
    case 13:
    case 20:
    case 31:
    case 32:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 99: return true;
    default: return false;
  }
}
