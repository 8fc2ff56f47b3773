// The special settings of a model's section of a ".cfg" file: the section
// chosen by the model's name, overrides with their marks, switches, and the
// values the file may hold.
#include "render/context/special_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "framework/base/text_convert.h"
#include "support/machine_root.h"

namespace Qvpf {
namespace {

using Override = std::tuple<uint16_t, uint32_t, uint16_t>;
using Switch = std::pair<uint16_t, uint32_t>;

class SpecialSettingsTest : public ::testing::Test {
 protected:
  // The file C:\special.cfg with the text.
  std::u16string Write(const std::string& text) {
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before a test reads it. Binary mode keeps the line ends as written.
    std::ofstream(root_.c_drive("special.cfg"), std::ios::binary) << text;
    return u"C:\\special.cfg";
  }
  // Flattened to tuples of id, value and marks, so that one comparison covers the content, the
  // count and the order of the overrides.
  static std::vector<Override> Overrides(const SpecialSettings& settings) {
    std::vector<Override> out;
    for (const SpecialOverride& o : settings.overrides) out.emplace_back(o.id, o.value, o.marks);
    return out;
  }
  static std::vector<Switch> Switches(const SpecialSettings& settings) {
    std::vector<Switch> out;
    for (const SpecialSwitch& s : settings.switches) out.emplace_back(s.code, s.value);
    return out;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(SpecialSettingsTest, ModelNameChoosesItsSectionElseTheDefaultOne) {
  const std::u16string path = Write(
      "[default]\nColorMode.default=gray\n"
      "[QV_Color_MFP_5500_Plus]\nColorMode.default=color\n"
      "[Empty_Model]\n");
  // Spaces, slashes and hyphens of the model name match underscores in the section name, and case
  // does not count: "QV Color/MFP-5500 Plus" finds [QV_Color_MFP_5500_Plus]. "Other Model" has no
  // section and takes the default one. "Empty Model" has a section with no entries, which gives
  // null and does not fall back to the default.
  const struct {
    const char16_t* model;
    uint32_t value;  // 0: no settings
  } cases[] = {
      {u"QV Color/MFP-5500 Plus", 2}, {u"qv color mfp 5500 plus", 2}, {u"Other Model", 1}, {u"Empty Model", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.model));
    const auto settings = ReadSpecialSettings(c.model, path);
    ASSERT_EQ(settings != nullptr, c.value != 0);
    if (settings) {
      // Setting 270 is the colour mode: gray reads as 1 and color as 2, so the value tells which
      // section was used.
      EXPECT_EQ(Overrides(*settings), (std::vector<Override>{{270, c.value, kMarkDefault}}));
    }
  }
  EXPECT_EQ(ReadSpecialSettings(u"Other Model", u"C:\\missing.cfg"), nullptr);
}

TEST_F(SpecialSettingsTest, OverridesCarryTheirMarksInReverseTableOrder) {
  const std::u16string path = Write(
      "[default]\n"
      "ColorMode.default=gray\n"
      "colormode.ENFORCED=color\n"  // keys match without case; enforced wins
      "duplex.display=dimout\n"     // a display mark alone
      "staple.default=3\n"
      "staple.display=hide\n"
      "punch.display=7\n"  // no display value: nothing
      "Option_HardDisk.default=maybe\n"
      "Option_Finisher.default=FinisherC_Booklet\n"
      "Option_Punch.enforced=hole3\n");
  const auto settings = ReadSpecialSettings(u"M", path);
  ASSERT_TRUE(settings);
  // Default and display lines of one key join in a single entry, as staple's 3 carries both marks.
  // Finisher and punch options share id 4359 yet stay two entries. Duplex has only a display line,
  // so its value is 0. "maybe" is no known value, so the hard disk line leaves nothing.
  EXPECT_EQ(Overrides(*settings), (std::vector<Override>{{4359, 1, kMarkEnforced},
                                                         {4359, 5, kMarkDefault},
                                                         {320, 3, kMarkDefault | kMarkHidden},
                                                         {16, 0, kMarkDimmed},
                                                         {270, 2, kMarkEnforced}}));
  EXPECT_TRUE(settings->switches.empty());
}

TEST_F(SpecialSettingsTest, SwitchesTakeTheirValues) {
  const std::u16string path = Write(
      "[default]\nMONOCOLOR_PRINT=on\nSECURE_PRINT=later\nbanner_print=false\nLOG=12\nUSE_SPECIAL1=1\n"
      "Special1.default=on\n");
  const auto settings = ReadSpecialSettings(u"M", path);
  ASSERT_TRUE(settings);
  // "later" cannot be read as a value, so SECURE_PRINT yields no switch, while banner_print=false
  // yields one with value 0. The order is not that of the file: LOG is written fourth and comes
  // first.
  EXPECT_EQ(Switches(*settings),
            (std::vector<Switch>{
                {kSwitchLog, 12}, {kSwitchBannerPrint, 0}, {kSwitchMonocolorPrint, 1}, {kSwitchUseSpecial1, 1}}));
  // Special1.default has the form of an override and lands there, apart from the USE_SPECIAL1
  // switch.
  EXPECT_EQ(Overrides(*settings), (std::vector<Override>{{5153, 1, kMarkDefault}}));
}

TEST(SpecialValueTest, KeywordsAndLeadingDigits) {
  // A keyword must match the whole text, in either case, so "on " with its space is refused.
  // Otherwise the digits at the start count up to the first other character: "12mm" is 12, "mm12"
  // nothing. A sign is not accepted, and a number above 4294967295 is refused, not wrapped.
  const struct {
    const char16_t* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {u"ON", true, 1},
      {u"Off", true, 0},
      {u"auto_color", true, 0},
      {u"show", true, 2},
      {u"inch_series", true, 4},
      {u"option7", true, 7},
      {u"FinisherA", true, 10},
      {u"PCC", true, 2},
      {u"42", true, 42},
      {u"12mm", true, 12},
      {u"4294967295", true, 0xFFFFFFFF},
      {u"4294967296", false, 0},
      {u"mm12", false, 0},
      {u"", false, 0},
      {u"-1", false, 0},
      {u"on ", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t value = 99;
    EXPECT_EQ(ParseSpecialValue(c.text, value), c.ok) << WideToUtf8(c.text);
    // Only an accepted text has its value compared; what a refused one leaves in the variable is
    // not tested.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << WideToUtf8(c.text);
    }
  }
}

TEST_F(SpecialSettingsTest, LongValuesAreCutToTheirFirst31Characters) {
  // The staple value is 30 zeros and "123", 33 characters. Uncut it would read as 123; cut to 31
  // it ends in the first digit and reads as 1. The punch value has exactly 31 characters and keeps
  // its last digit.
  const std::u16string path =
      Write("[default]\nColorMode.default=" + std::string(31, '1') + "x\n" + "staple.default=" + std::string(30, '0') +
            "123" + "\n" + "punch.default=" + std::string(30, '0') + "1" + "\n");
  const auto settings = ReadSpecialSettings(u"M", path);
  ASSERT_TRUE(settings);
  // 32 characters stay whole (a number too large: no value); 33 are cut to
  // 31 ("0...01"); 31 stay.
  EXPECT_EQ(Overrides(*settings), (std::vector<Override>{{341, 1, kMarkDefault}, {320, 1, kMarkDefault}}));
}

}  // namespace
}  // namespace Qvpf
