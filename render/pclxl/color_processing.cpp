// The job's colour processing.
#include "render/pclxl/color_processing.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <win/libloaderapi.h>
#include <win/winbase.h>
#include <win/winnls.h>
#include <win/winuser.h>

#include "render/context/context_keywords.h"
#include "render/context/device_setting.h"
#include "render/context/render_context.h"
#include "render/pclxl/drawing_checks.h"
#include "render/pclxl/raster_image.h"
#include "render/pclxl/raster_pixels.h"

namespace Qvpf {
namespace {

// Builds a job's colour corrections from its device settings and applies them to solid colours,
// held picture bands, images and palettes. SetupColorProcessing reads the settings into load flags
// and parameters, then fills the state's slots: pointers to matrices, curves and transforms, where
// a null slot means that step is skipped. ConvertSolidColor derives its paint flags per call,
// while images need PrepareImageColorFlags first, because ConvertImageColors and ConvertHeldBands
// take their steps from the imageFlags it leaves in the state. Pixels are three bytes, blue first,
// and results that turn grey shrink to one byte each. ReleaseColorProcessing frees everything the
// slots point to.
constexpr LONG kMaxSide = 65535;
constexpr UINT kIccFormatId = 4090;
constexpr UINT kIccCaptionId = 4089;
constexpr char16_t kIccFallbackText[] =
    u"ICC Profile cannot be used. \nDocuments will be printed without color correction.";
constexpr size_t kMaxAnsiPath = 258;

// Both tables are indexed directly by setting values in ReadColorModuleParams, so reordering them
// changes what a stored setting means.
const WORD kTemperatures[] = {5000, 6500, 9300};
const WORD kGammaCodes[] = {10, 14, 18, 22, 26};

// A setting by its own type, sign-extended for the signed types.
bool ReadSetting(RenderContext& context, DeviceSettingId id, LONGLONG& value) {
  // The raw value arrives in 64 bits whatever its type, so the type decides how many bits count. A
  // short of 0xFFFF becomes -1, while an unsigned two-byte value of 0xFFFF stays 65535. A string
  // setting carries its pointer, which ReadPath casts back.
  WORD type = 0;
  DWORD size = 0;
  ULONGLONG raw = 0;
  if (GetDeviceSetting(id, SettingScopeOf(context), &type, &size, &raw) != kSettingDelivered) return false;
  switch (type) {
    case kTypeShort: value = SHORT(raw); break;
    case kTypeInt: value = LONG(raw); break;
    case kTypeString: value = LONGLONG(raw); break;
    default: value = LONGLONG(raw & (size >= 4 ? 0xFFFFFFFFull : size == 2 ? 0xFFFFull : 0xFFull));
  }
  return true;
}

// Reads brightness, saturation and contrast in that order. Three zeros answer false just as a
// failed read does, because they would build an identity matrix and the caller can then leave the
// load flag unset.
bool ReadGroup(RenderContext& context, const DeviceSettingId ids[3], SHORT group[3]) {
  for (int i = 0; i < 3; ++i) {
    LONGLONG v = 0;
    if (!ReadSetting(context, ids[i], v)) return false;
    group[i] = SHORT(v);
  }
  return group[0] != 0 || group[1] != 0 || group[2] != 0;
}

// The result points at the setting's own text and is not a copy, so it must not be freed here or
// kept longer than that setting. A missing setting, a null pointer and an empty string all come
// back as null.
LPCWSTR ReadPath(RenderContext& context, DeviceSettingId id) {
  LONGLONG v = 0;
  if (!ReadSetting(context, id, v) || v == 0) return nullptr;
  auto text = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(v));
  return text[0] != 0 ? text : nullptr;
}

double Limit100(int v) { return std::clamp(v, -100, 100); }
// 16.16 fixed point, truncated toward zero: 1.3 becomes 85196.
LONG Fixed(double v) { return LONG(v * 65536.0); }
// The whole part of a 16.16 value, rounded down and not toward zero, so -76.5 gives -77.
LONG HighHalf(LONG v) { return v >> 16; }
BYTE LimitByte(LONGLONG v) { return BYTE(std::clamp<LONGLONG>(v, 0, 255)); }

// The path is converted to the ANSI code page because the loader takes a narrow string. A path
// that does not fit with its terminator makes the conversion return 0, which becomes -2 here;
// callers test just for 0.
int LoadProfile(ColorTransform& storage, LPCWSTR path) {
  char ansi[kMaxAnsiPath + 1] = {};
  if (WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, int(kMaxAnsiPath), nullptr, nullptr) <= 0) return -2;
  return LoadIccProfile(&storage, ansi, 0, 0);
}

