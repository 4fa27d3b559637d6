// Transfer passwords are kept only as salted, memory-hard hashes (libsodium's
// Argon2id string format, which carries its own salt and cost).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lantern::server {

enum class HashCost {
  Interactive,  // libsodium's interactive limits: the setting for real use
  Minimal,      // the lowest limits libsodium allows: for tests and fuzzing only
};

// Initialises libsodium once; false when it cannot start.
bool InitCrypto();

std::optional<std::string> HashPassword(std::string_view password, HashCost cost);
bool VerifyPassword(std::string_view hash, std::string_view password);

// A uniformly random integer in [lo, hi).
uint32_t RandomBelow(uint32_t lo, uint32_t hi);
// A random non-negative 32-bit value (the rnd_code of replies).
int32_t RandomCode();

}  // namespace lantern::server
