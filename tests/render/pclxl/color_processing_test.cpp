// The colour tools of a job: the built-in display transform, ICC profiles
// read through lcms2 (and compared with lcms2's own transform), the
// adjustment matrices and level curves, and the paint-colour rows.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <win/testing.h>
#include <win/winuser.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/pclxl/color_processing.h"
#include "render/pclxl/icc_transform.h"
#include "render/pclxl/raster_image.h"
#include "render/pclxl/raster_pixels.h"
#include "support/machine_root.h"

namespace {

using namespace Qvpf;

// The fixture as the driver names it: by its Windows path on Z:.
std::string Fixture(const char* name) {
  // The fixture folder has to be an absolute host path: /data with missing.icc becomes
  // Z:\data\icc\missing.icc.
  std::string path = "Z:" + std::string(QV_TEST_FIXTURES) + "/icc/" + name;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Three bytes without padding, blue first, so an array of these is a packed 24-bit row and the
// address of b can be passed as its start. Initialisers read blue, green, red.
struct Bgr {
  BYTE b, g, r;
};

Bgr Apply(const ColorTransform& t, Bgr in) {
  Bgr out{};
  ApplyIccTransform(&t, &in.b, &out.b, 1);
  return out;
}

// At 5000 a grey of 240 turns warm, with blue 209, green 238 and red 255, while full white stays
// 255 in all three channels. At 6500 the mid grey moves by only one level.
TEST(IccTransform, BuiltInTemperatureAndGamma) {
  const struct {
    int temperature, gamma;
    Bgr in, out;
  } cases[] = {
      {6500, 22, {128, 128, 128}, {129, 129, 129}}, {6500, 22, {0, 0, 0}, {0, 0, 0}},
      {6500, 22, {255, 255, 255}, {255, 255, 255}}, {5000, 22, {255, 255, 255}, {255, 255, 255}},
      {5000, 22, {240, 240, 240}, {209, 238, 255}},
  };
  for (const auto& c : cases) {
    ColorTransform t;
    ASSERT_EQ(CreateIccTransform(&t, c.temperature, c.gamma), 0);
    const Bgr out = Apply(t, c.in);
    EXPECT_EQ(out.r, c.out.r) << c.temperature << " " << int(c.in.r);
    EXPECT_EQ(out.g, c.out.g) << c.temperature << " " << int(c.in.g);
    EXPECT_EQ(out.b, c.out.b) << c.temperature << " " << int(c.in.b);
  }
}

// Values outside the known ones are refused, not rounded to a neighbour: 7000 fails although 6500
// is known. The transform stays usable after the failure and copies its input.
TEST(IccTransform, UnknownTemperatureOrGammaCopies) {
  for (const auto& [temperature, gamma] : {std::pair{0, 22}, {6500, 0}, {7000, 22}, {6500, 20}}) {
    ColorTransform t;
    EXPECT_EQ(CreateIccTransform(&t, temperature, gamma), -1);
    EXPECT_EQ(t.mode, kTransformNone);
    const Bgr out = Apply(t, {10, 20, 30});
    EXPECT_EQ(out.b, 10);
    EXPECT_EQ(out.r, 30);
  }
}

// Each refused profile leaves the mode at kTransformNone, so a caller that goes on regardless gets
// a plain copy. The result code tells the refusals apart, and the sRGB test below relies on -2 for
// a file that does not exist.
TEST(IccTransform, ProfilesByTable) {
  const struct {
    const char* name;
    int result;
    LONG mode;
  } cases[] = {
      {"monitor_gamma_0233.icc", 0, kTransformMatrix},
      {"nicc_signature.icc", 0, kTransformMatrix},
      {"truncated_100.icc", -3, kTransformNone},
      {"tag_past_end.icc", -7, kTransformNone},
      {"lab_monitor.icc", -7, kTransformNone},
      {"cmyk_monitor.icc", -6, kTransformNone},
      {"printer_rgb.icc", -7, kTransformNone},
      {"mft2_scanner.icc", 0, kTransformGrid},
      // Grids the library refuses leave a scanner profile without a matrix form.
      {"mft2_points_0.icc", -7, kTransformNone},
      {"mft2_points_1.icc", -7, kTransformNone},
      {"mft2_points_255.icc", -7, kTransformNone},
      {"missing.icc", -2, kTransformNone},
      {"huge_colorants.icc", 0, kTransformMatrix},
  };
  for (const auto& c : cases) {
    ColorTransform t;
    EXPECT_EQ(LoadIccProfile(&t, Fixture(c.name).c_str(), 0, 0), c.result) << c.name;
    EXPECT_EQ(t.mode, c.mode) << c.name;
    // Whatever was read, a row converts without leaving its bytes.
    std::vector<BYTE> row = {0, 0, 0, 90, 160, 250, 255, 255, 255};
    // Source and destination are the same buffer, so converting in place has to work. The vector
    // holds exactly three pixels, with no slack behind them.
    ApplyIccTransform(&t, row.data(), row.data(), 3);
  }
}

TEST(IccTransform, SingleGammaCurveFillsToneTable) {
  ColorTransform t;
  ASSERT_EQ(LoadIccProfile(&t, Fixture("monitor_gamma_0233.icc").c_str(), 0, 0), 0);
  // The value fits 65535 * (128 / 255)^(563 / 256) = 14393.97 with the fraction dropped. The top
  // level maps to the full 65535.
  EXPECT_EQ(t.tone[0][128], 14393);
  EXPECT_EQ(t.tone[2][255], 65535);
}

TEST(IccTransform, GridOfLabScannerKeepsGreysNeutral) {
  ColorTransform t;
  ASSERT_EQ(LoadIccProfile(&t, Fixture("mft2_scanner.icc").c_str(), 0, 0), 0);
  for (BYTE v : {0, 64, 128, 200, 255}) {
    const Bgr out = Apply(t, {v, v, v});
    EXPECT_NEAR(out.r, out.g, 2) << int(v);
    EXPECT_NEAR(out.b, out.g, 2) << int(v);
  }
  // A transform that made everything the same grey would pass the loop above, so both ends of the
  // range are pinned as well.
  EXPECT_GE(Apply(t, {255, 255, 255}).g, 250);
  EXPECT_LE(Apply(t, {0, 0, 0}).g, 5);
}

// The system's sRGB profile against lcms2's own relative transform of it
// into sRGB: greys, primaries, secondaries and mixed colours. Its media
// white is D65 while its colorants are adapted to D50, which is where an
// adaptation from the media white or through another cone space shows.
TEST(IccTransform, SrgbProfileMatchesLcms) {
  const char* path = "/usr/share/color/icc/sRGB.icc";
  ColorTransform t;
  // Only the code for a missing file skips the test. A profile that exists but is refused goes on
  // to fail the mode check.
  if (LoadIccProfile(&t, "Z:\\usr\\share\\color\\icc\\sRGB.icc", 0, 0) == -2)
    GTEST_SKIP() << path << " is not installed (icc-profiles-free)";
  ASSERT_NE(t.mode, kTransformNone);
  cmsHPROFILE in = cmsOpenProfileFromFile(path, "r");
  cmsHPROFILE out = cmsCreate_sRGBProfile();
  // The BGR format matches the layout of Bgr, so both converters take the same array.
  cmsHTRANSFORM x = cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(x, nullptr);
  std::vector<Bgr> patches = {{255, 0, 0},    {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                              {0, 255, 255},  {255, 0, 255}, {40, 90, 200},   {200, 30, 60},
                              {10, 250, 128}, {128, 64, 32}, {255, 255, 255}, {0, 0, 0}};
  // Adds twenty greys from 0 to 247 in steps of 13.
  for (int i = 0; i < 20; ++i) patches.push_back({BYTE(i * 13), BYTE(i * 13), BYTE(i * 13)});
  std::vector<Bgr> ours(patches.size()), theirs(patches.size());
  ApplyIccTransform(&t, &patches[0].b, &ours[0].b, patches.size());
  // lcms2 counts pixels here, not bytes.
  cmsDoTransform(x, patches.data(), theirs.data(), cmsUInt32Number(patches.size()));
  for (size_t i = 0; i < patches.size(); ++i) {
    // Two levels of tolerance leave room for the different rounding of the two calculations.
    EXPECT_NEAR(ours[i].r, theirs[i].r, 2) << i;
    EXPECT_NEAR(ours[i].g, theirs[i].g, 2) << i;
    EXPECT_NEAR(ours[i].b, theirs[i].b, 2) << i;
  }
  cmsDeleteTransform(x);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
}

TEST(ColorProcessing, AdjustMatrix) {
  AdjustMatrix m{};
  ASSERT_EQ(BuildAdjustMatrix(&m, 0, 0, 0), 0);
  // Nine factors in 16.16 fixed point, where 65536 is 1.0, followed by three offsets in the same
  // scale.
  const LONG identity[12] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m.m[i], identity[i]) << i;
  std::vector<BYTE> pixels = {0, 0, 0, 17, 128, 255, 255, 255, 255};
  std::vector<BYTE> out(pixels.size());
  ApplyAdjustMatrix(&m, pixels.data(), out.data(), 3);
  EXPECT_EQ(out, pixels);

  ASSERT_EQ(BuildAdjustMatrix(&m, 0, 0, 100), 0);
  // This is -76.5 * 65536. The shift on the next line rounds down, so the offset in whole levels
  // is -77 and not -76.
  EXPECT_EQ(m.m[9], -5013504);
  EXPECT_EQ(m.m[9] >> 16, -77);
  // Limited to 100: 250 counts as 100.
  AdjustMatrix limited{};
  BuildAdjustMatrix(&limited, 0, 0, 250);
  EXPECT_EQ(limited.m[9], m.m[9]);
  // Saturation -100 gives s = 0.5, 100 gives s = 2.0: the red row's first value.
  BuildAdjustMatrix(&m, 0, -100, 0);
  // The red weight is 0.3, and the value is 0.3 + 0.7 * s: 0.65 for s = 0.5 and 1.7 for s = 2.0,
  // cut to an integer after scaling.
  EXPECT_EQ(m.m[0], LONG((0.3 + 0.35) * 65536));
  BuildAdjustMatrix(&m, 0, 100, 0);
  EXPECT_EQ(m.m[0], LONG((0.3 + 1.4) * 65536));
  EXPECT_EQ(BuildAdjustMatrix(nullptr, 0, 0, 0), -1);
}

TEST(ColorProcessing, PaintRowsByFlags) {
  LevelCurve curve{};
  BuildLevelCurve(&curve, 20, 0);  // offset +10
  // Grey output is one byte per pixel. Pure green gives 255 * 86 >> 8 = 85, and the curve lifts 50
  // to 60. With kPaintBlack only exact white stays white: a single 254 in a pixel turns all three
  // of its bytes to 0.
  const struct {
    WORD flags;
    std::vector<BYTE> in, out;
    int result;
  } cases[] = {
      {0, {1, 2, 3}, {1, 2, 3}, kColourResult},
      {kPaintGrey, {50, 50, 50}, {50}, kGreyResult},
      {kPaintGrey, {0, 255, 0}, {BYTE((255 * 86) >> 8)}, kGreyResult},
      {kPaintGrey | kPaintCurve, {50, 50, 50}, {60}, kGreyResult},
      {kPaintBlack, {254, 255, 255, 255, 255, 255}, {0, 0, 0, 255, 255, 255}, kColourResult},
  };
  for (const auto& c : cases) {
    // The conversion holds a pointer to the flags, so each case needs a writable copy that lives
    // through the call.
    WORD flags = c.flags;
    PaintConversion conversion{};
    conversion.flags = &flags;
    conversion.curve = &curve;
    std::vector<BYTE> out(c.in.size());
    EXPECT_EQ(ConvertColorRows(conversion, c.in.data(), out.data(), LONG(c.in.size() / 3), 1), c.result);
    // The buffer was sized for colour output; a grey result fills only its beginning, so it is cut
    // before the comparison.
    out.resize(c.out.size());
    EXPECT_EQ(out, c.out) << c.flags;
  }
  WORD none = 0;
  PaintConversion conversion{};
  conversion.flags = &none;
  BYTE px[3] = {};
  // The buffer holds one pixel, so the width of 65536 has to be refused before any row is read.
  EXPECT_EQ(ConvertColorRows(conversion, px, px, 65536, 1), -5);
}

TEST(ColorProcessing, PaintFlagsByGreyDetectionAndMode) {
  ColorTransform t0;
  CreateIccTransform(&t0, 6500, 22);
  AdjustMatrix m{};
  const BYTE grey[3] = {9, 9, 9}, colour[3] = {9, 9, 10};
  // Equal bytes count as grey only when detection is on, and then neither matrix nor transform
  // applies. Mode 1 asks for grey whatever the colour; black output replaces the matrix and the
  // transform there, while without it both remain.
  const struct {
    bool greyDetection, blackOutput;
    LONG mode;
    const BYTE* colours;
    WORD flags;
  } cases[] = {
      {true, false, 2, grey, kPaintGrey},
      {false, false, 2, grey, kPaintMatrix | kPaintBuiltIn},
      {true, false, 2, colour, kPaintMatrix | kPaintBuiltIn},
      {false, true, 1, colour, kPaintGrey | kPaintBlack},
      {false, false, 1, colour, kPaintGrey | kPaintMatrix | kPaintBuiltIn},
  };
  for (const auto& c : cases) {
    // All bits start set, so a flag that is merely added to instead of assigned would show up.
    WORD flags = 0xFFFF;
    PaintConversion conversion{c.mode, c.greyDetection, c.blackOutput, &flags, nullptr, &m, &t0, nullptr};
    ComputePaintFlags(0, nullptr, conversion, c.colours, 1, 1, 1);
    EXPECT_EQ(flags, c.flags) << c.greyDetection << c.blackOutput << c.mode;
  }
}

TEST(ColorProcessing, UnusableProfileAsksTheUser) {
  const ColorModuleParams params{{}, 0, 0, u"C:\\color\\one.icc", u"C:\\color\\two.icc", 0};
  // OK means printing without correction and turns the failure into 0; Cancel hands the original
  // code back to the caller.
  const struct {
    int button, code, answer;
  } cases[] = {{IDOK, -3, 0}, {IDOK, -4, 0}, {IDCANCEL, -3, -3}, {IDCANCEL, -4, -4}};
  for (const auto& c : cases) {
    // The log keeps growing over the cases, so each one is measured against its own start and must
    // add exactly one box.
    const size_t before = qvtest::ui::MessageBoxLog().size();
    qvtest::ui::AnswerNextMessageBox(c.button);
    EXPECT_EQ(ReportIccFailure(nullptr, &params, c.code), c.answer) << c.button << " " << c.code;
    const auto log = qvtest::ui::MessageBoxLog();
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_EQ(log.back().text, u"ICC Profile cannot be used. \nDocuments will be printed without color correction.");
    EXPECT_EQ(log.back().type & MB_OKCANCEL, UINT(MB_OKCANCEL));
  }
  qvtest::Reset();
}

// Rows of images as they reach the colour module: the series they form.
TEST(ColorProcessing, ImageSeriesByWidthAndHeight) {
  // The steps share one record, so their order matters. 1000x37 after 1000x100 continues by width,
  // which clears the height; 800x37 then matches neither and begins anew, and 600x37 continues by
  // height. An image that is not held clears the record, so the same size as before begins again
  // afterwards.
  const struct {
    LONG width, height;
    int bits, kind;
    BYTE rop3;
    int answer;
  } steps[] = {
      {1000, 100, 24, 2, 0xCC, kSeriesBegins},
      {1000, 37, 24, 2, 0xCC, kSeriesContinues},  // the height to match is cleared
      {1000, 50, 24, 2, 0xCC, kSeriesContinues},
      {800, 37, 24, 2, 0xCC, kSeriesBegins},
      {600, 37, 24, 2, 0xCC, kSeriesContinues},  // the width to match is cleared
      {500, 37, 24, 2, 0xCC, kSeriesContinues},
      {500, 38, 24, 2, 0xCC, kSeriesBegins},
      {500, 38, 32, 2, 0xCC, kSeriesBegins},  // other bits
      {500, 38, 8, 2, 0xCC, kSeriesNotHeld},
      {500, 38, 24, 2, 0xCC, kSeriesBegins},  // the record was cleared
      {500, 38, 24, 1, 0xCC, kSeriesNotHeld},
      {500, 38, 24, 2, 0x66, kSeriesNotHeld},
  };
  ImageSeriesRecord series{};
  for (const auto& s : steps)
    EXPECT_EQ(ClassifyImageSeries(&series, s.width, s.height, s.bits, s.kind, s.rop3), s.answer)
        << s.width << "x" << s.height << " " << s.bits;
}

// Held bands of one picture through the stand-in module: it learns every
// band, then converts each (by inverting its bytes), in the module's order.
class HeldBandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment has to be ready before the module is opened, because loading already writes
    // the first log line.
    setenv("QV_TZO_STUB_LOG", log_.c_str(), 1);
    unsetenv("QV_TZO_STUB_FAIL");
    std::remove(log_.c_str());
    std::string module = "Z:" + std::string(QV_TZO_STUB_MODULE);
    std::replace(module.begin(), module.end(), '/', '\\');
    const std::u16string path(module.begin(), module.end());
    ASSERT_TRUE(OpenColorModule(state_, path.c_str(), u"C:\\engine.dat"));
    // This number comes back in the log as "Begin 5".
    state_->moduleSwitch = 5;
    // Two bands of different height, 4x2 and 4x3, make their calls distinguishable in the log.
    for (const WORD height : {2, 3}) Hold(4, height, 10);
  }
  void TearDown() override {
    // One test has already released the state by now, so this call has to accept the pointer as
    // that release left it.
    ReleaseColorProcessing(&state_);
    while (bands_.first) ReleaseBandBuffer(&bands_, bands_.first, true);
    unsetenv("QV_TZO_STUB_LOG");
    unsetenv("QV_TZO_STUB_FAIL");
  }

