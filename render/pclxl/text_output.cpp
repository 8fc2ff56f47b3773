// Text as text.
#include "render/pclxl/text_output.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <win/winnls.h>

#include "render/context/device_setting.h"
#include "render/context/render_context.h"
#include "render/context/repeat_drawing.h"
#include "render/pclxl/device_fonts.h"
#include "render/pclxl/drawing_clip.h"
#include "render/pclxl/font_download.h"
#include "render/pclxl/font_substitution.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/paint_source.h"
#include "render/pclxl/path_drawing.h"
#include "render/pclxl/path_writer.h"
#include "render/pclxl/pclxl_encoders.h"
#include "render/pclxl/raster_image.h"

namespace Qvpf {

namespace {

// Character attributes and their operators.
enum TextCode : BYTE {
  kCharAngleAttr = 0xA1,
  kCharScaleAttr = 0xA4,
  kCharShearAttr = 0xA5,
  kTextDataAttr = 0xAB,
  kCharSubModeArrayAttr = 0xAC,
  kWritingModeAttr = 0xAD,
  kXSpacingDataAttr = 0xAF,
  kYSpacingDataAttr = 0xB0,
  kCharBoldValueAttr = 0xB1,
  kSetCharAttributesOp = 0x56,
  kSetCharAngleOp = 0x64,
  kSetCharScaleOp = 0x65,
  kSetCharShearOp = 0x66,
  kSetCharBoldValueOp = 0x7D,
  kSetCharSubModeOp = 0x81,
  kTextOp = 0xA8,
};

// BRUSHOBJ's iSolidColor holds this value when the brush is not a single solid colour;
// SelectTextColor then prints the text in colour 0.
constexpr ULONG kPatternBrush = 0xFFFFFFFF;
// Added to the shear of a font the engine asks to have slanted (FO_SIM_ITALIC), on top of any
// shear its transform already has.
constexpr float kItalicShear = 0.3162f;
constexpr float kBoldValue = 0.015f;
constexpr float kPi = 3.141592f;
constexpr DeviceSettingId kBitmapTextSetting = 1335;
constexpr DeviceSettingId kTrueTypeOptionSetting = 17;
constexpr DeviceSettingId kSubstitutionModeSetting = 292;
// The value of kTrueTypeOptionSetting under which DecideTextMethod looks for a device font to
// stand in for a TrueType face.
constexpr ULONGLONG kSubstituteDevice = 3;
constexpr BYTE kSymbolCharSet = 2;
constexpr BYTE kOemCharSet = 255;

TextStateCache& TextState(RenderContext* context) { return context->pclxl.graphics.text; }

// IFIMETRICS stores its strings as byte offsets from its own start, so the offset has to be added
// to a BYTE pointer before the cast to WCHAR.
const WCHAR* FaceName(const IFIMETRICS* ifi) {
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
}

// Windows marks the vertical variant of an East Asian face with a leading '@' in its name.
bool IsVerticalFace(const IFIMETRICS* ifi) { return FaceName(ifi)[0] == u'@'; }

bool IsEndRectangle(const RECTL& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// The rectangles (a list closed by an all-zero one, or just one) filled
// with the brush under the mix.
BOOL FillRectangles(RenderContext* context, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix, const RECTL* rects,
                    bool list) {
  const ROP4 rops = MixToRopPair(mix);
  if (!SelectPaintSource(context, kSelectBrush, brushOrigin, brush, &rops)) return FALSE;
  EmitSetNullPen(context);
  EmitSetFillMode(context, kFillEvenOdd);
  // With list set the loop runs up to the all-zero rectangle, so a list without one would be read
  // past its end. Without it the test r == rects holds for the first rectangle only, and the loop
  // body runs once.
  for (const RECTL* r = rects; list ? !IsEndRectangle(*r) : r == rects; ++r) {
    const RECTL n = Normalised(*r);
    const POINTL corners[2] = {{n.left, n.top}, {n.right, n.bottom}};
    EmitRectangle(context, corners);
  }
  return TRUE;
}

// Needs a name that is already terminated, since strlen finds where to append. snprintf cuts the
// text to the room left in the kTextFontNameBytes buffer and still writes the terminator, so a
// long name is shortened rather than overrun.
void AppendName(char* name, const char* text) {
  const size_t used = std::strlen(name);
  std::snprintf(name + used, kTextFontNameBytes - used, "%s", text);
}

template <typename... Args>
void AppendFormat(char* name, const char* format, Args... args) {
  char piece[32];
  std::snprintf(piece, sizeof piece, format, args...);
  AppendName(name, piece);
}

DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }

// The spacing of consecutive glyphs along one axis, the last entry 0.
std::vector<SHORT> Spacing(ULONG count, const GLYPHPOS* positions, bool alongX) {
  // Entry i is the distance from glyph i to glyph i + 1: x positions 100, 112 and 130 give 12, 18,
  // 0. The last glyph has no successor, so its entry keeps the initial 0. Testing i + 1 < count
  // also keeps a count of 0 from wrapping, as count - 1 would.
  std::vector<SHORT> spacing(count, 0);
  for (ULONG i = 0; i + 1 < count; ++i)
    spacing[i] =
        SHORT(alongX ? positions[i + 1].ptl.x - positions[i].ptl.x : positions[i + 1].ptl.y - positions[i].ptl.y);
  return spacing;
}

struct RunSpacing {
  std::vector<SHORT> x;
  std::vector<SHORT> y;
};

// Turns the engine's absolute glyph positions into the relative steps of the Text operator, per
// axis; an axis left empty is not written by PutSpacing. The count must be at least 1, because
// fixed.back() and positions[0] are used without a test; EmitTextRun rejects 0 beforehand.
RunSpacing Escapements(STROBJ* string, ULONG count, const GLYPHPOS* positions) {
  RunSpacing spacing;
  // A nonzero ulCharInc means a constant advance, so the steps come from it and the positions are
  // not read. Text running backwards (SO_REVERSED) gets negative steps: an increment of 20 over
  // three glyphs becomes -20, -20, 0.
  if (string->ulCharInc) {
    const SHORT step = SHORT(string->flAccel & SO_REVERSED ? -LONG(string->ulCharInc) : LONG(string->ulCharInc));
    std::vector<SHORT> fixed(count, step);
    fixed.back() = 0;
    (string->flAccel & SO_HORIZONTAL ? spacing.x : spacing.y) = std::move(fixed);
    return spacing;
  }
  bool xVaries = false, yVaries = false;
  for (ULONG i = 1; i < count; ++i) {
    xVaries = xVaries || positions[i].ptl.x != positions[0].ptl.x;
    yVaries = yVaries || positions[i].ptl.y != positions[0].ptl.y;
  }
  // A run along one axis writes only that axis, and a slanted one writes both. When nothing
  // varies, as with a single glyph, x is still filled, so the operator gets at least one spacing
  // array.
  if (xVaries || !yVaries) spacing.x = Spacing(count, positions, true);
  if (yVaries) spacing.y = Spacing(count, positions, false);
  return spacing;
}

int EmitCharAngle(RenderContext* context, WORD angle) {
  return PclxlOperatorWriter(OutputOf(context)).Uint16(kCharAngleAttr, angle).Op(kSetCharAngleOp);
}

// Shear and scale each write the angle again after them when the state is known.
int EmitAttributePair(RenderContext* context, float x, float y, BYTE attr, BYTE op) {
  if (PclxlOperatorWriter(OutputOf(context)).Real32Xy(attr, x, y).Op(op) != 0) return -1;
  TextStateCache& cache = TextState(context);
  // With an unknown state the cached angle means nothing, so it is not sent here; EmitTextRun
  // writes the run's own angle later in that case.
  return cache.unknown ? 0 : EmitCharAngle(context, cache.angle);
}

// Writes the attributes that differ from the cache, or the whole set while the cache is unknown.
// The unknown flag is left standing here, and the angle is not compared: EmitTextRun does both
// after the font and the cursor are written.
int EmitCharacterAttributes(RenderContext* context, const TextFontInfo& run) {
  TextStateCache& cache = TextState(context);
  const bool all = cache.unknown != 0;
  if (all || run.charBoldValue != cache.boldValue) {
    cache.boldValue = run.charBoldValue;
    if (PclxlOperatorWriter(OutputOf(context)).Real32(kCharBoldValueAttr, run.charBoldValue).Op(kSetCharBoldValueOp) !=
        0)
      return -1;
  }
  if (all || run.charShearX != cache.shearX || run.charShearY != cache.shearY) {
    cache.shearX = run.charShearX;
    cache.shearY = run.charShearY;
    if (EmitAttributePair(context, run.charShearX, run.charShearY, kCharShearAttr, kSetCharShearOp) != 0) return -1;
  }
  if (all || run.charScaleX != cache.charScaleX || run.charScaleY != cache.charScaleY) {
    cache.charScaleX = run.charScaleX;
    cache.charScaleY = run.charScaleY;
    if (EmitAttributePair(context, run.charScaleX, run.charScaleY, kCharScaleAttr, kSetCharScaleOp) != 0) return -1;
  }
  if (all || run.subModeVertical != cache.subMode) {
    cache.subMode = run.subModeVertical;
    if (PclxlOperatorWriter(OutputOf(context))
            .UbyteArray(kCharSubModeArrayAttr, 1, &run.subModeVertical)
            .Op(kSetCharSubModeOp) != 0)
      return -1;
  }
  if (all || run.writingModeVertical != cache.writingMode) {
    cache.writingMode = run.writingModeVertical;
    if (PclxlOperatorWriter(OutputOf(context))
            .Ubyte(kWritingModeAttr, run.writingModeVertical)
            .Op(kSetCharAttributesOp) != 0)
      return -1;
  }
  return 0;
}

int PutSpacing(RenderContext* context, const std::vector<SHORT>& spacing, BYTE attr) {
  // An empty vector marks an axis without movement; writing neither array nor attribute leaves it
  // out of the Text operator.
  if (spacing.empty()) return 0;
  if (PutSint16Array(OutputOf(context), WORD(spacing.size()), spacing.data()) != 0) return -1;
  return PutAttrId(OutputOf(context), attr);
}

// The printer's font substitution table, read on the first text that asks.
const FontSubstitutionTable* SubstitutionTable(RenderContext* context) {
  // The table is parked in the context as a raw pointer, so it outlives this call and later text
  // reuses it. Should the read give null, the next call tries again.
  if (!context->fontSubstitution) context->fontSubstitution = ReadFontSubstitutionTable(context->printer).release();
  return context->fontSubstitution;
}

const DeviceFontEntry* EntryAt(RenderContext* context, ULONG index) {
  // Entry numbers start at 1 so that 0 can mean no device font. Numbers outside 1 to
  // installedFontCount give null, which callers treat as no entry.
  if (index < 1 || index > context->installedFontCount || !context->installedFonts) return nullptr;
  return context->installedFonts[index - 1];
}

// The entry (from 1) whose key is the face's; 0 when none has it.
ULONG EntryOfFace(RenderContext* context, ULONG face) {
  const DeviceFontBlock* block = DeviceFontOfFace(context, face);
  for (ULONG i = 1; block && i <= context->installedFontCount; ++i)
    if (EntryAt(context, i)->key == block->key) return i;
  return 0;
}

// The device font standing in for the TrueType face: 0 with its entry in
// index (0 when none), -1 when the substitution fails.
int SubstituteEntry(RenderContext* context, FONTOBJ* font, ULONG* index) {
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!ifi || context->installedFontCount == 0) return 0;
  std::vector<SubstitutionCandidate> candidates;
  // Candidates are pushed in entry order, so the candidate at position n is entry n + 1; skipping
  // an entry here would break the found + 1 below.
  for (ULONG i = 1; i <= context->installedFontCount; ++i) {
    const DeviceFontEntry* entry = EntryAt(context, i);
    candidates.push_back({entry->faceName, entry->pitchAndFamily, entry->charSet, entry->weight, entry->italic});
  }
  const SubstitutionFace face{FaceName(ifi), ifi->jWinCharSet, ifi->jWinPitchAndFamily, ifi->usWinWeight,
                              (ifi->fsSelection & FM_SEL_ITALIC) || (font->flFontType & FO_SIM_ITALIC)};
  const auto mode = static_cast<DWORD>(ReadDeviceSetting(*context, kSubstitutionModeSetting, kTypeByte));
  DWORD found = 0;
  const DWORD status = FindSubstituteDeviceFont(mode, SubstitutionTable(context), face, candidates, found);
  if (status == kSubstituteFound) *index = found + 1;
  // Finding no match is no failure: the answer is 0 and index is left as it was, so the caller has
  // to set it to 0 first, as DecideTextMethod does.
  return status == kSubstituteFound || status == kSubstituteNone ? 0 : -1;
}

BYTE DownloadMethod(RenderContext* context, FONTOBJ* font) {
  const bool trueType = font->flFontType & TRUETYPE_FONTTYPE;
  // Outlines are sent only for a TrueType face while the bitmap text setting is 0; other faces, or
  // another setting, go as bitmaps. PrepareTextFont may still turn outlines into bitmaps.
  return trueType && ReadDeviceSetting(*context, kBitmapTextSetting, kTypeByte) == 0 ? kTextTrueType : kTextBitmap;
}

// Whether the device font's widths hold the character in the ANSI code page.
bool DeviceFontHolds(DeviceFontReader* reader, WCHAR character) {
  char bytes[2] = {};
  const int n = WideCharToMultiByte(GetACP(), 0, &character, 1, bytes, 2, nullptr, nullptr);
  // The conversion puts '?' in place of a character the code page lacks, so a '?' that did not
  // come from a real question mark counts as missing.
  if (n <= 0 || (n == 1 && bytes[0] == '?' && character != u'?')) return false;
  // A double-byte character is looked up with its lead byte in the high half: the bytes 0x83 0x41
  // become the code 0x8341. The BYTE casts stop a signed char from turning bytes above 0x7F
  // negative.
  const WORD code = n == 1 ? BYTE(bytes[0]) : WORD(BYTE(bytes[0]) * 256 + BYTE(bytes[1]));
  const WORD width = GetGlyphAdvanceWidth(reader, code);
  return width != 0 && width != kNoGlyphWidth;
}

}  // namespace

