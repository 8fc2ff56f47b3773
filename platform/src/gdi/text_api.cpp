// Text: font enumeration, metrics, drawing, glyph outlines and font data.
#include <win/winerror.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>

#include "base/case_fold.h"
#include "base/string_out.h"
#include "gdi/device_context.h"
#include "gdi/font_face.h"
#include "text/utf.h"

using qvplat::Fail;
using qvplat::gdi::DeviceContext;
using qvplat::gdi::FontFace;
using qvplat::gdi::PointD;
using qvplat::gdi::WithDc;

namespace {

// Characters one call may draw or measure: far above a line of text.
constexpr long long kMaxChars = 1 << 20;

// One laid-out line of text. glyphs and advances run in parallel, index for index, which Layout
// checks before it hands a run out, and width is the sum of the advances in device pixels.
struct Run {
  std::vector<UINT> glyphs;
  // Device advances along the baseline.
  std::vector<double> advances;
  double width = 0;
};

// The selected font of a DC as text drawing and measuring see it: the
// printer's own face where the font names one, the machine's face otherwise.
struct SelectedFont {
  // SelectedOf sets one of these two and leaves the other null. Both are null when the DC has no
  // face either, and then the font tests false; callers must check that first, since the code
  // below dereferences face whenever device is null.
  std::shared_ptr<FontFace> face;
  std::shared_ptr<qvplat::gdi::DeviceFont> device;
  explicit operator bool() const { return face || device; }
  // Both kinds of font answer in device pixels and in the same form, so the caller scales them to
  // logical units in one way.
  FontFace::Metrics Metrics() const {
    if (face) return face->PixelMetrics();
    const TEXTMETRICW tm = device->PixelMetrics();
    return FontFace::Metrics{tm.tmAscent,          tm.tmDescent,      tm.tmInternalLeading,
                             tm.tmExternalLeading, tm.tmAveCharWidth, tm.tmMaxCharWidth};
  }
  double EmPixels() const { return face ? face->EmPixels() : device->EmPixels(); }
};

// A device font wins over the machine's face, so a test of device alone tells which of the two
// paths to take.
SelectedFont SelectedOf(const DeviceContext& dc) {
  if (std::shared_ptr<qvplat::gdi::DeviceFont> device = dc.SelectedDeviceFont()) return {nullptr, device};
  return {dc.Face(), nullptr};
}

// The machine's face of the selected font; null while a printer's own face
// is selected, whose glyphs and tables only its driver and printer hold.
std::shared_ptr<FontFace> MachineFace(const DeviceContext& dc) { return dc.SelectedDeviceFont() ? nullptr : dc.Face(); }

// Glyphs of UTF-16 text (a surrogate pair is one character) or of glyph
// indices; a device font's are its driver's handles of each unit.
std::vector<UINT> GlyphsOf(const SelectedFont& font, LPCWSTR text, UINT count, bool indices) {
  std::vector<UINT> glyphs;
  for (UINT i = 0; i < count; ++i) {
    if (indices) {
      glyphs.push_back(text[i]);
      continue;
    }
    // A driver's handle is taken per UTF-16 unit, so here a surrogate pair yields two glyphs, not
    // one.
    if (font.device) {
      glyphs.push_back(static_cast<UINT>(font.device->GlyphOf(text[i])));
      continue;
    }
    char32_t ch = text[i];
    // The test of i + 1 against count keeps a high surrogate at the end of the text from reading
    // past it; an unpaired surrogate is looked up as it stands.
    if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      // The extra step of i then skips the low half.
      ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    glyphs.push_back(font.face->GlyphIndex(ch));
  }
  return glyphs;
}

// Device pixels per logical unit along the text's x axis, as the length of the transformed unit
// vector, so a rotated mapping measures like an upright one: eM11 = 3 and eM12 = 4 give 5.
double ScaleX(const DeviceContext& dc) {
  const XFORM m = dc.ToDevice();
  return std::hypot(m.eM11, m.eM12);
}

// The advances in whole device pixels from the face (the driver's for a
// device font); empty when the driver refuses them.
std::vector<double> FontAdvances(const SelectedFont& font, const std::vector<UINT>& glyphs) {
  if (font.device) return font.device->Advances(std::vector<ULONG_PTR>(glyphs.begin(), glyphs.end()));
  std::vector<double> advances;
  // The face counts in 64ths of a pixel, so 600 is 9.375 and becomes 9. Measuring and drawing both
  // take their advances from here, which keeps a measured width equal to the drawn one.
  for (UINT glyph : glyphs) advances.push_back(std::round(font.face->Advance64(glyph) / 64.0));
  return advances;
}

// Advances from the font, or the caller's logical spacing; nothing when the
// font gives no advances.
std::optional<Run> Layout(const DeviceContext& dc, const SelectedFont& font, LPCWSTR text, UINT count, UINT options,
                          const INT* dx) {
  Run run;
  run.glyphs = GlyphsOf(font, text, count, options & ETO_GLYPH_INDEX);
  const double scale = ScaleX(dc);
  // With ETO_PDY the caller's array holds x and y in pairs, so the x advance of glyph 3 is dx[6]
  // instead of dx[3].
  const UINT step = (options & ETO_PDY) ? 2 : 1;
  if (dx) {
    for (size_t i = 0; i < run.glyphs.size(); ++i) run.advances.push_back(dx[i * step] * scale);
  } else {
    run.advances = FontAdvances(font, run.glyphs);
  }
  // A refusing driver leaves the advances empty while there are glyphs, and the run is given up.
  // Empty text has none of either, so it passes as a run of width 0.
  if (run.advances.size() != run.glyphs.size()) return std::nullopt;
  for (double advance : run.advances) run.width += advance;
  return run;
}

// Turns a vertical device length into logical units. The sign is dropped because a mapping may
// point y upwards, and metrics must stay positive; a scale of zero would divide by zero, so the
// length then comes back unchanged. At 2 pixels per unit, 24 becomes 12.
double Logical(const DeviceContext& dc, double device) {
  const double scale = std::fabs(dc.DeviceHeight(1));
  return scale > 0 ? device / scale : device;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }

// Text metrics of the face in the DC's logical units.
TEXTMETRICW MetricsOf(const DeviceContext* dc, const FontFace& face, const LOGFONTW& font) {
  const FontFace::Metrics m = face.PixelMetrics();
  // Without a DC the values stay in pixels of the size the face was opened at, which is what the
  // enumeration records want.
  const auto logical = [&](LONG v) { return dc ? Round(Logical(*dc, v)) : v; };
  TEXTMETRICW tm{};
  tm.tmAscent = logical(m.ascent);
  tm.tmDescent = logical(m.descent);
  // Summed from the rounded parts, so that height equals ascent plus descent exactly: 10.4 and 3.4
  // give 10 + 3 = 13, where rounding their sum would give 14.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = logical(m.internal_leading);
  tm.tmExternalLeading = logical(m.external_leading);
  tm.tmAveCharWidth = logical(m.ave_char_width);
  tm.tmMaxCharWidth = logical(m.max_char_width);
  // Simulated bold is added in drawing and does not show in the face's own weight, so it has to be
  // reported here.
  tm.tmWeight = face.SimulatedBold() ? FW_BOLD : face.Weight();
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = (face.Italic() || face.SimulatedItalic()) ? 0xFF : 0;
  tm.tmUnderlined = font.lfUnderline ? 0xFF : 0;
  tm.tmStruckOut = font.lfStrikeOut ? 0xFF : 0;
  // The low bit set means a variable pitch, as GDI has it.
  tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE | (face.FixedPitch() ? 0 : TMPF_FIXED_PITCH) |
                                          (face.FixedPitch() ? FF_MODERN : FF_SWISS));
  // DEFAULT_CHARSET is a request to choose, not a character set a font can have, so it is answered
  // with a real one.
  tm.tmCharSet = font.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : font.lfCharSet;
  return tm;
}

