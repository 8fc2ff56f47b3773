// GDI: device contexts, bitmaps, pens, brushes, fonts, regions, paths and
// the drawing calls, with the Windows structures and constants.
#pragma once

#include <cstddef>
#include <string>

#include "types.h"
#include "windef.h"
#include "wingdi.h"

// ---- structures with their Windows layouts ----

struct RGBQUAD {
  // Blue comes first, the reverse of a COLORREF, whose lowest byte is red. RGB(1, 2, 3) is
  // 0x00030201, while the same colour here is the bytes 3, 2, 1, 0; copying one over the other
  // swaps red and blue.
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

#pragma pack(push, 2)
// Two-byte packing puts bfSize at offset 2, straight after bfType. Natural alignment would move it
// to 4 and grow the header from 14 to 16 bytes, which no longer matches the BMP file format.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // A positive height means the rows run bottom-up, a negative one top-down. Rows are padded to 4
  // bytes: 5 pixels at 24 bits are 120 bits, so each row takes 16 bytes, not 15.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40 && offsetof(BITMAPINFOHEADER, biCompression) == 16);
using PBITMAPINFOHEADER = BITMAPINFOHEADER*;

// Head of a variable-length block: bmiColors is the first of as many entries as the format needs.
// A full 8-bit table takes 40 + 256 * 4 = 1064 bytes, so sizeof (44) is too small to allocate one.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFO) == 44);
using PBITMAPINFO = BITMAPINFO*;
using LPBITMAPINFO = BITMAPINFO*;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
// These numbers need 8-byte pointers: the members before bmBits end at 20, and alignment moves the
// pointer to 24.
static_assert(sizeof(BITMAP) == 32 && offsetof(BITMAP, bmBits) == 24);

// Starts with a BITMAP, so the first 32 bytes read the same for either structure. Padding sits
// before dshSection (84 to 88) and after dsOffset (100 to 104).
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};
static_assert(sizeof(DIBSECTION) == 104 && offsetof(DIBSECTION, dshSection) == 88);

struct LOGPEN {
  UINT lopnStyle;
  // A POINT although a pen has one width: x holds it and y is ignored.
  POINT lopnWidth;
  COLORREF lopnColor;
};
static_assert(sizeof(LOGPEN) == 16);

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Its meaning depends on lbStyle: an HS_ value for BS_HATCHED, a bitmap handle for BS_PATTERN.
  // That is why it is as wide as a pointer.
  ULONG_PTR lbHatch;
};
static_assert(sizeof(LOGBRUSH) == 16);

// Variable length: elpStyleEntry begins at 28 and holds elpNumEntries values, so a pen with four
// dash lengths takes 28 + 4 * 4 = 44 bytes.
struct EXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
};
static_assert(sizeof(EXTLOGPEN) == 32 && offsetof(EXTLOGPEN, elpNumEntries) == 24);

// A point maps as x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. With eM11 =
// eM22 = 2, eDx = 10 and the rest 0, (3, 4) becomes (16, 8).
struct XFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
};
static_assert(sizeof(XFORM) == 24);

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICW) == 60 && offsetof(TEXTMETRICW, tmItalic) == 52);

// Repeats the members of TEXTMETRICW in the same order, so a pointer to this can be read as one.
// The shared part ends at 57, and padding brings ntmFlags to 60, the size of TEXTMETRICW. Change
// both structures together.
struct NEWTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};
static_assert(sizeof(NEWTEXTMETRICW) == 76 && offsetof(NEWTEXTMETRICW, ntmFlags) == 60);

struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};

struct NEWTEXTMETRICEXW {
  NEWTEXTMETRICW ntmTm;
  FONTSIGNATURE ntmFontSig;
};
static_assert(sizeof(NEWTEXTMETRICEXW) == 100);

#define LF_FULLFACESIZE 64
// The LOGFONTW must stay first: FONTENUMPROCW is declared with a LOGFONTW pointer, and a callback
// reaches the longer names by casting it.
struct ENUMLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONTW) == 284);

struct ENUMLOGFONTEXW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
  WCHAR elfScript[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONTEXW) == 348);

// Signed 16.16 number equal to value + fract / 65536. The fraction is added even below zero, so
// -1.5 is value -2 with fract 0x8000.
struct FIXED {
  WORD fract;
  SHORT value;
};
// The identity has value 1 in eM11 and eM22; a zero-filled matrix is not the identity and
// collapses the glyph.
struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};
static_assert(sizeof(MAT2) == 16);

struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  SHORT gmCellIncX;
  SHORT gmCellIncY;
};
static_assert(sizeof(GLYPHMETRICS) == 20);

struct POINTFX {
  FIXED x;
  FIXED y;
};
// Opens one contour; cb counts this header and the curves after it, so the next contour starts cb
// bytes on. A header with one three-point curve gives 16 + 4 + 3 * 8 = 44.
struct TTPOLYGONHEADER {
  DWORD cb;
  DWORD dwType;
  POINTFX pfxStart;
};
// Actual length is 4 + cpfx * 8 bytes; step by that, since sizeof covers a single point.
struct TTPOLYCURVE {
  WORD wType;
  WORD cpfx;
  POINTFX apfx[1];
};
static_assert(sizeof(TTPOLYGONHEADER) == 16 && sizeof(TTPOLYCURVE) == 12);

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
// The rectangles begin right after the 32-byte header, so two of them need 32 + 2 * 16 = 64 bytes.
// Do not add to sizeof(RGNDATA), which also counts Buffer and its padding.
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
static_assert(sizeof(RGNDATAHEADER) == 32);

using COLOR16 = USHORT;
// Colour channels are 16 bits wide, with an 8-bit value going in the high byte: 0x80 becomes
// 0x8000. Left unshifted it would be nearly black.
struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};
static_assert(sizeof(TRIVERTEX) == 16);
// Members are indexes into the vertex array given to GradientFill, not coordinates.
struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};
struct GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
};

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
static_assert(sizeof(BLENDFUNCTION) == 4);

struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
};
static_assert(sizeof(DOCINFOW) == 40);

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
// Another variable-length block: 4 + palNumEntries * 4 bytes, or 1028 for 256 colours. Its entries
// run red, green, blue, unlike RGBQUAD.
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

// ---- constants ----

#ifndef ERROR_CAN_NOT_COMPLETE
#define ERROR_CAN_NOT_COMPLETE 1003L
#endif

// Compare it with a DWORD. Where long has 64 bits this is positive 4294967295, and an int holding
// -1 does not equal it.
#define GDI_ERROR 0xFFFFFFFFL
// Not null, so a plain null test does not catch this failure value.
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1)))

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
#define DEFAULT_PALETTE 15
// Its colour belongs to the DC and is set with SetDCBrushColor; DC_PEN pairs with SetDCPenColor in
// the same way.
#define DC_BRUSH 18
#define DC_PEN 19

// Bitmaps.
#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
// The colour table then holds 16-bit indexes into the DC's palette instead of RGBQUADs, so 256
// entries take 512 bytes.
#define DIB_PAL_COLORS 1

// Raster operations (ternary; the high word is the index).
#define SRCCOPY 0x00CC0020
// The index byte is a truth table, found by applying the operation to pattern 0xF0, source 0xCC
// and destination 0xAA. Here 0xCC | 0xAA = 0xEE; SRCAND gives 0xCC & 0xAA = 0x88, and PATINVERT
// 0xF0 ^ 0xAA = 0x5A.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// Moves the index byte of `back` to the top and keeps `fore` below: MAKEROP4(SRCCOPY, PATCOPY) is
// 0xF0CC0020. MaskBlt applies `fore` where the mask bit is 1 and `back` where it is 0.
#define MAKEROP4(fore, back) (static_cast<DWORD>((((back) << 8) & 0xFF000000) | (fore)))

// Binary raster operations (SetROP2).
#define R2_BLACK 1
// Each code is a truth table plus 1, with pen 1100 and destination 1010 in binary. R2_MASKPEN:
// 1100 & 1010 = 8, so 9; R2_XORPEN: 6, so 7.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Background and fill modes.
#define TRANSPARENT 1
// The modes below reuse the same small integers for different setters, and the compiler will not
// notice a mix-up: TRANSPARENT, ALTERNATE and BLACKONWHITE are all 1.
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Mapping modes and graphics modes.
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3

// Pens.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// Style, end cap, join and type each have their own bit field, and in each one a choice is 0. Mask
// first and then compare, since PS_COSMETIC or PS_ENDCAP_ROUND cannot be found with a plain AND.
// PS_GEOMETRIC | PS_JOIN_MITER | PS_ENDCAP_FLAT | PS_DASH is 0x00012201.
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// Brushes.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Paths.
#define PT_CLOSEFIGURE 0x01
#define PT_LINETO 0x02
#define PT_BEZIERTO 0x04
// Equals PT_LINETO | PT_BEZIERTO, so testing single bits mistakes a move for a line. Remove
// PT_CLOSEFIGURE and compare the whole value; 0x03 is a line that closes its figure.
#define PT_MOVETO 0x06

