// Features kept in binary form: the element types their values are laid out
// with, the byte size a "*DataType:" text names, and the 12-byte entry that
// records one feature's type and place in the feature data cache.
#pragma once

#include <cstddef>
#include <string_view>

#include <win/windows.h>

namespace Qvpf {

// Type codes as the feature data cache records them (bits 0-5 of an entry's
// last byte).
enum class FeatureDataType : BYTE {
  kChar = 0,
  kShort = 1,
  kLong = 2,
  kFloat = 3,
  kDouble = 4,
  kBool = 5,
  kBit = 6,
  kByte = 7,
  kWord = 8,
  kDword = 9,
  kStr = 10,
};

// One feature of a data area, little-endian, as the cache stores it.
struct FeatureDataCacheEntry {
  DWORD featureIndex = 0;          // the feature's "*Feature:" statement
  WORD count = 0;                  // elements: n of TYPE(n), else 1
  WORD offset = 0;                 // bytes from the start of the data area
  BYTE defaultOptionPosition = 0;  // in the feature's block: "*DefaultOption:" or the first "*Option:"
  BYTE dmOrderPosition = 0;        // in the feature's block: "*DMOrder:", 0 without one
  BYTE width = 0;                  // bytes per element
  BYTE typeAndFlags = 0;           // FeatureDataType in bits 0-5, and the flags below

  static constexpr BYTE kTypeMask = 0x3F;
  static constexpr BYTE kEncrypted = 0x40;  // "*Security:" is "Encrypt"
  static constexpr BYTE kPickOne = 0x80;    // "*InputType:" is "PickOne"

  FeatureDataType GetType() const { return static_cast<FeatureDataType>(typeAndFlags & kTypeMask); }
  DWORD GetSize() const { return static_cast<DWORD>(width) * count; }
};
static_assert(sizeof(FeatureDataCacheEntry) == 12);
static_assert(offsetof(FeatureDataCacheEntry, count) == 4 && offsetof(FeatureDataCacheEntry, offset) == 6 &&
              offsetof(FeatureDataCacheEntry, defaultOptionPosition) == 8 &&
              offsetof(FeatureDataCacheEntry, width) == 10 && offsetof(FeatureDataCacheEntry, typeAndFlags) == 11);

// Bytes a value of the type text takes: the element size of the name the
// text begins with ("BOOL", "BYTE", "WORD", "DWORD", "CHAR", "SHORT",
// "LONG", "FLOAT", "DOUBLE", "STR", tested in that order) times the element
// count written in parentheses, e.g. "STR(32)" (1 without parentheses, 0
// when they hold no digits). 0 for any other name, for a text of 64
// characters or more and for a size beyond 32 bits.
DWORD ParseDataType(std::string_view text);

}  // namespace Qvpf