// A device font's metrics in the DC's logical units.
TEXTMETRICW DeviceMetricsOf(const DeviceContext& dc, const qvplat::gdi::DeviceFont& device, const LOGFONTW& font) {
  // Starts from what the driver reports and rescales just the lengths; weight, pitch and character
  // set stay the driver's. Height is summed again after the rounding, and underline and strikeout
  // come from the logical font, since they are asked for there.
  TEXTMETRICW tm = device.PixelMetrics();
  for (LONG* v : {&tm.tmAscent, &tm.tmDescent, &tm.tmInternalLeading, &tm.tmExternalLeading, &tm.tmAveCharWidth,
                  &tm.tmMaxCharWidth})
    *v = Round(Logical(dc, *v));
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmUnderlined = font.lfUnderline ? 0xFF : 0;
  tm.tmStruckOut = font.lfStrikeOut ? 0xFF : 0;
  return tm;
}

TEXTMETRICW SelectedMetrics(const DeviceContext& dc, const SelectedFont& selected, const LOGFONTW& font) {
  return selected.device ? DeviceMetricsOf(dc, *selected.device, font) : MetricsOf(&dc, *selected.face, font);
}

// Adds the run's glyph outlines to the DC's open path in device coordinates. pen is the baseline
// start and direction a unit vector with y up, while device y runs down, hence the subtractions of
// direction.y. At 90 degrees, direction (0, 1), a glyph point (10, 0) lands at pen.y - 10,
// straight up the screen.
void AppendOutlines(DeviceContext& dc, const FontFace& face, const Run& run, PointD pen, PointD direction) {
  // points and types must grow together, one type for one point.
  qvplat::gdi::PathPoints& path = dc.State().path;
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    std::vector<double> xy;
    std::vector<BYTE> types;
    if (face.Outline(run.glyphs[i], xy, types)) {
      for (size_t p = 0; p < types.size(); ++p) {
        // Rotate the glyph with the baseline.
        const double gx = xy[2 * p], gy = xy[2 * p + 1];
        path.points.push_back(
            PointD{pen.x + gx * direction.x + gy * direction.y, pen.y - gx * direction.y + gy * direction.x});
        path.types.push_back(types[p]);
      }
    }
    // The pen moves on even when the glyph gave no outline, otherwise the glyphs after it would
    // slide into its place.
    pen.x += run.advances[i] * direction.x;
    pen.y -= run.advances[i] * direction.y;
  }
}

