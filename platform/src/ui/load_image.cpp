// LoadIconW and LoadImageW: the standard icons, icons and bitmaps of
// resource modules and of files, every directory and picture checked within
// its bytes; shared images handed out once per request.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <win/fileapi.h>
#include <win/resourceapi.h>
#include <win/wingdiapi.h>

#include "base/fail.h"
#include "base/string_out.h"
#include "text/utf.h"
#include "ui/icon.h"
#include "ui/packed_dib.h"

namespace qvplat::ui {
namespace {

// Finds an icon or bitmap in a module's resources, in a file or among the standard icons, fits it
// to the size asked for and hands back a handle. LoadImageW checks the arguments, then goes
// straight to LoadFresh or, for LR_SHARED, looks first in a process-wide map kept under a lock.
// LoadFresh picks the source and applies the size rules, and malformed bytes end in
// ERROR_BAD_FORMAT. Picture handles pass from step to step: a resize deletes the picture it was
// given and returns its replacement.
constexpr LONGLONG kMaxImageFile = 64LL << 20;

bool IsPng(std::span<const BYTE> bytes) {
  constexpr BYTE kSignature[] = {0x89, 'P', 'N', 'G'};
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kSignature, 4) == 0;
}

// Little-endian at any alignment: 0x42, 0x4D gives 0x4D42. Nothing is checked here, so the caller
// must know that at + 1 lies inside the span, or at + 3 for Dword.
WORD Word(std::span<const BYTE> bytes, size_t at) { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); }
DWORD Dword(std::span<const BYTE> bytes, size_t at) {
  return Word(bytes, at) | (static_cast<DWORD>(Word(bytes, at + 2)) << 16);
}

// An empty file succeeds with an empty vector, which the size checks of both callers then refuse.
std::optional<std::vector<BYTE>> ReadWholeFile(LPCWSTR path) {
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  std::optional<std::vector<BYTE>> bytes;
  if (GetFileSizeEx(file, &size) && size.QuadPart <= kMaxImageFile) {
    std::vector<BYTE> read(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (read.empty() ||
        (ReadFile(file, read.data(), static_cast<DWORD>(read.size()), &got, nullptr) && got == read.size()))
      bytes = std::move(read);
  } else if (size.QuadPart > kMaxImageFile) {
    SetLastError(ERROR_BAD_FORMAT);
  }
  // CloseHandle may change the last error, so the one that explains a failure is put back after
  // it.
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return bytes;
}

std::optional<std::span<const BYTE>> ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC resource = FindResourceW(module, name, type);
  if (!resource) return std::nullopt;
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  if (!data) return std::nullopt;
  return std::span<const BYTE>(data, SizeofResource(module, resource));
}

// One image of an icon directory.
struct IconEntry {
  int width = 0;
  int height = 0;
  int bpp = 0;
  size_t index = 0;
};

// The entries of a directory (a group resource's 14-byte ones or a file's
// 16-byte ones); nullopt when the directory runs past its bytes.
std::optional<std::vector<IconEntry>> ReadIconDirectory(std::span<const BYTE> bytes, size_t entry_size) {
  // The header is a reserved zero, type 1 for icons and the count. An empty directory is refused
  // too, because BestEntry needs at least one entry.
  if (bytes.size() < 6 || Word(bytes, 0) != 0 || Word(bytes, 2) != 1) return std::nullopt;
  const size_t count = Word(bytes, 4);
  if (count == 0 || bytes.size() < 6 + count * entry_size) return std::nullopt;
  std::vector<IconEntry> entries;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + i * entry_size;
    // The two layouts agree up to here. A side has only one byte, so 256 is stored as 0.
    entries.push_back({bytes[at] ? bytes[at] : 256, bytes[at + 1] ? bytes[at + 1] : 256, Word(bytes, at + 6), i});
  }
  return entries;
}

// The entry nearest the size, the one with more colours among equals.
const IconEntry& BestEntry(const std::vector<IconEntry>& entries, int cx, int cy) {
  // For 32 x 32, a 16 x 16 and a 48 x 48 entry both score 32, and the deeper one wins. If the
  // depth ties too, the earlier entry stays.
  const IconEntry* best = &entries.front();
  auto distance = [&](const IconEntry& e) { return std::abs(e.width - cx) + std::abs(e.height - cy); };
  for (const IconEntry& e : entries)
    if (distance(e) < distance(*best) || (distance(e) == distance(*best) && e.bpp > best->bpp)) best = &e;
  return *best;
}

HBITMAP NewPicture(int cx, int cy, void** pixels) {
  BITMAPINFO target{};
  // The negative height puts the top row first in memory. Rows of 32-bit pixels have no padding,
  // so ResizeIcon can find a pixel at (y * cx + x) * 4.
  target.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, pixels, nullptr, 0);
}

