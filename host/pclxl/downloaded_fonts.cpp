// The soft fonts a job sends, kept as a printer keeps them.
#include "host/pclxl/downloaded_fonts.h"

#include <algorithm>
#include <cstring>

namespace qvhost::pclxl {

namespace {

// Gathers a job's font records into byte stores by font name and turns a stored TrueType font into
// a file on request. Apply appends header data and files character data while header_ and
// character_ name the fonts being sent, so a Begin record has to come before its Read records. The
// bytes stay as sent until GlyphId or TrueTypeFile parses them. TrueTypeFile reads the tables from
// the header's GT segment, lays the outlines out by glyph id and hands the result to WriteSfnt.
constexpr uint16_t kComponentCode = 0xFFFF;

// Big-endian, so the bytes 12 34 give 0x1234. The index is not checked here: the caller has to
// know that at + 1 lies inside the data.
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) { return uint32_t(Get16(b, at)) << 16 | Get16(b, at + 2); }

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, uint16_t(v >> 16));
  Put16(b, at + 2, uint16_t(v));
}
void Append32(std::vector<uint8_t>& b, uint32_t v) {
  b.resize(b.size() + 4);
  Put32(b, b.size() - 4, v);
}
// Rounds the length up to a multiple of 4 with zero bytes: 5 becomes 8, and 8 stays 8.
void Pad(std::vector<uint8_t>& b) { b.resize((b.size() + 3) & ~size_t(3)); }

// A TrueType character: its glyph id, metrics (class 1) and outline.
struct Character {
  uint16_t glyphId = 0;
  bool hasMetrics = false;
  uint16_t advance = 0;
  uint16_t bearing = 0;
  std::vector<uint8_t> outline;
};

// Class 0 has its glyph id at byte 4 and its outline from byte 6; class 1 puts four bytes of
// metrics before them, so they move to 8 and 10. An outline may be empty, as in a class 0
// character of exactly 6 bytes.
std::optional<Character> ParseCharacter(const std::vector<uint8_t>& data) {
  if (data.size() < 6 || data[0] != 1 || data[1] > 1) return std::nullopt;
  Character c;
  c.hasMetrics = data[1] == 1;
  const size_t start = c.hasMetrics ? 8 : 4;
  if (data.size() < start + 2) return std::nullopt;
  if (c.hasMetrics) c.bearing = Get16(data, 4), c.advance = Get16(data, 6);
  c.glyphId = Get16(data, start);
  c.outline.assign(data.begin() + long(start) + 2, data.end());
  return c;
}

// The tables of the header's GT segment by tag.
bool SegmentTables(const std::vector<uint8_t>& header, std::map<std::string, std::vector<uint8_t>>& tables,
                   std::map<std::string, uint32_t>& checksums, uint32_t& version, std::string& error) {
  size_t at = 8;
  while (at + 6 <= header.size()) {
    const uint16_t id = Get16(header, at);
    const uint32_t size = Get32(header, at + 2);
    const size_t data = at + 6;
    if (id == 0xFFFF) break;
    // The loop's condition keeps data within the header, so this subtraction cannot wrap, and the
    // sum data + size below stays inside it.
    if (size > header.size() - data) break;
    if (id == 0x4754 && size >= 12) {
      version = Get32(header, data);
      const uint16_t count = Get16(header, data + 4);
      // The entry count is held to what the segment can contain: with a size of 44 and a count of
      // 5, two entries are read, since 12 + 2 * 16 = 44.
      for (uint16_t i = 0; i < count && data + 12 + 16 * size_t(i + 1) <= data + size; ++i) {
        const size_t entry = data + 12 + 16 * size_t(i);
        const std::string tag(header.begin() + long(entry), header.begin() + long(entry) + 4);
        const uint32_t offset = Get32(header, entry + 8), length = Get32(header, entry + 12);
        if (tag == std::string(4, '\0') || tag == "gdir") continue;
        // Offsets count from the start of the segment's data. Comparing the length with what
        // remains avoids a 32-bit sum that could wrap: size 100, offset 90 and length 20 fail
        // because 20 > 10.
        if (offset > size || length > size - offset) {
          error = "table " + tag + " runs past its segment";
          return false;
        }
        tables[tag].assign(header.begin() + long(data + offset), header.begin() + long(data + offset + length));
        checksums[tag] = Get32(header, entry + 4);
      }
      return true;
    }
    at = data + size;
  }
  error = "the header has no GT segment";
  return false;
}