// What an enumeration callback is told about a face beyond its metrics: the font type argument and
// the ntmFlags bits.
struct FaceSummary {
  DWORD type;
  DWORD flags;
};

// NTM_REGULAR stands only when neither other bit does: weight 700 with italic gives NTM_BOLD and
// NTM_ITALIC, weight 400 upright gives NTM_REGULAR.
DWORD StyleFlags(LONG weight, bool italic) {
  DWORD flags = italic ? NTM_ITALIC : 0;
  if (weight >= FW_SEMIBOLD) flags |= NTM_BOLD;
  return flags ? flags : NTM_REGULAR;
}

// The presence of a glyf table decides both results: with it the face counts as TrueType, without
// it as PostScript outlines with a type of 0.
FaceSummary Summarize(const FontFace& face) {
  // The tag has its first letter in the lowest byte: 0x67 is 'g' and 0x66 is 'f'.
  const bool glyf = face.HasTable(0x66796c67);  // 'glyf'
  DWORD flags = StyleFlags(face.Weight(), face.Italic());
  flags |= glyf ? NTM_TT_OPENTYPE : NTM_PS_OPENTYPE;
  return FaceSummary{static_cast<DWORD>(glyf ? TRUETYPE_FONTTYPE : 0), flags};
}

// Cuts the name to fit and always terminates it. size counts characters including the terminator
// and must be at least 1, as size - 1 would wrap at 0. With a size of 32, a name of 40 characters
// keeps its first 31.
void CopyName(const std::u16string& name, WCHAR* out, size_t size) {
  const size_t n = std::min(name.size(), size - 1);
  std::copy(name.begin(), name.begin() + n, out);
  out[n] = 0;
}

// The printer's own faces of a printer or information DC, each as a family
// of its own, or the one the name gives.
int EnumerateDeviceFaces(const DeviceContext& dc, const std::u16string& family, FONTENUMPROCW proc, LPARAM data,
                         bool extended) {
  // 1 means "carry on", so for other DCs the caller goes straight to the installed fonts.
  if (!dc.Link() || (dc.Kind() != qvplat::gdi::DcKind::kPrinter && dc.Kind() != qvplat::gdi::DcKind::kInformation))
    return 1;
  for (const qvplat::gdi::DeviceFace& face : dc.Link()->DeviceFaces()) {
    if (!family.empty() && !qvplat::EqualsNoCase(face.face, family)) continue;
    // The callback gets a pointer to elfLogFont, the first member, and can reach the names behind
    // it through the same address.
    ENUMLOGFONTEXW elf{};
    LOGFONTW& font = elf.elfLogFont;
    // A negative height asks for an em size, so one design unit is one pixel at this height and
    // the face's metrics can be passed on as they are.
    font.lfHeight = -face.units_per_em;
    font.lfWeight = face.weight;
    font.lfItalic = face.italic;
    font.lfCharSet = face.char_set;
    font.lfOutPrecision = qvplat::gdi::kOutDevicePrecis;
    font.lfPitchAndFamily = face.pitch_and_family;
    CopyName(face.face, font.lfFaceName, LF_FACESIZE);
    CopyName(face.face, elf.elfFullName, LF_FULLFACESIZE);
    CopyName(face.weight >= FW_SEMIBOLD ? u"Bold" : u"Regular", elf.elfStyle, LF_FACESIZE);
    if (extended) CopyName(face.char_set == SHIFTJIS_CHARSET ? u"Japanese" : u"Western", elf.elfScript, LF_FACESIZE);
    NEWTEXTMETRICEXW ntm{};
    // ntmTm begins with the same fields as TEXTMETRICW, so the metrics are copied in one piece;
    // the fields that follow them are filled in below.
    std::memcpy(&ntm.ntmTm, &face.metrics, sizeof(face.metrics));
    ntm.ntmTm.ntmFlags = StyleFlags(face.weight, face.italic);
    ntm.ntmTm.ntmSizeEM = static_cast<UINT>(face.units_per_em);
    ntm.ntmTm.ntmCellHeight = static_cast<UINT>(face.metrics.tmHeight);
    ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(face.metrics.tmAveCharWidth);
    const int result = proc(&font, reinterpret_cast<const TEXTMETRICW*>(&ntm), DEVICE_FONTTYPE, data);
    // Zero from the callback ends the whole enumeration: Enumerate sees it and does not go on to
    // the installed fonts.
    if (result == 0) return 0;
  }
  return 1;
}

