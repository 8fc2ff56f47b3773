// An installed font face opened at one size through FreeType, chosen by
// fontconfig from a logical font.
#include "gdi/font_face.h"

#include <fontconfig/fontconfig.h>

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <tuple>

#include "text/utf.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the address sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__.
// Should both hold, the two identical definitions do not clash.
#define QV_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_LEAK_CHECKED 1
#endif
#ifdef QV_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace qvplat::gdi {

namespace {

// The bytes of a font file, read once for the process: each font a
// program makes opens its face again, and a job makes one a page.
std::shared_ptr<const std::vector<BYTE>> FontFileBytes(const std::string& path) {
  // The lock is held while the file is read, so threads that want the same file at once read it
  // only once. Entries are never removed, so the bytes stay in memory for the life of the process.
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const std::vector<BYTE>>> files;
  std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<const std::vector<BYTE>>& cached = files[path];
  if (cached) return cached;
  auto bytes = std::make_shared<std::vector<BYTE>>();
  // Opening at the end makes tellg give the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  if (size > 0) {
    bytes->resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) bytes->clear();
  }
  // A file that could not be read is cached as an empty vector. The pointer is not null, so later
  // calls return the empty bytes without trying again.
  cached = bytes;
  return cached;
}

}  // namespace

namespace {

// One FreeType library for the process; opening and closing faces is
// serialised on it, as FreeType asks.
std::mutex library_lock;
// The library is set up on the first call and never closed here. If that fails, the null result is
// kept and Load refuses every face.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
  }();
  return library;
}

// A size GDI would use when the logical font gives none.
constexpr double kDefaultEmPixels = 16;

std::u16string FaceName(const LOGFONTW& font) {
  std::u16string name;
  // The bound matters because a name that fills the whole array has no terminator.
  for (size_t i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i) name.push_back(font.lfFaceName[i]);
  return name;
}

// The generic family fontconfig substitutes when no face is named.
const char* GenericFamily(BYTE pitch_and_family) {
  // The low two bits hold the pitch and the high four the family. Pitch is tested first, so a
  // fixed-pitch roman font gets \"monospace\", not \"serif\".
  if ((pitch_and_family & 0x3) == FIXED_PITCH || (pitch_and_family & 0xF0) == FF_MODERN) return "monospace";
  if ((pitch_and_family & 0xF0) == FF_ROMAN) return "serif";
  return "sans-serif";
}

// fontconfig loses a few blocks while it parses its configuration, in
// every process that looks a font up. The configuration is loaded once,
// before the first look-up, with the leak checker of a sanitized build
// told to pass over what that load allocates: reported, those blocks would
// have their stacks symbolized at the exit of every such process.
void LoadFontConfiguration() {
  static const bool loaded = [] {
#ifdef QV_LEAK_CHECKED
    // Lives until the lambda returns, so the leak checker is off for FcInit alone.
    __lsan::ScopedDisabler not_leaks;
#endif
    return FcInit() == FcTrue;
  }();
  (void)loaded;
}

struct MatchedFile {
  std::string path;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

std::optional<MatchedFile> MatchFile(const LOGFONTW& font) {
  LoadFontConfiguration();
  FcPattern* pattern = FcPatternCreate();
  const std::string family = Utf16ToUtf8(FaceName(font));
  FcPatternAddString(
      pattern, FC_FAMILY,
      reinterpret_cast<const FcChar8*>(family.empty() ? GenericFamily(font.lfPitchAndFamily) : family.c_str()));
  // FW_DONTCARE is 0 and becomes 400. The clamp keeps odd values within the 1 to 1000 that
  // OpenType weights span before they are turned into fontconfig's own scale, where 700 becomes
  // 200.
  const LONG weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp<LONG>(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // fontconfig requires both substitutions before a match. The match is the nearest font, not an
  // exact one, so a family that is not installed normally still yields a file.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  MatchedFile file;
  FcChar8* path = nullptr;
  // The string belongs to `match`, so it is copied before the pattern is destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file.path = reinterpret_cast<char*>(path);
  FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &file.weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &file.slant);
  FcPatternDestroy(match);
  if (file.path.empty()) return std::nullopt;
  return file;
}

LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }

