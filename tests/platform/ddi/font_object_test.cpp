// A TrueType FONTOBJ answers what FreeType reads from the same file: the
// monochrome glyph bitmaps (rows MSB first), the face's metrics and the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <win/winddi.h>

#include "ddi/font_object.h"
#include "ddi/string_object.h"
#include "gdi/font_face.h"

namespace {

using qvplat::ddi::FontObject;
using qvplat::ddi::StringObject;

// Checks the font and string objects handed to a driver against a second reading of the same font.
// The font tests open a face at a 50 pixel em, wrap it in a FontObject and question it through the
// FONTOBJ, XFORMOBJ and PATHOBJ services. The answers are compared with FreeType opened separately
// on the same path, with the raw bytes of the file, or with what the face itself reports. The
// string test feeds known glyphs and positions in and expects them back in order from the
// enumeration. The DejaVu fonts must be installed at these paths.
constexpr char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
// Both sides use this one size; bitmaps and advances only compare equal while the engine's face
// and the reference share it.
constexpr double kEmPixels = 50;

// FreeType opened by the test itself: what the engine's answers must equal.
class Reference {
 public:
  explicit Reference(const char* path) {
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, path, 0, &face_);
    // The size is in 26.6 points, 50 * 64 = 3200, and at 72 dpi a point is a pixel, so the em is
    // 50 pixels. The width of 0 means the same as the height.
    FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(kEmPixels * 64), 72, 72);
  }
  // The face goes first: FT_Done_FreeType also destroys the faces still open in the library, so
  // the other order would release it twice.
  ~Reference() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Face face() const { return face_; }
  // The result refers to the face's single glyph slot, and the next call overwrites it. Callers
  // read bitmap_left, bitmap_top and the advance from that same slot, so those are valid only
  // after this call. NO_BITMAP keeps strikes embedded in the font out, so the outline is what gets
  // rendered.
  const FT_Bitmap& Mono(FT_UInt glyph) {
    FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO);
    FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO);
    return face_->glyph->bitmap;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The face must stay declared before the object: members are initialized in declaration order, and
// the object is built from the face.
struct Font {
  explicit Font(const char* path)
      : face(qvplat::gdi::FontFace::Open(path, 0, kEmPixels)), object(face, SIZE{300, 300}) {}
  std::shared_ptr<qvplat::gdi::FontFace> face;
  FontObject object;
};

TEST(FontObject, GlyphBitmapsEqualFreeTypeMonochromeRendering) {
  Font font(kSans);
  ASSERT_TRUE(font.face);
  Reference reference(kSans);
  // The set includes a descender (g), a wide glyph (W), one of several contours (%) and one
  // outside ASCII (U+00E9).
  for (char32_t ch : {U'A', U'g', U'W', U'%', U'\u00e9'}) {
    SCOPED_TRACE(static_cast<int>(ch));
    HGLYPH glyph = font.face->GlyphIndex(ch);
    // Glyph 0 is the font's missing-glyph box; it would match the reference too and prove nothing
    // about the character.
    ASSERT_NE(glyph, 0u);
    PVOID out = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(&font.object, FO_GLYPHBITS, 1, &glyph, &out), 1u);
    const auto* data = static_cast<const GLYPHDATA*>(out);
    const GLYPHBITS* bits = data->gdf.pgb;
    // Renders before the origin and advance below are read from the slot.
    const FT_Bitmap& mono = reference.Mono(static_cast<FT_UInt>(glyph));
    ASSERT_EQ(bits->sizlBitmap.cx, static_cast<LONG>(mono.width));
    ASSERT_EQ(bits->sizlBitmap.cy, static_cast<LONG>(mono.rows));
    EXPECT_EQ(bits->ptlOrigin.x, reference.face()->glyph->bitmap_left);
    // FreeType counts bitmap_top upwards from the baseline while the driver's y runs down, hence
    // the sign: a top of 36 becomes an origin of -36.
    EXPECT_EQ(bits->ptlOrigin.y, -reference.face()->glyph->bitmap_top);
    // Driver rows are packed to whole bytes, so a width of 35 takes (35 + 7) / 8 = 5. FreeType's
    // rows lie pitch bytes apart, which may include padding, so each side steps by its own stride
    // and only the packed bytes are compared.
    const size_t row = (mono.width + 7) / 8;
    for (unsigned y = 0; y < mono.rows; ++y)
      EXPECT_EQ(std::memcmp(bits->aj + y * row, mono.buffer + y * mono.pitch, row), 0) << "row " << y;
    // From 64ths of a pixel to 16ths: an advance of 31 pixels is 1984 in 26.6 and 496 in 28.4.
    EXPECT_EQ(data->fxD, reference.face()->glyph->advance.x / 4) << "advance in 28.4";
    EXPECT_EQ(data->hg, glyph);
  }
  // Far beyond the 65535 glyphs a TrueType font can hold.
  HGLYPH none = 0xFFFFFF;
  // Starts non-null, so the null expected below shows that a failed call clears it.
  PVOID out = &none;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(&font.object, FO_GLYPHBITS, 1, &none, &out), 0u);
  EXPECT_EQ(out, nullptr);
}

