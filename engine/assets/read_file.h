// Reading a whole file into memory: content, scenes, sheets, settings and
// packed files are all read this way.
#pragma once

#include <filesystem>
#include <string>

namespace lantern {

// Fills `out` with every byte of the file; false (and `out` left as it was)
// when the file cannot be opened, is a folder, or reading it fails.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);
// Every byte of the file, or an empty text when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);

}  // namespace lantern
