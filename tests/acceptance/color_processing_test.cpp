// Colour settings a user picks reach the printed page: the built-in display
// simulation (colour temperature and gamma) and an input-image ICC profile
// change an image's pixels as the page is rendered back; a profile that
// cannot be used asks the user, who prints without it or cancels the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/wingdiapi.h>

#include "support/in_process_print.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;

template <typename T>
void Append(std::vector<uint8_t>& bytes, T value) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof value);
}

struct Rgb {
  uint8_t r, g, b;
};

// A bitmap of square patches of `side` pixels, `columns` a row, the first
// patch top left: 24 bits a pixel, or 8 with the patches as its palette.
void WritePatchesBmp(const std::string& path, const std::vector<Rgb>& patches, uint32_t columns, uint32_t side,
                     uint16_t bits) {
  const uint32_t rows = uint32_t((patches.size() + columns - 1) / columns);
  const uint32_t width = columns * side, height = rows * side, rowBytes = (width * bits / 8 + 3) / 4 * 4;
  const uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0, offset = 54 + paletteBytes;
  std::vector<uint8_t> bytes{'B', 'M'};
  Append<uint32_t>(bytes, offset + rowBytes * height);
  Append<uint32_t>(bytes, 0);
  Append<uint32_t>(bytes, offset);
  for (const uint32_t field : {40u, width, height}) Append(bytes, field);
  Append<uint16_t>(bytes, 1);
  Append<uint16_t>(bytes, bits);
  for (const uint32_t field : {0u, rowBytes * height, 2835u, 2835u, paletteBytes / 4, 0u}) Append(bytes, field);
  for (size_t i = 0; i < paletteBytes / 4; ++i) {
    const Rgb c = i < patches.size() ? patches[i] : Rgb{255, 255, 255};
    bytes.insert(bytes.end(), {c.b, c.g, c.r, 0});
  }
  for (uint32_t y = height; y-- > 0;) {  // bottom-up
    std::vector<uint8_t> row(rowBytes, 255);
    for (uint32_t x = 0; x < width; ++x) {
      const size_t patch = size_t(y / side) * columns + x / side;
      const Rgb c = patch < patches.size() ? patches[patch] : Rgb{255, 255, 255};
      if (bits == 8) {
        row[x] = uint8_t(patch);
        continue;
      }
      row[x * 3] = c.b, row[x * 3 + 1] = c.g, row[x * 3 + 2] = c.r;
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Every "#RRGGBB" of a text, in order.
std::vector<std::string> HexColours(const std::string& text) {
  std::vector<std::string> colours;
  for (size_t at = text.find('#'); at != std::string::npos && at + 7 <= text.size(); at = text.find('#', at + 1))
    colours.push_back(text.substr(at, 7));
  return colours;
}

std::string Hex(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

class ColorProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0); }
  std::string File(const std::string& name) const { return root_.path() + "/" + name; }

  ProgramRun Print(const std::vector<Rgb>& patches, const std::vector<std::string>& options,
                   const std::vector<std::string>& answers = {}, uint16_t bits = 24) {
    WritePatchesBmp(File("patch.bmp"), patches, kColumns, kSide, bits);
    std::vector<std::string> print = {"print", "--output", File("c.pxl")};
    for (const std::string& answer : answers) print.insert(print.end(), {"--answer", answer});
    for (const std::string& option : options) print.insert(print.end(), {"-o", option});
    print.push_back(File("patch.bmp"));
    std::filesystem::remove(File("c.pxl"));
    return RunQvhost(root_.path(), print);
  }

  // The colours `qvhost render` reads in the middle of each printed patch.
  std::vector<std::string> PrintedPatches(size_t count) {
    // The picture of four rows of five fills the page's width and stands in
    // the middle of its height: at 50 dpi from (0, 125), 79 pixels a patch.
    std::vector<std::string> render = {"render", File("c.pxl"), "--png", File("r"), "--dpi", "50"};
    for (size_t i = 0; i < count; ++i) {
      const int x = kCornerX + int(i % kColumns) * kPatchPixels + kPatchPixels / 2;
      const int y = kCornerY + int(i / kColumns) * kPatchPixels + kPatchPixels / 2;
      render.insert(render.end(), {"--pixel", std::to_string(x) + "," + std::to_string(y)});
    }
    const ProgramRun rendered = RunQvhost(root_.path(), render);
    EXPECT_EQ(rendered.exit_code, 0) << rendered.err;
    return HexColours(rendered.out);
  }

  std::string PrintedPatch(uint8_t grey, const std::vector<std::string>& options, uint16_t bits = 24) {
    const ProgramRun printed = Print(std::vector<Rgb>(kPatches, {grey, grey, grey}), options, {}, bits);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    const std::vector<std::string> colours = PrintedPatches(1);
    return colours.empty() ? printed.out : colours.back();
  }

  // A profile file in the machine's C:\color, by the path the driver sees.
  std::string InstallProfile(const std::string& from, const std::string& name) {
    std::filesystem::create_directories(root_.c_drive("color"));
    std::filesystem::copy_file(from, root_.c_drive("color/" + name), std::filesystem::copy_options::overwrite_existing);
    return "C:\\color\\" + name;
  }

  // The colour module's stand-in in the driver folder, under the names the
  // description gives, its calls logged to the answer's file.
  std::string InstallColorModule() {
    const std::string driverFolder = root_.c_drive("Windows/System32/spool/drivers/x64/3");
    EXPECT_TRUE(std::filesystem::exists(driverFolder + "/qvcm5500.dxd"));
    std::filesystem::copy_file(QV_TZO_STUB_MODULE, driverFolder + "/qvtzoif.so");
    std::ofstream(driverFolder + "/qvtzo.dat") << "engine";
    return File("tzo.log");
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static constexpr uint32_t kColumns = 5, kSide = 40;
  static constexpr size_t kPatches = 20;
  static constexpr int kCornerX = 0, kCornerY = 125, kPatchPixels = 79;
  qvtest::TempMachineRoot root_;
};

TEST_F(ColorProcessingTest, BuiltInTemperatureAndGammaChangeThePrintedPixels) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  // The first case is the first job after install: it carries the settings
  // as every later job does.
  const struct {
    const char* temperature;
    uint8_t grey;
    const char* printed;
  } cases[] = {
      {"ProColorTemperature=6500K", 128, "#818181"},
      {"ProColorTemperature=6500K", 0, "#000000"},
      {"ProColorTemperature=6500K", 255, "#FFFFFF"},
      {"ProColorTemperature=5000K", 240, "#FFEED1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintedPatch(c.grey, {"ProfileInputImage=Monitor", c.temperature, "ProGammaCorrection=Dark"}), c.printed)
        << c.temperature << " " << int(c.grey);
  // Without the simulation the patch prints as it is.
  EXPECT_EQ(PrintedPatch(128, {}), "#808080");
  // A palette picture has its palette converted.
  EXPECT_EQ(PrintedPatch(240, {"ProfileInputImage=Monitor", "ProColorTemperature=5000K", "ProGammaCorrection=Dark"}, 8),
            "#FFEED1");
  EXPECT_EQ(PrintedPatch(240, {}, 8), "#F0F0F0");
}

// Colour settings stored with `qvhost options` reach the first job after
// install and the ones after it.
TEST_F(ColorProcessingTest, StoredColourSettingsReachTheFirstJob) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const ProgramRun stored = RunQvhost(root_.path(), {"options", "-o", "ProfileInputImage=Monitor", "-o",
                                                     "ProColorTemperature=6500K", "-o", "ProGammaCorrection=Dark"});
  ASSERT_EQ(stored.exit_code, 0) << stored.err;
  EXPECT_EQ(PrintedPatch(128, {}), "#818181");
  EXPECT_EQ(PrintedPatch(128, {}), "#818181");
}

// lcms2's own relative transform of the patches from the profile into
// sRGB, as transicc prints it.
std::vector<Rgb> TransiccToSrgb(const std::string& profile, const std::vector<Rgb>& patches, const std::string& dir) {
  {
    std::ofstream in(dir + "/transicc.in");
    for (const Rgb& c : patches) in << int(c.r) << " " << int(c.g) << " " << int(c.b) << "\n";
  }
  const std::string command = "transicc -n -t 1 -i '" + profile + "' -o '*sRGB' < '" + dir + "/transicc.in' > '" + dir +
                              "/transicc.out' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream out(dir + "/transicc.out");
  std::vector<Rgb> converted;
  for (std::string line; std::getline(out, line);) {
    std::istringstream values(line);
    double r = 0, g = 0, b = 0;
    if (!(values >> r >> g >> b)) continue;
    auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); };
    converted.push_back({byte(r), byte(g), byte(b)});
  }
  return converted;
}

