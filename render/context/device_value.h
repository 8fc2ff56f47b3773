// The render core's everyday reader of a device setting by id: the value as
// the settings accessors deliver it (with the rules that rule a setting out
// for the current configuration and the overrides of the PCL XL version),
// or all-ones when there is none.
#pragma once

#include <win/windows.h>

#include <array>

#include "render/context/device_setting.h"

namespace Qvpf {

struct RenderContext;

inline constexpr ULONGLONG kDeviceValueUnknown = 0xFFFFFFFF;

// The value asked by type and size (0: the setting's own), at most 8 bytes;
// for text types the text's pointer. Whatever source answers (the snapshot
// included), 346 reads 0 unless the resolution is 600, 8205 reads 0x01010802
// when PJL is off, and a setting its mode rules out reads as zero (a null
// text for 1832 and 1833). kDeviceValueUnknown for an id that is no setting,
// a value that cannot be read, or a controlling setting that cannot be read.
ULONGLONG QueryDeviceValue(const DeviceSettingScope& scope, DeviceSettingId id, WORD type, DWORD size);
ULONGLONG QueryDeviceValue(RenderContext& context, DeviceSettingId id, WORD type, DWORD size);

// What the paper-and-tray test looks at: the staple and punch edge codes
// (values 326 and 344), the page's paper source and paper, its orientation
// flag (1 = landscape), the rotation mode (value 438), and the pages per
// sheet (the type; in mode 1 also the expected kind).
struct MediaTrayRequest {
  std::array<WORD, 2> edgeCodes;
  WORD tray;
  DWORD paperId;
  DWORD flag;
  BYTE mode;
  DWORD type;
};

// True when the edge the codes name lies across the kind the page expects
// (1 a short edge, 2 a long edge), so that its pictures are turned.
bool IsMediaForTray(const MediaTrayRequest& request);

}  // namespace Qvpf
