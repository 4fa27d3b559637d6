/*
 * Splits sheet text at line feeds, runs work on pieces in parallel and finds the first line that
 * fails to decode. Cuts fall just after a line feed, so a piece can be decoded alone, and the
 * pieces joined in order give back the text. Errors raised in the parts reach the caller only
 * after the threads are joined.
 */
#include "game/base/sheets/sheet.h"

#include <algorithm>
#include <exception>
#include <thread>

std::vector<std::string_view> SplitSheetLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachSheetLine(text, [&](std::string_view line, size_t) { lines.push_back(line); });
  return lines;
}

size_t CountLineFeeds(std::string_view text) {
  // Counted in blocks of at most 255 bytes into a byte-wide sum, which the
  // compiler turns into wide compares: a sheet set is counted many times
  // faster than it is parsed.
  size_t total = 0;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    size_t block = left < 255 ? left : 255;
    // 255 matches still fit in a byte; 256 would wrap to 0.
    uint8_t n = 0;
    for (size_t i = 0; i < block; ++i) n = static_cast<uint8_t>(n + (p[i] == '\n'));
    total += n;
    p += block;
    left -= block;
  }
  return total;
}

std::vector<std::string_view> SplitSheetParts(std::string_view text, size_t maxParts, size_t minPartBytes) {
  minPartBytes = std::max<size_t>(1, minPartBytes);
  if (maxParts < 2 || text.size() / 2 < minPartBytes) return {text};
  static const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
  size_t parts = std::min({maxParts, cores, text.size() / minPartBytes});
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 1; i < parts && start < text.size(); ++i) {
    // With 100 bytes and 4 parts the cuts aim at 25, 50 and 75; a line running past the next aim
    // moves that cut up to start.
    size_t cut = std::max(start, text.size() / parts * i);
    size_t feed = text.find('\n', cut);
    if (feed == std::string_view::npos) break;
    out.push_back(text.substr(start, feed + 1 - start));
    start = feed + 1;
  }
  // Empty when the last cut took the final line feed.
  out.push_back(text.substr(start));
  return out;
}

void RunSheetParts(size_t count, const std::function<void(size_t)>& work) {
  if (count == 1) return work(0);
  std::vector<std::exception_ptr> errors(count);
  // An exception leaving a thread's function would end the program, so each part stores its own in
  // a separate slot.
  auto guarded = [&](size_t i) {
    try {
      work(i);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count > 0 ? count - 1 : 0);
  for (size_t i = 1; i < count; ++i) threads.emplace_back(guarded, i);
  if (count > 0) guarded(0);
  for (auto& t : threads) t.join();
  for (auto& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

size_t FirstBadSheetLine(const SheetInterface& sheet, std::string_view text) {
  size_t number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string_view line = text.substr(start, end - start);
    // Empty lines are counted but not decoded, so the number matches the line in the file.
    if (!line.empty() && !sheet.LineDecodes(line)) return number;
    start = end + 1;
  }
  return 0;
}
