// The CRC-32 of zip entries (the polynomial of zip and gzip), chained like
// zlib's crc32: start from 0, pass the result on for the next bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lantern {

uint32_t Crc32(uint32_t crc, const void* data, size_t size);

}  // namespace lantern
