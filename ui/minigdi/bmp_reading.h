// What the two readers of BMP files (the page's packed DIB and the
// Mini-GDI's bitmap) share: the file's signature, the default resolution and
// the largest picture either believes a header about.
#pragma once

#include <cstdint>

#include <win/windows.h>

namespace Qvpf {

inline constexpr WORD kBitmapFileType = 0x4D42;  // "BM"
// 96 dots per inch, for a file that states no resolution.
inline constexpr LONG kDefaultPelsPerMeter = 3780;
// No watermark picture needs more; a header asking for more is not believed.
inline constexpr uint64_t kMaxPictureBytes = 256ull << 20;

inline bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
  DWORD read = 0;
  return ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

}  // namespace Qvpf
