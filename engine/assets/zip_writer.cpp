#include "engine/assets/zip_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lantern {

namespace {
// 2020-01-01 00:00:00 UTC: every entry carries this time.
constexpr time_t kFixedTime = 1577836800;

bool EndsWith(const std::string& s, const char* suffix) {
  std::string suf(suffix);
  return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}
}  // namespace

std::string ZipWriter::Archive(std::string& out) const {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  zip_t* za = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &ze) : nullptr;
  if (!za) {
    std::string msg = std::string("cannot create an archive: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    if (buffer) zip_source_free(buffer);
    return msg;
  }
  zip_error_fini(&ze);
  // Kept past zip_close, which writes the archive into it.
  zip_source_keep(buffer);
  auto fail = [&](std::string msg) {
    zip_discard(za);
    zip_source_free(buffer);
    return msg;
  };
  for (auto& [name, bytes] : entries_) {
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    if (!src) return fail("cannot add " + name);
    zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      zip_source_free(src);
      return fail("cannot add " + name + ": " + zip_strerror(za));
    }
    auto i = static_cast<zip_uint64_t>(idx);
    zip_file_set_mtime(za, i, kFixedTime, 0);
    // PNG is already compressed; sheets are read at every start, where
    // inflating them cost more than parsing them. Both are stored.
    bool store = EndsWith(name, ".png") || name.find("/sheet/") != std::string::npos;
    zip_set_file_compression(za, i, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
  }
  if (zip_close(za) != 0) return fail(std::string("cannot write the archive: ") + zip_strerror(za));
  zip_stat_t st;
  zip_stat_init(&st);
  bool ok = zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0;
  if (ok) {
    out.assign(static_cast<size_t>(st.size), '\0');
    ok = zip_source_read(buffer, out.data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  if (!ok) {
    out.clear();
    return "cannot read the archive written";
  }
  return {};
}

std::string ZipWriter::WriteFile(const std::string& path) const {
  std::string bytes;
  if (auto error = Archive(bytes); !error.empty()) return error + " for " + path;
  // A temporary beside the file, renamed over it once whole, written in
  // one call: the system's file cache then holds the file in large pages,
  // which a mapping of a bundle maps without a fault per page.
  std::string temp = path + ".writing";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + path + ": " + std::strerror(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  int writeErrno = done == bytes.size() ? 0 : (errno ? errno : EIO);
  if (::close(fd) != 0 && !writeErrno) writeErrno = errno;
  if (!writeErrno && std::rename(temp.c_str(), path.c_str()) != 0) writeErrno = errno;
  if (writeErrno) {
    ::unlink(temp.c_str());
    return "cannot write " + path + ": " + std::strerror(writeErrno);
  }
  return {};
}

}  // namespace lantern
