// Fuzzes sheet files: arbitrary text merged into every start-up sheet. A bad
// line may raise the sheet exceptions; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/content/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Game::Reset();
  for (auto* sheet : Game::StartupSheets()) {
    try {
      sheet->Merge(text);
    } catch (const ExceptionContent&) {
    }
  }
  return 0;
}
