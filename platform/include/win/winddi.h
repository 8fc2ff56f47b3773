// The graphics engine's interface to printer drivers: the objects the
// engine hands to a driver's Drv* hooks, the services a driver calls back
// (enumerations, queries, Eng* drawing) and the hook table a driver gives.
// Layouts are the 64-bit Windows ones: drivers keep and copy these objects.
#pragma once

#include <cstddef>

#include "types.h"
#include "windef.h"
#include "wingdiapi.h"

// ---- Scalars and handles ----------------------------------------------------

using FLONG = ULONG;
using FIX = LONG;  // 28.4 fixed point
using FLOATL = FLOAT;
using FWORD = SHORT;
using PTRDIFF = LONG;
using HGLYPH = ULONG_PTR;
using ROP4 = ULONG;
using MIX = ULONG;
using IDENT = ULONG;
using PFN = LONG_PTR (*)();
// The cast goes through an unsigned pointer-sized type, so the marker is 64 set bits. Comparing a
// handle with a 32-bit 0xFFFFFFFF does not match it, and handle 0 stays usable as an ordinary
// glyph.
#define HGLYPH_INVALID (static_cast<HGLYPH>(-1))

// Nothing in the union tells which member is live; the owner's flags do. Reading the wrong one
// gives nonsense rather than an error: 1.0f stored in e reads back through l as 0x3F800000, or
// 1065353216.
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};

QV_DECLARE_HANDLE(HSURF);
// The driver picks the DHSURF and DHPDEV values and the engine only carries them back to it in
// SURFOBJ, while HSURF and HDEV name the engine's own objects. Keeping them as distinct handle
// types stops one being passed for the other.
QV_DECLARE_HANDLE(DHSURF);
QV_DECLARE_HANDLE(DHPDEV);
QV_DECLARE_HANDLE(HDEV);
QV_DECLARE_HANDLE(HSEMAPHORE);

// The shift is done on the unsigned value because left-shifting a negative LONG is undefined
// before C++20. For -3 the bits 0xFFFFFFFD become 0xFFFFFFD0, which is -48, or -3 times 16. The
// top four bits are lost, so x must lie in -134217728 to 134217727; 134217728 would wrap to a
// negative result.
constexpr FIX LTOFX(LONG x) { return static_cast<FIX>(static_cast<ULONG>(x) << 4); }
// The right shift keeps the sign and drops the fraction, so this rounds down and not toward zero:
// 31 (1 15/16) gives 1, but -1 (-1/16) gives -1. It therefore returns the same as FXTOLFLOOR.
constexpr LONG FXTOL(FIX x) { return x >> 4; }
constexpr LONG FXTOLFLOOR(FIX x) { return x >> 4; }
// Adding 15/16 first lifts a value with a fraction past the next whole number and leaves whole
// ones alone: 16 gives 31 >> 4 = 1, 17 gives 32 >> 4 = 2, and -17 gives -2 >> 4 = -1. The sum
// overflows for x within 14 of the largest LONG.
constexpr LONG FXTOLCEILING(FIX x) { return (x + 0x0F) >> 4; }
// Adding half a pixel and rounding down sends exact halves upward, toward positive infinity: 24
// (1.5) gives 2, while -24 (-1.5) gives -16 >> 4 = -1, not -2.
constexpr LONG FXTOLROUND(FIX x) { return (x + 0x08) >> 4; }

struct POINTFIX {
  FIX x;
  FIX y;
};
using PPOINTFIX = POINTFIX*;

struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};

struct POINTE {
  FLOATL x;
  FLOATL y;
};

// Each coordinate is 28.36 fixed point: the high LONG alone is an ordinary 28.4 FIX, and the low
// half adds 32 more fraction bits. Summing advances in this form keeps rounding errors from piling
// up along a line of text.
struct POINTQF {
  LARGE_INTEGER x;
  LARGE_INTEGER y;
};

// Points are row vectors: x' = x*eM11 + y*eM21 + eDx and y' = x*eM12 + y*eM22 + eDy. Swapping eM12
// and eM21 turns a rotation the wrong way.
struct XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
};

// ---- Surfaces ---------------------------------------------------------------

#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

// These are codes, not bit counts: 5 means 24 bits per pixel. They belong in iBitmapFormat and
// iFormat, and must not be mixed with the flags below that share the prefix, since BMF_4BPP and
// BMF_NOZEROINIT are both 2.
#define BMF_1BPP 1
#define BMF_4BPP 2
#define BMF_8BPP 3
#define BMF_16BPP 4
#define BMF_24BPP 5
#define BMF_32BPP 6
#define BMF_4RLE 7
#define BMF_8RLE 8
#define BMF_JPEG 9
#define BMF_PNG 10

// fjBitmap and the flags of EngCreateBitmap
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008
#define BMF_KMSECTION 0x0010
#define BMF_NOTSYSMEM 0x0020

struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  // Address of the top row, which is not the lowest address in a bottom-up bitmap. Walk rows from
  // here and not from pvBits: row y starts at pvScan0 + y * lDelta.
  PVOID pvScan0;
  // Signed byte step from one row to the one below it. A 10-pixel, 24-bit row takes 30 bytes,
  // padded to 32; with 3 rows stored bottom-up, pvScan0 is pvBits + 64 and lDelta is -32. Widening
  // it as unsigned on a 64-bit build breaks bottom-up surfaces.
  LONG lDelta;
  // Changes when the surface's content changes, so a driver can key a cached copy on hsurf and
  // this value together. Zero asks the driver not to cache.
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};
// The handles fill 0 to 31 and sizlBitmap 32 to 39; cjBits at 40 is followed by 4 bytes of padding
// so that pvBits lands on 48. A field added, removed or resized here stops the build instead of
// shifting what a driver reads.
static_assert(sizeof(SURFOBJ) == 80 && offsetof(SURFOBJ, sizlBitmap) == 32 && offsetof(SURFOBJ, pvScan0) == 56 &&
              offsetof(SURFOBJ, lDelta) == 64 && offsetof(SURFOBJ, iBitmapFormat) == 72 &&
              offsetof(SURFOBJ, iType) == 76 && offsetof(SURFOBJ, fjBitmap) == 78);