// Regions.
#define ERROR 0
// An empty region is a successful result, distinct from ERROR, so a nonzero test does not mean
// there is area to draw.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RDH_RECTANGLES 1

// Text.
#define TA_LEFT 0
#define TA_RIGHT 2
// Contains the TA_RIGHT bit, just as TA_BASELINE (24) contains TA_BOTTOM (8). Mask with 6 for the
// horizontal part and 24 for the vertical part before comparing.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_UPDATECP 1
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
// The `dx` array then holds an x and y advance per character, so it needs 2 * count entries.
#define ETO_PDY 0x2000
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define NONANTIALIASED_QUALITY 3
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
// Reads backwards: in tmPitchAndFamily this bit is set for a variable-pitch font and clear for a
// fixed-pitch one.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define NTM_REGULAR 0x00000040
#define NTM_BOLD 0x00000020
#define NTM_ITALIC 0x00000001
#define NTM_PS_OPENTYPE 0x00020000
#define NTM_TT_OPENTYPE 0x00040000

// GetGlyphOutlineW.
#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define GGO_BEZIER 3
#define GGO_GRAY2_BITMAP 4
#define GGO_GRAY4_BITMAP 5
// Gives coverage from 0 to 64, not 0 to 255, in rows padded to 4 bytes; scale by 255 / 64 for an
// 8-bit alpha.
#define GGO_GRAY8_BITMAP 6
// A flag to OR onto one of the formats above, which are plain numbers and do not combine with each
// other.
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100
#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
// The last point lies on the curve and those before it are control points. Between two
// neighbouring control points an on-curve point is implied at their midpoint.
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3

// Gradients and blending.
#define GRADIENT_FILL_RECT_H 0x00
#define GRADIENT_FILL_RECT_V 0x01
#define GRADIENT_FILL_TRIANGLE 0x02
#define AC_SRC_OVER 0x00
// Expects source colours already multiplied by their alpha: half-transparent pure red is stored as
// about 128, not 255.
#define AC_SRC_ALPHA 0x01

// GetDeviceCaps.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
// Distance in device pixels from the paper edge to the printable area, where the DC's origin lies.
// At 600 dpi, 8.5 inch paper is 5100 wide; with 150 unprintable on each side HORZRES is 4800.
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

// Escapes and documents.
#define SP_ERROR (-1)

// GetGlyphIndicesW: a missing character gives 0xFFFF instead of glyph 0.
#define GGI_MARK_NONEXISTING_GLYPHS 0x0001

// ---- functions ----

// Device contexts.
HDC CreateCompatibleDC(HDC hdc);
// A printer DC over the installed driver dispatcher ("WINSPOOL" or the
// driver's name; `device` is the printer name); a display DC for "DISPLAY".
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devmode);
HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devmode);
BOOL DeleteDC(HDC hdc);
// The printer or information DC goes on with the DEVMODE; null when the
// driver refuses it.
HDC ResetDCW(HDC hdc, const DEVMODEW* devmode);
int GetDeviceCaps(HDC hdc, int index);
int SaveDC(HDC hdc);
// A positive `saved` is a level returned by SaveDC, a negative one counts back from the latest, so
// -1 undoes the last save. Levels above the restored one are lost.
BOOL RestoreDC(HDC hdc, int saved);
// Returns the object it replaces. Keep that and select it back before deleting your own, because
// an object must not be deleted while a DC uses it.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, LPVOID out);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);

// Attributes.
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin);
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old);
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old);
int SetGraphicsMode(HDC hdc, int mode);
int GetGraphicsMode(HDC hdc);
BOOL SetWorldTransform(HDC hdc, const XFORM* xform);
BOOL GetWorldTransform(HDC hdc, XFORM* xform);
BOOL ModifyWorldTransform(HDC hdc, const XFORM* xform, DWORD mode);
// Applies `first`, then `second`, and the order matters: doubling and then shifting by 10 takes 3
// to 16, the other order to 26.
BOOL CombineTransform(XFORM* out, const XFORM* first, const XFORM* second);
BOOL LPtoDP(HDC hdc, LPPOINT points, int count);
BOOL DPtoLP(HDC hdc, LPPOINT points, int count);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);

