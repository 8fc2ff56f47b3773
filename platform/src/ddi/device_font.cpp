// A printer's own face realised on its DC.
#include "ddi/device_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ddi/driver_device.h"

namespace qvplat::ddi {
namespace {

// A name of the driver's IFIMETRICS, read inside the structure's own size.
std::u16string IfiName(const IFIMETRICS& ifi, PTRDIFF offset) {
  std::u16string name;
  // Names lie after the fixed structure, so an offset inside it, or at or past cjThis, gives an
  // empty name.
  if (offset < static_cast<PTRDIFF>(sizeof(IFIMETRICS)) || offset >= static_cast<PTRDIFF>(ifi.cjThis)) return name;
  const BYTE* at = reinterpret_cast<const BYTE*>(&ifi) + offset;
  const BYTE* end = reinterpret_cast<const BYTE*>(&ifi) + ifi.cjThis;
  // The walk stops at cjThis even when the terminator is missing, and memcpy copes with a name at
  // an odd address.
  for (; at + sizeof(char16_t) <= end; at += sizeof(char16_t)) {
    char16_t ch;
    std::memcpy(&ch, at, sizeof(ch));
    if (!ch) break;
    name.push_back(ch);
  }
  return name;
}

bool IfiFixedPitch(const IFIMETRICS& ifi) { return ifi.jWinPitchAndFamily & FIXED_PITCH; }

// The face's metrics in its own units, as font enumeration reports them.
TEXTMETRICW NotionalMetrics(const IFIMETRICS& ifi) {
  TEXTMETRICW tm{};
  tm.tmAscent = ifi.fwdWinAscender;
  tm.tmDescent = ifi.fwdWinDescender;
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // The part of the cell beyond the em: ascent 1900 and descent 500 with 2048 units per em give
  // 2400 - 2048 = 352.
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - ifi.fwdUnitsPerEm);
  tm.tmExternalLeading = std::max<LONG>(0, ifi.fwdMacLineGap);
  tm.tmAveCharWidth = ifi.fwdAveCharWidth;
  tm.tmMaxCharWidth = ifi.fwdMaxCharInc;
  tm.tmWeight = ifi.usWinWeight;
  tm.tmDigitizedAspectX = ifi.ptlAspect.x;
  tm.tmDigitizedAspectY = ifi.ptlAspect.y;
  tm.tmFirstChar = ifi.wcFirstChar;
  tm.tmLastChar = ifi.wcLastChar;
  tm.tmDefaultChar = ifi.wcDefaultChar;
  tm.tmBreakChar = ifi.wcBreakChar;
  tm.tmItalic = (ifi.fsSelection & FM_SEL_ITALIC) ? 0xFF : 0;
  // The low bit set means a variable pitch, as GDI has it.
  tm.tmPitchAndFamily = static_cast<BYTE>((ifi.jWinPitchAndFamily & 0xF0) | gdi::kTmpfDevice |
                                          (IfiFixedPitch(ifi) ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = ifi.jWinCharSet;
  return tm;
}

gdi::DeviceFace FaceOf(ULONG index, const IFIMETRICS& ifi) {
  gdi::DeviceFace face;
  face.index = index;
  face.family = IfiName(ifi, ifi.dpwszFamilyName);
  face.face = IfiName(ifi, ifi.dpwszFaceName);
  if (face.face.empty()) face.face = face.family;
  face.weight = ifi.usWinWeight;
  face.italic = ifi.fsSelection & FM_SEL_ITALIC;
  face.char_set = ifi.jWinCharSet;
  // Here the set bit means a fixed pitch, the reverse of the tmPitchAndFamily bit in
  // NotionalMetrics.
  face.pitch_and_family = static_cast<BYTE>((ifi.jWinPitchAndFamily & 0xF0) | (IfiFixedPitch(ifi) ? FIXED_PITCH : 0));
  face.units_per_em = ifi.fwdUnitsPerEm;
  face.metrics = NotionalMetrics(ifi);
  return face;
}

// A style is simulated only when it is asked for and the face lacks it: bold on weight 400 sets
// FO_SIM_BOLD, on 700 it doesn't.
FLONG Simulations(const gdi::DeviceFace& face, bool bold, bool italic) {
  FLONG flags = 0;
  if (bold && face.weight < FW_SEMIBOLD) flags |= FO_SIM_BOLD;
  if (italic && !face.italic) flags |= FO_SIM_ITALIC;
  return flags;
}

// Rounds 28.4 fixed point to the nearest pixel: 200 is 12.5 pixels and gives (200 + 8) / 16 = 13.
LONG WholePixels(FIX fix) { return (fix + gdi::kFixOne / 2) / gdi::kFixOne; }

}  // namespace

// The list stays empty unless the driver supplies all four queries. Entries keep the driver's
// pointers to its metrics and glyph set without copying the data, so that memory has to outlast
// them and the fonts made from them.
DriverFaces::DriverFaces(const DriverDevice& device, ULONG count) {
  auto query = device.Hook<PFN_DrvQueryFont>(INDEX_DrvQueryFont);
  auto tree = device.Hook<PFN_DrvQueryFontTree>(INDEX_DrvQueryFontTree);
  auto data = device.Hook<PFN_DrvQueryFontData>(INDEX_DrvQueryFontData);
  if (!query || !tree || !data || !device.Hook<PFN_DrvQueryAdvanceWidths>(INDEX_DrvQueryAdvanceWidths)) return;
  for (ULONG index = 1; index <= count; ++index) {
    ULONG_PTR id = 0;
    IFIMETRICS* ifi = query(device.Dhpdev(), 0, index, &id);
    // A structure shorter than IFIMETRICS can't be read field by field, and the em size must be
    // positive because MakeMetrics divides by it.
    if (!ifi || ifi->cjThis < sizeof(IFIMETRICS) || ifi->fwdUnitsPerEm <= 0) continue;
    auto* glyphs = static_cast<FD_GLYPHSET*>(tree(device.Dhpdev(), 0, index, QFT_GLYPHSET, &id));
    // Without its glyph set no character reaches the face.
    if (!glyphs || glyphs->cRuns == 0) continue;
    entries_.push_back(Entry{FaceOf(index, *ifi), FontObject::DriverFace{device.Dhpdev(), index, ifi, glyphs, data}});
  }
}

// Skipped faces leave gaps in the numbering, which starts at 1, so the search goes by index and
// not by position.
const DriverFaces::Entry* DriverFaces::Find(ULONG index) const {
  for (const Entry& entry : entries_)
    if (entry.face.index == index) return &entry;
  return nullptr;
}

DriverDeviceFont::DriverDeviceFont(const DriverDevice& device, const DriverFaces::Entry& entry, double em_pixels,
                                   SIZE dpi, LONG escapement, bool bold, bool italic)
    : face_(entry.face),
      driver_(entry.driver),
      widths_(device.Hook<PFN_DrvQueryAdvanceWidths>(INDEX_DrvQueryAdvanceWidths)),
      em_pixels_(em_pixels),
      object_(entry.driver, em_pixels, dpi, escapement, Simulations(entry.face, bold, italic)) {
  // This runs in the body because the driver is handed object_, which has to be built by then.
  metrics_ = MakeMetrics();
}

// Starts from the face's notional metrics and puts the driver's measured extents in their place,
// or scales them when the query fails. At 50 pixels for an em of 2048 units, an ascent of 1900
// scales to 46.
TEXTMETRICW DriverDeviceFont::MakeMetrics() {
  const IFIMETRICS& ifi = *driver_.metrics;
  const double scale = em_pixels_ / ifi.fwdUnitsPerEm;
  const auto scaled = [&](LONG v) { return static_cast<LONG>(std::lround(v * scale)); };
  TEXTMETRICW tm = face_.metrics;
  FD_DEVICEMETRICS extents{};
  const bool answered =
      driver_.query(driver_.dhpdev, &object_, QFD_MAXEXTENTS, HGLYPH_INVALID, nullptr, &extents, sizeof(extents)) >= 0;
  tm.tmAscent = answered ? WholePixels(extents.fxMaxAscender) : scaled(tm.tmAscent);
  tm.tmDescent = answered ? WholePixels(extents.fxMaxDescender) : scaled(tm.tmDescent);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(em_pixels_)));
  tm.tmExternalLeading = answered ? WholePixels(extents.lNonLinearExtLeading) : scaled(tm.tmExternalLeading);
  tm.tmAveCharWidth = scaled(tm.tmAveCharWidth);
  // When the driver answers but leaves cxMax at 0, the notional width is scaled instead.
  tm.tmMaxCharWidth = answered && extents.cxMax ? static_cast<LONG>(extents.cxMax) : scaled(tm.tmMaxCharWidth);
  if (SimulatedBold()) tm.tmWeight = FW_BOLD;
  if (SimulatedItalic()) tm.tmItalic = 0xFF;
  return tm;
}