// Outline decomposition into a GetPath list, in pixels, y down.
struct OutlineSink {
  // Both vectors are the caller's and grow in step, two coordinates for each type byte.
  std::vector<double>* xy;
  std::vector<BYTE>* types;
  // The last point added, kept because a quadratic segment needs its start and FreeType passes
  // only the control and end points.
  double last_x = 0;
  double last_y = 0;
  bool open = false;
  void Add(const FT_Vector* v, BYTE type) {
    // FreeType gives 1/64 pixels with y up: 96 becomes 1.5, and y changes its sign.
    last_x = v->x / 64.0;
    last_y = -v->y / 64.0;
    xy->push_back(last_x);
    xy->push_back(last_y);
    types->push_back(type);
  }
  void Close() {
    // The closing line is expressed by a flag on the contour's last point, not by repeating the
    // first one.
    if (open && !types->empty()) types->back() |= PT_CLOSEFIGURE;
    open = false;
  }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  // FreeType does not announce the end of a contour, so the start of the next one closes it.
  // Outline closes the last.
  sink->Close();
  sink->Add(to, PT_MOVETO);
  sink->open = true;
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->Add(to, PT_LINETO);
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->Add(c1, PT_BEZIERTO);
  sink->Add(c2, PT_BEZIERTO);
  sink->Add(to, PT_BEZIERTO);
  return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  // A quadratic segment as the cubic with control points 2/3 of the way to its control point.
  const double x0 = sink->last_x * 64, y0 = -sink->last_y * 64;
  // The start is first turned back into FreeType's units and y direction, since CubicTo converts
  // again. With start 0, control 96 and end 192 on one axis, the cubic's control points are 64 and
  // 128.
  const FT_Vector c1{static_cast<FT_Pos>(x0 + 2.0 / 3 * (control->x - x0)),
                     static_cast<FT_Pos>(y0 + 2.0 / 3 * (control->y - y0))};
  const FT_Vector c2{static_cast<FT_Pos>(to->x + 2.0 / 3 * (control->x - to->x)),
                     static_cast<FT_Pos>(to->y + 2.0 / 3 * (control->y - to->y))};
  return CubicTo(&c1, &c2, to, user);
}

// Judges by the extension alone, in any letter case, without opening the file.
bool IsSfntFile(const std::string& path) {
  constexpr std::string_view kSfntExtensions[] = {".ttf", ".ttc", ".otf", ".otc"};
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = path.substr(dot);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of a UTF-8 path can be.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(std::begin(kSfntExtensions), std::end(kSfntExtensions), extension) != std::end(kSfntExtensions);
}

}  // namespace

std::vector<InstalledFace> InstalledFaces() {
  LoadFontConfiguration();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::vector<InstalledFace> faces;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8 *family = nullptr, *style = nullptr, *file = nullptr;
    InstalledFace face;
    // A face without a family or a file is skipped; a missing style is only left empty.
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
      continue;
    }
    if (FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) == FcResultMatch) {
      face.style = reinterpret_cast<char*>(style);
    }
    face.family = reinterpret_cast<char*>(family);
    face.path = reinterpret_cast<char*>(file);
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &face.index);
    faces.push_back(std::move(face));
  }
  // The strings read above belong to the set, and each face has copied them by now.
  if (set) FcFontSetDestroy(set);
  // Of the files that hold one style of a family, the OpenType and TrueType
  // ones come first: they are what the enumeration gives for the family,
  // and FreeType opens them several times faster than Type 1 files.
  std::sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
    // false sorts before true, so the files with an sfnt extension lead within one family and
    // style.
    const bool a_type1 = !IsSfntFile(a.path), b_type1 = !IsSfntFile(b.path);
    return std::tie(a.family, a.style, a_type1, a.path, a.index) <
           std::tie(b.family, b.style, b_type1, b.path, b.index);
  });
  // unique drops neighbours only, so it relies on the sort, which puts repeats with the same
  // family and style side by side.
  faces.erase(std::unique(faces.begin(), faces.end(),
                          [](const InstalledFace& a, const InstalledFace& b) {
                            return a.path == b.path && a.index == b.index;
                          }),
              faces.end());
  return faces;
}

