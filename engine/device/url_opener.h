// Opens a web page in the user's browser. The system opener hands the URL to
// xdg-open as one argument (never through a shell); tests put a double in
// its place.
#pragma once

#include <functional>
#include <string>

namespace lantern::device {

using UrlOpener = std::function<bool(const std::string& url)>;

// Replaces the opener; an empty function restores the system opener.
void SetUrlOpener(UrlOpener opener);

// Opens an http:// or https:// URL with the current opener; any other text is
// refused (false, with a warning line).
bool OpenUrl(const std::string& url);

// Starts `program` (found on PATH) with the URL as its only argument, without
// waiting for it. False when it could not be started.
bool SystemOpenUrl(const std::string& url, const char* program = "xdg-open");

}  // namespace lantern::device
