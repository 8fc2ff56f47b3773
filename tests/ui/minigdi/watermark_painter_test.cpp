// The watermark painter: the font and frame sizes at the screen's 96 pixels
// an inch, the turned extents, the places and tiles, and the drawings that
// reach the PostScript back end or draw nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/bmp_files.h"
#include "support/machine_root.h"
#include "support/mock_device_model_mgr.h"
#include "ui/minigdi/watermark_painter.h"
#include "ui/minigdi/xdriver.h"

namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::SetArgReferee;

// Drives the painter over a memory DC and reads back both the numbers it computes and the
// PostScript it emits. The fixture's constructor links the output buffer, the print DC, the
// graphics object and the painter in that order, and the tests then change fields of
// painter_->watermark before calling a method. Sizes are checked through return values, while
// drawings are checked by searching the text collected in output_. That buffer is not emptied
// within a test, so a later count includes what earlier calls wrote.
class WatermarkPainter : public testing::Test {
 protected:
  WatermarkPainter() {
    // Answering "PS" for the page language is what makes the drawings arrive as PostScript text
    // that Fills() can search.
    ON_CALL(manager_, GetCurrentOptionA("PDLKind", _))
        .WillByDefault(DoAll(SetArgReferee<1>(std::string("PS")), Return(S_OK)));
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmPrintQuality = 600;
    dc_.SetOutput(&output_);
    graphics_ = std::make_unique<Qvpf::CGraphics>(dc_);
    painter_ =
        std::make_unique<Qvpf::CWatermarkPainter>(*graphics_, hdc_, 816, 1056, RECT{0, 0, 816, 1056}, RECT{0, 0, 0, 0});
    painter_->watermark.font.lfHeight = 20;
    painter_->watermark.font.lfWeight = 700;
    painter_->watermark.density = 100;
    painter_->watermark.scale = 100;
    painter_->watermark.position = 4;
  }
  // The painter was built on the graphics object and on hdc_, so it goes first, then the graphics,
  // and the DC handle is deleted once neither is left to use it.
  ~WatermarkPainter() override {
    painter_.reset();
    graphics_.reset();
    DeleteDC(hdc_);
  }
  // Zeroing the whole array first ends the text with a null and leaves no tail of a longer earlier
  // text. The copy has no bound of its own, so the text must be shorter than the array.
  void SetText(const std::u16string& text) {
    std::fill(std::begin(painter_->watermark.text), std::end(painter_->watermark.text), u'\0');
    std::copy(text.begin(), text.end(), painter_->watermark.text);
  }
  size_t Fills() const {
    const std::string text(output_.buffer.View());
    size_t count = 0;
    // The line end is part of the search, so "fill" counts just where it closes a line. An
    // operator that merely ends in those letters, such as "eofill", would count as well.
    for (size_t at = text.find("fill\r\n"); at != std::string::npos; at = text.find("fill\r\n", at + 1)) ++count;
    return count;
  }

  NiceMock<qvtest::MockDeviceModelMgr> manager_;
  DEVMODEW devmode_{};
  HDC hdc_ = CreateCompatibleDC(nullptr);
  Qvpf::CPrintDC dc_{hdc_, &manager_, &devmode_};
  Qvpf::CXSpooler output_;
  std::unique_ptr<Qvpf::CGraphics> graphics_;
  std::unique_ptr<Qvpf::CWatermarkPainter> painter_;
};

TEST_F(WatermarkPainter, TheFontAndItsFrameAreSizedAtTheScreensResolution) {
  // A height of 20 points is 20 * 96 / 72 = 26.67 pixels, rounded to 27. The minus sign is the
  // LOGFONT way of asking for a character height instead of a cell height.
  EXPECT_EQ(painter_->GetScaledLogFont().lfHeight, -27);
  // The two widths are 7 and 6 hundredths of the 27 pixel height: 1.89 at weight 700 and 1.62 at
  // 701, so 700 itself still belongs to the wider side.
  EXPECT_NEAR(painter_->GetOutlineWidth(), 1.89, 1e-5);
  painter_->watermark.font.lfWeight = 701;
  EXPECT_NEAR(painter_->GetOutlineWidth(), 1.62, 1e-5);
  painter_->watermark.font.lfWeight = 700;
  painter_->watermark.border = Qvpf::kBorderSquare;
  // The numbers fit a fifth of padding plus the 1.89 outline, cut to whole pixels: 100 * 1.2 +
  // 1.89 = 121.89 and 20 * 1.2 + 1.89 = 25.89.
  EXPECT_EQ(painter_->GetTextExtent({100, 20}).cx, 121);
  EXPECT_EQ(painter_->GetTextExtent({100, 20}).cy, 25);
  painter_->watermark.border = Qvpf::kBorderCircle;
  // The circle has to go round the text's diagonal: the root of 100² + 20² is 101.98, and with the
  // outline 103.87, cut to 103 both ways.
  EXPECT_EQ(painter_->GetTextExtent({100, 20}).cx, 103);
  EXPECT_EQ(painter_->GetTextExtent({100, 20}).cy, 103);
}

