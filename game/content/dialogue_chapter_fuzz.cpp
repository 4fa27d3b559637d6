// Fuzzes dialogue chapter files: parse, then walk every stage they start.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "game/content/dialogue_walk.h"

// A content exception is an accepted outcome, and the rows merged before it are still walked. The
// first key is added as a start so that a sheet with rows always gets a walk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SheetDialogueChapter sheet("Dialoguech_fuzz.json");
  try {
    sheet.Merge(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ExceptionContent&) {
  }
  std::set<int32_t> starts;
  for (auto& [key, row] : sheet) starts.insert(row.StageID * 1000 + 1);
  if (!sheet.Keys().empty()) starts.insert(sheet.Keys().front());
  for (int32_t start : starts) ContentCheck::WalkStage(sheet, start);
  return 0;
}
