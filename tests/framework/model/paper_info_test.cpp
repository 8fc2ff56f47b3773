// Paper geometry and printable sizes over a manager whose settings and
// paper attributes a test sets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "framework/model/paper_info.h"
#include "support/mock_device_model_mgr.h"

namespace Qvpf {

// Found by argument lookup from the assertions.
bool operator==(const PrintableSize& a, const PrintableSize& b) { return a.width == b.width && a.length == b.length; }
// Without this, gtest would show a failed comparison as raw bytes instead of as "width x length".
void PrintTo(const PrintableSize& size, std::ostream* out) { *out << size.width << " x " << size.length; }

}  // namespace Qvpf

namespace {

using Qvpf::PrintableSize;
using ::testing::_;

// The manager's answers: current options, the paper lists of "PaperSize"
// ("option|attribute"), and option attributes as text.
class PaperManager {
 public:
  // The lambdas hold a pointer to this object and read its maps at the time of each call. A test
  // can therefore change a setting or a paper after construction, but the object must not be
  // copied or moved.
  PaperManager() {
    ON_CALL(mock, GetCurrentOptionA(_, _)).WillByDefault([this](const std::string& feature, std::string& option) {
      const auto found = current.find(feature);
      if (found == current.end()) return E_FAIL;
      option = found->second;
      return S_OK;
    });
    // The setting has to be numeric text here: std::stoi throws on a value such as "PCL".
    ON_CALL(mock, GetCurrentOptionInt(_, _)).WillByDefault([this](const std::string& feature, int& value) {
      const auto found = current.find(feature);
      if (found == current.end()) return E_FAIL;
      value = std::stoi(found->second);
      return S_OK;
    });
    ON_CALL(mock, GetOptionAttributeList(_, _, _, _))
        .WillByDefault([this](const std::string& feature, const std::string& option, const std::string& attribute,
                              std::vector<std::string>& values) {
          const auto found = lists.find(option + "|" + attribute);
          if (feature != "PaperSize" || found == lists.end()) return E_FAIL;
          // The values are appended, so whatever the caller's list already holds stays in front of
          // them.
          values.insert(values.end(), found->second.begin(), found->second.end());
          return S_OK;
        });
    // The answer points into the string kept in the map, so it is valid only until that entry is
    // changed. The size includes the terminating zero. Keys here carry the attribute's full
    // spelling, as in "*PrintableOrigin:", unlike those of the lists.
    ON_CALL(mock, GetOptionAttribute(_, _, _, _, _, _))
        .WillByDefault(
            [this](LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) {
              const auto found = texts.find(std::string(option) + "|" + attribute);
              if (std::string(feature) != "PaperSize" || found == texts.end()) return E_FAIL;
              *type = kADT_ASCII;
              *data = found->second.c_str();
              *size = static_cast<DWORD>(found->second.size() + 1);
              return S_OK;
            });
    // A4 with 4 mm margins all round; A3 with none; a source and a target
    // whose imageable areas are 200 x 287 and 190 x 277 mm.
    AddPaper("A4", 210000, 297000, 4000, 4000, 206000, 293000);
    AddPaper("A3", 297000, 420000, 0, 0, 297000, 420000);
    AddPaper("Src", 210000, 297000, 5000, 5000, 205000, 292000);
    AddPaper("Dst", 200000, 287000, 5000, 5000, 195000, 282000);
    current = {{"PaperSize", "A4"}, {"PDLKind", "PCL"}};
  }

  // The last four arguments are the edges of the imageable area measured from the left and top of
  // the sheet, not margins. A right edge of 206000 on a width of 210000 is a margin of 4000.
  void AddPaper(const std::string& name, LONG width, LONG length, LONG left, LONG top, LONG right, LONG bottom) {
    lists[name + "|PaperDimension"] = {std::to_string(width), std::to_string(length)};
    // The attribute lists bottom, top, right, left, which is not the order of the parameters.
    lists[name + "|ImageableArea"] = {std::to_string(bottom), std::to_string(top), std::to_string(right),
                                      std::to_string(left)};
  }

  PrintableSize Target(const std::string& paper) {
    // Starting from -1 makes a size that was never written differ from every expected one.
    PrintableSize size{-1, -1};
    EXPECT_TRUE(Qvpf::GetTargetPrintableSize(&mock, paper, size));
    return size;
  }

