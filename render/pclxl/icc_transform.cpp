// Colour transforms from device RGB into the printer's RGB (sRGB).
#include "render/pclxl/icc_transform.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <win/fileapi.h>
#include <win/winnls.h>

namespace Qvpf {
namespace {

// The largest profile read; bigger files are refused as unreadable.
constexpr long kMaxProfileBytes = 16L << 20;
// CheckHeader reads four bytes at offset 128, so a shorter buffer has to be refused before it is
// called.
constexpr size_t kHeaderBytes = 132;

// Rows give linear red, green and blue; columns take X, Y and Z. Its white is D65, so XYZ relative
// to another white comes out tinted unless it is adapted first.
const double kSrgbFromXyz[9] = {3.241, -1.5374, -0.4986, -0.9692, 1.876, 0.0416, 0.0556, -0.204, 1.057};
// The chromaticities (columns) of the Bradford cone primaries: profile makers
// adapt their colorants to the interchange white through this space, so
// only it brings them back to where lcms2 and every other reader puts them.
const double kAdaptationPrimaries[9] = {0.6996131529922982,    -0.35749282184857406, 0.1358216359095271,
                                        0.30643224599811514,   1.2601476537704968,   0.041852364800338056,
                                        -0.006045398990413278, 0.09734516807807747,  0.822325999290135};
// The white adapted to. It also replaces a source white whose components sum to 0, which makes the
// adaptation the identity.
constexpr double kD65x = 0.3127035830618893, kD65y = 0.32902313032606195;
// A profile's colorants and grid values are relative to this white whatever
// its media white ("wtpt" matters to absolute rendering only), so the
// adaptation to D65 starts here.
const double kPcsWhite[3] = {0.9642, 1.0, 0.8249};

struct BuiltInSpace {
  int temperature;
  double toXyz[9];
  bool whiteProtection;
};
// Rows are X, Y, Z and columns red, green, blue, with no adaptation to D65, so the display's white
// keeps its tint. At 5000 K it is (0.9643, 1, 0.8294), which kSrgbFromXyz turns into about (1.17,
// 0.98, 0.73); white protection bends the brightest colours back to paper white. At 6500 K all
// three come out within 0.001 of 1.
const BuiltInSpace kBuiltInSpaces[] = {
    {5000, {0.4333, 0.3961, 0.1349, 0.2178, 0.7125, 0.0697, 0.0147, 0.0911, 0.7236}, true},
    {6500, {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505}, false},
    {9300, {0.3918, 0.3208, 0.2368, 0.2074, 0.7177, 0.0749, 0.0249, 0.1534, 1.2275}, true},
};
// Ten times the exponent: 22 is gamma 2.2. FixedGammaTable uses the position here as its table
// index, so its array size must follow this list.
constexpr int kIccGammaCodes[] = {10, 14, 18, 22, 26};

using ToneTable = std::array<WORD, 256>;

// Gives 65535 * (i / 255) ^ gamma for each byte, rounded for the built-in tables and truncated for
// a profile's gamma. Byte 128 at gamma 2.2 gives 14386.
ToneTable GammaTable(double gamma, bool roundHalfAway) {
  ToneTable table{};
  for (int i = 0; i < 256; ++i) {
    if (gamma == 1.0) {
      table[i] = WORD(257 * i);
      continue;
    }
    const double power = std::pow(i / 255.0, gamma);
    // NaN fails the comparison and becomes 0, and an infinite power is cut to 1, so the conversion
    // to WORD stays in range.
    const double v = power >= 0 ? 65535.0 * std::min(power, 1.0) : 0.0;
    table[i] = WORD(roundHalfAway ? std::floor(v + 0.5) : v);
  }
  return table;
}

// The five fixed gamma tables, by code.
const ToneTable* FixedGammaTable(int code) {
  // Built once on the first call and kept, so the returned pointers stay valid.
  static const auto tables = [] {
    std::array<ToneTable, 5> all{};
    for (size_t i = 0; i < all.size(); ++i) all[i] = GammaTable(kIccGammaCodes[i] / 10.0, true);
    return all;
  }();
  for (size_t i = 0; i < std::size(kIccGammaCodes); ++i)
    if (kIccGammaCodes[i] == code) return &tables[i];
  return nullptr;
}

// Indexed by 12-bit linear light: an index must lie in 0..4095, which ApplyGrid and ApplyMatrix
// see to.
const std::array<BYTE, 4096>& SrgbEncoding() {
  static const auto table = [] {
    std::array<BYTE, 4096> t{};
    for (int i = 0; i < 4096; ++i) {
      const double x = i / 4095.0;
      // The straight part near black ends between entries 12 and 13; entry 12 gives 12.92 * 12 /
      // 4095, which is byte 10.
      const double e = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
      t[i] = BYTE(std::lround(255.0 * std::clamp(e, 0.0, 1.0)));
    }
    return t;
  }();
  return table;
}

// The product is built in r first, so out may be a or b; BuildMatrixForm multiplies p in place.
void MultiplyMatrix3(Matrix3 out, const double* a, const double* b) {
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
  std::copy(r, r + 9, out);
}

// Nothing when the determinant is 0.
void InvertMatrix3(Matrix3 out, const double* m) {
  // The cofactors already transposed, which is why the determinant takes c[0], c[3] and c[6] with
  // the first row of m.
  const double c[9] = {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                       m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                       m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
  const double det = m[0] * c[0] + m[1] * c[3] + m[2] * c[6];
  if (det == 0) return;
  for (int i = 0; i < 9; ++i) out[i] = c[i] / det;
}

// A profile's colorants can make any value: those beyond 16.16 are limited
// (and a value that is no number becomes 0).
LONG FixedOrLimited(double v) {
  const double scaled = v * 65536.0;
  // NaN is unequal to itself and has no LONG value, so it is caught before the limits are applied.
  if (!(scaled == scaled)) return 0;
  return LONG(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

void StoreFixedMatrix(ColorTransform& t, const double* p) {
  for (int i = 0; i < 9; ++i) t.matrix[i] = FixedOrLimited(p[i]);
}

// Prepares the cell of brightest inputs for ApplyMatrix from t.matrix, so StoreFixedMatrix must
// have run. Seven corners hold plain matrix results and the eighth, full white, is forced to
// 0xFFFF, so colours fade into paper white across the cell.
void ComputeWhiteCorners(ColorTransform& t) {
  // ApplyMatrix enters the cell at 0xF000 with weight 0, one step above kLow, so the cell joins
  // the plain matrix almost without a jump.
  constexpr LONG kLow = 0xEFFF, kHigh = 0xFFFF;
  for (int corner = 0; corner < 8; ++corner) {
    const LONG in[3] = {(corner & 4) ? kHigh : kLow, (corner & 2) ? kHigh : kLow, (corner & 1) ? kHigh : kLow};
    for (int row = 0; row < 3; ++row) {
      const LONG* m = t.matrix + row * 3;
      // Coefficients cut to 14 fraction bits and a shift by 14 keep the 16-bit scale: 1.0 is
      // 16384, and 16384 * 0xEFFF >> 14 is 0xEFFF. Results may leave 0..0xFFFF; Limit12 cuts them
      // after interpolation.
      t.corners[corner * 3 + row] =
          corner == 7
              ? 0xFFFF
              : LONG((LONGLONG(m[0] >> 2) * in[0] + LONGLONG(m[1] >> 2) * in[1] + LONGLONG(m[2] >> 2) * in[2]) >> 14);
    }
  }
}

// Tetrahedral interpolation over a cube whose corner c (bit 4 red, 2 green,
// 1 blue) holds three values at at(c); weights in 4,096ths.
template <typename Corner>
void Tetrahedral(Corner at, const int f[3], LONGLONG out[3]) {
  // Walks from corner 0 to corner 7, adding the axis of largest weight first. With f = {1000,
  // 3000, 2000} the corners are 0, 2, 3, 7 and their weights 1096, 1000, 1000, 1000, which sum to
  // 4096. Axes of equal weight may come in either order, since the corner between them then weighs
  // 0.
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int b) { return f[a] > f[b]; });
  const int bit[3] = {4, 2, 1};
  const int a = bit[order[0]], ab = a | bit[order[1]];
  const int fa = f[order[0]], fb = f[order[1]], fc = f[order[2]];
  for (int row = 0; row < 3; ++row)
    out[row] = LONGLONG(at(0, row)) * (4096 - fa) + LONGLONG(at(a, row)) * (fa - fb) +
               LONGLONG(at(ab, row)) * (fb - fc) + LONGLONG(at(7, row)) * fc;
}

// Colours outside sRGB give negative or too large matrix results, and the encoding table has
// entries only for 0..4095.
LONG Limit12(LONGLONG v) { return LONG(std::clamp<LONGLONG>(v, 0, 4095)); }

void ApplyGrid(const ColorTransform& t, const LONG in[3], LONG out[3]) {
  // The top four bits choose one of 16 cells and the low twelve are the weight inside it. 0xFFFF
  // is cell 15, so the neighbour looked up is at most point 16, the last one.
  const int cell[3] = {int(in[0] >> 12), int(in[1] >> 12), int(in[2] >> 12)};
  const int f[3] = {int(in[0] & 0xFFF), int(in[1] & 0xFFF), int(in[2] & 0xFFF)};
  const WORD* grid = t.grid.get();
  auto at = [&](int c, int row) {
    const int i = cell[0] + ((c >> 2) & 1), j = cell[1] + ((c >> 1) & 1), k = cell[2] + (c & 1);
    return grid[(i * kGridPoints * kGridPoints + j * kGridPoints + k) * 3 + row];
  };
  LONGLONG v[3];
  Tetrahedral(at, f, v);
  // The shift by 16 removes the 12 weight bits and takes 16-bit entries down to 12 bits.
  for (int row = 0; row < 3; ++row) out[row] = LONG(std::min<LONGLONG>(v[row] >> 16, 4095));
}

void ApplyMatrix(const ColorTransform& t, const LONG in[3], LONG out[3]) {
  // Full white has weight 4095 in each channel: corner 7 counts 4095 times and corner 0 once,
  // which with the built-in matrices gives 4095 and so byte 255.
  if (t.whiteProtection == 1 && in[0] >= 0xF000 && in[1] >= 0xF000 && in[2] >= 0xF000) {
    const int f[3] = {int(in[0] & 0xFFF), int(in[1] & 0xFFF), int(in[2] & 0xFFF)};
    LONGLONG v[3];
    Tetrahedral([&](int c, int row) { return t.corners[c * 3 + row]; }, f, v);
    for (int row = 0; row < 3; ++row) out[row] = Limit12(v[row] >> 16);
    return;
  }
  for (int row = 0; row < 3; ++row) {
    const LONG* m = t.matrix + row * 3;
    // 16 input bits and 14 fraction bits less 18 leave 12: 0xFFFF at coefficient 1.0 gives 65535 *
    // 16384 >> 18 = 4095. The products pass 32 bits, hence LONGLONG.
    out[row] =
        Limit12((LONGLONG(in[0]) * (m[0] >> 2) + LONGLONG(in[1]) * (m[1] >> 2) + LONGLONG(in[2]) * (m[2] >> 2)) >> 18);
  }
}

// ---- Profiles ----

DWORD BigEndian32(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }
bool SignatureIs(const BYTE* p, const char* sig) { return std::memcmp(p, sig, 4) == 0; }

// Linear interpolation with both ends copied; both counts must be at least 2. From 1024 entries,
// output 1 lies at 1023 / 255 = 4.01, between entries 4 and 5.
void ResampleCurve16(WORD* out, size_t outCount, const WORD* curve, size_t inCount) {
  out[0] = curve[0];
  out[outCount - 1] = curve[inCount - 1];
  for (size_t i = 1; i + 1 < outCount; ++i) {
    const double p = double(i) * double(inCount - 1) / double(outCount - 1);
    const size_t k = std::min(size_t(p), inCount - 2);
    const double f = p - double(k);
    out[i] = WORD((curve[k] / 256.0 * (1 - f) + curve[k + 1] / 256.0 * f) * 256.0);
  }
}

// A gamma curve by its exponent; a table as it is when it has 256 entries,
// else resampled to 256.
bool CurveToToneTable(const cmsToneCurve* curve, WORD* table) {
  // Type 1 is lcms2's pure power curve. Other parametric curves go through the table the library
  // estimates for them.
  if (cmsGetToneCurveParametricType(curve) == 1) {
    const ToneTable gamma = GammaTable(cmsGetToneCurveParams(curve)[0], false);
    std::copy(gamma.begin(), gamma.end(), table);
    return true;
  }
  const cmsUInt32Number n = cmsGetToneCurveEstimatedTableEntries(curve);
  const cmsUInt16Number* values = cmsGetToneCurveEstimatedTable(curve);
  if (n < 2 || !values) return false;
  ResampleCurve16(table, 256, values, n);
  return true;
}

void LabToXyz(const double lab[3], const double white[3], double xyz[3]) {
  const double L = lab[0];
  // The value is 7.787 y + 16 / 116 below L 8 and the cube root of y above, where y is the
  // luminance relative to white. Neutral L 50 gives 66 / 116, whose cube 0.184 scales all three
  // components of the white.
  const double ty = L >= 8 ? (L + 16) / 116 : L / 903.29 * 7.787 + 16.0 / 116;
  const double tx = ty + lab[1] / 500, tz = ty - lab[2] / 200;
  auto f = [](double t) { return t > 0.206893 ? t * t * t : (t - 16.0 / 116) / 7.787; };
  xyz[0] = white[0] * f(tx);
  xyz[1] = white[1] * (L >= 8 ? std::pow((L + 16) / 116, 3) : L / 903.29);
  xyz[2] = white[2] * f(tz);
}

struct ProfileCloser {
  void operator()(void* h) const { cmsCloseProfile(h); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
struct PipelineFree {
  void operator()(cmsPipeline* p) const { cmsPipelineFree(p); }
};
using Pipeline = std::unique_ptr<cmsPipeline, PipelineFree>;

// Copies from first through last, or to the end of the chain when last is null. The stages are
// duplicated because the originals belong to the profile, while the new pipeline frees its own.
Pipeline PipelineOf(cmsStage* first, cmsStage* last) {
  Pipeline p(cmsPipelineAlloc(nullptr, 3, 3));
  if (!p) return nullptr;
  for (cmsStage* s = first; s; s = cmsStageNext(s)) {
    cmsStage* copy = cmsStageDup(s);
    if (!copy || !cmsPipelineInsertStage(p.get(), cmsAT_END, copy)) return nullptr;
    if (s == last) break;
  }
  return p;
}

// The usable "A2B0" of mft1/mft2 type: input curves, then a grid of at least
// two points, then output curves.
struct GridSource {
  Pipeline input;   // the input curves alone
  Pipeline output;  // grid and output curves
};
bool SplitA2B0(cmsHPROFILE profile, GridSource& source) {
  BYTE type[4] = {};
  // The raw type is checked first because lcms2 also turns other tag types into a pipeline, which
  // would hide the difference.
  if (cmsReadRawTag(profile, cmsSigAToB0Tag, type, 4) < 4) return false;
  if (!SignatureIs(type, "mft1") && !SignatureIs(type, "mft2")) return false;
  auto* lut = static_cast<cmsPipeline*>(cmsReadTag(profile, cmsSigAToB0Tag));
  if (!lut || cmsPipelineInputChannels(lut) != 3 || cmsPipelineOutputChannels(lut) != 3) return false;
  cmsStage* s = cmsPipelineGetPtrToFirstStage(lut);
  // The ICC format applies this matrix to XYZ input only, and the input here is RGB, so the stage
  // is passed over.
  if (s && cmsStageType(s) == cmsSigMatrixElemType) s = cmsStageNext(s);
  if (!s || cmsStageType(s) != cmsSigCurveSetElemType) return false;
  cmsStage* grid = cmsStageNext(s);
  if (!grid || cmsStageType(grid) != cmsSigCLutElemType) return false;
  source.input = PipelineOf(s, s);
  source.output = PipelineOf(grid, nullptr);
  return source.input && source.output;
}

// Splits the conversion in two: the input curves become the tone tables, and the rest is sampled
// at 17^3 nodes as linear sRGB.
bool BuildGrid(ColorTransform& t, const GridSource& source, bool labPcs) {
  for (int i = 0; i < 256; ++i) {
    // Each curve sees its own channel only, so one evaluation fills all three tables; 257 * i
    // spreads a byte over 16 bits.
    const cmsUInt16Number in[3] = {WORD(i * 257), WORD(i * 257), WORD(i * 257)};
    cmsUInt16Number out[3];
    cmsPipelineEval16(in, out, source.input.get());
    for (int c = 0; c < 3; ++c) t.tone[c][i] = out[c];
  }
  double b[9];
  ComputeAdaptationMatrix(b, kPcsWhite);
  t.grid.reset(new (std::nothrow) WORD[kGridEntries * 3]());
  if (!t.grid) return false;
  for (int i = 0; i < kGridPoints; ++i)
    for (int j = 0; j < kGridPoints; ++j)
      for (int k = 0; k < kGridPoints; ++k) {
        // Nodes lie 4096 apart (1 is 4096, 8 is 32768) with the last at 65535, matching the cells
        // ApplyGrid takes from the top four bits.
        const cmsUInt16Number node[3] = {WORD(std::lround(i * 65535.0 / 16)), WORD(std::lround(j * 65535.0 / 16)),
                                         WORD(std::lround(k * 65535.0 / 16))};
        cmsUInt16Number u[3];
        cmsPipelineEval16(node, u, source.output.get());
        double xyz[3];
        if (labPcs) {
          // The 16-bit Lab encoding of these tables: 0xFF00 is L 100, and 0x8000 is 0 for a and b.
          const double lab[3] = {u[0] / 652.8, u[1] / 256.0 - 128, u[2] / 256.0 - 128};
          LabToXyz(lab, kPcsWhite, xyz);
        } else {
          // XYZ has 15 fraction bits here: 0x8000 is 1.0.
          for (int c = 0; c < 3; ++c) xyz[c] = u[c] * std::ldexp(1.0, -15);
        }
        WORD* entry = t.grid.get() + (i * kGridPoints * kGridPoints + j * kGridPoints + k) * 3;
        for (int row = 0; row < 3; ++row) {
          const double v = (b[row * 3] * xyz[0] + b[row * 3 + 1] * xyz[1] + b[row * 3 + 2] * xyz[2]) * 65535.0;
          // The negated test also sends NaN to 0; the limits come before the cast because WORD
          // cannot hold values outside them.
          entry[row] = !(v >= 1) ? 0 : v >= 65535 ? 65535 : WORD(v);
        }
      }
  return true;
}

const cmsCIEXYZ* ReadXyz(cmsHPROFILE profile, cmsTagSignature sig) {
  return static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, sig));
}

int BuildMatrixForm(ColorTransform& t, cmsHPROFILE profile) {
  const cmsTagSignature trcs[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  const cmsCIEXYZ* colorants[3] = {ReadXyz(profile, cmsSigRedColorantTag), ReadXyz(profile, cmsSigGreenColorantTag),
                                   ReadXyz(profile, cmsSigBlueColorantTag)};
  // The white point must be present, though its value is not used.
  if (!colorants[0] || !colorants[1] || !colorants[2] || !ReadXyz(profile, cmsSigMediaWhitePointTag)) return -7;
  for (int c = 0; c < 3; ++c) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, trcs[c]));
    if (!curve || !CurveToToneTable(curve, t.tone[c])) return -7;
  }
  const double* w = kPcsWhite;
  double q[9];
  for (int c = 0; c < 3; ++c) {
    q[c] = colorants[c]->X;
    q[3 + c] = colorants[c]->Y;
    q[6 + c] = colorants[c]->Z;
  }
  // Scales each of X, Y and Z so that full red, green and blue add up to the interchange white. An
  // X sum of 0.96 is multiplied by 0.9642 / 0.96. After adaptation a device white therefore lands
  // on sRGB white.
  for (int row = 0; row < 3; ++row) {
    const double sum = q[row * 3] + q[row * 3 + 1] + q[row * 3 + 2];
    if (sum == 0) return -7;
    for (int c = 0; c < 3; ++c) q[row * 3 + c] *= w[row] / sum;
  }
  double p[9];
  ComputeAdaptationMatrix(p, w);
  MultiplyMatrix3(p, p, q);
  StoreFixedMatrix(t, p);
  // Set last, so a failure above leaves mode none and the partly written tables unused.
  t.mode = kTransformMatrix;
  return 0;
}

// Header checks on the raw bytes, before the library reads the rest.
int CheckHeader(const BYTE* h, bool& labPcs, bool& scanner) {
  if (!SignatureIs(h + 36, "acsp") && !SignatureIs(h + 36, "nicc")) return -5;
  if (!SignatureIs(h + 16, "RGB ")) return -6;
  labPcs = SignatureIs(h + 20, "Lab ");
  if (!labPcs && !SignatureIs(h + 20, "XYZ ")) return -6;
  scanner = SignatureIs(h + 12, "scnr");
  // A monitor profile must have XYZ as its PCS, a scanner profile may have either, and any other
  // class is refused.
  if (SignatureIs(h + 12, "mntr") ? labPcs : !scanner) return -7;
  // The tag count follows the 128-byte header.
  if (BigEndian32(h + 128) == 0) return -7;
  return 0;
}

// False for a file above the largest profile or a read that fails or comes
// short.
bool ReadWholeFile(HANDLE file, std::vector<BYTE>& bytes) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > kMaxProfileBytes) return false;
  bytes.resize(size_t(size.QuadPart));
  // ReadFile may deliver less than asked, so the loop goes on until all is there; 0 bytes means
  // the file ended early. An empty file passes and is refused later by its size.
  for (size_t at = 0; at < bytes.size();) {
    DWORD read = 0;
    if (!ReadFile(file, bytes.data() + at, DWORD(bytes.size() - at), &read, nullptr) || read == 0) return false;
    at += read;
  }
  return true;
}

}  // namespace

