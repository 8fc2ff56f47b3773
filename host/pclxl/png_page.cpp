// Pages as 24-bit RGB pixels, read from and written to PNG files through
// libpng.
#include "host/pclxl/png_page.h"

#include <png.h>

#include <bit>
#include <cstdio>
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
  page.rgb = std::make_unique_for_overwrite<uint8_t[]>(PNG_IMAGE_SIZE(*image.get()));
  const png_color white{255, 255, 255};
  if (!png_image_finish_read(image.get(), &white, page.rgb.get(), 0, nullptr)) {
    error = path + ": " + image.Message();
    return false;
  }
  return true;
}

namespace {

// libpng's message of the write that failed, kept until the jump back.
struct WriteFailure {
  char message[200] = "";
};

void OnWriteError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<WriteFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWriteWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing here lives across the jump.
bool WriteRows(png_structp png, png_infop info, FILE* file, uint32_t width, uint32_t height,
               const std::function<const uint32_t*(uint32_t)>& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  // A page at the printer's resolution is tens of millions of pixels:
  // written for speed, not for the smallest file.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // A little-endian 0x00RRGGBB word is blue, green, red and a filler byte.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(row(y)));
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePngRows(const std::string& path, uint32_t width, uint32_t height,
                  const std::function<const uint32_t*(uint32_t)>& row, std::string& error) {
  static_assert(std::endian::native == std::endian::little, "the words are written as their bytes lie");
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot be written";
    return false;
  }
  WriteFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnWriteError, OnWriteWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool ok = png && info && width > 0 && height > 0 && WriteRows(png, info, file, width, height, row);
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(file) == 0;
  if (ok && closed) return true;
  error = path + ": " + (failure.message[0] ? failure.message : "the picture could not be written");
  return false;
}

}  // namespace qvhost::pclxl
