// A document file a user hands `qvhost print`, read as a bitmap, as a PNG
// and as text. A picture is taken only when its header, masks and palette
// describe exactly the rows it holds, and taken pictures print on a page;
// text keeps no control character but tab, line and page breaks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/print/bmp_reader.h"
#include "host/print/image_document.h"
#include "host/print/png_reader.h"
#include "host/print/text_layout.h"

namespace {

void CheckPicture(const qvhost::DibImage& image) {
  if (image.info.size() < sizeof(BITMAPINFOHEADER)) std::abort();
  const BITMAPINFOHEADER& h = image.Info()->bmiHeader;
  const size_t row_bytes = qvhost::DibRowBytes(h.biWidth, h.biBitCount);
  const size_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
  if (image.info.size() != sizeof h + masks + size_t{4} * h.biClrUsed) std::abort();
  if (image.bits.size() != row_bytes * static_cast<size_t>(image.Height())) std::abort();
  // A small page: drawing reads every row and palette entry the header names.
  static HDC page = [] {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 24, -16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    return dc;
  }();
  if (!qvhost::ImageDocument(u"fuzz", image).DrawPage(page, 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so a read past it is caught.
  auto bytes = std::make_unique<BYTE[]>(size);
  if (size) std::memcpy(bytes.get(), data, size);
  const std::span<const BYTE> file(bytes.get(), size);
  for (auto read : {qvhost::ReadBmp, qvhost::ReadPng}) {
    std::string error;
    const std::optional<qvhost::DibImage> image = read(file, error);
    if (image) {
      CheckPicture(*image);
    } else if (error.empty()) {
      std::abort();  // a refusal always says why
    }
  }
  for (const char16_t c : qvhost::DecodeText(file))
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || (c >= 0x7F && c < 0xA0)) std::abort();
  return 0;
}
