// Where Windows' code page tables differ from iconv's: bytes iconv leaves
// undefined that Windows maps, and the best-fit characters Windows writes for
// a character a page cannot hold.
#pragma once

#include <optional>

#include <win/types.h>

namespace qvplat {

// The character Windows reads for a single byte iconv does not define on the
// page; nullopt when Windows does not define it either.
std::optional<char16_t> WindowsByteToUnit(UINT page, BYTE byte);
// The single byte Windows writes for a character that is one of those bytes.
// `undefined` tells whether iconv leaves a byte of the page undefined.
template <typename Undefined>
std::optional<BYTE> WindowsUnitToByte(UINT page, char16_t unit, Undefined undefined) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const BYTE byte = static_cast<BYTE>(b);
    if (WindowsByteToUnit(page, byte) == unit && undefined(byte)) return byte;
  }
  return std::nullopt;
}

// The character a page without `unit` writes in its place ("A" for "Ā",
// "'" for a typographic quote); 0 when there is none.
char16_t BestFit(char16_t unit);

}  // namespace qvplat
