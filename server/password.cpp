/*
 * Wraps libsodium for password hashing and random numbers. InitCrypto has to succeed before the
 * other calls are used; HashPassword then makes the string that VerifyPassword later checks.
 */
#include "server/password.h"

#include <sodium.h>

#include <cstdint>

namespace lantern::server {

bool InitCrypto() {
  return sodium_init() >= 0;
}

std::optional<std::string> HashPassword(std::string_view password, HashCost cost) {
  char out[crypto_pwhash_STRBYTES];
  unsigned long long ops =
      cost == HashCost::Interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
  size_t mem =
      cost == HashCost::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
  if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0) return std::nullopt;
  return std::string(out);
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
  // One byte is kept for the terminating zero that libsodium expects, so a longer string is
  // refused, not cut.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  char buf[crypto_pwhash_STRBYTES] = {};
  hash.copy(buf, hash.size());
  return crypto_pwhash_str_verify(buf, password.data(), password.size()) == 0;
}

uint32_t RandomBelow(uint32_t lo, uint32_t hi) {
  // RandomBelow(10, 13) gives 10, 11 or 12. hi must not be below lo, or the unsigned difference
  // wraps.
  return lo + randombytes_uniform(hi - lo);
}

int32_t RandomCode() {
  return static_cast<int32_t>(randombytes_random() & 0x7fffffffu);
}

}  // namespace lantern::server
