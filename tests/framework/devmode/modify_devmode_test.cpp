// Settings kept twice, as a public DEVMODE field and as a driver feature,
// brought into line through the device model manager.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/base/core_kind.h"
#include "framework/devmode/modify_devmode.h"
#include "support/model_managers.h"

namespace {

// Every setting the operations touch, as a pick-one feature with these
// options (the first is the default).
const std::map<std::string, std::vector<std::string>> kSettings = {
    {"TTOption", {"SubDev", "Bitmap"}},
    {"TrueTypeFont", {"UseTrueTypeFont", "UsePrinterFont", "UseTrueTypeFontReplacePrinterFont"}},
    {"ICMMethod", {"None", "System"}},
    {"PDLKind", {"PCL", "MRQ"}},
    {"GraphicsMode", {"General", "Photo"}},
    {"ImageAdjustmentMode", {"Recommended", "ICMAdjustment"}},
    {"OutputColor", {"Auto", "Gray", "Color"}},
    {"ColorMode", {"Color", "Mono"}},
    {"LimitColorMode", {"Off", "On"}},
    {"ApplicationSpecifyDmColor", {"Off", "On"}},
    {"HalftonePrint", {"On", "Off"}},
    {"ApplyZoomToApplication", {"Off", "On"}},
};

// Builds the description text from kSettings. The first option of each feature becomes its
// default, so the order within an option list matters, and a new pick-one setting needs just a new
// row there.
std::string Description() {
  std::string text;
  for (const auto& [name, options] : kSettings) {
    text += "*Feature: " + name + "\n{\n    *InputType: PickOne\n    *DefaultOption: " + options.front() + "\n";
    for (const std::string& option : options) text += "    *Option: " + option + "\n    {\n    }\n";
    text += "}\n";
  }
  // Integer features are listed by name here, with 0 as their default; DMFields holds DM_ flag
  // bits as a decimal number.
  for (const char* number : {"DMFields"})
    text += std::string("*Feature: ") + number + "\n{\n    *InputType: Integer\n    *DefaultOption: 0\n}\n";
  return text;
}

// Gives each test its own model manager over the generated description. Set writes to the manager
// directly and Get reads through modify_, so a value seen by Get has passed through the accessor
// that the operations are given.
class ModifyDevmodeTest : public testing::Test {
 protected:
  // The core kind is set outside the fixture's own objects, so it is put into a known state before
  // each test.
  ModifyDevmodeTest() { Qvpf::SetPostScriptCore(false); }

  void Set(const std::map<std::string, std::string>& values) {
    for (const auto& [keyword, value] : values)
      ASSERT_EQ(model_.manager().SetCurrentOptionA(keyword, value), S_OK) << keyword << " " << value;
  }
  // EXPECT_EQ is used because the function returns a value, where ASSERT_EQ would not compile; on
  // failure the text is empty or whatever the accessor left.
  std::string Get(const std::string& keyword) {
    std::string value;
    EXPECT_EQ(modify_.GetText(keyword, value), S_OK) << keyword;
    return value;
  }