// All that one callback is given for an installed face, kept together so it can be cached and
// copied.
struct InstalledFaceRecord {
  ENUMLOGFONTEXW font;
  NEWTEXTMETRICEXW metrics;
  DWORD type;
};

std::optional<InstalledFaceRecord> MakeInstalledFaceRecord(const qvplat::gdi::InstalledFace& installed,
                                                           const std::u16string& name) {
  // The size passed here and the lfHeight of -2048 below belong together: the metrics have to
  // describe the font that this LOGFONT asks for.
  const std::shared_ptr<FontFace> face = FontFace::Open(installed.path, installed.index, 2048);
  if (!face) return std::nullopt;
  const FaceSummary summary = Summarize(*face);
  InstalledFaceRecord record{};
  ENUMLOGFONTEXW& elf = record.font;
  elf.elfLogFont.lfHeight = -2048;
  elf.elfLogFont.lfWeight = face->Weight();
  elf.elfLogFont.lfItalic = face->Italic();
  elf.elfLogFont.lfCharSet = ANSI_CHARSET;
  elf.elfLogFont.lfOutPrecision = OUT_TT_PRECIS;
  elf.elfLogFont.lfPitchAndFamily = face->FixedPitch() ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
  CopyName(name, elf.elfLogFont.lfFaceName, LF_FACESIZE);
  CopyName(face->FullName(), elf.elfFullName, LF_FULLFACESIZE);
  CopyName(face->Style(), elf.elfStyle, LF_FACESIZE);
  const TEXTMETRICW tm = MetricsOf(nullptr, *face, elf.elfLogFont);
  std::memcpy(&record.metrics.ntmTm, &tm, sizeof(tm));
  record.metrics.ntmTm.ntmFlags = summary.flags;
  record.metrics.ntmTm.ntmSizeEM = static_cast<UINT>(face->UnitsPerEm());
  record.metrics.ntmTm.ntmCellHeight = static_cast<UINT>(tm.tmHeight);
  record.metrics.ntmTm.ntmAvgWidth = static_cast<UINT>(tm.tmAveCharWidth);
  record.type = summary.type;
  return record;
}

// An installed face's enumeration record, made the first time it is asked
// for: the installed fonts stay as they are while the process runs, and
// opening a face costs far more than every callback made with it (each
// printer DC enumerates the families as it is made).
std::optional<InstalledFaceRecord> InstalledFaceRecordOf(const qvplat::gdi::InstalledFace& installed,
                                                         const std::u16string& name) {
  static std::mutex lock;
  static std::map<std::pair<std::string, int>, std::optional<InstalledFaceRecord>> records;
  // Held while a record is made too, so two threads cannot build the same one. Enumerate runs the
  // callback after this function has returned, so a callback may enumerate again without blocking
  // on the lock.
  const std::lock_guard<std::mutex> guard(lock);
  // One file can hold several faces, so the path alone would not tell them apart.
  const auto key = std::make_pair(installed.path, installed.index);
  auto found = records.find(key);
  // A face that fails to open is stored as an empty record, so it is not tried again on later
  // enumerations.
  if (found == records.end()) found = records.emplace(key, MakeInstalledFaceRecord(installed, name)).first;
  // Returned as a copy: Enumerate writes the script name into it and the callback gets pointers
  // into it, neither of which may alter the cached record.
  return found->second;
}

