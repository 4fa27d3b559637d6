// Fuzz target: any bytes as a template document are built, copied and
// destroyed without crashing; faults only become error lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/document.h"
#include "engine/scene/world.h"
#include "engine/skeleton/skeleton_types.h"
#include "engine/ui/ui_types.h"
#include "engine/world/world_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static local is initialised once per process, so the comma expression turns stderr logging
  // off on the first input only.
  static bool quiet = (lantern::Log::SetStderr(false), true);
  (void)quiet;
  lantern::RegisterUiTypes();
  lantern::RegisterWorldTypes();
  lantern::RegisterSkeletonTypes();
  auto parsed = lantern::json::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  // Input that fails to parse has already returned, so the reset runs only for documents that go
  // on to be built.
  lantern::Engine::Get().ResetForTest();
  lantern::CheckDocument(*parsed.value, "fuzz");
  if (lantern::Object* o = lantern::Instantiate(*parsed.value, nullptr)) {
    // This overload copies the live object, not the document; the copy exists before the frame, so
    // both trees are present when it runs.
    lantern::Instantiate(o, nullptr);
    lantern::Engine::Get().RunFrame();
  }
  lantern::Engine::Get().ResetForTest();
  lantern::Log::ClearHistory();
  return 0;
}