void ResetTextState(RenderContext* context) {
  if (!context) return;
  TextStateCache& cache = TextState(context);
  cache = TextStateCache{};
  // Has to follow the assignment above, which replaces the whole cache. While it is set, the
  // cached values are not trusted for comparison, whatever they hold.
  cache.unknown = 1;
  cache.charScaleX = 1.0f;
  cache.charScaleY = 1.0f;
  std::strcpy(cache.fontName, "No Font");
}

int AngleOfVector(float a, float b) {
  constexpr float kTiny = 1.0f / 8388608.0f;  // 2^-23
  // When both parts are nonzero, a tiny one is taken as rounding noise and zeroed, so that an
  // almost upright or level vector lands exactly on 0, 90, 180 or 270. DecomposeFontTransform
  // relies on such exact results for its unsheared cases.
  if (a != 0 && b != 0) {
    if (std::fabs(a) < kTiny) a = 0;
    if (std::fabs(b) < kTiny) b = 0;
  }
  // The zero vector also ends here and answers 0, which keeps the division by length below from
  // meeting 0.
  if (b == 0) return a >= 0 ? 0 : 180;
  if (a == 0) return b > 0 ? 90 : 270;
  const float length = std::sqrt(a * a + b * b);
  const float degrees = std::asin(b / length) * 180.0f / kPi;
  // The arcsine covers only -90 to 90, so the sign of a picks the left half. For (3, 4) it gives
  // 53; (-3, 4) becomes 180 - 53 = 127; (-3, -4) becomes 180 + 53 = 233; and (3, -4) gives -53,
  // raised to 307.
  int angle = a / length < 0 ? 180 - int(degrees) : int(degrees);
  if (angle < 0) angle += 360;
  return angle % 360;
}

