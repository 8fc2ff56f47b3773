// Device values over the settings accessors: the overrides of the PCL XL
// version and of setting 346, settings their mode rules out, and what is no
// setting at all.
#include "render/context/device_value.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qvpf {
namespace {

class DeviceValueTest : public ::testing::Test {
 protected:
  DeviceValueTest() {
    scope_.setValues = &table_;
    scope_.hostState = &hostState_;
    scope_.colorDeviceKind = 2;
  }
  // The snapshot holds these values, and the built-in defaults serve the rest.
  void Hold(const std::vector<std::pair<DeviceSettingId, DWORD>>& held) {
    table_ = {};
    for (size_t i = 0; i < held.size(); ++i) table_[i] = {1, held[i].first, kTypeWord, held[i].second};
  }

  SetValueTable table_{};
  DWORD hostState_ = 0;
  DeviceSettingScope scope_;
};

TEST_F(DeviceValueTest, OverridesRulesAndUnknownIds) {
  const struct {
    const char* what;
    DeviceSettingId id;
    WORD type;
    DWORD size;
    std::vector<std::pair<DeviceSettingId, DWORD>> held;
    ULONGLONG value;
  } cases[] = {
      {"8205 without PJL", 8205, kTypeDword, 4, {{336, 1}, {8205, 0x02000000}}, 0x01010802},
      {"8205 with PJL", 8205, kTypeDword, 4, {{336, 0}, {8205, 0x02000105}}, 0x02000105},
      {"346 at 300 dpi", 346, kTypeByte, 1, {{20, 300}, {346, 11}}, 0},
      {"346 at 600 dpi", 346, kTypeByte, 1, {{20, 600}, {346, 11}}, 11},
      {"454 in mode 0", 454, kTypeByte, 1, {{270, 0}, {454, 7}}, 0},
      {"454 in mode 1", 454, kTypeByte, 1, {{270, 1}, {454, 7}}, 7},
      {"278 in mode 0, layout 2", 278, kTypeShort, 2, {{270, 0}, {293, 2}, {278, 5}}, 5},
      {"278 in mode 1, layout 2", 278, kTypeShort, 2, {{270, 1}, {293, 2}, {278, 5}}, 0},
      {"1307 with selector 8", 1307, kTypeFlag, 4, {{271, 8}, {1307, 1}}, 1},
      {"1307 with selector 7", 1307, kTypeFlag, 4, {{271, 7}, {1307, 1}}, 0},
      {"1832 in layout 1: no text", 1832, kTypeString, 8, {{293, 1}}, 0},
      {"20 in two bytes", 20, kTypeShort, 2, {{20, 0x12345}}, 0x2345},
      {"289 is no setting", 289, kTypeWord, 2, {}, kDeviceValueUnknown},
      {"0 is no setting", 0, kTypeWord, 2, {}, kDeviceValueUnknown},
  };
  for (const auto& c : cases) {
    Hold(c.held);
    EXPECT_EQ(QueryDeviceValue(scope_, c.id, c.type, c.size), c.value) << c.what;
  }
  Hold({{293, 2}});
  EXPECT_NE(QueryDeviceValue(scope_, 1832, kTypeString, 8), 0u) << "a text in layout 2";
}

// Edge codes: 257 and 514 short edges, 771 and 1028 long ones, 1542 by the
// paper; the expected kind follows the orientation flag, swapped for two or
// eight pages a sheet in mode 0, and is the type itself in mode 1.
TEST(MediaForTrayTest, TurnsWhenTheEdgeCrossesTheExpectedKind) {
  constexpr WORD kNone = 0xFFFF;
  const struct {
    WORD first, second;
    DWORD paperId, flag;
    BYTE mode;
    DWORD type;
    bool turned;
  } kCases[] = {
      {257, kNone, 9, 0, 0xFF, 1, false},
      {771, kNone, 9, 0, 0xFF, 1, true},
      {1028, kNone, 9, 1, 0xFF, 1, false},
      {514, kNone, 9, 1, 0xFF, 1, true},
      {kNone, 771, 9, 0, 0xFF, 1, true},
      {0, 1028, 9, 0, 0xFF, 1, true},
      {1542, kNone, 8, 0, 0xFF, 1, false},
      {1542, kNone, 9, 0, 0xFF, 1, true},
      {1542, 257, 2, 0, 0xFF, 1, false},
      {1542, 771, 2, 0, 0xFF, 1, true},
      {771, kNone, 9, 0, 0, 2, false},
      {771, kNone, 9, 0, 0, 8, false},
      {771, kNone, 9, 0, 0, 4, true},
      {257, kNone, 9, 0, 1, 2, true},
      {771, kNone, 9, 0, 1, 2, false},
      // No edge: the tray alone does not turn the page.
      {kNone, kNone, 9, 1, 0, 2, false},
      {0, 0, 9, 0, 1, 2, false},
  };
  for (const auto& c : kCases) {
    MediaTrayRequest request{};
    request.edgeCodes = {c.first, c.second};
    request.tray = 1;
    request.paperId = c.paperId;
    request.flag = c.flag;
    request.mode = c.mode;
    request.type = c.type;
    EXPECT_EQ(IsMediaForTray(request), c.turned) << c.first << " " << c.second << " paper " << c.paperId << " flag "
                                                 << c.flag << " mode " << int(c.mode) << " type " << c.type;
  }
}

}  // namespace
}  // namespace Qvpf