Rgb FromHex(const std::string& hex) {
  const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
  return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

const std::vector<Rgb> kTwentyPatches = {
    {255, 0, 0},     {0, 255, 0},    {0, 0, 255},    {255, 255, 0},   {0, 255, 255},   {255, 0, 255},   {40, 90, 200},
    {200, 30, 60},   {10, 250, 128}, {128, 64, 32},  {0, 0, 0},       {255, 255, 255}, {128, 128, 128}, {64, 64, 64},
    {192, 192, 192}, {230, 120, 20}, {20, 120, 230}, {100, 200, 100}, {250, 200, 210}, {30, 30, 90}};

// What a printed picture shows, read over the picture's area of the page.
struct PictureLook {
  double mean = 0;        // luma
  double spread = 0;      // the luma's standard deviation
  double red = 0;         // the red channel's mean
  double saturation = 0;  // each pixel's largest channel less its smallest, on average
  double coolness = 0;    // blue less red, on average
};

PictureLook LookOf(const qvtest::RgbPicture& page, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  PictureLook look;
  double squares = 0, count = 0;
  for (uint32_t y = top; y < std::min(bottom, page.height); ++y)
    for (uint32_t x = left; x < std::min(right, page.width); ++x) {
      const uint8_t* p = page.Pixel(x, y);
      const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      look.mean += luma, squares += luma * luma, look.red += p[0], count += 1;
      look.saturation += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
      look.coolness += double(p[2]) - p[0];
    }
  if (count == 0) return look;
  look.mean /= count, look.red /= count, look.saturation /= count, look.coolness /= count;
  look.spread = std::sqrt(std::max(0.0, squares / count - look.mean * look.mean));
  return look;
}

// Each colour setting the printer offers moves the printed picture its way
// from the picture printed with none, or, where the printer itself applies
// it, reaches the job as the printer's own setting.
TEST_F(ColorProcessingTest, EachColourSettingMovesThePrintedPictureItsWay) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  std::vector<Rgb> patches;
  for (size_t i = 0; i < kPatches; ++i) patches.push_back(kTwentyPatches[i % kTwentyPatches.size()]);
  const auto printed = [&](const std::vector<std::string>& options) {
    const ProgramRun run = Print(patches, options);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(File("c.pxl"), File("look"), 50);
    EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
    if (rendered.pages.size() != 1) return PictureLook{};
    return LookOf(qvtest::ReadPng(rendered.pages[0]), kCornerX + 4, kCornerY + 4,
                  kCornerX + kColumns * kPatchPixels - 4, kCornerY + 4 * kPatchPixels - 4);
  };
  const PictureLook plain = printed({});
  using Measure = double PictureLook::*;
  const struct {
    std::vector<std::string> options;
    Measure measure;
    int direction;  // +1 up, -1 down
  } cases[] = {
      {{"LightnessAll=50"}, &PictureLook::mean, +1},
      {{"LightnessAll=-50"}, &PictureLook::mean, -1},
      {{"ContrastAll=60"}, &PictureLook::spread, +1},
      {{"ContrastAll=-60"}, &PictureLook::spread, -1},
      {{"SaturationAll=80"}, &PictureLook::saturation, +1},
      {{"SaturationAll=-80"}, &PictureLook::saturation, -1},
      {{"ElementSettingsMode=Each", "LightnessImage=60"}, &PictureLook::mean, +1},
      {{"ElementSettingsMode=Each", "ContrastImage=-60"}, &PictureLook::spread, -1},
      {{"ElementSettingsMode=Each", "SaturationImage=-80"}, &PictureLook::saturation, -1},
      {{"ProfileInputImage=Monitor", "ProColorTemperature=9300K"}, &PictureLook::coolness, +1},
      {{"ProfileInputImage=Monitor", "ProColorTemperature=5000K"}, &PictureLook::coolness, -1},
      {{"ProfileInputImage=Monitor", "ProGammaCorrection=Lightest"}, &PictureLook::mean, +1},
      {{"ProfileInputImage=Monitor", "ProGammaCorrection=Darkest"}, &PictureLook::mean, -1},
  };
  for (const auto& c : cases) {
    const PictureLook look = printed(c.options);
    const double moved = (look.*c.measure - plain.*c.measure) * c.direction;
    EXPECT_GT(moved, 1.0) << ::testing::PrintToString(c.options) << ": " << look.*c.measure << " from "
                          << plain.*c.measure;
  }
  // The densities and the image type the printer applies itself: each
  // level goes to it as its colour balance, 0 as 3, and an image type as
  // its screens and colour tables.
  const struct {
    std::vector<std::string> options;
    const char* line;
  } printerSide[] = {
      {{}, "JOBATTR=\"@AJCH=3\""},
      {{"HighDensity_Cyan=2"}, "JOBATTR=\"@AJCH=5\""},
      {{"MiddleDensity_Magenta=-1"}, "JOBATTR=\"@AJMM=2\""},
      {{"LowDensity_Black=3"}, "JOBATTR=\"@AJKL=6\""},
      {{"ImageType=Photo"}, "JOBATTR=\"@ICPR=22\""},
  };
  for (const auto& c : printerSide) {
    ASSERT_EQ(Print(patches, c.options).exit_code, 0);
    const ProgramRun decoded = RunQvhost(root_.path(), {"decode", File("c.pxl")});
    EXPECT_NE(decoded.out.find(c.line), std::string::npos) << ::testing::PrintToString(c.options);
  }
}