int DecomposeFontTransform(float m11, float m12, float m21, float m22, TextFontInfo* run) {
  const float sx = std::hypot(m11, m12);
  const float sy = std::hypot(m21, m22);
  // The y parts are negated because device y grows downwards while the angles are counted
  // counterclockwise.
  const int ax = AngleOfVector(m11, -m12);
  const int ay = AngleOfVector(m21, -m22);
  run->charAngle = WORD(ax);
  run->charScaleX = sx;
  run->charShearY = 0;
  // The remainder can be negative in C++, hence the added 360. For an identity matrix ax is 0 and
  // ay is 270, so -270 becomes 90: the upright case, where charScaleY is the plain y length. A
  // negative m22 gives 270 instead, the mirrored case.
  const int d = ((ax - ay) % 360 + 360) % 360;
  const float r = float(d) * 0.017453289f;
  const float turned = r > kPi ? 2 * kPi - r : r;
  run->charShearX = 0;
  // Both axes lie on one line and the glyphs have no height. The 0 also tells PrepareTextFont not
  // to divide by the y scale.
  if (d == 0 || d == 180) {
    run->charScaleY = 0;
  } else if (d == 90) {
    run->charScaleY = sy;
  } else if (d == 270) {
    run->charScaleY = -sy;
  } else {
    // Adding a quarter turn makes the sine a cosine, and folding the angle into 0 to pi does not
    // change that cosine. With equal axis lengths and d = 60 the shear is -0.5 and charScaleY is
    // 0.866 times the length; past 180 the sine, and so charScaleY, turns negative.
    run->charShearX = sx != 0 ? -(std::sin(turned + 1.570796f) * sy / sx) : 0;
    run->charScaleY = std::sin(r) * sy;
  }
  return 0;
}

