/*
 * Adapts the engine's key-value store and protected store to the LocalStoreBackend interface. Both
 * are opened on the same save folder, and the kind of call decides which one is used: the secret
 * methods go to the protected store, the others to the plain one.
 */
#include "game/shell/local_store_prefs.h"

#include "engine/prefs/key_value_store.h"
#include "engine/prefs/protected_store.h"

namespace {

class DeviceStore final : public LocalStoreBackend {
 public:
  explicit DeviceStore(const std::filesystem::path& folder) : plain_(folder), secret_(folder) {}
  // A secret does not count as a key here, since only the plain store is asked.
  bool HasKey(const std::string& key) override { return plain_.HasKey(key); }
  std::string GetString(const std::string& key, const std::string& def) override {
    return plain_.GetString(key, def);
  }
  int GetInt(const std::string& key, int def) override { return int(plain_.GetInt(key, def)); }
  void SetString(const std::string& key, const std::string& value) override { plain_.SetString(key, value); }
  void SetInt(const std::string& key, int value) override { plain_.SetInt(key, value); }
  void DeleteKey(const std::string& key) override { plain_.DeleteKey(key); }
  // Clearing the plain store does not touch the secrets, so both need their own call.
  void DeleteAll() override {
    plain_.DeleteAll();
    secret_.DeleteAll();
  }
  std::string GetSecret(const std::string& key, const std::string& def) { return secret_.GetString(key, def); }
  void SetSecret(const std::string& key, const std::string& value) { secret_.SetString(key, value); }
  void DeleteSecret(const std::string& key) { secret_.DeleteKey(key); }

 private:
  lantern::prefs::KeyValueStore plain_;
  lantern::prefs::ProtectedStore secret_;
};

}  // namespace

// The caller owns the result and can reach it only through the interface, because the class is
// local to this file.
std::unique_ptr<LocalStoreBackend> MakeDeviceStore(const std::filesystem::path& save_folder) {
  return std::make_unique<DeviceStore>(save_folder);
}
