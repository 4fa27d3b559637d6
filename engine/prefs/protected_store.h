// The protected store for secrets (the account-transfer password): values
// are encrypted with a per-install key kept in a file of mode 0600 in the
// save folder, so no secret is ever on disk in the clear. Values are never
// written to the log.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace lantern::prefs {

class ProtectedStore {
 public:
  // Uses `folder`/"protected.sqlite" and the key file `folder`/"protected.key"
  // (created on first use). A value that cannot be decrypted (its key file
  // lost or replaced) reads as absent.
  explicit ProtectedStore(const std::filesystem::path& folder);
  ~ProtectedStore();
  ProtectedStore(const ProtectedStore&) = delete;
  ProtectedStore& operator=(const ProtectedStore&) = delete;

  bool HasKey(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  bool SetString(std::string_view key, std::string_view value);  // durable when it returns true
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lantern::prefs