// Builds S * P * D * P^-1, where P is the matrix of cone primaries and D scales each cone response
// from the given white to D65.
void ComputeAdaptationMatrix(Matrix3 out, const double white[3]) {
  double w[9] = {};
  InvertMatrix3(w, kAdaptationPrimaries);
  const double sum = white[0] + white[1] + white[2];
  const double x = sum != 0 ? white[0] / sum : kD65x, y = sum != 0 ? white[1] / sum : kD65y;
  for (int i = 0; i < 3; ++i) {
    const double p = w[i * 3], q = w[i * 3 + 1], r = w[i * 3 + 2];
    // The cone response to the chromaticity (x, y, 1 - x - y), multiplied out. Dividing by y
    // brings it to luminance 1, hence y / kD65y in the factor; a response of 0 leaves its row
    // unscaled.
    const double below = (p - r) * x + (q - r) * y + r;
    const double factor = below != 0 ? ((p - r) * kD65x + (q - r) * kD65y + r) / below * y / kD65y : 1.0;
    for (int j = 0; j < 3; ++j) w[i * 3 + j] *= factor;
  }
  double a[9];
  MultiplyMatrix3(a, kAdaptationPrimaries, w);
  MultiplyMatrix3(out, kSrgbFromXyz, a);
}

int CreateIccTransform(ColorTransform* transform, int temperature, int gammaCode) {
  if (!transform) return -1;
  transform->mode = kTransformNone;
  const BuiltInSpace* space = nullptr;
  for (const BuiltInSpace& s : kBuiltInSpaces)
    if (s.temperature == temperature) space = &s;
  const ToneTable* tone = FixedGammaTable(gammaCode);
  if (!space || !tone) return -1;
  for (auto& channel : transform->tone) std::copy(tone->begin(), tone->end(), channel);
  double p[9];
  MultiplyMatrix3(p, kSrgbFromXyz, space->toXyz);
  StoreFixedMatrix(*transform, p);
  transform->whiteProtection = space->whiteProtection ? 1 : 0;
  // Must follow StoreFixedMatrix, whose result the corners are computed from.
  if (space->whiteProtection) ComputeWhiteCorners(*transform);
  transform->mode = kTransformMatrix;
  return 0;
}

