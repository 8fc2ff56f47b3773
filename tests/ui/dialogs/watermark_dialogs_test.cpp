// The watermark dialogs on the sample's settings: the preview's sheet on a
// control of a given size (one with no room for a sheet sets up nothing,
// so no paint or drag step divides by the sheet's size), and the layer the
// editor's OK gives a bitmap watermark under each language.
#include <gtest/gtest.h>

#include <win/windows.h>

#include "ui/dialogs/watermark_editor.h"
#include "ui/dialogs/watermark_menu.h"
#include "ui/dialogs/watermark_preview.h"
#include "ui/host/sample_sheet.h"

namespace {

// The editor's preview on a window of the test's own size.
class SizedWatermarkPreview : public Qvpf::CBitmapCtrl_WatermarkPreview {
 public:
  using CBitmapCtrl_WatermarkPreview::CBitmapCtrl_WatermarkPreview;
  HWND GetHwnd() const override { return window; }
  HWND window = nullptr;
};

class WatermarkDialogs : public qvtest::SampleSheet {};

TEST_F(WatermarkDialogs, AControlWithoutRoomForASheetSetsUpNothing) {
  Qvpf::ResetWatermarkPreviewDefaults(data());
  const struct {
    int width;
    int height;
    const char* orientation;
    bool room;
  } cases[] = {
      {200, 300, "Portrait", true},  {200, 20, "Portrait", true}, {200, 11, "Portrait", false},
      {200, 10, "Portrait", false},  {200, 4, "Portrait", false}, {300, 200, "Landscape", true},
      {10, 200, "Landscape", false}, {0, 0, "Portrait", false},
  };
  for (const auto& c : cases) {
    Set("wmPreviewOrientation", c.orientation);
    ASSERT_EQ(data().SetCurrentOptionInt("wmHorizontal", 70), S_OK);
    SizedWatermarkPreview preview(nullptr, &data(), nullptr, "BMP_D026_wmPreviewBitmap");
    preview.window =
        CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, c.width, c.height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(preview.window, nullptr);
    EXPECT_EQ(preview.SetUpPage(), c.room) << c.width << "x" << c.height << " " << c.orientation;
    if (c.room) {
      EXPECT_GT(preview.GetGeometry().image.right, 0);
      EXPECT_GT(preview.GetGeometry().image.bottom, 0);
    } else {
      preview.PlaceAtPointer(false);
      int horizontal = 0;
      data().GetCurrentOptionInt("wmHorizontal", horizontal);
      EXPECT_EQ(horizontal, 70) << c.width << "x" << c.height;
    }
    DestroyWindow(preview.window);
  }
}

// The editor's OK under each language: the PostScript core cannot draw a
// bitmap see-through, so a transparent bitmap watermark is saved to be
// drawn behind the page; a text, or another language, keeps its layer.
TEST_F(WatermarkDialogs, ATransparentBitmapUnderPostScriptIsSavedBehindThePage) {
  const struct {
    const char* pdl;
    const char* type;
    const char* layer;
  } cases[] = {
      {"PS", "Bitmap", "Background"},
      {"PS", "Text", "Transparency"},
      {"PCL", "Bitmap", "Transparency"},
  };
  for (const auto& c : cases) {
    Set("PDLKind", c.pdl);
    Set("IsNewWatermark", "True");
    Set("WatermarkOptions", "Transparency");
    Qvpf::CDlgEditWatermark dialog(nullptr, &data(), true, "DLG_D026_EditWatermark");
    const std::string name = std::string(c.pdl) + c.type;
    ASSERT_EQ(data().SetCurrentOptionW("wmName", std::u16string(name.begin(), name.end())), S_OK);
    Set("wmType", c.type);
    ASSERT_EQ(data().SetCurrentOptionW("wmBitmap", u"C:\\logo.bmp"), S_OK);
    dialog.OnOK();
    EXPECT_EQ(Current("IsOpenWatermarkDialog"), "False") << c.pdl << " " << c.type << ": saved";
    EXPECT_EQ(Current("WatermarkOptions"), c.layer) << c.pdl << " " << c.type;
  }
}

}  // namespace
