/*
 * Keeps string secrets in a key-value store, each sealed by libsodium's secretbox under one random
 * key that lives in its own file beside the database. The constructor loads that key, or moves an
 * unusable file aside and creates a new one; have_key records the outcome, and reading or writing
 * a value depends on it. SetString goes through Seal, while GetString and HasKey go through Open,
 * which reports failure instead of handing back damaged or foreign data. Deleting works without
 * the key.
 */
#include "engine/prefs/protected_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/log/log.h"
#include "engine/prefs/key_value_store.h"

namespace lantern::prefs {

namespace fs = std::filesystem;

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// A write may take fewer bytes than asked: if 20 of 32 go out, p moves on by 20 and 12 remain. An
// interrupted call is retried; a result of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const unsigned char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// Reads the install's key; false when the file is absent or not a key.
bool ReadKey(const fs::path& file, Key& key, bool& present) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // An open error other than ENOENT, such as ELOOP for a symbolic link, counts as present, so the
  // constructor moves the entry aside before it creates a key.
  present = fd >= 0 || errno != ENOENT;
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == off_t(key.size()) &&
            ::read(fd, key.data(), key.size()) == ssize_t(key.size());
  if (ok && (st.st_mode & 077)) ::fchmod(fd, 0600);  // others must not read it
  ::close(fd);
  return ok;
}

// Creates a fresh random key file, readable by this user only.
bool CreateKey(const fs::path& file, Key& key) {
  randombytes_buf(key.data(), key.size());
  // O_EXCL refuses to overwrite an existing file, so if the constructor's rename failed, creation
  // fails too and the old file stays as it was.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) ::unlink(file.c_str());
  return ok;
}

}  // namespace

struct ProtectedStore::Impl {
  explicit Impl(const fs::path& folder) : store(folder, "protected.sqlite") {}
  KeyValueStore store;
  Key key{};
  bool have_key = false;

  ~Impl() { sodium_memzero(key.data(), key.size()); }

  // The value is sealed together with its key name, so a sealed value moved
  // under another name does not open.
  std::string Seal(std::string_view name, std::string_view value) const {
    std::string plain;
    // Reserving the full size avoids a reallocation, which would leave a plaintext copy in freed
    // memory that the wipe below cannot reach.
    plain.reserve(name.size() + 1 + value.size());
    plain.append(name).push_back('\0');
    plain.append(value);
    // The nonce comes first, then the MAC and the ciphertext. Name "Password" with value "one"
    // gives 8 + 1 + 3 = 12 plain bytes and 24 + 16 + 12 = 52 sealed ones.
    std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          key.data());
    sodium_memzero(plain.data(), plain.size());
    return out;
  }

  bool Open(std::string_view name, const std::string& sealed, std::string& value) const {
    // Keeps the subtraction for n from wrapping around on short or empty input.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
    auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    size_t n = sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
    std::string plain(n, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, nonce, key.data()) != 0) {
      return false;
    }
    // The size test comes first because it keeps plain[name.size()] inside the text. The separator
    // stops "Pass" from opening a value sealed for "Password".
    bool ok =
        plain.size() > name.size() && plain.compare(0, name.size(), name) == 0 && plain[name.size()] == '\0';
    if (ok) value.assign(plain, name.size() + 1);
    sodium_memzero(plain.data(), plain.size());
    return ok;
  }
};

ProtectedStore::ProtectedStore(const fs::path& folder) : impl_(std::make_unique<Impl>(folder)) {
  if (sodium_init() < 0) {
    Log::Error("Protected store: the crypto library cannot start; secrets are not kept");
    return;
  }
  fs::path file = folder / "protected.key";
  bool present = false;
  impl_->have_key = ReadKey(file, impl_->key, present);
  if (!impl_->have_key && present) {
    fs::path aside = file;
    aside += ".corrupt-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    fs::rename(file, aside, ec);
    Log::Warning("Protected store key " + file.string() + " is unreadable; set aside as " + aside.string() +
                 ", stored secrets are lost");
  }
  if (!impl_->have_key) impl_->have_key = CreateKey(file, impl_->key);
  if (!impl_->have_key) {
    Log::Error("Protected store key " + file.string() + " cannot be created: " + std::strerror(errno) +
               "; secrets are not kept");
  }
}

ProtectedStore::~ProtectedStore() = default;

// Tries the decryption, so an entry that does not open is not reported as present.
bool ProtectedStore::HasKey(std::string_view key) const {
  std::string v;
  return impl_->have_key && impl_->Open(key, impl_->store.GetString(key), v);
}

std::string ProtectedStore::GetString(std::string_view key, std::string_view def) const {
  if (!impl_->have_key || !impl_->store.HasKey(key)) return std::string(def);
  std::string v;
  if (impl_->Open(key, impl_->store.GetString(key), v)) return v;
  Log::Warning("Protected store: the value of \"" + std::string(key) + "\" cannot be decrypted");
  return std::string(def);
}

bool ProtectedStore::SetString(std::string_view key, std::string_view value) {
  if (!impl_->have_key) return false;
  return impl_->store.SetString(key, impl_->Seal(key, value));
}

bool ProtectedStore::DeleteKey(std::string_view key) {
  return impl_->store.DeleteKey(key);
}

bool ProtectedStore::DeleteAll() {
  return impl_->store.DeleteAll();
}

}  // namespace lantern::prefs