// The sRGB profile (a D65 media white over colorants adapted to D50) and
// one of Adobe RGB's primaries, which moves every colour patch.
TEST_F(ColorProcessingTest, InputImageProfileConvertsAsLcms2Does) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  for (const char* name : {"sRGB.icc", "compatibleWithAdobeRGB1998.icc"}) {
    const std::string system = std::string("/usr/share/color/icc/") + name;
    if (!std::filesystem::exists(system)) GTEST_SKIP() << system << " is not installed (icc-profiles-free)";
    const std::vector<Rgb> expected = TransiccToSrgb(system, kTwentyPatches, root_.path());
    ASSERT_EQ(expected.size(), kTwentyPatches.size()) << "transicc (liblcms2-utils) did not convert the patches";
    const ProgramRun printed =
        Print(kTwentyPatches, {"ProfileInputImage=FileName", "InputImageICCSetting=" + InstallProfile(system, name)});
    ASSERT_EQ(printed.exit_code, 0) << printed.err;
    EXPECT_EQ(printed.err.find("ICC"), std::string::npos) << printed.err;
    const std::vector<std::string> printedColours = PrintedPatches(kTwentyPatches.size());
    ASSERT_EQ(printedColours.size(), kTwentyPatches.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const Rgb got = FromHex(printedColours[i]);
      EXPECT_NEAR(got.r, expected[i].r, 2) << name << " " << Hex(kTwentyPatches[i]);
      EXPECT_NEAR(got.g, expected[i].g, 2) << name << " " << Hex(kTwentyPatches[i]);
      EXPECT_NEAR(got.b, expected[i].b, 2) << name << " " << Hex(kTwentyPatches[i]);
    }
    // The independent interpreter reads the converted job cleanly.
    EXPECT_TRUE(qvtest::RenderJob(File("c.pxl"), File("gpcl6"), 50).Succeeded()) << name;
  }
}