// Releasing first means each refusal below leaves mode none and an old white protection does not
// carry over.
int LoadIccProfileBytes(ColorTransform* transform, const BYTE* bytes, size_t size) {
  if (!transform) return -1;
  ReleaseIccTransform(transform);
  if (!bytes || size < kHeaderBytes) return -3;
  bool labPcs = false, scanner = false;
  if (const int refused = CheckHeader(bytes, labPcs, scanner); refused != 0) return refused;
  // The library knows only "acsp"; "nicc" is taken as its equal.
  std::vector<BYTE> copy(bytes, bytes + size);
  // Done on a copy because the caller's bytes are const.
  std::memcpy(copy.data() + 36, "acsp", 4);
  Profile profile(cmsOpenProfileFromMem(copy.data(), cmsUInt32Number(copy.size())));
  if (!profile) return -3;
  const bool hasWhite = cmsIsTag(profile.get(), cmsSigMediaWhitePointTag);
  GridSource source;
  // A scanner profile without a usable A2B0 is not refused here but tried in matrix form, where
  // missing tags give -7.
  if (scanner && hasWhite && SplitA2B0(profile.get(), source)) {
    if (!ReadXyz(profile.get(), cmsSigMediaWhitePointTag)) return -3;
    if (!BuildGrid(*transform, source, labPcs)) {
      ReleaseIccTransform(transform);
      return -8;
    }
    transform->mode = kTransformGrid;
    return 0;
  }
  const int result = BuildMatrixForm(*transform, profile.get());
  if (result != 0) ReleaseIccTransform(transform);
  return result;
}

