#include "host/print/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "framework/base/unaligned.h"

namespace qvhost {

namespace {

constexpr size_t kFileHeaderBytes = sizeof(BITMAPFILEHEADER);
constexpr DWORD kClassicHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr size_t kMaskBytes = 3 * sizeof(DWORD);
// The 40-byte header and its growths that begin with it (V2, V3, V4, V5).
constexpr DWORD kInfoHeaderSizes[] = {kClassicHeaderBytes, 52, 56, 108, 124};
constexpr WORD kDepths[] = {1, 4, 8, 16, 24, 32};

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

template <typename T>
T ReadAt(std::span<const BYTE> file, size_t offset) {
  return Qvpf::LoadUnaligned<T>(file.data() + offset);
}

template <typename T, size_t N>
bool OneOf(const T (&values)[N], T value) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

std::optional<DibImage> Refuse(std::string& error, std::string reason) {
  error = std::move(reason);
  return std::nullopt;
}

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

bool MasksOk(const DWORD (&masks)[3]) {
  return masks[0] && masks[1] && masks[2] && !(masks[0] & masks[1]) && !(masks[1] & masks[2]) && !(masks[0] & masks[2]);
}

}  // namespace

std::optional<DibImage> ReadBmp(std::span<const BYTE> file, std::string& error) {
  error.clear();
  if (file.size() < kFileHeaderBytes + sizeof(DWORD)) return Refuse(error, "the file is too short for a bitmap");
  const auto file_header = ReadAt<BITMAPFILEHEADER>(file, 0);
  if (file_header.bfType != 0x4D42) return Refuse(error, "the file is not a bitmap (no \"BM\" at its start)");
  const auto header_size = ReadAt<DWORD>(file, kFileHeaderBytes);
  if (!OneOf(kInfoHeaderSizes, header_size))
    return Refuse(error, "a bitmap info header of " + std::to_string(header_size) + " bytes is not supported");
  if (file.size() - kFileHeaderBytes < header_size) return Refuse(error, "the bitmap's header is cut short");
  const auto h = ReadAt<BITMAPINFOHEADER>(file, kFileHeaderBytes);
  if (h.biPlanes != 1) return Refuse(error, "a bitmap of " + std::to_string(h.biPlanes) + " planes is not valid");
  if (!OneOf(kDepths, h.biBitCount))
    return Refuse(error, "a depth of " + std::to_string(h.biBitCount) + " bits a pixel is not supported");
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
    return Refuse(
        error, "the bitmap's size " + std::to_string(h.biWidth) + " x " + std::to_string(h.biHeight) + " is not valid");
  if (!CompressionOk(h, error)) return std::nullopt;

  const unsigned long long rows = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  const unsigned long long row_bytes = DibRowBytes(h.biWidth, h.biBitCount);
  if (row_bytes * rows > kMaxDibImageBytes)
    return Refuse(error, "the bitmap is too large to print (" + std::to_string(h.biWidth) + " x " +
                             std::to_string(rows) + " pixels)");
  const size_t image_bytes = static_cast<size_t>(row_bytes * rows);

  // Masks follow a 40-byte header; the larger headers hold them.
  const bool bitfields = h.biCompression == BI_BITFIELDS;
  size_t headers_end = kFileHeaderBytes + header_size;
  DWORD masks[3] = {};
  if (bitfields) {
    const size_t at = kFileHeaderBytes + kClassicHeaderBytes;
    if (header_size == kClassicHeaderBytes) headers_end += kMaskBytes;
    if (headers_end > file.size()) return Refuse(error, "the bitmap's colour masks are cut short");
    std::memcpy(masks, file.data() + at, kMaskBytes);
    if (!MasksOk(masks)) return Refuse(error, "the bitmap's colour masks are not valid");
  }
  DWORD colors = 0;
  if (h.biBitCount <= 8) {
    const DWORD most = DWORD{1} << h.biBitCount;
    if (h.biClrUsed > most)
      return Refuse(error, "a palette of " + std::to_string(h.biClrUsed) + " colours is not valid for " +
                               std::to_string(h.biBitCount) + " bits a pixel");
    colors = h.biClrUsed ? h.biClrUsed : most;
  }
  const size_t palette_at = headers_end;
  headers_end += size_t{4} * colors;
  if (headers_end > file.size()) return Refuse(error, "the bitmap's palette is cut short");
  if (file_header.bfOffBits < headers_end || file_header.bfOffBits > file.size())
    return Refuse(error, "the bitmap's pixels do not start after its headers and inside the file");
  if (file.size() - file_header.bfOffBits < image_bytes)
    return Refuse(error, "the bitmap's pixels are cut short (" + std::to_string(file.size() - file_header.bfOffBits) +
                             " of " + std::to_string(image_bytes) + " bytes)");

  BITMAPINFOHEADER out = h;
  out.biSize = kClassicHeaderBytes;
  out.biSizeImage = 0;
  out.biClrUsed = colors;
  out.biClrImportant = 0;
  DibImage image;
  image.info.resize(kClassicHeaderBytes + (bitfields ? kMaskBytes : 0) + size_t{4} * colors);
  std::memcpy(image.info.data(), &out, sizeof out);
  if (bitfields) std::memcpy(image.info.data() + kClassicHeaderBytes, masks, kMaskBytes);
  std::copy_n(file.begin() + palette_at, size_t{4} * colors, image.info.end() - size_t{4} * colors);
  image.bits.assign(file.begin() + file_header.bfOffBits, file.begin() + file_header.bfOffBits + image_bytes);
  return image;
}

}  // namespace qvhost
