// The IFIMETRICS of a TrueType face, from its OS/2, head, hhea and post tables.
#include "ddi/font_metrics.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "gdi/font_face.h"

namespace qvplat::ddi {
namespace {

// Saturates where a plain cast would wrap: an unsigned table value of 40000 becomes 32767, not
// -25536.
FWORD Word(long value) { return static_cast<FWORD>(std::clamp<long>(value, -32768, 32767)); }

BYTE PitchAndFamily(const TT_OS2& os2, bool fixed) {
  // The PANOSE serif style tells sans-serif (11-13) from serif faces.
  const BYTE serif = os2.panose[1];
  // The serif style is tested before the family kind, so PANOSE bytes 2, 11 give FF_SWISS and 2, 2
  // give FF_ROMAN. An unclassified face, 0, 0, gives FF_DONTCARE.
  const BYTE family = serif >= 11 && serif <= 13 ? FF_SWISS : (os2.panose[0] == 2 ? FF_ROMAN : FF_DONTCARE);
  // Pitch sits in the low bits and family in the high four, so the two combine with a plain OR.
  return static_cast<BYTE>((fixed ? FIXED_PITCH : VARIABLE_PITCH) | family);
}

// Merges the file's own style bits (0x01 italic, 0x20 bold, 0x40 regular) with the styles GDI
// simulates.
USHORT Selection(const TT_OS2& os2, bool sim_bold, bool sim_italic) {
  USHORT selection = 0;
  if ((os2.fsSelection & 0x01) || sim_italic) selection |= FM_SEL_ITALIC;
  if ((os2.fsSelection & 0x20) || sim_bold) selection |= FM_SEL_BOLD;
  // A simulated style cancels regular: a file with 0x40 drawn in simulated bold reports bold
  // alone.
  if ((os2.fsSelection & 0x40) && !sim_bold && !sim_italic) selection |= FM_SEL_REGULAR;
  return selection;
}

// Fills every field taken from the tables; the size and the name offsets are left to
// BuildIfiMetrics. The caller holds the font's lock, because the tables belong to the FreeType
// face.
void FillFromTables(IFIMETRICS& ifi, const gdi::FontFace& font, FT_Face face, const TT_OS2& os2, const TT_Header& head,
                    const TT_HoriHeader& hhea, const TT_Postscript& post) {
  const bool fixed = font.FixedPitch();
  // The table's angle is 16.16 fixed point in degrees, the result in tenths of a degree: -819200
  // is -12.5 degrees and becomes -125.
  ifi.lItalicAngle = static_cast<LONG>(post.italicAngle / 65536.0 * 10);
  // A face may have no character map selected, hence the null test; it then counts as ANSI.
  ifi.jWinCharSet = (face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL) ? SYMBOL_CHARSET : ANSI_CHARSET;
  ifi.jWinPitchAndFamily = PitchAndFamily(os2, fixed);
  // A simulated bold reports FW_BOLD whatever weight the file states, in line with the bold bit in
  // fsSelection.
  ifi.usWinWeight = font.SimulatedBold() ? FW_BOLD : os2.usWeightClass;
  ifi.flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_RETURNS_OUTLINES |
               FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED |
               (fixed ? FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH : 0);
  ifi.fsSelection = Selection(os2, font.SimulatedBold(), font.SimulatedItalic());
  ifi.fsType = os2.fsType;
  ifi.fwdUnitsPerEm = Word(face->units_per_EM);
  ifi.fwdLowestPPEm = Word(head.Lowest_Rec_PPEM);
  ifi.fwdWinAscender = Word(os2.usWinAscent);
  // This descent is a positive distance below the baseline, while the hhea and typographic
  // descenders are signed coordinates, normally negative. All are passed on with the sign they
  // have in the file.
  ifi.fwdWinDescender = Word(os2.usWinDescent);
  ifi.fwdMacAscender = Word(hhea.Ascender);
  ifi.fwdMacDescender = Word(hhea.Descender);
  ifi.fwdMacLineGap = Word(hhea.Line_Gap);
  ifi.fwdTypoAscender = Word(os2.sTypoAscender);
  ifi.fwdTypoDescender = Word(os2.sTypoDescender);
  ifi.fwdTypoLineGap = Word(os2.sTypoLineGap);
  ifi.fwdAveCharWidth = Word(os2.xAvgCharWidth);
  ifi.fwdMaxCharInc = Word(hhea.advance_Width_Max);
  // Cap height, x-height, default and break character came with version 2 of the OS/2 table, so
  // older tables get 0 for the heights and a space for the characters.
  ifi.fwdCapHeight = Word(os2.version >= 2 ? os2.sCapHeight : 0);
  ifi.fwdXHeight = Word(os2.version >= 2 ? os2.sxHeight : 0);
  ifi.fwdSubscriptXSize = Word(os2.ySubscriptXSize);
  ifi.fwdSubscriptYSize = Word(os2.ySubscriptYSize);
  ifi.fwdSubscriptXOffset = Word(os2.ySubscriptXOffset);
  ifi.fwdSubscriptYOffset = Word(os2.ySubscriptYOffset);
  ifi.fwdSuperscriptXSize = Word(os2.ySuperscriptXSize);
  ifi.fwdSuperscriptYSize = Word(os2.ySuperscriptYSize);
  ifi.fwdSuperscriptXOffset = Word(os2.ySuperscriptXOffset);
  ifi.fwdSuperscriptYOffset = Word(os2.ySuperscriptYOffset);
  ifi.fwdUnderscoreSize = Word(post.underlineThickness);
  ifi.fwdUnderscorePosition = Word(post.underlinePosition);
  ifi.fwdStrikeoutSize = Word(os2.yStrikeoutSize);
  ifi.fwdStrikeoutPosition = Word(os2.yStrikeoutPosition);
  ifi.wcFirstChar = static_cast<WCHAR>(os2.usFirstCharIndex);
  ifi.wcLastChar = static_cast<WCHAR>(os2.usLastCharIndex);
  // A stored 0 also falls back to the space.
  ifi.wcDefaultChar = static_cast<WCHAR>(os2.version >= 2 && os2.usDefaultChar ? os2.usDefaultChar : 0x20);
  ifi.wcBreakChar = static_cast<WCHAR>(os2.version >= 2 && os2.usBreakChar ? os2.usBreakChar : 0x20);
  // The single-byte fields hold at most 0xFF, so larger characters are capped, not truncated:
  // 0x2022 becomes 0xFF, where a cast would give 0x22.
  ifi.chFirstChar = static_cast<BYTE>(std::min<unsigned>(os2.usFirstCharIndex, 0xFF));
  ifi.chLastChar = static_cast<BYTE>(std::min<unsigned>(os2.usLastCharIndex, 0xFF));
  ifi.chDefaultChar = static_cast<BYTE>(std::min<unsigned>(ifi.wcDefaultChar, 0xFF));
  ifi.chBreakChar = static_cast<BYTE>(std::min<unsigned>(ifi.wcBreakChar, 0xFF));
  ifi.ptlBaseline = {1, 0};
  ifi.ptlAspect = {1, 1};
  // The caret's direction is run over rise. A rise of 0 is replaced by the upright (0, 1),
  // whatever the run says.
  ifi.ptlCaret = hhea.caret_Slope_Rise ? POINTL{hhea.caret_Slope_Run, hhea.caret_Slope_Rise} : POINTL{0, 1};
  // The order is left, top, right, bottom. Font units run y up, so the top is yMax and lies above
  // the bottom in value.
  ifi.rclFontBox = {head.xMin, head.yMax, head.xMax, head.yMin};
  // Four characters without a terminator.
  std::memcpy(ifi.achVendId, os2.achVendID, 4);
  std::memcpy(&ifi.panose, os2.panose, sizeof(ifi.panose));
}

}  // namespace

std::vector<std::max_align_t> BuildIfiMetrics(const gdi::FontFace& font) {
  // The order must match the offsets array below: family, style, face, unique. The unique name is
  // built from family and style.
  const std::u16string names[4] = {font.Family(), font.Style(), font.FullName(), font.Family() + u" " + font.Style()};
  size_t size = sizeof(IFIMETRICS);
  // The extra unit is each name's terminator.
  for (const auto& name : names) size += (name.size() + 1) * sizeof(WCHAR);
  // Rounds up to whole elements, so 250 bytes take 16 elements of 16 bytes. The element type gives
  // the alignment IFIMETRICS needs, and the vector zeroes the memory, so fields not set later read
  // 0.
  std::vector<std::max_align_t> storage((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  auto* ifi = reinterpret_cast<IFIMETRICS*>(storage.data());
  {
    // Held until the values are copied, since the table pointers lead into the face. Nothing after
    // this block uses them.
    std::lock_guard lock(font.Lock());
    FT_Face face = font.Face();
    auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The empty vector makes
    // FontObject::Metrics return null.
    if (!os2 || !head || !hhea || !post || os2->version == 0xFFFF) return {};
    FillFromTables(*ifi, font, face, *os2, *head, *hhea, *post);
  }
  // The exact byte count, which can be less than the rounded storage.
  ifi->cjThis = static_cast<ULONG>(size);
  PTRDIFF* offsets[4] = {&ifi->dpwszFamilyName, &ifi->dpwszStyleName, &ifi->dpwszFaceName, &ifi->dpwszUniqueName};
  // Names are packed behind the structure, and each offset counts from its start. A five-letter
  // family takes 12 bytes, so the style name begins at sizeof(IFIMETRICS) + 12.
  size_t at = sizeof(IFIMETRICS);
  auto* bytes = reinterpret_cast<BYTE*>(ifi);
  for (int i = 0; i < 4; ++i) {
    *offsets[i] = static_cast<PTRDIFF>(at);
    // Copies the terminator too, and advances by the same amount as the size sum above, so the
    // last name ends exactly at cjThis.
    std::memcpy(bytes + at, names[i].c_str(), (names[i].size() + 1) * sizeof(WCHAR));
    at += (names[i].size() + 1) * sizeof(WCHAR);
  }
  // The offsets are relative, so the result stays valid when the vector is moved or copied.
  return storage;
}

}  // namespace qvplat::ddi
