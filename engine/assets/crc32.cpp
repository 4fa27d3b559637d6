#include "engine/assets/crc32.h"

#include <libdeflate.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lantern {

namespace {

#if defined(__x86_64__)

// Carry-less multiplication folds the bytes 64 at a time in each of four
// 512-bit registers, then folds the registers and their 128-bit lanes into
// one and reduces it to 32 bits (Barrett). The constants are x^n mod P,
// bit-reflected: folding by d bits multiplies the low half by x^(d+32) and
// the high half by x^(d-32).
constexpr uint64_t kFold2048Low = 0x11542778a, kFold2048High = 0x1322d1430;  // x^2080, x^2016
constexpr uint64_t kFold512Low = 0x154442bd4, kFold512High = 0x1c6e41596;    // x^544, x^480
constexpr uint64_t kFold128Low = 0x1751997d0, kFold128High = 0x0ccaa009e;    // x^160, x^96
constexpr uint64_t kFold64 = 0x163cd6124;                                    // x^64
constexpr uint64_t kPoly = 0x1db710641, kMu = 0x1f7011641;

__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) inline __m512i Fold(__m512i x, __m512i k,
                                                                                         __m512i next) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11),
                                   next, 0x96);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)),
                       next);
}

// The same pair of constants in each 128-bit lane (high, low).
__attribute__((target("avx512f"))) inline __m512i Pairs(uint64_t high, uint64_t low) {
  auto h = static_cast<long long>(high), l = static_cast<long long>(low);
  return _mm512_set_epi64(h, l, h, l, h, l, h, l);
}

// The CRC state (not inverted) after `size` bytes, a multiple of 256.
__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) uint32_t FoldBlocks(uint32_t state,
                                                                                         const uint8_t* p,
                                                                                         size_t size) {
  const __m512i k2048 = Pairs(kFold2048High, kFold2048Low);
  const __m512i first =
      _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<int>(state));
  __m512i x0 = _mm512_xor_si512(_mm512_loadu_si512(p), first);
  __m512i x1 = _mm512_loadu_si512(p + 64), x2 = _mm512_loadu_si512(p + 128), x3 = _mm512_loadu_si512(p + 192);
  for (size_t at = 256; at < size; at += 256) {
    x0 = Fold(x0, k2048, _mm512_loadu_si512(p + at));
    x1 = Fold(x1, k2048, _mm512_loadu_si512(p + at + 64));
    x2 = Fold(x2, k2048, _mm512_loadu_si512(p + at + 128));
    x3 = Fold(x3, k2048, _mm512_loadu_si512(p + at + 192));
  }
  const __m512i k512 = Pairs(kFold512High, kFold512Low);
  x1 = Fold(x0, k512, x1);
  x2 = Fold(x1, k512, x2);
  x3 = Fold(x2, k512, x3);
  const __m128i k128 = _mm_set_epi64x(kFold128High, kFold128Low);
  alignas(64) __m128i lanes[4];
  _mm512_store_si512(lanes, x3);
  __m128i x = lanes[0];
  x = Fold(x, k128, lanes[1]);
  x = Fold(x, k128, lanes[2]);
  x = Fold(x, k128, lanes[3]);
  // 128 bits to 64, then to 32, then Barrett's reduction to the remainder.
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, k128, 0x10));
  __m128i high = _mm_srli_si128(x, 4);
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, mask32), _mm_set_epi64x(0, kFold64), 0x00), high);
  const __m128i poly = _mm_set_epi64x(kMu, kPoly);
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x), 1));
}

bool HasWideCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                          __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("pclmul");
  return has;
}

#endif

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
  auto p = static_cast<const uint8_t*>(data);
#if defined(__x86_64__)
  // Below a few blocks the table-free fold does not pay for itself.
  if (size >= 1024 && HasWideCarrylessMultiply()) {
    size_t blocks = size & ~size_t(255);
    crc = ~FoldBlocks(~crc, p, blocks);
    p += blocks;
    size -= blocks;
  }
#endif
  return static_cast<uint32_t>(libdeflate_crc32(crc, p, size));
}

}  // namespace lantern
