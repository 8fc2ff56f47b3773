// The items of image quality, page marks and the requisite items over the
// sample printer's manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/windows.h>

#include "tests/framework/devmode/ddm_test_support.h"

namespace {

using qvtest::DdmManager;
using qvtest::FeatureOptions;
using qvtest::ItemCase;
using qvtest::RunItemCase;
using qvtest::ValueList;

// Every image setting at 0, with one set.
FeatureOptions Adjustments(const std::string& adjusted) {
  // Twelve settings come out, one for each property and object. Naming them all clears what
  // earlier rows left behind; an empty name matches none of them, so everything is set to "0".
  FeatureOptions options;
  for (const char* property : {"Lightness", "Contrast", "Saturation"}) {
    for (const char* object : {"All", "Text", "Graph", "Image"}) {
      const std::string feature = std::string(property) + object;
      options.emplace_back(feature, feature == adjusted ? "2" : "0");
    }
  }
  return options;
}

// The list is taken by value, so the caller's list is not changed. The new pair goes to the end
// and does not replace an earlier pair for the same feature.
FeatureOptions With(FeatureOptions options, const std::string& feature, const std::string& option) {
  options.emplace_back(feature, option);
  return options;
}

TEST(DdmQualityItems, TonerColourDensityAndAdjustment) {
  DdmManager ddm;
  ddm.Build();
  // Items 1320 and 29199 both look at the toner settings. While the switched form is in use, "On"
  // reads as level 2, and writing level 3 succeeds without effect. A density level is a single
  // bit: for item 396, level -1 is 1024 and level 2 is 8192, three levels and three bits apart. A
  // written 0 has no bit set and is stored as the middle level "0".
  const ItemCase cases[] = {
      {"toner saving off", {{"TonerSave", "Off"}, {"pfsst_TonerSave", "Off"}}, 1320, {}, S_OK, 0},
      {"switched form turns it on", {}, 1320, 1, S_OK, 0, {{"TonerSave", "On"}}},
      {"switched form reads the middle level", {}, 29199, {}, S_OK, 2},
      {"levels need the level form", {}, 29199, 3, S_OK, 0, {{"TonerSave", "On"}}},
      {"toner saving switched off", {}, 1320, 0, S_OK, 0, {{"TonerSave", "Off"}}},
      {"colour temperature", {{"ProColorTemperature", "9300K"}}, 287, {}, S_OK, 2},
      {"colour temperature written", {}, 287, 0, S_OK, 0, {{"ProColorTemperature", "5000K"}}},
      {"colour temperature without an option", {}, 287, 3, E_FAIL, 0, {{"ProColorTemperature", "5000K"}}},
      {"gamma", {{"ProGammaCorrection", "Dark"}}, 288, {}, S_OK, 3},
      {"gamma written", {}, 288, 4, S_OK, 0, {{"ProGammaCorrection", "Darkest"}}},
      {"middle magenta density", {{"MiddleDensity_Magenta", "-1"}}, 396, {}, S_OK, 1024},
      {"middle magenta density written", {}, 396, 8192, S_OK, 0, {{"MiddleDensity_Magenta", "2"}}},
      {"no bit is the middle level", {}, 396, 0, S_OK, 0, {{"MiddleDensity_Magenta", "0"}}},
      {"low cyan density", {{"LowDensity_Cyan", "3"}}, 392, {}, S_OK, 64},
      {"objects adjusted apart", With(Adjustments("ContrastGraph"), "ElementSettingsMode", "Each"), 273, {}, S_OK, 2},
      {"all objects adjusted", With(Adjustments("ContrastAll"), "ElementSettingsMode", "All"), 273, {}, S_OK, 7},
      {"no adjustment", Adjustments(""), 273, {}, S_OK, 0},
      {"gradation", {{"GradationCorrection", "On"}}, 1366, {}, S_OK, 1},
      {"gradation written", {}, 1366, 0, S_OK, 0, {{"GradationCorrection", "Off"}}},
      {"profile from the monitor to a file",
       {{"ProfileInputImage", "Monitor"}},
       1305,
       0,
       S_OK,
       0,
       {{"ProfileInputImage", "FileName"}}},
      {"monitor profile back", {}, 1305, 1, S_OK, 0, {{"ProfileInputImage", "Monitor"}}},
      {"no profile stays without one",
       {{"ProfileInputImage", "None"}},
       1305,
       0,
       S_OK,
       0,
       {{"ProfileInputImage", "None"}}},
      {"profile used", {}, 1304, 1, S_OK, 0, {{"ProfileInputImage", "FileName"}}},
  };
  // ElementSettingsMode decides which adjustments item 273 looks at: with "Each", ContrastGraph
  // alone gives 2; with "All", ContrastAll gives 7. The profile rows rely on order. Writing 0 to
  // 1305 replaces "Monitor" with "FileName" but leaves "None" alone, and 1304 then turns that
  // "None" into "FileName".
  for (const ItemCase& item : cases) RunItemCase(ddm, item);
  // Seven levels, one bit each, from bit 16 (65536) to bit 22 (4194304).
  EXPECT_EQ(ValueList(ddm.manager(), 394),
            (std::vector<LONG>{65536, 131072, 262144, 524288, 1048576, 2097152, 4194304}));
  // The level item offers its four values even though the toner setting here works in the switched
  // form.
  EXPECT_EQ(ValueList(ddm.manager(), 29199), (std::vector<LONG>{0, 1, 2, 3}));
  EXPECT_EQ(ValueList(ddm.manager(), 288), (std::vector<LONG>{0, 1, 2, 3, 4}));
}

TEST(DdmQualityItems, PageMarksAndRequisiteItems) {
  DdmManager ddm;
  ddm.Build();
  // Items 1338 and 1287 write the same WatermarkOptions, so setting transparency replaces
  // "Background". The tenths are converted in two ways: item 1856 drops the last digit, so 1509 is
  // stored as "150", while item 385 keeps it, so 125 becomes "12.5". Writing to a requisite item
  // answers S_OK and changes nothing, which is why its row checks that OutputColor is still
  // "Auto".
  const ItemCase cases[] = {
      {"watermark behind the page",
       {{"WatermarkOptions", "Foreground"}},
       1338,
       1,
       S_OK,
       0,
       {{"WatermarkOptions", "Background"}}},
      {"transparent watermark", {}, 1287, 1, S_OK, 0, {{"WatermarkOptions", "Transparency"}}},
      {"watermark already in front",
       {{"WatermarkOptions", "Foreground"}},
       1287,
       0,
       S_OK,
       0,
       {{"WatermarkOptions", "Foreground"}}},
      {"stamp colour", {{"wmColor", "255"}}, 301, {}, S_OK, 255},
      {"stamp colour written", {}, 301, 65280, S_OK, 0, {{"wmColor", "65280"}}},
      {"stamp scale in tenths", {{"wmScale", "100"}}, 1856, {}, S_OK, 1000},
      {"stamp scale written", {}, 1856, 1509, S_OK, 0, {{"wmScale", "150"}}},
      {"header font size", {{"HFFontSize", "12"}}, 359, {}, S_OK, 12},
      {"header font size written", {}, 359, 9, S_OK, 0, {{"HFFontSize", "9"}}},
      {"default font size in tenths", {{"FontSetupNotAppFontSize", "10.5"}}, 385, {}, S_OK, 105},
      {"default font size written", {}, 385, 125, S_OK, 0, {{"FontSetupNotAppFontSize", "12.5"}}},
      {"requisite image quality", {}, 271, {}, S_OK, 1},
      // The sample's colour mode has a device value of its own ("Auto").
      {"colour mode by its map, not as a requisite", {}, 270, {}, S_OK, 0},
      {"requisite paper size", {}, 8, {}, S_OK, 9},
      {"requisite gray printing", {}, 1318, {}, S_OK, 0},
      {"requisite items are read-only", {}, 270, 0, S_OK, 0, {{"OutputColor", "Auto"}}},
  };
  for (const ItemCase& item : cases) RunItemCase(ddm, item);
  // A requisite item offers just the one value that it reports.
  EXPECT_EQ(ValueList(ddm.manager(), 8), (std::vector<LONG>{9}));

  auto& manager = ddm.manager();
  // The text goes in narrow and is read back wide, so both conversions are covered along with the
  // stored option.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 298, "Draft", 5), S_OK);
  EXPECT_EQ(ddm.Option("wmName"), "Draft");
  LPCWSTR name = nullptr;
  EXPECT_EQ(manager.GetItemString(298, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Draft");
}

}  // namespace