// Profiles the driver cannot use: OK prints the picture as it is after the
// message, Cancel refuses the job and leaves the spooler nothing.
TEST_F(ColorProcessingTest, UnusableProfileAsksAndPrintsUnconvertedOrCancels) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const char* bad[] = {"truncated_100.icc", "tag_past_end.icc",    "mft2_points_0.icc",
                       "mft2_points_1.icc", "mft2_points_255.icc", "lab_monitor.icc"};
  const std::vector<Rgb> patches(kPatches, {200, 30, 60});
  for (const char* name : bad) {
    const std::string profile = InstallProfile(std::string(QV_TEST_FIXTURES) + "/icc/" + name, name);
    const std::vector<std::string> options = {"ProfileInputImage=FileName", "InputImageICCSetting=" + profile};
    const ProgramRun printed = Print(patches, options, {"ok"});
    ASSERT_EQ(printed.exit_code, 0) << name << ": " << printed.err;
    EXPECT_NE(printed.err.find("ICC Profile cannot be used"), std::string::npos) << name << ": " << printed.err;
    const std::vector<std::string> colours = PrintedPatches(1);
    ASSERT_EQ(colours.size(), 1u) << name;
    EXPECT_EQ(colours[0], "#C81E3C") << name;

    const std::string jobsBefore = RunQvhost(root_.path(), {"jobs"}).out;
    const ProgramRun cancelled = Print(patches, options, {"cancel"});
    EXPECT_NE(cancelled.exit_code, 0) << name;
    EXPECT_NE(cancelled.err.find("ICC Profile cannot be used"), std::string::npos) << name << ": " << cancelled.err;
    EXPECT_FALSE(std::filesystem::exists(File("c.pxl"))) << name;
    EXPECT_EQ(RunQvhost(root_.path(), {"jobs"}).out, jobsBefore) << name;
  }
}

