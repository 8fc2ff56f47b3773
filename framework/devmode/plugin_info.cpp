#include "framework/devmode/plugin_info.h"

#include <cstring>

#include <win/prcomoem.h>

namespace Qvpf {

namespace {

HRESULT Fail(DWORD error) {
  SetLastError(error);
  return E_FAIL;
}

}  // namespace

HRESULT GetPluginInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (!needed) return Fail(ERROR_INVALID_PARAMETER);
  DWORD value = 0;
  switch (mode) {
    case OEMGI_GETSIGNATURE: value = kPluginSignature; break;
    case OEMGI_GETVERSION: value = GetPrivateDevmodeVersion(); break;
    case OEMGI_GETREQUESTEDHELPERINTERFACES: value = OEMPUBLISH_IPRINTCOREHELPER; break;
    case OEMGI_GETPUBLISHERINFO: break;
    default: return Fail(ERROR_INVALID_PARAMETER);
  }
  *needed = sizeof(DWORD);
  if (!buffer || size < sizeof(DWORD)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (mode == OEMGI_GETPUBLISHERINFO) {
    *needed = 0;
    return Fail(ERROR_NOT_SUPPORTED);
  }
  std::memcpy(buffer, &value, sizeof(value));
  return S_OK;
}

}  // namespace Qvpf