  testing::NiceMock<qvtest::MockDeviceModelMgr> mock;
  std::map<std::string, std::string> current;
  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, std::string> texts;
};

TEST(PaperInfo, LoadReadsTheDimensionAndTheMarginsOfTheImageableArea) {
  PaperManager m;
  m.current["PaperSize"] = "A4";
  // "SameAsPaperSize" stands for the current PaperSize option, here A4. Create has already read
  // the values, so the test does not call Load. The imageable width is 206000 - 4000 = 202000, and
  // the right margin is 210000 - 206000 = 4000.
  const auto info = Qvpf::CPaperInfo::Create(&m.mock, "SameAsPaperSize");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->paperName, "A4");
  EXPECT_EQ(std::vector<LONG>({info->width, info->length, info->imageableWidth, info->imageableLength, info->leftMargin,
                               info->topMargin, info->rightMargin, info->bottomMargin}),
            std::vector<LONG>({210000, 297000, 202000, 289000, 4000, 4000, 4000, 4000}));

  // Values that cannot be read stay 0; the object is still answered.
  m.lists["Bare|PaperDimension"] = {"100000", "150000"};
  m.lists["Short|PaperDimension"] = {"100000"};
  // "Short" gives one number where two are needed, so even its width stays 0. "Bare" has a
  // dimension but no imageable area: Load answers false, yet the width that was read is kept.
  const struct {
    const char* paper;
    bool loads;
    LONG width, imageableWidth;
  } cases[] = {
      {"Missing", false, 0, 0}, {"Short", false, 0, 0}, {"Bare", false, 100000, 0}, {"A3", true, 297000, 297000}};
  for (const auto& c : cases) {
    const auto paper = Qvpf::CPaperInfo::Create(&m.mock, c.paper);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->Load(), c.loads) << c.paper;
    EXPECT_EQ(paper->width, c.width) << c.paper;
    EXPECT_EQ(paper->imageableWidth, c.imageableWidth) << c.paper;
  }
}

TEST(PaperInfo, FitToPaperScaleIsTheSmallerRoundedPercentage) {
  PaperManager m;
  // Each case compares the widths and the lengths and keeps the smaller percentage, rounded to a
  // whole number. From A3 to A4 these are 70.7 and 70.71, which both give 71.
  const struct {
    const char* pdl;
    const char* from;
    const char* to;
    LONG scale;
  } cases[] = {
      {"PCL", "A4", "A4", 100},
      {"PCL", "A4", "A3", 141},
      {"PCL", "A3", "A4", 71},
      {"PS", "Src", "Dst", 95},  // widths 950 + 5 give 95, lengths 965.16 + 5 give 97
      {"PS", "A4", "A4", 100},
      // An empty or unread document paper has no scale.
      {"PCL", "Missing", "A4", 0},
      {"PS", "Missing", "A4", 0},
      {"PCL", "A4", "Missing", 0},
  };
  for (const auto& c : cases) {
    m.current["PDLKind"] = c.pdl;
    EXPECT_EQ(Qvpf::ComputeFitToPaperScale(&m.mock, c.from, c.to), c.scale) << c.pdl << " " << c.from << " " << c.to;
  }
  // A document paper with a width but no length must give 0 and not lead to a division by zero.
  m.AddPaper("Flat", 210000, 0, 0, 0, 210000, 0);
  m.current["PDLKind"] = "PCL";
  EXPECT_EQ(Qvpf::ComputeFitToPaperScale(&m.mock, "Flat", "A4"), 0);
  EXPECT_EQ(Qvpf::ComputeFitToPaperScale(nullptr, "A4", "A4"), 0);
}

