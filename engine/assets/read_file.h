// Reading a whole file into memory: content, scenes, sheets, settings and
// packed files are all read this way.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lantern {

// A file's bytes, either read into a buffer (filled by one read, never zeroed
// first) or mapped read-only from the system's file cache, which copies
// nothing: a bundle of sheets is as fast to open as the text is to parse.
// A mapping shows the file as it is on disk; files are replaced by renaming
// a new one over them, never rewritten in place, so what is mapped stays.
class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::unique_ptr<char[]> data, size_t size) : heap_(std::move(data)), size_(size) {}
  FileBytes(FileBytes&& o) noexcept { *this = std::move(o); }
  FileBytes& operator=(FileBytes&& o) noexcept;
  ~FileBytes();

  std::string_view view() const { return {map_ ? static_cast<const char*>(map_) : heap_.get(), size_}; }
  size_t size() const { return size_; }
  bool mapped() const { return map_ != nullptr; }

 private:
  friend std::optional<FileBytes> MapFileBytes(const std::filesystem::path& path);
  std::unique_ptr<char[]> heap_;
  void* map_ = nullptr;
  size_t size_ = 0;
};
// The bytes read into a buffer; none when the file cannot be opened, is a
// folder, or reading it fails.
std::optional<FileBytes> ReadFileBytes(const std::filesystem::path& path);
// Files from this size on are mapped by MapFileBytes.
constexpr off_t kMapFromBytes = off_t(1) << 20;
// The bytes mapped; a file that cannot be mapped (empty, a pipe) or smaller
// than kMapFromBytes is read.
std::optional<FileBytes> MapFileBytes(const std::filesystem::path& path);

// Fills `out` with every byte of the file; false (and `out` left as it was)
// when the file cannot be opened, is a folder, or reading it fails.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);
// Every byte of the file, or an empty text when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);

}  // namespace lantern
