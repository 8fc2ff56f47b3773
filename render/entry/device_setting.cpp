/*
 * Holds the starting rows of the settings snapshot, each unset with value zero, and sizes a typed
 * value in bytes.
 */
#include "render/entry/device_setting.h"

namespace Qvpf {

// A new setting goes before the closing row of id 0, and SetValueTable's size grows with it.
const SetValueTable kInitialSetValueTable = {{
    {0, 455, kTypeByte, 0},
    {0, 270, kTypeByte, 0},
    {0, 454, kTypeByte, 0},
    {0, 1335, kTypeFlag, 0},
    {0, 346, kTypeByte, 0},
    {0, 20, kTypeShort, 0},
    {0, 21, kTypeShort, 0},
    {0, 292, kTypeByte, 0},
    {0, 17, kTypeShort, 0},
    {0, 1307, kTypeFlag, 0},
    {0, 467, kTypeByte, 0},
    {0, 291, kTypeByte, 0},
    {0, 0, 0, 0},
}};

DWORD SettingTypeSize(WORD type) {
  switch (type) {
    case kTypeFlag:
    case kTypeInt:
    case kTypeDword:
    case kTypeLong: return 4;
    case kTypeShort:
    case kTypeWord: return 2;
    case kTypeString:
    case kTypeBinary: return 8;
    case kTypeByte: return 1;
    default: return 0;
  }
}

}  // namespace Qvpf