// Loading comes first because turning a height into an em size needs the face's own units. A
// negative height is the em size itself, a positive one the height of the cell, and 0 takes the
// default. With 1000 units per em and a cell of 1200, a height of 24 gives an em of 20 pixels.
std::shared_ptr<FontFace> FontFace::Match(const LOGFONTW& font, double height) {
  const std::optional<MatchedFile> file = MatchFile(font);
  if (!file) return nullptr;
  std::shared_ptr<FontFace> face(new FontFace);
  if (!face->Load(file->path, file->index)) return nullptr;
  double em = kDefaultEmPixels;
  if (height < 0) em = -height;
  if (height > 0) em = height * face->UnitsPerEm() / face->CellUnits();
  face->SetEmPixels(em);
  const LONG wanted = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
  // A style is simulated only where the face found lacks it: asking for 700 and getting 400
  // thickens the glyphs, while getting 600 does not.
  face->SetSimulations(wanted >= FW_SEMIBOLD && face->weight_ < FW_SEMIBOLD, font.lfItalic && !face->italic_);
  return face;
}

std::shared_ptr<FontFace> FontFace::Open(const std::string& path, int index, double em_pixels) {
  std::shared_ptr<FontFace> face(new FontFace);
  if (!face->Load(path, index)) return nullptr;
  face->SetEmPixels(em_pixels);
  return face;
}

