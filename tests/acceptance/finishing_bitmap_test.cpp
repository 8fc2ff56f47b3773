// The finishing picture of the Basic page and the MRQ mixed-size preview as
// a person sees them through `qvhost sheet`: the layers the settings choose
// (dumped with their rows), the staple drawn where its row places it over
// the background pattern, the tips over the icon column, and the layers of
// the preview on an MRQ printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host/pictures/finishing_layers.h"
#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

namespace pictures = qvpictures;

bool Shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Where a colour lies in a picture.
struct ColourBox {
  uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
  uint32_t width() const { return right > left ? right - left : 0; }
  uint32_t height() const { return bottom > top ? bottom - top : 0; }
};

// The layer rows of the picture's dump line, in drawing order.
std::vector<int> DumpedRows(const std::string& out, const std::string& control) {
  const size_t line = out.find("dump " + control + ":");
  std::vector<int> rows;
  if (line == std::string::npos) return rows;
  const std::string text = out.substr(line, out.find('\n', line) - line);
  const std::regex row(R"(\[row (\d+): )");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
    rows.push_back(std::stoi((*it)[1]));
  return rows;
}

bool AnyRowIn(const std::vector<int>& rows, int first, int last) {
  for (int row : rows)
    if (row >= first && row <= last) return true;
  return false;
}

ColourBox BoxOf(const qvtest::RgbPicture& picture, pictures::Rgb colour) {
  ColourBox box;
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.Pixel(x, y);
      if (p[0] != colour.r || p[1] != colour.g || p[2] != colour.b) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  return box;
}

constexpr char kPicture[] = "BMP_T013_FinishingBitmap";

using FinishingBitmap = qvtest::SheetFixture;

// One portrait page in colour: paper row 0, page row 2, its colour, the
// orientation and collate icons and no inserts icon; one staple adds its
// row, and the picture shows it at that row's place over the pattern.
TEST_F(FinishingBitmap, TheDefaultsShowTheirRowsAndAStapleIsDrawnWhereItsRowSaysOverThePattern) {
  const std::string plain = Path("plain.png");
  const std::string out = Sheet({"--page", "Basic", "--dump", kPicture, "--png", plain, "--cancel"});
  EXPECT_TRUE(Shows(out, "[row 0: 23301 (95,15)] [row 2: 23303 (104,24)]")) << out;
  const std::vector<int> rows = DumpedRows(out, kPicture);
  EXPECT_TRUE(Shows(out, "[row 1148: 24157 (2,0)]")) << out;
  EXPECT_TRUE(Shows(out, "[row 1157: 24166 (2,32)]") || Shows(out, "[row 1156: 24165 (2,32)]")) << out;
  EXPECT_FALSE(AnyRowIn(rows, 1176, 1247)) << out;
  EXPECT_FALSE(AnyRowIn(rows, 890, 915)) << out;
  EXPECT_EQ(BoxOf(qvtest::ReadPng(plain), pictures::kLayerStaple).width(), 0u);

  Keep({"Finisher=BFinisher"});
  const std::string stapled = Path("stapled.png");
  const std::string after = Sheet({"--page", "Finishing", "--select", "ICB_T004_Staple=1 Staple", "--page", "Basic",
                                   "--dump", kPicture, "--png", stapled, "--ok"});
  EXPECT_TRUE(Shows(after, "stored StapleInMenu=Staple1\n")) << after;
  // One staple on a portrait sheet: the corner picture of row 892.
  EXPECT_TRUE(Shows(after, "[row 892: 23806 (97,17)]")) << after;
  const qvtest::RgbPicture picture = qvtest::ReadPng(stapled);
  // The pattern shows at the picture's corner, which no layer covers.
  const ColourBox pattern = BoxOf(picture, pictures::kLayerPatternLight);
  ASSERT_GT(pattern.width(), 150u);
  EXPECT_GT(BoxOf(picture, pictures::kLayerPatternDark).width(), 150u);
  const ColourBox staple = BoxOf(picture, pictures::kLayerStaple);
  EXPECT_EQ(staple.left - pattern.left, 97u);
  EXPECT_EQ(staple.top - pattern.top, 17u);
  EXPECT_EQ(staple.width(), 8u);
  EXPECT_EQ(staple.height(), 3u);
}

