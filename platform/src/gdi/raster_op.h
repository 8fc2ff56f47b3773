// The ternary raster operations (BitBlt's 256 functions of pattern, source
// and destination) and the 16 binary ones (SetROP2's functions of pen and
// destination). Each operation is its truth table: bit (p<<2 | s<<1 | d) of
// the index is the result for those input bits, so the bitwise function is
// computed from the index instead of from a table of formulas.
#pragma once

#include <win/types.h>

namespace qvplat::gdi {

// The index of a raster-operation code (BitBlt's DWORD: index in bits 16-23).
constexpr BYTE Rop3Index(DWORD rop) { return static_cast<BYTE>(rop >> 16); }

constexpr DWORD Rop3(BYTE index, DWORD pattern, DWORD source, DWORD dest) {
  DWORD result = 0;
  for (int term = 0; term < 8; ++term) {
    if ((index >> term & 1) == 0) continue;
    const DWORD p = (term & 4) ? pattern : ~pattern;
    const DWORD s = (term & 2) ? source : ~source;
    const DWORD d = (term & 1) ? dest : ~dest;
    result |= p & s & d;
  }
  return result;
}

// R2_BLACK (1) .. R2_WHITE (16).
constexpr DWORD Rop2(int rop2, DWORD pen, DWORD dest) {
  const int index = (rop2 - 1) & 0xF;
  DWORD result = 0;
  for (int term = 0; term < 4; ++term) {
    if ((index >> term & 1) == 0) continue;
    result |= ((term & 2) ? pen : ~pen) & ((term & 1) ? dest : ~dest);
  }
  return result;
}

// Whether the operation reads each operand: its table changes when the operand does.
constexpr bool Rop3UsesSource(BYTE index) { return ((index >> 2) ^ index) & 0x33; }
constexpr bool Rop3UsesPattern(BYTE index) { return ((index >> 4) ^ index) & 0x0F; }
constexpr bool Rop3UsesDest(BYTE index) { return ((index >> 1) ^ index) & 0x55; }

static_assert(Rop3(0xCC, 0, 0x5A, 0) == 0x5A && Rop3(0xF0, 0x3C, 0, 0) == 0x3C && Rop3(0x66, 0, 0x0F, 0x33) == 0x3C);
static_assert(Rop2(13, 0x0F, 0x33) == 0x0F && Rop2(7, 0x0F, 0x33) == 0x3C && Rop2(6, 0, 0x33) == ~DWORD{0x33});

}  // namespace qvplat::gdi
