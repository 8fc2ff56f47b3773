// An administrator's customization of a feature, read through the device
// model manager; and numbers in wide text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/model/customize_info.h"
#include "support/mock_device_model_mgr.h"

namespace {

using Qvpf::CCustomizeInfo;
using ::testing::_;
using ::testing::DoAll;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::SetArgReferee;

using Values = std::vector<std::string>;

// A manager whose "*CustomizeFlag:" and "DefaultOption" of "Duplex" are as
// given (an empty list: the attribute is missing) and whose current option
// is `current`.
class CustomizedManager {
 public:
  CustomizedManager(const Values& flags, const Values& defaults, const std::string& current = "None") {
    Answer("*CustomizeFlag:", flags);
    Answer("DefaultOption", defaults);
    ON_CALL(manager, GetCurrentOptionA("Duplex", _)).WillByDefault(DoAll(SetArgReferee<1>(current), Return(S_OK)));
  }

  NiceMock<qvtest::MockDeviceModelMgr> manager;

 private:
  void Answer(const std::string& attribute, const Values& values) {
    ON_CALL(manager, GetFeatureAttributeList("Duplex", attribute, _))
        .WillByDefault(DoAll(SetArgReferee<2>(values), Return(values.empty() ? E_FAIL : S_OK)));
  }
};

TEST(CustomizeInfo, FlagsOfTheFeature) {
  const struct {
    Values flags;
    bool locked;
    bool customized;
  } cases[] = {
      {{"NotChange"}, true, true},
      {{"DefaultOption"}, false, true},
      {{"None"}, false, false},
      {{"Other"}, false, false},
      {{"DefaultOption", "NotChange"}, false, true},  // only the first value counts
      {{}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.empty() ? "(missing)" : c.flags.front());
    CustomizedManager source(c.flags, {"DuplexLongEdge"});
    CCustomizeInfo info(&source.manager);
    EXPECT_EQ(info.IsLocked("Duplex"), c.locked);
    EXPECT_EQ(info.HasCustomizedDefault("Duplex"), c.customized);
    Qvpf::CCustomizeState state;
    EXPECT_EQ(info.GetCustomizeFlags("Duplex", state), !c.flags.empty());
  }
}

TEST(CustomizeInfo, DefaultAndCurrentOptions) {
  CustomizedManager source({"NotChange"}, {"DuplexLongEdge", "None"}, "DuplexLongEdge");
  CCustomizeInfo info(&source.manager);
  std::string option;
  ASSERT_TRUE(info.GetDefaultOption("Duplex", option));
  EXPECT_EQ(option, "DuplexLongEdge");
  EXPECT_TRUE(info.IsLockedToOption("Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(info.IsLockedToOption("Duplex", "None"));
  EXPECT_TRUE(info.IsCurrentDefaultOption("Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(info.IsCurrentDefaultOption("Duplex", "None"));

  // The current option must be the default too.
  CustomizedManager moved({"DefaultOption"}, {"DuplexLongEdge"}, "None");
  CCustomizeInfo other(&moved.manager);
  EXPECT_FALSE(other.IsLockedToOption("Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(other.IsCurrentDefaultOption("Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(other.IsCurrentDefaultOption("Duplex", "None"));

  CustomizedManager missing({"NotChange"}, {});
  CCustomizeInfo none(&missing.manager);
  option = "kept";
  EXPECT_FALSE(none.GetDefaultOption("Duplex", option));
  EXPECT_EQ(option, "kept");
  EXPECT_FALSE(none.IsLockedToOption("Duplex", "None"));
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
