// Fonts sent to the printer during a page.
#include "render/pclxl/font_download.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "render/context/device_setting.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/pclxl_codes.h"
#include "render/pclxl/pclxl_encoders.h"
#include "render/pclxl/text_output.h"

namespace Qvpf {

namespace {

// Downloads fonts and glyphs to the printer as PCL XL operators. A TrueType file is first checked
// and described, and that description then feeds both the font header and the glyph outlines;
// bitmap fonts take their glyphs from the string or the engine instead. PrepareFontDownload comes
// before DownloadGlyph for a run: it enters the font in the context's list and sends its header,
// after which DownloadGlyph sends the glyphs the font lacks and swaps glyph ids for character
// codes. Removal at the end empties the same list. Descriptions also outlive a call in a small
// cache guarded by a lock.
constexpr DWORD kCollectionTag = 0x74746366;  // "ttcf"
// Both the upper limit and the fallback for a font's component depth, so it bounds the recursion
// between DownloadTrueTypeGlyph and DownloadCompositeParts.
constexpr WORD kMaxComponentDepth = 16;
// The largest length a WORD can carry, which is how the size of a header piece travels.
constexpr DWORD kHeaderPiece = 65535;
// Glyphs sent only as parts of a composite have no character code and carry this value.
// DownloadGlyph refuses it as a slot, so no character shares it.
constexpr WORD kComponentCode = 0xFFFF;
constexpr BYTE kBeginChar = 0x52, kEndChar = 0x54, kEndFontHeader = 0x51;
constexpr int kMaxNameChars = 63;

// The tables a description keeps, as stored in a table directory.
constexpr const char* kDescribedTags[kTrueTypeTableSlots] = {"cmap", "cvt ", "fpgm", "glyf", "GSUB", "head",
                                                             "hhea", "hmtx", "loca", "maxp", "mort", "name",
                                                             "OS/2", "PCLT", "post", "prep", "vhea", "vmtx"};
// The tables a font header carries, with and without the horizontal metrics.
constexpr const char* kHeaderTags[] = {"cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp", "prep"};
// Without "hhea" and "hmtx" here, each glyph has to bring its own bearing and advance. Both lists
// are in ascending tag order, as a TrueType table directory requires.
constexpr const char* kHeaderTagsWithoutMetrics[] = {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"};

// Big-endian reads that refuse to leave their block.
bool Read16(const BYTE* block, DWORD size, DWORD at, WORD& value) {
  // The sum is taken in 64 bits so that a huge offset cannot wrap: 0xFFFFFFFF + 2 would be 1 in 32
  // bits and pass. On failure the caller's value is left as it was.
  if (DWORD64(at) + 2 > size) return false;
  value = WORD(block[at] << 8 | block[at + 1]);
  return true;
}

bool Read32(const BYTE* block, DWORD size, DWORD at, DWORD& value) {
  if (DWORD64(at) + 4 > size) return false;
  value = DWORD(block[at]) << 24 | DWORD(block[at + 1]) << 16 | DWORD(block[at + 2]) << 8 | block[at + 3];
  return true;
}

void Put16(BYTE* out, WORD value) {
  out[0] = BYTE(value >> 8);
  out[1] = BYTE(value);
}

void Put32(BYTE* out, DWORD value) {
  Put16(out, WORD(value >> 16));
  Put16(out + 2, WORD(value));
}

// Rounds up to a multiple of four, the alignment of tables in a font: 5 gives 8, and 8 stays 8.
DWORD Padded(DWORD length) { return (length + 3) & ~DWORD(3); }

bool IsDescribedTag(const BYTE* tag) {
  return std::any_of(std::begin(kDescribedTags), std::end(kDescribedTags),
                     [&](const char* known) { return std::memcmp(known, tag, 4) == 0; });
}

// The table's bytes, bounded by the file when the description was made.
const BYTE* TableBytes(const TrueTypeInfo& info, const TrueTypeTable& table) { return info.file + table.offset; }

bool TableWord(const TrueTypeInfo& info, const char* tag, DWORD at, WORD& value) {
  const TrueTypeTable* table = FindTrueTypeTable(info, tag);
  return table && Read16(TableBytes(info, *table), table->length, at, value);
}

// Whether the naming table at `name` has a full name (platform 3, name 4)
// equal to the face's.
bool HasFullName(const BYTE* file, DWORD fileSize, DWORD name, DWORD nameLength, const std::u16string& face) {
  if (DWORD64(name) + nameLength > fileSize) return false;
  const BYTE* table = file + name;
  WORD count = 0, strings = 0;
  if (!Read16(table, nameLength, 2, count) || !Read16(table, nameLength, 4, strings)) return false;
  for (WORD i = 0; i < count; ++i) {
    const DWORD record = 6 + DWORD(i) * 12;
    WORD platform = 0, nameId = 0, length = 0, offset = 0;
    if (!Read16(table, nameLength, record, platform) || !Read16(table, nameLength, record + 6, nameId) ||
        !Read16(table, nameLength, record + 8, length) || !Read16(table, nameLength, record + 10, offset))
      return false;
    // The record's length is in bytes and the face's in UTF-16 units, so "Arial" needs a length of
    // 10. The comparison that follows is exact, case included.
    if (platform != 3 || nameId != 4 || length != face.size() * 2) continue;
    const DWORD text = DWORD(strings) + offset;
    // A name that runs outside the table costs only its own record; a record that is itself cut
    // off ends the search.
    if (DWORD64(text) + length > nameLength) continue;
    bool equal = true;
    for (size_t c = 0; equal && c < face.size(); ++c)
      equal = char16_t(table[text + 2 * c] << 8 | table[text + 2 * c + 1]) == face[c];
    if (equal) return true;
  }
  return false;
}

// The location and length of a table of the font whose offset table is at `base`.
bool FindDirectoryEntry(const BYTE* file, DWORD fileSize, DWORD base, const char* tag, DWORD& offset, DWORD& length) {
  // The table count sits 4 bytes into the offset table and the 16-byte entries begin at 12. The
  // offsets they hold count from the start of the file, even for a member of a collection, so the
  // base is not added to them.
  WORD tables = 0;
  if (!Read16(file, fileSize, base + 4, tables)) return false;
  for (WORD i = 0; i < tables; ++i) {
    const DWORD entry = base + 12 + DWORD(i) * 16;
    if (DWORD64(entry) + 16 > fileSize) return false;
    if (std::memcmp(file + entry, tag, 4) != 0) continue;
    return Read32(file, fileSize, entry + 8, offset) && Read32(file, fileSize, entry + 12, length);
  }
  return false;
}

// Every "loca" entry lies in order inside "glyf", so a glyph's outline is
// always inside the table.
bool GlyphLocationsHold(const TrueTypeInfo& info) {
  const TrueTypeTable* loca = FindTrueTypeTable(info, "loca");
  const TrueTypeTable* glyf = FindTrueTypeTable(info, "glyf");
  if (!loca || !glyf) return false;
  const DWORD entry = info.indexToLocFormat ? 4 : 2;
  // There is one entry more than there are glyphs, because a glyph ends where the next one starts
  // and the last glyph needs an end too.
  if (DWORD64(info.numGlyphs + 1) * entry > loca->length) return false;
  DWORD previous = 0;
  for (DWORD i = 0; i <= info.numGlyphs; ++i) {
    DWORD at = 0;
    WORD half = 0;
    if (entry == 4 ? !Read32(TableBytes(info, *loca), loca->length, i * 4, at)
                   : !Read16(TableBytes(info, *loca), loca->length, i * 2, half))
      return false;
    // Short entries store half the byte offset, so a stored 0x0100 means byte 512.
    if (entry == 2) at = DWORD(half) * 2;
    // Equal neighbours are accepted: they mark a glyph without an outline, such as a space.
    if (at < previous || at > glyf->length) return false;
    previous = at;
  }
  return true;
}

// Finds a glyph's outline from two neighbouring "loca" entries. The outline points into the font
// file and is not copied, so the file must stay in place while it is used. An empty glyph succeeds
// with length 0.
bool LocateGlyph(const TrueTypeInfo& info, WORD glyphId, const BYTE*& outline, DWORD& length) {
  const TrueTypeTable* loca = FindTrueTypeTable(info, "loca");
  const TrueTypeTable* glyf = FindTrueTypeTable(info, "glyf");
  if (!loca || !glyf || glyphId >= info.numGlyphs) return false;
  DWORD start = 0, end = 0;
  if (info.indexToLocFormat) {
    if (!Read32(TableBytes(info, *loca), loca->length, glyphId * 4u, start) ||
        !Read32(TableBytes(info, *loca), loca->length, glyphId * 4u + 4, end))
      return false;
  } else {
    WORD a = 0, b = 0;
    if (!Read16(TableBytes(info, *loca), loca->length, glyphId * 2u, a) ||
        !Read16(TableBytes(info, *loca), loca->length, glyphId * 2u + 2, b))
      return false;
    start = DWORD(a) * 2, end = DWORD(b) * 2;
  }
  if (end < start || end > glyf->length) return false;
  outline = TableBytes(info, *glyf) + start;
  length = end - start;
  return true;
}

bool GetHorizontalMetrics(const TrueTypeInfo& info, WORD glyphId, WORD& advance, WORD& bearing) {
  const TrueTypeTable* hmtx = FindTrueTypeTable(info, "hmtx");
  if (!hmtx) return false;
  const BYTE* table = TableBytes(info, *hmtx);
  const WORD longs = info.numberOfHMetrics;
  if (glyphId < longs || longs == info.numGlyphs)
    return Read16(table, hmtx->length, glyphId * 4u, advance) && Read16(table, hmtx->length, glyphId * 4u + 2, bearing);
  // Past the long entries only bearings are stored, and these glyphs share the last long advance.
  // With 3 long entries, glyph 5 takes its advance from byte 8 and its bearing from 12 + 2 * 2 =
  // 16. DescribeTrueTypeFile guarantees at least one long entry, so the first offset cannot go
  // below zero.
  return Read16(table, hmtx->length, (longs - 1) * 4u, advance) &&
         Read16(table, hmtx->length, longs * 4u + (glyphId - longs) * 2u, bearing);
}

// Decides where the metrics travel. The font header and each glyph ask this separately and must
// get the same answer, or the metrics would be sent twice or not at all.
bool HeaderWithoutMetrics(RenderContext* context) {
  char value[32] = {};
  return GetDeviceKeywordValue(context->pdev, "*CapSupport_FONTHDR_WO_METRICS:", value, sizeof value) == 1 &&
         std::strcmp(value, "True") == 0;
}

void WriteFontName(PclxlOperatorWriter& writer, const TextFontInfo& run) {
  writer.UbyteArray(pclxl::kFontName, WORD(std::strlen(run.fontName)), reinterpret_cast<const BYTE*>(run.fontName));
}

int SendFontHeader(RenderContext* context, const TextFontInfo& run, const std::vector<BYTE>& header) {
  if (EmitBeginFontHeader(context, WORD(std::strlen(run.fontName)), reinterpret_cast<const BYTE*>(run.fontName)) != 0)
    return -1;
  // A header of 70000 bytes goes as pieces of 65535 and 4465, all between one begin and one end
  // operator.
  for (size_t at = 0; at < header.size(); at += kHeaderPiece) {
    const auto piece = WORD(std::min<size_t>(kHeaderPiece, header.size() - at));
    if (EmitReadFontHeader(context, piece, header.data() + at) != 0) return -1;
  }
  return PclxlOperatorWriter(OutputOf(context)).Op(kEndFontHeader);
}

// Format, orientation, symbol set, scaling technology, variety and the
// number of characters.
void PutHeaderStart(BYTE* out, const TextFontInfo& run, BYTE technology, WORD capacity) {
  out[0] = 0;
  out[1] = 0;
  Put16(out + 2, run.symbolSet);
  out[4] = technology;
  out[5] = 0;
  Put16(out + 6, capacity);
}

DownloadedFont* FindDownloadedFont(RenderContext* context, const char* name) {
  for (DownloadedFont* node = context->pclxl.downloadedFonts; node; node = node->next)
    if (std::strncmp(node->name, name, kFontNameChars) == 0) return node;
  return nullptr;
}

// The glyph's bitmap as the string gave it, else the engine's.
const GLYPHBITS* GlyphBitmap(FONTOBJ* font, const GLYPHPOS& position) {
  // The string's own bitmap saves a call to the engine. Either way the bits belong to the engine
  // and are only borrowed here.
  if (position.pgdf && position.pgdf->pgb) return position.pgdf->pgb;
  HGLYPH glyph = position.hg;
  PVOID data = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &glyph, &data) != 1 || !data) return nullptr;
  return static_cast<GLYPHDATA*>(data)->gdf.pgb;
}

// Systems before 5.1 hand simulated bold glyphs without the extra weight.
bool EngineLacksBoldBitmaps() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // When the version cannot be read the engine is taken to embolden by itself, so no weight is
  // added.
  if (!GetVersionExW(&version)) return false;
  return version.dwMajorVersion < 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion < 1);
}

}  // namespace

