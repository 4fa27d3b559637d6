/*
 * Sends each log line to stderr, to a buffer for the log file and to a searchable history in
 * memory, with one mutex around all three. The buffer goes to disk on a warning or error, when it
 * grows large, when its time is up, or at exit; a background thread covers the quiet periods. A
 * history line is known by its absolute index, the number of dropped lines plus its place in the
 * deque, so an index taken earlier keeps its meaning after trimming. The Log methods take the lock
 * themselves, while the helpers given a LogState expect it to be held.
 */
#include "engine/log/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <thread>

namespace lantern {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The log file: lines are gathered in `buffer` and written in one go; the
// file is rotated (path -> path.1 -> ... -> path.<keep>) before it would
// pass `max_bytes`.
struct LogFile {
  std::string path;
  int fd = -1;
  // Read from disk when the file is opened, then advanced by the buffer's length at each flush.
  uint64_t size = 0;
  uint64_t max_bytes = kLogFileMaxBytes;
  int keep = kLogFilesKept;
  std::string buffer;
  SteadyClock::time_point last_flush{};
};

struct LogState {
  std::mutex mu;
  std::condition_variable wake;  // the flusher: buffered lines are waiting
  std::deque<LogLine> history;
  size_t history_bytes = 0;
  size_t max_lines = kLogHistoryMaxLines;
  size_t max_bytes = kLogHistoryMaxBytes;
  size_t dropped = 0;  // lines forgotten from the front of history
  LogFile file;
  bool flusher_started = false;
  bool to_stderr = true;
};
LogState& State() {
  static LogState* s = new LogState();  // never destroyed: logging may run during exit
  return *s;
}

constexpr auto kFlushEvery = std::chrono::milliseconds(250);
// Buffered bytes that are written at once, whatever the time.
constexpr size_t kMaxBuffered = 64 << 10;
// A longer line goes to the file cut, with its size.
constexpr size_t kMaxFileLine = 16 << 10;

const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
  }
}

void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    // A signal came before any byte was written, so the same data is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a log that cannot be written is given up, never fatal
    // One write may take only part of the data; the loop goes on with the rest.
    data.remove_prefix(size_t(n));
  }
}

void OpenFile(LogFile& f) {
  f.fd = ::open(f.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  std::error_code ec;
  auto n = std::filesystem::file_size(f.path, ec);
  // The file is opened for appending, so what it already holds counts toward the cap.
  f.size = ec ? 0 : uint64_t(n);
}

// Moves the old files up from the highest number down, so that no rename lands on a file still to
// be moved. With keep at 2, path.2 is removed, path.1 becomes path.2, path becomes path.1, and a
// new file is opened at path. Errors are ignored, since the numbered files do not exist at first.
void Rotate(LogFile& f) {
  ::close(f.fd);
  f.fd = -1;
  std::error_code ec;
  namespace fs = std::filesystem;
  auto old = [&](int n) { return f.path + "." + std::to_string(n); };
  fs::remove(old(f.keep), ec);
  for (int n = f.keep - 1; n >= 1; --n) fs::rename(old(n), old(n + 1), ec);
  if (f.keep > 0) {
    fs::rename(f.path, old(1), ec);
  } else {
    fs::remove(f.path, ec);
  }
  OpenFile(f);
}

// Writes the buffered lines; the caller holds the lock.
void FlushLocked(LogState& s) {
  LogFile& f = s.file;
  f.last_flush = SteadyClock::now();
  if (f.buffer.empty()) return;
  if (f.fd >= 0) {
    // An empty file is not rotated even for a buffer larger than the cap, as that would only push
    // an empty file among the old ones.
    if (f.size > 0 && f.size + f.buffer.size() > f.max_bytes) Rotate(f);
    // Tested again because Rotate reopens the file, and that can fail.
    if (f.fd >= 0) {
      WriteAll(f.fd, f.buffer);
      f.size += f.buffer.size();
    }
  }
  f.buffer.clear();
}

void FlushAtExit() {
  Log::Flush();
}

// Writes buffered lines that have waited for kFlushEvery, so a quiet game
// still gets its last lines onto disk within a fraction of a second.
void FlusherLoop() {
  LogState& s = State();
  std::unique_lock lock(s.mu);
  for (;;) {
    // Sleeps without a deadline while nothing is buffered; the next wait gives the lines their
    // quarter of a second.
    s.wake.wait(lock, [&] { return !s.file.buffer.empty(); });
    s.wake.wait_until(lock, s.file.last_flush + kFlushEvery, [&] { return s.file.buffer.empty(); });
    // During the wait a warning may have flushed the buffer and a new line started it again, which
    // moves last_flush on. The old deadline has then passed but the new one has not, so the loop
    // goes round once more.
    if (!s.file.buffer.empty() && SteadyClock::now() >= s.file.last_flush + kFlushEvery) FlushLocked(s);
  }
}

void TrimHistory(LogState& s) {
  // Both caps must hold, so one line longer than max_bytes is dropped as well and leaves the
  // history empty.
  while (!s.history.empty() && (s.history.size() > s.max_lines || s.history_bytes > s.max_bytes)) {
    s.history_bytes -= s.history.front().text.size();
    s.history.pop_front();
    ++s.dropped;
  }
}

}  // namespace

