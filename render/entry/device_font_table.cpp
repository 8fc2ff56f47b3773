// The metrics of a device font as its font record carries them.
#include "render/entry/device_font_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <win/winnls.h>

#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"
#include "render/context/resource_module.h"
#include "render/pclxl/device_fonts.h"

namespace Qvpf {

namespace {

// Byte offsets into a font record. The record is packed, so a word may start at an odd offset (the
// weight at 17, the maximum width at 27); RecordView therefore puts values together byte by byte
// instead of casting.
enum Field : DWORD {
  kVertRes = 4,
  kHorizRes = 6,
  kAscent = 8,
  kInternalLeading = 10,
  kExternalLeading = 12,
  kItalic = 14,
  kUnderline = 15,
  kStrikeOut = 16,
  kWeight = 17,
  kCharSet = 19,
  kPitchAndFamily = 24,
  kAvgWidth = 25,
  kMaxWidth = 27,
  kFirstChar = 29,
  kLastChar = 30,
  kDefaultChar = 31,
  kBreakChar = 32,
  kFace = 39,
  kExtMetrics = 53,
  kExtentTable = 57,
  kPairKernTable = 65,
  kDriverInfo = 73,
};
constexpr DWORD kKernPairSize = 4;

// A bounded look at a record it does not own. At checks nothing itself: the range must have been
// proved with Holds, or by ReadFontRecordMetrics, before it is read.
class RecordView {
 public:
  RecordView(const BYTE* record, DWORD size) : record_(record), size_(size) {}
  uint32_t At(DWORD offset, DWORD bytes) const {
    uint32_t v = 0;
    // Little-endian, so the loop starts from the last byte: the bytes 34 12 give 0x1234.
    for (DWORD i = bytes; i-- > 0;) v = (v << 8) | record_[offset + i];
    return v;
  }
  // The sum is made in 64 bits, so an offset near 0xFFFFFFFF cannot wrap round to a small one and
  // pass.
  bool Holds(DWORD offset, uint64_t bytes) const { return offset + bytes <= size_; }
  // A zero-terminated text starting inside the record ends inside it.
  bool Ended(DWORD offset) const { return offset < size_ && std::memchr(record_ + offset, 0, size_ - offset); }

