// An icon or bitmap file a person hands the window layer (LoadImageW with
// LR_LOADFROMFILE): a picture is taken only when its directory and headers
// describe bytes the file holds, and a taken one draws; a refused one says
// it was malformed or missing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <win/windows.h>
#include <win/wingdiapi.h>
#include <win/winuser.h>

#include "input_file.h"

namespace {

HDC Page() {
  static HDC page = [] {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 48, -48, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    return dc;
  }();
  return page;
}

void CheckRefusal() {
  const DWORD error = GetLastError();
  if (error != ERROR_BAD_FORMAT && error != ERROR_FILE_NOT_FOUND && error != ERROR_RESOURCE_NAME_NOT_FOUND)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qvfuzz::InputFile input("input");
  const std::u16string& path = input.Write(data, size);
  for (const int size_asked : {0, 16, 48}) {
    auto icon =
        static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, size_asked, size_asked, LR_LOADFROMFILE));
    if (!icon) {
      CheckRefusal();
      continue;
    }
    if (!DrawIconEx(Page(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL) || !DestroyIcon(icon)) std::abort();
  }
  auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!bitmap) {
    CheckRefusal();
    return 0;
  }
  BITMAP info{};
  if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth < 1 || info.bmHeight == 0) std::abort();
  DeleteObject(bitmap);
  return 0;
}