constexpr DWORD kEngineFile = 1;
constexpr DWORD kInterfaceFile = 4;

// Owns a path from GetRenderModuleDllPath and frees it when the scope ends, on whichever way out.
struct GlobalPath {
  LPWSTR text;
  ~GlobalPath() { GlobalFree(text); }
};

// Also serves a half-opened module: the instance is closed only if there is one, the library only
// if it was loaded. The instance must go first, since deleteParam and release are code inside that
// library. Clearing the fields lets a second call do nothing and lets LoadColorModule open the
// module again.
void CloseColorModule(ColorProcessingState& s) {
  if (s.moduleInstance) {
    s.module.deleteParam(s.moduleInstance);
    s.module.release(s.moduleInstance);
  }
  if (s.moduleLibrary) FreeLibrary(s.moduleLibrary);
  s.moduleLibrary = nullptr;
  s.module = {};
  s.moduleInstance = 0;
}

// The held band's rows (24-bit, padded to 4 bytes) through one transform or
// matrix, in place.
template <typename Apply>
void ForEachRow(const ImageBand& band, BYTE* pixels, Apply apply) {
  // The step to the next row includes the padding, but `apply` gets just the pixel count, so
  // padding bytes stay as they are. A row of 5 pixels uses 15 bytes and advances 16.
  const DWORD rowBytes = RowBytesOf(band.record.sourceWidth, 24);
  for (WORD y = 0; y < band.record.sourceHeight; ++y) apply(pixels + size_t(y) * rowBytes, band.record.sourceWidth);
}

// One pass over the held bands; `step` answers 0 or the pass's error.
template <typename Step>
int EachHeldBand(ImageBandList& bands, Step step) {
  for (ImageBand* band = bands.first; band; band = band->next) {
    BYTE* pixels = nullptr;
    HGLOBAL handle = nullptr;
    if (LockBandPixels(band, &pixels, &handle) != 0) return -1;
    const int result = step(*band, pixels);
    // The band is unlocked before its result is looked at, so a failing step does not leave it
    // locked.
    UnlockBandPixels(band, pixels, handle);
    if (result != 0) return result;
  }
  return 0;
}

// The weights 85, 86 and 85 add up to 256, so equal channels would give their own value anyway and
// the test merely saves the arithmetic. Pure red gives 255 * 85 >> 8 = 84.
BYTE GreyOf(const BYTE* p) { return p[0] == p[1] && p[1] == p[2] ? p[1] : BYTE(((p[0] + p[2]) * 85 + p[1] * 86) >> 8); }

}  // namespace

// Multiplies a saturation matrix by the contrast factor. Each row adds up to k, so a grey pixel
// stays grey whatever the saturation, and three zeros give the identity. Inputs beyond -100 to 100
// are clamped. The first nine entries are the rows for red, green and blue; the last three are
// their offsets.
int BuildAdjustMatrix(AdjustMatrix* matrix, int brightness, int saturation, int contrast) {
  if (!matrix) return -1;
  const double a = Limit100(brightness), b = Limit100(saturation), c = Limit100(contrast);
  const double k = 1 + 0.003 * c;
  const double s = b < 0 ? 1 + 0.005 * b : 1 + 0.01 * b;
  // The second term keeps white fixed while contrast changes: at contrast 100, k is 1.3 and the
  // offset -76.5, so 255 * 1.3 - 76.5 is 255 again. Brightness adds at most 50 levels either way.
  const double offset = 0.5 * a + (1 - k) * 255;
  const double rows[9] = {0.3 * k + 0.7 * s, 0.59 * k - 0.59 * s, 0.11 * k - 0.11 * s,
                          0.3 * k - 0.3 * s, 0.59 * k + 0.41 * s, 0.11 * k - 0.11 * s,
                          0.3 * k - 0.3 * s, 0.59 * k - 0.59 * s, 0.11 * k + 0.89 * s};
  for (int i = 0; i < 9; ++i) matrix->m[i] = Fixed(rows[i]);
  std::fill_n(matrix->m + 9, 3, Fixed(offset));
  return 0;
}

// The same gain and offset as BuildAdjustMatrix without saturation, which has no effect on greys.
// A grey sent through the curve therefore matches the same grey sent through the matrix.
int BuildLevelCurve(LevelCurve* curve, int brightness, int contrast) {
  if (!curve) return -1;
  const double gain = 1 + 0.003 * Limit100(contrast);
  curve->gain = Fixed(gain);
  curve->offset = Fixed(0.5 * Limit100(brightness) + (1 - gain) * 255);
  return 0;
}

