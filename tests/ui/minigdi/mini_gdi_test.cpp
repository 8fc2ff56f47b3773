// The Mini-GDI drawing layer and its back ends: paths recorded with GDI and
// written as PCL XL bytes or as PostScript that an interpreter accepts in
// any locale, the output buffer's growth, unit conversion, and the one
// drawing pass at a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <locale>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/bmp_files.h"
#include "support/machine_root.h"
#include "support/mock_device_model_mgr.h"
#include "ui/minigdi/mini_gdi.h"
#include "ui/minigdi/xdriver.h"

namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::HasSubstr;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::SetArgReferee;

using Qvpf::CGraphics;
using Qvpf::CPath;
using Qvpf::CPrintDC;
using Qvpf::CXSpooler;

// A print pass on a memory DC whose back end the "PDLKind" names.
class PrintPass {
 public:
  // The mocked manager writes pdl into the second argument of GetCurrentOptionA and returns S_OK,
  // for the PDLKind feature only. The output is attached in the body because output_ is declared
  // after dc_ and does not exist yet when dc_ is built.
  explicit PrintPass(const std::string& pdl, SHORT resolution = 600) {
    ON_CALL(manager_, GetCurrentOptionA("PDLKind", _)).WillByDefault(DoAll(SetArgReferee<1>(pdl), Return(S_OK)));
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmPrintQuality = resolution;
    dc_.SetOutput(&output_);
  }
  ~PrintPass() { DeleteDC(hdc_); }
  PrintPass(const PrintPass&) = delete;
  PrintPass& operator=(const PrintPass&) = delete;

  CPrintDC& dc() { return dc_; }
  // Copies the buffer, so the returned text stays valid after more drawing or the end of the pass.
  std::string Bytes() const { return std::string(output_.buffer.View()); }
  // For tests that call a back end directly instead of through CGraphics; the pointers are valid
  // only as long as this pass.
  Qvpf::XDriverContext Context() { return {&manager_, &devmode_, hdc_}; }

 private:
  NiceMock<qvtest::MockDeviceModelMgr> manager_;
  DEVMODEW devmode_{};
  HDC hdc_ = CreateCompatibleDC(nullptr);
  // Must stay below hdc_, manager_ and devmode_: members are initialised in declaration order and
  // this one uses all three.
  CPrintDC dc_{hdc_, &manager_, &devmode_};
  CXSpooler output_;
};

// Each byte becomes two digits and a space, so 0xC0 gives "C0 " and expected texts end in a space.
// The unsigned char keeps bytes from 0x80 up from turning into negative table indexes.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) text += {digits[c >> 4], digits[c & 15], ' '};
  return text;
}

TEST(MiniGdi, ObjectsNeedALiveFacade) {
  EXPECT_THROW(CPath(), std::runtime_error);
  {
    // The same constructor that threw above works while a CGraphics lives and throws again once
    // this scope has ended it.
    PrintPass pass("PCL");
    CGraphics graphics(pass.dc());
    EXPECT_NO_THROW(CPath());
  }
  try {
    CPath path;
    ADD_FAILURE() << "a path was made after the facade went";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Mini-GDI module is not started!");
  }
}

// The path elements of PCL XL bytes as "op x,y" words.
std::vector<std::string> PclElements(const std::string& bytes, size_t from) {
  // Reads the bytes from offset from onwards. Five known operators are one byte each; everything
  // else must be a seven-byte point: D3, x and y with the low byte first, a byte that is skipped,
  // and an identifier. D3 0A 00 14 00 F8 4C becomes "10,20 4C ".
  std::vector<std::string> words;
  size_t i = from;
  while (i < bytes.size()) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    if (at(i) == 0x84 || at(i) == 0x86 || at(i) == 0x93 || at(i) == 0x9B || at(i) == 0x6B) {
      words.push_back(Hex(bytes.substr(i, 1)));
      ++i;
      continue;
    }
    // An unknown byte or a point cut short ends the walk with a "bad" word, since the start of the
    // next element can no longer be known. The length test also keeps the reads below within the
    // string.
    if (at(i) != 0xD3 || i + 7 > bytes.size()) {
      words.push_back("bad " + Hex(bytes.substr(i, 1)));
      break;
    }
    // The cast to 16 bits restores the sign: FF FF is 65535 as read and becomes -1.
    const int x = static_cast<int16_t>(at(i + 1) | at(i + 2) << 8);
    const int y = static_cast<int16_t>(at(i + 3) | at(i + 4) << 8);
    words.push_back(std::to_string(x) + "," + std::to_string(y) + " " + Hex(bytes.substr(i + 6, 1)));
    i += 7;
  }
  return words;
}

