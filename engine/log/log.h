// Plain log lines at three levels (log, warning, error), written to stderr and
// to a file under the log folder, kept in memory so that the script driver can
// wait for a line, and capturable by tests.
//
// Bounds, so that no peer can make the log grow without end: the file is
// written buffered (flushed at most four times a second by the clock, at
// once for a warning or an error, and at exit) and rotated before it passes
// its size cap, keeping a few old files; the kept lines are capped by count
// and by bytes, oldest dropped first. Bodies from the network go in as
// LogExcerpt.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lantern {

enum class LogLevel { Log, Warning, Error };

inline constexpr uint64_t kLogFileMaxBytes = uint64_t{2} << 20;
inline constexpr int kLogFilesKept = 3;
inline constexpr size_t kLogHistoryMaxLines = 200000;
inline constexpr size_t kLogHistoryMaxBytes = size_t{16} << 20;
inline constexpr size_t kLogExcerptBytes = 4096;

// `body` as it goes into a log line: whole up to `max_bytes`, else its first
// `max_bytes` (cut at a character boundary) followed by
// "... (<size> bytes in all)".
std::string LogExcerpt(std::string_view body, size_t max_bytes = kLogExcerptBytes);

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

  // Opens (appends to) a log file, rotated to `path`.1 ... `path`.<keep_old>
  // before it would pass `max_bytes`; an empty path closes it.
  static void SetFile(const std::string& path, uint64_t max_bytes = kLogFileMaxBytes,
                      int keep_old = kLogFilesKept);
  // Writes the buffered lines to the file now.
  static void Flush();
  static void SetStderr(bool on);
  // Number of lines written since the start, and whether any line written at
  // or after index `from` contains `text`.
  static size_t Count();
  static bool ContainsSince(std::string_view text, size_t from = 0);
  static std::vector<LogLine> Snapshot();
  // Caps of the kept lines (tests use small ones).
  static void SetHistoryLimits(size_t max_lines, size_t max_bytes);
  // Forgets the kept lines (tests start from a clean history).
  static void ClearHistory();
};

// Collects every line written while it lives (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture() = default;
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