// A null matrix means a plain copy. Source and destination may be the same buffer, since the three
// inputs of a pixel are read before its outputs are written.
void ApplyAdjustMatrix(const AdjustMatrix* matrix, const BYTE* source, BYTE* destination, size_t pixelCount) {
  if (!source || !destination) return;
  if (!matrix) {
    if (source != destination) std::memmove(destination, source, pixelCount * 3);
    return;
  }
  const LONG* m = matrix->m;
  for (size_t n = 0; n < pixelCount; ++n) {
    const BYTE* p = source + n * 3;
    const LONGLONG in[3] = {p[2] * 257, p[1] * 257, p[0] * 257};  // red, green, blue
    BYTE out[3];
    for (int row = 0; row < 3; ++row) {
      const LONG* r = m + row * 3;
      // Multiplying by 257 widens a byte to 16 bits (255 becomes 65535), and dropping two bits
      // leaves the coefficient with 14 fraction bits. The shift by 22 removes those 14 and the 8
      // extra input bits. With a coefficient of 1.0, 65535 * 16384 >> 22 gives 255.
      const LONGLONG v = (in[0] * (r[0] >> 2) + in[1] * (r[1] >> 2) + in[2] * (r[2] >> 2)) >> 22;
      out[row] = LimitByte(v + HighHalf(m[9 + row]));
    }
    BYTE* o = destination + n * 3;
    o[0] = out[2];
    o[1] = out[1];
    o[2] = out[0];
  }
}

// Turns settings into load flags and parameters without building anything. If one of the first
// seven settings cannot be read, it still answers 0 but with no flags set, so the job runs without
// colour processing.
int ReadColorModuleParams(ColorProcessingState* state, RenderContext* context, ColorModuleParams* params) {
  if (!state || !context || !params) return -1;
  state->loadFlags = 0;
  *params = {};
  static constexpr DeviceSettingId kFirst[] = {270, 1314, 273, 286, 1326, 1327, 291};
  LONGLONG v[7] = {};
  for (int i = 0; i < 7; ++i)
    if (!ReadSetting(*context, kFirst[i], v[i])) return 0;
  const LONGLONG colorMode = v[0], perGroup = v[1], mask = v[2], transform = v[3], curve1 = v[4], curve2 = v[5];
  WORD& flags = state->loadFlags;
  // Colour mode 1 asks for no curves: ComputePaintFlags then lets the matrix adjust the colours
  // before they become grey, and a curve on top would adjust them twice.
  const bool curvesAllowed = colorMode != 1;
  struct Group {
    LONGLONG bit;
    DeviceSettingId ids[3];
    WORD matrixFlag;
    WORD curveFlag;
    bool curveOn;
  };
  const Group groups[3] = {{0x1, {275, 279, 283}, kLoadMatrix1, kLoadCurve1, curve1 == 1},
                           {0x2, {276, 280, 284}, kLoadMatrix2, kLoadCurve2, curve2 == 1},
                           {0x4, {277, 281, 285}, kLoadMatrix3, 0, false}};
  // With perGroup at 1, each group whose mask bit is set gets its own values. Otherwise one
  // combined set, stored as group 3, stands in for all three as soon as one of the mask bits is
  // set.
  if (perGroup == 1) {
    for (int g = 0; g < 3; ++g) {
      if (!(mask & groups[g].bit) || !ReadGroup(*context, groups[g].ids, params->groups[g])) continue;
      flags |= groups[g].matrixFlag;
      if (curvesAllowed && groups[g].curveOn) flags |= groups[g].curveFlag;
    }
  } else if (mask & 0x7) {
    static constexpr DeviceSettingId kCombined[3] = {274, 278, 282};
    if (ReadGroup(*context, kCombined, params->groups[3])) {
      flags |= kLoadMatrixCombined;
      if (curvesAllowed && (curve1 == 1 || curve2 == 1)) flags |= kLoadCurveCombined;
    }
  }
  LONGLONG a = 0, b = 0;
  // The range checks protect the table lookups. Indexes past a table but within range are accepted
  // and passed on as 0: a = 1 and b = 2 give 6500 and 18, a = 4 gives temperature 0.
  if (transform == 1 && ReadSetting(*context, 287, a) && ReadSetting(*context, 288, b) && a >= 0 && a < 6 && b >= 0 &&
      b < 10) {
    params->temperature = a < 3 ? kTemperatures[a] : 0;
    params->gammaCode = b < 5 ? kGammaCodes[b] : 0;
    flags |= kLoadBuiltIn;
  }
  // The transform setting selects either the built-in transform or the profiles. LoadColorModule
  // relies on this, as both use storage1.
  if (transform == 2 && ReadSetting(*context, 1303, a) && ReadSetting(*context, 1304, b)) {
    if (a == 1) params->profile1 = ReadPath(*context, 1832);
    if (params->profile1) flags |= kLoadProfile1;
    LONGLONG same = 0;
    if (b == 1 && ReadSetting(*context, 1305, same)) {
      params->profile2IsProfile1 = LONG(same);
      params->profile2 = ReadPath(*context, 1833);
      // The second profile needs a usable source: the first profile's path when it is to be
      // shared, its own path otherwise.
      if ((same == 1 && params->profile1) || (same == 0 && params->profile2)) flags |= kLoadProfile2;
    }
  }
  if (v[6] != 0) flags |= kLoadModule;
  return 0;
}