BoldMargins ComputeBoldMargins(float charSize, WORD resolution) {
  // Turns a size in device pixels into hundredths of a point: 50 pixels at 300 dpi give 50 * 7200
  // / 300 = 1200, which takes one extra pixel on the top and one on the right. A resolution of 0
  // counts as 72. Below 6.5 points the glyph stays as it is.
  const LONG p = LONG(charSize) * 7200 / (resolution ? resolution : 72);
  if (p < 650) return {};
  if (p < 1500) return {0, 1, 1, 0, true};
  if (p < 2100) return {1, 1, 1, 1, true};
  if (p < 2500) return {1, 2, 2, 1, true};
  if (p < 2900) return {2, 2, 2, 2, true};
  // Continues the steps above, with k as the total growth across and down. It starts at 5 and
  // rises by one every 6 points; an odd pixel goes to the top and right, so 2900 gives left 2, top
  // 3, right 3, bottom 2.
  const LONG k = (p - 2900) / 600 + 5;
  return {k / 2, k - k / 2, k - k / 2, k / 2, true};
}

std::vector<BYTE> EmboldenGlyphBitmap(const BYTE* rows, LONG width, LONG height, const BoldMargins& m) {
  const LONG outWidth = width + m.left + m.right, outHeight = height + m.top + m.bottom;
  const size_t inRow = size_t(width + 7) / 8, outRow = size_t(outWidth + 7) / 8;
  std::vector<BYTE> out(outRow * size_t(outHeight), 0);
  const auto source = [&](LONG x, LONG y) {
    // The range is tested before the byte is read, because the shifted coordinates below run off
    // every side of the glyph.
    return x >= 0 && y >= 0 && x < width && y < height && (rows[size_t(y) * inRow + size_t(x) / 8] & (0x80 >> (x % 8)));
  };
  for (LONG y = 0; y < outHeight; ++y)
    for (LONG x = 0; x < outWidth; ++x) {
      bool set = source(x - m.left, y - m.top);
      // A pixel that is clear in the source is set when the source has ink at one of the offsets
      // on the border of the margin rectangle. Offsets inside the border are not tried, which
      // keeps large margins cheaper: margins 2, 3, 3, 2 mean 20 tests instead of 36.
      for (LONG dy = -m.top; !set && dy <= m.bottom; ++dy)
        for (LONG dx = -m.left; !set && dx <= m.right; ++dx)
          if (dx == -m.left || dx == m.right || dy == -m.top || dy == m.bottom)
            set = source(x - m.left - dx, y - m.top - dy);
      if (set) out[size_t(y) * outRow + size_t(x) / 8] |= BYTE(0x80 >> (x % 8));
    }
  return out;
}

