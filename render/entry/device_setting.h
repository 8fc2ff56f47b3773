// Device settings by numeric id: the render core reads every device setting
// (resolution, copies, colour mode, PJL switch, form folder, annotation texts
// ...) by a 16-bit id, never by feature keyword. A value comes from the
// render context's snapshot of twelve settings, else from the DEVMODE-bound
// device model manager, else from the built-in default blocks (a colour and a
// black-and-white variant), else from a fixed fallback; dependent and
// applicability rules then adjust it. Writes go only to the manager.
//
// Statuses: 0 a value was delivered or the write stored (or ignored),
// 16 not available or refused.
#pragma once

#include <array>
#include <cstddef>

#include <win/windows.h>

namespace Qvpf {

class CDeviceModelMgrDdm;

using DeviceSettingId = WORD;

// Value types, shared with the compiled device data.
enum SettingValueType : WORD {
  kTypeFlag = 1,
  kTypeShort = 2,
  kTypeWord = 3,
  kTypeInt = 4,
  kTypeDword = 5,
  kTypeString = 6,
  kTypeFloat = 7,
  kTypeByte = 8,
  kTypeBinary = 9,
  kTypeLong = 10,
};

inline constexpr WORD kSettingDelivered = 0;
inline constexpr WORD kSettingNotAvailable = 16;

// One entry of the snapshot the render context keeps of its most-read
// settings; 12 bytes, as the context lays it out.
struct SetValueEntry {
  DWORD isSet;  // 1 when value holds the snapshot
  WORD id;      // 0 ends the table
  WORD valueType;
  DWORD value;
};
static_assert(sizeof(SetValueEntry) == 12);
static_assert(offsetof(SetValueEntry, id) == 4 && offsetof(SetValueEntry, valueType) == 6);
static_assert(offsetof(SetValueEntry, value) == 8);

// Twelve settings and the ending entry of id 0.
using SetValueTable = std::array<SetValueEntry, 13>;

// The table as ResetPropertyDefaults starts it: the order matters, a rule
// that reads another setting (454 and 291 read 270) finds the earlier entry
// already taken.
extern const SetValueTable kInitialSetValueTable;

// What the accessors need of a render context: its snapshot, whether the
// snapshot is taken, the manager bound to the job's DEVMODE (null when the
// PDEV has none) and the colour device kind (1 black and white).
struct DeviceSettingScope {
  SetValueTable* setValues = nullptr;
  DWORD* hostState = nullptr;  // bit kDefaultsLoaded marks a taken snapshot
  CDeviceModelMgrDdm* manager = nullptr;
  BYTE colorDeviceKind = 0;
};

inline constexpr DWORD kDefaultsLoaded = 0x1000;

// Bytes a value of the type carries (strings and binary blocks as a
// pointer); 0 for a type the accessors do not deliver, floats included.
DWORD SettingTypeSize(WORD type);

}  // namespace Qvpf