// Fills the slots that the flags ask for; a step that fails to build leaves its slot null. A
// profile that does not load is reported as -3 or -4, whereas a module that cannot be opened is no
// error and merely leaves moduleInstance at 0.
int LoadColorModule(RenderContext* context, WORD loadFlags, ColorProcessingState* state,
                    const ColorModuleParams* params) {
  if (!state || !params) return -1;
  ColorProcessingState& s = *state;
  const SHORT(&g)[4][3] = params->groups;
  if ((loadFlags & kLoadMatrix1) && BuildAdjustMatrix(&s.matrixA, g[0][0], g[0][1], g[0][2]) == 0) s.ma = &s.matrixA;
  if ((loadFlags & kLoadCurve1) && BuildLevelCurve(&s.curveA, g[0][0], g[0][2]) == 0) s.la = &s.curveA;
  if ((loadFlags & kLoadMatrix2) && BuildAdjustMatrix(&s.matrixB, g[1][0], g[1][1], g[1][2]) == 0) s.mb = &s.matrixB;
  if ((loadFlags & kLoadCurve2) && BuildLevelCurve(&s.curveB, g[1][0], g[1][2]) == 0) s.lb = &s.curveB;
  if ((loadFlags & kLoadMatrix3) && BuildAdjustMatrix(&s.matrixC, g[2][0], g[2][1], g[2][2]) == 0) s.mc = &s.matrixC;
  // The three matrix slots share one matrix here, and the two curve slots share one curve below.
  // They live inside the state, so the slots need no release of their own.
  if ((loadFlags & kLoadMatrixCombined) && BuildAdjustMatrix(&s.matrixA, g[3][0], g[3][1], g[3][2]) == 0)
    s.ma = s.mb = s.mc = &s.matrixA;
  if ((loadFlags & kLoadCurveCombined) && BuildLevelCurve(&s.curveA, g[3][0], g[3][2]) == 0) s.la = s.lb = &s.curveA;
  if ((loadFlags & kLoadBuiltIn) && CreateIccTransform(&s.storage1, params->temperature, params->gammaCode) == 0)
    s.t0 = &s.storage1;
  int result = 0;
  if (loadFlags & kLoadProfile1) {
    if (LoadProfile(s.storage1, params->profile1) == 0)
      s.t1 = &s.storage1;
    else
      result = -3;
  }
  // Skipped after a failed first profile, so -3 is not overwritten. A shared profile reuses the
  // pointer from t1, which means t1 must be settled before this step.
  if ((loadFlags & kLoadProfile2) && result == 0) {
    if (params->profile2IsProfile1 == 1)
      s.t2 = s.t1;
    else if (LoadProfile(s.storage2, params->profile2) == 0)
      s.t2 = &s.storage2;
    else
      result = -4;
  }
  if ((loadFlags & kLoadModule) && !s.moduleInstance && context) {
    const GlobalPath library{GetRenderModuleDllPath(context, context->printer, kInterfaceFile)};
    const GlobalPath engine{library.text ? GetRenderModuleDllPath(context, context->printer, kEngineFile) : nullptr};
    if (engine.text) OpenColorModule(&s, library.text, engine.text);
  }
  return result;
}

