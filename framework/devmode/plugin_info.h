// GetInfo of the two plug-in objects: both report the private DEVMODE
// signature and version and ask the core driver for its core helper.
#pragma once

#include <win/windows.h>

#include "framework/devmode/stores/private_devmode_part.h"

namespace Qvpf {

// The plug-ins' signature "QVPF".
inline constexpr DWORD kPluginSignature = kPrivateDevmodeSignature;

// The signature, the private DEVMODE version or the requested helper
// interfaces, as a DWORD in `buffer`. Each of them and the publisher
// information first need 4 bytes (in *needed); a smaller or null buffer
// fails with ERROR_INSUFFICIENT_BUFFER. The publisher information then fails
// with ERROR_NOT_SUPPORTED and *needed 0; a null `needed` and any other mode
// fail with ERROR_INVALID_PARAMETER. Failures are E_FAIL.
HRESULT GetPluginInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed);

}  // namespace Qvpf
