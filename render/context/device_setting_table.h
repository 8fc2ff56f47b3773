// The id space of the device settings as data: thirteen ranges, each with
// its list of descriptors, and the five built-in default blocks (group 0
// colour and black-and-white, group 1, group 2 colour and black-and-white).
// Group 0's block is the driver's default DEVMODE: the public part, whose
// fields are ids 1-25, then the private part.
#pragma once

#include <array>
#include <span>

#include <win/windows.h>

#include "render/context/device_setting.h"

namespace Qvpf {

struct SettingDescriptor {
  DeviceSettingId id;  // 0 ends a list
  BYTE storedType;     // the width of the stored default
  BYTE reportedType;   // 0: the stored type
  WORD offset;         // of the default in the group's block
  WORD capacity;       // bytes, for strings and binary blocks
};

struct SettingRange {
  BYTE group;
  DeviceSettingId first;
  DeviceSettingId last;
  const SettingDescriptor* list;
};

// In the order they are searched.
extern const std::array<SettingRange, 13> kSettingRanges;

// The block of the group in the variant; group 1 has one block for both.
std::span<const BYTE> BuiltInDefaults(BYTE group, bool blackAndWhite);

}  // namespace Qvpf