const TrueTypeTable* FindTrueTypeTable(const TrueTypeInfo& info, const char* tag) {
  for (const TrueTypeTable& table : info.tables) {
    // The all-ones tag ends the list. Without it the search would go on into slots that were never
    // filled.
    if (std::memcmp(table.tag, "\xFF\xFF\xFF\xFF", 4) == 0) return nullptr;
    if (std::memcmp(table.tag, tag, 4) == 0) return &table;
  }
  return nullptr;
}

int FindCollectionMember(const BYTE* file, DWORD fileSize, const WCHAR* faceName, DWORD* member) {
  if (!file || !faceName || !member) return -1;
  std::u16string face(reinterpret_cast<const char16_t*>(faceName));
  // Windows puts "@" before the name of a vertical face, but the font's naming table holds the
  // name without it.
  if (!face.empty() && face[0] == u'@') face.erase(0, 1);
  if (face.size() > kMaxNameChars) return -1;
  DWORD members = 0;
  if (!Read32(file, fileSize, 8, members)) return -1;
  for (DWORD i = 0; i < members; ++i) {
    DWORD base = 0, name = 0, nameLength = 0;
    if (!Read32(file, fileSize, 12 + i * 4, base)) return -1;
    // A member without a usable name is passed over, while an unreadable member offset ends the
    // search with failure.
    if (!FindDirectoryEntry(file, fileSize, base, "name", name, nameLength)) continue;
    if (!HasFullName(file, fileSize, name, nameLength, face)) continue;
    *member = base;
    return 0;
  }
  return -1;
}