  qvtest::TextModelManager model_{Description()};
  // Holds a pointer into model_, so it has to be declared after it: members are built in this
  // order and destroyed in reverse.
  Qvpf::CModifyDevmode modify_{&model_.manager(), nullptr};
};

// The keyword names the feature that is rewritten, and the other one decides. For TrueTypeFont,
// Bitmap turns UsePrinterFont into UseTrueTypeFont, and SubDev turns UseTrueTypeFont into
// UseTrueTypeFontReplacePrinterFont but leaves UsePrinterFont. For TTOption, UseTrueTypeFont gives
// Bitmap and UsePrinterFont gives SubDev.
TEST_F(ModifyDevmodeTest, TrueTypeHandlingFollowsEitherSide) {
  const struct {
    const char* keyword;
    std::map<std::string, std::string> values;
    const char* changed;
    const char* expected;
  } cases[] = {
      {"TrueTypeFont", {{"TrueTypeFont", "UsePrinterFont"}, {"TTOption", "SubDev"}}, "TrueTypeFont", "UsePrinterFont"},
      {"TrueTypeFont", {{"TrueTypeFont", "UsePrinterFont"}, {"TTOption", "Bitmap"}}, "TrueTypeFont", "UseTrueTypeFont"},
      {"TrueTypeFont",
       {{"TrueTypeFont", "UseTrueTypeFont"}, {"TTOption", "SubDev"}},
       "TrueTypeFont",
       "UseTrueTypeFontReplacePrinterFont"},
      {"TTOption", {{"TrueTypeFont", "UseTrueTypeFont"}, {"TTOption", "SubDev"}}, "TTOption", "Bitmap"},
      {"TTOption", {{"TrueTypeFont", "UsePrinterFont"}, {"TTOption", "Bitmap"}}, "TTOption", "SubDev"},
  };
  for (const auto& c : cases) {
    // Both features are written for each row, because the model keeps what the previous row left.
    Set(c.values);
    EXPECT_TRUE(Qvpf::SyncTrueTypeFont(modify_, c.keyword)) << c.keyword;
    EXPECT_EQ(Get(c.changed), c.expected) << c.keyword << " " << c.values.at("TTOption");
  }
  // A keyword that belongs to neither side is refused.
  EXPECT_FALSE(Qvpf::SyncTrueTypeFont(modify_, "InputBin"));
}

// ICMAdjustment asks for the System method, except where MRQ meets the General graphics mode;
// Recommended gives None.
TEST_F(ModifyDevmodeTest, GraphicsModeChoosesTheIcmMethodAndFlagsIt) {
  const struct {
    const char *pdl, *graphics, *adjustment, *icm;
  } cases[] = {
      {"MRQ", "General", "ICMAdjustment", "None"},
      {"PCL", "General", "ICMAdjustment", "System"},
      {"MRQ", "Photo", "ICMAdjustment", "System"},
      {"PCL", "General", "Recommended", "None"},
  };
  for (const auto& c : cases) {
    // DMFields goes back to 0 for each row, so the flag found afterwards was set by this very
    // call. It is set for None as well as for System.
    Set({{"PDLKind", c.pdl}, {"GraphicsMode", c.graphics}, {"ImageAdjustmentMode", c.adjustment}, {"DMFields", "0"}});
    EXPECT_TRUE(Qvpf::SyncGraphicsMode(modify_));
    EXPECT_EQ(Get("ICMMethod"), c.icm) << c.pdl << " " << c.graphics << " " << c.adjustment;
    EXPECT_EQ(Get("DMFields"), std::to_string(DM_ICMMETHOD));
  }
}

// With LimitColorMode on, OutputColor turns from Color to Gray in each row. ColorMode becomes Mono
// when ApplicationSpecifyDmColor is On or HalftonePrint is Off, and Color otherwise.
TEST_F(ModifyDevmodeTest, ALimitedColourModeForcesBlackAndWhite) {
  const struct {
    const char *specify, *halftone, *colorMode;
  } cases[] = {{"On", "On", "Mono"}, {"Off", "Off", "Mono"}, {"Off", "On", "Color"}};
  for (const auto& c : cases) {
    // ColorMode is left out on purpose of the check: the second row leaves it at Mono, so the
    // third row passes only if the call writes Color back.
    Set({{"OutputColor", "Color"},
         {"LimitColorMode", "On"},
         {"ApplicationSpecifyDmColor", c.specify},
         {"HalftonePrint", c.halftone}});
    EXPECT_TRUE(Qvpf::SyncApplicationColor(modify_));
    EXPECT_EQ(Get("OutputColor"), "Gray");
    EXPECT_EQ(Get("ColorMode"), c.colorMode) << c.specify << " " << c.halftone;
  }
}

// The other flags must survive both directions: DM_COPIES, 0x100, becomes 0x110 with DM_SCALE
// added and 0x100 again once the zoom is off.
TEST_F(ModifyDevmodeTest, ZoomFlagsTheScale) {
  Set({{"ApplyZoomToApplication", "On"}, {"DMFields", std::to_string(DM_COPIES)}});
  EXPECT_TRUE(Qvpf::SyncApplyZoom(modify_));
  EXPECT_EQ(Get("DMFields"), std::to_string(DM_COPIES | DM_SCALE));
  // DMFields is not reset here, so the scale flag from the first call is still there for the
  // second one to remove.
  Set({{"ApplyZoomToApplication", "Off"}});
  EXPECT_TRUE(Qvpf::SyncApplyZoom(modify_));
  EXPECT_EQ(Get("DMFields"), std::to_string(DM_COPIES));
}

// With neither source given, accessors report E_FAIL and operations report false. A new operation
// needs a line here to keep that rule covered.
TEST(ModifyDevmodeWithoutSource, EveryAccessorAndOperationFails) {
  Qvpf::CModifyDevmode none(nullptr, nullptr);
  std::string text;
  int number = 0;
  EXPECT_EQ(none.GetText("ColorMode", text), E_FAIL);
  EXPECT_EQ(none.GetInt("DMFields", number), E_FAIL);
  EXPECT_EQ(none.SetText("ColorMode", "Mono"), E_FAIL);
  EXPECT_EQ(none.SetInt("DMFields", 1), E_FAIL);
  // Both general directions are tried under either core kind, since the kind may select a
  // different path.
  for (bool postScript : {false, true}) {
    Qvpf::SetPostScriptCore(postScript);
    EXPECT_FALSE(Qvpf::SyncPublicToFeatures(none));
    EXPECT_FALSE(Qvpf::SyncFeaturesToPublic(none, nullptr));
  }
  // The setting outlives the loop, so it is put back before the single operations run.
  Qvpf::SetPostScriptCore(false);
  EXPECT_FALSE(Qvpf::SyncTrueTypeFont(none, "TTOption"));
  EXPECT_FALSE(Qvpf::SyncPaperSource(none, "InputBin"));
  EXPECT_FALSE(Qvpf::SyncGraphicsMode(none));
  EXPECT_FALSE(Qvpf::SyncApplicationColor(none));
  EXPECT_FALSE(Qvpf::SyncColorMode(none));
  EXPECT_FALSE(Qvpf::SyncApplyZoom(none));
  EXPECT_FALSE(Qvpf::SyncCollateAndSpool(none, nullptr));
  EXPECT_FALSE(Qvpf::SyncChangePaperInfo(none));
  EXPECT_FALSE(Qvpf::SyncPaperSizeFromPublic(none));
  std::string option;
  EXPECT_FALSE(Qvpf::SyncPaperSizeToPublic(none, 9, option));
}

}  // namespace
