// Writes zip archives deterministically (sorted entries, fixed times), so
// the same content always packs to the same bytes. Used by the content
// packer and by tests that need small bundles. Entries are deflated, except
// PNG pictures and sheets (entries under a "sheet/" folder), which are
// stored as they are.
#pragma once

#include <map>
#include <string>

namespace lantern {

class ZipWriter {
 public:
  // Adds or replaces an entry.
  void Add(const std::string& entry, std::string bytes) { entries_[entry] = std::move(bytes); }
  // Writes the archive, replacing any file at `path`; the error text or
  // empty on success.
  std::string WriteFile(const std::string& path) const;
  // The archive's bytes into `out`; the error text or empty on success.
  std::string Archive(std::string& out) const;
  size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, std::string> entries_;
};

}  // namespace lantern