// flHooks of EngAssociateSurface: the drawing the driver does itself.
#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400
#define HOOK_MOVEPANNING 0x00000800
#define HOOK_SYNCHRONIZE 0x00001000
#define HOOK_STRETCHBLTROP 0x00002000
#define HOOK_SYNCHRONIZEACCESS 0x00004000
#define HOOK_TRANSPARENTBLT 0x00008000
#define HOOK_ALPHABLEND 0x00010000
#define HOOK_GRADIENTFILL 0x00020000
// This mask is the union of the flags above without HOOK_MOVEPANNING (0x800) and
// HOOK_SYNCHRONIZEACCESS (0x4000): 0x3FDFF less 0x4800 is 0x3B5FF. It is a literal, so a new flag
// does not enter it by itself.
#define HOOK_FLAGS 0x0003B5FF

// ---- Clipping ---------------------------------------------------------------

#define DC_TRIVIAL 0
// With DC_RECT the bounds rectangle is the whole clip. DC_TRIVIAL means no clipping is needed, and
// DC_COMPLEX means the bounds only enclose the region, whose rectangles must be enumerated. The
// value 2 is not used here, so do not treat these as a dense range.
#define DC_RECT 1
#define DC_COMPLEX 3

#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3

#define TC_RECTANGLES 0
#define TC_PATHOBJ 2

#define OC_BANK_CLIP 1

#define CT_RECTANGLES 0L

// Bit 0 selects leftward and bit 1 upward, so CD_LEFTUP is 1 | 2 = 3. The order matters when a
// surface is copied onto itself, where rectangles must be visited so that source pixels are read
// before they are overwritten. CD_ANY is a separate bit for callers that do not care.
#define CD_RIGHTDOWN 0x00000000
#define CD_LEFTDOWN 0x00000001
#define CD_RIGHTUP 0x00000002
#define CD_LEFTUP 0x00000003
#define CD_ANY 0x00000004

struct CLIPOBJ {
  // Identifies the clip region, so a driver can skip downloading a region it already set up. Zero
  // means the region should not be cached.
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};
static_assert(sizeof(CLIPOBJ) == 24 && offsetof(CLIPOBJ, iDComplexity) == 20);

// A header with a variable tail: room for n rectangles takes 4 + 16 * n bytes, so 20 rectangles
// need 324. A plain ENUMRECTS holds only one, so callers reserve a larger buffer and pass its byte
// size to CLIPOBJ_bEnum.
struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};
static_assert(sizeof(ENUMRECTS) == 20);

// ---- Paths ------------------------------------------------------------------

#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
#define PO_ALL_INTEGERS 0x00000004
#define PO_ENUM_AS_INTEGERS 0x00000008

// Set when the record's first point starts a new subpath. Without it the points continue from the
// last point of the previous record, so a driver must keep that point between records.
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
// Asks for a line from the last point back to the subpath's first, and goes with PD_ENDSUBPATH.
// Closing differs from drawing that line by hand: the ends are joined and get no end caps.
#define PD_CLOSEFIGURE 0x00000008
// Points come in threes: two control points and an end point. A record that also begins a subpath
// has its start point in front, so one curve is 4 points there and 3 in a continuing record.
#define PD_BEZIERS 0x00000010
#define PD_ALL (PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | PD_CLOSEFIGURE | PD_BEZIERS)

// Only this public head is visible to drivers. The points are reached through PATHOBJ_vEnumStart
// and PATHOBJ_bEnum, so a PATHOBJ built or copied by value has no path behind it.
struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;
};
static_assert(sizeof(PATHOBJ) == 8);

struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};
static_assert(sizeof(PATHDATA) == 16 && offsetof(PATHDATA, pptfx) == 8);

// flOptions of DrvFillPath
#define FP_ALTERNATEMODE 1
// The two modes differ where outlines overlap. Two nested squares drawn in the same direction
// leave a hole in alternate mode, since the inner area is crossed twice, but fill solid in winding
// mode, where its count is 2 and not 0.
#define FP_WINDINGMODE 2

// ---- Line attributes --------------------------------------------------------

#define LA_GEOMETRIC 0x00000001
// A cosmetic style that lights every other pixel; the pstyle array is not consulted for it.
#define LA_ALTERNATE 0x00000002
// The first pstyle entry is a gap instead of a dash, so {3, 1} starts with 3 units off and then 1
// on.
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008

#define JOIN_ROUND 0
#define JOIN_BEVEL 1
#define JOIN_MITER 2

#define ENDCAP_ROUND 0
#define ENDCAP_SQUARE 1
#define ENDCAP_BUTT 2

struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  // LA_GEOMETRIC decides the live member here and in pstyle and elStyleState: e, in world units,
  // for a geometric line, and l, in device or style units, for a cosmetic one.
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  FLOAT_LONG* pstyle;
  // How far into the style pattern the line begins. Carrying it from one call to the next keeps
  // dashes continuous where a polyline is drawn in several pieces.
  FLOAT_LONG elStyleState;
};
static_assert(sizeof(LINEATTRS) == 40 && offsetof(LINEATTRS, pstyle) == 24 && offsetof(LINEATTRS, elStyleState) == 32);

// ---- Brushes ----------------------------------------------------------------

#define BR_DEVICE_ICM 0x00000001
#define BR_HOST_ICM 0x00000002
#define BR_CMYKCOLOR 0x00000004
#define BR_ORIGCOLOR 0x00000008

// iHatch of DrvRealizeBrush: a hatch style below this, else a pattern brush.
#define HS_DDI_MAX 6
// When this bit is set in iHatch, the low 24 bits are a colour to dither and not a pattern number.
// Test it before comparing with HS_DDI_MAX, because 0x800000FF is above 6 and would otherwise pass
// for a pattern brush.
#define RB_DITHERCOLOR 0x80000000L

struct BRUSHOBJ {
  ULONG iSolidColor;  // 0xFFFFFFFF: not solid, the driver realises it
  // The driver's own realisation of the brush, stored in memory that BRUSHOBJ_pvAllocRbrush
  // provides. It may still be null on a non-solid brush, so fetch it with BRUSHOBJ_pvGetRbrush,
  // which has the brush realised first.
  PVOID pvRbrush;
  FLONG flColorType;
};
static_assert(sizeof(BRUSHOBJ) == 24 && offsetof(BRUSHOBJ, pvRbrush) == 8 && offsetof(BRUSHOBJ, flColorType) == 16);

// ---- Colour translation -----------------------------------------------------

#define XO_TRIVIAL 0x00000001
// pulXlate may be indexed directly only when this flag is set, and only below cEntries. Without
// XO_TRIVIAL or XO_TABLE, colours have to go through XLATEOBJ_iXlate one by one.
#define XO_TABLE 0x00000002
// For a one-bit target, pulXlate[0] holds the source colour that becomes 1, and other colours
// become 0.
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020

// These choose the palette that XLATEOBJ_cGetPalette returns through iPal. They are not flXlate
// bits, although the numbers overlap: XO_SRCPALETTE and XO_TRIVIAL are both 1.
#define XO_SRCPALETTE 1
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
// The bit-field queries return three colour masks, red, green and blue, instead of palette
// entries, so the caller needs room for 3 ULONGs.
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5

#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008
#define PAL_CMYK 0x00000010

struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
};
static_assert(sizeof(XLATEOBJ) == 24 && offsetof(XLATEOBJ, cEntries) == 12 && offsetof(XLATEOBJ, pulXlate) == 16);

// ---- Transforms -------------------------------------------------------------

#define GX_IDENTITY 0
// XFORMOBJ_iGetXform answers with these, from simplest to most general, which lets a driver take
// shortcuts. Up to GX_SCALE, eM12 and eM21 are zero and rectangles stay upright. Failure is
// DDI_ERROR, so check for it before comparing by order.
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3

// The mode also fixes the point types behind the PVOID arguments of XFORMOBJ_bApplyXform: XF_LTOFX
// reads POINTL and writes POINTFIX, XF_INV_FXTOL reads POINTFIX and writes POINTL, and the other
// two use POINTL on both sides.
#define XF_LTOL 0
#define XF_INV_LTOL 1
#define XF_LTOFX 2
#define XF_INV_FXTOL 3

struct XFORMOBJ {
  ULONG ulReserved;
};
static_assert(sizeof(XFORMOBJ) == 4);

// ---- Fonts and text ---------------------------------------------------------

#define FO_TYPE_RASTER 0x0001
#define FO_TYPE_DEVICE 0x0002
#define FO_TYPE_TRUETYPE 0x0004
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_EM_HEIGHT 0x00008000
#define FO_GRAY16 0x00010000
#define FO_NOGRAY16 0x00020000
#define FO_NOHINTS 0x00040000
#define FO_NO_CHOICE 0x00080000

// FONTOBJ_cGetGlyphs and DrvGetGlyphMode
#define FO_HGLYPHS 0
// The mode settles which GLYPHDEF member may be read: FO_GLYPHBITS gives pgb and FO_PATHOBJ gives
// ppo. With FO_HGLYPHS the driver works from handles alone.
#define FO_GLYPHBITS 1
#define FO_PATHOBJ 2
#define FO_DEVICE_FONT 1L
#define FO_OUTLINE_CACHED 2L

struct FONTOBJ {
  // Identifies one realisation of a font, so it suits caches of scaled glyphs. iTTUniq is shared
  // by different sizes of the same TrueType face, which makes it the key for a downloaded outline
  // font.
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  // Free for the driver that consumes the font to hang its own data on. The driver releases that
  // data in DrvDestroyFont; pvProducer belongs to whoever supplies the font.
  PVOID pvConsumer;
  PVOID pvProducer;
};
static_assert(sizeof(FONTOBJ) == 64 && offsetof(FONTOBJ, iTTUniq) == 16 && offsetof(FONTOBJ, sizLogResPpi) == 32 &&
              offsetof(FONTOBJ, pvConsumer) == 48);

struct GLYPHBITS {
  // Offset from the glyph's position to the bitmap's top-left pixel. With y growing downward, a
  // glyph above the baseline has a negative y here.
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[1];  // rows of ((cx + 7) / 8) bytes, most significant bit first
};
// The size includes 3 bytes of tail padding, so count from offsetof aj instead: a 10 by 12 glyph
// has (10 + 7) / 8 = 2 bytes a row, 24 bytes of bits and 40 bytes in all.
static_assert(sizeof(GLYPHBITS) == 20 && offsetof(GLYPHBITS, aj) == 16);

