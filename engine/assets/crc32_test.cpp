/*
 * Compares Crc32 with libdeflate's checksum over pseudo-random bytes from a fixed seed, so that a
 * failure can be repeated.
 */
#include "engine/assets/crc32.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <random>
#include <string>
#include <vector>

namespace lantern {
namespace {

// The checksum is zlib's, for every length (the folded blocks and the bytes
// after them), alignment and starting value, and chains across calls.
TEST(Crc32, IsZlibsForEveryLengthAlignmentAndStart) {
  std::mt19937 rng(7);
  std::vector<uint8_t> bytes((size_t(1) << 20) + 64);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  // The standard check value of CRC-32, which ties the test to something other than libdeflate.
  EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
  std::vector<size_t> sizes;
  for (size_t n = 0; n <= 3000; ++n) sizes.push_back(n);
  for (size_t n : {size_t(4095), size_t(4096), size_t(65537), size_t(1) << 20}) sizes.push_back(n);
  for (size_t size : sizes) {
    for (size_t offset : {size_t(0), size_t(1), size_t(13), size_t(63)}) {
      // The lengths 65537 and 2^20 run from offset 0 only; those up to 4096 run from all four.
      if (size > 4096 && offset) continue;
      for (uint32_t start : {0u, 0xFFFFFFFFu, 0x12345678u}) {
        const uint8_t* p = bytes.data() + offset;
        ASSERT_EQ(Crc32(start, p, size), static_cast<uint32_t>(libdeflate_crc32(start, p, size)))
            << "size " << size << " offset " << offset << " start " << start;
      }
    }
  }
  // Both pieces exceed the 1024 bytes at which folding can start: 1300 splits into 1280 folded and
  // 20 left over, 3700 into 3584 and 116.
  uint32_t whole = Crc32(0, bytes.data(), 5000);
  EXPECT_EQ(Crc32(Crc32(0, bytes.data(), 1300), bytes.data() + 1300, 3700), whole);
  std::string zeros(4096, '\0');
  EXPECT_EQ(Crc32(0, zeros.data(), zeros.size()),
            static_cast<uint32_t>(libdeflate_crc32(0, zeros.data(), zeros.size())));
}

}  // namespace
}  // namespace lantern
