// The job's colour processing: adjustment matrices, grey level curves, the
// built-in or ICC colour transforms, grey and black output, applied to paint
// colours and image pixels (three bytes each, blue, green, red).
//
// Returns: the codes each function names; 0 is success where not said.
#pragma once

#include <cstddef>

#include <win/windows.h>

#include "render/pclxl/icc_transform.h"

namespace Qvpf {

struct RenderContext;
struct ImageBandList;
struct ImageSeriesRecord;

// The Tzo colour module's entries, looked up by the names below in this
// order. "TZO_LoadTZO32" answers 0 when the module is not used;
// "TZO_CreateParam_End32" answers 1 when the picture needs no conversion;
// the other 16-bit answers are 0 to go on, anything else an error.
struct ColorModuleEntries {
  ULONGLONG (*load)(LPCWSTR enginePath);
  void (*release)(ULONGLONG instance);
  WORD (*begin)(ULONGLONG instance, BYTE mode, int one);
  WORD (*createParam)(ULONGLONG instance, const BYTE* pixels, WORD width, WORD height);
  WORD (*end)(ULONGLONG instance);
  void (*deleteParam)(ULONGLONG instance);
  WORD (*convert)(ULONGLONG instance, const BYTE* source, BYTE* destination, WORD width, WORD height);
};
inline constexpr const char* kColorModuleEntryNames[7] = {
    "TZO_LoadTZO32",         "TZO_FreeTZO32",     "TZO_CreateParam_Begin32", "TZO_CreateParam32",
    "TZO_CreateParam_End32", "TZO_DeleteParam32", "TZO_ColorConvert32"};

enum ColorLoadFlag : WORD {
  kLoadMatrix1 = 0x1,
  kLoadCurve1 = 0x2,
  kLoadMatrix2 = 0x4,
  kLoadCurve2 = 0x8,
  kLoadMatrix3 = 0x10,
  kLoadMatrixCombined = 0x20,
  kLoadCurveCombined = 0x40,
  kLoadBuiltIn = 0x80,
  kLoadProfile1 = 0x100,
  kLoadProfile2 = 0x200,
  kLoadModule = 0x400,
};

enum PaintFlag : WORD {
  kPaintGrey = 0x1,
  kPaintMatrix = 0x2,
  kPaintCurve = 0x4,
  kPaintBuiltIn = 0x8,
  kPaintProfile = 0x10,
  kPaintBlack = 0x20,
};

enum ImageFlag : WORD {
  kImageMatrix = 0x2,
  kImageBuiltIn = 0x8,
  kImageProfile = 0x10,
  kImageGrey = 0x20,
  kImageHold = 0x100,
};

// 16.16: the 3 x 3 matrix row by row (red, green, blue), then three offsets.
struct AdjustMatrix {
  LONG m[12];
};
struct LevelCurve {
  LONG gain;
  LONG offset;
};

struct ColorModuleParams {
  SHORT groups[4][3];  // groups 1, 2, 3 and combined: brightness, saturation, contrast
  WORD temperature;
  WORD gammaCode;
  LPCWSTR profile1;
  LPCWSTR profile2;
  LONG profile2IsProfile1;
};

struct ColorProcessingState {
  WORD loadFlags;
  WORD paintFlags[2];
  WORD imageFlags;
  ColorTransform* t0;
  ColorTransform* t1;
  ColorTransform* t2;
  AdjustMatrix* ma;
  AdjustMatrix* mb;
  AdjustMatrix* mc;
  LevelCurve* la;
  LevelCurve* lb;
  ULONGLONG moduleInstance;
  ColorTransform storage1;
  ColorTransform storage2;
  AdjustMatrix matrixA, matrixB, matrixC;
  LevelCurve curveA, curveB;
  HMODULE moduleLibrary;
  ColorModuleEntries module;
  LONG moduleSwitch;
};

// What one paint conversion does.
struct PaintConversion {
  LONG colorMode;
  bool greyDetection;
  bool blackOutput;
  WORD* flags;
  const LevelCurve* curve;
  const AdjustMatrix* matrix;
  const ColorTransform* t0;
  const ColorTransform* t1;
};

inline constexpr int kColourResult = 1;
inline constexpr int kGreyResult = 2;

int BuildAdjustMatrix(AdjustMatrix* matrix, int brightness, int saturation, int contrast);
int BuildLevelCurve(LevelCurve* curve, int brightness, int contrast);
void ApplyAdjustMatrix(const AdjustMatrix* matrix, const BYTE* source, BYTE* destination, size_t pixelCount);

// 0, -1 without a state or context, -2 no memory, -3 / -4 an unreadable
// profile the user would not print without.
int SetupColorProcessing(ColorProcessingState** state, RenderContext* context, HMODULE resourceModule);
int ReadColorModuleParams(ColorProcessingState* state, RenderContext* context, ColorModuleParams* params);
// A colour module that cannot be loaded (no file, an entry missing, no
// instance) leaves the instance 0: the job prints without it.
int LoadColorModule(RenderContext* context, WORD loadFlags, ColorProcessingState* state,
                    const ColorModuleParams* params);
// The module's interface library by its path and its engine file: true when
// all seven entries exist and the module answered an instance.
bool OpenColorModule(ColorProcessingState* state, LPCWSTR libraryPath, LPCWSTR enginePath);
// 0 when the user chose to go on without the profile, else the code.
int ReportIccFailure(HMODULE resourceModule, const ColorModuleParams* params, int code);
// -1 without a state pointer; frees the state and clears it.
int ReleaseColorProcessing(ColorProcessingState** state);

// 1 colour (three bytes a pixel), 2 grey (one byte), -1 failure, -5 a side
// above 65,535.
int ConvertSolidColor(ColorProcessingState* state, DWORD colourClass, RenderContext* context, const BYTE* colours,
                      BYTE* output, LONG width, LONG height, int kind, int classKnown);
void ComputePaintFlags(DWORD colourClass, RenderContext* context, PaintConversion& conversion, const BYTE* colours,
                       LONG width, LONG height, int classKnown);
int ConvertColorRows(const PaintConversion& conversion, const BYTE* colours, BYTE* output, LONG width, LONG height);

// Image flags for the next image, holding it for the colour module when it
// belongs to a series (held bands of an ended series are flushed first):
// -1 when a setting cannot be read or a flush failed.
int PrepareImageColorFlags(ColorProcessingState* state, ImageBandList* bandList, RenderContext* context, LONG width,
                           LONG height, int bitsPerPixel, int kind, BYTE rop3);
inline constexpr int kSeriesBegins = 6;
inline constexpr int kSeriesContinues = 7;
inline constexpr int kSeriesNotHeld = 8;
int ClassifyImageSeries(ImageSeriesRecord* series, LONG width, LONG height, int bitsPerPixel, int kind, BYTE rop3);
// The held bands of one series in two passes (the module learns the whole
// picture, then converts it band by band): 0, -1 a band cannot be locked,
// -2 no memory, -6 the module reported an error.
int ConvertHeldBands(ColorProcessingState* state, ImageBandList* bandList, int withModule);
// Pixel format 4 (24-bit, converted into `output`) or 11 (a palette of
// `entryCount` entries converted into `paletteOutput`): 1 colour, 2 grey,
// -1 failure, -5 a side above 65,535.
int ConvertImageColors(ColorProcessingState* state, const BYTE* pixels, BYTE* output, LONG width, LONG height,
                       const BYTE* palette, BYTE* paletteOutput, DWORD entryCount, int pixelFormat, int bitsPerPixel,
                       bool blackWhitePalette);

}  // namespace Qvpf
