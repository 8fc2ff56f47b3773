// The metrics of the printer's resident fonts as the font records of the device
// data carry them.
#include "render/pclxl/device_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include <win/wingdiapi.h>
#include <win/winuser.h>

#include "render/context/device_data_store.h"
#include "render/context/render_context.h"
#include "render/context/render_locks.h"

namespace Qvpf {

namespace {

// Reads printer font metrics out of raw bytes and answers the engine's font queries from them.
// ParseDeviceFontRecord fills a DeviceFontReader with the header's fields and the places of the
// width tables, and GetGlyphAdvanceWidth then looks codes up through that reader. A read out of
// bounds clears the reader's ok flag until the next parse. QueryFontDataCore takes a face's widths
// and IFIMETRICS through the font transform into device units. Separately, the record functions
// walk the device data store to load names and choose the fonts to offer.
constexpr WORD kDefaultBaseValue = 81;
constexpr WORD kWidthAbsentBit = 0x8000;

// Header fields: offsets from the metrics header.
enum HeaderField : DWORD {
  kPitchFlags = 24,
  kKeptValue = 25,
  kFirstCode = 29,
  kLastCode = 30,
  kKeptOffset = 35,
  kNames = 39,
  kBaseValue = 53,
  kDirectTable = 57,
  kSymbolSetField = 73,
  kExtendedBlock = 77,
};
// Extended width block fields: offsets from its start.
enum ExtendedField : DWORD { kCommonTable = 6, kArrayTable = 10, kPairTable = 14 };
constexpr DWORD kCommonRangeSize = 6, kArrayRangeSize = 8, kPairSize = 4;

bool Holds(const DeviceFontReader* r, DWORD offset, DWORD size) {
  // The sum is made in 64 bits because offsets come from the data: in 32 bits an offset near
  // 0xFFFFFFFF would wrap to a small end and pass.
  uint64_t end = uint64_t{r->base} + offset + size;
  return end <= r->length;
}

uint32_t ReadAt(DeviceFontReader* r, DWORD offset, DWORD size) {
  if (!Holds(r, offset, size)) {
    r->ok = FALSE;
    return 0;
  }
  const BYTE* p = r->header + r->base + offset;
  uint32_t v = 0;
  // The lowest byte comes first in the data, so the loop runs from the last byte down: 4E 02 gives
  // 0x024E, 590.
  for (DWORD i = size; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

BYTE ReadByteAt(DeviceFontReader* r, DWORD offset) { return static_cast<BYTE>(ReadAt(r, offset, 1)); }
DWORD ReadLongAt(DeviceFontReader* r, DWORD offset) { return ReadAt(r, offset, 4); }

int HexDigit(BYTE c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The hexadecimal text at the offset, ended by a zero byte.
LONG ParseSymbolSet(const DeviceFontReader* r, DWORD offset) {
  LONG value = 0;
  for (DWORD at = offset;; ++at) {
    if (at >= r->length) return -1;
    BYTE c = r->header[at];
    if (c == 0) return value;
    int digit = HexDigit(c);
    // A text too long for any symbol set is as unusable as a wrong letter.
    if (digit < 0 || value > (std::numeric_limits<LONG>::max() - digit) / 16) return -1;
    // The text 24E goes 2, 36, 590. An empty text answers 0, while one still open at the block's
    // end answers -1.
    value = value * 16 + digit;
  }
}

WORD Usable(WORD width) { return (width & kWidthAbsentBit) ? kNoGlyphWidth : width; }

// Binary search, so the pairs must be in ascending code order. An empty table gives hi = -1 and no
// read; a failed read ends the loop through ok.
WORD FindPairWidth(DeviceFontReader* r, WORD code) {
  LONG lo = 0, hi = LONG{r->pairCount} - 1;
  while (lo <= hi && r->ok) {
    LONG mid = (lo + hi) / 2;
    DWORD entry = r->pairs + static_cast<DWORD>(mid) * kPairSize;
    WORD at = ReadWordAt(r, entry);
    if (at == code) return Usable(ReadWordAt(r, entry + 2));
    if (at < code)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return kNoGlyphWidth;
}

// Both range ends are inclusive, and the first range holding the code decides: if its width is
// marked absent, later ranges are not tried.
WORD FindCommonWidth(DeviceFontReader* r, WORD code) {
  for (DWORD i = 0; i < r->commonCount && r->ok; ++i) {
    DWORD range = r->commonRanges + i * kCommonRangeSize;
    if (ReadWordAt(r, range) <= code && code <= ReadWordAt(r, range + 2)) return Usable(ReadWordAt(r, range + 4));
  }
  return kNoGlyphWidth;
}

// A range holds its first and last code and the offset of an array with one word per code: with
// first 0x100, code 0x105 reads the word 10 bytes into the array.
WORD FindArrayWidth(DeviceFontReader* r, WORD code) {
  for (DWORD i = 0; i < r->arrayCount && r->ok; ++i) {
    DWORD range = r->arrayRanges + i * kArrayRangeSize;
    WORD first = ReadWordAt(r, range);
    if (first <= code && code <= ReadWordAt(r, range + 2))
      return ReadWordAt(r, ReadLongAt(r, range + 4) + DWORD{WORD(code - first)} * 2);
  }
  return kNoGlyphWidth;
}

constexpr size_t kSecondNameField = 1, kFontDataField = 5;
constexpr size_t kFamilyNameBytes = 80;

uint16_t ReadFontRecord(DeviceDataStore* store, DWORD index, std::unique_ptr<DeviceDataRecord>& record) {
  if (!store || !store->ddd) return kDeviceDataBad;
  uint16_t status =
      FindDeviceDataObject(1, store->ddd.get(), store->cdd.get(), kFontRecordKind, static_cast<int>(index), record);
  // Callers index fields 1 and 5 without a test of their own, so a record with fewer than six
  // fields is turned into an error here.
  if (status == kDeviceDataDone && record->fields.size() <= kFontDataField) return kDeviceDataBad;
  return status;
}

// The family name of a font's metrics: the second text at the names offset,
// bounded by the block and kept to 80 bytes.
std::string MetricsFamilyName(const std::vector<BYTE>& data) {
  if (data.size() <= kDeviceFontHeaderOffset) return {};
  DeviceFontReader r{};
  ParseDeviceFontRecord(data.data() + kDeviceFontHeaderOffset, &r,
                        static_cast<DWORD>(data.size()) - kDeviceFontHeaderOffset);
  if (!r.ok || r.namesOffset >= r.length) return {};
  std::string_view rest(reinterpret_cast<const char*>(r.header) + r.namesOffset, r.length - r.namesOffset);
  size_t face_end = rest.find('\0');
  if (face_end == std::string_view::npos) return {};
  rest.remove_prefix(face_end + 1);
  // npos is the largest size_t, so a family name without its zero byte ends at the block's end; at
  // most 79 bytes are taken.
  return std::string(rest.substr(0, std::min({rest.find('\0'), rest.size(), kFamilyNameBytes - 1})));
}

bool Installed(const std::vector<WCHAR>& installed, const std::u16string& name) {
  // The empty name that CollectTrueTypeFaceNames appends ends the walk; an empty vector ends it
  // too and counts nothing as installed.
  for (size_t at = 0; at < installed.size() && installed[at] != 0;) {
    std::u16string_view face(installed.data() + at);
    if (face == name) return true;
    at += face.size() + 1;
  }
  return false;
}

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
  if (type & TRUETYPE_FONTTYPE) {
    auto& names = *reinterpret_cast<std::vector<WCHAR>*>(data);
    std::u16string_view face(font->lfFaceName);
    names.insert(names.end(), face.begin(), face.end());
    names.push_back(0);
  }
  return 1;
}

constexpr DeviceSettingId kVerticalResolution = 21;
constexpr ULONG kDeviceMetricsSize = sizeof(FD_DEVICEMETRICS);

// A 28.4 value rounded to whole pixels.
LONG WholePixels(LONG fix) { return (fix + 8) & ~0xF; }

// The font transform's image of one point, in the mode's units.
POINTL Transformed(XFORMOBJ* transform, ULONG mode, LONG x, LONG y) {
  POINTL in{x, y}, out{};
  XFORMOBJ_bApplyXform(transform, mode, 1, &in, &out);
  return out;
}

LONG GlyphWidth(DeviceFontBlock* block, const IFIMETRICS& ifi, HGLYPH glyph) {
  const WORD width = DeviceFontWidth(block, static_cast<WORD>(glyph & 0xFFFF));
  return width == kNoGlyphWidth ? ifi.fwdAveCharWidth : width;
}

LONG GlyphAndBitmap(DeviceFontBlock* block, const IFIMETRICS& ifi, XFORMOBJ* transform, HGLYPH glyph, GLYPHDATA* data) {
  if (!data) return 0;
  const LONG w = GlyphWidth(block, ifi, glyph);
  auto inkEdge = [&](LONG boxValue) {
    // The magnitude is rounded and the font box's own sign put back, so a transform that flips y
    // does not swap the signs. Rounding works in sixteenths of a pixel: 39 becomes 32 and 40
    // becomes 48.
    const LONG v = WholePixels(std::labs(Transformed(transform, XF_LTOFX, 0, boxValue).y));
    return boxValue < 0 ? -v : v;
  };
  data->fxInkTop = inkEdge(ifi.rclFontBox.top);
  data->fxInkBottom = inkEdge(ifi.rclFontBox.bottom);
  // Transforming 4096 units instead of one keeps twelve more bits of the scale, which the shifts
  // by 12 remove. At half a pixel a unit t is 32768, so a width of 600 gives 4800, 300 pixels in
  // 28.4.
  const POINTL unit = Transformed(transform, XF_LTOFX, 4096, 0);
  const LONGLONG t = IntVectorLength(unit.x, unit.y);
  data->fxD = data->fxAB = WholePixels(static_cast<LONG>((w * t) >> 12));
  data->fxA = 0;
  data->ptqD.x.u.HighPart = WholePixels(static_cast<LONG>((LONGLONG{unit.x} * w) >> 12));
  data->ptqD.x.u.LowPart = 0;
  data->ptqD.y.u.HighPart = WholePixels(static_cast<LONG>((LONGLONG{unit.y} * w) >> 12));
  data->ptqD.y.u.LowPart = 0;
  data->hg = glyph;
  return 0;
}

POINTE UnitVector(POINTL v) {
  const auto length = static_cast<FLOATL>(IntVectorLength(v.x, v.y));
  return length ? POINTE{v.x / length, v.y / length} : POINTE{};
}

// External leading in points by the face's pitch-and-family bits.
LONG LeadingPoints(const IFIMETRICS& ifi, LONG points) {
  if (ifi.jWinPitchAndFamily & 0x10) return 2;
  if (ifi.jWinPitchAndFamily & 0x20) return points <= 12 ? 2 : points < 14 ? 3 : 4;
  return MulDiv(points, 196, ifi.fwdUnitsPerEm);
}

LONG MaxExtents(RenderContext& context, const IFIMETRICS& ifi, XFORMOBJ* transform, PVOID buffer) {
  if (!buffer) return kDeviceMetricsSize;
  auto& metrics = *static_cast<FD_DEVICEMETRICS*>(buffer);
  metrics = FD_DEVICEMETRICS{};
  const LONG em = ifi.fwdUnitsPerEm;
  const POINTL side = Transformed(transform, XF_LTOFX, 0, -em);
  metrics.pteBase = UnitVector(Transformed(transform, XF_LTOFX, em, 0));
  metrics.pteSide = UnitVector(side);
  // side is in 28.4, so the shift leaves h, the em height in whole pixels. With h 100 at a
  // resolution of 600, points is 12.
  const LONG h = IntVectorLength(side.x, side.y) >> 4;
  const LONG resolution = static_cast<SHORT>(ReadDeviceSetting(context, kVerticalResolution, kTypeShort));
  const LONG points = resolution > 0 ? MulDiv(std::labs(h), 72, resolution) : 0;
  const LONG top = ifi.rclFontBox.top, bottom = ifi.rclFontBox.bottom;
  // Internal leading is the part of the font box taller than the em, scaled to pixels: em 2048,
  // top 1900, bottom -500 and h 100 give 352 units, 17 pixels.
  const LONG internal = std::max(0, MulDiv(top - em - bottom, std::labs(h), em));
  const bool fixed = ifi.jWinPitchAndFamily & FIXED_PITCH;
  const bool dbcsFixed = ifi.flInfo & FM_INFO_DBCS_FIXED_PITCH;
  const bool plainLeading = fixed || dbcsFixed;
  // The internal leading counts towards the wanted leading: 2 points at 600 are 17 pixels, so an
  // internal leading of 17 leaves 0.
  const LONG external = resolution > 0 ? MulDiv(LeadingPoints(ifi, points), resolution, 72) - internal : 0;
  metrics.lNonLinearExtLeading = plainLeading ? 0 : std::max(0, external) * 16;
  metrics.lNonLinearIntLeading = plainLeading ? 0 : internal * 16;
  const POINTL widest = Transformed(transform, XF_LTOL, ifi.fwdMaxCharInc, 0);
  metrics.cxMax = static_cast<ULONG>(IntVectorLength(widest.x, widest.y));
  // A nonzero lD tells the engine that all glyphs share this advance, so it is set only for
  // constant-width fonts.
  metrics.lD = ifi.flInfo & FM_INFO_CONSTANT_WIDTH ? static_cast<LONG>(metrics.cxMax) : 0;
  // For a fixed-pitch face with a negative bottom, labs(bottom) and bottom cancel and depth is em
  // - top, so ascender and descender together fill one em; a top above the em gives 0.
  const LONG depth = fixed && !dbcsFixed ? std::max(0L, std::labs(bottom) + em - top + bottom) : std::labs(bottom);
  metrics.fxMaxAscender = WholePixels(std::labs(Transformed(transform, XF_LTOFX, 0, top).y));
  metrics.fxMaxDescender = WholePixels(std::labs(Transformed(transform, XF_LTOFX, 0, depth).y));
  metrics.ptlUnderline1 = Transformed(transform, XF_LTOL, 0, -ifi.fwdUnderscorePosition);
  metrics.ptlStrikeOut = Transformed(transform, XF_LTOL, 0, -ifi.fwdStrikeoutPosition);
  metrics.ptlULThickness = metrics.ptlSOThickness = Transformed(transform, XF_LTOL, 0, ifi.fwdUnderscoreSize);
  return kDeviceMetricsSize;
}

}  // namespace

IFIMETRICS* DeviceFontIfiMetrics(DeviceFontBlock* block) {
  return block ? reinterpret_cast<IFIMETRICS*>(reinterpret_cast<BYTE*>(block) + block->ifiOffset) : nullptr;
}

WORD DeviceFontWidth(DeviceFontBlock* block, WORD code) {
  if (!block) return kNoGlyphWidth;
  if (block->widthsParsed) return GetGlyphAdvanceWidth(&block->widths, code);
  return code < 256 ? block->widthTable[code] : kNoGlyphWidth;
}

DeviceFontBlock* DeviceFontOfFace(RenderContext* context, ULONG face) {
  if (!context || !context->deviceFonts || face < 1 || face > context->deviceFontCount) return nullptr;
  return context->deviceFonts[face - 1];
}

LONG QueryFontDataCore(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* glyphData, PVOID buffer,
                       ULONG) {
  RenderContext* context = ContextOfDevice(pdev);
  if (!font || !IsValidRenderContext(context)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  DeviceFontBlock* block = DeviceFontOfFace(context, font->iFace);
  XFORMOBJ* transform = block ? FONTOBJ_pxoGetXform(font) : nullptr;
  if (!transform) return -1;
  const IFIMETRICS& ifi = *DeviceFontIfiMetrics(block);
  if (mode == QFD_GLYPHANDBITMAP) return GlyphAndBitmap(block, ifi, transform, glyph, glyphData);
  if (mode == QFD_MAXEXTENTS) return MaxExtents(*context, ifi, transform, buffer);
  return -1;
}

WORD ReadWordAt(DeviceFontReader* reader, DWORD offset) { return static_cast<WORD>(ReadAt(reader, offset, 2)); }

// A return of 0 does not mean the reads succeeded: after a failure they run on with zeros, so
// callers must test ok. The reset makes base 0, so offsets count from the header.
int ParseDeviceFontRecord(const BYTE* metricsHeader, DeviceFontReader* reader, DWORD length) {
  if (!metricsHeader || !reader) return -1;
  *reader = DeviceFontReader{};
  DeviceFontReader& r = *reader;
  r.header = metricsHeader;
  r.length = length;
  r.ok = TRUE;
  r.pitchFlag = ReadByteAt(&r, kPitchFlags) & 1;
  r.keptValue = ReadWordAt(&r, kKeptValue);
  r.firstCode = ReadByteAt(&r, kFirstCode);
  r.lastCode = ReadByteAt(&r, kLastCode);
  r.baseValue = ReadWordAt(&r, kBaseValue);
  if (r.baseValue == 0) r.baseValue = kDefaultBaseValue;
  r.keptOffset = ReadWordAt(&r, kKeptOffset) - DWORD{r.baseValue};
  r.namesOffset = ReadLongAt(&r, kNames);
  r.directTable = ReadWordAt(&r, kDirectTable);
  r.symbolSetText = ReadLongAt(&r, kSymbolSetField);
  r.symbolSet = r.ok ? ParseSymbolSet(&r, r.symbolSetText) : -1;
  r.extended = ReadWordAt(&r, kExtendedBlock);
  if (r.extended == 0) return 0;
  r.extendedValue = ReadWordAt(&r, r.extended);
  DWORD common = ReadLongAt(&r, r.extended + kCommonTable);
  DWORD arrays = ReadLongAt(&r, r.extended + kArrayTable);
  DWORD pairs = ReadLongAt(&r, r.extended + kPairTable);
  if (common) {
    r.commonCount = ReadWordAt(&r, common);
    r.commonRanges = common + 2;
  }
  if (arrays) {
    r.arrayKept = ReadWordAt(&r, arrays);
    r.arrayCount = ReadWordAt(&r, arrays + 4);
    r.arrayRanges = arrays + 6;
  }
  if (pairs) {
    r.pairCount = ReadWordAt(&r, pairs);
    r.pairs = pairs + 2;
  }
  return 0;
}

WORD GetGlyphAdvanceWidth(DeviceFontReader* reader, WORD code) {
  if (!reader || !reader->header) return kNoGlyphWidth;
  if (code >= reader->firstCode && code <= reader->lastCode) {
    // A code in the direct range is settled here: without a direct table it has no width, and the
    // extended block is not tried. With firstCode 32, code 65 reads the word 66 bytes into the
    // table.
    if (reader->directTable == 0) return kNoGlyphWidth;
    return ReadWordAt(reader, reader->directTable + DWORD{WORD(code - reader->firstCode)} * 2);
  }
  if (reader->extended == 0) return kNoGlyphWidth;
  WORD width = FindPairWidth(reader, code);
  if (width == kNoGlyphWidth) width = FindCommonWidth(reader, code);
  if (width == kNoGlyphWidth) width = FindArrayWidth(reader, code);
  // A search can end with kNoGlyphWidth because a read failed; turning that into 0 keeps a damaged
  // table apart from a code that simply has no width.
  return reader->ok ? width : 0;
}

int LoadDeviceFontName(DeviceDataStore* store, std::vector<BYTE>& block, DWORD recordIndex, CHAR name[16],
                       WORD& symbolSet) {
  std::unique_ptr<DeviceDataRecord> record;
  if (ReadFontRecord(store, recordIndex, record) != kDeviceDataDone) return 0;
  block = record->fields[kFontDataField].bytes;
  if (record->fields.back().entries.size() <= 1) return 1;
  if (const DeviceDataValue* text = GetRecordListEntry(record.get(), 1)) {
    std::u16string wide = text->text;
    ULONG written = 0;
    // A 16-byte name fills the buffer with no zero byte after it, so the caller's storage needs a
    // 17th byte to end it as text.
    std::memset(name, 0, kDeviceFontNameBytes);
    EngUnicodeToMultiByteN(name, kDeviceFontNameBytes, &written, wide.data(),
                           static_cast<ULONG>(wide.size() * sizeof(WCHAR)));
  }
  const DeviceDataValue* set = GetRecordListEntry(record.get(), 2);
  symbolSet = set && set->number ? static_cast<WORD>(set->number) : kDefaultSymbolSet;
  return 1;
}

namespace {
// The engine's glyph set of the first 256 codes: computed once for the
// module and given back to the engine when the module is unloaded.
struct DefaultGlyphSetOwner {
  FD_GLYPHSET* set = nullptr;
  ~DefaultGlyphSetOwner() {
    if (set) EngFreeMem(set);
  }
};
}  // namespace

FD_GLYPHSET* GetDefaultGlyphSet() {
  static DefaultGlyphSetOwner owner;
  CriticalSectionGuard guard(FontLock());
  // A failed computation leaves set null, so the next call tries again. The set belongs to owner;
  // callers share it and must not free it.
  if (!owner.set) owner.set = EngComputeGlyphSet(0, 0, 256);
  return owner.set;
}

std::vector<WCHAR> CollectTrueTypeFaceNames() {
  std::vector<WCHAR> names;
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (!dc) return names;
  EnumFontFamiliesW(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&names));
  ReleaseDC(desktop, dc);
  names.push_back(0);
  return names;
}

int EnumInstalledFonts(DeviceDataStore* store, const std::vector<WCHAR>& installed, std::vector<DWORD>& listA,
                       std::vector<DWORD>& listB) {
  listA.clear();
  listB.clear();
  std::string previous_family;
  for (DWORD index = 1;; ++index) {
    std::unique_ptr<DeviceDataRecord> record;
    uint16_t status = ReadFontRecord(store, index, record);
    if (status == kDeviceDataNotFound) break;
    // This exit leaves both lists without their closing 0, so they must not be walked after an
    // answer of 0.
    if (status != kDeviceDataDone) return 0;
    std::string family = MetricsFamilyName(record->fields[kFontDataField].bytes);
    // Only the record before is compared, so a family's records must follow one another. The index
    // test is for a first record with an empty family name, which would otherwise equal the still
    // empty previous_family.
    bool same_family = index > 1 && family == previous_family;
    if (!same_family) {
      // Remembered even when the face is installed, so the family's later records are not offered
      // instead. If records 1 and 2 are an installed family and 3 is another, A is 3, 0 and B is
      // 1, 2, 3, 0.
      previous_family = family;
      if (!Installed(installed, record->fields[kSecondNameField].text)) listA.push_back(index);
    }
    listB.push_back(index);
  }
  listA.push_back(0);
  listB.push_back(0);
  return 1;
}

LONG IntVectorLength(LONG a, LONG b) {
  int64_t x = std::llabs(a), y = std::llabs(b);
  if (x == 0) return static_cast<LONG>(y);
  if (y == 0) return static_cast<LONG>(x);
  int64_t square = x * x + y * y;
  // The double root can be slightly off for large squares, so the two loops move r to the smallest
  // whole number whose square reaches the sum: (3, 4) gives 5, (1, 1) gives 2.
  auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(square)));
  r = std::max({r, x, y});
  while (r > 0 && (r - 1) * (r - 1) >= square) --r;
  while (r * r < square) ++r;
  return static_cast<LONG>(std::max({r, x, y}));
}

}  // namespace Qvpf
