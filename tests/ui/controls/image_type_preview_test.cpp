// The image-type preview's choice of picture on the sample's graphics page,
// for each page description language, and the image-type list's icons.
#include "ui/controls/image_type_preview.h"

#include <gtest/gtest.h>

#include "control_dialog.h"
#include "ui/host/disp_info.h"

namespace {

// PictureFor sets these before a case's own settings, so a case lists only what differs and
// inherits nothing from the case before it.
constexpr std::pair<const char*, const char*> kSampleDefaults[] = {
    {"PDLKind", "PCL"},           {"OutputColor", "Auto"},      {"GraphicsMode", "General"},
    {"ImageType", "Standard"},    {"ImageQuality", "Standard"}, {"ImageAdjustmentMode", "Recommended"},
    {"RGBColorCorrection", "Off"}};

class ImageTypePreview : public qvtest::ControlDialog {
 protected:
  // The picture the preview picks after the settings, changed in that order
  // from the sample's defaults.
  DWORD PictureFor(const std::vector<std::pair<const char*, const char*>>& settings) {
    // The defaults must go first, since a later Set of the same feature replaces the earlier one.
    // All settings are in place before the page is opened and the control made.
    for (const auto& [feature, option] : kSampleDefaults) Set(feature, option);
    for (const auto& [feature, option] : settings) Set(feature, option);
    Open("TAB_T005_Graphics");
    const auto control = Make("BMP_T009_ImageTypePreview");
    auto* preview = dynamic_cast<Qvpf::CBitmapCtrl_ImageTypePreview*>(control.get());
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The recorded failure also tells a control of the wrong class from a real 0, which the cases
    // use for "no picture".
    EXPECT_NE(preview, nullptr);
    return preview != nullptr ? preview->SelectBitmap() : 0;
  }
};

TEST_F(ImageTypePreview, ThePictureFollowsTheKeyOfTheSettings) {
  // The key alone does not fix the picture: PS and MRQ both reach key 138 here, yet expect 59033
  // and 59068. Grey output and an unknown option are checked through their picture only.
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> settings;
    DWORD picture;
  } cases[] = {
      {"PS, general, photo in high resolution: key 138",
       {{"PDLKind", "PS"}, {"ImageType", "Photo"}, {"ImageQuality", "HighResolution"}},
       59033},
      {"PS, expert, a correction of code 8: key 202",
       {{"PDLKind", "PS"},
        {"GraphicsMode", "Expert"},
        {"RGBColorCorrection", "Photo"},
        {"ImageQuality", "HighResolution"}},
       59048},
      {"PCL, colour-management adjustment: key 640 whatever the quality",
       {{"ImageAdjustmentMode", "CMSAdjustment"}, {"ImageQuality", "HighResolution"}},
       59053},
      {"MRQ, recommended adjustment, photo in high resolution: key 138",
       {{"PDLKind", "MRQ"}, {"ImageType", "Photo"}, {"ImageQuality", "HighResolution"}},
       59068},
      {"black and white: a grey picture whatever the type",
       {{"OutputColor", "Gray"}, {"ImageType", "Photo"}, {"ImageQuality", "HighResolution"}},
       59030},
      {"an option the table does not name counts as 0", {{"OutputColor", "Color"}, {"ImageType", "Photo"}}, 59029},
      {"another language shows no picture", {{"PDLKind", "XPS"}}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureFor(c.settings), c.picture) << c.what;
    // PictureFor leaves the dialog it opened on the screen, so each one is closed here before the
    // next case opens its own.
    DestroyWindow(dialog_);
  }
}

TEST_F(ImageTypePreview, EachImageTypeHasItsIconAndOneWithoutTheDefault) {
  Open("TAB_T005_Graphics");
  const auto control = Make("LST_T017_ImageType");
  // The cast checks that the dialog item is made as the image-type list, the class that has
  // IconOf.
  const auto* list = dynamic_cast<Qvpf::CListBox_ImageType*>(control.get());
  ASSERT_NE(list, nullptr);
  const Qvpf::CDspInfo* info = list->GetDspInfo();
  ASSERT_NE(info, nullptr);
  int checked = 0;
  // The options come from the control's own data, so the icon is checked for each option the
  // sample printer offers; only CAD expects an icon of its own.
  for (int option = 0; option < info->GetOptionCount(); ++option, ++checked)
    EXPECT_EQ(list->IconOf(option), info->GetOptionKeyword(option) == "CAD" ? 22142u : 3045u)
        << info->GetOptionKeyword(option);
  // Without this count an empty option list would pass, as the loop would then check nothing.
  EXPECT_EQ(checked, 6);
}

}  // namespace