int DescribeTrueTypeFile(const BYTE* file, DWORD fileSize, const WCHAR* faceName, TrueTypeInfo* info) {
  if (!file || !info) return -1;
  *info = TrueTypeInfo{};
  DWORD base = 0;
  if (!Read32(file, fileSize, 0, info->sfntVersion)) return -1;
  // Only a collection needs the face name, to pick its member. For a single font the base stays 0
  // and the name is not looked at.
  if (info->sfntVersion == kCollectionTag && FindCollectionMember(file, fileSize, faceName, &base) != 0) return -1;
  info->offsetTable = base;
  info->file = file;
  info->fileSize = fileSize;
  WORD tables = 0;
  if (!Read16(file, fileSize, base + 4, tables)) return -1;
  int used = 0;
  for (WORD i = 0; i < tables; ++i) {
    const DWORD entry = base + 12 + DWORD(i) * 16;
    TrueTypeTable table{};
    if (DWORD64(entry) + 16 > fileSize) return -1;
    std::memcpy(table.tag, file + entry, 4);
    // The count is checked as well as the tag, since a directory may repeat a tag; the last slot
    // of the array has to stay free for the end mark.
    if (!IsDescribedTag(table.tag) || used == kTrueTypeTableSlots) continue;
    Read32(file, fileSize, entry + 8, table.offset);
    Read32(file, fileSize, entry + 12, table.length);
    // One kept table reaching outside the file fails the whole font. TableBytes and the copying
    // into the header rely on this and do not check the file's size again.
    if (DWORD64(table.offset) + table.length > fileSize) return -1;
    info->tables[used++] = table;
  }
  std::memset(info->tables[used].tag, 0xFF, 4);
  WORD depth = 0;
  if (!TableWord(*info, "maxp", 4, info->numGlyphs) || !TableWord(*info, "hhea", 34, info->numberOfHMetrics) ||
      !TableWord(*info, "head", 50, info->indexToLocFormat))
    return -1;
  TableWord(*info, "maxp", 30, depth);
  // A depth of 3 is kept, while 0, a missing field or 40 all become 16.
  info->maxComponentDepth = depth >= 1 && depth <= kMaxComponentDepth ? depth : kMaxComponentDepth;
  // Metrics that name no long entry or more long entries than glyphs
  // cannot be read glyph by glyph.
  const TrueTypeTable* hmtx = FindTrueTypeTable(*info, "hmtx");
  // GetHorizontalMetrics steps back from the first glyph without a long entry to the last long
  // one, so there must be at least one, and the table must hold all it claims.
  if (info->numberOfHMetrics == 0 || info->numberOfHMetrics > info->numGlyphs || !hmtx ||
      hmtx->length < DWORD(info->numberOfHMetrics) * 4)
    return -1;
  return GlyphLocationsHold(*info) ? 0 : -1;
}

