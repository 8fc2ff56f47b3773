// GetInfo of the two plug-in objects.
#include "framework/devmode/plugin_info.h"

#include <cstring>

#include <win/prcomoem.h>

#include "framework/base/last_error.h"

namespace Qvpf {

// Answers a plug-in information query in two steps: the mode picks a DWORD, then the buffer is
// checked and filled, so an unknown mode fails before *needed is touched.
HRESULT GetPluginInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (!needed) return FailWith(ERROR_INVALID_PARAMETER, E_FAIL);
  DWORD value = 0;
  switch (mode) {
    case OEMGI_GETSIGNATURE: value = kPluginSignature; break;
    case OEMGI_GETVERSION: value = GetPrivateDevmodeVersion(); break;
    case OEMGI_GETREQUESTEDHELPERINTERFACES: value = OEMPUBLISH_IPRINTCOREHELPER; break;
    // Leaves the switch without a value, so that the buffer check below comes before the refusal.
    case OEMGI_GETPUBLISHERINFO: break;
    default: return FailWith(ERROR_INVALID_PARAMETER, E_FAIL);
  }
  *needed = sizeof(DWORD);
  // *needed is already 4 here, which lets a caller ask for the size with a null buffer and call
  // again.
  if (!buffer || size < sizeof(DWORD)) return FailWith(ERROR_INSUFFICIENT_BUFFER, E_FAIL);
  if (mode == OEMGI_GETPUBLISHERINFO) {
    *needed = 0;
    return FailWith(ERROR_NOT_SUPPORTED, E_FAIL);
  }
  std::memcpy(buffer, &value, sizeof(value));
  return S_OK;
}

}  // namespace Qvpf
