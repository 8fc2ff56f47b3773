// The special settings of a model: its section of the driver's
// special-settings file ("<setting>.<enforced|default|display>=<value>"
// lines and group switches such as "MONOCOLOR_PRINT=on") turned into device
// setting overrides with their marks, and the switches with their values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

// Marks of an override; the value counts only with kMarkDefault or
// kMarkEnforced.
inline constexpr uint16_t kMarkDefault = 0x1;
inline constexpr uint16_t kMarkEnforced = 0x2;
inline constexpr uint16_t kMarkHidden = 0x4;
inline constexpr uint16_t kMarkDimmed = 0x8;
inline constexpr uint16_t kMarkShown = 0x10;

// Codes of the switches.
inline constexpr uint16_t kSwitchUseSpecial1 = 0;
inline constexpr uint16_t kSwitchMonocolorPrint = 1;
inline constexpr uint16_t kSwitchSecurePrint = 2;
inline constexpr uint16_t kSwitchBannerPrint = 3;
inline constexpr uint16_t kSwitchDuplexPrintLong = 4;
inline constexpr uint16_t kSwitchDuplexPrintShort = 5;
inline constexpr uint16_t kSwitchLog = 999;

struct SpecialOverride {
  uint16_t id = 0;  // the device setting
  uint32_t value = 0;
  uint16_t marks = 0;
};

struct SpecialSwitch {
  uint16_t code = 0;
  uint32_t value = 0;
};

// Both lists in the reverse order of the tables the lines are looked up by.
struct SpecialSettings {
  std::vector<SpecialOverride> overrides;
  std::vector<SpecialSwitch> switches;
};

// The section named after the model (every " ", "/" and "-" read as "_"),
// else the section "default", of the file at the (Windows) path. Null when
// the file is missing or the section chosen is empty.
std::unique_ptr<SpecialSettings> ReadSpecialSettings(const std::u16string& modelName, const std::u16string& path);

// A value of the file: a keyword ("on", "gray", "hole3" ...; case ignored)
// or the leading decimal digits of a number. False for anything else.
bool ParseSpecialValue(const std::u16string& text, uint32_t& value);

}  // namespace Qvpf