namespace {

// What a font file was found to hold, by the engine's number of the file, its
// size and the face asked: every text run asks again, and checking every
// glyph's location each time costs more than the page's drawing.
struct DescribedFile {
  ULONG_PTR file;
  ULONG size;
  std::u16string face;
  // The file pointer inside is only that of the call which stored it; a hit must replace it before
  // use.
  TrueTypeInfo info;
};
constexpr size_t kDescribedFiles = 8;

std::mutex& DescribedLock() {
  static std::mutex lock;
  return lock;
}

std::vector<DescribedFile>& Described() {
  static std::vector<DescribedFile> files;
  return files;
}

}  // namespace

int BuildTrueTypeInfo(RenderContext*, FONTOBJ* font, const WCHAR* faceName, TrueTypeInfo* info) {
  ULONG size = 0;
  const auto* file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(font, &size));
  if (!file) return -1;
  const std::u16string face = faceName ? faceName : u"";
  // The lock is held while a new file is described too, so two threads asking for the same font do
  // not both check it; the second finds the first one's result.
  std::lock_guard<std::mutex> guard(DescribedLock());
  std::vector<DescribedFile>& described = Described();
  for (const DescribedFile& known : described) {
    // The face is compared because the members of one collection share a file, and so its number
    // and size, but have different tables.
    if (known.file != font->iTTUniq || known.size != size || known.face != face) continue;
    // The same file's bytes, wherever the engine holds them now.
    *info = known.info;
    info->file = file;
    return 0;
  }
  // Failures are not remembered, so a font that cannot be described is checked again on each call.
  if (DescribeTrueTypeFile(file, size, faceName, info) != 0) return -1;
  if (font->iTTUniq == 0) return 0;  // a file the engine gives no number
  // The entry added first makes room. A hit does not move an entry, so this goes by age and not by
  // use.
  if (described.size() == kDescribedFiles) described.erase(described.begin());
  described.push_back({font->iTTUniq, size, face, *info});
  return 0;
}

