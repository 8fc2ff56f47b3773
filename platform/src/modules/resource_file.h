// The compiled resource file (.res) that a resource script becomes: an empty
// leading entry, then one record per resource, each a header (data size,
// header size, type, name, data version, memory flags, language, version,
// characteristics) followed by the resource's bytes, every record starting on
// a DWORD boundary. Types and names are an ordinal (0xFFFF then the number)
// or a NUL-terminated UTF-16 string.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <win/types.h>

namespace qvplat {

// A resource type or name.
struct ResourceId {
  bool is_ordinal = true;
  WORD ordinal = 0;
  std::u16string text;  // when not an ordinal

  static ResourceId Ordinal(WORD value) { return {true, value, {}}; }
  static ResourceId Text(std::u16string value) { return {false, 0, std::move(value)}; }
  // Ordinals match by number, strings without regard to case.
  bool Matches(const ResourceId& other) const;
};

struct ResourceEntry {
  ResourceId type;
  ResourceId name;
  WORD language = 0;
  DWORD offset = 0;  // of the data, from the start of the file
  DWORD size = 0;
};

// The 32 bytes a resource file starts with: its empty leading entry.
inline constexpr size_t kResourceFileHeaderSize = 32;

// True when the bytes begin with the empty leading entry.
bool HasResourceFileSignature(std::span<const BYTE> bytes);

// The resources of the file in file order, the leading entry left out.
// nullopt for bytes without the signature and for any record whose sizes or
// strings run past its header or past the end of the file.
std::optional<std::vector<ResourceEntry>> ParseResourceFile(std::span<const BYTE> bytes);

}  // namespace qvplat