// All or nothing: the library must load, all seven entries must resolve and `load` must return an
// instance. On failure the state is left with no library, no entries and no instance.
bool OpenColorModule(ColorProcessingState* state, LPCWSTR libraryPath, LPCWSTR enginePath) {
  if (!state || !libraryPath || !enginePath) return false;
  ColorProcessingState& s = *state;
  s.moduleLibrary = LoadLibraryW(libraryPath);
  if (!s.moduleLibrary) return false;
  FARPROC entries[7] = {};
  for (int i = 0; i < 7; ++i) entries[i] = GetProcAddress(s.moduleLibrary, kColorModuleEntryNames[i]);
  if (std::find(std::begin(entries), std::end(entries), nullptr) != std::end(entries)) {
    CloseColorModule(s);
    return false;
  }
  // The indexes follow the order of kColorModuleEntryNames. The casts hide a mismatch from the
  // compiler, so the two must change together.
  s.module.load = reinterpret_cast<decltype(s.module.load)>(entries[0]);
  s.module.release = reinterpret_cast<decltype(s.module.release)>(entries[1]);
  s.module.begin = reinterpret_cast<decltype(s.module.begin)>(entries[2]);
  s.module.createParam = reinterpret_cast<decltype(s.module.createParam)>(entries[3]);
  s.module.end = reinterpret_cast<decltype(s.module.end)>(entries[4]);
  s.module.deleteParam = reinterpret_cast<decltype(s.module.deleteParam)>(entries[5]);
  s.module.convert = reinterpret_cast<decltype(s.module.convert)>(entries[6]);
  s.moduleInstance = s.module.load(enginePath);
  if (s.moduleInstance) return true;
  CloseColorModule(s);
  return false;
}

// Lets the user decide about a profile that did not load. OK returns 0 and the job goes on without
// it; another answer returns the code, on which SetupColorProcessing gives up.
int ReportIccFailure(HMODULE resourceModule, const ColorModuleParams* params, int code) {
  LPCWSTR path = params ? (code == -3 ? params->profile1 : params->profile2) : nullptr;
  std::u16string name = path ? std::u16string(path) : std::u16string();
  if (const size_t slash = name.rfind(u'\\'); slash != std::u16string::npos) name.erase(0, slash + 1);
  WCHAR caption[256] = {};
  WCHAR format[512] = {};
  std::u16string text;
  if (resourceModule && LoadStringW(resourceModule, kIccCaptionId, caption, 256) > 0 &&
      LoadStringW(resourceModule, kIccFormatId, format, 512) > 0) {
    const std::u16string_view pattern(format);
    // The name is inserted by hand for %s or %1, so other percent signs in the resource text are
    // shown as they are and no argument list is needed.
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] == u'%' && i + 1 < pattern.size() && (pattern[i + 1] == u's' || pattern[i + 1] == u'1')) {
        text += name;
        ++i;
      } else {
        text.push_back(pattern[i]);
      }
    }
  } else {
    // The caption may have loaded before the format failed, so it is cleared rather than paired
    // with the fallback text.
    caption[0] = 0;
    text = kIccFallbackText;
  }
  const int answer =
      MessageBoxW(GetActiveWindow(), text.c_str(), caption, MB_SETFOREGROUND | MB_ICONINFORMATION | MB_OKCANCEL);
  return answer == IDOK ? 0 : code;
}

// A null state counts as already released, and the caller's pointer is cleared, so a repeated call
// returns 0.
int ReleaseColorProcessing(ColorProcessingState** state) {
  if (!state) return -1;
  ColorProcessingState* s = *state;
  if (!s) return 0;
  // Slots that share a transform release it once: through its storage.
  ReleaseIccTransform(&s->storage1);
  ReleaseIccTransform(&s->storage2);
  CloseColorModule(*s);
  delete s;
  *state = nullptr;
  return 0;
}

// The old value of *state is overwritten, so the caller must pass a pointer that owns nothing. On
// any non-zero result *state is null. A profile failure the user accepts counts as success and
// keeps the other corrections.
int SetupColorProcessing(ColorProcessingState** state, RenderContext* context, HMODULE resourceModule) {
  if (!state || !context) return -1;
  *state = new (std::nothrow) ColorProcessingState{};
  if (!*state) return -2;
  ColorModuleParams params{};
  int result = ReadColorModuleParams(*state, context, &params);
  if (result == 0) result = LoadColorModule(context, (*state)->loadFlags, *state, &params);
  if (result == -3 || result == -4) result = ReportIccFailure(resourceModule, &params, result);
  if (result != 0) ReleaseColorProcessing(state);
  return result;
}

