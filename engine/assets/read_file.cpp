#include "engine/assets/read_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lantern {

FileBytes& FileBytes::operator=(FileBytes&& o) noexcept {
  if (this != &o) {
    if (map_) ::munmap(map_, size_);
    heap_ = std::move(o.heap_);
    map_ = o.map_;
    size_ = o.size_;
    o.map_ = nullptr;
    o.size_ = 0;
  }
  return *this;
}

FileBytes::~FileBytes() {
  if (map_) ::munmap(map_, size_);
  map_ = nullptr;
}

namespace {

// Reads the file open as `fd` (`st` its status) to its end, then closes it.
std::optional<FileBytes> ReadOpenFile(int fd, const struct stat& st) {
  // A buffer of the file's size and one byte more, to see the end in the
  // same read; files whose size the system does not know (pipes, /proc) or
  // that grow meanwhile read on into a bigger one.
  size_t capacity = (st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0) + 1;
  std::unique_ptr<char[]> data(new char[capacity]);
  size_t size = 0;
  for (;;) {
    if (size == capacity) {
      size_t bigger = capacity + std::max<size_t>(capacity / 2, 64 << 10);
      std::unique_ptr<char[]> grown(new char[bigger]);
      std::memcpy(grown.get(), data.get(), size);
      data = std::move(grown);
      capacity = bigger;
    }
    ssize_t r = ::read(fd, data.get() + size, capacity - size);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (r == 0) break;
    size += static_cast<size_t>(r);
  }
  ::close(fd);
  return FileBytes(std::move(data), size);
}

// Opens the file for reading and fills `st`; -1 when it cannot be opened or
// is a folder (which opens like a file here, but is no file).
int OpenForReading(const std::filesystem::path& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<FileBytes> MapFileBytes(const std::filesystem::path& path) {
  struct stat st {};
  int fd = OpenForReading(path, st);
  if (fd < 0) return std::nullopt;
  // A small file is read: mapping and unmapping it costs more than copying
  // it (unmapping stops every thread of the process to flush its view).
  bool large = S_ISREG(st.st_mode) && st.st_size >= kMapFromBytes;
  void* map =
      large ? ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  if (map == MAP_FAILED) return ReadOpenFile(fd, st);
  ::close(fd);
  FileBytes out;
  out.map_ = map;
  out.size_ = static_cast<size_t>(st.st_size);
  return out;
}

std::optional<FileBytes> ReadFileBytes(const std::filesystem::path& path) {
  struct stat st {};
  int fd = OpenForReading(path, st);
  if (fd < 0) return std::nullopt;
  return ReadOpenFile(fd, st);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return false;
  out.assign(bytes->view());
  return true;
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::string out;
  ReadWholeFile(path, out);
  return out;
}

}  // namespace lantern
