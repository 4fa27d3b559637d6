#include "engine/log/log.h"

#include <cstdio>

namespace lantern {

namespace {
struct LogState {
  std::mutex mu;
  std::vector<LogLine> history;
  size_t dropped = 0;  // lines forgotten from the front of history
  FILE* file = nullptr;
  bool to_stderr = true;
};
LogState& State() {
  static LogState* s = new LogState();  // never destroyed: logging may run during exit
  return *s;
}
constexpr size_t kMaxHistory = 200000;
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
  }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  if (s.to_stderr) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
  }
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
    std::fflush(s.file);
  }
  if (s.history.size() >= kMaxHistory) {
    s.history.erase(s.history.begin(), s.history.begin() + kMaxHistory / 2);
    s.dropped += kMaxHistory / 2;
  }
  s.history.push_back({level, std::string(text)});
}

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  s.to_stderr = on;
}

size_t Log::Count() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  return s.dropped + s.history.size();
}

bool Log::ContainsSince(std::string_view text, size_t from) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  size_t begin = from > s.dropped ? from - s.dropped : 0;
  for (size_t i = begin; i < s.history.size(); ++i) {
    if (s.history[i].text.find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<LogLine> Log::Snapshot() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  return s.history;
}

void Log::ClearHistory() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  s.dropped += s.history.size();
  s.history.clear();
}

LogCapture::LogCapture() : start_(Log::Count()) {}
LogCapture::~LogCapture() = default;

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

bool LogCapture::Contains(std::string_view text) const { return CountOf(text) > 0; }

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
