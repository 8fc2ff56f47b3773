// The memory DC and bitmap pair the controls draw their pictures in off
// screen.
#include "ui/controls/memory_bitmap.h"

#include <cstdlib>

#include <win/winuser.h>

namespace Qvpf {

namespace {

// Builds a memory DC with one bitmap selected into it and frees the two as a pair. Create makes
// the bitmap and passes it to Adopt, which owns it from then on and deletes it on failure. Both
// start with Reset, so an object can be filled again without leaking its former pair.
HBITMAP MakeMemoryBitmap(HDC reference, int width, int height, bool monochrome) {
  if (monochrome) return CreateBitmap(width, height, 1, 1, nullptr);
  if (reference != nullptr) return CreateCompatibleBitmap(reference, width, height);
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

}  // namespace

bool CMemoryBitmap::Create(HDC reference, int width, int height, bool monochrome) {
  Reset();
  if (width <= 0 || height <= 0) return false;
  HBITMAP bitmap = MakeMemoryBitmap(reference, width, height, monochrome);
  return bitmap != nullptr && Adopt(reference, bitmap);
}

bool CMemoryBitmap::Adopt(HDC reference, HBITMAP bitmap) {
  Reset();
  BITMAP info{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return false;
  }
  m_hDC = CreateCompatibleDC(reference);
  if (m_hDC == nullptr) {
    DeleteObject(bitmap);
    return false;
  }
  m_hBitmap = bitmap;
  m_hOld = SelectObject(m_hDC, bitmap);
  m_width = info.bmWidth;
  m_height = std::abs(info.bmHeight);
  return true;
}

void CMemoryBitmap::Reset() {
  if (m_hDC != nullptr) {
    // GDI does not delete a bitmap that is still selected into a DC, so the DC's original object
    // goes back first. Clearing the handles afterwards lets Reset run again, as the destructor
    // does.
    SelectObject(m_hDC, m_hOld);
    DeleteDC(m_hDC);
  }
  if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
  m_hDC = nullptr;
  m_hBitmap = nullptr;
  m_hOld = nullptr;
  m_width = m_height = 0;
}

}  // namespace Qvpf