// Builds the name under which the font is known on the printer, so whatever makes two downloads
// differ has to be part of it. Outlines scale, and their name carries no size or angle; bitmaps
// are fixed at one size, angle and width, and their name spells those out. For bitmaps, charSize,
// charAngle and charScaleX must therefore be final before the call.
int MakeDownloadFontName(FONTOBJ* font, BYTE method, const DeviceFontEntry* device, const IFIMETRICS* ifi,
                         TextFontInfo* run) {
  char* name = run->fontName;
  std::memset(name, 0, kTextFontNameBytes);
  if (method == kTextDeviceFont) {
    std::memcpy(name, device->name, kDeviceFontNameBytes);
    run->symbolSet = device->symbolSet;
    return 0;
  }
  const WCHAR* face = FaceName(ifi);
  // Counted in bytes, as EngUnicodeToMultiByteN expects: "Arial" gives 10.
  ULONG faceBytes = 0;
  while (face[faceBytes / 2]) faceBytes += 2;
  ULONG written = 0;
  EngUnicodeToMultiByteN(name, kFontNameChars, &written, const_cast<PWSTR>(face), faceBytes);
  // The conversion reports a length but writes no terminator, so one is put here, at
  // kFontNameChars at the latest.
  name[std::min<ULONG>(written, kFontNameChars)] = 0;
  // Different fonts can share the face name EUDC, so a number identifying the font is added to
  // tell them apart: iTTUniq for outlines, which sizes of one TrueType font share, and iUniq for
  // bitmaps.
  const bool eudc = std::strcmp(name, "EUDC") == 0;
  if (method == kTextTrueType) {
    run->symbolSet = kTrueTypeSymbolSet;
    if (eudc) AppendFormat(name, ":%lx", static_cast<unsigned long>(font->iTTUniq));
    AppendName(name, ":PL");
    if (ifi->fsSelection & FM_SEL_BOLD) AppendName(name, ":B");
    if (ifi->fsSelection & FM_SEL_ITALIC) AppendName(name, ":I");
    return 0;
  }
  run->symbolSet = kBitmapSymbolSet;
  if (eudc) AppendFormat(name, ":%lx", static_cast<unsigned long>(font->iUniq));
  // The exact bit patterns are used, so sizes that differ by any fraction get different names. A
  // face Arial at size 100, angle 90 and x scale 1 becomes Arial:42C80000:005A:3F800000:BM.
  AppendFormat(name, ":%08lX", static_cast<unsigned long>(FloatBits(run->charSize)));
  AppendFormat(name, ":%04X", unsigned(run->charAngle));
  AppendFormat(name, ":%08lX", static_cast<unsigned long>(FloatBits(run->charScaleX)));
  AppendName(name, ":BM");
  if (font->flFontType & FO_SIM_BOLD) AppendName(name, ":B");
  if (font->flFontType & FO_SIM_ITALIC) AppendName(name, ":I");
  // The engine's bitmaps are already turned and widened, so the printer must not do it again. This
  // has to come after the name is built, which needs the real values.
  run->charAngle = 0;
  run->charScaleX = 1.0f;
  return 0;
}