bool FontFace::Load(const std::string& path, int index) {
  // Creating a face changes the shared library, so this takes the process-wide lock and not the
  // face's own `lock_`.
  std::lock_guard<std::mutex> guard(library_lock);
  if (!Library() || FT_New_Face(Library(), path.c_str(), index, &face_) != 0) {
    // Null tells the destructor that there is nothing to release. A face that opens but is not
    // scalable keeps its pointer, and the destructor frees it.
    face_ = nullptr;
    return false;
  }
  if (!FT_IS_SCALABLE(face_)) return false;
  path_ = path;
  index_ = index;
  family_ = Utf8ToUtf16(face_->family_name ? face_->family_name : "");
  style_ = Utf8ToUtf16(face_->style_name ? face_->style_name : "");
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  // Without an OS/2 table the weight is only known as bold or normal, from the style flag.
  weight_ = os2 ? os2->usWeightClass : ((face_->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
  italic_ = (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  return true;
}

FontFace::~FontFace() {
  std::lock_guard<std::mutex> guard(library_lock);
  if (face_) FT_Done_Face(face_);
}

void FontFace::SetEmPixels(double em_pixels) {
  // The bounds keep the size between 1 and 1048576 in the 1/64 units passed to FreeType.
  em_pixels_ = std::clamp(em_pixels, 1.0 / 64, 16384.0);
  std::lock_guard<std::mutex> guard(lock_);
  // Cached advances belong to the old size; an empty cache makes Advance64 build a new one.
  advances_.clear();
  // At 72 dots per inch a point is one pixel, so 16 pixels are passed as 1024. The width of 0
  // means the same as the height.
  FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(em_pixels_ * 64)), 72, 72);
}

void FontFace::SetSimulations(bool bold, bool italic) {
  sim_bold_ = bold;
  sim_italic_ = italic;
}

std::u16string FontFace::FullName() const {
  if (style_.empty() || style_ == u"Regular" || style_ == u"Book") return family_;
  return family_ + u" " + style_;
}

bool FontFace::FixedPitch() const { return FT_IS_FIXED_WIDTH(face_); }
// The fallback also keeps the divisions by this value away from 0.
int FontFace::UnitsPerEm() const { return face_->units_per_EM ? face_->units_per_EM : 2048; }

double FontFace::CellUnits() const {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  // FreeType's descender is normally negative, so it is subtracted, while the OS/2 descent is a
  // positive distance and is added. A cell that is not positive falls back to the em, because
  // Match divides by the result.
  const double cell = os2 ? os2->usWinAscent + os2->usWinDescent : face_->ascender - face_->descender;
  return cell > 0 ? cell : UnitsPerEm();
}

FontFace::Metrics FontFace::PixelMetrics() const {
  std::lock_guard<std::mutex> guard(lock_);
  const double scale = em_pixels_ / UnitsPerEm();
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  const double ascent_units = os2 ? os2->usWinAscent : face_->ascender;
  const double descent_units = os2 ? os2->usWinDescent : -face_->descender;
  Metrics m{};
  m.ascent = Round(ascent_units * scale);
  m.descent = Round(descent_units * scale);
  // The part of the cell beyond the em: an ascent of 19 and a descent of 5 at an em of 20 give 4.
  m.internal_leading = std::max<LONG>(0, m.ascent + m.descent - Round(em_pixels_));
  const double typo_gap = face_->height - (face_->ascender - face_->descender);
  // The terms reduce to the line height less the cell: 1300 - 1200 = 100 units, which is 2 pixels
  // at a scale of 0.02. A negative gap becomes 0 below.
  const double win_gap = (face_->ascender - face_->descender) + typo_gap - (ascent_units + descent_units);
  m.external_leading = std::max<LONG>(0, Round(win_gap * scale));
  m.ave_char_width = os2 && os2->xAvgCharWidth > 0 ? Round(os2->xAvgCharWidth * scale) : Round(em_pixels_ / 2);
  m.max_char_width = Round(face_->max_advance_width * scale);
  if (sim_bold_) {
    ++m.ave_char_width;
    ++m.max_char_width;
  }
  return m;
}

UINT FontFace::GlyphIndex(char32_t ch) const {
  std::lock_guard<std::mutex> guard(lock_);
  return FT_Get_Char_Index(face_, ch);
}

std::optional<FontFace::Glyph> FontFace::Render(UINT glyph, bool mono, LONG escapement) const {
  // The face has a single glyph slot that each load overwrites, so the lock is held until the
  // bitmap has been copied out.
  std::lock_guard<std::mutex> guard(lock_);
  // Embedded bitmaps are refused so that the slot holds an outline, which the slant, the
  // emboldening and the rotation below need.
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT)) != 0) {
    return std::nullopt;
  }
  FT_GlyphSlot slot = face_->glyph;
  if (sim_italic_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The slant GDI gives a simulated italic: x += y / 3.
    FT_Matrix shear{0x10000, 0x5555, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  // 64 is one pixel, added in width only; the advance below grows by the same amount.
  if (sim_bold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_EmboldenXY(&slot->outline, 64, 0);
  // Escapement is in tenths of a degree, so multiples of 3600 need no turn. 900 gives a cosine of
  // 0 and a sine of 1, a quarter turn counter-clockwise. The turn comes after the slant and the
  // thickening, which work along the upright glyph's own axes.
  if (escapement % 3600 != 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    const double angle = escapement / 10.0 * 3.14159265358979323846 / 180;
    const FT_Fixed c = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 0x10000));
    const FT_Fixed s = static_cast<FT_Fixed>(std::lround(std::sin(angle) * 0x10000));
    FT_Matrix rotation{c, -s, s, c};
    FT_Outline_Transform(&slot->outline, &rotation);
  }
  if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
  const FT_Bitmap& bitmap = slot->bitmap;
  Glyph out;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = bitmap.width;
  out.height = bitmap.rows;
  out.mono = mono;
  out.pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
  out.advance_64 = slot->advance.x + (sim_bold_ ? 64 : 0);
  out.bits.resize(static_cast<size_t>(out.pitch) * out.height);
  for (LONG y = 0; y < out.height; ++y) {
    // A negative pitch means that the bottom row is stored first, so rows are taken from the end.
    // The copy is top-down with a positive pitch either way.
    const BYTE* row = bitmap.pitch < 0 ? bitmap.buffer + static_cast<ptrdiff_t>(out.height - 1 - y) * out.pitch
                                       : bitmap.buffer + static_cast<ptrdiff_t>(y) * out.pitch;
    std::memcpy(out.bits.data() + static_cast<size_t>(y) * out.pitch, row, out.pitch);
  }
  return out;
}