TEST(FontObject, MetricsAreTheFacesOwn) {
  // The two fonts differ in weight and pitch, so the bold and constant-width flags are seen both
  // set and clear.
  for (const char* path : {kSans, kMono}) {
    SCOPED_TRACE(path);
    Font font(path);
    ASSERT_TRUE(font.face);
    Reference reference(path);
    // These tables belong to the reference's face and are not freed here; they stay valid while
    // the reference lives.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(reference.face(), FT_SFNT_OS2));
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(reference.face(), FT_SFNT_HEAD));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(reference.face(), FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(reference.face(), FT_SFNT_POST));

    const IFIMETRICS* ifi = FONTOBJ_pifi(&font.object);
    ASSERT_NE(ifi, nullptr);
    EXPECT_EQ(ifi->fwdUnitsPerEm, reference.face()->units_per_EM);
    EXPECT_EQ(ifi->fwdWinAscender, os2->usWinAscent);
    EXPECT_EQ(ifi->fwdWinDescender, os2->usWinDescent);
    EXPECT_EQ(ifi->fwdAveCharWidth, os2->xAvgCharWidth);
    EXPECT_EQ(ifi->fwdMaxCharInc, hhea->advance_Width_Max);
    EXPECT_EQ(ifi->usWinWeight, os2->usWeightClass);
    EXPECT_EQ(ifi->fwdUnderscoreSize, post->underlineThickness);
    EXPECT_EQ(ifi->fwdUnderscorePosition, post->underlinePosition);
    EXPECT_EQ(ifi->fwdStrikeoutPosition, os2->yStrikeoutPosition);
    // The font box is in font units with y upwards, so its top is yMax and its bottom yMin, the
    // reverse of a device rectangle.
    EXPECT_EQ(ifi->rclFontBox.left, head->xMin);
    EXPECT_EQ(ifi->rclFontBox.top, head->yMax);
    EXPECT_EQ(ifi->rclFontBox.bottom, head->yMin);
    const bool fixed = FT_IS_FIXED_WIDTH(reference.face());
    EXPECT_EQ((ifi->flInfo & FM_INFO_CONSTANT_WIDTH) != 0, fixed);
    EXPECT_EQ((ifi->fsSelection & FM_SEL_BOLD) != 0, (reference.face()->style_flags & FT_STYLE_FLAG_BOLD) != 0);
    // The name is found by a byte offset from the start of the structure, so the pointer is cast
    // to BYTE before adding. It must end in a null, as the string below is read up to one.
    const auto* family = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
    EXPECT_EQ(std::u16string(family), font.face->Family());
    // The size must take in the name with its terminator at two bytes a character: 11 characters
    // need at least 24 bytes beyond the structure.
    EXPECT_GE(ifi->cjThis, sizeof(IFIMETRICS) + (font.face->Family().size() + 1) * 2);

    XFORML xform{};
    EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(&font.object), &xform), ULONG{GX_SCALE});
    // The transform takes font units to pixels; with 2048 units to the em the factor is 50 / 2048,
    // about 0.0244.
    EXPECT_FLOAT_EQ(xform.eM11, static_cast<FLOATL>(kEmPixels / reference.face()->units_per_EM));
    // A null buffer asks for the number of glyphs alone.
    EXPECT_EQ(FONTOBJ_cGetAllGlyphHandles(&font.object, nullptr), static_cast<ULONG>(reference.face()->num_glyphs));
    EXPECT_EQ(font.object.flFontType & FO_TYPE_TRUETYPE, ULONG{FO_TYPE_TRUETYPE});
  }
}