 private:
  const BYTE* record_;
  DWORD size_;
};

bool DoubleByteSet(BYTE charSet) { return charSet == 0x80 || charSet == 0x81 || charSet == 0x86 || charSet == 0x88; }

constexpr BYTE kFamilyMask = 0xF0;
constexpr DWORD kFaceChars = 32;
constexpr DWORD kFontSimulations = 3;
constexpr ULONG kBaseInfo = 0x82010;
constexpr ULONG kFixedPitchInfo = 0x401000;
constexpr ULONG kDbcsFixedPitchInfo = 0x10400000;
constexpr DeviceSettingId kDefaultFontKey = 384;
constexpr DeviceSettingId kDefaultFontTenths = 385;

struct NameRowText {
  const char16_t* device;
  const char16_t* face;
  const char16_t* family;
};

// Without a family of its own a row uses its face name. Some Times rows name one, so that bold and
// italic faces are gathered under "Times Roman" or "Times New".
constexpr NameRowText Row(const char16_t* device, const char16_t* face, const char16_t* family = nullptr) {
  return {device, face, family ? family : face};
}

constexpr NameRowText kNameRows[] = {
    Row(u"Albertus Extra Bold", u"Albertus XBd"),
    Row(u"Albertus Medium", u"Albertus Md"),
    Row(u"Antique Olive", u"AntiqueOlv"),
    Row(u"Antique Olive Bd", u"AntiqueOlv Bd"),
    Row(u"Antique Olive It", u"AntiqueOlv It"),
    Row(u"Arial", u"Arial"),
    Row(u"Arial Bd", u"Arial Bd"),
    Row(u"Arial Bd It", u"Arial BdIt"),
    Row(u"Arial It", u"Arial Italic"),
    Row(u"AvantGarde Bk", u"ITC A G Go Bk"),
    Row(u"AvantGarde Bk Obl", u"ITC A G Go BkOb"),
    Row(u"AvantGarde Demi", u"ITC A G Go Dm"),
    Row(u"AvantGarde Demi Obl", u"ITC A G Go DmOb"),
    Row(u"Bookman Demi", u"ITCBookmanDm"),
    Row(u"Bookman Demi It", u"ITCBookmanDm It"),
    Row(u"Bookman Light", u"ITCBookman Lt"),
    Row(u"Bookman Light It", u"ITCBookman LtIt"),
    Row(u"CG Omega", u"CG Omega"),
    Row(u"CG Omega Bd", u"CG Omega Bd"),
    Row(u"CG Omega Bd It", u"CG Omega BdIt"),
    Row(u"CG Omega It", u"CG Omega It"),
    Row(u"CG Times", u"CG Times"),
    Row(u"CG Times Bd", u"CG Times Bd"),
    Row(u"CG Times Bd It", u"CG Times BdIt"),
    Row(u"CG Times It", u"CG Times It"),
    Row(u"Clarendon Condensed", u"Clarendon Cd"),
    Row(u"Coronet", u"Coronet"),
    Row(u"Courier", u"Courier"),
    Row(u"Courier Bd", u"Courier Bd"),
    Row(u"Courier Bd It", u"Courier BdIt"),
    Row(u"Courier It", u"Courier Italic"),
    Row(u"CourierPS", u"CourierPS"),
    Row(u"CourierPS Bd", u"CourierPS Bd"),
    Row(u"CourierPS Bd Obl", u"CourierPS BdOb"),
    Row(u"CourierPS Obl", u"CourierPS Ob"),
    Row(u"Garamond Antiqua", u"GaramondAntiqua"),
    Row(u"Garamond Halbfett", u"Garamond Hlb"),
    Row(u"Garamond Kursiv", u"Garamond Krsv"),
    Row(u"Garamond Kurs Halb", u"GaramondKrsvHlb"),
    Row(u"Helvetica", u"Helvetica"),
    Row(u"Helvetica Bd", u"Helvetica Bd"),
    Row(u"Helvetica Bd Obl", u"Helvetica BdOb"),
    Row(u"Helvetica-Narrow", u"HelveticaNr"),
    Row(u"Helvetica-Narrow Bd", u"HelveticaNr Bd"),
    Row(u"Helvetica-Narrow Bd Obl", u"HelveticaNrBdOb"),
    Row(u"Helvetica-Narrow Obl", u"HelveticaNr Ob"),
    Row(u"Helvetica Obl", u"Helvetica Ob"),
    Row(u"Letter Gothic", u"LetterGothic"),
    Row(u"Letter Gothic Bd", u"LetterGothic Bd"),
    Row(u"Letter Gothic It", u"LetterGothic It"),
    Row(u"Marigold", u"Marigold"),
    Row(u"NewCenturySchlbk Bd", u"N C Schbk Bd"),
    Row(u"NewCenturySchlbk Bd It", u"N C Schbk BdIt"),
    Row(u"NewCenturySchlbk It", u"N C Schbk It"),
    Row(u"NewCenturySchlbk Rm", u"N C Schbk Roman"),
    Row(u"Palatino", u"Palatino Roman"),
    Row(u"Palatino Bd", u"Palatino Bd"),
    Row(u"Palatino Bd It", u"Palatino BdIt"),
    Row(u"Palatino It", u"Palatino It"),
    Row(u"Symbol", u"Symbol"),
    Row(u"SymbolPS", u"SymbolPS"),
    Row(u"Times Bd", u"Times Bd", u"Times Roman"),
    Row(u"Times Bd It", u"Times BdIt", u"Times Roman"),
    Row(u"Times It", u"Times It", u"Times Roman"),
    Row(u"Times New Roman", u"Times New"),
    Row(u"Times New Roman Bd", u"Times New Bd", u"Times New"),
    Row(u"Times New Roman Bd It", u"Times New BdIt", u"Times New"),
    Row(u"Times New Roman It", u"Times New It", u"Times New"),
    Row(u"Times Rm", u"Times Roman"),
    Row(u"Univers Bd", u"Univers Bd"),
    Row(u"Univers Bd It", u"Univers BdIt"),
    Row(u"Univers Condensed Bd", u"Univers BdCd"),
    Row(u"Univers Condensed Bd It", u"Univers BdCdIt"),
    Row(u"Univers Condensed Md", u"Univers MdCd"),
    Row(u"Univers Condensed Md It", u"Univers MdCdIt"),
    Row(u"Univers Md", u"Univers Md"),
    Row(u"Univers Md It", u"Univers MdIt"),
    Row(u"Wingdings", u"Wingdings"),
    Row(u"ZapfChancery", u"ZapfC MdIt"),
    Row(u"ZapfDingbats", u"ZapfDingbats"),
};
// NameTable's loop runs to kDeviceFontNameRows over this list, so a row added here needs the
// constant changed with it.
static_assert(std::size(kNameRows) == kDeviceFontNameRows);

// Copies no terminator: the target must be zeroed already, and the limit of 31 keeps its last
// character 0.
void CopyName(char16_t (&to)[32], const char16_t* from) {
  for (size_t i = 0; i < 31 && from[i]; ++i) to[i] = from[i];
}

struct NameTable {
  DeviceFontNameRow rows[kDeviceFontNameRows] = {};
  NameTable() {
    for (DWORD i = 0; i < kDeviceFontNameRows; ++i) {
      CopyName(rows[i].face, kNameRows[i].face);
      CopyName(rows[i].family, kNameRows[i].family);
      CopyName(rows[i].device, kNameRows[i].device);
    }
  }
};

// Code pages by character set; the symbol and OEM sets read as ANSI.
UINT CodePageOfCharSet(BYTE charSet) {
  static constexpr struct {
    BYTE charSet;
    UINT codePage;
  } kPages[] = {{0x80, 932},  {0x81, 949},  {0x86, 936},  {0x88, 950},  {0xA1, 1253}, {0xA2, 1254},
                {0xB1, 1255}, {0xB2, 1256}, {0xBA, 1257}, {0xCC, 1251}, {0xDE, 874},  {0xEE, 1250}};
  for (const auto& page : kPages)
    if (page.charSet == charSet) return page.codePage;
  return 1252;
}

WCHAR WideOf(UINT codePage, const char* bytes, int count) {
  WCHAR wide[2] = {};
  return MultiByteToWideChar(codePage, 0, bytes, count, wide, 2) > 0 ? wide[0] : WCHAR(0);
}

// The characters of one code page's single bytes, each asked of the code
// page once: a font's kerning pairs name the same few hundred bytes
// thousands of times.
class ByteCharacters {
 public:
  explicit ByteCharacters(UINT codePage) : codePage_(codePage) {}
  WCHAR Of(BYTE byte) {
    if (!known_[byte]) {
      const char narrow = static_cast<char>(byte);
      wide_[byte] = WideOf(codePage_, &narrow, 1);
      known_[byte] = true;
    }
    return wide_[byte];
  }

