/*
 * Passes LocalStore calls on to two engine stores, one for plain keys and one for secrets. Reads
 * return the store's answer directly; writes and deletes go through Check, which logs a failure
 * and lets the game go on.
 */
#include "game/shell/local_store_engine.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/log/log.h"
#include "engine/prefs/key_value_store.h"
#include "engine/prefs/protected_store.h"

namespace {

// A failed write is reported by key only: values may be secrets.
void Check(bool ok, const char* what, const std::string& key) {
  if (!ok) lantern::Log::Error(std::string("Local store could not ") + what + " \"" + key + "\"");
}

class EngineStore : public LocalStoreBackend {
 public:
  explicit EngineStore(const std::filesystem::path& folder) : plain_(folder), secrets_(folder) {}

  // Looks at the plain keys only, so a key saved with SetSecret is not found here.
  bool HasKey(const std::string& key) override { return plain_.HasKey(key); }
  std::string GetString(const std::string& key, const std::string& def) override {
    return plain_.GetString(key, def);
  }
  int GetInt(const std::string& key, int def) override {
    int64_t v = plain_.GetInt(key, def);
    // The store returns 64 bits but the interface an int. Clamping makes a stored 3000000000 come
    // back as 2147483647 instead of a wrapped negative number.
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  void SetString(const std::string& key, const std::string& value) override {
    Check(plain_.SetString(key, value), "write", key);
  }
  void SetInt(const std::string& key, int value) override { Check(plain_.SetInt(key, value), "write", key); }
  void DeleteKey(const std::string& key) override { Check(plain_.DeleteKey(key), "delete", key); }
  void DeleteAll() override {
    // The secrets are deleted even when clearing the plain keys fails. The "*" in the log stands
    // for all keys.
    Check(plain_.DeleteAll(), "delete", "*");
    Check(secrets_.DeleteAll(), "delete", "*");
  }
  std::string GetSecret(const std::string& key, const std::string& def) override {
    return secrets_.GetString(key, def);
  }
  void SetSecret(const std::string& key, const std::string& value) override {
    Check(secrets_.SetString(key, value), "write", key);
  }
  void DeleteSecret(const std::string& key) override { Check(secrets_.DeleteKey(key), "delete", key); }

 private:
  lantern::prefs::KeyValueStore plain_;
  lantern::prefs::ProtectedStore secrets_;
};

}  // namespace

std::unique_ptr<LocalStoreBackend> MakeEngineLocalStore(const std::filesystem::path& folder) {
  return std::make_unique<EngineStore>(folder);
}
