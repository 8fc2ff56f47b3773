// Image rows read eight bytes at a time by the row coders: the low byte of a
// word is the row's earlier byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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

}  // namespace Qvpf