// Chooses the steps for ConvertColorRows and stores them through conversion.flags, which must not
// be null. The colours are scanned for grey just when the class does not settle it: class 2 is
// grey as given, class 1 is colour only if classKnown is 1.
void ComputePaintFlags(DWORD colourClass, RenderContext* /*context*/, PaintConversion& conversion, const BYTE* colours,
                       LONG width, LONG height, int classKnown) {
  WORD& flags = *conversion.flags;
  flags = 0;
  bool grey = false;
  if (conversion.greyDetection && colours) {
    if (classKnown == 1 && colourClass == 1)
      grey = false;
    else if (colourClass == 2)
      grey = true;
    else
      grey = CheckRgbRunGray(colours, width, height, kExactGray) == kAllGrayExact;
  }
  // A grey job prints every colour as its grey: the printer is sent grey
  // levels, so that a light fill stays light whatever it makes of colour.
  const bool greyJob = conversion.colorMode == 1;
  if (grey || greyJob) flags |= kPaintGrey | (conversion.curve ? kPaintCurve : 0);
  // Outside a grey job, colours found to be grey skip the transforms and the matrix, which could
  // tint them, and use the curve instead. In a grey job with black output the tools are skipped.
  const bool toolsApply = greyJob ? !conversion.blackOutput : !grey;
  if (toolsApply) {
    if (conversion.matrix) flags |= kPaintMatrix;
    if (conversion.t0) flags |= kPaintBuiltIn;
    if (conversion.t1) flags |= kPaintProfile;
  }
  if (conversion.blackOutput) flags |= kPaintBlack;
}

// Works on tightly packed pixels without row padding. The return value tells the caller how to
// read the output: three bytes per pixel for kColourResult, one for kGreyResult. Negative values
// are errors, with -5 for a side above 65535 or no memory.
int ConvertColorRows(const PaintConversion& conversion, const BYTE* colours, BYTE* output, LONG width, LONG height) {
  if (!colours || !output || width < 0 || height < 0) return -1;
  if (width > kMaxSide || height > kMaxSide) return -5;
  const size_t count = size_t(width) * size_t(height);
  const WORD flags = conversion.flags ? *conversion.flags : 0;
  if (flags == 0) {
    std::memmove(output, colours, count * 3);
    return kColourResult;
  }
  std::vector<BYTE> work;
  try {
    work.assign(colours, colours + count * 3);
  } catch (const std::bad_alloc&) {
    return -5;
  }
  int result = kColourResult;
  // The tools and the grey rule meet only in a grey job: its colours are
  // adjusted as colours first, then made grey.
  if (flags & kPaintBuiltIn) ApplyIccTransform(conversion.t0, work.data(), work.data(), count);
  if (flags & kPaintProfile) ApplyIccTransform(conversion.t1, work.data(), work.data(), count);
  if (flags & kPaintMatrix) ApplyAdjustMatrix(conversion.matrix, work.data(), work.data(), count);
  if (flags & kPaintGrey) {
    // Packs the greys into the front of the same buffer. Writing at n cannot overtake reading at n
    // * 3, so no pixel is overwritten before it is read.
    for (size_t n = 0; n < count; ++n) work[n] = GreyOf(&work[n * 3]);
    result = kGreyResult;
    if ((flags & kPaintCurve) && conversion.curve) {
      const LevelCurve& c = *conversion.curve;
      // The matrix arithmetic for one channel. At contrast 100 a grey of 255 gives 332, and the
      // offset of -77 brings it back to 255.
      for (size_t n = 0; n < count; ++n)
        work[n] = LimitByte(HighHalf(c.offset) + ((LONGLONG(work[n]) * 257 * (c.gain >> 2)) >> 22));
    }
  }
  // Everything but exact white turns black, so even 254 becomes 0. This runs last because it must
  // judge the final values.
  if (flags & kPaintBlack) {
    const size_t step = result == kGreyResult ? 1 : 3;
    for (size_t n = 0; n < count; ++n) {
      BYTE* p = &work[n * step];
      const bool white = std::all_of(p, p + step, [](BYTE b) { return b == 255; });
      if (!white) std::fill_n(p, step, 0);
    }
  }
  std::memcpy(output, work.data(), count * (result == kGreyResult ? 1 : 3));
  return result;
}

