// A fresh temporary folder per test, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/read_file.h"

namespace lantern::prefs::testing {

class TempFolder {
 public:
  explicit TempFolder(const std::string& tag) {
    // The process id separates test programs running at the same time and the counter separates
    // folders within one process: tag "ps" in process 4242 gives lantern_ps_4242_0, then
    // lantern_ps_4242_1.
    path_ = std::filesystem::temp_directory_path() /
            ("lantern_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    // Process ids are reused, so whatever an earlier run left under this name is cleared first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

  // Every file's bytes, keyed by name.
  std::vector<std::pair<std::string, std::string>> Contents() const {
    std::vector<std::pair<std::string, std::string>> out;
    // Not recursive, and the order of the entries is unspecified.
    for (auto& e : std::filesystem::directory_iterator(path_)) {
      out.emplace_back(e.path().filename().string(), ReadFileText(e.path()));
    }
    return out;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

}  // namespace lantern::prefs::testing
