#include "host/pclxl/png_page.h"

#include <png.h>

#include <cstring>

namespace qvhost::pclxl {

namespace {

// The larger side of a page this reads: far beyond any printer's page at
// 1200 dpi, and small enough that its pixels fit memory.
constexpr png_uint_32 kMaxPngSide = 1 << 15;

// The image's libpng resources, freed on every way out.
class PngImage {
 public:
  PngImage() {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  png_image* get() { return &image_; }
  std::string Message() const { return image_.message[0] ? image_.message : "libpng refused the file"; }

 private:
  png_image image_;
};

}  // namespace

bool ReadPngPage(const std::string& path, RgbPage& page, std::string& error) {
  PngImage image;
  if (!png_image_begin_read_from_file(image.get(), path.c_str())) {
    error = path + ": " + image.Message();
    return false;
  }
  if (image.get()->width > kMaxPngSide || image.get()->height > kMaxPngSide) {
    error = path + ": the picture is larger than " + std::to_string(kMaxPngSide) + " pixels a side";
    return false;
  }
  image.get()->format = PNG_FORMAT_RGB;
  page.width = image.get()->width;
  page.height = image.get()->height;
  page.rgb.assign(PNG_IMAGE_SIZE(*image.get()), 0);
  const png_color white{255, 255, 255};
  if (!png_image_finish_read(image.get(), &white, page.rgb.data(), 0, nullptr)) {
    error = path + ": " + image.Message();
    return false;
  }
  return true;
}

bool WritePngPage(const std::string& path, const RgbPage& page, std::string& error) {
  PngImage image;
  image.get()->width = page.width;
  image.get()->height = page.height;
  image.get()->format = PNG_FORMAT_RGB;
  // A page at the printer's resolution is tens of millions of pixels:
  // written for speed, not for the smallest file.
  image.get()->flags = PNG_IMAGE_FLAG_FAST;
  if (page.rgb.size() != size_t(page.width) * page.height * 3 ||
      !png_image_write_to_file(image.get(), path.c_str(), 0, page.rgb.data(), 0, nullptr)) {
    error = path + ": " + image.Message();
    return false;
  }
  return true;
}

}  // namespace qvhost::pclxl
