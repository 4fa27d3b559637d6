#include "engine/assets/read_file.h"

#include <fstream>
#include <sstream>

namespace lantern {

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
  // A folder opens like a file here and reads as nothing; it is no file.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::string out;
  ReadWholeFile(path, out);
  return out;
}

}  // namespace lantern
