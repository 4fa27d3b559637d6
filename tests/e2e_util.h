// Helpers for end-to-end tests: temporary folders, running the built
// programs as child processes with a time limit, reading files.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

// The folder of the built programs (the test program's own) and of the sources.
std::string BinDir();
std::string SourceDir();
// A fresh empty folder under the system's temporary folder; removed by the
// destructor unless the test failed (kept for a look).
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "lantern");
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunResult {
  int exit_code = -1;  // -1 when killed on the time limit or by a signal
  std::string output;  // stdout and stderr together
};
// Runs a program with arguments (no shell), extra environment values, and
// a time limit in seconds.
RunResult Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
              double timeout_seconds = 120);

void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);

}  // namespace e2e
