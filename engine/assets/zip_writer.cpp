#include "engine/assets/zip_writer.h"

#include <zip.h>

#include <cstdio>

namespace lantern {

namespace {
// 2020-01-01 00:00:00 UTC: every entry carries this time.
constexpr time_t kFixedTime = 1577836800;

bool EndsWith(const std::string& s, const char* suffix) {
  std::string suf(suffix);
  return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}
}  // namespace

std::string ZipWriter::WriteFile(const std::string& path) const {
  std::remove(path.c_str());
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string msg = std::string("cannot create ") + path + ": " + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return msg;
  }
  for (auto& [name, bytes] : entries_) {
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    if (!src) {
      zip_discard(za);
      return "cannot add " + name;
    }
    zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      zip_source_free(src);
      std::string msg = "cannot add " + name + ": " + zip_strerror(za);
      zip_discard(za);
      return msg;
    }
    auto i = static_cast<zip_uint64_t>(idx);
    zip_file_set_mtime(za, i, kFixedTime, 0);
    // PNG is already compressed; sheets are read at every start, where
    // inflating them cost more than parsing them. Both are stored.
    bool store = EndsWith(name, ".png") || name.find("/sheet/") != std::string::npos;
    zip_set_file_compression(za, i, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
  }
  if (zip_close(za) != 0) {
    std::string msg = std::string("cannot write ") + path + ": " + zip_strerror(za);
    zip_discard(za);
    return msg;
  }
  return {};
}

}  // namespace lantern
