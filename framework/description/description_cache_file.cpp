// Reading and writing a compiled description as a ".dxdc" file.
#include "framework/description/description_cache_file.h"

#include <random>

#include "framework/base/file_query.h"
#include "framework/base/qv_file.h"

namespace Qvpf {

namespace {

constexpr std::string_view kCacheMagic = "CDXD";
constexpr int kCacheTempNameAttempts = 16;

std::unique_ptr<CompiledImage> InvalidImage() { return std::make_unique<CompiledImage>(std::vector<BYTE>{}); }

// True when the file held exactly `bytes.size()` bytes and all were read.
bool ReadWhole(CQvFile& file, std::vector<BYTE>& bytes) {
  DWORD filled = 0;
  while (filled < bytes.size()) {
    const DWORD read = file.Read(bytes.data() + filled, static_cast<DWORD>(bytes.size() - filled));
    if (read == 0) return false;
    filled += read;
  }
  return file.ReadByte() < 0;
}

std::u16string HexTag(ULONGLONG value) {
  std::u16string text;
  for (int shift = 60; shift >= 0; shift -= 4) text += u"0123456789abcdef"[(value >> shift) & 0xF];
  return text;
}

// A file of our own beside the target: created new, so no existing file or
// link is ever opened, whoever else can write to the folder.
HANDLE CreatePrivateFileBeside(const std::u16string& path, std::u16string& privatePath) {
  std::random_device random;
  for (int attempt = 0; attempt < kCacheTempNameAttempts; ++attempt) {
    const ULONGLONG tag = (ULONGLONG{random()} << 32) | random();
    privatePath = path + u"." + HexTag(tag) + u".tmp";
    HANDLE file =
        CreateFileW(privatePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::unique_ptr<CompiledImage> LoadCompiledDescription(const std::u16string& path) {
  CQvFile file;
  if (!file.Open(path, CQvFile::kModeRead)) return InvalidImage();
  const DWORD size = file.GetSize();
  if (size <= kCompiledHeaderSize) return InvalidImage();
  std::vector<BYTE> bytes(size);
  if (!ReadWhole(file, bytes)) return InvalidImage();
  return LoadCompiledDescription(std::move(bytes));
}

std::unique_ptr<CompiledImage> LoadCompiledDescription(std::vector<BYTE> bytes) {
  return std::make_unique<CompiledImage>(std::move(bytes));
}

bool WriteDescriptionCacheFile(const std::u16string& path, CompiledImage& image, DWORD identity) {
  if (!image.IsValid()) return false;
  image.SetMagic(kCacheMagic);
  image.SetIdentity(identity);
  WIN32_FIND_DATAW previous{};
  const bool existed = FileExists(path, previous);

  std::u16string privatePath;
  HANDLE file = CreatePrivateFileBeside(path, privatePath);
  if (file == INVALID_HANDLE_VALUE) return false;
  const std::vector<BYTE>& bytes = image.GetBytes();
  DWORD written = 0;
  bool complete = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == image.GetHeader().totalSize;
  // The time the replaced file had; the rename below keeps it.
  if (complete && existed) SetFileTime(file, nullptr, nullptr, &previous.ftLastWriteTime);
  complete = CloseHandle(file) && complete;
  if (complete && MoveFileExW(privatePath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(privatePath.c_str());
  return false;
}

}  // namespace Qvpf