bool DriverDeviceFont::Lookup(char16_t ch, HGLYPH& glyph) const {
  const FD_GLYPHSET& set = *driver_.glyphs;
  for (ULONG run = 0; run < set.cRuns; ++run) {
    const WCRUN& r = set.awcrun[run];
    if (ch < r.wcLow || ch - r.wcLow >= r.cGlyphs) continue;
    // A run without a handle table uses the character code itself as the handle.
    glyph = r.phg ? r.phg[ch - r.wcLow] : HGLYPH{ch};
    return true;
  }
  return false;
}

// A character outside the glyph set falls back to the face's default character, and to 0 when that
// is missing too.
HGLYPH DriverDeviceFont::GlyphOf(char16_t ch) const {
  HGLYPH glyph = 0;
  if (Lookup(ch, glyph) || Lookup(static_cast<char16_t>(face_.metrics.tmDefaultChar), glyph)) return glyph;
  return 0;
}

// An empty result means there are no widths: nothing was asked for, or the driver's query failed.
std::vector<double> DriverDeviceFont::Advances(const std::vector<HGLYPH>& glyphs) {
  std::vector<double> advances;
  if (glyphs.empty() || !widths_) return advances;
  std::vector<HGLYPH> handles = glyphs;
  std::vector<USHORT> widths(glyphs.size());
  if (!widths_(driver_.dhpdev, &object_, QAW_GETWIDTHS, handles.data(), widths.data(),
               static_cast<ULONG>(handles.size())))
    return advances;
  // 12.4 fixed point, as the driver answers.
  for (USHORT width : widths) advances.push_back(width / static_cast<double>(gdi::kFixOne));
  return advances;
}

}  // namespace qvplat::ddi
