// Windows bitmap files.
#include "host/print/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "framework/base/unaligned.h"

namespace qvhost {

namespace {

// Checks a bitmap's headers and hands out its pixels as device-independent bitmaps, whole or in
// bands of rows. ReadBmpLayout does the header checks and builds a normalised info block plus the
// place, row length and direction of the pixels; ReadBmp and BmpRowReader::Open both go through
// it. ReadBmp copies from a file already in memory, while Open reads just the head and keeps the
// stream and layout for later ReadBand calls. Refusals come back empty with a reason in error,
// except from ReadBand, which just returns false.
constexpr size_t kFileHeaderBytes = sizeof(BITMAPFILEHEADER);
constexpr DWORD kClassicHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr size_t kMaskBytes = 3 * sizeof(DWORD);
// The 40-byte header and its growths that begin with it (V2, V3, V4, V5).
constexpr DWORD kInfoHeaderSizes[] = {kClassicHeaderBytes, 52, 56, 108, 124};
constexpr WORD kDepths[] = {1, 4, 8, 16, 24, 32};
// The largest file header, info header, masks and palette together, with room.
constexpr size_t kHeadBytes = 2048;

struct CompressionRefusal {
  DWORD compression;
  const char* reason;
};
constexpr CompressionRefusal kRefusedCompressions[] = {
    {1, "run-length compressed bitmaps are not supported"},
    {2, "run-length compressed bitmaps are not supported"},
    {4, "bitmaps that hold JPEG data are not supported"},
    {5, "bitmaps that hold PNG data are not supported"},
};

// Does no bounds check, so callers compare the size first. The load is unaligned because the info
// header starts at byte 14.
template <typename T>
T ReadAt(std::span<const BYTE> file, size_t offset) {
  return Qvpf::LoadUnaligned<T>(file.data() + offset);
}

template <typename T, size_t N>
bool OneOf(const T (&values)[N], T value) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

// Relies on error being empty on entry, as ReadBmpLayout leaves it: the last test takes an empty
// error to mean that no listed refusal matched.
bool CompressionOk(const BITMAPINFOHEADER& h, std::string& error) {
  if (h.biCompression == BI_RGB) return true;
  if (h.biCompression == BI_BITFIELDS) {
    if (h.biBitCount == 16 || h.biBitCount == 32) return true;
    error = "colour masks are not valid on " + std::to_string(h.biBitCount) + " bits a pixel";
    return false;
  }
  for (const CompressionRefusal& refusal : kRefusedCompressions)
    if (refusal.compression == h.biCompression) error = refusal.reason;
  if (error.empty()) error = "the bitmap's compression " + std::to_string(h.biCompression) + " is unknown";
  return false;
}

// Each mask needs a bit and no two may share one: 0xF800, 0x07E0 and 0x001F pass, while 0xF800
// beside 0x0FE0 fails on 0x0800.
bool MasksOk(const DWORD (&masks)[3]) {
  return masks[0] && masks[1] && masks[2] && !(masks[0] & masks[1]) && !(masks[1] & masks[2]) && !(masks[0] & masks[2]);
}

}  // namespace

// The head may be just the start of the file, while file_size is the length of the whole. Headers
// and palette are checked against the head, pixels against file_size.
std::optional<BmpLayout> ReadBmpLayout(std::span<const BYTE> head, unsigned long long file_size, std::string& error) {
  error.clear();
  const auto refuse = [&error](std::string reason) {
    error = std::move(reason);
    return std::nullopt;
  };
  if (head.size() < kFileHeaderBytes + sizeof(DWORD)) return refuse("the file is too short for a bitmap");
  const auto file_header = ReadAt<BITMAPFILEHEADER>(head, 0);
  if (file_header.bfType != 0x4D42) return refuse("the file is not a bitmap (no \"BM\" at its start)");
  const auto header_size = ReadAt<DWORD>(head, kFileHeaderBytes);
  if (!OneOf(kInfoHeaderSizes, header_size))
    return refuse("a bitmap info header of " + std::to_string(header_size) + " bytes is not supported");
  // The first length test keeps this subtraction from wrapping. Accepted sizes are at least 40, so
  // the full info header can be read next.
  if (head.size() - kFileHeaderBytes < header_size) return refuse("the bitmap's header is cut short");
  const auto h = ReadAt<BITMAPINFOHEADER>(head, kFileHeaderBytes);
  if (h.biPlanes != 1) return refuse("a bitmap of " + std::to_string(h.biPlanes) + " planes is not valid");
  if (!OneOf(kDepths, h.biBitCount))
    return refuse("a depth of " + std::to_string(h.biBitCount) + " bits a pixel is not supported");
  // A negative height marks a top-down image. The lowest LONG is refused because its positive
  // counterpart does not fit the layout's LONG height.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
    return refuse("the bitmap's size " + std::to_string(h.biWidth) + " x " + std::to_string(h.biHeight) +
                  " is not valid");
  if (!CompressionOk(h, error)) return std::nullopt;

  const unsigned long long rows = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  const unsigned long long row_bytes = DibRowBytes(h.biWidth, h.biBitCount);
  // Compared before the cast to size_t, which could cut the product short in a 32-bit build.
  if (row_bytes * rows > kMaxDibImageBytes)
    return refuse("the bitmap is too large to print (" + std::to_string(h.biWidth) + " x " + std::to_string(rows) +
                  " pixels)");
  const size_t image_bytes = static_cast<size_t>(row_bytes * rows);

  // Masks follow a 40-byte header; the larger headers hold them.
  const bool bitfields = h.biCompression == BI_BITFIELDS;
  size_t headers_end = kFileHeaderBytes + header_size;
  DWORD masks[3] = {};
  if (bitfields) {
    // The masks start at byte 54 (14 + 40) either way; only the 40-byte header moves headers_end
    // on, from 54 to 66.
    const size_t at = kFileHeaderBytes + kClassicHeaderBytes;
    if (header_size == kClassicHeaderBytes) headers_end += kMaskBytes;
    if (headers_end > head.size()) return refuse("the bitmap's colour masks are cut short");
    std::memcpy(masks, head.data() + at, kMaskBytes);
    if (!MasksOk(masks)) return refuse("the bitmap's colour masks are not valid");
  }
  DWORD colors = 0;
  if (h.biBitCount <= 8) {
    const DWORD most = DWORD{1} << h.biBitCount;
    if (h.biClrUsed > most)
      return refuse("a palette of " + std::to_string(h.biClrUsed) + " colours is not valid for " +
                    std::to_string(h.biBitCount) + " bits a pixel");
    // Zero means a full palette: 16 entries at 4 bits. Above 8 bits colors stays 0, and no palette
    // is copied.
    colors = h.biClrUsed ? h.biClrUsed : most;
  }
  const size_t palette_at = headers_end;
  headers_end += size_t{4} * colors;
  if (headers_end > head.size()) return refuse("the bitmap's palette is cut short");
  // A gap before the pixels is allowed, an overlap with the headers is not. The upper bound also
  // keeps the next subtraction from wrapping.
  if (file_header.bfOffBits < headers_end || file_header.bfOffBits > file_size)
    return refuse("the bitmap's pixels do not start after its headers and inside the file");
  if (file_size - file_header.bfOffBits < image_bytes)
    return refuse("the bitmap's pixels are cut short (" + std::to_string(file_size - file_header.bfOffBits) + " of " +
                  std::to_string(image_bytes) + " bytes)");

  BITMAPINFOHEADER out = h;
  // Whichever header the file had, the block handed on has the 40-byte form, then masks, then
  // palette: 40 + 1024 = 1064 bytes for 256 colours.
  out.biSize = kClassicHeaderBytes;
  out.biSizeImage = 0;
  out.biClrUsed = colors;
  out.biClrImportant = 0;
  BmpLayout layout;
  layout.info.resize(kClassicHeaderBytes + (bitfields ? kMaskBytes : 0) + size_t{4} * colors);
  std::memcpy(layout.info.data(), &out, sizeof out);
  if (bitfields) std::memcpy(layout.info.data() + kClassicHeaderBytes, masks, kMaskBytes);
  std::copy_n(head.begin() + palette_at, size_t{4} * colors, layout.info.end() - size_t{4} * colors);
  layout.bits_at = file_header.bfOffBits;
  layout.row_bytes = static_cast<size_t>(row_bytes);
  layout.width = h.biWidth;
  // Positive for top-down files too; bottom_up carries the direction, and the info block keeps the
  // signed height.
  layout.height = static_cast<LONG>(rows);
  layout.bottom_up = h.biHeight > 0;
  return layout;
}

std::optional<DibImage> ReadBmp(std::span<const BYTE> file, std::string& error) {
  std::optional<BmpLayout> layout = ReadBmpLayout(file, file.size(), error);
  if (!layout) return std::nullopt;
  DibImage image;
  image.info = std::move(layout->info);
  const auto bits = file.begin() + static_cast<std::ptrdiff_t>(layout->bits_at);
  // The layout check has already shown that this many bytes follow bits_at.
  image.bits.assign(bits, bits + static_cast<std::ptrdiff_t>(layout->row_bytes * size_t(layout->height)));
  return image;
}

std::unique_ptr<BmpRowReader> BmpRowReader::Open(const std::string& path, std::string& error) {
  std::unique_ptr<BmpRowReader> reader(new BmpRowReader);
  reader->file_.open(path, std::ios::binary);
  std::error_code size_error;
  const auto size = std::filesystem::file_size(path, size_error);
  if (!reader->file_ || size_error) {
    error = "the bitmap file cannot be opened";
    return nullptr;
  }
  // Every header and palette the reader takes lies within the file's first
  // kilobytes; the pixels are read a band at a time while drawn.
  std::vector<BYTE> head(static_cast<size_t>(std::min<std::uintmax_t>(size, kHeadBytes)));
  if (!reader->file_.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) {
    error = "the bitmap file cannot be read";
    return nullptr;
  }
  // The longest accepted head, 14 + 124 + 1024 = 1162 bytes, fits the buffer. The real file size
  // is passed so that missing pixels are noticed at opening.
  std::optional<BmpLayout> layout = ReadBmpLayout(head, size, error);
  if (!layout) return nullptr;
  reader->layout_ = std::move(*layout);
  return reader;
}

// Takes rows first up to but not including last, counted from the image's top. A bad range returns
// false and leaves band untouched.
bool BmpRowReader::ReadBand(LONG first, LONG last, DibImage& band) {
  if (first < 0 || last <= first || last > layout_.height) return false;
  const LONG rows = last - first;
  // A bottom-up file holds the band's rows together from its lowest one
  // up, which is the order of a bottom-up band: no row is turned round.
  const LONG first_in_file = layout_.bottom_up ? layout_.height - last : first;
  band.info = layout_.info;
  auto& header = *reinterpret_cast<BITMAPINFOHEADER*>(band.info.data());
  // The band is an image of its own, so its height is the band's row count with the file's sign.
  header.biHeight = layout_.bottom_up ? rows : -rows;
  band.bits.resize(layout_.row_bytes * static_cast<size_t>(rows));
  // Seeking from the file's start lets bands be asked for in any order.
  file_.seekg(static_cast<std::streamoff>(layout_.bits_at + layout_.row_bytes * static_cast<size_t>(first_in_file)));
  return bool(file_.read(reinterpret_cast<char*>(band.bits.data()), static_cast<std::streamsize>(band.bits.size())));
}

}  // namespace qvhost
