// The page set-up of a render context without a device model: the settings
// are the built-in defaults (A4 by DEVMODE and form name, no custom unit), so
// the custom sizes cannot be had and the logical page falls back to the
// default paper's record; the physical page then takes the default sheet.
// The device data are pairs the host's writer composes.
#include "render/paper/page_geometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/devdata/device_data_writer.h"
#include "paper_specs.h"
#include "render/context/device_data_reader.h"
#include "render/context/render_context.h"
#include "support/sample_printer.h"

namespace Qvpf {
namespace {

using qvtest::PaperSpec;

class PageGeometryTest : public testing::Test {
 protected:
  // A context whose device data hold the papers.
  void Load(const std::vector<PaperSpec>& papers) {
    FreeGeometry();
    Qvhost::DeviceDataWriter writer({});
    for (const PaperSpec& paper : papers) qvtest::AddPaper(writer, paper);
    ddd_ = std::make_unique<DeviceDataReader>(writer.Ddd(), DeviceDataLayout::kFileDdd, u"qv.ddd");
    cdd_ = std::make_unique<DeviceDataReader>(writer.Cdd(), DeviceDataLayout::kFileCdd, u"qv.cdd");
    ASSERT_TRUE(ddd_->Open());
    ASSERT_TRUE(cdd_->Open());
    context_ = std::make_unique<RenderContext>();
    context_->printer = machine_.printer();
    context_->primaryReader = ddd_.get();
    context_->companionReader = cdd_.get();
  }
  ~PageGeometryTest() override { FreeGeometry(); }
  void FreeGeometry() {
    if (!context_) return;
    FreePageGeometryRecord(context_->LogicalPageGeometry);
    FreePageGeometryRecord(context_->PhysicalPageGeometry);
  }

  static auto Rect(const PageGeometry& page) {
    return std::tuple(page.printableLeft, page.printableTop, page.printableRight, page.printableBottom, page.paperWidth,
                      page.paperHeight);
  }

  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<DeviceDataReader> ddd_, cdd_;
  std::unique_ptr<RenderContext> context_;
};

// A4's record: 2100 x 2970 with 42 all round (2058 and 2928 the far edges).
const auto kA4Rect = std::tuple(3047, 3047, 149342, 212475, 152390, 215523);

TEST_F(PageGeometryTest, WithoutCustomSizesBothPagesAreTheDefaultPaper) {
  const struct {
    const char* what;
    std::vector<PaperSpec> papers;
  } cases[] = {
      // The custom record sends the physical page to the default sheet,
      // which takes the logical page as it is.
      {"with the custom record", {qvtest::kA4, qvtest::kCustom, qvtest::kLetter}},
      // No custom record: the default paper's own geometry.
      {"without it", {qvtest::kA4, qvtest::kLetter}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Load(c.papers));
    ASSERT_TRUE(SetupPaper(*context_));
    const PageGeometry& logical = context_->LogicalPageGeometry;
    EXPECT_EQ(Rect(logical), kA4Rect);
    EXPECT_EQ(logical.paperRecord, nullptr);
    EXPECT_EQ(logical.landscape, 0u);
    EXPECT_EQ(std::u16string(logical.paperName), u"A4");
    const PageGeometry& physical = context_->PhysicalPageGeometry;
    EXPECT_EQ(Rect(physical), kA4Rect);
    ASSERT_TRUE(physical.paperRecord);
    EXPECT_EQ(physical.paperRecord->key, 9);
    EXPECT_EQ(physical.fromPaperRecord, 1u);
  }
}

TEST_F(PageGeometryTest, NoUsableDefaultPaperFailsTheSetUp) {
  // The default paper A4 missing, or its printable area off its sheet.
  PaperSpec brokenA4 = qvtest::kBroken;
  brokenA4.key = 9;
  for (const auto& papers : {std::vector<PaperSpec>{qvtest::kLetter, qvtest::kCustom}, {brokenA4, qvtest::kCustom}}) {
    ASSERT_NO_FATAL_FAILURE(Load(papers));
    EXPECT_FALSE(SetupPaper(*context_));
    EXPECT_EQ(context_->LogicalPageGeometry.paperRecord, nullptr);
  }
}

TEST_F(PageGeometryTest, WithoutDeviceDataThereIsNoPage) {
  ASSERT_NO_FATAL_FAILURE(Load({}));
  context_->primaryReader = nullptr;
  context_->companionReader = nullptr;
  EXPECT_FALSE(SetupPaper(*context_));
}

}  // namespace
}  // namespace Qvpf
