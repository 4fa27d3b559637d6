// Decodes arbitrary bytes with every reply decoder: none may crash, hang or
// read out of bounds, whatever the server sends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/net/testing/reply_samples.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  for (const auto& sample : reply_samples::All()) sample.run(body);
  return 0;
}