std::string LogExcerpt(std::string_view body, size_t max_bytes) {
  if (body.size() <= max_bytes) return std::string(body);
  // The byte at cut is the first one left out, and it exists because the body is longer than
  // max_bytes.
  size_t cut = max_bytes;
  // Back off to the start of a UTF-8 character.
  while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;
  return std::string(body.substr(0, cut)) + "... (" + std::to_string(body.size()) + " bytes in all)";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  if (s.to_stderr) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
  }
  if (s.file.fd >= 0) {
    // The flusher sleeps without a deadline only on an empty buffer, so only the line that ends
    // this state has to wake it.
    const bool was_empty = s.file.buffer.empty();
    s.file.buffer += Prefix(level);
    s.file.buffer += text.size() <= kMaxFileLine ? std::string(text) : LogExcerpt(text, kMaxFileLine);
    s.file.buffer += '\n';
    if (level != LogLevel::Log || s.file.buffer.size() >= kMaxBuffered ||
        SteadyClock::now() >= s.file.last_flush + kFlushEvery) {
      FlushLocked(s);
    } else if (was_empty) {
      s.wake.notify_one();
    }
  }
  // The history keeps the whole text, even where the file got a cut line.
  s.history.push_back({level, std::string(text)});
  s.history_bytes += text.size();
  TrimHistory(s);
}

void Log::SetFile(const std::string& path, uint64_t max_bytes, int keep_old) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  // Puts waiting lines into the old file before it is closed, and resets last_flush, so the first
  // plain line for the new file is buffered.
  FlushLocked(s);
  if (s.file.fd >= 0) ::close(s.file.fd);
  s.file.fd = -1;
  s.file.path = path;
  s.file.max_bytes = max_bytes;
  s.file.keep = keep_old < 0 ? 0 : keep_old;
  if (path.empty()) return;
  OpenFile(s.file);
  if (!s.flusher_started) {
    s.flusher_started = true;
    std::thread(FlusherLoop).detach();
    std::atexit(FlushAtExit);
  }
}

void Log::Flush() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  FlushLocked(s);
}

void Log::SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  s.to_stderr = on;
}

void Log::SetHistoryLimits(size_t max_lines, size_t max_bytes) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  s.max_lines = max_lines;
  s.max_bytes = max_bytes;
  TrimHistory(s);
}

size_t Log::Count() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  return s.dropped + s.history.size();
}

bool Log::ContainsSince(std::string_view text, size_t from) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  // Turns the absolute index into a place in the deque. With 20 lines dropped, 25 gives 5, and 10
  // gives 0, the oldest line still kept.
  size_t begin = from > s.dropped ? from - s.dropped : 0;
  for (size_t i = begin; i < s.history.size(); ++i) {
    if (s.history[i].text.find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<LogLine> Log::Snapshot() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  return {s.history.begin(), s.history.end()};
}

void Log::ClearHistory() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  // Cleared lines count as dropped, so Count does not go back and the start index of a live
  // LogCapture stays right.
  s.dropped += s.history.size();
  s.history.clear();
  s.history_bytes = 0;
}

// Remembers only where to start; the lines are copied from the history when asked for, so those
// trimmed in the meantime are absent.
LogCapture::LogCapture() : start_(Log::Count()) {}
std::vector<LogLine> LogCapture::Lines() const {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  size_t begin = start_ > s.dropped ? start_ - s.dropped : 0;
  if (begin > s.history.size()) begin = s.history.size();
  return std::vector<LogLine>(s.history.begin() + long(begin), s.history.end());
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (auto& l : Lines()) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view text) const {
  return CountOf(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (auto& l : Lines()) {
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  }
  return false;
}

size_t LogCapture::CountOf(std::string_view text) const {
  size_t n = 0;
  for (auto& l : Lines()) {
    if (l.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace lantern
