/*
 * Holds the installed key-value backend and the in-memory one that stands in for it. Calls on
 * LocalStore reach the current backend through Slot, so replacing it there redirects all later
 * reads and writes.
 */
#include "game/base/local_store.h"

#include <cstdlib>
#include <map>

namespace {

// Values live as long as the process: the default until a persistent
// backend is installed, and the store of every unit test.
class MemoryStore : public LocalStoreBackend {
 public:
  bool HasKey(const std::string& key) override { return values_.count(key) > 0; }
  std::string GetString(const std::string& key, const std::string& def) override {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
  }
  int GetInt(const std::string& key, int def) override {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The whole text must be a number: "12x" stops at the x and gives the default, while an empty
    // text gives 0.
    return end && *end == 0 ? int(v) : def;
  }
  void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
  // Integers are kept as text, so SetInt(key, 5) can be read back by GetString as "5".
  void SetInt(const std::string& key, int value) override { values_[key] = std::to_string(value); }
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  void DeleteAll() override {
    values_.clear();
    secrets_.clear();
  }
  std::string GetSecret(const std::string& key, const std::string& def) override {
    auto it = secrets_.find(key);
    return it == secrets_.end() ? def : it->second;
  }
  void SetSecret(const std::string& key, const std::string& value) override { secrets_[key] = value; }
  void DeleteSecret(const std::string& key) override { secrets_.erase(key); }

 private:
  std::map<std::string, std::string> values_, secrets_;
};

std::unique_ptr<LocalStoreBackend>& Slot() {
  // Built on first use, so the store works before any SetBackend call.
  static std::unique_ptr<LocalStoreBackend> b = std::make_unique<MemoryStore>();
  return b;
}

}  // namespace

void LocalStore::SetBackend(std::unique_ptr<LocalStoreBackend> b) {
  // The old backend is destroyed here, so a reference obtained earlier from Backend() must not be
  // used afterwards.
  Slot() = b ? std::move(b) : std::make_unique<MemoryStore>();
}

LocalStoreBackend& LocalStore::Backend() {
  return *Slot();
}