// The colour module (its stand-in, installed in the driver folder under the
// names the description gives) learns the picture band by band, then
// converts each band: the stand-in inverts what it converts.
TEST_F(ColorProcessingTest, ColorModuleLearnsThenConvertsThePicture) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::string log = InstallColorModule();
  setenv("QV_TZO_STUB_LOG", log.c_str(), 1);
  const ProgramRun printed = Print(std::vector<Rgb>(kPatches, {200, 30, 60}), {"ColorModule=On"});
  unsetenv("QV_TZO_STUB_LOG");
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  EXPECT_EQ(FileText(log),
            "Load\nBegin 1\nCreateParam 200x128\nCreateParam 200x32\nEnd\nColorConvert 200x128\nColorConvert "
            "200x32\nDeleteParam\nDeleteParam\nFree\n");
  const std::vector<std::string> colours = PrintedPatches(1);
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_EQ(colours[0], "#37E1C3");
  // A picture of more rows than a band is learnt and converted band by band.
  std::filesystem::remove(log);
  setenv("QV_TZO_STUB_LOG", log.c_str(), 1);
  const ProgramRun tall = Print(std::vector<Rgb>(kPatches * 3, {200, 30, 60}), {"ColorModule=On"});
  unsetenv("QV_TZO_STUB_LOG");
  ASSERT_EQ(tall.exit_code, 0) << tall.err;
  EXPECT_EQ(FileText(log),
            "Load\nBegin 1\nCreateParam 200x128\nCreateParam 200x128\nCreateParam 200x128\nCreateParam 200x96\nEnd\n"
            "ColorConvert 200x128\nColorConvert 200x128\nColorConvert 200x128\nColorConvert 200x96\nDeleteParam\n"
            "DeleteParam\nFree\n");
  // Off, the module is not loaded and the picture prints as it is.
  std::filesystem::remove(log);
  setenv("QV_TZO_STUB_LOG", log.c_str(), 1);
  ASSERT_EQ(Print(std::vector<Rgb>(kPatches, {200, 30, 60}), {"ColorModule=Off"}).exit_code, 0);
  unsetenv("QV_TZO_STUB_LOG");
  EXPECT_FALSE(std::filesystem::exists(log));
  EXPECT_EQ(PrintedPatches(1).at(0), "#C81E3C");
  // A grey job leaves the module out and prints the picture's grey.
  ASSERT_EQ(Print(std::vector<Rgb>(kPatches, {200, 30, 60}), {"ColorModule=On", "OutputColor=Gray"}).exit_code, 0);
  EXPECT_EQ(PrintedPatches(1).at(0), "#545454");
  const ProgramRun decoded = RunQvhost(root_.path(), {"decode", File("c.pxl")});
  EXPECT_NE(decoded.out.find("BeginImage"), std::string::npos);
  EXPECT_EQ(decoded.out.find("ColorSpace=ubyte(2)"), std::string::npos) << decoded.out;
}

