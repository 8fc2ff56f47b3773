// Icons loaded at the size a high-resolution screen asks for.
#include <win/commctrl.h>
#include <win/winerror.h>

// Loads an icon resource at an exact size from 1 to 256 pixels a side and turns failure into an
// HRESULT; the output is null on failures after its pointer check.
HRESULT LoadIconWithScaleDown(HINSTANCE instance, LPCWSTR name, int cx, int cy, HICON* icon) {
  if (!icon) return E_INVALIDARG;
  *icon = nullptr;
  if (!name || cx < 1 || cy < 1 || cx > 256 || cy > 256) return E_INVALIDARG;
  // Clears any error an earlier call left, so that the one read after a failed load belongs to
  // this load or is still ERROR_SUCCESS.
  SetLastError(ERROR_SUCCESS);
  *icon = static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, cx, cy, 0));
  if (*icon) return S_OK;
  const DWORD error = GetLastError();
  return HRESULT_FROM_WIN32(error == ERROR_SUCCESS ? ERROR_RESOURCE_NAME_NOT_FOUND : error);
}