union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};

struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;
};
static_assert(sizeof(GLYPHPOS) == 24 && offsetof(GLYPHPOS, ptl) == 16);

struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  // Advance along the baseline in 28.4. fxA is the distance to the near edge of the ink and fxAB
  // to its far edge, so the trailing space is fxD - fxAB. With fxD 160, fxA 16 and fxAB 144 the
  // advance is 10 pixels, the ink 8, and 1 pixel is left on each side.
  FIX fxD;
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
};
static_assert(sizeof(GLYPHDATA) == 72 && offsetof(GLYPHDATA, fxD) == 16 && offsetof(GLYPHDATA, rclInk) == 36 &&
              offsetof(GLYPHDATA, ptqD) == 56);

// STROBJ flAccel
#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
// The string was given as glyph indices, so its characters cannot be read as Unicode text.
#define SO_GLYPHINDEX_TEXTOUT 0x00000100
#define SO_ESC_NOT_ORIENT 0x00000200
#define SO_DXDY 0x00000400
#define SO_CHARACTER_EXTRA 0x00000800
#define SO_BREAK_EXTRA 0x00001000

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  // Non-zero means the glyphs are evenly spaced by this many pixels and the driver steps from the
  // first position itself: starting at 100 with 8, the third glyph sits at 116. Zero means the ptl
  // of each GLYPHPOS has to be read.
  ULONG ulCharInc;
  RECTL rclBkGround;
  // Null when the glyphs are not all available at once; they must then be fetched in batches
  // through STROBJ_bEnum.
  GLYPHPOS* pgp;
  LPWSTR pwszOrg;
};
static_assert(sizeof(STROBJ) == 48 && offsetof(STROBJ, rclBkGround) == 12 && offsetof(STROBJ, pgp) == 32 &&
              offsetof(STROBJ, pwszOrg) == 40);

// IFIMETRICS flInfo and fsSelection
#define FM_INFO_TECH_TRUETYPE 0x00000001
#define FM_INFO_TECH_BITMAP 0x00000002
#define FM_INFO_TECH_STROKE 0x00000004
#define FM_INFO_TECH_OUTLINE_NOT_TRUETYPE 0x00000008
#define FM_INFO_ARB_XFORMS 0x00000010
#define FM_INFO_1BPP 0x00000020
#define FM_INFO_4BPP 0x00000040
#define FM_INFO_8BPP 0x00000080
#define FM_INFO_16BPP 0x00000100
#define FM_INFO_24BPP 0x00000200
#define FM_INFO_32BPP 0x00000400
#define FM_INFO_INTEGER_WIDTH 0x00000800
#define FM_INFO_CONSTANT_WIDTH 0x00001000
#define FM_INFO_NOT_CONTIGUOUS 0x00002000
#define FM_INFO_TECH_MM 0x00004000
#define FM_INFO_RETURNS_OUTLINES 0x00008000
#define FM_INFO_RETURNS_STROKES 0x00010000
#define FM_INFO_RETURNS_BITMAPS 0x00020000
#define FM_INFO_DSIG 0x00040000
#define FM_INFO_RIGHT_HANDED 0x00080000
#define FM_INFO_INTEGRAL_SCALING 0x00100000
#define FM_INFO_90DEGREE_ROTATIONS 0x00200000
#define FM_INFO_OPTICALLY_FIXED_PITCH 0x00400000
#define FM_INFO_DO_NOT_ENUMERATE 0x00800000
#define FM_INFO_ISOTROPIC_SCALING_ONLY 0x01000000
#define FM_INFO_ANISOTROPIC_SCALING_ONLY 0x02000000
#define FM_INFO_TECH_CFF 0x04000000
#define FM_INFO_FAMILY_EQUIV 0x08000000
#define FM_INFO_DBCS_FIXED_PITCH 0x10000000
#define FM_INFO_NONNEGATIVE_AC 0x20000000
#define FM_INFO_IGNORE_TC_RA_ABLE 0x40000000
#define FM_INFO_TECH_TYPE1 0x80000000

// The bits sit where the OpenType OS/2 table's fsSelection has them, so that field's low seven
// bits carry over unchanged.
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINED 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020
#define FM_SEL_REGULAR 0x0040

struct PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
};
static_assert(sizeof(PANOSE) == 10);

// A face's metrics in font units; the names follow the structure at the
// dpwsz* offsets counted from its start.
struct IFIMETRICS {
  // Byte length of the whole block, names included. Copy this many bytes and not
  // sizeof(IFIMETRICS), or the offsets below point past the end of the copy. Because they are
  // offsets and not pointers, a full copy needs no adjustment.
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  // Zero when the face has no simulated styles; otherwise it leads to a FONTSIM inside the same
  // block.
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  // The scale for the fwd* metrics: pixels = value * pixels per em / fwdUnitsPerEm. A width of
  // 1024 in a 2048-unit em at 50 pixels per em is 25 pixels.
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  // By OpenType convention the Windows descender is positive below the baseline, while the Mac and
  // typographic descenders are negative there. Line height is ascender plus this one, but ascender
  // minus either of the others.
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
  // Holds no data. The fields before it end at 182 and need at most 4-byte alignment; this pointer
  // moves to 184, brings the size to 192 and makes the whole structure 8-byte aligned.
  PVOID Align;
};
static_assert(sizeof(IFIMETRICS) == 192 && offsetof(IFIMETRICS, jWinCharSet) == 44 &&
              offsetof(IFIMETRICS, flInfo) == 48 && offsetof(IFIMETRICS, fwdUnitsPerEm) == 56 &&
              offsetof(IFIMETRICS, fwdAveCharWidth) == 76 && offsetof(IFIMETRICS, fwdUnderscoreSize) == 100 &&
              offsetof(IFIMETRICS, wcFirstChar) == 112 && offsetof(IFIMETRICS, rclFontBox) == 144 &&
              offsetof(IFIMETRICS, panose) == 172);