int PrepareTextFont(RenderContext* context, FONTOBJ* font, BYTE* method, ULONG deviceFontIndex, const IFIMETRICS* ifi,
                    TextFontInfo* run, TrueTypeInfo* trueType) {
  XFORMOBJ* transform = FONTOBJ_pxoGetXform(font);
  if (!transform) return -1;
  XFORML m{};
  XFORMOBJ_iGetXform(transform, &m);
  DecomposeFontTransform(m.eM11, m.eM12, m.eM21, m.eM22, run);
  // The transform maps design units to device pixels, so the em size times the y scale is the
  // height in pixels. With 2048 units and both scales 0.05, charSize becomes 102.4, charScaleX 1
  // and charScaleY 1: the size takes over the height, charScaleY keeps only the sign, and
  // charScaleX is the width relative to the height.
  run->charSize = float(ifi->fwdUnitsPerEm);
  if (run->charScaleY != 0) {
    const float d = std::fabs(run->charScaleY);
    run->charScaleY = run->charScaleY > 0 ? 1.0f : -1.0f;
    run->charSize = float(ifi->fwdUnitsPerEm) * d;
    run->charScaleX /= d;
  }
  const bool vertical = IsVerticalFace(ifi);
  // Vertical faces and fonts whose outline data cannot be built are sent as bitmaps. The method
  // has to be settled before the name is made, since both the name and the symbol set depend on
  // it.
  if (*method == kTextTrueType && (vertical || BuildTrueTypeInfo(context, font, FaceName(ifi), trueType) != 0))
    *method = kTextBitmap;
  const DeviceFontEntry* device = EntryAt(context, deviceFontIndex);
  if (*method == kTextDeviceFont && !device) return -1;
  MakeDownloadFontName(font, *method, device, ifi, run);
  run->subModeVertical = vertical ? 1 : 0;
  run->writingModeVertical = vertical ? 1 : 0;
  // Slant and weight are already in the bitmaps, so the matching attributes go back to 0, which
  // also clears what an earlier outline run left on the printer.
  if (*method == kTextBitmap) {
    run->charShearX = run->charShearY = run->charBoldValue = 0;
    return 0;
  }
  if (font->flFontType & FO_SIM_ITALIC) run->charShearX += kItalicShear;
  run->charBoldValue = font->flFontType & FO_SIM_BOLD ? kBoldValue : 0;
  return 0;
}

