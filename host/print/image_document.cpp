#include "host/print/image_document.h"

#include <algorithm>
#include <cmath>

#include "host/print/gdi_guards.h"

namespace qvhost {

namespace {

constexpr LONG kBandRows = 256;

}  // namespace

RECT ImageDocument::FitInto(SIZE area, LONG width, LONG height) {
  if (area.cx <= 0 || area.cy <= 0 || width <= 0 || height <= 0) return {0, 0, 0, 0};
  const double scale = std::min(static_cast<double>(area.cx) / width, static_cast<double>(area.cy) / height);
  const LONG cx = std::clamp<LONG>(static_cast<LONG>(std::lround(width * scale)), 1, area.cx);
  const LONG cy = std::clamp<LONG>(static_cast<LONG>(std::lround(height * scale)), 1, area.cy);
  const LONG left = (area.cx - cx) / 2, top = (area.cy - cy) / 2;
  return {left, top, left + cx, top + cy};
}

std::unique_ptr<ImageDocument> ImageDocument::FromPngRows(std::u16string name, std::string path, std::string& error) {
  const std::unique_ptr<PngRowReader> reader = PngRowReader::Open(path, error);
  if (!reader) return nullptr;
  const LONG width = reader->Width(), height = reader->Height();
  return std::unique_ptr<ImageDocument>(new ImageDocument(std::move(name), std::move(path), width, height));
}

ImageDocument::ImageDocument(std::u16string name, std::string png, LONG width, LONG height)
    : name_(std::move(name)), png_(std::move(png)), png_width_(width), png_height_(height) {}

LONG ImageDocument::Width() const { return png_.empty() ? image_.Width() : png_width_; }
LONG ImageDocument::Height() const { return png_.empty() ? image_.Height() : png_height_; }

bool ImageDocument::DrawRows(HDC dc, const RECT& to, LONG first, LONG last, PngRowReader* png, DibImage& band) const {
  if (!png) return StretchDibRows(dc, to, image_, first, last);
  const LONG rows = last - first;
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), png_width_, -rows, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  band.info.assign(reinterpret_cast<const BYTE*>(&header), reinterpret_cast<const BYTE*>(&header) + sizeof header);
  const size_t stride = DibRowBytes(png_width_, 24);
  band.bits.resize(stride * static_cast<size_t>(rows));
  return png->ReadRows(rows, band.bits.data(), stride) && StretchDibImage(dc, to, band);
}

bool ImageDocument::DrawPage(HDC dc, int page) const {
  if (page != 0) return false;
  std::string error;
  std::unique_ptr<PngRowReader> png = png_.empty() ? nullptr : PngRowReader::Open(png_, error);
  if (!png_.empty() && !png) return false;
  const SavedDc saved(dc);
  SetMapMode(dc, MM_TEXT);
  SetStretchBltMode(dc, COLORONCOLOR);
  const RECT to = FitInto({GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)}, Width(), Height());
  // In bands of rows, so that neither the engine nor the driver holds a
  // copy of the whole picture at once.
  const LONG height = Height();
  const LONG place = to.bottom - to.top;
  bool ok = true;
  // One band's memory serves every band: fresh pages for each would cost
  // as much as drawing them.
  DibImage band;
  for (LONG first = 0; ok && first < height; first += kBandRows) {
    const LONG last = std::min(height, first + kBandRows);
    const LONG top = to.top + LONG(LONGLONG(first) * place / height);
    const LONG bottom = to.top + LONG(LONGLONG(last) * place / height);
    ok = DrawRows(dc, {to.left, top, to.right, bottom}, first, last, png.get(), band);
  }
  return ok;
}

}  // namespace qvhost