struct FONTDIFF {
  BYTE jReserved1;
  BYTE jReserved2;
  BYTE jReserved3;
  BYTE bWeight;
  USHORT usWinWeight;
  USHORT fsSelection;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  POINTL ptlCaret;
};
static_assert(sizeof(FONTDIFF) == 20);

// These offsets count from the start of the FONTSIM, not from the IFIMETRICS that holds it. Each
// leads to a FONTDIFF, and zero means that style is not simulated.
struct FONTSIM {
  PTRDIFF dpBold;
  PTRDIFF dpItalic;
  PTRDIFF dpBoldItalic;
};

struct FD_KERNINGPAIR {
  WCHAR wcFirst;
  WCHAR wcSecond;
  // In font units like the face's metrics; a negative value pulls the two characters together.
  FWORD fwdKern;
};
static_assert(sizeof(FD_KERNINGPAIR) == 6);

struct WCRUN {
  WCHAR wcLow;
  // The run covers wcLow to wcLow + cGlyphs - 1, and a character's handle is phg[wc - wcLow]. With
  // wcLow 0x41 and cGlyphs 26, 0x5A is the last one covered and uses phg[25].
  USHORT cGlyphs;
  HGLYPH* phg;  // null: the glyph handles are the characters themselves
};

#define GS_UNICODE_HANDLES 0x00000001
#define GS_8BIT_HANDLES 0x00000002
#define GS_16BIT_HANDLES 0x00000004

// The run array continues past its declared single element: cRuns runs occupy 16 + 16 * cRuns
// bytes. Characters between runs have no glyph in the font.
struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
};
static_assert(sizeof(WCRUN) == 16 && sizeof(FD_GLYPHSET) == 32 && offsetof(FD_GLYPHSET, awcrun) == 16);

struct FD_XFORM {
  FLOATL eXX;
  FLOATL eXY;
  FLOATL eYX;
  FLOATL eYY;
};

struct FD_DEVICEMETRICS {
  FLONG flRealizedType;
  POINTE pteBase;
  POINTE pteSide;
  // The common advance in pixels when the glyphs share one, and zero when widths vary.
  LONG lD;
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  LONG alReserved[1];
};
// The fields are all 4 bytes wide or built from such fields, so there is no padding and 124 need
// not be a multiple of 8.
static_assert(sizeof(FD_DEVICEMETRICS) == 124 && offsetof(FD_DEVICEMETRICS, cxMax) == 64);

// DrvQueryFontData
#define QFD_GLYPHANDBITMAP 1L
#define QFD_GLYPHANDOUTLINE 2L
#define QFD_MAXEXTENTS 3L
#define QFD_TT_GLYPHANDBITMAP 4L
#define QFD_TT_GRAY1_BITMAP 5L
// DrvQueryFontTree
#define QFT_LIGATURES 100L
#define QFT_KERNPAIRS 101L
#define QFT_GLYPHSET 102L
// DrvQueryAdvanceWidths
#define QAW_GETWIDTHS 0
#define QAW_GETEASYWIDTHS 1

// As a ULONG this is 0xFFFFFFFF, so a test for a result below zero never succeeds; compare with
// the constant. Zero is a different answer and can be a valid one, as with GX_IDENTITY.
#define DDI_ERROR (static_cast<ULONG>(-1))

// ---- Blending, gradients, colour adjustment ---------------------------------

struct BLENDOBJ {
  BLENDFUNCTION BlendFunction;
};
static_assert(sizeof(BLENDOBJ) == 4);

struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  // Gamma is in units of 1/10000, so 10000 leaves the channel unchanged.
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};
static_assert(sizeof(COLORADJUSTMENT) == 24);

// ---- The driver's hook table ------------------------------------------------

#define DDI_DRIVER_VERSION_NT4 0x00020000
#define DDI_DRIVER_VERSION_NT5 0x00030000

// The numbers are fixed by the interface and a driver puts them in its table, so the gaps must
// stay and entries cannot be renumbered.
#define INDEX_DrvEnablePDEV 0L
#define INDEX_DrvCompletePDEV 1L
#define INDEX_DrvDisablePDEV 2L
#define INDEX_DrvEnableSurface 3L
#define INDEX_DrvDisableSurface 4L
#define INDEX_DrvResetPDEV 7L
#define INDEX_DrvDisableDriver 8L
#define INDEX_DrvRealizeBrush 12L
#define INDEX_DrvDitherColor 13L
#define INDEX_DrvStrokePath 14L
#define INDEX_DrvFillPath 15L
#define INDEX_DrvStrokeAndFillPath 16L
#define INDEX_DrvPaint 17L
#define INDEX_DrvBitBlt 18L
#define INDEX_DrvCopyBits 19L
#define INDEX_DrvStretchBlt 20L
#define INDEX_DrvTextOut 23L
#define INDEX_DrvEscape 24L
#define INDEX_DrvDrawEscape 25L
#define INDEX_DrvQueryFont 26L
#define INDEX_DrvQueryFontTree 27L
#define INDEX_DrvQueryFontData 28L
#define INDEX_DrvLineTo 31L
#define INDEX_DrvSendPage 32L
#define INDEX_DrvStartPage 33L
#define INDEX_DrvEndDoc 34L
#define INDEX_DrvStartDoc 35L
#define INDEX_DrvGetGlyphMode 37L
#define INDEX_DrvFree 42L
#define INDEX_DrvDestroyFont 43L
#define INDEX_DrvQueryAdvanceWidths 53L
#define INDEX_DrvStartBanding 57L
#define INDEX_DrvNextBand 58L
#define INDEX_DrvQuerySpoolType 62L
#define INDEX_DrvGradientFill 68L
#define INDEX_DrvStretchBltROP 69L
#define INDEX_DrvPlgBlt 70L
#define INDEX_DrvAlphaBlend 71L
#define INDEX_DrvTransparentBlt 74L
#define INDEX_DrvQueryDeviceSupport 76L
#define INDEX_LAST 89L

