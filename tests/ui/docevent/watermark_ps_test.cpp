// The PostScript watermark texts of a page of the sample printer with the
// "Confidential" watermark: the procedure defined on the first page only,
// the foreground's page frame around its call, the background's, numbers
// with a point in any locale, and the mark Ghostscript draws from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <string>

#include <win/testing.h>

#include "framework/base/printer_info_query.h"
#include "recording_printer_dc.h"
#include "support/model_managers.h"
#include "support/pclxl_interpreter.h"
#include "ui/docevent/watermark_list.h"
#include "ui/docevent/watermark_ps.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A decimal comma, as a German locale writes numbers.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

class WatermarkPostScript : public testing::Test {
 protected:
  // Builds the page context by hand for one mark on an A4 page at 600 dpi. The context points at
  // the fixture's own generator, DEVMODE and manager, so it is valid only as long as the fixture.
  WatermarkPostScript() {
    Set("PDLKind", "PS");
    EXPECT_EQ(Qvpf::CWaterMarkList::GetInstance(manager()).Select(manager(), u"Confidential"), S_OK);
    Set("wmRepeatOnWholePage", "Off");
    Set("MultipleUp", "None");
    context_.generator = &generator_;
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmPrintQuality = 600;
    context_.resolution = 600;
    context_.manager = &manager();
    context_.devmode = &devmode_;
    // Paper sizes are in tenths of a millimetre: 297 mm is 842 points, the shift in the foreground
    // text.
    context_.paperWidth = 2100;
    context_.paperLength = 2970;
    // In thousandths of a millimetre. At 600 dpi the 4 mm margin is 94 pixels, the width of 202 mm
    // is 4772 and the height of 289 mm is 6827, the numbers in the rectclip lines.
    context_.imageable = {4000, 4000, 206000, 293000};
    context_.printer = sample_.printer();
  }
  ~WatermarkPostScript() override { qvtest::Reset(); }
  Qvpf::CDeviceModelMgr& manager() { return sample_.manager(); }
  void Set(const char* feature, const char* value) {
    ASSERT_EQ(manager().SetCurrentOptionA(feature, value), S_OK) << feature << "=" << value;
  }
  struct Texts {
    std::string background, procedure, foreground;
  };
  // Collects the three texts of one page, counted from 0. The strings start empty, so a text that
  // does not apply to the page stays empty.
  Texts Page(WORD index) {
    context_.pageIndex = index;
    Texts texts;
    Qvpf::EmitBackgroundWatermark(context_, texts.background);
    Qvpf::DefinePostScriptWatermarkProc(context_, texts.procedure);
    Qvpf::EmitForegroundWatermark(context_, texts.foreground);
    return texts;
  }

  // The printer's name, for the device contexts the drawing is measured on.
  std::u16string PrinterName() {
    Qvpf::PrinterInfoQuery query(sample_.printer());
    EXPECT_TRUE(Qvpf::QueryPrinterInfo(query));
    return query.buffer ? reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get())->pPrinterName : u"";
  }

  qvtest::SampleModelManager sample_;
  // Its initializer asks sample_ for the printer, so it must stay declared after sample_.
  qvtest::RecordedPrinterDcs dcs_{PrinterName()};
  Qvpf::CWMJobGenerator generator_;
  DEVMODEW devmode_{};
  Qvpf::WatermarkPageContext context_;
};

