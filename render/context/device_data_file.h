// Layout of the compiled device data (".ddd" with its ".cdd" companion).
//
// Both files share one container: a fixed header (identification text at 0,
// version text "<any>:a.b.c" at 64, big-endian format level at 92, product
// name at 96, each 64/24/4/64 bytes), the byte length D of header fields 0-41
// at 224, the fields themselves, then at 234 + D a kind table of 7-byte
// entries {3 bytes unused, u32 offset L of the kind's item list}, in the kind
// order below. An item list starts at L + 4: u16 count, then 7-byte items
// {file byte (2 = ".ddd", anything else = ".cdd"), u16 key, u32 offset}.
// Numbers are little-endian except the format level.
//
// Every record starts with {u32 length (unused), u16 key}; its fields follow
// in the order of its kind's schema (device_data_reader.cpp). Strings are
// {u16 n; n bytes}: either ANSI text with its NUL, every byte inverted, or a
// resource reference (n > 5, last byte 0, u16 module selector at n - 5 and
// u16 string id at n - 3, both non-zero). A typed value is {byte type; u16
// length; value}, length 0 meaning absent.
//
// Roles of the fields the layout leaves unnamed, as the writer and the
// readers agree on them:
// - Pair record (kind 17): the first pair is a size {width, height}, the
//   second an offset {left, top}, in 0.1 mm.
// - Paper (kind 10): the byte after the name holds the paper's flags (bit 0:
//   a custom size); area A is the sheet (size, zero offset), area C the
//   custom-size range (minimum size, maximum size), area B the printable area
//   (size and offset of its top-left corner), area D the printable area on
//   the back of a duplex sheet; the two u16 after B are the paper's DMPAPER
//   number and its PCL XL MediaSize code; the byte before D is 1 when the
//   paper may print on both sides; the last u16 the feed direction (0 short
//   edge first, 1 long edge first).
// - Source and media (kinds 5 and 6): the pair record is the largest sheet the
//   source or medium takes (size) and the smallest (as the offset pair); the
//   u16 after it is the PCL XL MediaSource code (kind 5) or the media type
//   number (kind 6); the two arrays list the keys of the papers it takes and
//   of those it refuses; the optional byte is 1 when it may print on both
//   sides, the optional string its name in the printer's job language.
#pragma once

#include <cstdint>

namespace Qvpf {

namespace DeviceDataLayout {
inline constexpr uint32_t kIdentOffset = 0;
inline constexpr uint32_t kIdentSize = 64;
inline constexpr uint32_t kVersionOffset = 64;
inline constexpr uint32_t kVersionSize = 24;
inline constexpr uint32_t kLevelOffset = 92;
inline constexpr uint32_t kProductOffset = 96;
inline constexpr uint32_t kProductSize = 64;
inline constexpr uint32_t kFieldsLengthOffset = 224;
inline constexpr uint32_t kFieldsOffset = 228;
// The kind table starts this far behind the header fields.
inline constexpr uint32_t kKindTableGap = 6;
inline constexpr uint32_t kKindEntrySize = 7;
inline constexpr uint32_t kItemSize = 7;
inline constexpr uint8_t kFileDdd = 2;
inline constexpr uint8_t kFileCdd = 0;
inline constexpr int kFieldCount = 42;

// Kinds in the order of the kind table.
inline constexpr uint16_t kKindOrder[] = {3,  4,  5,  6,  17, 7,  8,  9,  10, 11, 12, 13,
                                          14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25};

// Header fields 0-41: whether the element count is kept in the file, and the
// element size (0: each element is {u16 length; bytes}).
struct FieldShape {
  bool stored_count;
  uint8_t element_size;
};
inline constexpr FieldShape kFieldShapes[kFieldCount] = {
    {false, 4}, {false, 2}, {false, 4}, {true, 2},  {false, 2}, {false, 1}, {false, 4}, {false, 1}, {false, 4},
    {false, 4}, {false, 2}, {false, 4}, {false, 4}, {false, 0}, {true, 1},  {false, 4}, {false, 2}, {false, 0},
    {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 1}, {false, 2}, {false, 2}, {false, 4},
    {true, 2},  {true, 0},  {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {true, 2},  {true, 0},
    {true, 0},  {false, 0}, {false, 0}, {true, 4},  {false, 2}, {false, 2}};

// Limits a record must keep to be read.
inline constexpr uint32_t kMaxFontData = 65535;
inline constexpr uint16_t kMaxFontNames = 8191;
// An image record's bitmap file loses its file header.
inline constexpr uint32_t kBitmapFileHeaderSize = 14;
}  // namespace DeviceDataLayout

// Element types of arrays inside records, and the copy types.
enum DeviceDataElementType : uint16_t {
  kElementKey = 515,
  kElementEntry = 517,
  kElementTriple = 518,
  kElementPair = 519,
  kElementString = 520,
  kElementFlaggedEntry = 521,
  kElementTriple2 = 526,
  kElementValue = 527,
};

// Statuses of the device-data functions.
inline constexpr uint16_t kDeviceDataDone = 0;
inline constexpr uint16_t kDeviceDataBad = 1;  // bad argument, closed reader or malformed data
inline constexpr uint16_t kDeviceDataNotFound = 2;
inline constexpr uint16_t kDeviceDataNoMemory = 4;

}  // namespace Qvpf