// When the colour module fails to learn a picture, the drawing that asks
// for the held picture to be sent fails and the picture is dropped; the
// rest of the page prints and the job reads cleanly.
TEST_F(ColorProcessingTest, AColourModuleFailureFailsOneDrawingCallAndTheJobPrints) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::string log = InstallColorModule();
  ASSERT_EQ(RunQvhost(root_.path(), {"options", "-o", "ColorModule=On"}).exit_code, 0);
  constexpr LONG kWidth = 200, kHeight = 160;
  const std::vector<BYTE> pixels(size_t(kWidth) * 3 * kHeight, 90);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  struct {
    BOOL picture = FALSE, fill = FALSE, second = FALSE;
  } answers;
  const auto draw = [&](HDC dc, int) {
    answers.picture = StretchDIBits(dc, 300, 300, kWidth * 4, kHeight * 4, 0, 0, kWidth, kHeight, pixels.data(), &info,
                                    DIB_RGB_COLORS, SRCCOPY) != 0;
    answers.fill = PatBlt(dc, 300, 1200, 400, 400, BLACKNESS);
    answers.second = PatBlt(dc, 900, 1200, 400, 400, BLACKNESS);
    return true;
  };
  setenv("QV_TZO_STUB_LOG", log.c_str(), 1);
  setenv("QV_TZO_STUB_FAIL", "CreateParam", 1);
  const bool printed = qvtest::PrintInProcess(1, draw, File("failed.pxl"));
  unsetenv("QV_TZO_STUB_FAIL");
  unsetenv("QV_TZO_STUB_LOG");
  ASSERT_TRUE(printed);
  EXPECT_TRUE(answers.picture);  // held for the module
  EXPECT_FALSE(answers.fill);    // the flush it asked for failed
  EXPECT_TRUE(answers.second);
  EXPECT_EQ(FileText(log), "Load\nBegin 1\nCreateParam 200x160\nDeleteParam\nFree\n");
  const ProgramRun decoded = RunQvhost(root_.path(), {"decode", File("failed.pxl")});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
  EXPECT_EQ(decoded.out.find("BeginImage"), std::string::npos) << decoded.out;
  EXPECT_NE(decoded.out.find("EndSession"), std::string::npos) << decoded.out;
  EXPECT_TRUE(qvtest::RenderJob(File("failed.pxl"), File("failed"), 50).Succeeded());
}

// A fill by raster operation (black or white, no brush) takes the colour
// the job's colour processing makes of it, as a brush colour does; the
// display simulation keeps black black and protects white at 5000 K.
TEST_F(ColorProcessingTest, ASolidFillPrintsItsConvertedColour) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  constexpr int kAt = 600, kSide = 300;
  const struct {
    const char* name;
    std::vector<std::string> options;
    DWORD rop;
    const char* printed;
  } cases[] = {
      {"black as it is", {}, BLACKNESS, "#000000"},
      {"white as it is", {}, WHITENESS, "#FFFFFF"},
      {"black at 5000K", {"ProColorTemperature=5000K", "ProGammaCorrection=Dark"}, BLACKNESS, "#000000"},
      {"white at 5000K", {"ProColorTemperature=5000K", "ProGammaCorrection=Dark"}, WHITENESS, "#FFFFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> options = {"options", "-o", "ProfileInputImage=Monitor"};
    for (const std::string& option : c.options) options.insert(options.end(), {"-o", option});
    if (c.options.empty()) options = {"options", "-o", "ProfileInputImage=None"};
    ASSERT_EQ(RunQvhost(root_.path(), options).exit_code, 0);
    const auto draw = [&c](HDC dc, int) {
      const int left = kAt - GetDeviceCaps(dc, PHYSICALOFFSETX), top = kAt - GetDeviceCaps(dc, PHYSICALOFFSETY);
      // On black, so that white shows where it lands.
      return GetDeviceCaps(dc, LOGPIXELSX) == 600 &&
             PatBlt(dc, left - 60, top - 60, kSide + 120, kSide + 120, BLACKNESS) &&
             PatBlt(dc, left, top, kSide, kSide, c.rop) != 0;
    };
    const std::string job = File("fill.pxl");
    ASSERT_TRUE(qvtest::PrintInProcess(1, draw, job));
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, File(std::string("fill-") + c.name), 60);
    ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u);
    const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages[0]);
    const uint8_t* p = page.Pixel((kAt + kSide / 2) / 10, (kAt + kSide / 2) / 10);
    EXPECT_EQ(Hex({p[0], p[1], p[2]}), c.printed);
  }
}

}  // namespace
