#include "render/entry/device_setting.h"

#include <gtest/gtest.h>

namespace Qvpf {
namespace {

TEST(SettingTypeSize, CarriedBytesByTypeAndNoneForFloatOrUnknown) {
  const struct {
    WORD type;
    DWORD size;
  } cases[] = {{kTypeFlag, 4},  {kTypeShort, 2}, {kTypeWord, 2},   {kTypeInt, 4},  {kTypeDword, 4}, {kTypeString, 8},
               {kTypeFloat, 0}, {kTypeByte, 1},  {kTypeBinary, 8}, {kTypeLong, 4}, {0, 0},          {11, 0}};
  for (const auto& c : cases) EXPECT_EQ(SettingTypeSize(c.type), c.size) << "type " << c.type;
}

}  // namespace
}  // namespace Qvpf