// Needs `out` to hold size + 6 bytes, all zero beforehand: the padding after each table and the
// empty fields of "gdir" are never written here, and the checksums count on that padding.
int WriteTrueTypeSegment(const TrueTypeInfo& info, DWORD size, BYTE* out, const char* const* tags, int tagCount) {
  const auto n = WORD(tagCount);
  // Finds the largest power of two not above the table count, for the directory's binary search
  // fields. Eight tables give 8 and 3, so the fields are 128, 3 and 0; six give 4 and 2, so they
  // are 64, 2 and 32.
  WORD power = 1, selector = 0;
  while (power * 2 <= n) power *= 2, ++selector;
  out[0] = 'G';
  out[1] = 'T';
  Put32(out + 2, size);
  BYTE* offsetTable = out + 6;
  Put32(offsetTable, info.sfntVersion);
  Put16(offsetTable + 4, n);
  Put16(offsetTable + 6, WORD(16 * power));
  Put16(offsetTable + 8, selector);
  Put16(offsetTable + 10, WORD(16 * n - 16 * power));
  BYTE* entry = offsetTable + 12;
  // Table offsets count from the offset table and not from the "GT" mark. With eight tags the
  // first table lies at 12 + 128 = 140.
  DWORD offset = 12 + 16 * DWORD(n);
  for (int i = 0; i < tagCount; ++i) {
    // This entry keeps a zero checksum, offset and length, because the glyphs follow later, one
    // character at a time.
    if (std::strcmp(tags[i], "gdir") == 0) {
      std::memcpy(entry, "gdir", 4);
      entry += 16;
      continue;
    }
    const TrueTypeTable* table = FindTrueTypeTable(info, tags[i]);
    if (!table) continue;
    BYTE* data = offsetTable + offset;
    std::memcpy(data, TableBytes(info, *table), table->length);
    DWORD checksum = 0;
    // The checksum adds the big-endian words of the padded copy and may wrap. It reads the copy
    // because the padding there is zero, while the bytes after the table in the file may be
    // anything.
    for (DWORD word = 0; word < Padded(table->length); word += 4) {
      DWORD value = 0;
      Read32(data, Padded(table->length), word, value);
      checksum += value;
    }
    std::memcpy(entry, table->tag, 4);
    Put32(entry + 4, checksum);
    Put32(entry + 8, offset);
    Put32(entry + 12, table->length);
    entry += 16;
    offset += Padded(table->length);
  }
  return 0;
}

int DownloadFontHeader(RenderContext* context, WORD capacity, const TextFontInfo& run, const TrueTypeInfo& info) {
  const bool withoutMetrics = HeaderWithoutMetrics(context);
  const char* const* tags = withoutMetrics ? kHeaderTagsWithoutMetrics : kHeaderTags;
  const int tagCount = withoutMetrics ? int(std::size(kHeaderTagsWithoutMetrics)) : int(std::size(kHeaderTags));
  DWORD64 tableBytes = 0;
  for (int i = 0; i < tagCount; ++i)
    if (const TrueTypeTable* table = FindTrueTypeTable(info, tags[i]); table && std::strcmp(tags[i], "gdir") != 0)
      tableBytes += Padded(table->length);
  // Has to agree with the layout WriteTrueTypeSegment writes, which has no size check of its own.
  // It is summed in 64 bits so that the limit below sees the true size.
  const DWORD64 segment = 12 + 16 * DWORD64(tagCount) + tableBytes;
  if (segment > 0x7FFFFFFF) return -1;
  // 8 bytes of header start, 6 for the segment's mark and size, the segment, and 6 for the closing
  // one. Eight tags and 1000 bytes of tables give a segment of 1140 and a header of 1160.
  std::vector<BYTE> header(8 + 6 + segment + 6, 0);
  PutHeaderStart(header.data(), run, 1, capacity);
  WriteTrueTypeSegment(info, DWORD(segment), header.data() + 8, tags, tagCount);
  // The closing segment is this mark and a size of zero, which the buffer already holds.
  Put16(header.data() + header.size() - 6, 0xFFFF);
  return SendFontHeader(context, run, header);
}

int DownloadBitmapFontHeader(RenderContext* context, WORD capacity, const TextFontInfo& run) {
  // 8 bytes of header start, a "BR" segment of 2 + 4 + 4 bytes with the two resolutions, and the
  // 6-byte closing segment whose size stays zero.
  std::vector<BYTE> header(24, 0);
  PutHeaderStart(header.data(), run, 254, capacity);
  header[8] = 'B';
  header[9] = 'R';
  Put32(header.data() + 10, 4);
  Put16(header.data() + 14, WORD(ReadDeviceSetting(*context, 20, kTypeWord)));
  Put16(header.data() + 16, WORD(ReadDeviceSetting(*context, 21, kTypeWord)));
  Put16(header.data() + 18, 0xFFFF);
  return SendFontHeader(context, run, header);
}

