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

// The settings that several parts of the render core read by id.
inline constexpr DeviceSettingId kOrientationSetting = 7;
inline constexpr DeviceSettingId kResolutionSetting = 20;
inline constexpr DeviceSettingId kModeSetting = 270;
inline constexpr DeviceSettingId kSelectorSetting = 271;
inline constexpr DeviceSettingId kLayoutModeSetting = 293;
inline constexpr DeviceSettingId kPjlOffSetting = 336;
inline constexpr DeviceSettingId kPatternResolutionSetting = 348;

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

// Bytes of a number of the type: every type but BYTE, SHORT and WORD takes 4.
constexpr DWORD NumberWidth(WORD type) {
  return type == kTypeByte ? 1 : (type == kTypeShort || type == kTypeWord) ? 2 : 4;
}
// Bytes of a stored default: a string or binary block takes its capacity.
constexpr DWORD StoredWidth(WORD storedType, DWORD capacity) {
  return storedType == kTypeString || storedType == kTypeBinary ? capacity : NumberWidth(storedType);
}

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

// What the id space says of one setting.
struct PropertyDescriptor {
  WORD type = 0;   // the type the accessors deliver
  DWORD size = 0;  // bytes by that type
  WORD storedType = 0;
  DWORD capacity = 0;  // of a string or binary default, in bytes
  // The default in the block the colour device kind selects; null for a
  // flag bit, which keeps none.
  const BYTE* defaultValue = nullptr;
};

// False for an id in no descriptor list (id 0 included) and for a type the
// accessors do not deliver.
bool FindPropertyDescriptor(const DeviceSettingScope& scope, DeviceSettingId id, PropertyDescriptor* descriptor);

// valueType and size in: the type and byte count the caller wants (a size of
// 0 asks by the setting's own type; a type counts only with a non-zero
// size); out: what was delivered. `out` takes at least 8 bytes for strings
// (a pointer, valid while the manager or the plug-in lives) and binary
// values (zero bytes). A value never exceeds a size the caller gave.
WORD GetDeviceSetting(DeviceSettingId id, const DeviceSettingScope& scope, WORD* valueType, DWORD* size, void* out);
// The value asked by the size of `type`, zero-extended (for type 6 the string
// pointer); 0 when it is not available and for types 7, 9, 10 and others.
ULONGLONG GetDeviceSettingValue(const DeviceSettingScope& scope, DeviceSettingId id, WORD type);
// Hands the value to the manager; a string or binary id is ignored (0).
// 16 for an id that is no setting, without a manager, or when it refuses.
// The snapshot is left as it is.
WORD SetDeviceSetting(DeviceSettingId id, const DeviceSettingScope& scope, const LONG* value);
// Starts the snapshot afresh, none of its settings taken; with `reread`
// takes it from the current settings.
void ResetPropertyDefaults(const DeviceSettingScope& scope, bool reread);

}  // namespace Qvpf
