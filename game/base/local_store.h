// The game's view of the device's key-value store: texts and integers under
// the keys "LinkCode", "Language", "Tutorial", ..., and a protected part for
// secrets (the transfer password), which a backend keeps encrypted and never
// logs. The backend is installed at start-up; tests use the in-memory one.
#pragma once

#include <memory>
#include <string>

class LocalStoreBackend {
 public:
  virtual ~LocalStoreBackend() = default;
  virtual bool HasKey(const std::string& key) = 0;
  virtual std::string GetString(const std::string& key, const std::string& def) = 0;
  virtual int GetInt(const std::string& key, int def) = 0;
  // Each write is on storage when it returns.
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // The protected part (its keys are separate from the plain ones).
  virtual std::string GetSecret(const std::string& key, const std::string& def) = 0;
  virtual void SetSecret(const std::string& key, const std::string& value) = 0;
  virtual void DeleteSecret(const std::string& key) = 0;
};

class LocalStore {
 public:
  static bool HasKey(const std::string& key) { return Backend().HasKey(key); }
  static std::string GetString(const std::string& key, const std::string& def = "") {
    return Backend().GetString(key, def);
  }
  static int GetInt(const std::string& key, int def = 0) { return Backend().GetInt(key, def); }
  static void SetString(const std::string& key, const std::string& v) { Backend().SetString(key, v); }
  static void SetInt(const std::string& key, int v) { Backend().SetInt(key, v); }
  static void DeleteKey(const std::string& key) { Backend().DeleteKey(key); }
  static void DeleteAll() { Backend().DeleteAll(); }
  static std::string GetSecret(const std::string& key, const std::string& def = "") {
    return Backend().GetSecret(key, def);
  }
  static void SetSecret(const std::string& key, const std::string& v) { Backend().SetSecret(key, v); }
  static void DeleteSecret(const std::string& key) { Backend().DeleteSecret(key); }

  // Replaces the backend (null: a fresh in-memory one).
  static void SetBackend(std::unique_ptr<LocalStoreBackend> b);
  static LocalStoreBackend& Backend();
};
