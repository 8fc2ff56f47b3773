// The stored special pages as `qvhost options` tells them.
#include "host/machine/special_pages_summary.h"

#include <string>

namespace qvhost {

namespace {

// Walks the record bytes from offset 4 and builds one line of text, until an end byte, an unknown
// kind, a record cut short or too small a length stops it. The kind byte picks the row of the size
// table, and that size must be known to fit before a record's page numbers are read. The four
// bytes in front are skipped, not compared with what is found.
struct RecordKind {
  const char* name;
  size_t size;
};

// By kind byte 1 to 4.
constexpr RecordKind kKinds[] = {{"cover", 14}, {"cover", 14}, {"insert", 17}, {"exception", 16}};

size_t WordAt(const std::vector<BYTE>& bytes, size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

// Where an insert or an exception goes: " after page 3", " pages 4-6".
std::string PagesOf(const std::vector<BYTE>& bytes, size_t at, BYTE kind) {
  if (kind == 3) return " after page " + std::to_string(WordAt(bytes, at + 11));
  if (kind == 4)
    return " pages " + std::to_string(WordAt(bytes, at + 8)) + "-" + std::to_string(WordAt(bytes, at + 10));
  return {};
}

}  // namespace

std::string DescribeSpecialPagesSummary(const std::vector<BYTE>& bytes) {
  std::string text = std::to_string(bytes.size()) + " bytes";
  if (bytes.size() <= 4) return text + ", no records";
  text += ", records:";
  const char* separator = " ";
  for (size_t at = 4; at < bytes.size();) {
    const BYTE kind = bytes[at];
    if (kind == 0) return text + separator + "end at " + std::to_string(at);
    if (kind > 4) return text + separator + "kind " + std::to_string(kind) + " unknown at " + std::to_string(at);
    const RecordKind& known = kKinds[kind - 1];
    // Comes before the length byte and PagesOf, which index the vector unchecked: an insert's page
    // sits in bytes 11 and 12 of its 17.
    if (at + known.size > bytes.size()) return text + separator + "cut at " + std::to_string(at);
    const size_t length = bytes[at + 1];
    text += separator + std::string(known.name) + " " + std::to_string(kind) + " (" + std::to_string(length) + ")" +
            PagesOf(bytes, at, kind);
    separator = ", ";
    // Keeps the walk moving, since a length of 0 would hold `at` in place for ever.
    if (length < known.size) return text + ", length below " + std::to_string(known.size) + " at " + std::to_string(at);
    at += length;
  }
  return text + separator + "no end";
}

}  // namespace qvhost