// Kind 0 uses the first matrix and curve with scope bit 1, kind 1 the second pair with scope bit
// 2. Grey detection applies outside colour mode 1 and black output inside it, so the two do not
// meet.
int ConvertSolidColor(ColorProcessingState* state, DWORD colourClass, RenderContext* context, const BYTE* colours,
                      BYTE* output, LONG width, LONG height, int kind, int classKnown) {
  if (!state || !context || !colours || !output || (kind != 0 && kind != 1)) return -1;
  LONGLONG colorMode = 0, greyScope = 0, blackScope = 0;
  if (!ReadSetting(*context, 270, colorMode) || !ReadSetting(*context, 455, greyScope)) return -1;
  const LONGLONG scopeBit = kind == 1 ? 2 : 1;
  PaintConversion conversion{};
  WORD none = 0;
  conversion.flags = &none;
  conversion.colorMode = LONG(colorMode);
  conversion.t0 = state->t0;
  conversion.t1 = state->t1;
  conversion.greyDetection = colorMode != 1 && (greyScope & scopeBit);
  // If this setting cannot be read, the flags stay at the local zero and the colours are copied
  // unchanged.
  if (ReadSetting(*context, 454, blackScope)) {
    conversion.blackOutput = (blackScope & scopeBit) && colorMode == 1;
    conversion.flags = &state->paintFlags[kind];
    conversion.curve = kind == 1 ? state->lb : state->la;
    conversion.matrix = kind == 1 ? state->mb : state->ma;
    ComputePaintFlags(colourClass, context, conversion, colours, width, height, classKnown);
  }
  return ConvertColorRows(conversion, colours, output, width, height);
}

// Rebuilds imageFlags for the next image; just the hold bit survives from the previous one. It
// must run before the image is converted or held, since it also flushes a held picture that this
// image does not continue. A failed flush returns -1, but the new flags are stored all the same.
int PrepareImageColorFlags(ColorProcessingState* state, ImageBandList* bandList, RenderContext* context, LONG width,
                           LONG height, int bitsPerPixel, int kind, BYTE rop3) {
  if (!state || !context) return -1;
  LONGLONG colorMode = 0, moduleSwitch = 0;
  if (!ReadSetting(*context, 270, colorMode) || !ReadSetting(*context, 291, moduleSwitch)) return -1;
  state->moduleSwitch = LONG(moduleSwitch);
  WORD flags = state->imageFlags & kImageHold;
  if (state->mc) flags |= kImageMatrix;
  if (state->t0) flags |= kImageBuiltIn;
  if (state->t2) flags |= kImageProfile;
  int result = 0;
  if (moduleSwitch != 0 && state->moduleInstance && bandList) {
    const int series = ClassifyImageSeries(&bandList->series, width, height, bitsPerPixel, kind, rop3);
    // The held picture ends before an image that begins another or cannot
    // be held; the flush sees the flags the held bands had.
    if (series != kSeriesContinues) {
      state->imageFlags = flags;
      if (FlushPendingRaster(context, 1) != 0) result = -1;
    }
    flags = WORD(series == kSeriesNotHeld ? flags & ~kImageHold : flags | kImageHold);
  }
  if (colorMode == 1) flags |= kImageGrey;
  state->imageFlags = flags;
  return result;
}

// Recognises a picture that arrives as strips sharing a width or a height. After 600x100, an image
// of 600x40 continues and sets heightToMatch to 0, so from then on only the width counts: 600x7
// continues, 300x40 begins a new series. An image that cannot be held clears the record, so the
// next one that can be held begins afresh.
int ClassifyImageSeries(ImageSeriesRecord* series, LONG width, LONG height, int bitsPerPixel, int kind, BYTE rop3) {
  if (!series) return kSeriesNotHeld;
  ImageSeriesRecord& r = *series;
  const bool holdable = (bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) && kind == 2 && rop3 == 0xCC;
  if (!holdable) {
    r = {};
    return kSeriesNotHeld;
  }
  if (r.marker == 3 && r.bitsPerPixel == bitsPerPixel) {
    const bool sameWidth = width == r.widthToMatch, sameHeight = height == r.heightToMatch;
    if (r.widthToMatch && r.heightToMatch) {
      if (sameWidth || sameHeight) {
        if (!sameHeight) r.heightToMatch = 0;
        if (!sameWidth) r.widthToMatch = 0;
        return kSeriesContinues;
      }
    } else if (r.widthToMatch ? sameWidth : r.heightToMatch && sameHeight) {
      return kSeriesContinues;
    }
  }
  r = {3, WORD(bitsPerPixel), width, width, height, height};
  return kSeriesBegins;
}

