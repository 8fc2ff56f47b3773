// EnablePDEV on the installed sample printer: the logical and physical page
// geometry and the page the GDIINFO describes for A4, landscape Letter, a
// custom size and an envelope at 300 and 600 dpi. The numbers are worked
// out from the sample's papers (models/sample/qvcm5500.devdata), the
// spooler's forms and the description's paper options:
// - a paper with a form: the form's size, the record's printable size and
//   its left and top margins, axes exchanged in landscape;
// - the custom size: the geometry itself, its printable area centred;
// - pixels = tenths x dpi / 254, one more when the first decimal is 5 or
//   more; millimetres = tenths / 10 with the same rounding.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <win/devmode_paper.h>
#include <win/prcomoem.h>

#include "host/coredriver/core_devmode.h"
#include "host/devdata/device_data_writer.h"
#include "paper_specs.h"
#include "plugin_fixture.h"
#include "render/context/device_data_reader.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/entry/pdev_lifecycle.h"
#include "render/paper/page_geometry.h"

namespace Qvpf {
namespace {

struct Rect {
  LONG left, top, right, bottom, width, height;
};

struct GdiPage {
  LONG physWidth, physHeight, horzRes, vertRes, offsetX, offsetY;
  ULONG horzSize, vertSize;
};

struct Case {
  const char* what;
  SHORT paper, width, length;  // DEVMODE paper code; custom size in tenths
  bool landscape;
  SHORT dpi;
  GdiPage gdi;
  const char* keyword;
  uint16_t logicalRecord;
  Rect logical;  // 1/18432 inch, after the landscape turn
  uint16_t physicalRecord;
  DWORD physicalFromRecord;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what << " at " << c.dpi << " dpi"; }

// A4: form 2100 x 2970, record printable 2016 x 2886 at 42, 42. Its logical
// paper is the option's 9921 x 14031 master units (209995 x 296989 um).
// Letter: form 2159 x 2794, printable 2075 x 2710 at 42, 42; the logical
// page is turned: width 202752, left = top 3047, top = 156672 - 153624.
// Envelope #10: form 1048 x 2413, printable 964 x 2329 at 42, 42.
// Custom 1500 x 2000: the option's area 4233 um in from each edge; back in
// tenths the printable size is 1415 x 1915, centred: 42 either side. The
// custom record (262, its own id 0xFFFF) sends the physical page to the
// default A4 sheet, which takes it as it is.
constexpr Rect kA4Geometry = {3047, 3047, 149342, 212475, 152386, 215515};
constexpr Rect kLetterTurned = {3047, 3048, 199704, 153625, 202752, 156672};
constexpr Rect kEnvelope = {3047, 3047, 73002, 172056, 76032, 175104};
constexpr Rect kCustomGeometry = {3071, 3071, 105778, 142062, 108850, 145133};

const Case kCases[] = {
    {"A4", 9, 0, 0, false, 600, {4961, 7016, 4762, 6817, 99, 99, 202, 289}, "A4", 9, kA4Geometry, 9, 0},
    {"A4", 9, 0, 0, false, 300, {2480, 3508, 2381, 3409, 50, 50, 202, 289}, "A4", 9, kA4Geometry, 9, 0},
    {"Letter landscape",
     1,
     0,
     0,
     true,
     600,
     {6600, 5100, 6402, 4902, 99, 99, 271, 208},
     "Letter",
     1,
     kLetterTurned,
     1,
     0},
    {"Letter landscape",
     1,
     0,
     0,
     true,
     300,
     {3300, 2550, 3201, 2451, 50, 50, 271, 208},
     "Letter",
     1,
     kLetterTurned,
     1,
     0},
    {"Envelope #10", 20, 0, 0, false, 600, {2476, 5700, 2277, 5502, 99, 99, 96, 233}, "Env10", 20, kEnvelope, 20, 0},
    {"Envelope #10", 20, 0, 0, false, 300, {1238, 2850, 1139, 2751, 50, 50, 96, 233}, "Env10", 20, kEnvelope, 20, 0},
    {"custom",
     DMPAPER_USER,
     1500,
     2000,
     false,
     600,
     {3543, 4724, 3343, 4524, 99, 99, 142, 192},
     "SpecifySize",
     262,
     kCustomGeometry,
     9,
     1},
    {"custom",
     DMPAPER_USER,
     1500,
     2000,
     false,
     300,
     {1772, 2362, 1671, 2262, 50, 50, 142, 192},
     "SpecifySize",
     262,
     kCustomGeometry,
     9,
     1},
};

class PageGeometryEnableTest : public testing::TestWithParam<Case> {
 protected:
  void SetOrientation(const char* option) {
    const PRINT_FEATURE_OPTION pair = {"Orientation", option};
    DWORD written = 0, result = 0;
    ASSERT_EQ(fixture_.helper().SetOptions(nullptr, 0, FALSE, &pair, 1, &written, &result), S_OK);
  }