// An icon's premultiplied picture at another size: each pixel the mean of
// the pixels it covers (the nearest one when enlarging), which keeps the
// colours and the alpha in step.
HBITMAP ResizeIcon(HBITMAP picture, const DIBSECTION& from, int cx, int cy) {
  void* pixels = nullptr;
  HBITMAP resized = NewPicture(cx, cy, &pixels);
  if (resized) {
    const LONG sw = from.dsBm.bmWidth, sh = std::abs(from.dsBm.bmHeight);
    const auto* in = static_cast<const BYTE*>(from.dsBm.bmBits);
    auto* out = static_cast<BYTE*>(pixels);
    for (int y = 0; y < cy; ++y) {
      // Rows y0 up to, but not including, y1 feed this row. From 48 to 32, row 1 takes rows 1 and
      // 2 (48 / 32 = 1, 96 / 32 = 3). From 16 to 32, row 4 would run from 2 to 2; max makes that 2
      // to 3, so count below is never zero.
      const LONG y0 = y * sh / cy, y1 = std::max<LONG>(y0 + 1, (y + 1) * sh / cy);
      for (int x = 0; x < cx; ++x) {
        const LONG x0 = x * sw / cx, x1 = std::max<LONG>(x0 + 1, (x + 1) * sw / cx);
        unsigned sum[4] = {};
        for (LONG sy = y0; sy < y1; ++sy)
          for (LONG sx = x0; sx < x1; ++sx)
            for (int c = 0; c < 4; ++c) sum[c] += in[(static_cast<size_t>(sy) * sw + sx) * 4 + c];
        const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
        for (int c = 0; c < 4; ++c) out[(static_cast<size_t>(y) * cx + x) * 4 + c] = static_cast<BYTE>(sum[c] / count);
      }
    }
  }
  // The source is deleted even when no new section could be made, so the caller may go on only
  // with the returned handle, which can be null.
  DeleteObject(picture);
  return resized;
}

// A bitmap stretched to another size.
HBITMAP ResizeBitmap(HBITMAP picture, const DIBSECTION& from, int cx, int cy) {
  void* pixels = nullptr;
  HBITMAP resized = NewPicture(cx, cy, &pixels);
  if (resized) {
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    HGDIOBJ old_source = SelectObject(source, picture);
    HGDIOBJ old_target = SelectObject(target, resized);
    SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, 0, 0, cx, cy, source, 0, 0, from.dsBm.bmWidth, std::abs(from.dsBm.bmHeight), SRCCOPY);
    // DeleteObject fails on a bitmap that is still selected, so both leave their contexts first.
    SelectObject(source, old_source);
    SelectObject(target, old_target);
    DeleteDC(source);
    DeleteDC(target);
  }
  DeleteObject(picture);
  return resized;
}

// The picture (a 32-bit DIB section of ours) at the size; itself when it has it.
HBITMAP Resize(HBITMAP picture, int cx, int cy, bool icon) {
  DIBSECTION from{};
  // GetObjectW fills a whole DIBSECTION only for a DIB section; any other picture comes back
  // unscaled.
  if (GetObjectW(picture, sizeof from, &from) != sizeof from) return picture;
  if (from.dsBm.bmWidth == cx && std::abs(from.dsBm.bmHeight) == cy) return picture;
  return icon ? ResizeIcon(picture, from, cx, cy) : ResizeBitmap(picture, from, cx, cy);
}

HBITMAP DecodeIconImage(std::span<const BYTE> image) {
  if (IsPng(image)) return Fail(ERROR_BAD_FORMAT, HBITMAP{nullptr});  // only DIB images are read here
  const std::optional<PackedDib> dib = ReadPackedDib(image, true);
  return dib ? DibToBitmap(*dib, true) : Fail(ERROR_BAD_FORMAT, HBITMAP{nullptr});
}

// The chosen image of a module's group icon or of an icon file.
HBITMAP LoadIconPicture(HINSTANCE instance, LPCWSTR name, int cx, int cy, bool from_file) {
  // Declared out here because directory, and the image cut from it, point into this buffer until
  // decoding is done.
  std::optional<std::vector<BYTE>> file;
  std::optional<std::span<const BYTE>> directory;
  if (from_file) {
    if (!(file = ReadWholeFile(name))) return nullptr;
    directory = std::span<const BYTE>(*file);
  } else if (!(directory = ResourceBytes(instance, name, RT_GROUP_ICON))) {
    return nullptr;
  }
  const auto entries = ReadIconDirectory(*directory, from_file ? 16 : 14);
  if (!entries) return Fail(ERROR_BAD_FORMAT, HBITMAP{nullptr});
  const size_t at = 6 + BestEntry(*entries, cx, cy).index * (from_file ? 16 : 14);
  if (from_file) {
    const size_t size = Dword(*directory, at + 8), offset = Dword(*directory, at + 12);
    // Testing the offset first keeps the subtraction from wrapping. In a 1000-byte file, offset
    // 900 leaves 100 bytes, so size 200 is refused.
    if (offset > file->size() || file->size() - offset < size) return Fail(ERROR_BAD_FORMAT, HBITMAP{nullptr});
    return DecodeIconImage(directory->subspan(offset, size));
  }
  // In a group entry, the place where a file holds the offset holds the id of a separate RT_ICON
  // resource.
  const auto image = ResourceBytes(instance, MAKEINTRESOURCEW(Word(*directory, at + 12)), RT_ICON);
  return image ? DecodeIconImage(*image) : nullptr;
}

