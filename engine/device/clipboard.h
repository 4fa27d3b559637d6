// The clipboard: the system's (through SDL) while a window system is up,
// otherwise one kept in memory, so copying works headless too.
#pragma once

#include <string>
#include <string_view>

namespace lantern::device {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void SetText(std::string_view text) = 0;
  virtual std::string GetText() = 0;
};

// The process's clipboard.
Clipboard& GetClipboard();

}  // namespace lantern::device
