// PNG files of every colour type and depth, read through libpng into a 24-bit
// top-down picture, whole or row by row.
#include "host/print/png_reader.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <csetjmp>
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

constexpr double kGamma = 2.2;
constexpr size_t kFileBufferBytes = size_t{1} << 18;

// libpng reports a fault through its error function, which keeps its words
// where the reader asked and jumps back to the setjmp of the call that met
// it; warnings are dropped.
void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void JumpOut(png_structp png, png_const_charp message) {
  if (auto* words = static_cast<std::string*>(png_get_error_ptr(png))) *words = message ? message : "";
  png_longjmp(png, 1);
}

// The reason for a file libpng could not read from memory: one that ends
// before its picture does is cut short.
std::string ReadFailure(std::span<const BYTE> file, const char* message) {
  const bool ended =
      IsPng(file) && message && (std::strstr(message, "end of data") || std::strstr(message, "Not enough image data"));
  return ended ? std::string("the PNG file is cut short") : std::string("the PNG file cannot be read: ") + message;
}

// A colour over white paper at the coverage, mixed in linear light.
BYTE OverWhite(BYTE colour, BYTE alpha) {
  if (alpha == 255) return colour;
  if (alpha == 0) return 255;
  const double a = alpha / 255.0;
  const double linear = std::pow(colour / 255.0, kGamma) * a + (1 - a);
  return static_cast<BYTE>(std::lround(std::pow(linear, 1 / kGamma) * 255));
}

}  // namespace

bool IsPng(std::span<const BYTE> file) {
  return file.size() >= sizeof kSignature && std::memcmp(file.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<DibImage> ReadPng(std::span<const BYTE> file, std::string& error) {
  PngRead read;
  png_image& image = read.image();
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    error = ReadFailure(file, image.message);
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
    error = ReadFailure(file, image.message);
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

std::unique_ptr<PngRowReader> PngRowReader::Open(const std::string& path, std::string& error) {
  std::unique_ptr<PngRowReader> reader(new PngRowReader);
  reader->file_.reset(std::fopen(path.c_str(), "rb"));
  if (!reader->file_) {
    error = std::string("the PNG file cannot be opened: ") + std::strerror(errno);
    return nullptr;
  }
  // libpng asks for a chunk at a time: through a page-sized buffer a photo's
  // file would take ten thousand reads.
  reader->buffer_.resize(kFileBufferBytes);
  std::setvbuf(reader->file_.get(), reader->buffer_.data(), _IOFBF, reader->buffer_.size());
  if (!reader->Start(error)) return nullptr;
  return reader;
}

PngRowReader::~PngRowReader() { png_destroy_read_struct(&png_, &info_, nullptr); }

bool PngRowReader::Start(std::string& error) {
  png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &library_error_, JumpOut, Quiet);
  info_ = png_ ? png_create_info_struct(png_) : nullptr;
  if (!info_) {
    error = "the PNG file cannot be read: out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png_))) {
    error = std::feof(file_.get()) ? "the PNG file is cut short: its header ends early"
                                   : "the PNG file cannot be read: its header is damaged";
    return false;
  }
  // The signature first: a file too short for one is no PNG, not one cut short.
  BYTE signature[sizeof kSignature];
  if (std::fread(signature, 1, sizeof signature, file_.get()) != sizeof signature || !IsPng(signature)) {
    error = "the PNG file cannot be read: it is not a PNG file";
    return false;
  }
  png_init_io(png_, file_.get());
  png_set_sig_bytes(png_, sizeof signature);
  png_read_info(png_, info_);
  if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE) {
    error = "the PNG picture is interlaced";
    return false;
  }
  const png_uint_32 width = png_get_image_width(png_, info_), height = png_get_image_height(png_, info_);
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
      DibRowBytes(static_cast<LONG>(width), 24) * height > kMaxDibImageBytes) {
    error =
        "the PNG picture is too large to print (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
    return false;
  }
  // Every kind becomes 8-bit blue, green, red, with alpha only where the
  // file has transparency: opaque rows then need no pass of their own.
  alpha_ = (png_get_color_type(png_, info_) & PNG_COLOR_MASK_ALPHA) || png_get_valid(png_, info_, PNG_INFO_tRNS);
  png_set_expand(png_);
  png_set_strip_16(png_);
  png_set_gray_to_rgb(png_);
  png_set_bgr(png_);
  png_read_update_info(png_, info_);
  width_ = static_cast<LONG>(width);
  height_ = static_cast<LONG>(height);
  const size_t channels = alpha_ ? 4 : 3;
  if (alpha_) bgra_.resize(static_cast<size_t>(width) * 4);
  return png_get_rowbytes(png_, info_) == static_cast<size_t>(width) * channels;
}

bool PngRowReader::ReadRow(BYTE* row) {
  if (setjmp(png_jmpbuf(png_))) return false;
  png_read_row(png_, row, nullptr);
  return true;
}

bool PngRowReader::ReadRows(LONG count, BYTE* rows, size_t stride) {
  for (LONG row = 0; row < count; ++row, ++rows_read_) {
    BYTE* out = rows + static_cast<size_t>(row) * stride;
    if (!ReadRow(alpha_ ? bgra_.data() : out)) return false;
    if (!alpha_) continue;
    for (LONG x = 0; x < width_; ++x) {
      const BYTE* in = bgra_.data() + static_cast<size_t>(x) * 4;
      for (int c = 0; c < 3; ++c) out[x * 3 + c] = OverWhite(in[c], in[3]);
    }
  }
  return true;
}

std::string PngRowReader::Failure() const {
  if (std::feof(file_.get()))
    return "the PNG file is cut short: its picture ends after row " + std::to_string(rows_read_) + " of " +
           std::to_string(height_);
  return "the PNG file cannot be read: " +
         (library_error_.empty() ? std::string("its rows are damaged") : library_error_);
}

}  // namespace qvhost