int LoadIccProfile(ColorTransform* transform, const char* path, int, int) {
  if (!transform) return -1;
  ReleaseIccTransform(transform);
  WCHAR widePath[MAX_PATH + 1] = {};
  // The path is in the ANSI code page; one too long for the buffer fails to convert and gives -2.
  if (!path || MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH + 1) <= 0) return -2;
  const HANDLE file =
      CreateFileW(widePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -2;
  std::vector<BYTE> bytes;
  const bool readable = ReadWholeFile(file, bytes);
  // Closed before any result is looked at, so no return below leaks the handle; a failed close
  // counts only when the profile itself loaded.
  const bool closed = CloseHandle(file) != FALSE;
  if (!readable) return -3;
  const int result = LoadIccProfileBytes(transform, bytes.data(), bytes.size());
  if (result == 0 && !closed) {
    ReleaseIccTransform(transform);
    return -4;
  }
  return result;
}

// The tone tables, matrix and corners keep their values, which mode none makes ApplyIccTransform
// ignore.
int ReleaseIccTransform(ColorTransform* transform) {
  if (!transform) return -1;
  transform->grid.reset();
  transform->mode = kTransformNone;
  transform->whiteProtection = 0;
  return 0;
}

// Destination may equal source, since a pixel's three bytes are read before they are written. Both
// must hold 3 * pixelCount bytes without row padding.
void ApplyIccTransform(const ColorTransform* transform, const BYTE* source, BYTE* destination, size_t pixelCount) {
  if (!source || !destination) return;
  if (!transform || transform->mode == kTransformNone || (transform->mode == kTransformGrid && !transform->grid)) {
    if (source != destination) std::memmove(destination, source, pixelCount * 3);
    return;
  }
  const auto& encode = SrgbEncoding();
  const bool grid = transform->mode == kTransformGrid;
  for (size_t n = 0; n < pixelCount; ++n) {
    const BYTE* px = source + n * 3;
    // Pixels are stored blue first, while tables, matrix rows and grid axes run red first, so the
    // order is turned here and again on output.
    const LONG in[3] = {transform->tone[0][px[2]], transform->tone[1][px[1]], transform->tone[2][px[0]]};
    LONG out[3];
    grid ? ApplyGrid(*transform, in, out) : ApplyMatrix(*transform, in, out);
    BYTE* o = destination + n * 3;
    o[0] = encode[out[2]];
    o[1] = encode[out[1]];
    o[2] = encode[out[0]];
  }
}

}  // namespace Qvpf