int PrepareFontDownload(RenderContext* context, FONTOBJ*, STROBJ*, ULONG glyphCount, BYTE method,
                        const TextFontInfo& run, const TrueTypeInfo* trueType) {
  if (!context || (method == kTextTrueType && !trueType)) return -1;
  if (DownloadedFont* font = FindDownloadedFont(context, run.fontName)) {
    // The run's whole glyph count is tested against the free places, without asking which glyphs
    // the font already has. A font with inline slots must also keep one place free.
    const bool room = font->externalTable ? DWORD(font->capacity - font->glyphCount) >= glyphCount
                                          : font->glyphCount + glyphCount < kInlineGlyphSlots;
    if (!room) {
      // A full font is removed and made again under the same name further down, so its glyphs have
      // to be sent anew. The text state is reset because it may still refer to the removed font.
      if (RemoveDownloadedFont(context, run.fontName) != 0) return -1;
      ResetTextState(context);
    }
  }
  const bool large = glyphCount >= kInlineGlyphSlots;
  DWORD capacity = kInlineGlyphSlots;
  // A large TrueType font gets a place for each glyph of the file; a large bitmap font gets only
  // as many as this run asks for.
  if (large) capacity = method == kTextTrueType ? trueType->numGlyphs : glyphCount;
  // The header has just 16 bits for the number of characters.
  if (capacity == 0 || capacity > 0xFFFF) return -1;
  bool present = false;
  if (FindOrAddDownloadedFont(context, method, large, WORD(capacity), run.fontName, &present) != 0) return -1;
  if (present) return 0;
  return method == kTextBitmap ? DownloadBitmapFontHeader(context, WORD(capacity), run)
                               : DownloadFontHeader(context, WORD(capacity), run, *trueType);
}

int DownloadCompositeParts(RenderContext* context, const BYTE* glyph, DWORD length, const TrueTypeInfo& info,
                           int depth) {
  constexpr WORD kWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXyScale = 0x0040, kTwoByTwo = 0x0080;
  // Skips the contour count and the bounding box, 10 bytes, to the first component record.
  DWORD at = 10;
  WORD flags = kMore;
  while (flags & kMore) {
    WORD component = 0;
    if (!Read16(glyph, length, at, flags) || !Read16(glyph, length, at + 2, component)) return -1;
    // The flags and the glyph index take 4 bytes and the two placement arguments 4 or 2, with the
    // transform added next. A record at 10 with flags 0x0021 has word arguments and no scale, so
    // the next one starts at 18.
    at += 4 + ((flags & kWords) ? 4 : 2);
    at += (flags & kScale) ? 2 : (flags & kXyScale) ? 4 : (flags & kTwoByTwo) ? 8 : 0;
    // A last record that ends exactly at the end of the outline is still whole.
    if (at > length) return -1;
    if (DownloadTrueTypeGlyph(context, component, kComponentCode, info, depth + 1) != 0) return -1;
  }
  return 0;
}

int DownloadTrueTypeGlyph(RenderContext* context, WORD glyphId, WORD charCode, const TrueTypeInfo& info, int depth) {
  // A component chain deeper than the font allows (or naming itself) ends here.
  if (depth > info.maxComponentDepth) return -1;
  const BYTE* outline = nullptr;
  DWORD length = 0;
  if (!LocateGlyph(info, glyphId, outline, length)) return -1;
  const bool withMetrics = HeaderWithoutMetrics(context);
  // Two leading bytes, the size, an optional bearing and advance, and the glyph id come before the
  // outline: 10 bytes with metrics, 6 without.
  const DWORD total = length + (withMetrics ? 10 : 6);
  // The size field is 16 bits and counts all but the first two bytes, itself included. An outline
  // of 100 bytes with metrics gives a total of 110 and a size of 108.
  if (total - 2 > 0xFFFF) return -1;
  std::vector<BYTE> data(total, 0);
  data[0] = 1;
  data[1] = withMetrics ? 1 : 0;
  Put16(data.data() + 2, WORD(total - 2));
  size_t at = 4;
  if (withMetrics) {
    WORD advance = 0, bearing = 0;
    if (!GetHorizontalMetrics(info, glyphId, advance, bearing)) return -1;
    Put16(data.data() + 4, bearing);
    Put16(data.data() + 6, advance);
    at = 8;
  }
  Put16(data.data() + at, glyphId);
  // A glyph without an outline is still sent, so that its character code exists in the font.
  if (length) std::memcpy(data.data() + at + 2, outline, length);
  if (EmitReadChar(context, charCode, total, data.data()) != 0) return -1;
  // A composite has a negative contour count, which shows in the top bit of its first byte. The
  // length test comes first because an empty glyph has no such byte. The parts go out after the
  // glyph that uses them.
  const bool composite = length >= 10 && (outline[0] & 0x80);
  return composite ? DownloadCompositeParts(context, outline, length, info, depth) : 0;
}

