// The DEVMODE-emulation configuration of a driver: section "DME,1" of its
// ".cfg" dependent file, which tells how the public DEVMODE of another driver
// is to be read. Here are the six emulated settings with the keys each
// accepts ("<entry>.<key>=<number>") and the form-database mode
// ("formdb.mode="); how each setting's values map onto this driver's is read
// by the DEVMODE handler that applies the emulation.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <win/windows.h>

namespace Qvpf {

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
};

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
// counts.
std::unique_ptr<DmeConfig> LoadDmeConfig(const std::u16string& path);

}  // namespace Qvpf