TEST(MiniGdi, PclFillOfARedRectangleGivesThePenTheFillColour) {
  PrintPass pass("PCL");
  {
    // The scope ends the CGraphics before the bytes are read, so anything written as it goes is
    // included.
    CGraphics graphics(pass.dc());
    EXPECT_EQ(graphics.resolutionX, 600);
    CPath path;
    ASSERT_TRUE(path.AddRectangle({10, 20, 110, 70}));
    EXPECT_TRUE(graphics.FillPath(Qvpf::CSolidBrush(RGB(255, 0, 0)), path));
    EXPECT_FALSE(graphics.FillPath(Qvpf::CSolidBrush(0), CPath())) << "an empty path draws nothing";
  }
  const std::string bytes = pass.Bytes();
  // FF 00 00 stands here twice, once for the pen and once for the brush. These 30 bytes come
  // before the path's points, which is why the elements are read from offset 30.
  EXPECT_EQ(Hex(bytes.substr(0, 30)),
            "C0 02 F8 03 6A C1 02 00 F8 4B 7A C8 C0 03 FF 00 00 F8 0B 79 C8 C0 03 FF 00 00 F8 0B 63 85 ");
  const std::vector<std::string> elements = PclElements(bytes, 30);
  // Stops the test before the fixed indexes and the size() - 2 below could run past the end.
  ASSERT_GE(elements.size(), 10u);
  EXPECT_EQ(elements[0], "10,20 4C ");
  EXPECT_EQ(elements[1], "6B ");
  // Only the identifier at the end of the word is compared, which leaves open the corner that the
  // path goes to next.
  EXPECT_EQ(elements[2].substr(elements[2].size() - 3), "45 ");
  EXPECT_EQ(elements[3], "9B ");
  EXPECT_EQ(elements[elements.size() - 2], "84 ");
  EXPECT_EQ(elements.back(), "86 ");
}

TEST(MiniGdi, PclStrokeWithoutAFillHasANullBrush) {
  PrintPass pass("PCL");
  {
    CGraphics graphics(pass.dc());
    CPath path;
    ASSERT_TRUE(path.AddRectangle({0, 0, 5, 5}));
    Qvpf::CPen pen;
    pen.width = 3;
    pen.color = RGB(0, 0, 255);
    EXPECT_TRUE(graphics.StrokePath(pen, path));
  }
  // The pen width 3 appears as 03 00 and its colour as 00 00 FF, in the order red, green, blue.
  // The brush part carries no colour bytes, and the last four bytes already begin the first point
  // at 0,0.
  EXPECT_EQ(Hex(pass.Bytes().substr(0, 30)),
            "C0 02 F8 03 6A C1 03 00 F8 4B 7A C8 C0 03 00 00 FF F8 0B 79 C0 00 F8 04 63 85 D3 00 00 00 ");
}

TEST(MiniGdi, OutputBufferGrowsInWholeKilobytes) {
  Qvpf::OutputBuffer buffer;
  const std::vector<char> bytes(3000, 'x');
  EXPECT_EQ(buffer.Capacity(), 1024u);
  buffer.Append(bytes.data(), 1000);
  EXPECT_EQ(buffer.Capacity(), 1024u);
  // 1000 + 24 fills the 1024 bytes exactly and the buffer still grows: it keeps free room rather
  // than waiting for an append that does not fit.
  buffer.Append(bytes.data(), 24);
  EXPECT_EQ(buffer.Capacity(), 2048u);
  EXPECT_EQ(buffer.Used(), 1024u);
  Qvpf::OutputBuffer large;
  large.Append(bytes.data(), 3000);
  // 3000 bytes would fit into 3072, but an append to a fresh 1024-byte buffer ends at 4096.
  EXPECT_EQ(large.Capacity(), 4096u);
  EXPECT_EQ(large.View(), std::string(3000, 'x'));
}