// Resting on the orientation icon shows one line for the orientation (no
// rotation is set), following the setting; the inserts cell has no tip
// while nothing is inserted.
TEST_F(FinishingBitmap, TheIconTipsListTheSettingsTheyStandFor) {
  const std::string out = Sheet({"--page", "Basic", "--hover", std::string(kPicture) + "@10,10", "--hover",
                                 std::string(kPicture) + "@10,70", "--click", "RBN_T013_Landscape", "--hover",
                                 std::string(kPicture) + "@10,10", "--cancel"});
  const size_t first = out.find("hover ");
  ASSERT_NE(first, std::string::npos) << out;
  const size_t tip = out.find(":\n  Orientation: Portrait\nhover ", first);
  EXPECT_NE(tip, std::string::npos) << out;
  EXPECT_TRUE(Shows(out, ": no tip\n")) << out;
  EXPECT_TRUE(Shows(out, ":\n  Orientation: Landscape\n")) << out;
}

// Two pages a sheet in a vertical order have no page-image picture: the
// sheet and the icon column still draw.
TEST_F(FinishingBitmap, TwoUpInAVerticalOrderDrawsNoPageImage) {
  Keep({"ImageOrder=Regular_Vert"});
  const std::string out = Sheet({"--page", "Basic", "--select", "CMB_T013_MultipleUp=2Up", "--dump", kPicture, "--ok"});
  EXPECT_TRUE(Shows(out, "stored MultipleUp=2Up\n")) << out;
  const std::vector<int> rows = DumpedRows(out, kPicture);
  ASSERT_FALSE(rows.empty()) << out;
  // Two portrait pages lie on a landscape sheet.
  EXPECT_EQ(rows.front(), 1) << out;
  EXPECT_FALSE(AnyRowIn(rows, 2, 157)) << out;
  EXPECT_TRUE(AnyRowIn(rows, 1148, 1155)) << out;
  EXPECT_TRUE(AnyRowIn(rows, 1156, 1157)) << out;
}

// The sample as an MRQ printer with a Z-folding finisher (its description
// ends with the fixture's features).
class MrqMixedSizePreview : public qvtest::SheetFixture {
 protected:
  MrqMixedSizePreview() {
    IncludeInDescription(QV_SOURCE_DIR "/tests/fixtures/ui/qvcm5500_mrq.dxdi", "qvcm5500_mrq.dxdi");
  }
  std::string MixedSizeDialog(const std::vector<std::string>& steps) {
    std::vector<std::string> all = {"--page", "Paper/Output",  "--click", "BTN_T003_SelectPaper",
                                    "--menu", "Mixed Sizes..."};
    all.insert(all.end(), steps.begin(), steps.end());
    all.insert(all.end(), {"--dump", "BMP_D010_MixBitmap", "--cancel", "--cancel"});
    return Sheet(all);
  }
};

TEST_F(MrqMixedSizePreview, TheLayersFollowTheSettings) {
  // Without mixed sizes: only the portrait picture of the disabled preview.
  const std::string off = MixedSizeDialog({});
  EXPECT_TRUE(Shows(off, "dump BMP_D010_MixBitmap: ")) << off;
  EXPECT_TRUE(Shows(off, " layers=1 [56568 (0,0)]\n")) << off;
  // Z-fold bound left, no staple or holes, A4 landscape with a portrait
  // partner, portrait pages turned.
  Keep({"PaperSize=A4", "Orientation=Landscape", "ImageRotation=Portrait", "ZFoldHalfSheet=On",
        "ZFoldHalfSheetOrientation=LeftBind"});
  const std::string on =
      MixedSizeDialog({"--check", "CHK_D010_EnableMixSizePrint", "--select", "CMB_D010_MixPageOrientation=Portrait"});
  EXPECT_TRUE(Shows(on,
                    " layers=7 [26112 (40,44)] [26114 (96,-1)] [24037 (35,62)] [0 (0,0)] [24141 (52,80)] "
                    "[0 (0,0)] [0 (0,0)]\n"))
      << on;
}

}  // namespace