// One callback per family (no family named) or per face of the named
// family; a printer's own faces come first.
int Enumerate(HDC hdc, const std::u16string& family, FONTENUMPROCW proc, LPARAM data, bool extended) {
  if (!proc) return Fail(ERROR_INVALID_PARAMETER, 0);
  // A null DC is allowed and lists the installed fonts alone; a handle that is given but not found
  // is an error.
  const std::shared_ptr<DeviceContext> dc = hdc ? qvplat::gdi::FindDc(hdc) : nullptr;
  if (hdc && !dc) return Fail(ERROR_INVALID_HANDLE, 0);
  if (dc && EnumerateDeviceFaces(*dc, family, proc, data, extended) == 0) return 0;
  // Returned as it is when no face matches; otherwise the result is whatever the last callback
  // returned.
  int result = 1;
  std::u16string last_family;
  for (const qvplat::gdi::InstalledFace& installed : qvplat::gdi::InstalledFaces()) {
    const std::u16string name = qvplat::Utf8ToUtf16(installed.family);
    // Without a family name, an entry is skipped when its family is the one before it, so this
    // relies on InstalledFaces keeping a family's faces together: A, A, B calls back for A and B,
    // but A, B, A would report A twice.
    if (family.empty() ? name == last_family : name != family) continue;
    last_family = name;
    std::optional<InstalledFaceRecord> record = InstalledFaceRecordOf(installed, name);
    if (!record) continue;
    if (extended) CopyName(u"Western", record->font.elfScript, LF_FACESIZE);
    result = proc(&record->font.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&record->metrics), record->type, data);
    if (result == 0) break;
  }
  return result;
}

// Grey levels of GGO_GRAY2/4/8_BITMAP: 5, 17 and 65.
int GreyLevels(UINT format) { return format == GGO_GRAY2_BITMAP ? 4 : format == GGO_GRAY4_BITMAP ? 16 : 64; }

// Splits a number into 16.16 fixed point. 1.5 is 0x18000, so value 1 and fract 0x8000. Negative
// numbers keep a positive fraction: -0.25 is value -1 and fract 0xC000, that is -1 + 0.75.
FIXED ToFixed(double v) {
  const LONG fixed = static_cast<LONG>(std::lround(v * 65536));
  return FIXED{static_cast<WORD>(fixed & 0xFFFF), static_cast<SHORT>(fixed >> 16)};
}

// TTPOLYGONHEADER per contour, then TTPOLYCURVE records of lines and cubic splines (y up).
std::vector<BYTE> BezierOutline(const std::vector<double>& xy, const std::vector<BYTE>& types) {
  std::vector<BYTE> out;
  // The face's outlines have y down, as AppendOutlines uses them, so y changes sign here.
  const auto point = [&](size_t i) { return POINTFX{ToFixed(xy[2 * i]), ToFixed(-xy[2 * i + 1])}; };
  const auto append = [&](const void* p, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    out.insert(out.end(), b, b + n);
  };
  size_t i = 0;
  while (i < types.size()) {
    // Kept as an offset, not a pointer, because out may move as it grows. The header is written
    // with a size of 0, and the size is patched in once the contour is complete.
    const size_t header_at = out.size();
    TTPOLYGONHEADER header{0, TT_POLYGON_TYPE, point(i)};
    append(&header, sizeof(header));
    ++i;
    // The contour runs to the next PT_MOVETO. PT_CLOSEFIGURE is a flag added to a point's type, so
    // it is masked off before comparing.
    while (i < types.size() && (types[i] & ~PT_CLOSEFIGURE) != PT_MOVETO) {
      const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
      // Neighbouring points of one kind share a record. A move, two lines and one curve of three
      // points give a 16-byte header, a line record of 4 + 2 * 8 and a spline record of 4 + 3 * 8,
      // so cb is 64. The start point stands in the header alone.
      std::vector<POINTFX> points;
      while (i < types.size() && (types[i] & ~PT_CLOSEFIGURE) == kind) points.push_back(point(i++));
      const WORD record[2] = {static_cast<WORD>(kind == PT_BEZIERTO ? TT_PRIM_CSPLINE : TT_PRIM_LINE),
                              static_cast<WORD>(points.size())};
      append(record, sizeof(record));
      append(points.data(), points.size() * sizeof(POINTFX));
    }
    const DWORD cb = static_cast<DWORD>(out.size() - header_at);
    std::memcpy(out.data() + header_at, &cb, sizeof(cb));
  }
  return out;
}

bool Identity(const MAT2& m) {
  return m.eM11.value == 1 && m.eM11.fract == 0 && m.eM22.value == 1 && m.eM22.fract == 0 && m.eM12.value == 0 &&
         m.eM12.fract == 0 && m.eM21.value == 0 && m.eM21.fract == 0;
}

}  // namespace

