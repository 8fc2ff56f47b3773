// Colour transforms from device RGB into the printer's RGB (sRGB): a built-in
// display simulation by colour temperature and gamma, or an RGB monitor or
// scanner ICC profile. Both end as three tone tables, then a fixed-point
// matrix (optionally protecting paper white) or a 17^3 grid, then the sRGB
// encoding table. Pixels are three bytes each, blue, green, red.
//
// Returns: 0 success; the negative codes each function names.
#pragma once

#include <cstddef>
#include <memory>

#include <win/windows.h>

namespace Qvpf {

inline constexpr int kGridPoints = 17;
inline constexpr int kGridEntries = kGridPoints * kGridPoints * kGridPoints;

enum ColorTransformMode : LONG { kTransformNone = -1, kTransformMatrix = 0, kTransformGrid = 1 };

struct ColorTransform {
  WORD tone[3][256] = {};        // red, green, blue: input byte -> linear 0..65535
  LONG matrix[9] = {};           // 16.16, rows red, green, blue of the output
  std::unique_ptr<WORD[]> grid;  // kGridEntries x (red, green, blue)
  LONG mode = kTransformNone;
  LONG corners[24] = {};  // the top cube's 8 corners x 3 rows
  LONG whiteProtection = 0;
};

// -1 for a temperature other than 5000, 6500, 9300 K or a gamma code other
// than 10, 14, 18, 22, 26 (mode none).
int CreateIccTransform(ColorTransform* transform, int temperature, int gammaCode);

// -2 the file cannot be opened; -3 a read failed or came short (or the
// profile's structure does not hold); -5 wrong signature; -6 data space not
// RGB or PCS neither XYZ nor Lab; -7 class and PCS do not fit, no tags, or
// tags missing for the matrix form; -8 no memory or no grid; -4 closing the
// file failed. Any failure leaves mode none.
int LoadIccProfile(ColorTransform* transform, const char* path, int reserved1, int reserved2);
// The same over a profile held in memory (not -2 or -4).
int LoadIccProfileBytes(ColorTransform* transform, const BYTE* bytes, size_t size);

// -1 without a transform: frees the grid, mode none, protection off.
int ReleaseIccTransform(ColorTransform* transform);

// Without a transform, or mode none, copies the pixels.
void ApplyIccTransform(const ColorTransform* transform, const BYTE* source, BYTE* destination, size_t pixelCount);

// Matrices of doubles, row by row.
using Matrix3 = double[9];
// S x A, where A adapts XYZ of `white` to D65.
void ComputeAdaptationMatrix(Matrix3 out, const double white[3]);

}  // namespace Qvpf
