// The render context's PCL XL records: what the printer's graphics state,
// clip and colour checks were last set to, and its PCL XL group: the
// graphics-state cache, the fonts
// downloaded during the job, and the sheet rotation the page pipeline sets
// (1 none, 2 half turn, 3 quarter turn, 4 three-quarter turn).
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct DownloadedFont;

inline constexpr int kPaletteBytes = 768;
inline constexpr int kPatternCompareBytes = 192;
inline constexpr int kDashEntries = 20;

enum PaintKind : DWORD { kPaintNull = 0, kPaintGray = 1, kPaintRgb = 2, kPaintPattern = 3, kPaintUnknown = 4 };
enum ClipState : DWORD { kClipPage = 0, kClipRectangle = 1, kClipPath = 2, kClipUnknown = 4 };

struct PaintSourceCache {
  DWORD kind;
  BYTE grayLevel;
  BYTE rgb[3];
  BYTE patternColorSpace;
  BYTE patternPaletteDepth;
  SHORT patternPaletteLength;
  BYTE patternPalette[kPaletteBytes];
  DWORD patternDataLength;
  BYTE patternData[kPatternCompareBytes];
};

struct TextStateCache {
  DWORD unknown;
  WORD angle;
  float charScaleX;
  float charScaleY;
  float shearX;
  float shearY;
  float boldValue;
  BYTE subMode;
  BYTE writingMode;
  char fontName[96];
  float charSize;
  WORD symbolSet;
};

struct GraphicsStateCache {
  BYTE colorSpace;
  BYTE paletteDepth;
  SHORT paletteLength;
  BYTE palette[kPaletteBytes];
  PaintSourceCache brush;
  PaintSourceCache pen;
  BYTE fillMode;
  WORD miterLength;
  float realMiterLength;
  BYTE lineCap;
  BYTE lineJoin;
  LONG dashCount;
  WORD dashOffset;
  WORD dashEntries[kDashEntries];
  WORD penWidth;
  BYTE paintTxMode;
  BYTE sourceTxMode;
  BYTE rop;
  DWORD clipState;
  LONG clipRect[4];
  BYTE clipMode;
  TextStateCache text;
};

enum DrawingClipKind : DWORD {
  kDrawingClipNone = 0,
  kDrawingClipRect = 1,
  kDrawingClipPath = 2,
  kDrawingClipUnknown = 3
};

// A flat copy of a path: `records` PATHDATA records (16 bytes each) whose
// point pointers lead into the points (8 bytes each) that follow them in the
// same block.
struct ClipPathCopy {
  PATHDATA* records;
  DWORD bytes;
  DWORD recordCount;
};

struct DrawingClipState {
  DWORD clipState;
  RECTL clipRect;
  BYTE* clipPathCopy;  // in the context's private heap
  DWORD clipPathBytes;
  DWORD clipPathRecords;
};

inline constexpr int kSummaryColors = 16;

// The face's distinct colours, each red x 65536 + green x 256 + blue.
struct FaceColorSummary {
  DWORD collecting;  // 1 while colours are added
  WORD count;
  WORD limit;      // at most 15
  DWORD testMode;  // 0 white left out; 1 white and black; 2 white, greys as black
  DWORD colors[kSummaryColors];
};

// Results of a check.
enum ColorCheckResult : DWORD {
  kFoundColor = 1,
  kAllGrayExact = 2,
  kAllGrayTolerant = 3,
  kNotExamined = 4,
};
enum GrayTest : int { kExactGray = 1, kTolerantGray = 2 };
// Layouts of the pixels handed to a check.
enum CheckLayout : int { kLayoutRgb = 4, kLayoutIndexed = 11 };

// A block kept from image to image for the quarter turn, from `heap`.
struct RotationBuffer {
  SIZE_T capacity;
  BYTE* block;
  HANDLE heap;
};

// The render context's group of the checks.
struct DrawingCheckState {
  FaceColorSummary summary;
  DWORD lastResult;
  DWORD grayTolerance;  // 0 the exact grey test, else the tolerant one
  DWORD imageRotation;  // images of more than 64 x 64 pixels are turned
  RotationBuffer rotation;
};

struct PclxlContextState {
  GraphicsStateCache graphics;
  DownloadedFont* downloadedFonts;
  WORD downloadedFontCount;
  LONG downloadedFontBytes;
  BYTE sheetRotation;
};

}  // namespace Qvpf