TEST(FontObject, TrueTypeFileIsTheWholeFile) {
  Font font(kSans);
  std::ifstream in(kSans, std::ios::binary);
  // The empty braces make a default iterator, which marks the end of the stream.
  const std::vector<char> expected{std::istreambuf_iterator<char>(in), {}};
  ULONG size = 0;
  const void* bytes = FONTOBJ_pvTrueTypeFontFile(&font.object, &size);
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(size, expected.size());
  EXPECT_EQ(std::memcmp(bytes, expected.data(), size), 0);

  // The copy has the same public fields but is only the FONTOBJ part at another address, so
  // matching contents must not be enough to be accepted.
  FONTOBJ copy = font.object;  // not an engine object
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(&copy, &size), nullptr);
  // The size still held the file's length from the call above, so 0 shows that the refusal writes
  // it.
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(FONTOBJ_pifi(&copy), nullptr);
}

// A member of a collection hands over the whole collection, as the driver
// finds its member there by name; each member is a font file of its own.
TEST(FontObject, ACollectionMemberHandsOverTheWholeCollection) {
  constexpr char kCollection[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  std::ifstream in(kCollection, std::ios::binary);
  const std::vector<char> expected{std::istreambuf_iterator<char>(in), {}};
  // A file that cannot be opened reads as empty, so this stops the test before the faces are used.
  ASSERT_FALSE(expected.empty()) << "fonts-wqy-microhei is needed";
  auto first = qvplat::gdi::FontFace::Open(kCollection, 0, kEmPixels);
  auto second = qvplat::gdi::FontFace::Open(kCollection, 1, kEmPixels);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  FontObject one(first, SIZE{300, 300}), two(second, SIZE{300, 300});
  ULONG size = 0;
  // Asks through the second member, where an answer cut down to one font would differ from the
  // file in size.
  const void* bytes = FONTOBJ_pvTrueTypeFontFile(&two, &size);
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(size, expected.size());
  EXPECT_EQ(std::memcmp(bytes, expected.data(), size), 0);
  // Both objects return the same bytes, so this number is what tells a driver that the fonts
  // differ.
  EXPECT_NE(one.iTTUniq, two.iTTUniq);
  const IFIMETRICS* ifi = FONTOBJ_pifi(&two);
  ASSERT_NE(ifi, nullptr);
  const auto* face = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
  EXPECT_EQ(std::u16string(face), second->FullName());
  // If the members shared a full name, the check above would also pass with the first member's
  // name.
  EXPECT_NE(second->FullName(), first->FullName());
}

TEST(FontObject, OutlinesArePathsInFixedPoint) {
  Font font(kSans);
  HGLYPH glyph = font.face->GlyphIndex(U'O');
  PVOID out = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(&font.object, FO_PATHOBJ, 1, &glyph, &out), 1u);
  // gdf is a union: FO_PATHOBJ makes ppo the valid member, where FO_GLYPHBITS makes it pgb.
  PATHOBJ* outline = static_cast<GLYPHDATA*>(out)->gdf.ppo;
  RECTFX bounds{};
  PATHOBJ_vGetBounds(outline, &bounds);
  // The ink of an O at 50 pixels: about 40 pixels high, above the baseline (y < 0).
  EXPECT_LT(bounds.yTop, LTOFX(-35));
  // Bounds are in 28.4, so -35 pixels is -560 and -2 is -32. With y running down, the bottom edge
  // of the O lies close to 0.
  EXPECT_GT(bounds.yBottom, LTOFX(-2));
  EXPECT_NE(outline->fl & PO_BEZIERS, 0u);
  PATHOBJ_vEnumStart(outline);
  PATHDATA data{};
  int figures = 0;
  bool more = true;
  while (more) {
    // The call that returns false still delivers a record, so the flags are examined after every
    // call, including the last.
    more = PATHOBJ_bEnum(outline, &data);
    if (data.flags & PD_ENDSUBPATH) {
      ++figures;
      EXPECT_NE(data.flags & PD_CLOSEFIGURE, 0u);
    }
  }
  EXPECT_EQ(figures, 2) << "the outer and the inner contour";
}