struct DRVFN {
  ULONG iFunc;
  // Stored under a type without parameters. Cast it to the PFN_Drv* type that matches iFunc before
  // calling; the compiler cannot notice a mismatched pair.
  PFN pfn;
};
static_assert(sizeof(DRVFN) == 16 && offsetof(DRVFN, pfn) == 8);

struct DRVENABLEDATA {
  ULONG iDriverVersion;
  // Number of entries in pdrvfn. The position of an entry means nothing, so look hooks up by
  // iFunc; a driver lists only those it implements.
  ULONG c;
  DRVFN* pdrvfn;
};
using PDRVENABLEDATA = DRVENABLEDATA*;
static_assert(sizeof(DRVENABLEDATA) == 16 && offsetof(DRVENABLEDATA, pdrvfn) == 8);

// ---- The device a driver describes at EnablePDEV ---------------------------

// A chromaticity in units of 1/10000 (LDECI4).
using LDECI4 = LONG;
// White at x = 0.3127, y = 0.3290 is stored as 3127 and 3290. The gamma fields of COLORINFO use
// the same scale, so 20000 there means 2.0.
struct CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
};

struct COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LDECI4 RedGamma;
  LDECI4 GreenGamma;
  LDECI4 BlueGamma;
  LDECI4 MagentaInCyanDye;
  LDECI4 YellowInCyanDye;
  LDECI4 CyanInMagentaDye;
  LDECI4 YellowInMagentaDye;
  LDECI4 CyanInYellowDye;
  LDECI4 MagentaInYellowDye;
};
static_assert(sizeof(COLORINFO) == 120 && offsetof(COLORINFO, RedGamma) == 84);

#define GDI_DRIVER_VERSION 0x4000
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2

// What GetDeviceCaps answers of the device: sizes in millimetres, the
// printable area in pixels, the paper and its offset in pixels.
struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  // Must agree with the size and resolution fields: 4800 pixels at 600 per inch are 8 inches, so
  // ulHorzSize is 203.
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  // Moving one pixel in x advances a cosmetic style by xStyleStep / denStyleStep units. With 1 and
  // 3, one style unit covers 3 pixels, which keeps dashes visible at printer resolution.
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  // Distance from the paper's corner to the printable area. At 600 dots per inch, paper 8.5 inches
  // wide is 5100 pixels; an offset of 100 and an equal right margin leave a ulHorzRes of 4900.
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};
// Up to cyHTPat the fields are 4-byte values or groups of them, ending exactly at 280, so pHTPatA
// needs no padding in front. The last ULONG ends at 316 and the pointers' alignment rounds the
// size up to 320.
static_assert(sizeof(GDIINFO) == 320 && offsetof(GDIINFO, ptlPhysOffset) == 88 &&
              offsetof(GDIINFO, szlPhysSize) == 96 && offsetof(GDIINFO, ciDevice) == 108 &&
              offsetof(GDIINFO, ulHTPatternSize) == 236 && offsetof(GDIINFO, pHTPatA) == 280 &&
              offsetof(GDIINFO, ulPhysicalPixelGamma) == 312);

// flGraphicsCaps of DEVINFO
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_DONTJOURNAL 0x00002000

// The device's drawing capabilities, default fonts and palette.
struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  // The driver makes this with EngCreatePalette and remains its owner, so it deletes it with
  // EngDeletePalette when the device is disabled.
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};
static_assert(sizeof(DEVINFO) == 312 && offsetof(DEVINFO, cFonts) == 280 && offsetof(DEVINFO, cxDither) == 288 &&
              offsetof(DEVINFO, hpalDefault) == 296 && offsetof(DEVINFO, flGraphicsCaps2) == 304);

// ED_ABORTDOC of DrvEndDoc
#define ED_ABORTDOC 1
// DrvDitherColor
#define DM_DEFAULT 0x00000001
#define DM_MONOCHROME 0x00000002
#define DCR_SOLID 0
// The driver has filled pul with the dither cell, cxDither * cyDither entries as given in DEVINFO,
// so 64 for an 8 by 8 cell. DCR_SOLID and DCR_HALFTONE leave the colour to the engine. These are
// results; the DM_ values are the iMode passed in.
#define DCR_DRIVER 1
#define DCR_HALFTONE 2

