// The compiled resource file (.res) that a resource script becomes.
#include "modules/resource_file.h"

#include <cstring>

#include "base/case_fold.h"
#include "modules/resource_bytes.h"

namespace qvplat {

namespace {

// The fields after type and name: DataVersion, MemoryFlags, LanguageId,
// Version, Characteristics.
constexpr size_t kFixedTailSize = 16;
constexpr size_t kLanguageInTail = 6;
constexpr WORD kOrdinalMark = 0xFFFF;

constexpr BYTE kSignature[16] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};

// Reads a type or a name that must end before `end`; advances `at` past it.
bool ReadId(std::span<const BYTE> bytes, size_t& at, size_t end, ResourceId& id) {
  if (end < at + 2) return false;
  if (WordAt(bytes.data(), at) == kOrdinalMark) {
    if (end < at + 4) return false;
    id = ResourceId::Ordinal(WordAt(bytes.data(), at + 2));
    at += 4;
    return true;
  }
  std::u16string text;
  for (;;) {
    if (end < at + 2) return false;
    const WORD c = WordAt(bytes.data(), at);
    at += 2;
    if (c == 0) break;
    text.push_back(static_cast<char16_t>(c));
  }
  id = ResourceId::Text(std::move(text));
  return true;
}

// One record at `at`; on success `next` is where the following one starts.
bool ReadRecord(std::span<const BYTE> bytes, size_t at, ResourceEntry& entry, size_t& next) {
  if (bytes.size() - at < 8) return false;
  const DWORD data_size = DwordAt(bytes.data(), at);
  const DWORD header_size = DwordAt(bytes.data(), at + 4);
  // A header is DWORD-aligned as a whole, so the data that follows it is too.
  if (header_size % 4 != 0 || header_size < 8 + kFixedTailSize) return false;
  const size_t header_end = at + header_size;
  if (header_end > bytes.size() || bytes.size() - header_end < data_size) return false;
  size_t p = at + 8;
  const size_t ids_end = header_end - kFixedTailSize;
  if (!ReadId(bytes, p, ids_end, entry.type) || !ReadId(bytes, p, ids_end, entry.name)) return false;
  if (AlignToDword(p) > ids_end) return false;
  entry.language = WordAt(bytes.data(), ids_end + kLanguageInTail);
  entry.offset = static_cast<DWORD>(header_end);
  entry.size = data_size;
  next = AlignToDword(header_end + data_size);
  return true;
}

}  // namespace

bool ResourceId::Matches(const ResourceId& other) const {
  if (is_ordinal != other.is_ordinal) return false;
  return is_ordinal ? ordinal == other.ordinal : EqualsNoCase(text, other.text);
}

bool HasResourceFileSignature(std::span<const BYTE> bytes) {
  return bytes.size() >= kResourceFileHeaderSize && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<std::vector<ResourceEntry>> ParseResourceFile(std::span<const BYTE> bytes) {
  // Offsets are kept as DWORDs, as in the file's own size fields.
  if (!HasResourceFileSignature(bytes) || bytes.size() > 0xFFFFFFFFu) return std::nullopt;
  std::vector<ResourceEntry> entries;
  size_t at = kResourceFileHeaderSize;
  while (at < bytes.size()) {
    ResourceEntry entry;
    if (!ReadRecord(bytes, at, entry, at)) return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace qvplat