TEST(StringObject, EnumeratesGlyphsInBatchesWithTheirBitmaps) {
  Font font(kSans);
  // 43 characters, which must stay above kBatchGlyphs for the text to need more than one batch.
  const std::u16string text = u"The quick brown fox jumps over the lazy dog";
  std::vector<HGLYPH> glyphs;
  std::vector<POINTL> positions;
  for (size_t i = 0; i < text.size(); ++i) {
    glyphs.push_back(font.face->GlyphIndex(text[i]));
    // Glyphs stand 30 pixels apart on the baseline y = 200, so the third is at x = 160.
    positions.push_back({100 + static_cast<LONG>(i) * 30, 200});
  }
  // With whole set, the string offers all positions at once through pgp; without it pgp is null.
  // Enumeration must give the same glyphs both ways.
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "array" : "enumerated");
    StringObject string(&font.object, glyphs, positions, text, true, whole);
    EXPECT_EQ(string.cGlyphs, text.size());
    EXPECT_EQ(string.flAccel, ULONG{SO_GLYPHINDEX_TEXTOUT | SO_HORIZONTAL});
    EXPECT_EQ(std::u16string(string.pwszOrg), text);
    EXPECT_EQ(string.pgp != nullptr, whole);
    EXPECT_LT(string.rclBkGround.top, 200);
    EXPECT_GT(string.rclBkGround.bottom, 200) << "descenders below the baseline";

    STROBJ_vEnumStart(&string);
    size_t seen = 0;
    int batches = 0;
    bool more = true;
    while (more) {
      ULONG count = 0;
      GLYPHPOS* batch = nullptr;
      more = STROBJ_bEnum(&string, &count, &batch);
      ASSERT_LE(count, StringObject::kBatchGlyphs);
      // i restarts with each batch while seen runs on, so a glyph lost or repeated between batches
      // shifts every later comparison.
      for (ULONG i = 0; i < count; ++i, ++seen) {
        EXPECT_EQ(batch[i].hg, glyphs[seen]);
        EXPECT_EQ(batch[i].ptl.x, positions[seen].x);
        ASSERT_NE(batch[i].pgdf, nullptr);
        // The text contains spaces, so even a glyph without ink must carry a bitmap at least one
        // pixel wide.
        EXPECT_GT(batch[i].pgdf->pgb->sizlBitmap.cx, 0);
      }
      ++batches;
    }
    EXPECT_EQ(seen, text.size());
    EXPECT_GT(batches, 1);
  }
}

}  // namespace

