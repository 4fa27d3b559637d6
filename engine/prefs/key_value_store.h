// The persistent key-value store of local settings: texts and integers by
// key, in an SQLite file of the save folder. Every write is durable when the
// call returns, so a crash or a kill loses no write that returned. A store
// file that cannot be read is set aside and a fresh one started; nothing here
// throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace lantern::prefs {

struct StoreOptions {
  // The SQLite VFS the file is opened through; empty for the default (tests
  // give a crash-simulating one).
  std::string vfs;
  // Sync at every commit. Off only in tests that show what that loses.
  bool sync = true;
};

class KeyValueStore {
 public:
  // Opens or creates `folder`/`file_name`. When the folder cannot hold a
  // store at all the values live in memory only (and an error line says so).
  explicit KeyValueStore(const std::filesystem::path& folder, std::string_view file_name = "prefs.sqlite",
                         StoreOptions options = {});
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool HasKey(std::string_view key) const;
  // A key that holds the other kind of value reads as absent.
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  int64_t GetInt(std::string_view key, int64_t def = 0) const;
  // Each returns true once the value is on disk.
  bool SetString(std::string_view key, std::string_view value);
  bool SetInt(std::string_view key, int64_t value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  const std::filesystem::path& path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lantern::prefs