TEST(MiniGdi, Ascii85RowsAreReversedUnpaddedAndEnded) {
  struct Case {
    LONG width;
    std::vector<BYTE> row;
    std::string text;
  } cases[] = {
      {4, std::vector<BYTE>(12, 0), "zzz~>"},
      {1, std::vector<BYTE>(4, 0), "!!!!~>"},
      // Width 3: nine bytes and three of padding left out; reversed, the
      // first pixel's blue, green, red come last as red, green, blue.
      {3, {1, 2, 3, 0, 0, 0, 0, 0, 0, 9, 9, 9}, "z!!!*&!<~>"},
  };
  for (const Case& c : cases) {
    // Width 3 reversed is 0 0 0 0, 0 0 3 2 and 1. Four zeros shorten to z. 0 0 3 2 is 770 = 9 * 85
    // + 5, giving the digits 0 0 0 9 5, or !!!*&. The single byte left gives two characters, !<.
    // Width 1 has only three bytes, a partial group, so its zeros become !!!! and not z.
    BITMAPINFOHEADER header{sizeof header, c.width, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(Qvpf::EmitAscii85Rows(header, c.row.data()), c.text) << c.width;
  }
}

// Writes the PostScript of a few drawings, wrapped in a page.
std::string PostScriptPage(const std::string& folder) {
  PrintPass pass("PS");
  // The bitmap is drawn by a back end of its own into this second spooler; both outputs are joined
  // when the page is written.
  CXSpooler picture;
  {
    CGraphics graphics(pass.dc());
    CPath ring;
    ring.AddEllipse({100, 100, 400, 400});
    // Called before the second ellipse is added, so it acts on the first one alone.
    ring.Reverse();
    ring.AddEllipse({150, 150, 350, 350});
    graphics.FillPath(Qvpf::CHatchBrush(1, RGB(200, 10, 10)), ring);
    CPath box;
    box.AddRectangle({50, 50, 500, 300});
    graphics.FillPath(Qvpf::CSolidBrush(RGB(0, 128, 255)), box);
    Qvpf::CPen pen;
    pen.width = 4;
    graphics.StrokePath(pen, box);
    const std::vector<BYTE> dib = [] {
      // A row of two 24-bit pixels takes 6 bytes and is padded to 8, so two rows need 16, the size
      // the header states. The pixels begin after a whole BITMAPINFO, and the DrawBitmap call uses
      // the same offset.
      std::vector<BYTE> block(sizeof(BITMAPINFO) + 8 * 2, 0x80);
      BITMAPINFOHEADER header{sizeof header, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0};
      std::memcpy(block.data(), &header, sizeof header);
      return block;
    }();
    Qvpf::CXDriverPS images;
    images.AttachOutput(&picture);
    images.DrawBitmap(pass.Context(), {10, 10, 60, 60}, reinterpret_cast<const BITMAPINFO*>(dib.data()),
                      dib.data() + sizeof(BITMAPINFO), SRCCOPY);
  }
  const std::string path = folder + "/page.ps";
  // The temporary stream is closed at the end of this statement, so the file is complete when its
  // path is returned. Binary mode keeps the line ends as they were written.
  std::ofstream(path, std::ios::binary) << "%!PS\n" << pass.Bytes() << picture.buffer.View() << "\nshowpage\n";
  return path;
}

// The interpreter's verdict on a PostScript file: its exit status and messages.
std::pair<int, std::string> Interpret(const std::string& path) {
  // The nullpage device runs the program without producing an image, and the batch options keep gs
  // from waiting at showpage or at the end. Error output is merged in because the pipe carries
  // standard output only.
  const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string messages;
  char line[256];
  while (pipe && std::fgets(line, sizeof line, pipe)) messages += line;
  // The pipe has been read to its end by now, so gs cannot be blocked on a full one. A pipe that
  // failed to open counts as -1, which the tests see as a failure.
  const int status = pipe ? pclose(pipe) : -1;
  return {status, messages};
}

bool HasInterpreter() { return std::system("gs --version > /dev/null 2>&1") == 0; }

TEST(MiniGdi, PostScriptRunsThroughTheInterpreter) {
  if (!HasInterpreter()) GTEST_SKIP() << "gs (ghostscript) is not installed: the PostScript is not run";
  qvtest::TempMachineRoot folder;
  const std::string path = PostScriptPage(folder.path());
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_THAT(text, HasSubstr("AA 55 AA 55 AA 55 AA 55"));
  // The hatch colour 200, 10, 10 is written as divisions by 255, so no fractional number has to be
  // formatted.
  EXPECT_THAT(text, HasSubstr("200 255 div 10 255 div 10 255 div specialpattern setcolor\r\nfill\r\ngrestore\r\n"));
  EXPECT_THAT(text, HasSubstr("4 setlinewidth\r\n"));
  EXPECT_THAT(text, HasSubstr("%DrawWatermark\r\n"));
  const auto [status, messages] = Interpret(path);
  EXPECT_EQ(status, 0) << messages;
  // An empty text is required besides the status, as gs can print messages and still exit with 0.
  EXPECT_EQ(messages, "");
}

// A global C++ locale whose numbers use a decimal comma and group digits.
struct CommaNumbers : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(MiniGdi, PostScriptNumbersDoNotFollowTheProgramsLocale) {
  if (!HasInterpreter()) GTEST_SKIP() << "gs (ghostscript) is not installed: the PostScript is not run";
  // The locale object takes ownership of the facet, so it is not deleted here. A locale built this
  // way has no name, and making it global leaves the C locale alone; the next test covers that
  // one.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
  qvtest::TempMachineRoot folder;
  const std::string path = PostScriptPage(folder.path());
  // Restored as soon as the page is written, so that only its making runs under the changed
  // locale.
  std::locale::global(previous);
  const auto [status, messages] = Interpret(path);
  EXPECT_EQ(status, 0) << messages;
}

TEST(MiniGdi, PostScriptNumbersDoNotFollowAGermanCLocale) {
  const char* german = nullptr;
  // The name of the locale differs between systems. A failed setlocale returns null and changes
  // nothing, so the first accepted name stays in force.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
    if (!german && std::setlocale(LC_ALL, name)) german = name;
  if (!german) GTEST_SKIP() << "no de_DE locale on this machine (locale -a): the C locale's decimal comma is not tried";
  if (!HasInterpreter()) {
    // The German locale is already active here, so skipping must put the C locale back for the
    // tests that follow.
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "gs (ghostscript) is not installed: the PostScript is not run";
  }
  qvtest::TempMachineRoot folder;
  const std::string path = PostScriptPage(folder.path());
  std::setlocale(LC_ALL, "C");
  const auto [status, messages] = Interpret(path);
  EXPECT_EQ(status, 0) << messages;
}

TEST(MiniGdi, PostScriptPathBreaksTheLineAfterEveryTwelfthElement) {
  // The moveto counts as an element: with it the twelfth is the line to 11,11, so the break falls
  // before 12 12 and not after it.
  Qvpf::PointList points = {{0, 0, Qvpf::kPathMoveTo}};
  for (int i = 1; i <= 12; ++i) points.push_back({i, i, Qvpf::kPathLineTo});
  Qvpf::CXDriverPS driver;
  CXSpooler output;
  driver.AttachOutput(&output);
  // A null brush gives a plain fill with no colour operators before it.
  ASSERT_TRUE(driver.FillPath({}, points, nullptr));
  EXPECT_EQ(std::string(output.buffer.View()),
            "newpath\r\n0 0 moveto 1 1 lineto 2 2 lineto 3 3 lineto 4 4 lineto 5 5 lineto 6 6 lineto 7 7 lineto "
            "8 8 lineto 9 9 lineto 10 10 lineto 11 11 lineto \r\n12 12 lineto gsave\r\ninitmatrix\r\nfill\r\n"
            "grestore\r\n");
}

TEST(MiniGdi, ConvertUnitRoundsHalfAStepAndHoldsLongLengths) {
  struct Case {
    uint32_t mm;
    uint32_t inches;
    bool round;
    int decimals;
    int unit;
    uint64_t value;
    const char* text;
  } cases[] = {
      {25400, 100000, true, 1, 1, 25450, "25.4"},
      {25400, 100000, false, 1, 1, 25400, "25.4"},
      {25400, 100000, true, 3, 0, 25400, "25400.000"},
      {25400, 100000, false, 2, 2, 100000, "1.00"},
      {25400, 100000, false, 0, 2, 100000, "1"},
      {25400, 100000, false, 1, 3, 7200000, "72.0"},
      // 100 inches in points: wrapped in 32 bits, now whole.
      {2540000, 10000000, false, 0, 3, 720000000, "7200"},
      {2540000, 600000000, true, 0, 3, 43200050000ull, "432000"},
  };
  for (const Case& c : cases) {
    // Rounding adds half of the last printed step. With one decimal in unit 1 the step is 100, so
    // 25400 becomes 25450, and formatting then cuts it to 25.4. In the last case 600000000 * 72 +
    // 50000 = 43200050000, which needs more than 32 bits.
    const Qvpf::UnitLength length{'.', c.mm, c.inches, c.round};
    EXPECT_EQ(Qvpf::ConvertUnit(length, c.decimals, c.unit), c.value) << c.text;
    char text[64];
    EXPECT_TRUE(Qvpf::FormatUnitValue(length, text, c.decimals, c.unit));
    EXPECT_STREQ(text, c.text);
  }
  // The decimal sign comes from the length itself, so a comma appears without any change of
  // locale.
  const Qvpf::UnitLength comma{',', 25400, 100000, false};
  char text[64];
  Qvpf::FormatUnitValue(comma, text, 1, 1);
  EXPECT_STREQ(text, "25,4");
  try {
    Qvpf::ConvertUnit(comma, 1, 4);
    ADD_FAILURE() << "unit 4 converted";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Unknown aUnit(4).\n");
  }
}

TEST(MiniGdi, PassesFromSeveralThreadsDoNotInterleave) {
  // Atomic because both threads count into it. They run no gtest checks themselves; the total is
  // compared after both have been joined.
  std::atomic<int> overlaps{0};
  const auto pass = [&] {
    for (int i = 0; i < 20; ++i) {
      PrintPass print("PCL");
      CGraphics graphics(print.dc());
      CPath path;
      path.AddRectangle({0, 0, 10, 10});
      // The current DC is shared by the whole program, so it can be this thread's own only if no
      // other CGraphics has started meanwhile. It is checked again after the fill to cover the
      // drawing too.
      if (Qvpf::MiniGdiState().current != &print.dc()) ++overlaps;
      graphics.FillPath(Qvpf::CSolidBrush(0), path);
      if (Qvpf::MiniGdiState().current != &print.dc() || !Qvpf::MiniGdiState().started) ++overlaps;
    }
  };
  std::thread first(pass), second(pass);
  first.join();
  second.join();
  EXPECT_EQ(overlaps, 0);
}

TEST(MiniGdi, AnUnknownPdlMakesNoBackEnd) {
  PrintPass pass("MRQ");
  CGraphics graphics(pass.dc());
  CPath path;
  // The path itself can be made, since the facade is alive; it is the fill that returns false for
  // want of a back end.
  path.AddRectangle({0, 0, 10, 10});
  EXPECT_FALSE(graphics.HasDriver());
  EXPECT_FALSE(graphics.FillPath(Qvpf::CSolidBrush(0), path));
  // A zero factor is refused and leaves the transform as it was, so the next call yields exactly 2
  // and 3.
  EXPECT_FALSE(graphics.Scale(0, 1));
  EXPECT_TRUE(graphics.Scale(2, 3));
  EXPECT_FLOAT_EQ(graphics.worldTransform.eM11, 2);
  EXPECT_FLOAT_EQ(graphics.worldTransform.eM22, 3);
}

TEST(MiniGdi, BitmapsBecome24BitRowsThatLightenGreyAndShrink) {
  qvtest::TempMachineRoot root;
  PrintPass pass("PS");
  CGraphics graphics(pass.dc());
  Qvpf::CBitmap bitmap(qvtest::WriteBmp(root.path() + "/three.bmp", qvtest::SolidBmp24(3, 2, 10, 20, 200)));
  ASSERT_TRUE(bitmap.Load());
  ASSERT_TRUE(bitmap.IsLoaded());
  // 3780 pixels per metre correspond to 96 dpi: 96 / 0.0254 is about 3779.5.
  EXPECT_EQ(bitmap.XPelsPerMeter(), 3780) << "the file states none";
  EXPECT_EQ(bitmap.Header()->bmiHeader.biSizeImage, 24u) << "rows of 12 bytes";
  EXPECT_TRUE(bitmap.SetDensity(100));
  EXPECT_EQ(bitmap.Bits()[2], 200);
  EXPECT_TRUE(bitmap.ToGray());
  // About 60 + 12 + 1 = 73. Pixels are stored blue, green, red, so byte 2 is the red 200. The
  // expected value is computed in floating point and cut off by the cast, not written as a
  // literal.
  EXPECT_EQ(bitmap.Bits()[0], static_cast<BYTE>(0.3 * 200 + 0.6 * 20 + 0.1 * 10));
  EXPECT_TRUE(bitmap.SetDensity(0));
  // Density 100 left the pixels unchanged, while 0 turns them fully white.
  EXPECT_EQ(bitmap.Bits()[0], 255);
  EXPECT_TRUE(bitmap.Scale(2.0));
  EXPECT_EQ(bitmap.Width(), 3) << "a bitmap only shrinks";
  Qvpf::CBitmap large(qvtest::WriteBmp(root.path() + "/fifty.bmp", qvtest::SolidBmp24(50, 50, 1, 2, 3)));
  ASSERT_TRUE(large.Load());
  // 50 * 0.01 is half a pixel, but each side stays at least 1. One 3-byte pixel is padded to a row
  // of 4, hence the image size below.
  EXPECT_TRUE(large.Scale(0.01));
  EXPECT_EQ(large.Width(), 1);
  EXPECT_EQ(large.Height(), 1);
  EXPECT_EQ(large.Header()->bmiHeader.biSizeImage, 4u);

  std::vector<BYTE> notBitmap = qvtest::SolidBmp24(2, 2, 0, 0, 0);
  notBitmap[1] = 'X';
  // States 2^30 palette entries of 4 bytes each, 2^32 in all, which wraps to 0 in 32 bits; the
  // file holds four entries.
  BITMAPINFOHEADER huge{sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 8, 0, 0, 1u << 30, 0};
  // A row takes 65536 * 3 bytes, and 65536 rows make 3 * 2^32, which also wraps to 0 in 32 bits.
  // The file has only 64 bytes of pixels.
  BITMAPINFOHEADER wide{sizeof(BITMAPINFOHEADER), 0x10000, 0x10000, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const std::vector<std::vector<BYTE>> refused = {notBitmap,
                                                  qvtest::BmpBytes(huge, std::vector<RGBQUAD>(4), std::vector<BYTE>(8)),
                                                  qvtest::BmpBytes(wide, {}, std::vector<BYTE>(64))};
  for (size_t i = 0; i < refused.size(); ++i) {
    Qvpf::CBitmap bad(qvtest::WriteBmp(root.path() + "/bad" + std::to_string(i) + ".bmp", refused[i]));
    EXPECT_FALSE(bad.Load()) << i;
    // A bitmap that failed to load is refused by DrawImage as well, even with a working back end.
    EXPECT_FALSE(graphics.DrawImage(bad, {0, 0, 10, 10}));
  }
}

}  // namespace
