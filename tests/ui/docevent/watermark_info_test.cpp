// The current watermark read from the sample printer's settings into its
// record and written back, with the time stamp in the user's locale.
#include <gtest/gtest.h>

#include <string>

#include <win/testing.h>

#include "support/model_managers.h"
#include "ui/docevent/watermark_info.h"

namespace {

// Fills a WatermarkLayout from the sample printer's settings through CWatermarkInfo and checks its
// codes and text fields against the options set beforehand. Tests write the options by name, read
// the record with GetWatermarkLayout and compare; one goes the other way, changing info.layout and
// storing it with ComposeWatermarkText. The fixture owns a fresh manager for each test, while the
// locale and clock are set outside it, so the teardown resets them.
class WatermarkInfo : public testing::Test {
 protected:
  void TearDown() override { qvtest::Reset(); }
  Qvpf::CDeviceModelMgr& manager() { return sample_.manager(); }
  // A failed assertion here returns from this helper only, so the test body goes on; the message
  // names the option that was refused.
  void Set(const char* feature, const std::string& value) {
    ASSERT_EQ(manager().SetCurrentOptionA(feature, value), S_OK) << feature << "=" << value;
  }
  std::string Get(const char* feature) {
    std::string value;
    EXPECT_EQ(manager().GetCurrentOptionA(feature, value), S_OK) << feature;
    return value;
  }
  qvtest::SampleModelManager sample_;
};

TEST_F(WatermarkInfo, TheRecordHoldsTheSettings) {
  Set("wmType", "Bitmap");
  ASSERT_EQ(manager().SetCurrentOptionW("wmText", u"Kept for a bitmap too"), S_OK);
  ASSERT_EQ(manager().SetCurrentOptionW("wmBitmap", u"C:\\marks\\logo.bmp"), S_OK);
  Set("wmAngle", "30");
  Set("wmDensity", "40");
  Set("wmPosition", "RightBottom");
  Set("wmHorizontal", "-50");
  Set("wmBorder", "Square");
  Set("wmRepeatOnWholePage", "On");
  Qvpf::WatermarkLayout layout{};
  ASSERT_TRUE(Qvpf::CWatermarkInfo(manager()).GetWatermarkLayout(layout));
  EXPECT_EQ(layout.type, Qvpf::kWatermarkBitmap);
  EXPECT_EQ(std::u16string(layout.text), u"Kept for a bitmap too");
  EXPECT_EQ(std::u16string(layout.bitmapPath), u"C:\\marks\\logo.bmp");
  EXPECT_EQ(layout.angle, 30);
  EXPECT_EQ(layout.density, 40);
  // The test sets no wmScale, so 100 comes from the sample printer's own settings.
  EXPECT_EQ(layout.scale, 100);
  // Position codes start at 0 for LeftTop and pass 4 for Center to reach 8 for RightBottom.
  EXPECT_EQ(layout.position, 8);
  EXPECT_EQ(layout.horizontalOffset, -50);
  EXPECT_EQ(layout.border, Qvpf::kBorderSquare);
  EXPECT_EQ(layout.repeat, 1);
  EXPECT_EQ(layout.font.lfHeight, 72) << "the description's default font, in points";
}

TEST_F(WatermarkInfo, ATimeStampIsTheLocalTimeInTheUsersLocale) {
  qvtest::SetLocale(0x0407);
  // The fields are a SYSTEMTIME: Thursday 17 December 2026, 13:05:09. The 60 minutes are added for
  // local time, which gives 14:05:09 and UTC+01:00 in the texts below.
  qvtest::SetClock({2026, 12, 4, 17, 13, 5, 9, 0}, 60);
  Set("wmType", "TimeStamp");
  ASSERT_EQ(manager().SetCurrentOptionW("wmText", u"not read"), S_OK);
  const struct {
    const char* format;
    const char16_t* text;
  } cases[] = {{"Date", u"17.12.2026"},
               {"TimeAndTimeZone", u"14:05:09 UTC+01:00"},
               {"WeekdayDateTimeAndTimeZone", u"Do 17.12.2026 14:05:09 UTC+01:00"}};
  for (const auto& c : cases) {
    Set("wmTimeFormat", c.format);
    Qvpf::WatermarkLayout layout{};
    ASSERT_TRUE(Qvpf::CWatermarkInfo(manager()).GetWatermarkLayout(layout)) << c.format;
    EXPECT_EQ(std::u16string(layout.text), c.text);
  }
  // The same moment in US English: month first, and 14:05:09 becomes 2:05:09 PM.
  qvtest::SetLocale(0x0409);
  Set("wmTimeFormat", "DateAndTime");
  Qvpf::WatermarkLayout layout{};
  ASSERT_TRUE(Qvpf::CWatermarkInfo(manager()).GetWatermarkLayout(layout));
  EXPECT_EQ(std::u16string(layout.text), u"12/17/2026 2:05:09 PM");
}

TEST_F(WatermarkInfo, CodesOutsideTheTablesAreNotStored) {
  Qvpf::CWatermarkInfo info(manager());
  Qvpf::WatermarkLayout layout{};
  ASSERT_TRUE(info.GetWatermarkLayout(layout));
  // The names are kept before the change, so the comparison below does not depend on the sample's
  // defaults.
  const std::string position = Get("wmPosition"), border = Get("wmBorder");
  // Codes 99 and 3 have no option name to write, while angle 15 and repeat 1 do; the valid ones
  // must get through in the same call.
  info.layout.position = 99;
  info.layout.border = 3;
  info.layout.timeFormat = 9;
  info.layout.angle = 15;
  info.layout.repeat = 1;
  EXPECT_TRUE(info.ComposeWatermarkText()) << "the other values are stored";
  EXPECT_EQ(Get("wmAngle"), "15");
  EXPECT_EQ(Get("wmRepeatOnWholePage"), "On");
  EXPECT_EQ(Get("wmPosition"), position) << "an unknown position is not stored";
  EXPECT_EQ(Get("wmBorder"), border) << "an unknown border is not stored";
}

TEST_F(WatermarkInfo, LongTextsAreCutToTheirFields) {
  // At 80 characters the text is 16 longer than the 64 the field may hold.
  const std::u16string longText(80, u'W');
  ASSERT_EQ(manager().SetCurrentOptionW("wmText", longText), S_OK);
  Qvpf::WatermarkLayout layout{};
  ASSERT_TRUE(Qvpf::CWatermarkInfo(manager()).GetWatermarkLayout(layout));
  EXPECT_LE(std::u16string(layout.text).size(), 64u);
  // The terminator must stand at index 64 at the latest, or reading the field as a string would
  // run past its end.
  EXPECT_EQ(layout.text[64], 0);
}

TEST_F(WatermarkInfo, PositionNamesAreMatchedExactly) {
  EXPECT_EQ(Qvpf::PositionFromName("Center"), 4);
  EXPECT_EQ(Qvpf::PositionFromName("RightBottom"), 8);
  EXPECT_FALSE(Qvpf::PositionFromName("Centre"));
  EXPECT_FALSE(Qvpf::PositionFromName("center"));
  EXPECT_STREQ(Qvpf::PositionName(0), "LeftTop");
  EXPECT_EQ(Qvpf::PositionName(9), nullptr);
}

}  // namespace
