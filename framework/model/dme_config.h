// The DEVMODE-emulation configuration of a driver: section "DME,1" of its
// ".cfg" dependent file, which tells how the public DEVMODE of another driver
// is to be read. Here are the six emulated settings with the keys each
// accepts ("<entry>.<key>=<number>"), the form-database mode
// ("formdb.mode="), the value mappings of each setting ("<entry>.<item>=") and
// the operations that carry an application's public DEVMODE over through
// them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

// One value of an emulated setting: the application's (Windows) value and
// the driver's own. For "fields" the driver value is the dmFields bit and
// the Windows value what to do with it (1 clear, 2 set).
struct DmeMapping {
  DWORD driverValue;
  DWORD windowsValue;
  BYTE mapped;  // 1 when the two differ or a line chose them
};

// One emulated setting. A key the setting does not accept keeps -1; the
// others start from fixed defaults.
struct DmeEntry {
  const char16_t* name;
  DWORD id;
  SHORT merge;
  SHORT defaultValue;
  SHORT mode;
  SHORT windowsValue;
  WORD configured;  // nonzero once a line of the setting was read
  std::vector<DmeMapping> mappings;
};

// The index of each setting in DmeConfig::entries.
namespace DmeIndex {
inline constexpr size_t kFields = 0;
inline constexpr size_t kCollate = 1;
inline constexpr size_t kResolution = 2;
inline constexpr size_t kBin = 3;
inline constexpr size_t kMedia = 4;
inline constexpr size_t kColor = 5;
}  // namespace DmeIndex

struct DmeConfig {
  DWORD present = 0;    // the file has the section
  BYTE formDbMode = 0;  // low byte of "formdb.mode"; 0 when absent
  // "fields", "collate", "resolution", "bin", "media", "color", in this order.
  std::array<DmeEntry, 6> entries;
};

// The configuration in the file at the (Windows) path; null when the path is
// empty, the file does not exist or has no section "DME,1". Section names
// and line prefixes are matched without regard to case; for each key the
// last line that carries a number (decimal, or hexadecimal after "0x")
// counts, while every line of a "bin" or "media" item adds a mapping.
std::unique_ptr<DmeConfig> LoadDmeConfig(const std::u16string& path);

// The driver value of an application's value: the first chosen mapping of
// it, else the first mapping of it, else the setting's default when that is
// not 0, else the value itself.
DWORD LookupDmeValue(const DmeEntry& entry, DWORD windowsValue);

// The merge value of "collate", "resolution", "bin" or "media"; 1 on
// success, -1 without a configuration or for another index.
int GetDmeEntryMerge(const DmeConfig* config, size_t index, SHORT& merge);

// The chosen mappings of "bin" as (driver value, Windows value) pairs; 1 on
// success (none is an empty list), -1 without a configuration.
int CollectDmeEntryItems(const DmeConfig* config, std::vector<std::pair<DWORD, DWORD>>& items);

// Maps dmCollate, dmDefaultSource and dmMediaType of the DEVMODE in place, a
// field only when the DEVMODE's dmSize holds it; 1 on success, -1 without a
// configuration or DEVMODE.
int MapDmeValues(const DmeConfig* config, DEVMODEW* devmode);

// The dmFields word that the emulation leaves: the "fields" lines applied,
// then the merge rule of each of "collate" (with the collation mapped),
// "resolution", "bin" and "media". 1 on success, -1 without a configuration.
int ComputeDmeFields(const DmeConfig* config, DWORD fields, DWORD collation, DWORD& outFields);

}  // namespace Qvpf