int DecideTextMethod(RenderContext* context, FONTOBJ* font, STROBJ* string, BYTE* method, ULONG* deviceFontIndex) {
  *method = kTextTrueType;
  *deviceFontIndex = 0;
  // With this flag the string holds glyph indices rather than characters. Device fonts are
  // addressed by character code, so such text is downloaded.
  if (!(string->flAccel & SO_GLYPHINDEX_TEXTOUT)) {
    if (font->flFontType & DEVICE_FONTTYPE) {
      *deviceFontIndex = EntryOfFace(context, font->iFace);
      // A face the engine reports as a device font but that has no entry fails outright; the
      // download methods are not tried for it.
      if (*deviceFontIndex == 0) return -1;
      *method = kTextDeviceFont;
      return 0;
    }
    if (ReadDeviceSetting(*context, kTrueTypeOptionSetting, kTypeShort) == kSubstituteDevice) {
      if (SubstituteEntry(context, font, deviceFontIndex) != 0) return -1;
      // An index still at 0 means no device font matched, and the choice falls through to a
      // download.
      if (*deviceFontIndex) {
        *method = kTextDeviceFont;
        return 0;
      }
    }
  }
  *method = DownloadMethod(context, font);
  return 0;
}

int CheckDeviceFontCoverage(RenderContext* context, FONTOBJ* font, ULONG count, BYTE* method, WORD* characters,
                            ULONG deviceFontIndex) {
  const DeviceFontEntry* entry = EntryAt(context, deviceFontIndex);
  if (!entry) return 0;
  for (ULONG i = 0; i < count; ++i) {
    // A reference, so the mapped codes are written back into the caller's array. If the method
    // changes to a download, ChooseTextMethod replaces them with glyph handles.
    WORD& c = characters[i];
    // In Shift-JIS the no-break space becomes a plain space, and the yen sign moves to 0x5C, where
    // that set has it.
    if (entry->charSet == kShiftJisCharSet && (c == 0x00A0 || c == 0x00A5)) c = c == 0x00A0 ? 0x0020 : 0x005C;
    // Symbol characters arrive in the private range 0xF000 to 0xF0FF. Adding 0x1000 overflows the
    // 16 bits and leaves the low byte: 0xF041 becomes 0x0041.
    if ((entry->charSet == kSymbolCharSet || entry->charSet == kOemCharSet) && c >= 0xF000 && c <= 0xF0FF)
      c = static_cast<WORD>(c + 0x1000);
  }
  // The widths are tested only for a substituted face; one that is itself a device font keeps its
  // method.
  if (font->flFontType & DEVICE_FONTTYPE) return 0;
  std::vector<BYTE> block;
  CHAR name[kDeviceFontNameBytes] = {};
  WORD symbolSet = kDefaultSymbolSet;
  const DWORD record = context->fontIndex[deviceFontIndex - 1];
  DeviceFontReader reader{};
  // The conditions depend on their order: the block is loaded first, then found longer than the
  // header offset, and only then is the offset subtracted, which would wrap on a shorter block.
  // Failing any of them means the widths cannot be checked, and the face is downloaded.
  if (!LoadDeviceFontName(context->deviceData, block, record, name, symbolSet) ||
      block.size() <= kDeviceFontHeaderOffset ||
      ParseDeviceFontRecord(block.data() + kDeviceFontHeaderOffset, &reader,
                            static_cast<DWORD>(block.size() - kDeviceFontHeaderOffset)) != 0) {
    *method = DownloadMethod(context, font);
    return 0;
  }
  for (ULONG i = 0; i < count; ++i) {
    // One missing character moves the whole batch to a download, because a batch is printed in a
    // single font.
    if (DeviceFontHolds(&reader, static_cast<WCHAR>(characters[i]))) continue;
    *method = DownloadMethod(context, font);
    break;
  }
  return 0;
}

