// Something the print command prints.
#include "host/print/print_document.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <win/winnls.h>

#include "host/print/bmp_reader.h"
#include "host/print/image_document.h"
#include "host/print/png_reader.h"
#include "host/print/text_document.h"

namespace qvhost {

namespace {

// Far above any document a person prints, so a device file or a lying size
// cannot claim the memory.
constexpr unsigned long long kMaxDocumentBytes = 1ull << 30;

// The file in one read of its size: a document is read whole, never a byte
// at a time.
std::optional<std::vector<BYTE>> ReadWholeFile(const std::string& path, std::string& error) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = "is a folder, not a document";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return std::nullopt;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<unsigned long long>(size) > kMaxDocumentBytes) {
    error = size < 0 ? "cannot be read" : "is too large to print";
    return std::nullopt;
  }
  std::vector<BYTE> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : extensions)
    if (extension == known) return true;
  return false;
}

// "BM" followed, where the info header's size stands, by one a bitmap has.
bool LooksLikeBmp(const std::vector<BYTE>& bytes) {
  constexpr DWORD kHeaderSizes[] = {40, 52, 56, 108, 124};
  if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  DWORD size;
  std::memcpy(&size, bytes.data() + 14, sizeof size);
  return std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), size) != std::end(kHeaderSizes);
}

std::u16string DisplayName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const int size = static_cast<int>(name.size());
  std::u16string wide(name.size(), u'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, name.data(), size, wide.data(), size)));
  return wide;
}

}  // namespace

std::unique_ptr<PrintDocument> OpenPrintDocument(const std::string& path, std::string& error,
                                                 const std::u16string& textFace) {
  // A PNG or bitmap is read a band of rows at a time from its file while
  // printed, never held; anything else, and a picture whose rows come in
  // passes over the whole of it, is read whole first.
  std::string rows_error;
  if (auto document = ImageDocument::FromFileRows(DisplayName(path), path, rows_error)) return document;
  const std::optional<std::vector<BYTE>> bytes = ReadWholeFile(path, error);
  if (!bytes) return nullptr;
  if (bytes->empty()) {
    error = "the document is empty: there is nothing to print";
    return nullptr;
  }
  std::optional<DibImage> image;
  if (IsPng(*bytes) || HasExtension(path, {".png"})) {
    image = ReadPng(*bytes, error);
  } else if (LooksLikeBmp(*bytes) || HasExtension(path, {".bmp", ".dib"})) {
    image = ReadBmp(*bytes, error);
  } else if (!IsTextDocument(*bytes)) {
    error = "not a text document";
    return nullptr;
  } else {
    return std::make_unique<TextDocument>(DisplayName(path), DecodeText(*bytes), textFace);
  }
  if (!image) return nullptr;
  return std::make_unique<ImageDocument>(DisplayName(path), std::move(*image));
}

}  // namespace qvhost
