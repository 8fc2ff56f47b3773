// The compiled description: a position-independent image of the statement
// tree (header, node table laid out list by list, string offsets, a pool of
// unique texts) that is cached as a ".dxdc" file and queried in place.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

static_assert(std::endian::native == std::endian::little, "the image is little-endian and used as read");

struct CompiledImageHeader {
  DWORD reserved;  // 0: its first 16-bit unit marks a file as compiled
  BYTE magic[4];   // "BDXD" when built, "CDXD" when written as a cache
  DWORD identity;  // source identity; 0xFFFFFFFF in the invalid marker
  WORD version;
  WORD headerSize;
  DWORD totalSize;
  DWORD nodeCount;   // entry 0 and end-of-list entries included
  WORD stringCount;  // entry 0 included
  WORD reserved2;
  DWORD poolSize;
  DWORD nodeTableOffset;
  DWORD stringTableOffset;
  DWORD poolOffset;
};
static_assert(sizeof(CompiledImageHeader) == 44);
static_assert(offsetof(CompiledImageHeader, identity) == 8);
static_assert(offsetof(CompiledImageHeader, totalSize) == 16);
static_assert(offsetof(CompiledImageHeader, stringCount) == 24);
static_assert(offsetof(CompiledImageHeader, poolSize) == 28);
static_assert(offsetof(CompiledImageHeader, poolOffset) == 40);

// Entry 0 holds the number of entries in `child`; an entry whose keyword
// index is 0 ends its list.
struct CompiledNodeEntry {
  WORD keyword;  // string index
  WORD value;    // string index
  WORD keywordHash;
  WORD valueHash;
  DWORD child;  // first entry of the block's list; 0 without a block
};
static_assert(sizeof(CompiledNodeEntry) == 12);
static_assert(offsetof(CompiledNodeEntry, child) == 8);

inline constexpr DWORD kCompiledHeaderSize = sizeof(CompiledImageHeader);
inline constexpr WORD kCompiledVersion = 1;
inline constexpr DWORD kInvalidImageIdentity = 0xFFFFFFFF;
// String indexes are 16-bit and index 0 is never a text.
inline constexpr size_t kMaxCompiledTexts = 0xFFFF - 1;

// h = h * 137 + b over the text's bytes taken as signed, modulo 2^16.
WORD DescriptionHash16(std::string_view text);

// One image in one buffer. Construction validates every byte of it: an
// image that fails becomes the invalid marker (a zero header with identity
// 0xFFFFFFFF and total size 44, no tables), so a valid image can be walked
// without further checks.
class CompiledImage {
 public:
  explicit CompiledImage(std::vector<BYTE> bytes);
  CompiledImage(const CompiledImage&) = delete;
  CompiledImage& operator=(const CompiledImage&) = delete;

  bool IsValid() const { return m_bValid; }
  const CompiledImageHeader& GetHeader() const { return *reinterpret_cast<const CompiledImageHeader*>(m_Bytes.data()); }
  // The whole image as it is written to a file.
  const std::vector<BYTE>& GetBytes() const { return m_Bytes; }

  DWORD GetNodeCount() const { return m_bValid ? GetHeader().nodeCount : 0; }
  // Entry i of the node table; i must be below GetNodeCount().
  const CompiledNodeEntry& GetNode(DWORD i) const { return m_pNodes[i]; }
  // Text of string index i; null for index 0 or past the string table.
  LPCSTR GetText(WORD i) const;

  // Stamps of the cache writer, made before the image is shared.
  void SetMagic(std::string_view magic);
  void SetIdentity(DWORD identity);

 private:
  static bool Validate(const std::vector<BYTE>& bytes);
  void MakeInvalidMarker();

  std::vector<BYTE> m_Bytes;
  bool m_bValid = false;
  const CompiledNodeEntry* m_pNodes = nullptr;
  const DWORD* m_pStrings = nullptr;
  LPCSTR m_pPool = nullptr;
};

}  // namespace Qvpf