  // The job's DEVMODE: an application's paper, orientation and resolution
  // merged into the default as the core driver does.
  std::vector<BYTE> Devmode(const Case& c) {
    DEVMODEW application{};
    application.dmSize = sizeof application;
    application.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY | DM_YRESOLUTION;
    application.dmPaperSize = c.paper;
    application.dmOrientation = static_cast<SHORT>(c.landscape ? 2 : 1);
    application.dmPrintQuality = c.dpi;
    application.dmYResolution = c.dpi;
    if (c.width) {
      application.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
      application.dmPaperWidth = c.width;
      application.dmPaperLength = c.length;
    }
    std::vector<BYTE> job = fixture_.DefaultDevmode();
    qvhost::CoreDevmode core(fixture_.printer(), 0,
                             [this](DWORD mode, OEMDMPARAM* param) { return fixture_.plugin().DevMode(mode, param); });
    EXPECT_EQ(core.Merge(reinterpret_cast<const BYTE*>(&application), sizeof application, job), S_OK);
    return job;
  }

  qvtest::RenderPluginFixture fixture_;
};

Rect RectOf(const PageGeometry& page) {
  return {page.printableLeft,   page.printableTop, page.printableRight,
          page.printableBottom, page.paperWidth,   page.paperHeight};
}

auto Tuple(const Rect& r) { return std::tuple(r.left, r.top, r.right, r.bottom, r.width, r.height); }
auto Tuple(const GdiPage& g) {
  return std::tuple(g.physWidth, g.physHeight, g.horzRes, g.vertRes, g.offsetX, g.offsetY, g.horzSize, g.vertSize);
}

TEST_P(PageGeometryEnableTest, GivesThePagesOfThePaper) {
  const Case& c = GetParam();
  std::vector<BYTE> devmode = Devmode(c);
  ASSERT_NO_FATAL_FAILURE(SetOrientation(c.landscape ? "LANDSCAPE_CC90" : "PORTRAIT"));
  auto pdev = fixture_.Enable(std::move(devmode));
  ASSERT_EQ(pdev->result, S_OK);
  auto* oem = static_cast<COemPDEVUni*>(pdev->devobj.pdevOEM);
  ASSERT_TRUE(oem && IsValidRenderContext(oem->renderContext));
  const GDIINFO& gdi = pdev->gdiinfo;
  EXPECT_EQ(gdi.ulLogPixelsX, static_cast<ULONG>(c.dpi));
  const GdiPage shown = {gdi.szlPhysSize.cx,
                         gdi.szlPhysSize.cy,
                         static_cast<LONG>(gdi.ulHorzRes),
                         static_cast<LONG>(gdi.ulVertRes),
                         gdi.ptlPhysOffset.x,
                         gdi.ptlPhysOffset.y,
                         gdi.ulHorzSize,
                         gdi.ulVertSize};
  EXPECT_EQ(Tuple(shown), Tuple(c.gdi));

  const PageGeometry& logical = oem->renderContext->LogicalPageGeometry;
  EXPECT_STREQ(logical.paperKeyword, c.keyword);
  ASSERT_TRUE(logical.paperRecord);
  EXPECT_EQ(logical.paperRecord->key, c.logicalRecord);
  EXPECT_EQ(logical.landscape, c.landscape ? 1u : 0u);
  EXPECT_EQ(Tuple(RectOf(logical)), Tuple(c.logical));

  // The output paper is the paper itself (setting 262 reads 267): the
  // physical page is the logical one before the turn, on its record's sheet.
  EXPECT_EQ(ReadDeviceSetting(*oem->renderContext, 262, kTypeWord), 267u);
  const PageGeometry& physical = oem->renderContext->PhysicalPageGeometry;
  ASSERT_TRUE(physical.paperRecord);
  EXPECT_EQ(physical.paperRecord->key, c.physicalRecord);
  EXPECT_EQ(physical.fromPaperRecord, c.physicalFromRecord);
  EXPECT_EQ(physical.landscape, 0u);
  const Rect portrait = c.landscape ? Rect{3047, 3047, 153624, 199704, 156672, 202752} : c.logical;
  EXPECT_EQ(Tuple(RectOf(physical)), Tuple(portrait));
  fixture_.Disable(*pdev);
}

// A paper the device data do not hold, without a custom record either: the
// logical page falls back to the default paper's record (A4) and keeps none,
// and the GDIINFO describes that page instead of failing for want of a record.
TEST_F(PageGeometryEnableTest, APaperWithoutRecordsFallsBackToTheDefaultPaper) {
  const Case letter = {"Letter", 1, 0, 0, false, 600, {}, "Letter", 0, {}, 0, 0};
  auto pdev = fixture_.Enable(Devmode(letter));
  ASSERT_EQ(pdev->result, S_OK);
  RenderContext& context = *static_cast<COemPDEVUni*>(pdev->devobj.pdevOEM)->renderContext;
  Qvhost::DeviceDataWriter writer({});
  qvtest::AddPaper(writer, qvtest::kA4);
  DeviceDataReader ddd(writer.Ddd(), DeviceDataLayout::kFileDdd, u"a4.ddd");
  DeviceDataReader cdd(writer.Cdd(), DeviceDataLayout::kFileCdd, u"a4.cdd");
  ASSERT_TRUE(ddd.Open() && cdd.Open());
  DeviceDataReader* const readers[] = {context.primaryReader, context.companionReader};
  context.primaryReader = &ddd;
  context.companionReader = &cdd;

  const bool setUp = SetupPaper(context);
  GDIINFO gdi{};
  const bool computed = setUp && ComputePageGeometry(context, nullptr, sizeof gdi, &gdi);
  context.primaryReader = readers[0];
  context.companionReader = readers[1];
  ASSERT_TRUE(setUp);
  EXPECT_STREQ(context.LogicalPageGeometry.paperKeyword, "Letter");
  EXPECT_EQ(context.LogicalPageGeometry.paperRecord, nullptr);
  EXPECT_EQ(Tuple(RectOf(context.LogicalPageGeometry)), std::tuple(3047, 3047, 149342, 212475, 152390, 215523));
  ASSERT_TRUE(computed);
  // A4 from its record: 2016 x 2886 printable, centred 42 in.
  const GdiPage shown = {gdi.szlPhysSize.cx,
                         gdi.szlPhysSize.cy,
                         static_cast<LONG>(gdi.ulHorzRes),
                         static_cast<LONG>(gdi.ulVertRes),
                         gdi.ptlPhysOffset.x,
                         gdi.ptlPhysOffset.y,
                         gdi.ulHorzSize,
                         gdi.ulVertSize};
  EXPECT_EQ(Tuple(shown), Tuple(GdiPage{4961, 7016, 4762, 6817, 99, 99, 202, 289}));
  fixture_.Disable(*pdev);
}

INSTANTIATE_TEST_SUITE_P(SamplePapers, PageGeometryEnableTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name + "At" + std::to_string(info.param.dpi);
                         });

}  // namespace
}  // namespace Qvpf
