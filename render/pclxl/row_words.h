// Image rows read eight bytes at a time by the row coders: the low byte of a
// word is the row's earlier byte, the low bit of a mask the earlier position.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <win/windows.h>

namespace Qvpf {

static_assert(std::endian::native == std::endian::little);

inline uint64_t LoadRowWord(const BYTE* at) {
  uint64_t word = 0;
  std::memcpy(&word, at, 8);
  return word;
}

// Index of the lowest non-zero byte of a non-zero `word`.
inline unsigned LowestSetByte(uint64_t word) { return unsigned(std::countr_zero(word)) / 8; }

// Index of the lowest zero byte of `word`, 8 when none is zero. Borrows only
// run upwards from a zero byte, so the lowest flag is always a true one.
inline unsigned LowestZeroByte(uint64_t word) {
  const uint64_t zeroBytes = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
  return unsigned(std::countr_zero(zeroBytes)) / 8;
}

// Bits of the 64 positions from `at` whose byte equals the next one: bit k
// is set when at[k] == at[k + 1]. Reads the 65 bytes from `at`.
inline uint64_t EqualNeighbourMaskWords(const BYTE* at) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  uint64_t mask = 0;
  for (unsigned k = 0; k < 64; k += 8) {
    const uint64_t differing = LoadRowWord(at + k) ^ LoadRowWord(at + k + 1);
    // 0x80 in each byte that is zero, with no borrow between bytes.
    const uint64_t zero = ~(((differing & kLow7) + kLow7) | differing) & ~kLow7;
    // Gathers the eight flags into the word's top byte, byte j to bit j.
    mask |= ((zero >> 7) * 0x0102040810204080ull >> 56) << k;
  }
  return mask;
}

#if defined(__SSE2__)
// Bit k of the 16 positions from `at`.
inline uint64_t EqualNeighbourBits16(const BYTE* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
  return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, next)));
}

inline uint64_t EqualNeighbourMaskSse2(const BYTE* at) {
  return EqualNeighbourBits16(at) | EqualNeighbourBits16(at + 16) << 16 | EqualNeighbourBits16(at + 32) << 32 |
         EqualNeighbourBits16(at + 48) << 48;
}
#endif

inline uint64_t EqualNeighbourMask(const BYTE* at) {
#if defined(__SSE2__)
  return EqualNeighbourMaskSse2(at);
#else
  return EqualNeighbourMaskWords(at);
#endif
}

}  // namespace Qvpf