BOOL SelectTextColor(RenderContext* context, BRUSHOBJ* foreBrush, MIX mix, int pass) {
  // The low byte of the pair is the foreground operation, the one that applies to glyph pixels.
  if (EmitSetRop(context, BYTE(MixToRopPair(mix) & 0xFF)) != 0) return FALSE;
  const ULONG colour = foreBrush->iSolidColor == kPatternBrush ? 0 : foreBrush->iSolidColor;
  EmitSetPaintTxMode(context, 0);
  EmitSetSourceTxMode(context, 0);
  const bool repeat = DrawsRepeatPassTwice(context);
  if (!(repeat ? SelectRepeatPassColour(context, kSelectBrush, colour, pass)
               : SelectSolidColour(context, colour, kSelectBrush)))
    return FALSE;
  EmitSetFillMode(context, kFillEvenOdd);
  return TRUE;
}

int EmitTextRun(RenderContext* context, STROBJ* string, ULONG count, const GLYPHPOS* positions, const WORD* codes,
                const TextFontInfo& run) {
  // The arrays carry a 16-bit length, so a count of 65536 would be written as 0; an empty run has
  // no first position for the cursor.
  if (!count || count > 0xFFFF) return -1;
  const RunSpacing spacing = Escapements(string, count, positions);
  if (EmitCharacterAttributes(context, run) != 0) return -1;
  const auto nameLength = WORD(std::strlen(run.fontName));
  if (EmitSetFont(context, nameLength, reinterpret_cast<const BYTE*>(run.fontName), run.charSize, run.symbolSet) != 0)
    return -1;
  // Only the first glyph is placed absolutely; the others follow from the spacing arrays.
  if (EmitSetCursor(context, positions[0].ptl) != 0) return -1;
  TextStateCache& cache = TextState(context);
  // Compared only now because the shear and scale writes above repeat the cached angle, which is
  // still that of the previous run.
  if (cache.unknown || run.charAngle != cache.angle) {
    cache.angle = run.charAngle;
    if (EmitCharAngle(context, run.charAngle) != 0) return -1;
  }
  // In PCL XL an attribute is its value followed by its id, and the operator that uses the
  // attributes comes last.
  if (PutUint16Array(OutputOf(context), WORD(count), codes) != 0 || PutAttrId(OutputOf(context), kTextDataAttr) != 0 ||
      PutSpacing(context, spacing.x, kXSpacingDataAttr) != 0 ||
      PutSpacing(context, spacing.y, kYSpacingDataAttr) != 0 || PutOperator(OutputOf(context), kTextOp) != 0)
    return -1;
  // Cleared only once the whole run is written. If a write fails while the state is unknown, the
  // next run writes the full set again.
  cache.unknown = 0;
  return 0;
}

