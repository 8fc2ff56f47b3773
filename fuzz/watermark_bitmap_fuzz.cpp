// A BMP file a user names as a bitmap watermark: read into a packed DIB for
// the page (LoadBmpFile) and into the Mini-GDI's 24-bit bitmap for the
// previews and the PostScript watermark (CBitmap::Load). A file is taken
// only when its headers describe bytes the block holds; a taken one is
// lightened, greyed and shrunk inside its own rows.
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <win/windows.h>
#include <win/wingdiapi.h>

#include "framework/base/local_memory.h"
#include "ui/docevent/bmp_file.h"
#include "ui/minigdi/mini_gdi.h"

#include "input_file.h"

namespace {

// The block must hold every byte its header says: a block smaller than that
// shows under the sanitizers, which know each byte the block may be read at.
void TouchBlock(HGLOBAL memory) {
  const Qvpf::UniqueGlobal<void> block(memory);
  if (!block) return;
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block.get()));
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
  const size_t size = sizeof *header + size_t(header->biClrUsed) * sizeof(RGBQUAD) + header->biSizeImage;
  if (GlobalSize(block.get()) < size || __asan_region_is_poisoned(const_cast<BYTE*>(bytes), size)) std::abort();
  GlobalUnlock(block.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool grey = data[0] & 1;
  const int density = data[0] >> 1;  // 0 to 127: past 100 too
  static const qvfuzz::InputFile input("input.bmp");
  const std::u16string& path = input.Write(data + 1, size - 1);
  TouchBlock(Qvpf::LoadBmpFile(path.c_str(), grey, density));

  static const HDC screen = CreateCompatibleDC(nullptr);
  Qvpf::CPaintDC dc(screen, nullptr);
  Qvpf::CGraphics graphics(dc);
  Qvpf::CBitmap bitmap(path);
  if (!bitmap.Load()) return 0;
  bitmap.SetDensity(static_cast<uint16_t>(density));
  if (grey) bitmap.ToGray();
  bitmap.Scale((data[0] % 7 + 1) / 7.0);
  graphics.DrawImage(bitmap, {0, 0, 8, 8});
  return 0;
}
