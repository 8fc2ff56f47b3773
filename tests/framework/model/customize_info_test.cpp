// An administrator's customization of a feature, read through the device
// model manager; and numbers in wide text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/model/customize_info.h"
#include "support/model_managers.h"

namespace {

using Qvpf::CCustomizeInfo;

using Values = std::vector<std::string>;

// A customized driver whose "Duplex" carries these "*CustomizeFlag:"
// statements (none: the feature has no such statement), and the customized
// default "DuplexLongEdge" over the description's default "None".
std::string DuplexText(const Values& flags) {
  std::string text = "*CustomizedDriver: True\n*Feature: Duplex\n{\n";
  for (const std::string& flag : flags) text += "    *CustomizeFlag: " + flag + "\n";
  return text +
         "    *CustomizedDefault: DuplexLongEdge\n"
         "    *DefaultOption: None\n"
         "    *Option: None\n    {\n    }\n"
         "    *Option: DuplexLongEdge\n    {\n    }\n"
         "}\n";
}

TEST(CustomizeInfo, FlagsOfTheFeature) {
  const struct {
    Values flags;
    const char* feature;
    bool locked;
    bool customized;
    bool found;
  } cases[] = {
      {{"NotChange"}, "Duplex", true, true, true},
      {{"DefaultOption"}, "Duplex", false, true, true},
      {{"None"}, "Duplex", false, false, true},
      {{"Other"}, "Duplex", false, false, true},
      {{"DefaultOption NotChange"}, "Duplex", false, true, true},  // only the first value counts
      {{}, "Duplex", false, false, true},                          // no statement reads as "None"
      {{"NotChange"}, "Simplex", false, false, false},             // a feature the description lacks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + " " + (c.flags.empty() ? "(no flag)" : c.flags.front()));
    qvtest::TextModelManager source(DuplexText(c.flags));
    CCustomizeInfo info(&source.manager());
    EXPECT_EQ(info.IsLocked(c.feature), c.locked);
    EXPECT_EQ(info.HasCustomizedDefault(c.feature), c.customized);
    Qvpf::CCustomizeState state;
    EXPECT_EQ(info.GetCustomizeFlags(c.feature, state), c.found);
  }
}

TEST(CustomizeInfo, DefaultAndCurrentOptions) {
  // Locked: the current option is the customized default.
  qvtest::TextModelManager locked(DuplexText({"NotChange"}));
  CCustomizeInfo info(&locked.manager());
  std::string option;
  ASSERT_TRUE(info.GetDefaultOption("Duplex", option));
  EXPECT_EQ(option, "DuplexLongEdge");
  EXPECT_TRUE(info.IsLockedToOption("Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(info.IsLockedToOption("Duplex", "None"));
  EXPECT_TRUE(info.IsCurrentDefaultOption("Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(info.IsCurrentDefaultOption("Duplex", "None"));

  // The current option must be the default too.
  qvtest::TextModelManager moved(DuplexText({"DefaultOption"}));
  ASSERT_EQ(moved.manager().SetCurrentOptionA("Duplex", "None"), S_OK);
  CCustomizeInfo other(&moved.manager());
  EXPECT_FALSE(other.IsLockedToOption("Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(other.IsCurrentDefaultOption("Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(other.IsCurrentDefaultOption("Duplex", "None"));

  // A feature without a default leaves the option as it was.
  option = "kept";
  EXPECT_FALSE(info.GetDefaultOption("Simplex", option));
  EXPECT_EQ(option, "kept");
  EXPECT_FALSE(info.IsLockedToOption("Simplex", "None"));
}

TEST(CustomizeInfo, WithoutASourceNothingIsCustomized) {
  CCustomizeInfo info(static_cast<Qvpf::IDeviceModelMgr*>(nullptr));
  Values values;
  EXPECT_EQ(info.GetAttributeValues("Duplex", "DefaultOption", values), E_FAIL);
  Qvpf::CCustomizeState state;
  EXPECT_FALSE(info.GetCustomizeFlags("Duplex", state));
  EXPECT_FALSE(info.IsLocked("Duplex"));
  EXPECT_FALSE(info.HasCustomizedDefault("Duplex"));
  std::string option;
  EXPECT_FALSE(info.GetDefaultOption("Duplex", option));
  EXPECT_FALSE(info.IsLockedToOption("Duplex", "None"));
  EXPECT_FALSE(info.IsCurrentDefaultOption("Duplex", "None"));
  CCustomizeInfo cacheless(static_cast<Qvpf::CDMLiteAccess*>(nullptr));
  EXPECT_EQ(cacheless.GetAttributeValues("Duplex", "DefaultOption", values), E_FAIL);
}

TEST(ParseWideNumber, DecimalAndHexadecimalText) {
  const struct {
    std::u16string text;
    bool parsed;
    int value;
  } cases[] = {
      {u"0x1A", true, 26},
      {u"26", true, 26},
      {u"0X1a", true, 26},
      {u"0", true, 0},
      {u"0x", false, 0},
      {u"", false, 0},
      {u"-1", false, 0},
      {u"12a", false, 0},
      {u"0x1G", false, 0},
      {u" 1", false, 0},
      {u"0xFFFFFFFF", true, -1},
      {u"4294967296", true, 0},  // no overflow check: the low 32 bits
      {u"0x123456789", true, 0x23456789},
  };
  for (const auto& c : cases) {
    int value = 12345;
    EXPECT_EQ(Qvpf::ParseWideNumber(c.text, &value), c.parsed);
    EXPECT_EQ(value, c.parsed ? c.value : 12345);
  }
  EXPECT_FALSE(Qvpf::ParseWideNumber(u"1", nullptr));
}

}  // namespace