// The sum of the table's big-endian words modulo 2^32, over a padded copy so that the last word is
// whole.
uint32_t Checksum(const std::vector<uint8_t>& table) {
  std::vector<uint8_t> padded = table;
  Pad(padded);
  uint32_t sum = 0;
  for (size_t i = 0; i < padded.size(); i += 4) sum += Get32(padded, i);
  return sum;
}

// The tables sent keep the checksums the job gave them, so that a reader
// of the file checks the job's.
std::vector<uint8_t> WriteSfnt(uint32_t version, const std::map<std::string, std::vector<uint8_t>>& tables,
                               const std::map<std::string, uint32_t>& checksums) {
  const auto n = uint16_t(tables.size());
  // The largest power of two not above n and its exponent, for the directory's search fields. Ten
  // tables give 8 and 3, so the fields hold 128, 3 and 32.
  uint16_t power = 1, selector = 0;
  while (power * 2 <= n) power = uint16_t(power * 2), ++selector;
  std::vector<uint8_t> out(12 + 16 * size_t(n), 0);
  Put32(out, 0, version);
  Put16(out, 4, n);
  Put16(out, 6, uint16_t(16 * power));
  Put16(out, 8, selector);
  Put16(out, 10, uint16_t(16 * n - 16 * power));
  size_t entry = 12;
  // The map's order puts the directory in ascending tag order, which readers that search it by
  // halves rely on.
  for (const auto& [tag, bytes] : tables) {
    std::memcpy(out.data() + entry, tag.data(), 4);
    const auto given = checksums.find(tag);
    Put32(out, entry + 4, given != checksums.end() ? given->second : Checksum(bytes));
    // The offset is taken before the bytes are appended, and the length below leaves out the
    // padding.
    Put32(out, entry + 8, uint32_t(out.size()));
    Put32(out, entry + 12, uint32_t(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    Pad(out);
    entry += 16;
  }
  return out;
}

}  // namespace

std::optional<uint16_t> JobFont::GlyphId(uint16_t code) const {
  const auto found = characters.find(code);
  // The lookup is tested before ParseCharacter reads found->second.
  if (Technology() != 1 || found == characters.end()) return std::nullopt;
  const auto parsed = ParseCharacter(found->second);
  return parsed ? std::optional<uint16_t>(parsed->glyphId) : std::nullopt;
}

std::vector<uint8_t> JobFont::TrueTypeFile(std::string& error) const {
  std::map<std::string, std::vector<uint8_t>> tables;
  std::map<std::string, uint32_t> checksums;
  uint32_t version = 0;
  if (Technology() != 1) {
    error = "not a TrueType font";
    return {};
  }
  if (!SegmentTables(header, tables, checksums, version, error)) return {};
  if (version == 0x74746366) version = 0x00010000;  // a collection's member stands alone
  // Indexing adds an empty table for a missing tag, so one size test covers both absent and short
  // tables. The reads at maxp byte 4 and head byte 50 depend on it.
  if (tables["maxp"].size() < 6 || tables["head"].size() < 54) {
    error = "the header lacks maxp or head";
    return {};
  }
  const uint16_t numGlyphs = Get16(tables["maxp"], 4);
  std::map<uint16_t, Character> glyphs;
  // Glyph ids outside maxp's count are dropped, and a later character with the same id replaces an
  // earlier one. Components are taken last, so they win over characters.
  const auto take = [&](const std::vector<uint8_t>& data) {
    if (auto c = ParseCharacter(data); c && c->glyphId < numGlyphs) glyphs[c->glyphId] = std::move(*c);
  };
  for (const auto& entry : characters) take(entry.second);
  for (const auto& entry : components) take(entry.second);
  // The offsets in the form the font's head names.
  const bool longOffsets = Get16(tables["head"], 50) != 0;
  std::vector<uint8_t> glyf, loca;
  // One entry more than there are glyphs, as loca needs the end of the last one. A glyph without
  // data gets two equal offsets. The 32-bit counter matters: a 16-bit one would wrap at 65535
  // glyphs and not end.
  for (uint32_t id = 0; id <= numGlyphs; ++id) {
    if (longOffsets) {
      Append32(loca, uint32_t(glyf.size()));
    } else if (glyf.size() / 2 <= 0xFFFF) {
      loca.resize(loca.size() + 2);
      // Short offsets hold half the byte position, which padding keeps even: a 10-byte outline is
      // padded to 12, and the next entry is 6.
      Put16(loca, loca.size() - 2, uint16_t(glyf.size() / 2));
    } else {
      error = "the glyphs do not fit the font's short offsets";
      return {};
    }
    if (id == numGlyphs) break;
    if (const auto found = glyphs.find(uint16_t(id)); found != glyphs.end()) {
      glyf.insert(glyf.end(), found->second.outline.begin(), found->second.outline.end());
      Pad(glyf);
    }
  }
  tables["glyf"] = glyf;
  tables["loca"] = loca;
  if (!tables.count("hmtx")) {
    // Metrics carried by the characters: one long entry per glyph.
    std::vector<uint8_t> hmtx(4 * size_t(numGlyphs), 0);
    for (const auto& [id, c] : glyphs)
      Put16(hmtx, 4 * size_t(id), c.advance), Put16(hmtx, 4 * size_t(id) + 2, c.bearing);
    tables["hmtx"] = hmtx;
    auto& hhea = tables["hhea"];
    if (hhea.size() < 36) hhea.assign(36, 0), Put32(hhea, 0, 0x00010000);
    // The count of long metrics has to match the hmtx made above. Since this changes hhea's bytes,
    // its sent checksum is dropped and WriteSfnt computes a new one.
    Put16(hhea, 34, numGlyphs);
    checksums.erase("hhea");
  }
  return WriteSfnt(version, tables, checksums);
}

bool JobFonts::Apply(const Record& record) {
  const auto nameOf = [&] {
    const Attribute* name = record.Find("FontName");
    return name ? name->value.Text() : std::string();
  };
  const std::string_view op = record.name;
  if (op == "BeginFontHeader") {
    header_ = nameOf();
    // A name already held starts over with an empty header and no characters.
    fonts_[header_] = JobFont{header_, {}, {}, {}};
  } else if (op == "ReadFontHeader") {
    if (auto found = fonts_.find(header_); found != fonts_.end())
      found->second.header.insert(found->second.header.end(), record.data.begin(), record.data.end());
  } else if (op == "EndFontHeader") {
    header_.clear();
  } else if (op == "BeginChar") {
    character_ = nameOf();
  } else if (op == "ReadChar") {
    const Attribute* code = record.Find("CharCode");
    auto found = fonts_.find(character_);
    if (!code || found == fonts_.end()) return true;
    const auto value = uint16_t(code->value.Int());
    // Components share one code and would overwrite each other if filed under it, so they are
    // keyed by the glyph id in their own data. One that does not parse is dropped.
    if (value != kComponentCode) {
      found->second.characters[value] = record.data;
    } else if (auto c = ParseCharacter(record.data)) {
      found->second.components[c->glyphId] = record.data;
    }
  } else if (op == "EndChar") {
    character_.clear();
  } else if (op == "RemoveFont") {
    if (auto found = fonts_.find(nameOf()); found != fonts_.end()) {
      // Copied before the erase, which destroys the held font.
      history_.push_back(found->second);
      fonts_.erase(found);
    }
  } else {
    return false;
  }
  return true;
}

// The pointer goes to the held font itself, so it is valid until RemoveFont or Finish takes that
// font away.
const JobFont* JobFonts::Find(const std::string& name) const {
  const auto found = fonts_.find(name);
  return found == fonts_.end() ? nullptr : &found->second;
}

void JobFonts::Finish() {
  for (auto& [name, font] : fonts_) history_.push_back(font);
  fonts_.clear();
}

}  // namespace qvhost::pclxl
