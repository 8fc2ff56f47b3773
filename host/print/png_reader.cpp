#include "host/print/png_reader.h"

#include <png.h>

#include <cstring>

namespace qvhost {

namespace {

constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Frees libpng's reading state however the read ends.
class PngRead {
 public:
  PngRead() { image_.version = PNG_IMAGE_VERSION; }
  ~PngRead() { png_image_free(&image_); }
  PngRead(const PngRead&) = delete;
  PngRead& operator=(const PngRead&) = delete;

  png_image& image() { return image_; }

 private:
  png_image image_{};
};

}  // namespace

bool IsPng(std::span<const BYTE> file) {
  return file.size() >= sizeof kSignature && std::memcmp(file.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<DibImage> ReadPng(std::span<const BYTE> file, std::string& error) {
  PngRead read;
  png_image& image = read.image();
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    error = std::string("the PNG file cannot be read: ") + image.message;
    return std::nullopt;
  }
  // DIB rows are whole 32-bit words.
  const unsigned long long row_bytes = (static_cast<unsigned long long>(image.width) * 3 + 3) / 4 * 4;
  if (image.width == 0 || image.height == 0 || row_bytes * image.height > kMaxDibImageBytes ||
      image.width > 0x7FFFFFFFu || image.height > 0x7FFFFFFFu) {
    error = "the PNG picture is too large to print (" + std::to_string(image.width) + " x " +
            std::to_string(image.height) + " pixels)";
    return std::nullopt;
  }
  image.format = PNG_FORMAT_BGR;
  DibImage dib;
  dib.bits.resize(static_cast<size_t>(row_bytes * image.height));
  const png_color paper{255, 255, 255};
  if (!png_image_finish_read(&image, &paper, dib.bits.data(), static_cast<png_int_32>(row_bytes), nullptr)) {
    error = std::string("the PNG file cannot be read: ") + image.message;
    return std::nullopt;
  }
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER),
                          static_cast<LONG>(image.width),
                          -static_cast<LONG>(image.height),
                          1,
                          24,
                          BI_RGB,
                          0,
                          0,
                          0,
                          0,
                          0};
  dib.info.resize(sizeof header);
  std::memcpy(dib.info.data(), &header, sizeof header);
  return dib;
}

}  // namespace qvhost