HBITMAP LoadBitmapPicture(HINSTANCE instance, LPCWSTR name, bool from_file) {
  if (!from_file) {
    const auto bytes = ResourceBytes(instance, name, RT_BITMAP);
    if (!bytes) return nullptr;
    const auto dib = ReadPackedDib(*bytes, false);
    return dib ? DibToBitmap(*dib, false) : Fail(ERROR_BAD_FORMAT, HBITMAP{nullptr});
  }
  const auto file = ReadWholeFile(name);
  if (!file) return nullptr;
  const std::span<const BYTE> bytes(*file);
  constexpr size_t kFileHeader = sizeof(BITMAPFILEHEADER);
  // 0x4D42 is "BM". The pixel offset at byte 10 counts from the start of the file, so the header's
  // 14 bytes come off below (54 becomes 40); a smaller offset would wrap there.
  if (bytes.size() < kFileHeader || Word(bytes, 0) != 0x4D42 || Dword(bytes, 10) < kFileHeader)
    return Fail(ERROR_BAD_FORMAT, HBITMAP{nullptr});
  const auto dib = ReadPackedDib(bytes.subspan(kFileHeader), false, Dword(bytes, 10) - kFileHeader);
  return dib ? DibToBitmap(*dib, false) : Fail(ERROR_BAD_FORMAT, HBITMAP{nullptr});
}

// What a shared image is handed out again for.
using SharedKey = std::tuple<HINSTANCE, std::u16string, UINT, int, int>;

// The map is not told when an image is destroyed. A dead handle stays until the same request comes
// again, StillThere rejects it and a fresh load replaces it.
struct SharedImages {
  std::mutex lock;
  std::map<SharedKey, HANDLE> images;
};

SharedImages& Shared() {
  static auto* shared = new SharedImages;
  return *shared;
}

std::u16string NameKey(LPCWSTR name) {
  // An integer name is no pointer to text and must not be read as one; 101 becomes "#101".
  if (IS_INTRESOURCE(name)) return u"#" + Utf8ToUtf16(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
  return std::u16string(WideArg(name));
}

bool StillThere(HANDLE image, UINT type) {
  return type == IMAGE_ICON ? IconSize(static_cast<HICON>(image)).has_value() : GetObjectType(image) == OBJ_BITMAP;
}

HANDLE LoadFresh(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  const bool from_file = flags & LR_LOADFROMFILE;
  if (type == IMAGE_BITMAP) {
    HBITMAP picture = LoadBitmapPicture(instance, name, from_file);
    // With both sides zero the bitmap keeps its size; a single zero keeps that side, so 100 x 50
    // with cx 200 and cy 0 becomes 200 x 50.
    if (!picture || (!cx && !cy)) return picture;
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    return Resize(picture, cx ? cx : info.bmWidth, cy ? cy : std::abs(info.bmHeight), false);
  }
  const int wanted_cx = cx ? cx : GetSystemMetrics(SM_CXICON);
  const int wanted_cy = cy ? cy : GetSystemMetrics(SM_CYICON);
  HBITMAP picture = !instance && !from_file && IS_INTRESOURCE(name)
                        ? DrawStandardIcon(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), wanted_cx)
                        : LoadIconPicture(instance, name, wanted_cx, wanted_cy, from_file);
  if (!picture) {
    // LoadImageW cleared the last error beforehand, so success here means that no step has given a
    // reason yet.
    if (!instance && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Otherwise the system size has only steered the choice of entry: a lone 48 x 48 image stays 48
  // x 48.
  if (cx || cy || (flags & LR_DEFAULTSIZE)) picture = Resize(picture, wanted_cx, wanted_cy, true);
  return picture ? MakeIcon(picture, (flags & LR_SHARED) != 0) : nullptr;
}

}  // namespace
}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_CURSOR) return Fail(ERROR_NOT_SUPPORTED, HANDLE{nullptr});
  if (!name || (type != IMAGE_ICON && type != IMAGE_BITMAP) || cx < 0 || cy < 0 || cx > 4096 || cy > 4096 ||
      ((flags & LR_LOADFROMFILE) && IS_INTRESOURCE(name)))
    return Fail(ERROR_INVALID_PARAMETER, HANDLE{nullptr});
  SetLastError(ERROR_SUCCESS);
  if (!(flags & LR_SHARED)) return LoadFresh(instance, name, type, cx, cy, flags);
  SharedImages& shared = Shared();
  // LR_DEFAULTSIZE changes what a zero side means, so it belongs in the key. It is folded into cy:
  // plain heights are 0 or more, flagged ones negative (0 becomes -1, 32 becomes -33), and the two
  // cannot meet.
  const SharedKey key{instance, NameKey(name), type, cx, (flags & LR_DEFAULTSIZE) ? -1 - cy : cy};
  // Held during the load as well, so two threads with the same request do not both load it.
  std::lock_guard guard(shared.lock);
  if (auto it = shared.images.find(key); it != shared.images.end() && StillThere(it->second, type)) return it->second;
  HANDLE image = LoadFresh(instance, name, type, cx, cy, flags);
  if (image) shared.images[key] = image;
  return image;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