// Converts the held bands in place in two passes. The first applies the transforms and shows each
// band to the module; the second lets the module convert and then applies the matrix. They cannot
// be merged, because `end` comes after the module has been given the last band and before the
// first `convert`.
int ConvertHeldBands(ColorProcessingState* state, ImageBandList* bandList, int withModule) {
  if (!state || !bandList) return -1;
  if (!bandList->first) return 0;
  ColorProcessingState& s = *state;
  if (!withModule || !s.moduleInstance) s.imageFlags &= WORD(~kImageHold);
  // Remembers that `begin` is called, because the hold bit may be cleared further down while
  // deleteParam is still due at the end.
  const bool heldAtStart = s.imageFlags & kImageHold;
  const ULONGLONG instance = s.moduleInstance;
  if (heldAtStart && s.module.begin(instance, BYTE(s.moduleSwitch), 1) != 0) return -6;
  if (s.imageFlags == 0) return 0;
  int result = EachHeldBand(*bandList, [&](const ImageBand& band, BYTE* pixels) {
    ForEachRow(band, pixels, [&](BYTE* row, WORD width) {
      if (s.imageFlags & kImageBuiltIn) ApplyIccTransform(s.t0, row, row, width);
      if (s.imageFlags & kImageProfile) ApplyIccTransform(s.t2, row, row, width);
    });
    if (!(s.imageFlags & kImageHold)) return 0;
    return s.module.createParam(instance, pixels, band.record.sourceWidth, band.record.sourceHeight) == 0 ? 0 : -6;
  });
  if (result == 0 && (s.imageFlags & kImageHold)) {
    const WORD end = s.module.end(instance);
    // An answer of 1 means going on without the module's conversion: the bands keep their
    // transforms and still get the matrix. Larger answers are errors.
    if (end == 1) s.imageFlags &= WORD(~kImageHold);
    if (end > 1) result = -6;
  }
  if (result == 0) {
    result = EachHeldBand(*bandList, [&](const ImageBand& band, BYTE* pixels) {
      if (s.imageFlags & kImageHold) {
        const size_t bytes = size_t(RowBytesOf(band.record.sourceWidth, 24)) * band.record.sourceHeight;
        std::vector<BYTE> work;
        try {
          work.resize(bytes);
        } catch (const std::bad_alloc&) {
          return -2;
        }
        if (s.module.convert(instance, pixels, work.data(), band.record.sourceWidth, band.record.sourceHeight) != 0)
          return -6;
        // The module writes to a separate buffer, so a band is replaced only after its conversion
        // succeeded.
        std::memcpy(pixels, work.data(), bytes);
      }
      if (s.imageFlags & kImageMatrix)
        ForEachRow(band, pixels, [&](BYTE* row, WORD width) { ApplyAdjustMatrix(s.mc, row, row, width); });
      return 0;
    });
  }
  if (result == 0 && heldAtStart) s.module.deleteParam(instance);
  return result;
}

// For indexed images just the palette is converted and the pixel indexes are not touched. Other
// combinations of format and depth return -1, as does a missing buffer for the chosen one.
int ConvertImageColors(ColorProcessingState* state, const BYTE* pixels, BYTE* output, LONG width, LONG height,
                       const BYTE* palette, BYTE* paletteOutput, DWORD entryCount, int pixelFormat, int bitsPerPixel,
                       bool blackWhitePalette) {
  if (!state) return -1;
  if (width > kMaxSide || height > kMaxSide || width < 0 || height < 0) return -5;
  const BYTE* in = nullptr;
  BYTE* out = nullptr;
  size_t count = 0;
  if (pixelFormat == 4 && bitsPerPixel == 24) {
    in = pixels, out = output, count = size_t(width) * size_t(height);
  } else if (pixelFormat == 11 && (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8)) {
    in = palette, out = paletteOutput, count = entryCount;
    // The bit stays in the state after this call, until PrepareImageColorFlags rebuilds the flags.
    if (blackWhitePalette) state->imageFlags |= kImageGrey;
  }
  if (!in || !out) return -1;
  const WORD flags = state->imageFlags;
  const BYTE* from = in;
  // The first step that runs reads the input and writes the output; `from` then moves to the
  // output, so later steps work in place. If none ran, the copy below fills the output.
  if (flags & kImageBuiltIn) ApplyIccTransform(state->t0, from, out, count), from = out;
  if (flags & kImageProfile) ApplyIccTransform(state->t2, from, out, count), from = out;
  if (flags & kImageMatrix) ApplyAdjustMatrix(state->mc, from, out, count), from = out;
  if (from != out) std::memmove(out, from, count * 3);
  if (!(flags & kImageGrey)) return kColourResult;
  for (size_t n = 0; n < count; ++n) {
    const BYTE* p = out + n * 3;
    // The weights 151, 28 and 77 for green, blue and red add up to 256, so white stays 255. They
    // differ from GreyOf: pure red gives 76 here and 84 there. The greys are packed in place, one
    // byte per entry.
    out[n] = BYTE((p[1] * 151 + p[0] * 28 + p[2] * 77) >> 8);
  }
  return kGreyResult;
}

}  // namespace Qvpf