 private:
  UINT codePage_;
  std::array<WCHAR, 256> wide_{};
  std::array<bool, 256> known_{};
};

std::u16string NarrowToWide(const char* text) {
  // strlen relies on the terminator that ReadFontRecordMetrics has checked. Code page 1252 gives
  // one character for a byte, so the byte count is room enough; an empty text makes the conversion
  // answer 0 and leaves the result empty.
  std::u16string wide(std::strlen(text), 0);
  const int n =
      MultiByteToWideChar(1252, 0, text, static_cast<int>(wide.size()), wide.data(), static_cast<int>(wide.size()));
  wide.resize(std::max(n, 0));
  return wide;
}

const char* RecordText(const BYTE* record, DWORD offset) { return reinterpret_cast<const char*>(record + offset); }

// The wide name stored after the fixed part, terminated; its bytes.
DWORD PutName(BYTE* area, DWORD at, const std::u16string& name) {
  // Names are cut to 32 characters; FillIfiMetrics sizes its area with the same limit, so the two
  // must change together. "Courier" takes (7 + 1) * 2 = 16 bytes.
  const size_t chars = std::min<size_t>(name.size(), kFaceChars);
  std::memcpy(area + at, name.data(), chars * sizeof(WCHAR));
  std::memset(area + at + chars * sizeof(WCHAR), 0, sizeof(WCHAR));
  return static_cast<DWORD>((chars + 1) * sizeof(WCHAR));
}

// field counts 16-bit values from the start of the extended metrics, so field 7 lies at byte 14. A
// record without these metrics gives 0 whatever the field.
SHORT EtmAt(const BYTE* record, const FontRecordMetrics& m, int field) {
  if (!m.extTextMetrics) return 0;
  return static_cast<SHORT>(
      RecordView(record, m.extTextMetrics + kExtTextMetricSize).At(m.extTextMetrics + field * 2, 2));
}

// Fields of the extended text metrics, by their 16-bit position.
enum EtmField {
  kEmMinScale = 4,
  kEmCapHeight = 7,
  kEmXHeight = 8,
  kEmLowerCaseAscent = 9,
  kEmSlant = 11,
  kEmSuperScript = 12,
  kEmSubScript = 13,
  kEmSuperScriptSize = 14,
  kEmSubScriptSize = 15,
  kEmUnderlineWidth = 17,
  kEmStrikeOutWidth = 23,
};

void FillPanose(IFIMETRICS& ifi, bool fixed, BYTE family) {
  PANOSE& p = ifi.panose;
  p = PANOSE{};
  // Reads the weight FillIfiMetrics has already settled: 400 gives 5 and 700 gives 8.
  p.bWeight = static_cast<BYTE>(ifi.usWinWeight / 100 + 1);
  p.bProportion = fixed ? 9 : 0;
  switch (family) {
    case FF_ROMAN:
    case FF_DONTCARE: break;
    case FF_SWISS: p.bSerifStyle = 11; break;
    case FF_MODERN: p.bProportion = 3; break;
    case FF_SCRIPT: p.bFamilyType = 3; break;
    case FF_DECORATIVE: p.bFamilyType = 4; break;
    default: p.bFamilyType = 1; p.bSerifStyle = 1;
  }
}

// Derives a simulated style from the finished metrics, so it must run after the widths, the caret
// and the panose are set. Bold turns weight 400 into 700 and widens the average and maximum by 1;
// a style that is not italic keeps the font's own caret.
FONTDIFF Simulation(const IFIMETRICS& ifi, bool bold, bool italic) {
  FONTDIFF d{};
  d.bWeight = static_cast<BYTE>(ifi.panose.bWeight + (bold ? 1 : 0));
  d.usWinWeight = static_cast<USHORT>(ifi.usWinWeight + (bold ? 300 : 0));
  d.fsSelection = static_cast<USHORT>(ifi.fsSelection | (bold ? FM_SEL_BOLD : 0) | (italic ? FM_SEL_ITALIC : 0));
  d.fwdAveCharWidth = static_cast<FWORD>(ifi.fwdAveCharWidth + (bold ? 1 : 0));
  d.fwdMaxCharInc = static_cast<FWORD>(ifi.fwdMaxCharInc + (bold ? 1 : 0));
  d.ptlCaret = italic ? POINTL{1, 3} : ifi.ptlCaret;
  return d;
}

template <typename T>
T* HeapNew(RenderContext& context, size_t count = 1) {
  return static_cast<T*>(HeapAlloc(context.heap, HEAP_ZERO_MEMORY, sizeof(T) * count));
}

bool LoadRecord(RenderContext& context, DWORD index, std::vector<BYTE>& block, CHAR name[17], WORD& symbolSet) {
  if (!LoadDeviceFontName(context.deviceData, block, index, name, symbolSet)) return false;
  // Ensures at least one byte behind the header, so the size the callers compute by subtraction
  // cannot wrap below 0.
  return block.size() > kDeviceFontHeaderOffset;
}

DeviceFontEntry* MakeEntry(RenderContext& context, DWORD index) {
  auto* entry = HeapNew<DeviceFontEntry>(context);
  if (!entry) return nullptr;
  std::memcpy(entry->name, "Courier         ", kDeviceFontNameBytes);
  entry->symbolSet = kDefaultSymbolSet;
  std::vector<BYTE> block;
  if (!LoadRecord(context, index, block, entry->name, entry->symbolSet)) return nullptr;
  const BYTE* record = block.data() + kDeviceFontHeaderOffset;
  FontRecordMetrics m{};
  const auto size = static_cast<DWORD>(block.size() - kDeviceFontHeaderOffset);
  if (!ReadFontRecordMetrics(record, size, m)) return nullptr;
  const std::u16string face = NarrowToWide(RecordText(record, m.face));
  entry->faceName = HeapNew<WCHAR>(context, kFaceChars + 1);
  if (!entry->faceName) return nullptr;
  std::copy_n(face.begin(), std::min<size_t>(face.size(), kFaceChars), entry->faceName);
  DeviceFontReader reader{};
  ParseDeviceFontRecord(record, &reader, size);
  // A negative symbol set reads as key 0. BuildDefaultDeviceFont picks the default font by this
  // key.
  entry->key = reader.symbolSet < 0 ? 0 : static_cast<DWORD>(reader.symbolSet);
  entry->pitchAndFamily = m.pitchAndFamily;
  entry->charSet = m.charSet;
  entry->weight = m.weight;
  entry->italic = m.italic;
  return entry;
}

bool BuildFontEntries(RenderContext& context, const std::vector<DWORD>& listA, const std::vector<DWORD>& listB) {
  // The lists end with a 0, and the arrays were made as long as the lists, so the slot for that 0
  // stays null. One font that cannot be built fails the whole table.
  for (DWORD i = 0; listA[i]; ++i) {
    std::vector<BYTE> block;
    CHAR name[17] = {};
    WORD symbolSet = kDefaultSymbolSet;
    if (!LoadRecord(context, listA[i], block, name, symbolSet)) return false;
    DeviceFontBlock* font = BuildDeviceFontIfiMetrics(context, block.data() + kDeviceFontHeaderOffset,
                                                      static_cast<DWORD>(block.size() - kDeviceFontHeaderOffset));
    if (!font) return false;
    context.deviceFonts[i] = font;
  }
  for (DWORD i = 0; listB[i]; ++i) {
    DeviceFontEntry* entry = MakeEntry(context, listB[i]);
    if (!entry) return false;
    context.installedFonts[i] = entry;
  }
  return true;
}

}  // namespace

const DeviceFontNameRow* DeviceFontNameTable() {
  // Built at the first call and kept for the process, which lets a context hold a pointer to it.
  static const NameTable table;
  return table.rows;
}

// pairs must have room for kernPairCount + 1 entries, and m must come from the same record, as the
// offsets are used unchecked here. A stored pair is two character bytes and a signed 16-bit
// amount: 41 56 CE FF gives A, V and -50. Answers the bytes written.
DWORD ConvertKerningPairs(FD_KERNINGPAIR* pairs, const BYTE* record, const FontRecordMetrics& m) {
  ByteCharacters characters(CodePageOfCharSet(m.charSet));
  DWORD written = 0;
  if (m.pairKernTable) {
    RecordView v(record, m.pairKernTable + 2 + DWORD{m.kernPairCount} * kKernPairSize);
    for (DWORD i = 0; i < m.kernPairCount; ++i) {
      const DWORD at = m.pairKernTable + 2 + i * kKernPairSize;
      pairs[written++] = {characters.Of(static_cast<BYTE>(v.At(at, 1))),
                          characters.Of(static_cast<BYTE>(v.At(at + 1, 1))), static_cast<FWORD>(v.At(at + 2, 2))};
    }
  }
  // A zeroed pair ends the list, which carries no count of its own.
  pairs[written++] = FD_KERNINGPAIR{};
  return written * sizeof(FD_KERNINGPAIR);
}

// Lays out the area as IFIMETRICS, face name, family name, then FONTSIM with three FONTDIFFs, tied
// together by offsets. Answers the bytes used, or 0 with the area untouched when it is too small.
// widths must already be filled, and m must have been read from this record. Without a row the
// record's own face name serves as both names.
ULONG FillIfiMetrics(BYTE* area, DWORD areaSize, const WORD widths[kWidthTableSize], const BYTE* record,
                     const FontRecordMetrics& m, const DeviceFontNameRow* row) {
  const std::u16string own = NarrowToWide(RecordText(record, m.face));
  const std::u16string face = row ? std::u16string(row->face) : own;
  const std::u16string family = row ? std::u16string(row->family) : own;
  const size_t namesEnd = sizeof(IFIMETRICS) + (std::min<size_t>(face.size(), kFaceChars) + 1) * 2 +
                          (std::min<size_t>(family.size(), kFaceChars) + 1) * 2;
  const size_t simAt = (namesEnd + 7) & ~size_t{7};
  const size_t total = simAt + sizeof(FONTSIM) + kFontSimulations * sizeof(FONTDIFF);
  if (total > areaSize) return 0;
  std::memset(area, 0, total);
  auto& ifi = *reinterpret_cast<IFIMETRICS*>(area);
  const bool fixed = (m.pitchAndFamily & 0x0F) == 0;
  const BYTE familyBits = m.pitchAndFamily & kFamilyMask;
  const bool shiftJis = m.charSet == kShiftJisCharSet;
  DWORD at = sizeof(IFIMETRICS);
  ifi.dpwszFaceName = at;
  at += PutName(area, at, face);
  ifi.dpwszFamilyName = at;
  at += PutName(area, at, family);
  // Neither a style nor a unique name is kept: both read the family's end.
  ifi.dpwszStyleName = ifi.dpwszUniqueName = at - sizeof(WCHAR);
  ifi.jWinCharSet = m.charSet;
  ifi.jWinPitchAndFamily = static_cast<BYTE>(familyBits | (fixed ? FIXED_PITCH : VARIABLE_PITCH));
  // A missing or out-of-range weight becomes 400. The panose and the simulations are derived from
  // this value, not from the record's.
  ifi.usWinWeight = m.weight == 0 || m.weight > 1000 ? FW_NORMAL : m.weight;
  ifi.flInfo = kBaseInfo;
  if (fixed) ifi.flInfo |= kFixedPitchInfo;
  // A fixed-pitch double-byte font has full-width characters twice as wide as its half-width ones,
  // so the constant-width flag is taken back and the double-byte flags are set instead.
  if (fixed && DoubleByteSet(m.charSet))
    ifi.flInfo = (ifi.flInfo & ~ULONG{FM_INFO_CONSTANT_WIDTH}) | kDbcsFixedPitchInfo;
  ifi.fsSelection = static_cast<USHORT>((m.underline ? FM_SEL_UNDERSCORE : 0) | (m.strikeOut ? FM_SEL_STRIKEOUT : 0));
  ifi.fsType = 2;
  ifi.fwdUnitsPerEm = 1000;
  ifi.fwdLowestPPEm = EtmAt(record, m, kEmMinScale);
  ifi.fwdWinAscender = ifi.fwdMacAscender = ifi.fwdTypoAscender = m.ascent;
  // The cell is the 1000-unit em plus the internal leading, and what the ascent leaves of it is
  // the descent: ascent 900 and internal leading 100 give 200. The Windows field takes it
  // positive, the other two negative.
  const auto descender = static_cast<FWORD>(m.internalLeading - m.ascent + 1000);
  ifi.fwdWinDescender = descender;
  ifi.fwdMacDescender = ifi.fwdTypoDescender = static_cast<FWORD>(-descender);
  // The internal leading is already part of the cell, so only external leading beyond it counts:
  // external 150 and internal 100 give 50, external 80 gives 0.
  ifi.fwdMacLineGap = ifi.fwdTypoLineGap = static_cast<FWORD>(std::max(0, m.externalLeading - m.internalLeading));
  LONG average = m.avgWidth;
  if (average == 0) {
    // ReadFontRecordMetrics refuses lastChar below firstChar, so n is at least 1. Half of n is
    // added to round: widths 500 and 601 give (1101 + 1) / 2 = 551.
    const int n = m.lastChar - m.firstChar + 1;
    LONG sum = 0;
    for (int code = m.firstChar; code <= m.lastChar; ++code) sum += widths[code];
    average = (sum + n / 2) / n;
  }
  ifi.fwdAveCharWidth = static_cast<FWORD>(average);
  ifi.fwdMaxCharInc = static_cast<FWORD>(std::max<LONG>(m.maxWidth, average));
  ifi.fwdCapHeight = EtmAt(record, m, kEmCapHeight);
  ifi.fwdXHeight = EtmAt(record, m, kEmXHeight);
  ifi.fwdSubscriptYSize = EtmAt(record, m, kEmSubScriptSize);
  ifi.fwdSubscriptYOffset = EtmAt(record, m, kEmSubScript);
  ifi.fwdSuperscriptYSize = EtmAt(record, m, kEmSuperScriptSize);
  ifi.fwdSuperscriptYOffset = EtmAt(record, m, kEmSuperScript);
  const SHORT underline = EtmAt(record, m, kEmUnderlineWidth);
  ifi.fwdUnderscoreSize = underline;
  ifi.fwdUnderscorePosition = static_cast<FWORD>(-(underline / 2));
  ifi.fwdStrikeoutSize = EtmAt(record, m, kEmStrikeOutWidth);
  const SHORT lowerAscent = EtmAt(record, m, kEmLowerCaseAscent);
  // Half the lower-case ascent, but a quarter above 880: 500 gives 250, and 900 gives 225.
  ifi.fwdStrikeoutPosition = static_cast<FWORD>(lowerAscent > 880 ? lowerAscent / 4 : lowerAscent / 2);
  ifi.chFirstChar = m.firstChar;
  ifi.chLastChar = m.lastChar;
  // The record counts both characters from firstChar: 32 and a stored 96 give 128. Shift-JIS takes
  // fixed values instead, byte 0xA5 being U+FF65 in code page 932.
  ifi.chDefaultChar = shiftJis ? 0xA5 : static_cast<BYTE>(m.defaultChar + m.firstChar);
  ifi.chBreakChar = shiftJis ? 0x20 : static_cast<BYTE>(m.breakChar + m.firstChar);
  const char defaultChar = static_cast<char>(ifi.chDefaultChar), breakChar = static_cast<char>(ifi.chBreakChar);
  ifi.wcDefaultChar = shiftJis ? 0xFF65 : WideOf(1252, &defaultChar, 1);
  ifi.wcBreakChar = shiftJis ? 0x20 : WideOf(1252, &breakChar, 1);
  ifi.wcFirstChar = shiftJis ? 0 : 0xFFFF;
  ifi.wcLastChar = shiftJis ? 0xFFE5 : 0;
  // Code page 1252 is not in Unicode order above 0x7F (byte 0x80 is U+20AC), so the lowest and
  // highest characters have to be searched for.
  for (int code = 0; !shiftJis && code < kWidthTableSize; ++code) {
    const char byte = static_cast<char>(code);
    const WCHAR wide = WideOf(1252, &byte, 1);
    ifi.wcFirstChar = std::min(ifi.wcFirstChar, wide);
    ifi.wcLastChar = std::max(ifi.wcLastChar, wide);
  }
  ifi.ptlBaseline = {1, 0};
  ifi.ptlAspect = {m.horizRes, m.vertRes};
  const SHORT slant = EtmAt(record, m, kEmSlant);
  ifi.lItalicAngle = slant;
  ifi.ptlCaret = slant ? POINTL{1, 2} : POINTL{0, 1};
  ifi.rclFontBox = {0, ifi.fwdTypoAscender, ifi.fwdMaxCharInc, ifi.fwdTypoDescender};
  std::memcpy(ifi.achVendId, "Unkn", 4);
  ifi.cKerningPairs = m.kernPairCount;
  // Needs usWinWeight, and has to come before the simulations, which copy the panose weight.
  FillPanose(ifi, fixed, familyBits);
  ifi.dpFontSim = static_cast<PTRDIFF>(simAt);
  auto* sim = reinterpret_cast<FONTSIM*>(area + simAt);
  auto* diffs = reinterpret_cast<FONTDIFF*>(sim + 1);
  const bool kinds[kFontSimulations][2] = {{true, false}, {false, true}, {true, true}};
  PTRDIFF* slots[kFontSimulations] = {&sim->dpBold, &sim->dpItalic, &sim->dpBoldItalic};
  // The offsets in FONTSIM are counted from FONTSIM itself, not from the start of the area as the
  // name offsets are.
  for (DWORD i = 0; i < kFontSimulations; ++i) {
    diffs[i] = Simulation(ifi, kinds[i][0], kinds[i][1]);
    *slots[i] = reinterpret_cast<BYTE*>(&diffs[i]) - reinterpret_cast<BYTE*>(sim);
  }
  ifi.cjThis = static_cast<ULONG>(total);
  return ifi.cjThis;
}

// Builds a font in one heap block: the header, an 8-aligned metrics area, the kerning pairs if
// there are any, and a copy of the record. Parts are found by offsets, so one HeapFree releases
// the font and the caller's record may go away afterwards.
DeviceFontBlock* BuildDeviceFontIfiMetrics(RenderContext& context, const BYTE* record, DWORD size) {
  FontRecordMetrics m{};
  if (!ReadFontRecordMetrics(record, size, m)) return nullptr;
  const DWORD ifiAt = (sizeof(DeviceFontBlock) + 7) & ~DWORD{7};
  const DWORD kernAt = m.kernPairCount ? ifiAt + kIfiMetricsArea : 0;
  // One pair more than the record has, for the zeroed pair ConvertKerningPairs adds: 100 pairs
  // take 101 entries.
  const DWORD kernBytes = m.kernPairCount ? (DWORD{m.kernPairCount} + 1) * sizeof(FD_KERNINGPAIR) : 0;
  const DWORD recordAt = ifiAt + kIfiMetricsArea + kernBytes;
  const DWORD blockSize = recordAt + size;
  auto* bytes = static_cast<BYTE*>(HeapAlloc(context.heap, HEAP_ZERO_MEMORY, blockSize));
  if (!bytes) return nullptr;
  auto* block = reinterpret_cast<DeviceFontBlock*>(bytes);
  block->version = kDeviceFontBlockVersion;
  block->size = blockSize;
  block->ifiOffset = ifiAt;
  block->kernCount = m.kernPairCount;
  block->kernOffset = kernAt;
  block->recordSize = size;
  block->recordOffset = recordAt;
  std::memcpy(bytes + recordAt, record, size);
  // The record's offsets count from its own start, so m, read from the original, holds for the
  // copy as well.
  const BYTE* copy = bytes + recordAt;
  if (m.extTextMetrics) std::memcpy(block->extTextMetrics, copy + m.extTextMetrics, kExtTextMetricSize);
  // Has to come before FillIfiMetrics, which averages these widths when the record gives no
  // average.
  BuildWidthTable(block->widthTable, copy, m);
  const DeviceFontNameRow* row = reinterpret_cast<const DeviceFontNameRow*>(FindFontRecordByName(
      reinterpret_cast<const BYTE*>(DeviceFontNameTable()), kDeviceFontNameRows, RecordText(copy, m.face)));
  if (FillIfiMetrics(bytes + ifiAt, kIfiMetricsArea, block->widthTable, copy, m, row) == 0) {
    HeapFree(context.heap, 0, bytes);
    return nullptr;
  }
  if (kernAt) ConvertKerningPairs(reinterpret_cast<FD_KERNINGPAIR*>(bytes + kernAt), copy, m);
  block->widthsParsed = ParseDeviceFontRecord(copy, &block->widths, size) == 0 && block->widths.ok;
  block->key = block->widths.symbolSet < 0 ? 0 : static_cast<DWORD>(block->widths.symbolSet);
  return block;
}

// Fills the context's font lists and answers 1, or 0 when there is nothing to list or a font
// fails. The counts are set to 0 first and get their values only at the end, so a failure leaves
// no count that leads into a half-filled array.
int BuildDeviceFontTable(RenderContext& context) {
  context.deviceFontCount = 0;
  context.installedFontCount = 0;
  if (!context.deviceData || !context.heap) return 0;
  std::vector<DWORD> listA, listB;
  // The lists carry a closing 0, so a size of 1 means no font. Only listB must have one; listA may
  // be empty but for its 0.
  if (!EnumInstalledFonts(context.deviceData, CollectTrueTypeFaceNames(), listA, listB) || listB.size() < 2) return 0;
  auto* index = HeapNew<DWORD>(context, listB.size());
  context.deviceFonts = HeapNew<DeviceFontBlock*>(context, listA.size());
  context.installedFonts = HeapNew<DeviceFontEntry*>(context, listB.size());
  if (!index || !context.deviceFonts || !context.installedFonts) return 0;
  std::copy(listB.begin(), listB.end(), index);
  context.fontIndex = index;
  context.defaultFaceName = reinterpret_cast<LPCWSTR>(DeviceFontNameTable());
  if (!BuildFontEntries(context, listA, listB)) {
    context.deviceFonts = nullptr;
    context.installedFonts = nullptr;
    context.fontIndex = nullptr;
    return 0;
  }
  context.deviceFontCount = static_cast<DWORD>(listA.size() - 1);
  context.installedFontCount = static_cast<DWORD>(listB.size() - 1);
  return 1;
}

// Turns a packed resource into an FD_GLYPHSET: four 32-bit header values (size, accelerators,
// glyph count, run count), then 4 bytes for a run, its first character and length, then a 16-bit
// handle for a glyph. The result lives in area, or is null when the counts do not fit together;
// area may then be partly written.
FD_GLYPHSET* GlyphSetFromResource(const BYTE* data, ULONG size, BYTE* area, size_t areaSize) {
  constexpr DWORD kHeader = 16, kRun = 4, kHandle = 2;
  if (!data || !area || size < kHeader) return nullptr;
  RecordView v(data, size);
  const DWORD declared = v.At(0, 4), accelerators = v.At(4, 4), glyphs = v.At(8, 4), runs = v.At(12, 4);
  // The products are made in 64 bits, so huge counts cannot wrap and appear to fit.
  if (declared > size || !v.Holds(kHeader, uint64_t{runs} * kRun + uint64_t{glyphs} * kHandle)) return nullptr;
  // FD_GLYPHSET is declared with one run, so room for one is kept even when there are none; the
  // handles follow the runs.
  const uint64_t need = offsetof(FD_GLYPHSET, awcrun) + uint64_t{std::max<DWORD>(runs, 1)} * sizeof(WCRUN) +
                        uint64_t{glyphs} * sizeof(HGLYPH);
  if (need > areaSize) return nullptr;
  std::memset(area, 0, static_cast<size_t>(need));
  auto* set = reinterpret_cast<FD_GLYPHSET*>(area);
  auto* handles =
      reinterpret_cast<HGLYPH*>(area + offsetof(FD_GLYPHSET, awcrun) + std::max<DWORD>(runs, 1) * sizeof(WCRUN));
  const DWORD handlesAt = kHeader + runs * kRun;
  DWORD next = 0;
  for (DWORD run = 0; run < runs; ++run) {
    const auto first = static_cast<WCHAR>(v.At(kHeader + run * kRun, 2));
    const auto count = static_cast<USHORT>(v.At(kHeader + run * kRun + 2, 2));
    // The runs share out the glyphs, none beyond the last character.
    if (count == 0 || count > glyphs - next || DWORD{first} + count > 0x10000) return nullptr;
    // The run points at its handles inside the same area, so the finished set must not be moved.
    set->awcrun[run] = WCRUN{first, count, handles + next};
    // next runs on across the runs: with lengths 3 and 2 the second run takes handles 3 and 4.
    for (USHORT i = 0; i < count; ++i, ++next) handles[next] = v.At(handlesAt + next * kHandle, 2);
  }
  if (next != glyphs) return nullptr;
  set->cjThis = static_cast<ULONG>(need);
  set->flAccel = accelerators;
  set->cGlyphsSupported = glyphs;
  set->cRuns = runs;
  return set;
}

namespace {

constexpr int kShiftJisGlyphSetResource = 6;
constexpr int kGlyphSetResourceType = 260;

// Made once for the process from the string module's resource; a missing
// or refused resource is looked for again at the next query.
FD_GLYPHSET* ShiftJisGlyphSet() {
  // max_align_t elements align the area for the pointers inside the set, and a static area keeps
  // them valid.
  static std::vector<std::max_align_t> area(kShiftJisGlyphSetArea / sizeof(std::max_align_t));
  static FD_GLYPHSET* made = nullptr;
  if (made) return made;
  ULONG size = 0;
  const auto* data = static_cast<const BYTE*>(
      EngFindResource(GetResourceModule(), kShiftJisGlyphSetResource, kGlyphSetResourceType, &size));
  made = GlyphSetFromResource(data, size, reinterpret_cast<BYTE*>(area.data()), kShiftJisGlyphSetArea);
  return made;
}

}  // namespace

FD_GLYPHSET* QueryFontTree(RenderContext& context, ULONG face) {
  DeviceFontBlock* block = DeviceFontOfFace(&context, face);
  if (!block) return nullptr;
  if (DeviceFontIfiMetrics(block)->jWinCharSet == kShiftJisCharSet) return ShiftJisGlyphSet();
  return GetDefaultGlyphSet();
}

FD_KERNINGPAIR* DeviceFontKerningPairs(RenderContext& context, ULONG face) {
  DeviceFontBlock* block = DeviceFontOfFace(&context, face);
  if (!block || !block->kernOffset) return nullptr;
  return reinterpret_cast<FD_KERNINGPAIR*>(reinterpret_cast<BYTE*>(block) + block->kernOffset);
}

// Describes the first installed font whose key equals the configured one; without a match, answers
// 0 and leaves devInfo as it was.
int BuildDefaultDeviceFont(RenderContext& context, DEVINFO* devInfo) {
  if (!devInfo || !context.installedFonts) return 0;
  const auto wanted = static_cast<WORD>(ReadDeviceSetting(context, kDefaultFontKey, kTypeWord));
  for (DWORD i = 0; i < context.installedFontCount; ++i) {
    const DeviceFontEntry* entry = context.installedFonts[i];
    if (entry->key != wanted) continue;
    LOGFONTW& font = devInfo->lfDefaultFont;
    font = LOGFONTW{};
    const LONG resolution = static_cast<SHORT>(ReadDeviceSetting(context, kResolutionSetting, kTypeShort));
    const LONG tenths = static_cast<WORD>(ReadDeviceSetting(context, kDefaultFontTenths, kTypeWord));
    // The size is in tenths of a point and a point is 1/72 inch, hence 720: 600 dpi and 120 tenths
    // give -100. GDI reads a negative height as the character height without internal leading.
    font.lfHeight = -(resolution * tenths / 720);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = entry->charSet;
    font.lfPitchAndFamily = entry->pitchAndFamily;
    std::copy_n(entry->faceName, kFaceChars, font.lfFaceName);
    return 1;
  }
  return 0;
}

// The gate for font records: once it answers true, the face name is terminated and the tables
// named in m lie inside size bytes. The other functions read by these offsets without checking
// again, so a new offset needs its check here.
bool ReadFontRecordMetrics(const BYTE* record, DWORD size, FontRecordMetrics& m) {
  m = FontRecordMetrics{};
  if (!record || size < kFontMetricsHeaderSize) return false;
  RecordView v(record, size);
  m.vertRes = static_cast<WORD>(v.At(kVertRes, 2));
  m.horizRes = static_cast<WORD>(v.At(kHorizRes, 2));
  m.ascent = static_cast<SHORT>(v.At(kAscent, 2));
  m.internalLeading = static_cast<SHORT>(v.At(kInternalLeading, 2));
  m.externalLeading = static_cast<SHORT>(v.At(kExternalLeading, 2));
  m.italic = static_cast<BYTE>(v.At(kItalic, 1));
  m.underline = static_cast<BYTE>(v.At(kUnderline, 1));
  m.strikeOut = static_cast<BYTE>(v.At(kStrikeOut, 1));
  m.weight = static_cast<WORD>(v.At(kWeight, 2));
  m.charSet = static_cast<BYTE>(v.At(kCharSet, 1));
  m.pitchAndFamily = static_cast<BYTE>(v.At(kPitchAndFamily, 1));
  m.avgWidth = static_cast<SHORT>(v.At(kAvgWidth, 2));
  m.maxWidth = static_cast<SHORT>(v.At(kMaxWidth, 2));
  m.firstChar = static_cast<BYTE>(v.At(kFirstChar, 1));
  m.lastChar = static_cast<BYTE>(v.At(kLastChar, 1));
  m.defaultChar = static_cast<BYTE>(v.At(kDefaultChar, 1));
  m.breakChar = static_cast<BYTE>(v.At(kBreakChar, 1));
  m.face = v.At(kFace, 4);
  m.extTextMetrics = v.At(kExtMetrics, 4);
  m.extentTable = v.At(kExtentTable, 4);
  m.pairKernTable = v.At(kPairKernTable, 4);
  m.driverInfo = v.At(kDriverInfo, 4);
  if (m.lastChar < m.firstChar) return false;
  // The face name is required; for the tables below, offset 0 means that the record has none.
  if (!v.Ended(m.face)) return false;
  if (m.extTextMetrics && !v.Holds(m.extTextMetrics, kExtTextMetricSize)) return false;
  if (m.extentTable && !v.Holds(m.extentTable, (DWORD{m.lastChar} - m.firstChar + 1) * 2)) return false;
  if (m.driverInfo && !v.Ended(m.driverInfo)) return false;
  if (m.pairKernTable) {
    if (!v.Holds(m.pairKernTable, 2)) return false;
    m.kernPairCount = static_cast<WORD>(v.At(m.pairKernTable, 2));
    if (!v.Holds(m.pairKernTable + 2, uint64_t{m.kernPairCount} * kKernPairSize)) return false;
  }
  return true;
}

// Fills the whole table, also for codes the record does not cover, so a lookup finds a width there
// too.
void BuildWidthTable(WORD table[kWidthTableSize], const BYTE* record, const FontRecordMetrics& m) {
  auto width = [](SHORT w) { return static_cast<WORD>(std::max<SHORT>(w, 0)); };
  if (!m.extentTable) {
    WORD all = width(m.maxWidth);
    // The maximum is that of a full-width character and a single byte takes half of it: 1000 gives
    // 500.
    if (DoubleByteSet(m.charSet)) all /= 2;
    std::fill_n(table, kWidthTableSize, all);
    return;
  }
  RecordView v(record, m.extentTable + (DWORD{m.lastChar} - m.firstChar + 1) * 2);
  auto extent = [&](int code) { return width(static_cast<SHORT>(v.At(m.extentTable + (code - m.firstChar) * 2, 2))); };
  // The default character is stored counted from firstChar and held to lastChar: 32 + 200 with a
  // last character of 126 gives 126. Its width goes to the codes outside the range.
  int fallback = std::min<int>(m.firstChar + m.defaultChar, m.lastChar);
  std::fill_n(table, kWidthTableSize, extent(fallback));
  for (int code = m.firstChar; code <= m.lastChar; ++code) table[code] = extent(code);
}

}  // namespace Qvpf