TEST(PaperInfo, PrintableSizeFollowsTheLanguageTheOriginAndTheMargins) {
  PaperManager m;
  // Origins count in 1/1200 inch and are cut when converted: 236 x 25400 / 1200 = 4995.3 and 118 x
  // 25400 / 1200 = 2497.7.
  m.texts["A4|*PrintableOrigin:"] = "(236,118)";  // 4995 and 2497 thousandths of a millimetre
  // 120 and 240 convert to 2540 and 5080. Papers whose names begin with QVL_ or QVC_ use this
  // origin, while "Plain", with the same dimensions, gets none.
  m.texts["SpecifySize|*CustPrintableOriginX:"] = "120";
  m.texts["SpecifySize|*CustPrintableOriginY:"] = "240";
  m.lists["QVL_Mine|PaperDimension"] = {"100000", "200000"};
  m.lists["QVC_Shared|PaperDimension"] = {"100000", "200000"};
  m.lists["Plain|PaperDimension"] = {"100000", "200000"};
  const struct {
    const char* pdl;
    const char* margins;
    const char* paper;
    PrintableSize size;
  } cases[] = {
      {"PCL", "Standard", "A4", {200010, 292006}},
      {"PCL", "None", "A4", {210000, 297000}},
      {"PS", "None", "A4", {202000, 289000}},
      {"PCL", "Standard", "QVL_Mine", {94920, 189840}},  // the custom size's origin
      {"PCL", "Standard", "QVC_Shared", {94920, 189840}},
      {"PCL", "Standard", "Plain", {100000, 200000}},  // no origin: 0
  };
  for (const auto& c : cases) {
    m.current["PDLKind"] = c.pdl;
    m.current["Margins"] = c.margins;
    const auto info = Qvpf::CPaperInfo::Create(&m.mock, c.paper);
    PrintableSize size;
    EXPECT_TRUE(Qvpf::GetPrintableSize(&m.mock, c.paper, *info, size));
    EXPECT_EQ(size, c.size) << c.pdl << " " << c.margins << " " << c.paper;
  }
  // Under PS an unreadable imageable area leaves the size as it was.
  m.current["PDLKind"] = "PS";
  // "Plain" has a dimension but no imageable area, which is enough under PCL but not under PS.
  const auto info = Qvpf::CPaperInfo::Create(&m.mock, "Plain");
  PrintableSize size{7, 8};
  EXPECT_FALSE(Qvpf::GetPrintableSize(&m.mock, "Plain", *info, size));
  EXPECT_EQ(size, (PrintableSize{7, 8}));
}

TEST(PaperInfo, PrintableOriginsAreConvertedFromDescriptionUnits) {
  PaperManager m;
  // Both numbers and the parentheses are required, while spaces around the numbers are accepted.
  // 1200 units are one inch, or 25400 thousandths of a millimetre, so 12 gives 254 and 24 gives
  // 508.
  const struct {
    const char* text;
    bool found;
    DWORD x, y;
  } cases[] = {
      {"(1200,600)", true, 25400, 12700},
      {"(0,0)", true, 0, 0},
      {"( 12 , 24 )", true, 254, 508},
      {"(12)", false, 0, 0},
      {"12,24", false, 0, 0},
  };
  for (const auto& c : cases) {
    m.texts["A4|*PrintableOrigin:"] = c.text;
    // Reset for each case, so a rejected text has to leave both values at 0.
    DWORD x = 0, y = 0;
    EXPECT_EQ(Qvpf::GetPrintableOrigin(&m.mock, "SameAsPaperSize", x, y), c.found) << c.text;
    EXPECT_EQ(std::vector<DWORD>({x, y}), std::vector<DWORD>({c.x, c.y})) << c.text;
  }
  DWORD x = 0, value = 0;
  // A3 has no origin text, so the call fails; one variable can serve for both results because
  // neither is used.
  EXPECT_FALSE(Qvpf::GetPrintableOrigin(&m.mock, "A3", x, x));
  EXPECT_FALSE(Qvpf::GetCustomPrintableOrigin(&m.mock, "*CustPrintableOriginX:", value));
}

TEST(PaperInfo, SourceUsesTheImageableAreaOnlyWhenAllFourSettingsHold) {
  PaperManager m;
  m.texts["A4|*PrintableOrigin:"] = "(236,118)";
  // With all four in place the imageable area of 202000 x 289000 is used. Any one of them changed
  // falls back to the size computed from the printable origin.
  const std::map<std::string, std::string> all = {
      {"ImageableAreaSetting", "On"}, {"SpecifyMargins", "On"}, {"PDLKind", "MRQ"}, {"Margins", "Standard"}};
  const PrintableSize imageable{202000, 289000}, byOrigin{200010, 292006};
  // The empty key is the case without a change; the other entries each replace one setting.
  const std::map<std::string, std::string> changes = {
      {"", ""}, {"ImageableAreaSetting", "Off"}, {"SpecifyMargins", "Off"}, {"PDLKind", "PCL"}, {"Margins", "Wide"}};
  for (const auto& [changed, value] : changes) {
    // The settings are restored in each round, so exactly one differs from the full set.
    m.current = all;
    m.current["PaperSize"] = "A4";
    if (!changed.empty()) m.current[changed] = value;
    PrintableSize size;
    ASSERT_TRUE(Qvpf::GetSourcePrintableSize(&m.mock, "A4", size));
    EXPECT_EQ(size, changed.empty() ? imageable : byOrigin) << changed;
  }
}