int DownloadBitmapGlyph(RenderContext* context, FONTOBJ* font, const GLYPHPOS& position, WORD charCode,
                        const TextFontInfo& run) {
  const GLYPHBITS* bits = GlyphBitmap(font, position);
  // Keeps both sides within 32767, since the character's header stores them in 16 bits.
  if (!bits || bits->sizlBitmap.cx <= 0 || bits->sizlBitmap.cy <= 0 || bits->sizlBitmap.cx > 0x7FFF ||
      bits->sizlBitmap.cy > 0x7FFF)
    return -1;
  // Without simulated bold the margins stay zero, so the same header arithmetic below serves both
  // cases.
  BoldMargins margins{};
  if (font && (font->flFontType & FO_SIM_BOLD) && EngineLacksBoldBitmaps())
    margins = ComputeBoldMargins(run.charSize, WORD(ReadDeviceSetting(*context, 20, kTypeWord)));
  const LONG width = bits->sizlBitmap.cx, height = bits->sizlBitmap.cy;
  const size_t row = size_t(width + 7) / 8;
  std::vector<BYTE> pixels = margins.embolden ? EmboldenGlyphBitmap(bits->aj, width, height, margins)
                                              : std::vector<BYTE>(bits->aj, bits->aj + row * size_t(height));
  std::vector<BYTE> data(10, 0);
  Put16(data.data() + 2, WORD(SHORT(bits->ptlOrigin.x - margins.left)));
  // The engine counts downwards and the printer upwards, hence the changed sign. An origin of -20
  // with a top margin of 1 gives 21, which keeps the original pixels where they were.
  Put16(data.data() + 4, WORD(SHORT(margins.top - bits->ptlOrigin.y)));
  Put16(data.data() + 6, WORD(width + margins.left + margins.right));
  Put16(data.data() + 8, WORD(height + margins.top + margins.bottom));
  data.insert(data.end(), pixels.begin(), pixels.end());
  return EmitReadChar(context, charCode, DWORD(data.size()), data.data());
}

int DownloadGlyph(RenderContext* context, FONTOBJ* font, ULONG count, GLYPHPOS* positions, BYTE method,
                  const TextFontInfo& run, const TrueTypeInfo* trueType, WORD* codes) {
  if (!context || !positions || !codes || (method == kTextTrueType && !trueType)) return -1;
  bool begun = false;
  for (ULONG i = 0; i < count; ++i) {
    WORD slot = 0xFFFF;
    bool known = false;
    GlyphSlotFor(codes[i], &slot, run.fontName, &known, context->pclxl.downloadedFonts);
    if (slot == 0xFFFF) return -1;
    if (!known) {
      // The character block is opened only at the first new glyph, so a run whose glyphs are all
      // in the font sends nothing here.
      if (!begun) {
        PclxlOperatorWriter begin(OutputOf(context));
        WriteFontName(begin, run);
        if (begin.Op(kBeginChar) != 0) return -1;
        begun = true;
      }
      const int sent = method == kTextTrueType ? DownloadTrueTypeGlyph(context, codes[i], slot, *trueType)
                                               : DownloadBitmapGlyph(context, font, positions[i], slot, run);
      if (sent != 0) return -1;
    }
    // The glyph id is overwritten only once its glyph is in the font. After a failure the array
    // holds codes up to that point and ids beyond it, so it must not be used as either.
    codes[i] = slot;
  }
  return begun ? PclxlOperatorWriter(OutputOf(context)).Op(kEndChar) : 0;
}

void RemoveDownloadedFonts(RenderContext* context) {
  if (!context) return;
  while (DownloadedFont* oldest = context->pclxl.downloadedFonts) {
    while (oldest->next) oldest = oldest->next;
    // The name is copied so that the removal does not read it from the very node it is taking out.
    char name[kFontNameChars + 1];
    std::memcpy(name, oldest->name, sizeof name);
    // Stopping here also ends the loop, which would otherwise pick the same font again for ever.
    if (RemoveDownloadedFont(context, name) != 0) return;
  }
  ResetTextState(context);
}

}  // namespace Qvpf
