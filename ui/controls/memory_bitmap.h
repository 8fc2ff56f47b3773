// A memory DC with a bitmap of its own selected into it, made and freed
// together: the off-screen pictures of the controls.
#pragma once

#include <win/windows.h>
#include <win/wingdiapi.h>

namespace Qvpf {

class CMemoryBitmap {
 public:
  CMemoryBitmap() = default;
  ~CMemoryBitmap() { Reset(); }
  CMemoryBitmap(const CMemoryBitmap&) = delete;
  CMemoryBitmap& operator=(const CMemoryBitmap&) = delete;

  // A DC compatible with `reference` (null: the screen) holding a bitmap of
  // width x height in the reference's format, or of 1 bit a pixel; false,
  // holding nothing, when either cannot be made or a side is not positive.
  bool Create(HDC reference, int width, int height, bool monochrome = false);
  // Takes `bitmap` over into a DC compatible with `reference`; the bitmap
  // is deleted when that fails.
  bool Adopt(HDC reference, HBITMAP bitmap);
  void Reset();

  bool IsValid() const { return m_hDC != nullptr; }
  HDC GetDC() const { return m_hDC; }
  HBITMAP GetBitmap() const { return m_hBitmap; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

 private:
  HDC m_hDC = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOld = nullptr;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace Qvpf
