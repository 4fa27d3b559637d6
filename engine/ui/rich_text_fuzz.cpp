// Fuzzes what content texts go through before they are shown: rich-text
// parsing, tag stripping and composite formatting. Runs must concatenate to
// the plain text, and a cut to some characters must be a prefix of it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/format.h"
#include "engine/ui/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  lantern::Text t;
  t.text = input;
  std::string plain = t.PlainText();
  std::string joined;
  for (auto& r : t.Runs()) joined += r.text;
  if (joined != plain) std::abort();
  t.visibleCharacters = int(size % 7);
  if (plain.compare(0, t.PlainText().size(), t.PlainText()) != 0) std::abort();
  (void)lantern::StripTags(input);
  (void)lantern::Format(input, {int64_t(-12345), 3.25, "x", lantern::WallTime{}});
  (void)lantern::FormatNumber(double(size) * 1.5 - 7, input.substr(0, 12));
  return 0;
}