// Pens and brushes.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// Bitmaps.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// The address stored in `bits` belongs to the bitmap: it must not be freed separately and ends
// with DeleteObject.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int src_x, int src_y, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int src_x, int src_y, int src_width, int src_height,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

// Blits.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, int src_width,
                int src_height, DWORD rop);
// No source takes part, so use codes that do not depend on one, such as PATCOPY, PATINVERT,
// DSTINVERT, BLACKNESS or WHITENESS.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, HBITMAP mask, int mask_x,
             int mask_y, DWORD rop4);
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, int src_width,
                int src_height, BLENDFUNCTION blend);
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, int src_width,
                    int src_height, UINT transparent);
// `mode` decides whether `mesh` is read as GRADIENT_RECT or GRADIENT_TRIANGLE; the void pointer
// hides a mismatch. `mesh_count` counts those elements, not bytes.
BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertex_count, void* mesh, ULONG mesh_count, ULONG mode);

// Lines, shapes and fills.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
// `points` is one flat array cut up by `counts`: {4, 3} takes seven points, the first four for one
// polygon and the rest for the other.
BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons);
BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count);
// Starts at the current position, so n curves take 3n points; PolyBezier also needs the start
// point, 3n + 1. Two curves are 6 points here and 7 there.
BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN region);

// Paths.
BOOL BeginPath(HDC hdc);
BOOL EndPath(HDC hdc);
BOOL AbortPath(HDC hdc);
BOOL CloseFigure(HDC hdc);
BOOL StrokePath(HDC hdc);
BOOL FillPath(HDC hdc);
// Needed for doing both, since StrokePath and FillPath each use up the path and leave nothing for
// the other.
BOOL StrokeAndFillPath(HDC hdc);
BOOL FlattenPath(HDC hdc);
BOOL SelectClipPath(HDC hdc, int mode);
HRGN PathToRegion(HDC hdc);
// Points in logical units; with count 0 answers the number of points.
int GetPath(HDC hdc, LPPOINT points, LPBYTE types, int count);

// Regions and clipping.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int mode);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// `dest` must already be a valid region, as the result replaces its contents and no handle is
// created. RGN_COPY ignores `second`.
int CombineRgn(HRGN dest, HRGN first, HRGN second, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int x, int y);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN first, HRGN second);
int GetRgnBox(HRGN region, LPRECT box);
// Call with null data to learn the size, then again with a buffer that large; ExtCreateRegion
// turns the block back into a region.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);
HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data);
// A null region removes the clip. Otherwise the DC works from a copy, and the caller still has to
// delete its own.
int SelectClipRgn(HDC hdc, HRGN region);
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, LPRECT box);
// 1 with the clip copied into `region`, 0 when the DC has no clip.
int GetClipRgn(HDC hdc, HRGN region);

// Fonts and text.
HFONT CreateFontIndirectW(const LOGFONTW* font);
// A negative height asks for the em size, a positive one for the full cell. For 12 points at 600
// dpi pass -(12 * 600 / 72) = -100.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCWSTR face);
using FONTENUMPROCW = int(CALLBACK*)(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD type, LPARAM data);
int EnumFontFamiliesExW(HDC hdc, LOGFONTW* font, FONTENUMPROCW proc, LPARAM data, DWORD flags);
int EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
int GetTextFaceW(HDC hdc, int size, LPWSTR face);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
// The range includes `last`, so `widths` needs last - first + 1 entries: 95 for 32 to 126.
BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths);
DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR text, int count, LPWORD glyphs, DWORD flags);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, LPVOID buffer,
                       const MAT2* mat);
// The bytes of the selected font's file (`table` 0 for the whole file, or a
// table tag as four bytes, little-endian) from `offset`; with a null buffer
// the size. GDI_ERROR when there is no such table.
DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, LPVOID buffer, DWORD size);

// Palettes: colours for the indexed depths.
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL force_background);
// The number of entries that map onto the DC's bitmap (0 above 8 bits a pixel).
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

// Printing.
int StartDocW(HDC hdc, const DOCINFOW* doc);
// Closes the sequence StartDocW, then StartPage and EndPage around each page; AbortDoc replaces it
// when the job is to be dropped.
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int ExtEscape(HDC hdc, int escape, int in_size, LPCSTR in, int out_size, LPSTR out);

namespace qvplat {
// Writes the pixels of a bitmap, or of the bitmap selected into a memory DC,
// as an RGB PNG file at a POSIX path; false for anything else or a write error.
bool SaveBitmapPng(HGDIOBJ bitmap_or_dc, const std::string& posix_path);
}  // namespace qvplat