// The Drv* signatures the engine calls through the table.
using PFN_DrvRealizeBrush = BOOL (*)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                                     XLATEOBJ* pxlo, ULONG iHatch);
using PFN_DrvDitherColor = ULONG (*)(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
using PFN_DrvStrokePath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
using PFN_DrvFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                                 FLONG flOptions);
using PFN_DrvStrokeAndFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                          FLONG flOptions);
using PFN_DrvBitBlt = BOOL (*)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                               ROP4 rop4);
using PFN_DrvCopyBits = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                 POINTL* pptlSrc);
using PFN_DrvStretchBlt = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                   POINTL* pptlMask, ULONG iMode);
using PFN_DrvStretchBltROP = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                      POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);
using PFN_DrvPlgBlt = BOOL (*)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlBrushOrg, POINTFIX* pptfx, RECTL* prcl, POINTL* pptl,
                               ULONG iMode);
using PFN_DrvTextOut = BOOL (*)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
using PFN_DrvLineTo = BOOL (*)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                               RECTL* prclBounds, MIX mix);
using PFN_DrvGradientFill = BOOL (*)(SURFOBJ* pso, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex,
                                     PVOID pMesh, ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode);
using PFN_DrvAlphaBlend = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                   RECTL* prclSrc, BLENDOBJ* pBlendObj);
using PFN_DrvTransparentBlt = BOOL (*)(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
                                       RECTL* prclSrc, ULONG iTransColor, ULONG ulReserved);
using PFN_DrvGetGlyphMode = ULONG (*)(DHPDEV dhpdev, FONTOBJ* pfo);
using PFN_DrvStartDoc = BOOL (*)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
using PFN_DrvEndDoc = BOOL (*)(SURFOBJ* pso, FLONG fl);
using PFN_DrvStartPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvSendPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvEscape = ULONG (*)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);

// ---- Engine services: objects -----------------------------------------------

// Surfaces. EngCreateBitmap allocates the bits unless `pvBits` is given (then
// the caller keeps them alive); a negative `lWidth` of a BMF_TOPDOWN-less
// bitmap is its row step, as the engine takes it.
HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Ties a new surface to its device and selects the hooks that get its drawing. Do this after
// creating the surface and before returning it from DrvEnableSurface; until then the driver's
// hooks are not connected to it.
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
// Pair a successful lock with EngUnlockSurface, and unlock before deleting the surface. The result
// is null on failure, and the pointer must not be used after unlocking.
SURFOBJ* EngLockSurface(HSURF hsurf);
void EngUnlockSurface(SURFOBJ* pso);
BOOL EngDeleteSurface(HSURF hsurf);
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);

// Clips: the rectangles of the region, in bands, `cLimit` at most counted
// (0xFFFFFFFF when there are more, or when the count is not wanted).
#define CLIPOBJ_ENUM_LIMIT 20
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// TRUE means more rectangles remain, so handle the batch in the buffer before testing the result.
// With 45 rectangles and room for 20, the calls yield 20, 20 and 5, and the last 5 arrive with
// FALSE. cj counts bytes, and pul points to an ENUMRECTS.
BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
// The caller owns the returned path and releases it with EngDeletePath.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);
void EngDeletePath(PATHOBJ* ppo);
CLIPOBJ* EngCreateClip();
void EngDeleteClip(CLIPOBJ* pco);

// Paths: PATHOBJ_bEnum answers TRUE while records follow the one it gave.
void PATHOBJ_vEnumStart(PATHOBJ* ppo);
// A loop that tests the result before using the record loses the last one: three records come back
// as TRUE, TRUE, FALSE. Call PATHOBJ_vEnumStart first to read from the beginning, for example on a
// second pass.
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// To get a pixel rectangle that encloses the path, round the left and top down and the right and
// bottom up: 17 to 33 in FIX becomes 1 to 3.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);
PATHOBJ* EngCreatePath();
BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
// cptfx must be a multiple of 3, since each curve takes two control points and an end point and
// starts from the current position.
BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo);

// Brushes.
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// Returns the realisation already stored, or calls DrvRealizeBrush to make one, where the driver
// allocates it with BRUSHOBJ_pvAllocRbrush. Null means realisation failed. It is meant for brushes
// whose iSolidColor is 0xFFFFFFFF.
PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);

// Colour translation and transforms.
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);

// Fonts and strings.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);
// With a null phg it only returns the number of handles, so callers ask once for the count,
// allocate, and call again.
ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg);
XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
void STROBJ_vEnumStart(STROBJ* pstro);
// Follows the same rule as the other enumerations: use the batch of *pc glyphs first, then call
// again if the result was TRUE.
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
// Delivers handles and positions without glyph images, so pgdf must not be used from its entries.
BOOL STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars);

// Palettes.
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue);
BOOL EngDeletePalette(HPALETTE hpal);

// ---- Engine services: drawing ------------------------------------------------
// On a bitmap surface these draw its pixels; on a device surface they draw
// into a white bitmap of the affected area and hand it to the driver's
// DrvCopyBits.

BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
// The Eng* drawing calls take the same parameters in the same order as their Drv* hooks, so a hook
// can pass on a case it does not handle with its arguments unchanged. Keep both declarations in
// step.
BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode);
// rop4 holds two ternary codes: the low byte applies where the mask is 1 and the next byte where
// it is 0. 0xCCCC copies the source everywhere, and 0xAACC copies it under the mask and keeps the
// destination elsewhere.
BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);
// pptfx gives three corners, the images of the source's top-left, top-right and bottom-left. The
// fourth follows as second + third - first: (0,0), (10,2) and (3,8) put it at (13,10).
BOOL EngPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
               POINTL* pptlBrushOrg, POINTFIX* pptfx, RECTL* prcl, POINTL* pptl, ULONG iMode);
BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* prclBounds,
               MIX mix);
BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix);
BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions);
BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// ulMode decides how pMesh is read, as rectangle or triangle records holding indexes into pVertex,
// and nMesh counts those records, not bytes.
BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh,
                     ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode);
// iTransColor is a colour of the source surface, compared before pxlo translates the pixel.
BOOL EngTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst, RECTL* prclSrc,
                       ULONG iTransColor, ULONG ulReserved);
BOOL EngAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, RECTL* prclSrc,
                   BLENDOBJ* pBlendObj);

// ---- Engine services: memory, resources, text --------------------------------

#define FL_ZERO_MEMORY 0x00000001
#define FL_NONPAGED_MEMORY 0x00000002
// Memory is uninitialised unless FL_ZERO_MEMORY is given, and the result is null on failure.
// Release it with EngFreeMem; blocks from EngAllocUserMem go to EngFreeUserMem instead.
PVOID EngAllocMem(ULONG Flags, ULONG MemSize, ULONG Tag);
void EngFreeMem(PVOID Mem);
PVOID EngAllocUserMem(SIZE_T cj, ULONG tag);
void EngFreeUserMem(PVOID pv);

// The data of a resource of the module (a module handle of LoadLibrary), its
// size in `pulSize`; null when absent.
PVOID EngFindResource(HANDLE h, int iName, int iType, ULONG* pulSize);

// ANSI code page text; byte counts in and out.
void EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString, ULONG* BytesInMultiByteString,
                            PWSTR UnicodeString, ULONG BytesInUnicodeString);
// Pass bytes on the Unicode side too: room for 10 characters is 20. Termination is not added, so
// include the terminator in the input count or write it afterwards.
void EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString, ULONG* BytesInUnicodeString,
                            CHAR* MultiByteString, ULONG BytesInMultiByteString);

// ---- Document events ----------------------------------------------------------

// The events GDI hands a printer driver's user-interface side around a job,
// and what the handler answers.
#define DOCUMENTEVENT_FIRST 1
#define DOCUMENTEVENT_CREATEDCPRE 1
#define DOCUMENTEVENT_CREATEDCPOST 2
#define DOCUMENTEVENT_RESETDCPRE 3
#define DOCUMENTEVENT_RESETDCPOST 4
#define DOCUMENTEVENT_STARTDOC 5
// An alias of DOCUMENTEVENT_STARTDOC, as ENDDOCPRE is of ENDDOC, so a switch cannot have a case
// for both names. The codes do not follow the order of a job either: STARTDOCPOST is 13, above
// ENDDOC at 8.
#define DOCUMENTEVENT_STARTDOCPRE 5
#define DOCUMENTEVENT_STARTPAGE 6
#define DOCUMENTEVENT_ENDPAGE 7
#define DOCUMENTEVENT_ENDDOC 8
#define DOCUMENTEVENT_ENDDOCPRE 8
#define DOCUMENTEVENT_ABORTDOC 9
#define DOCUMENTEVENT_DELETEDC 10
#define DOCUMENTEVENT_ESCAPE 11
#define DOCUMENTEVENT_ENDDOCPOST 12
#define DOCUMENTEVENT_STARTDOCPOST 13
#define DOCUMENTEVENT_QUERYFILTER 14
// One past the highest event code, so it is an exclusive bound.
#define DOCUMENTEVENT_LAST 15

#define DOCUMENTEVENT_SUCCESS 1
#define DOCUMENTEVENT_UNSUPPORTED 0
// Failure is non-zero, so a plain truth test takes it for success; compare with the named values.
#define DOCUMENTEVENT_FAILURE (-1)

// The output of DOCUMENTEVENT_QUERYFILTER: the caller allocates
// cElementsAllocated codes after the header; the handler lists the events it
// wants in aDocEventCall and their number in cElementsReturned.
struct DOCEVENT_FILTER {
  UINT cbSize;
  UINT cElementsAllocated;
  // Lets the handler report how many entries it wants when cElementsAllocated is too small.
  UINT cElementsNeeded;
  UINT cElementsReturned;
  // Space for n codes takes 16 + 4 * n bytes, so 14 events need 72. The handler must not write
  // beyond cElementsAllocated entries, whatever number it would like to list.
  DWORD aDocEventCall[1];
};
using PDOCEVENT_FILTER = DOCEVENT_FILTER*;
static_assert(sizeof(DOCEVENT_FILTER) == 20 && offsetof(DOCEVENT_FILTER, aDocEventCall) == 16);

// The input of DOCUMENTEVENT_CREATEDCPRE; bIC is set for an information context.
struct DOCEVENT_CREATEDCPRE {
  PWSTR pszDriver;
  PWSTR pszDevice;
  DEVMODEW* pdm;
  BOOL bIC;
};
using PDCEVENT_CREATEDCPRE = DOCEVENT_CREATEDCPRE*;
static_assert(sizeof(DOCEVENT_CREATEDCPRE) == 32 && offsetof(DOCEVENT_CREATEDCPRE, bIC) == 24);

// The input of DOCUMENTEVENT_ESCAPE: the application's ExtEscape.
struct DOCEVENT_ESCAPE {
  int iEscape;
  // Length of pvInData in bytes; the data has no other end marker.
  int cjInput;
  PVOID pvInData;
};
using PDOCEVENT_ESCAPE = DOCEVENT_ESCAPE*;
static_assert(sizeof(DOCEVENT_ESCAPE) == 16 && offsetof(DOCEVENT_ESCAPE, pvInData) == 8);