  void Hold(WORD width, WORD height, BYTE value) {
    // Four 24-bit pixels take 12 bytes, already a multiple of four, so the rows need no padding:
    // 24 bytes for the 4x2 band.
    const DWORD bytes = RowBytesOf(width, 24) * height;
    HGLOBAL handle = GlobalAlloc(GHND, bytes);
    auto* pixels = static_cast<BYTE*>(GlobalLock(handle));
    std::fill_n(pixels, bytes, value);
    ImageRecord record{};
    record.sourceWidth = width;
    record.sourceHeight = height;
    CLIPOBJ clip{};
    const RECTL destination{0, 0, width, height};
    // Nothing is unlocked or freed here after the store; the memory is given back through the band
    // list in TearDown.
    ASSERT_EQ(StoreImageBand(&bands_, &clip, &destination, record, &pixels, &handle), 0);
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  BYTE FirstByte(ImageBand* band) {
    BYTE* pixels = nullptr;
    HGLOBAL handle = nullptr;
    // The 0 for a failed lock differs from both values the tests expect, 10 and 245, so it cannot
    // pass as a result.
    if (LockBandPixels(band, &pixels, &handle) != 0) return 0;
    const BYTE first = pixels[0];
    UnlockBandPixels(band, pixels, handle);
    return first;
  }

  qvtest::TempMachineRoot root_;
  // Uses root_ in its initialiser and therefore has to be declared after it.
  std::string log_ = root_.path() + "/tzo.log";
  ColorProcessingState* state_ = new ColorProcessingState{};
  ImageBandList bands_{};
};

TEST_F(HeldBandsTest, ModuleLearnsThePictureThenConvertsEachBand) {
  state_->imageFlags = kImageHold;
  EXPECT_EQ(ConvertHeldBands(state_, &bands_, 1), 0);
  // Both CreateParam calls and End come before the first ColorConvert: no band is converted until
  // the module has seen the whole picture.
  EXPECT_EQ(Log(),
            "Load\nBegin 5\nCreateParam 4x2\nCreateParam 4x3\nEnd\nColorConvert 4x2\nColorConvert 4x3\nDeleteParam\n");
  // Each byte was filled with 10, and inverting gives 255 - 10 = 245.
  EXPECT_EQ(FirstByte(bands_.first), 245);
  EXPECT_EQ(FirstByte(bands_.last), 245);
  ReleaseColorProcessing(&state_);
  // The last 17 characters are these two lines. Free appears only once the state is released, not
  // at the end of a conversion.
  EXPECT_EQ(Log().substr(Log().size() - 17), "DeleteParam\nFree\n");
}

TEST_F(HeldBandsTest, ModuleErrorOrFlushWithoutModule) {
  // An error at the first band stops the run, so neither the second band nor End is logged and the
  // pixels keep their 10. Without the module the call succeeds and adds nothing to the log. Both
  // cases use the same bands, which works because neither changes them.
  const struct {
    const char* failing;
    int withModule;
    int answer;
    const char* log;
    BYTE first;
  } cases[] = {
      {"CreateParam", 1, -6, "Load\nBegin 5\nCreateParam 4x2\n", 10},
      {nullptr, 0, 0, "Load\n", 10},
  };
  for (const auto& c : cases) {
    std::remove(log_.c_str());
    // The module was loaded once in SetUp, so its line is written by hand to give each case the
    // same start.
    std::ofstream(log_) << "Load\n";
    if (c.failing) setenv("QV_TZO_STUB_FAIL", c.failing, 1);
    state_->imageFlags = kImageHold;
    EXPECT_EQ(ConvertHeldBands(state_, &bands_, c.withModule), c.answer) << c.withModule;
    EXPECT_EQ(Log(), c.log) << c.withModule;
    EXPECT_EQ(FirstByte(bands_.first), c.first) << c.withModule;
    // Without the module later images are not held either.
    if (!c.withModule) {
      EXPECT_EQ(state_->imageFlags & kImageHold, 0);
    }
    // Cleared here so that the failure does not carry over into the next case.
    unsetenv("QV_TZO_STUB_FAIL");
  }
}

// A library without the module's entries is not used.
TEST(ColorProcessing, LibraryWithoutTheEntriesIsNotUsed) {
  std::string module = "Z:" + std::string(QV_RENDPLUG_LIBRARY);
  std::replace(module.begin(), module.end(), '/', '\\');
  const std::u16string path(module.begin(), module.end());
  ColorProcessingState state{};
  // This library exists but lacks the entries, unlike the path further down, which names no file
  // at all. Both have to be refused.
  EXPECT_FALSE(OpenColorModule(&state, path.c_str(), u"C:\\engine.dat"));
  // A refused library leaves no instance and no handle in the state, so nothing has to be released
  // afterwards.
  EXPECT_EQ(state.moduleInstance, 0u);
  EXPECT_EQ(state.moduleLibrary, nullptr);
  EXPECT_FALSE(OpenColorModule(&state, u"Z:\\nowhere\\libnone.so", u"C:\\engine.dat"));
}

}  // namespace