LONG FontFace::Advance64(UINT glyph) const {
  constexpr LONG kUnknown = -1, kRefused = -2;
  std::lock_guard<std::mutex> guard(lock_);
  // Filled on first use after a change of size. At least one entry is made, so the cache does not
  // look empty again.
  if (advances_.empty()) advances_.assign(static_cast<size_t>(std::max<FT_Long>(face_->num_glyphs, 1)), kUnknown);
  if (glyph >= advances_.size()) return 0;
  LONG& advance = advances_[glyph];
  if (advance == kUnknown) {
    FT_Fixed hinted = 0;
    // The advance comes in 1/65536 pixels and is rounded to 1/64: 8 pixels, 0x80000, become 512. A
    // glyph FreeType refuses is remembered as such, so it is not asked for again.
    advance = FT_Get_Advance(face_, glyph, FT_LOAD_TARGET_MONO, &hinted) == 0
                  ? static_cast<LONG>((hinted + 0x200) >> 10)
                  : kRefused;
  }
  if (advance == kRefused) return 0;
  // The bold pixel is added outside the cache, so SetSimulations need not clear it.
  return advance + (sim_bold_ ? 64 : 0);
}

bool FontFace::Outline(UINT glyph, std::vector<double>& xy, std::vector<BYTE>& types) const {
  std::lock_guard<std::mutex> guard(lock_);
  // Hinting is left off, so the points keep the scaled design shape instead of being fitted to the
  // pixel grid.
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
  if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  OutlineSink sink{&xy, &types};
  // Points are appended as the decomposition goes, so a failure can leave part of the glyph in the
  // caller's vectors.
  if (FT_Outline_Decompose(&face_->glyph->outline, &funcs, &sink) != 0) return false;
  sink.Close();
  return true;
}

const std::vector<BYTE>& FontFace::FileBytes() const {
  // Each face fetches its pointer once and then holds a share in the process-wide copy, so the
  // returned reference lives as long as the face.
  std::call_once(file_once_, [this] { file_ = FontFileBytes(path_); });
  return *file_;
}

namespace {

// GetFontData's tag holds the four letters in memory order; FreeType's reads them big-endian.
FT_ULong FreeTypeTag(DWORD tag) {
  // Reverses the four bytes: \"cmap\" arrives as 0x70616D63 and leaves as 0x636D6170.
  return ((tag & 0xFF) << 24) | ((tag & 0xFF00) << 8) | ((tag >> 8) & 0xFF00) | (tag >> 24);
}

}  // namespace

std::vector<BYTE> FontFace::Table(DWORD tag) const {
  std::lock_guard<std::mutex> guard(lock_);
  FT_ULong length = 0;
  // A first call with no buffer and a length of 0 only asks for the size; the second one fills the
  // buffer. A missing table, an empty one and a failed read all return an empty vector.
  if (FT_Load_Sfnt_Table(face_, FreeTypeTag(tag), 0, nullptr, &length) != 0 || length == 0) return {};
  std::vector<BYTE> table(length);
  if (FT_Load_Sfnt_Table(face_, FreeTypeTag(tag), 0, table.data(), &length) != 0) return {};
  return table;
}

bool FontFace::HasTable(DWORD tag) const {
  std::lock_guard<std::mutex> guard(lock_);
  FT_ULong length = 0;
  // Asks for the length without reading the table. One of length 0 counts as absent, in line with
  // Table.
  return FT_Load_Sfnt_Table(face_, FreeTypeTag(tag), 0, nullptr, &length) == 0 && length > 0;
}

}  // namespace qvplat::gdi