int EnumFontFamiliesExW(HDC hdc, LOGFONTW* font, FONTENUMPROCW proc, LPARAM data, DWORD) {
  if (!font) return Fail(ERROR_INVALID_PARAMETER, 0);
  std::u16string family;
  // The bound matters because a face name that fills the array has no terminator. An empty name
  // asks for one callback per family.
  for (size_t i = 0; i < LF_FACESIZE && font->lfFaceName[i]; ++i) family.push_back(font->lfFaceName[i]);
  return Enumerate(hdc, family, proc, data, true);
}

int EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data) {
  return Enumerate(hdc, std::u16string(qvplat::WideArg(family)), proc, data, false);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    const SelectedFont font = SelectedOf(dc);
    if (!metrics || !font) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    *metrics = SelectedMetrics(dc, font, dc.State().font.object->font);
    return TRUE;
  });
}

int GetTextFaceW(HDC hdc, int size, LPWSTR name) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) {
    const SelectedFont font = SelectedOf(dc);
    if (!font) return Fail(ERROR_INVALID_PARAMETER, 0);
    const std::u16string& family = font.device ? font.device->Face().face : font.face->Family();
    // Counts the terminator, and is the answer when no buffer is given. For "Arial" it is 6; a
    // buffer of 4 receives "Ari" and the call returns 4.
    const int needed = static_cast<int>(family.size()) + 1;
    if (!name) return needed;
    if (size <= 0) return Fail(ERROR_INVALID_PARAMETER, 0);
    CopyName(family, name, static_cast<size_t>(size));
    return std::min(needed, size);
  });
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    const SelectedFont font = SelectedOf(dc);
    // The sign is checked before count is cast to unsigned. Null text is fine with a count of 0,
    // which measures as width 0 and the font's full height.
    if (!size || count < 0 || count > kMaxChars || (count > 0 && !text) || !font) {
      return Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    const std::optional<Run> run = Layout(dc, font, text, static_cast<UINT>(count), 0, nullptr);
    if (!run) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // The width goes back to logical units by the horizontal scale and the height by the vertical
    // one, as a mapping may stretch the two differently.
    const FontFace::Metrics m = font.Metrics();
    *size = SIZE{Round(run->width / ScaleX(dc)), Round(Logical(dc, m.ascent + m.descent))};
    return TRUE;
  });
}

BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    const SelectedFont font = SelectedOf(dc);
    // The order of the tests matters: last - first is unsigned and would wrap if last were below
    // first.
    if (!widths || last < first || last - first > kMaxChars || !font) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::u16string characters;
    for (UINT ch = first; ch <= last; ++ch) characters.push_back(static_cast<char16_t>(ch));
    const std::vector<double> advances = FontAdvances(font, GlyphsOf(font, characters.data(), last - first + 1, false));
    // Fails when a driver gives no advances, before anything is written to widths.
    if (advances.size() != characters.size()) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    for (size_t i = 0; i < advances.size(); ++i) widths[i] = Round(advances[i] / ScaleX(dc));
    return TRUE;
  });
}

DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR text, int count, LPWORD glyphs, DWORD flags) {
  return WithDc(hdc, DWORD{GDI_ERROR}, [&](DeviceContext& dc) {
    const std::shared_ptr<FontFace> face = MachineFace(dc);
    if (!text || !glyphs || count < 0 || count > kMaxChars || !face)
      return Fail(ERROR_INVALID_PARAMETER, DWORD{GDI_ERROR});
    for (int i = 0; i < count; ++i) {
      // Looks up each UTF-16 unit by itself, so the output has one index per unit and the return
      // value equals count.
      const UINT glyph = face->GlyphIndex(text[i]);
      // Glyph 0 is the font's missing glyph; it is returned as 0 unless the caller asked for the
      // 0xFFFF mark.
      glyphs[i] = static_cast<WORD>(glyph == 0 && (flags & GGI_MARK_NONEXISTING_GLYPHS) ? 0xFFFF : glyph);
    }
    return static_cast<DWORD>(count);
  });
}