TEST_F(WatermarkPostScript, AForegroundMarkCallsTheProcedureOfTheFirstPage) {
  const Texts first = Page(0);
  EXPECT_TRUE(first.background.empty());
  // Global memory lets the procedure outlive the save and restore around a page. The old
  // allocation mode stays on the stack from currentglobal until the closing setglobal takes it.
  EXPECT_THAT(first.procedure, StartsWith("\r\ncurrentglobal true setglobal globaldict /DrawWatermark {\r\ngsave\r\n"));
  EXPECT_THAT(first.procedure, EndsWith("grestore} put setglobal\r\n"));
  EXPECT_THAT(first.procedure, HasSubstr("fill")) << "the painter's drawing";
  // The frame sets up its own coordinates: origin at the top left, y pointing down, and 72 / 600 =
  // 0.12 points to a pixel.
  EXPECT_EQ(first.foreground,
            "gsave\r\ninitclip\r\ninitmatrix\r\n0 842 translate\r\n0.12 -0.12 scale\r\n94 94 4772 6827 rectclip\r\n"
            "DrawWatermark\r\ngrestore\r\n");
  const Texts second = Page(1);
  EXPECT_TRUE(second.procedure.empty()) << "defined once, in the document setup";
  EXPECT_EQ(second.foreground, first.foreground);
}

TEST_F(WatermarkPostScript, ABackgroundMarkGoesBeforeThePageAndNotAfter) {
  Set("WatermarkOptions", "Background");
  const Texts page = Page(0);
  // Unlike the foreground, this text keeps the matrix in force and only moves back by the 94 pixel
  // margin before it clips to the same rectangle.
  EXPECT_EQ(page.background, "gsave\r\n-94 -94 translate\r\n94 94 4772 6827 rectclip\r\nDrawWatermark\r\ngrestore\r\n");
  EXPECT_TRUE(page.foreground.empty());
}

TEST_F(WatermarkPostScript, NoNameNoText) {
  // The other settings of "Confidential" stay, so the missing name alone silences the mark.
  ASSERT_EQ(manager().SetCurrentOptionW("wmName", u""), S_OK);
  const Texts page = Page(0);
  EXPECT_TRUE(page.background.empty() && page.procedure.empty() && page.foreground.empty());
}

TEST_F(WatermarkPostScript, NumbersKeepTheirPointInACommaLocale) {
  // C++ streams follow the global std::locale and printf follows the C locale, so both get a
  // comma. The combined locale has no name and leaves the C locale alone, hence the separate
  // setlocale. The locale owns the new facet.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  const Texts page = Page(0);
  // Both are put back before the checks, so no outcome below leaves a comma to later tests.
  std::setlocale(LC_NUMERIC, "C");
  std::locale::global(previous);
  EXPECT_THAT(page.foreground, HasSubstr("0.12 -0.12 scale"));
  EXPECT_THAT(page.procedure, ::testing::Not(::testing::ContainsRegex("[0-9],[0-9]")));
  // The skip comes last, so the checks above have already run with the C++ locale.
  if (!german) GTEST_SKIP() << "no de_DE locale on this machine: only the C++ locale had a decimal comma";
}

TEST_F(WatermarkPostScript, GhostscriptDrawsTheMarkOfTheForegroundText) {
  if (std::system("gs --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "gs (ghostscript) is not installed";
  const Texts page = Page(0);
  const std::string folder = ::testing::TempDir();
  const std::string source = folder + "/mark.ps", picture = folder + "/mark.png";
  // The procedure must come before the text that calls it. The temporary stream closes the file at
  // the end of this statement, before Ghostscript reads it.
  std::ofstream(source) << "%!PS\r\n<< /PageSize [595 842] >> setpagedevice\r\n"
                        << page.procedure << page.foreground << "showpage\r\n";
  const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r50 -sOutputFile='" + picture + "' '" +
                              source + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "gs refused the text";
  const qvtest::RgbPicture png = qvtest::ReadPng(picture);
  ASSERT_GT(png.width, 0u);
  size_t reddish = 0;
  for (uint32_t y = 0; y < png.height; ++y)
    for (uint32_t x = 0; x < png.width; ++x) {
      const uint8_t* pixel = png.Pixel(x, y);
      // Light red has equal green and blue with red more than 30 above them; white and grey fail
      // that distance.
      if (pixel[0] > 200 && pixel[0] > pixel[1] + 30 && pixel[1] == pixel[2]) ++reddish;
    }
  EXPECT_GT(reddish, 100u) << "the light red mark";
}

}  // namespace
