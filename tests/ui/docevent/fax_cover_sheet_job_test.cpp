// The page frames around a fax cover sheet, the paper the fax module's block
// names, and the generator's answer when it has nothing to draw on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/docevent/fax_cover_sheet_job.h"
#include "ui/docevent/print_time_data_mgr.h"

namespace Qvpf {
namespace {

// The bar stands where the drawing would go, so one string shows what Begin and End each wrote.
std::string Framed(IDFaxCoverSheetInjection& injection, const std::string& paper, const CoverSheetSize& size,
                   const CoverSheetResolution& resolution) {
  OutputBuffer block;
  injection.Begin(paper, size, resolution, block);
  block.Append("|", 1);
  injection.End(block);
  return std::string(block.View());
}

// Sizes come in thousandths of a millimetre and are rounded to whole points: 210000 / 25400 * 72
// is 595.28, giving 595, and 297000 gives 841.89, hence 842. The translation by the page height
// with the negative scale moves the origin to the top. The device scale is 72 / resolution for
// each axis, so 300 by 600 gives 0.24 and 0.12.
TEST(FaxCoverSheetJob, ThePostScriptFrameSetsThePageInPointsAndScalesToTheDevice) {
  CDFaxCoverSheetInjection_PS ps;
  EXPECT_EQ(Framed(ps, "A4", {210000, 297000}, {600, 600}),
            "%%DFax Cover Sheet\r\nsave\r\n<</PageSize [595 842]>>setpagedevice\r\n0 842 translate\r\n"
            "1.00 -1.00 scale\r\n0.12 0.12 scale\r\n|showpage\r\nrestore\r\n");
  EXPECT_NE(Framed(ps, "Letter", {215900, 279400}, {300, 600})
                .find("[612 792]>>setpagedevice\r\n0 792 translate"
                      "\r\n1.00 -1.00 scale\r\n0.24 0.12 scale"),
            std::string::npos);
}

// The expected strings carry their length of 17 because they contain zero bytes, which would
// otherwise end them early. Only the sixth byte differs, 0 for Letter and 2 for A4; the size
// passed is empty, so the name alone decides.
TEST(FaxCoverSheetJob, ThePclXlFrameNamesItsPaperAndClosesThePage) {
  CDFaxCoverSheetInjection_PCL pcl;
  const struct {
    const char* paper;
    std::string bytes;
  } cases[] = {
      {"Letter", std::string("\xC0\x00\xF8\x28\xC0\x00\xF8\x25\xC0\x01\xF8\x26\x43\x61|\x60\x44", 17)},
      {"A4", std::string("\xC0\x00\xF8\x28\xC0\x02\xF8\x25\xC0\x01\xF8\x26\x43\x61|\x60\x44", 17)},
  };
  for (const auto& c : cases) EXPECT_EQ(Framed(pcl, c.paper, {}, {600, 600}), c.bytes) << c.paper;
}

TEST(FaxCoverSheetJob, OnlyTheFirstTwoPaperBytesNameAPaperAndOnlyTwoLanguagesHaveAFrame) {
  const struct {
    std::vector<BYTE> block;
    // The paper is chosen by the fifth byte; a value other than 0 or 1, or a block of four bytes
    // that ends before it, gives an empty name.
    const char* name;
  } cases[] = {{{1, 0, 0, 0, 0}, "A4"}, {{1, 0, 0, 0, 1}, "Letter"}, {{1, 0, 0, 0, 2}, ""}, {{1, 0, 0, 0}, ""}};
  for (const auto& c : cases) EXPECT_EQ(GetCoverSheetPaperName(c.block), c.name);
  EXPECT_NE(MakeCoverSheetInjection("PS"), nullptr);
  EXPECT_NE(MakeCoverSheetInjection("PCL"), nullptr);
  EXPECT_EQ(MakeCoverSheetInjection("MRQ"), nullptr);
  EXPECT_EQ(MakeCoverSheetInjection(""), nullptr);
}

TEST(FaxCoverSheetJob, WithoutADevmodeTheGeneratorAnswersAnEmptyBlock) {
  CDeviceModelMgr manager;
  CPrintTimeDataMgr dataMgr(manager);
  CFaxCoverSheetJobGenerator generator(std::make_unique<GDIInfo>());
  const std::vector<BYTE> block(72, 1);
  const std::unique_ptr<OutputBuffer> page = generator.Generate(dataMgr, nullptr, block, nullptr);
  // A missing DEVMODE still yields a buffer object, with nothing written to it, rather than a null
  // pointer.
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Used(), 0u);
  EXPECT_EQ(page->Capacity(), 1024u);
}

}  // namespace
}  // namespace Qvpf