// Lays the text out, finds the baseline start in device pixels from the alignment and the
// escapement, then either adds outlines to an open path or hands glyphs, positions and line
// rectangles to the DC's draw target.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    const SelectedFont selected = SelectedOf(dc);
    if (count > kMaxChars || (count > 0 && !text) || !selected) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // The printer draws its own faces: the engine has no outlines of them.
    if (selected.device && dc.State().path_open) return Fail(ERROR_NOT_SUPPORTED, FALSE);
    qvplat::gdi::DcState& state = dc.State();
    const LOGFONTW& font = state.font.object->font;
    const std::optional<Run> laid = Layout(dc, selected, text, count, options, dx);
    if (!laid) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    const Run& run = *laid;
    const FontFace::Metrics m = selected.Metrics();
    // With TA_UPDATECP the current position is the reference point, and x and y are ignored.
    const bool update = state.text_align & TA_UPDATECP;
    PointD origin = update ? dc.ToDevice(state.position.x, state.position.y) : dc.ToDevice(x, y);
    // The baseline's direction: the escapement, counter-clockwise in tenths of a degree.
    const double angle = font.lfEscapement / 10.0 * std::numbers::pi / 180;
    // A unit vector with y up, so what follows subtracts dir.y to move along the baseline on a
    // device whose y runs down.
    const PointD dir{std::cos(angle), std::sin(angle)};
    // TA_CENTER serves as the mask because its bits include that of TA_RIGHT, and TA_LEFT is 0.
    // TA_BASELINE does the same below for TA_BOTTOM and TA_TOP.
    const UINT horizontal = state.text_align & TA_CENTER;
    const double shift = horizontal == TA_CENTER ? -run.width / 2 : horizontal == TA_RIGHT ? -run.width : 0;
    const UINT vertical = state.text_align & TA_BASELINE;
    // How far the baseline lies below the reference point: the ascent for top alignment, minus the
    // descent for bottom alignment.
    const double drop = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? -m.descent : m.ascent;
    // Moves shift along the baseline and drop across it. For upright centred text 100 wide with an
    // ascent of 12 at (200, 50), shift is -50 and drop 12, so the pen starts at (150, 62).
    const PointD pen{origin.x + shift * dir.x + drop * dir.y, origin.y - shift * dir.y + drop * dir.x};
    if (update) {
      const PointD end{origin.x + (horizontal == TA_LEFT ? run.width : 0) * dir.x, origin.y};
      PointD logical;
      // The position stays where it was when the device point cannot be mapped back.
      if (dc.ToLogical(end, logical)) state.position = logical;
    }
    // face is set here, since a device font with an open path was refused above.
    if (state.path_open) {
      AppendOutlines(dc, *selected.face, run, pen, dir);
      return TRUE;
    }
    qvplat::gdi::DeviceText device;
    device.face = selected.face;
    device.device_font = selected.device;
    device.text.assign(text ? text : u"", count);
    device.glyphs = run.glyphs;
    device.options = options;
    device.escapement = font.lfEscapement;
    // Sums the unrounded advances and rounds each position, so errors do not pile up: scaled
    // spacings of 10.4 put glyphs at 0, 10, 21 and 31, where rounding each advance first would end
    // at 30.
    double along = 0;
    for (double advance : run.advances) {
      device.positions.push_back(POINTL{Round(pen.x + along * dir.x), Round(pen.y - along * dir.y)});
      along += advance;
    }
    // One device rectangle serves both ETO_OPAQUE and ETO_CLIPPED; without a rect neither option
    // has an effect.
    RECTL box{};
    if (rect) box = dc.ToDeviceRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (rect && (options & ETO_OPAQUE)) device.opaque = box;
    // A fourteenth of the em, but at least one pixel, so small text keeps its lines: an em of 42
    // gives 3, an em of 5 would round to 0 and gives 1.
    const LONG thickness = std::max<LONG>(1, Round(selected.EmPixels() / 14));
    const LONG left = Round(pen.x), right = Round(pen.x + run.width), base = Round(pen.y);
    if (font.lfUnderline) device.extra_rects.push_back(RECTL{left, base + 1, right, base + 1 + thickness});
    if (font.lfStrikeOut) {
      // A third of the ascent above the baseline: with an ascent of 30 and the baseline at 100,
      // the line starts at 90.
      const LONG middle = base - Round(m.ascent / 3.0);
      device.extra_rects.push_back(RECTL{left, middle, right, middle + thickness});
    }
    qvplat::gdi::DrawTarget* target = dc.Target();
    if (!target) return Fail(ERROR_INVALID_HANDLE, FALSE);
    qvplat::gdi::DeviceState drawing = dc.Drawing();
    // The background behind the glyphs is the opaque rectangle's job only.
    return target->TextOut(device, dc.Clip(rect && (options & ETO_CLIPPED) ? &box : nullptr), drawing) ? TRUE : FALSE;
  });
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  // Refused before the cast, which would turn a negative count into a huge one.
  if (count < 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, LPVOID buffer,
                       const MAT2* mat) {
  return WithDc(hdc, DWORD{GDI_ERROR}, [&](DeviceContext& dc) {
    const std::shared_ptr<FontFace> face = MachineFace(dc);
    // The index and hinting flags are modifiers; without them the format can be compared as a
    // plain number.
    const UINT kind = format & ~(GGO_GLYPH_INDEX | GGO_UNHINTED);
    if (!metrics || !mat || !face) return Fail(ERROR_INVALID_PARAMETER, DWORD{GDI_ERROR});
    // Only the identity matrix is taken; the glyph is drawn as the font stands.
    if (!Identity(*mat) || kind == GGO_NATIVE || kind > GGO_GRAY8_BITMAP)
      return Fail(ERROR_NOT_SUPPORTED, DWORD{GDI_ERROR});
    const UINT glyph = (format & GGO_GLYPH_INDEX) ? ch : face->GlyphIndex(ch);
    const bool mono = kind == GGO_BITMAP || kind == GGO_METRICS || kind == GGO_BEZIER;
    // Rendered even when only metrics are wanted, because the box and the advance come from the
    // image. An empty image, as a space may give, still reports a box of 1 by 1.
    const std::optional<FontFace::Glyph> image = face->Render(glyph, mono);
    if (!image) return Fail(ERROR_INVALID_PARAMETER, DWORD{GDI_ERROR});
    *metrics = GLYPHMETRICS{static_cast<UINT>(std::max<LONG>(image->width, 1)),
                            static_cast<UINT>(std::max<LONG>(image->height, 1)), POINT{image->left, image->top},
                            static_cast<SHORT>(std::lround(image->advance_64 / 64.0)), 0};
    if (kind == GGO_METRICS) return DWORD{0};
    std::vector<BYTE> data;
    if (kind == GGO_BEZIER) {
      std::vector<double> xy;
      std::vector<BYTE> types;
      if (!face->Outline(glyph, xy, types)) return Fail(ERROR_INVALID_PARAMETER, DWORD{GDI_ERROR});
      data = BezierOutline(xy, types);
    } else {
      // Rows DWORD-aligned, top row first.
      const size_t row = kind == GGO_BITMAP ? (image->width + 31) / 32 * 4 : (image->width + 3) / 4 * 4;
      data.assign(row * image->height, 0);
      const int levels = GreyLevels(kind);
      for (LONG y = 0; y < image->height; ++y) {
        const BYTE* in = image->bits.data() + static_cast<size_t>(y) * image->pitch;
        BYTE* out = data.data() + row * y;
        if (kind == GGO_BITMAP) {
          // The two rows may differ in length, so the shorter one bounds the copy; bytes not
          // covered stay 0 from the assign above.
          std::memcpy(out, in, std::min<size_t>(row, image->pitch));
          continue;
        }
        // Maps 0..255 to 0..levels with rounding: with 4 levels, 128 gives (512 + 127) / 255 = 2
        // and 255 gives 4.
        for (LONG px = 0; px < image->width; ++px) out[px] = static_cast<BYTE>((in[px] * levels + 127) / 255);
      }
    }
    // The size query, answered after the data is built so that it matches what a second call
    // copies.
    if (!buffer || size == 0) return static_cast<DWORD>(data.size());
    if (size < data.size()) return Fail(ERROR_INSUFFICIENT_BUFFER, DWORD{GDI_ERROR});
    std::memcpy(buffer, data.data(), data.size());
    return static_cast<DWORD>(data.size());
  });
}

DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, LPVOID buffer, DWORD size) {
  return WithDc(hdc, DWORD{GDI_ERROR}, [&](DeviceContext& dc) {
    const std::shared_ptr<FontFace> face = MachineFace(dc);
    if (!face) return Fail(ERROR_INVALID_PARAMETER, DWORD{GDI_ERROR});
    // Table 0 stands for the whole font file.
    const std::vector<BYTE> bytes = table == 0 ? face->FileBytes() : face->Table(table);
    // An offset equal to the size passes and leaves 0 bytes available; anything beyond would make
    // the subtraction below wrap.
    if (bytes.empty() || offset > bytes.size()) return Fail(ERROR_INVALID_PARAMETER, DWORD{GDI_ERROR});
    const DWORD available = static_cast<DWORD>(bytes.size() - offset);
    if (!buffer) return available;
    // A short buffer gets a part, not an error, so a caller can read in pieces: 100 bytes of data
    // at offset 90 with size 20 copy 10.
    const DWORD copied = std::min(size, available);
    std::memcpy(buffer, bytes.data() + offset, copied);
    return copied;
  });
}