TEST_F(WatermarkPainter, AnglesAreFoldedIntoTheFirstQuarter) {
  // The text has no height, so the sides are 100 times the cosine and sine of the folded angle,
  // cut to whole pixels. 135 folds to 45 (70.7 gives 70), 300 to 60 (50 and 86.6), 200 to 20
  // (93.97 and 34.2). The 99 for -90 pins the cut value; rounding would give 100.
  const struct {
    int angle;
    LONG cx, cy;
  } cases[] = {{135, 70, 70}, {300, 50, 86}, {200, 93, 34}, {0, 100, 0}, {720, 100, 0}, {-90, 0, 99}};
  for (const auto& c : cases) {
    painter_->watermark.angle = static_cast<int16_t>(c.angle);
    const SIZE turned = painter_->GetRotatedExtent({100, 0});
    EXPECT_EQ(turned.cx, c.cx) << c.angle;
    EXPECT_EQ(turned.cy, c.cy) << c.angle;
  }
}

TEST_F(WatermarkPainter, PlacesAndTiles) {
  // The expected zeros mean that the place is not a page corner: the top left of a centred 200 by
  // 100 mark would be (308, 478).
  const POINT centre = painter_->GetPosition({200, 100});
  EXPECT_EQ(centre.x, 0);
  EXPECT_EQ(centre.y, 0);
  Qvpf::CWatermarkPainter small(*graphics_, hdc_, 100, 100, RECT{0, 0, 100, 100}, RECT{0, 0, 0, 0});
  const std::vector<POINT> cells = small.GetTilePositions({40, 30});
  // Steps of 40 across 100 start at 0, 40 and 80, and steps of 30 down start at 0, 30, 60 and 90,
  // which makes 3 * 4 = 12. The cells run down a column first, so cell 3 ends the first column and
  // cell 4 opens the next.
  ASSERT_EQ(cells.size(), 12u);
  EXPECT_EQ(cells[3].x, 0);
  EXPECT_EQ(cells[3].y, 90);
  EXPECT_EQ(cells[4].x, 40);
  EXPECT_EQ(cells[11].x, 80);
  // A step of zero or less would never reach the far edge, so such an extent has to give no tiles.
  EXPECT_TRUE(small.GetTilePositions({0, 30}).empty());
  EXPECT_TRUE(small.GetTilePositions({40, -1}).empty());
}

TEST_F(WatermarkPainter, TextDrawsItsFrameAndGlyphsOrNothing) {
  EXPECT_TRUE(painter_->DrawText()) << "no text";
  EXPECT_EQ(output_.buffer.Used(), 0u);
  SetText(u"DRAFT");
  painter_->watermark.border = Qvpf::kBorderSquare;
  painter_->watermark.angle = 30;
  EXPECT_TRUE(painter_->DrawText());
  EXPECT_EQ(Fills(), 2u) << "the frame, then the text";
  painter_->watermark.repeat = 1;
  EXPECT_TRUE(painter_->DrawText());
  // The count still holds the two fills of the single mark drawn before.
  EXPECT_GT(Fills(), 10u) << "tiled over the page";
  RECT bounds{};
  EXPECT_FALSE(painter_->GetWatermarkBounds(&bounds)) << "a tiled mark has no bounds";
  painter_->watermark.repeat = 0;
  EXPECT_FALSE(painter_->GetWatermarkBounds(&bounds)) << "no offsets";
  painter_->watermark.verticalOffset = 100;
  EXPECT_TRUE(painter_->GetWatermarkBounds(&bounds));
  // Top plus bottom is twice the mark's middle, 1056 when centred on the page. An offset of 100 is
  // 10 mm, about 38 pixels, so the sum must fall below that.
  EXPECT_LT(bounds.top + bounds.bottom, 1056) << "moved up by 10 mm";
  EXPECT_FALSE(painter_->DrawPreview()) << "a preview scale of 1";
}

TEST_F(WatermarkPainter, ATextOfNoSizeDrawsNothing) {
  SetText(u"DRAFT");
  // No height together with tiling is the case in which a tile step could be zero, so the test
  // also shows that the drawing comes to an end.
  painter_->watermark.font.lfHeight = 0;
  painter_->watermark.repeat = 1;
  painter_->watermark.angle = 720;
  EXPECT_TRUE(painter_->DrawText());
  EXPECT_EQ(Fills(), 0u);
}

TEST_F(WatermarkPainter, BitmapsNeedAFileAndAScale) {
  qvtest::TempMachineRoot root;
  painter_->watermark.type = Qvpf::kWatermarkBitmap;
  // An empty path counts as nothing to draw and succeeds, unlike the path at the end of this test,
  // which names a file that cannot be opened.
  EXPECT_TRUE(painter_->DrawBitmap()) << "no path";
  const std::u16string path = qvtest::WriteBmp(root.path() + "/logo.bmp", qvtest::SolidBmp24(20, 10, 0, 0, 255));
  std::copy(path.begin(), path.end(), painter_->watermark.bitmapPath);
  EXPECT_TRUE(painter_->DrawBitmap());
  EXPECT_THAT(std::string(output_.buffer.View()), ::testing::HasSubstr("%DrawWatermark"));
  RECT size{};
  ASSERT_TRUE(painter_->GetWatermarkSize(&size));
  EXPECT_EQ(size.right, 20) << "3780 pixels a metre is the screen's 96 an inch";
  EXPECT_EQ(size.bottom, 10);
  painter_->watermark.scale = 0;
  EXPECT_FALSE(painter_->DrawBitmap());
  // The scale is put back first, so that the next failure can come from the path alone.
  painter_->watermark.scale = 100;
  painter_->watermark.bitmapPath[0] = u'Q';
  EXPECT_FALSE(painter_->DrawBitmap()) << "a file that is not there";
}

}  // namespace