BOOL ChooseTextMethod(RenderContext* context, BRUSHOBJ* foreBrush, ULONG count, GLYPHPOS* positions, FONTOBJ* font,
                      STROBJ* string, const WCHAR* characters, MIX mix, int pass) {
  if (count == 0) return TRUE;
  if (!characters || !positions) return FALSE;
  if (!SelectTextColor(context, foreBrush, mix, pass)) return FALSE;
  // A copy, because the device font mapping changes codes in place and the engine's string must
  // stay as it is, not least for the second pass.
  std::vector<WORD> codes(characters, characters + count);
  BYTE method = kTextTrueType;
  ULONG deviceFont = 0;
  if (DecideTextMethod(context, font, string, &method, &deviceFont) != 0) return FALSE;
  // A lack of coverage is reported through method, not through the result.
  if (method == kTextDeviceFont) CheckDeviceFontCoverage(context, font, count, &method, codes.data(), deviceFont);
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!ifi) return FALSE;
  TextFontInfo run{};
  TrueTypeInfo trueType{};
  if (PrepareTextFont(context, font, &method, deviceFont, ifi, &run, &trueType) != 0) return FALSE;
  if (method == kTextDeviceFont) return EmitTextRun(context, string, count, positions, codes.data(), run) == 0;
  // Downloaded fonts are addressed by glyph handle, not by character, so the codes are replaced
  // before the glyphs are sent and the run is written.
  for (ULONG i = 0; i < count; ++i) codes[i] = WORD(positions[i].hg);
  const TrueTypeInfo* info = method == kTextTrueType ? &trueType : nullptr;
  if (PrepareFontDownload(context, font, string, count, method, run, info) != 0 ||
      DownloadGlyph(context, font, count, positions, method, run, info, codes.data()) != 0)
    return FALSE;
  return EmitTextRun(context, string, count, positions, codes.data(), run) == 0;
}

BOOL TextOutCore(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extraRects, RECTL* opaqueRect,
                 BRUSHOBJ* foreBrush, BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix) {
  RenderContext* context = ContextOfSurface(surface);
  if (!string || !font || !foreBrush || !IsValidRenderContext(context)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (context->HostState & kJobFailed) return FALSE;
  if (OpenDrawingPage(context) != 0) return FALSE;
  // Raster work still held back belongs under this text and has to reach the page first.
  FlushPendingRaster(context, 0);
  if (!ApplyDrawingClip(context, clip, nullptr)) return FALSE;
  // The background goes down before the glyphs, or it would cover them.
  if (opaqueRect && opaqueBrush && !FillRectangles(context, opaqueBrush, brushOrigin, mix, opaqueRect, false))
    return FALSE;
  // Each batch once, and again in the repeat pass's second colour.
  const int passes = DrawsRepeatPassTwice(context) ? 2 : 1;
  const auto drawBatch = [&](ULONG count, GLYPHPOS* batch, const WCHAR* characters) {
    for (int pass = 0; pass < passes; ++pass)
      if (!ChooseTextMethod(context, foreBrush, count, batch, font, string, characters, mix, pass)) return false;
    return true;
  };
  const WCHAR* characters = string->pwszOrg;
  // A non-null pgp means the engine supplies the whole string's glyphs in one array; otherwise
  // they are fetched in batches.
  if (string->pgp) {
    if (!drawBatch(string->cGlyphs, string->pgp, characters)) return FALSE;
  } else {
    STROBJ_vEnumStart(string);
    bool more = true;
    while (more) {
      ULONG count = 0;
      GLYPHPOS* batch = nullptr;
      // A FALSE here means no further batch follows, but the one just returned is still drawn.
      more = STROBJ_bEnum(string, &count, &batch) != FALSE;
      if (!drawBatch(count, batch, characters)) return FALSE;
      // The characters are stepped in time with the glyphs, so that each batch is paired with its
      // own part of the string.
      if (characters) characters += count;
    }
  }
  return extraRects ? FillRectangles(context, foreBrush, brushOrigin, mix, extraRects, true) : TRUE;
}

}  // namespace Qvpf