TEST(PaperInfo, MarginShiftWiderThanItsMarginTakesItsPlace) {
  PaperManager m;
  // The shift is in tenths of a millimetre: 100 is 10000 thousandths. It replaces the 4000 margin
  // on its own side while the opposite margin stays, so the width is 210000 - 10000 - 4000 =
  // 196000. A shift within the margin takes nothing off, not even the margins.
  const struct {
    const char* position;
    const char* side;
    const char* pdl;
    PrintableSize size;
  } cases[] = {
      {"Portrait_Left", "100", "PCL", {196000, 297000}},  {"Landscape_Top", "100", "PCL", {196000, 297000}},
      {"Portrait_Left", "30", "PCL", {210000, 297000}},  // 3 mm is within the 4 mm margin
      {"Portrait_Right", "100", "PCL", {196000, 297000}}, {"Landscape_Left", "100", "PCL", {210000, 283000}},
      {"Portrait_Top", "100", "PCL", {210000, 283000}},   {"NoShift", "100", "PCL", {210000, 297000}},
      {"Portrait_Left", "100", "PS", {202000, 289000}},  // never under PostScript
  };
  for (const auto& c : cases) {
    m.current = {{"PaperSize", "A4"},
                 {"PDLKind", c.pdl},
                 {"MarginShiftAutoFit", "On"},
                 {"MarginShiftPosition", c.position},
                 {"MarginShiftSide1", c.side}};
    EXPECT_EQ(m.Target("SameAsPaperSize"), c.size) << c.position << " " << c.side << " " << c.pdl;
  }
  // The position and the shift of 100 are left from the last case and would give a width of 196000
  // under PCL if the fit were still on.
  m.current["MarginShiftAutoFit"] = "Off";
  m.current["PDLKind"] = "PCL";
  EXPECT_EQ(m.Target("A4"), (PrintableSize{210000, 297000}));
}

TEST(PaperInfo, PosterTilesMultiplyTheTarget) {
  PaperManager m;
  // The mode reads as columns x rows. 2x2 doubles both sides, and 3x1 gives 3 x 210000 by 297000.
  // For 1x2 the sheet lies on its side, so its length of 297000 becomes the width and 2 x 210000
  // the length.
  const struct {
    const char* mode;
    bool read;
    PrintableSize size;
  } cases[] = {
      {"2x2", true, {420000, 594000}}, {"1x2", true, {297000, 420000}},  // one column of two turns: (length, width x 2)
      {"3x1", true, {630000, 297000}}, {"2x", false, {210000, 297000}}, {"22", false, {210000, 297000}},
  };
  for (const auto& c : cases) {
    m.current = {{"PaperSize", "A4"}, {"PDLKind", "PCL"}, {"PageLayout", "Poster"}, {"PosterMode", c.mode}};
    WORD columns = 0, rows = 0;
    EXPECT_EQ(Qvpf::GetPosterTiles(&m.mock, columns, rows), c.read) << c.mode;
    // A mode that cannot be read does not make the target fail: the size of a single sheet is
    // answered.
    EXPECT_EQ(m.Target("A4"), c.size) << c.mode;
  }
  // The mode alone has no effect; without the Poster layout the target stays one sheet.
  m.current["PageLayout"] = "Normal";
  m.current["PosterMode"] = "2x2";
  EXPECT_EQ(m.Target("A4"), (PrintableSize{210000, 297000}));
  m.current.erase("PosterMode");
  WORD columns = 9, rows = 9;
  EXPECT_FALSE(Qvpf::GetPosterTiles(&m.mock, columns, rows));
}

TEST(PaperInfo, OptionEqualityNeedsAReadableSetting) {
  PaperManager m;
  EXPECT_TRUE(Qvpf::IsOptionEqual(&m.mock, "PDLKind", "PCL"));
  EXPECT_FALSE(Qvpf::IsOptionEqual(&m.mock, "PDLKind", "pcl"));
  // An unreadable setting is not the same as an empty one, so comparing it with "" answers false.
  // The comparison above is also case-sensitive.
  EXPECT_FALSE(Qvpf::IsOptionEqual(&m.mock, "Missing", ""));
  EXPECT_FALSE(Qvpf::IsOptionEqual(nullptr, "PDLKind", "PCL"));
}

}  // namespace
