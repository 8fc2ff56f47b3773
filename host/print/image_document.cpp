// A picture printed on one page, as large as the printable area allows with its
// proportions kept, centred.
#include "host/print/image_document.h"

#include <algorithm>
#include <cmath>

#include "host/print/bmp_reader.h"
#include "host/print/gdi_guards.h"
#include "host/print/png_reader.h"

namespace qvhost {

class ImageDocument::Bands {
 public:
  virtual ~Bands() = default;
  // Draws the rows [first, last) of the picture, counted from its top,
  // onto `to`; the rows come in order from the top. False with the reason
  // in `failure` when the file failed, with it empty when the DC refused.
  virtual bool Draw(HDC dc, const RECT& to, LONG first, LONG last, std::string& failure) = 0;
};

namespace {

// A band of a page-wide photo (128 rows of 4960 pixels, under two
// megabytes) stays small in the cache and in memory from the file read
// through the driver's copy to its JPEG coder: against bands of 256 rows the
// job's peak memory is 3 MB lower and its JPEG blocks together a little
// shorter, for the same time. A band of no more than 64 rows would not be
// turned for a staple edge across the page.
constexpr LONG kBandRows = 128;

class WholePictureBands : public ImageDocument::Bands {
 public:
  explicit WholePictureBands(const DibImage& image) : image_(image) {}
  bool Draw(HDC dc, const RECT& to, LONG first, LONG last, std::string&) override {
    return StretchDibRows(dc, to, image_, first, last);
  }

 private:
  const DibImage& image_;
};

// One band's memory serves every band: fresh pages for each would cost as
// much as drawing them.
class PngFileBands : public ImageDocument::Bands {
 public:
  explicit PngFileBands(std::unique_ptr<PngRowReader> reader) : reader_(std::move(reader)) {}
  bool Draw(HDC dc, const RECT& to, LONG first, LONG last, std::string& failure) override {
    const LONG rows = last - first;
    const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), reader_->Width(), -rows, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    band_.info.assign(reinterpret_cast<const BYTE*>(&header), reinterpret_cast<const BYTE*>(&header) + sizeof header);
    const size_t stride = DibRowBytes(reader_->Width(), 24);
    band_.bits.resize(stride * static_cast<size_t>(rows));
    if (reader_->ReadRows(rows, band_.bits.data(), stride)) return StretchDibImage(dc, to, band_);
    failure = reader_->Failure();
    return false;
  }

 private:
  std::unique_ptr<PngRowReader> reader_;
  DibImage band_;
};

class BmpFileBands : public ImageDocument::Bands {
 public:
  explicit BmpFileBands(std::unique_ptr<BmpRowReader> reader) : reader_(std::move(reader)) {}
  bool Draw(HDC dc, const RECT& to, LONG first, LONG last, std::string& failure) override {
    if (reader_->ReadBand(first, last, band_)) return StretchDibImage(dc, to, band_);
    failure = "the bitmap file cannot be read: its pixels end before row " + std::to_string(first + 1);
    return false;
  }

 private:
  std::unique_ptr<BmpRowReader> reader_;
  DibImage band_;
};

template <typename Reader, typename FileBands>
std::unique_ptr<ImageDocument::Bands> OpenFileBands(const std::string& path) {
  std::string error;
  std::unique_ptr<Reader> reader = Reader::Open(path, error);
  return reader ? std::make_unique<FileBands>(std::move(reader)) : nullptr;
}

}  // namespace

RECT ImageDocument::FitInto(SIZE area, LONG width, LONG height) {
  if (area.cx <= 0 || area.cy <= 0 || width <= 0 || height <= 0) return {0, 0, 0, 0};
  const double scale = std::min(static_cast<double>(area.cx) / width, static_cast<double>(area.cy) / height);
  const LONG cx = std::clamp<LONG>(static_cast<LONG>(std::lround(width * scale)), 1, area.cx);
  const LONG cy = std::clamp<LONG>(static_cast<LONG>(std::lround(height * scale)), 1, area.cy);
  const LONG left = (area.cx - cx) / 2, top = (area.cy - cy) / 2;
  return {left, top, left + cx, top + cy};
}

std::unique_ptr<ImageDocument> ImageDocument::FromFileRows(std::u16string name, std::string path, std::string& error) {
  const auto document = [&](RowFile kind, LONG width, LONG height) {
    return std::unique_ptr<ImageDocument>(new ImageDocument(std::move(name), std::move(path), kind, width, height));
  };
  if (const std::unique_ptr<PngRowReader> png = PngRowReader::Open(path, error))
    return document(RowFile::kPng, png->Width(), png->Height());
  if (const std::unique_ptr<BmpRowReader> bmp = BmpRowReader::Open(path, error))
    return document(RowFile::kBmp, bmp->Width(), bmp->Height());
  return nullptr;
}

ImageDocument::ImageDocument(std::u16string name, std::string path, RowFile kind, LONG width, LONG height)
    : name_(std::move(name)), path_(std::move(path)), row_file_(kind), width_(width), height_(height) {}

std::unique_ptr<ImageDocument::Bands> ImageDocument::OpenBands() const {
  switch (row_file_) {
    case RowFile::kPng: return OpenFileBands<PngRowReader, PngFileBands>(path_);
    case RowFile::kBmp: return OpenFileBands<BmpRowReader, BmpFileBands>(path_);
    case RowFile::kNone: break;
  }
  return std::make_unique<WholePictureBands>(image_);
}

bool ImageDocument::DrawPage(HDC dc, int page) const {
  failure_.clear();
  if (page != 0) return false;
  const std::unique_ptr<Bands> bands = OpenBands();
  if (!bands) return false;
  const SavedDc saved(dc);
  SetMapMode(dc, MM_TEXT);
  SetStretchBltMode(dc, COLORONCOLOR);
  const RECT to = FitInto({GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)}, width_, height_);
  // In bands of rows, so that neither the engine nor the driver holds a
  // copy of the whole picture at once.
  const LONG place = to.bottom - to.top;
  bool ok = true;
  for (LONG first = 0; ok && first < height_; first += kBandRows) {
    const LONG last = std::min(height_, first + kBandRows);
    const LONG top = to.top + LONG(LONGLONG(first) * place / height_);
    const LONG bottom = to.top + LONG(LONGLONG(last) * place / height_);
    ok = bands->Draw(dc, {to.left, top, to.right, bottom}, first, last, failure_);
  }
  return ok;
}

}  // namespace qvhost
