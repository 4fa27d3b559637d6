// Plain log lines at three levels (log, warning, error), written to stderr and
// to a file under the log folder, kept in memory so that the script driver can
// wait for a line, and capturable by tests.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lantern {

enum class LogLevel { Log, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Log, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Opens (appends to) a log file; an empty path closes it.
  static void SetFile(const std::string& path);
  static void SetStderr(bool on);
  // Number of lines written since the start, and whether any line written at
  // or after index `from` contains `text`.
  static size_t Count();
  static bool ContainsSince(std::string_view text, size_t from = 0);
  static std::vector<LogLine> Snapshot();
  // Forgets the kept lines (tests start from a clean history).
  static void ClearHistory();
};

// Collects every line written while it lives (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  size_t CountOf(std::string_view text) const;

 private:
  size_t start_;
};

}  // namespace lantern