TEST(FontObject, TurnedFontCarriesItsTurnInTransformGlyphsAndAdvances) {
  // The escapement is in tenths of a degree, counterclockwise; cos and sin are those of the same
  // angle, written out so that the expectation does not depend on the engine's own trigonometry.
  struct Case {
    LONG escapement;
    ULONG kind;
    double cos, sin;
  };
  // The square root of one half, about 0.7071: the cosine and sine of 45 degrees, used with signs
  // for 135.
  const double half = std::sqrt(0.5);
  // 300 is 30 degrees. Quarter turns count as GX_GENERAL too, and 2700 and -900 name the same
  // direction, so they expect equal results.
  const Case kCases[] = {{0, GX_SCALE, 1, 0},       {300, GX_GENERAL, std::sqrt(0.75), 0.5},
                         {900, GX_GENERAL, 0, 1},   {1350, GX_GENERAL, -half, half},
                         {2700, GX_GENERAL, 0, -1}, {-900, GX_GENERAL, 0, -1}};
  auto face = qvplat::gdi::FontFace::Open(kSans, 0, kEmPixels);
  ASSERT_TRUE(face);
  const double scale = kEmPixels / face->UnitsPerEm();
  // An L has no symmetry that could hide a wrong turn or a mirrored one.
  const HGLYPH glyph = face->GlyphIndex(U'L');
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.escapement);
    FontObject font(face, SIZE{300, 300}, c.escapement);
    // Notional x runs along the baseline, (cos, -sin) on the y-down device; notional y at right angles to it.
    XFORML xform{};
    EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(&font), &xform), c.kind);
    // At 900 (cos 0, sin 1) the matrix is 0, -scale, scale, 0: a step along the baseline moves up
    // the device, where y decreases. At 0 it is a plain scale with both terms positive.
    EXPECT_FLOAT_EQ(xform.eM11, static_cast<FLOATL>(scale * c.cos));
    EXPECT_FLOAT_EQ(xform.eM12, static_cast<FLOATL>(-scale * c.sin));
    EXPECT_FLOAT_EQ(xform.eM21, static_cast<FLOATL>(scale * c.sin));
    EXPECT_FLOAT_EQ(xform.eM22, static_cast<FLOATL>(scale * c.cos));

    // The glyph bitmaps are the turned glyph, as the DC draws it.
    PVOID out = nullptr;
    // The service takes a pointer to a non-const handle, and glyph is const.
    HGLYPH handle = glyph;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(&font, FO_GLYPHBITS, 1, &handle, &out), 1u);
    const GLYPHDATA& data = *static_cast<GLYPHDATA*>(out);
    const auto turned = face->Render(static_cast<UINT>(glyph), true, c.escapement);
    ASSERT_TRUE(turned);
    const GLYPHBITS& bits = *data.gdf.pgb;
    ASSERT_EQ(bits.sizlBitmap.cx, turned->width);
    ASSERT_EQ(bits.sizlBitmap.cy, turned->height);
    EXPECT_EQ(bits.ptlOrigin.x, turned->left);
    EXPECT_EQ(bits.ptlOrigin.y, -turned->top);
    const size_t row = (turned->width + 7) / 8;
    for (LONG y = 0; y < turned->height; ++y)
      EXPECT_EQ(std::memcmp(bits.aj + y * row, turned->bits.data() + y * turned->pitch, row), 0) << "row " << y;

    // The advance runs along the turned baseline.
    const double advance = turned->advance_64 / 64.0;
    // ptqD is 32.32 fixed point, so scaling by 2 to the -32 gives pixels. At 900 the whole advance
    // falls on y, with a negative sign.
    EXPECT_NEAR(std::ldexp(static_cast<double>(data.ptqD.x.QuadPart), -32), advance * c.cos, 1e-6);
    EXPECT_NEAR(std::ldexp(static_cast<double>(data.ptqD.y.QuadPart), -32), -advance * c.sin, 1e-6);

    // The outline turns with it: the stem of an L stands along notional -y.
    ASSERT_EQ(FONTOBJ_cGetGlyphs(&font, FO_PATHOBJ, 1, &handle, &out), 1u);
    RECTFX box{};
    PATHOBJ_vGetBounds(static_cast<GLYPHDATA*>(out)->gdf.ppo, &box);
    // Adding two edges gives twice the centre, and 28.4 has 16 units to a pixel, so dividing by 32
    // gives the centre in pixels. Unturned, the test below reduces to -cy > 10; at 900 it becomes
    // -cx > 10, as up has turned to the left.
    const double cx = (box.xLeft + box.xRight) / 32.0, cy = (box.yTop + box.yBottom) / 32.0;
    // The ink's centre lies above the baseline, turned: (up) = (-sin, -cos) in device space.
    EXPECT_GT(-cx * c.sin - cy * c.cos, 10.0);
  }
}
