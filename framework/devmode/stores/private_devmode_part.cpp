// The driver's own part of a DEVMODE.
#include "framework/devmode/stores/private_devmode_part.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "framework/base/driver_info.h"
#include "framework/base/file_query.h"
#include "framework/base/printer_data.h"
#include "framework/base/qv_file.h"
#include "framework/base/unaligned.h"

namespace Qvpf {

namespace {

// Locates, stamps, converts and stores the block of settings that this driver appends to a
// DEVMODE. A conversion first decides from signature, size and version how much of the input can
// be used, then copies values behind the output's header and leaves that header in place. The
// output must therefore already hold a stamped header and default values, which remain wherever
// nothing is copied. Stored defaults take two routes, printer data and a file, and pass the same
// acceptance check when read. Sizes claimed by a header are compared with the real byte counts
// before they are used.
constexpr char16_t kDefaultValueRead[] = u"Default OEM DevMode";
constexpr char16_t kDefaultValueWritten[] = u"Default OEM Devmode";
constexpr char16_t kDefaultFileExtension[] = u".dxdm";
// One byte more than the 28-byte header, so a bare header is not accepted as a default.
constexpr DWORD kMinStoredDefaultSize = 29;
// Versions below this one kept no values worth carrying, only the flags.
constexpr DWORD kFirstCarriedVersion = 0x10000000;
// A part without the second header copy is taken for this version.
constexpr DWORD kOldLayoutVersion = 0x50000000;
// Below this version the header had 12 bytes.
constexpr DWORD kFirstFullHeaderVersion = 0x60000000;
// Older parts closed their value area with this byte.
constexpr BYTE kOldValueEndMarker = 0xA5;

// Says where a core driver keeps the 16-bit length of its own part; this driver's part starts
// right behind that length.
struct CoreLengthField {
  DWORD offset;    // in the driver-extra area
  DWORD minExtra;  // a shorter extra area holds no core part
};
// Indexed by the core kind, so the order must follow the values of kUnidrvCore (0) and
// kPostScriptCore (1).
constexpr CoreLengthField kCoreLengthFields[] = {
    {8, 11},    // kUnidrvCore
    {114, 117}  // kPostScriptCore
};

// The offset of the last marker byte among the first `size` bytes, or -1.
LONGLONG LastMarkerOffset(const BYTE* part, DWORD size) {
  // The offset is signed so that the loop can end below 0; with a size of 0 it starts at -1 and
  // does not run.
  for (LONGLONG offset = static_cast<LONGLONG>(size) - 1; offset >= 0; --offset)
    if (part[offset] == kOldValueEndMarker) return offset;
  return -1;
}

// The length is signed and 64 bits wide so that a claimed size smaller than the header gives a
// negative number, which CarryPart rejects, instead of wrapping to a huge one.
struct CopyPlan {
  DWORD source = 0;     // offset in the input part
  LONGLONG length = 0;  // bytes to copy to output offset 24; may come out negative
};

CopyPlan PlanValueCopy(const BYTE* in, bool currentLayout, const BYTE* out, DWORD outSize) {
  const PrivateDevmodePart outHeader = ReadPrivateDevmodeHeader(out);
  const DWORD inSize = LoadDword(in), inVersion = LoadDword(in + 8);
  if (inVersion == outHeader.dwVersion && inSize == outHeader.dwSize) {
    if (currentLayout) return {24, LONGLONG{LoadDword(in + 12)} - 24};
    const LONGLONG marker = LastMarkerOffset(out, outSize);
    return {kOldPrivateDevmodeHeaderSize, (marker < 0 ? LONGLONG{outSize} : marker) - 24};
  }
  // The old header ends at byte 12, so the values move up by 12 bytes: a part of 112 bytes gives
  // 100 bytes, read from offset 12 and written from offset 24.
  if (inVersion < kFirstFullHeaderVersion) return {kOldPrivateDevmodeHeaderSize, LONGLONG{inSize} - 12};
  return {24, LONGLONG{inSize} - 24};
}

// Answers whether the values of one of this driver's parts were carried (the
// module-name fix-up follows only then).
bool CarryPart(const BYTE* in, DWORD inBytes, BYTE* out, DWORD outBytes) {
  // The input is compared with the signature already in the output. A foreign or too short input
  // contributes nothing; the output keeps its defaults and is stamped as new, flags included.
  if (inBytes < kOldPrivateDevmodeHeaderSize || LoadDword(in + 4) != LoadDword(out + 4)) {
    StampPrivateDevmodePart(out, outBytes, outBytes, PrivateDevmodeStamp::kFull);
    return false;
  }
  // The length test must come first, because the second header copy reaches up to byte 24.
  const bool currentLayout = inBytes >= 24 && LoadDword(in + 16) == kPrivateDevmodeSignature;
  const DWORD version = currentLayout ? LoadDword(in + 20) : kOldLayoutVersion;
  if (version < kFirstCarriedVersion) {
    // Only a part in the current layout gets here, as the older layout is given a higher version
    // above. Its two flag bytes at 24 and 25 need 26 input bytes.
    if (inBytes >= 26) std::memmove(out + 24, in + 24, 2);
    return false;
  }
  // The output's own size bounds what may be written, the real byte counts
  // bound both sides whatever the headers claim.
  const DWORD outSize = std::min(LoadDword(out), outBytes);
  CopyPlan plan = PlanValueCopy(in, currentLayout, out, outSize);
  // Values that do not fit are skipped whole, not cut. With an output of 200 bytes a length of 176
  // is copied, while 177 would end at 201 and is not.
  if (plan.length <= 0 || LONGLONG{outSize} < plan.length + 24) return true;
  if (plan.source >= inBytes) return true;
  // The input may be shorter than its header claims: a claimed 200 bytes with 100 present copies
  // 76 from offset 24, and the output keeps its defaults behind them.
  plan.length = std::min<LONGLONG>(plan.length, inBytes - plan.source);
  std::memmove(out + 24, in + plan.source, static_cast<size_t>(plan.length));
  return true;
}

// A DMRES quality level (negative) gives way to the vertical resolution.
void FixPrintQuality(DEVMODEW* devmode) {
  // dmTTOption follows dmYResolution, so this size guarantees that both fields used below are
  // present.
  if (!devmode || devmode->dmSize < offsetof(DEVMODEW, dmTTOption)) return;
  // For example DMRES_HIGH (-4) with a vertical resolution of 600 becomes 600; without a positive
  // resolution the level stays.
  if (devmode->dmPrintQuality < 0 && devmode->dmYResolution > 0) devmode->dmPrintQuality = devmode->dmYResolution;
}

// Keeps the part's own size of the bytes when they form an acceptable default.
bool AcceptStoredDefault(std::vector<BYTE>& bytes) {
  if (!IsAcceptableStoredDefault(bytes.data(), static_cast<DWORD>(bytes.size()))) {
    bytes.clear();
    return false;
  }
  // Drops what lies behind the part: 300 bytes read with a size field of 200 leave 200.
  bytes.resize(LoadDword(bytes.data()));
  return true;
}

// The part's size when it lies within its bytes.
bool PartSize(const BYTE* part, DWORD partBytes, DWORD& size) {
  if (!part || partBytes < kPrivateDevmodeHeaderSize) return false;
  size = LoadDword(part);
  return size >= kPrivateDevmodeHeaderSize && size <= partBytes;
}

}  // namespace

DWORD PackPrivateDevmodeVersion(std::string_view text) {
  static constexpr struct {
    int shift;
    DWORD mask;
  } kFields[] = {{28, 0xF}, {24, 0xF}, {16, 0xFF}, {0, 0xFFFF}};
  DWORD version = 0;
  size_t start = 0;
  for (const auto& field : kFields) {
    const size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) break;
    DWORD number = 0;
    for (char c : text.substr(start, dot - start))
      if (c >= '0' && c <= '9') number = number * 10 + static_cast<DWORD>(c - '0');
    // The mask keeps an oversized piece out of its neighbours' bits, at the price of its high
    // part: 17 in a 4-bit field is packed as 1.
    version |= (number & field.mask) << field.shift;
    start = dot + 1;
  }
  return version;
}

DWORD GetPrivateDevmodeVersion() {
  static const DWORD version = PackPrivateDevmodeVersion(kDriverVersionText);
  return version;
}

const BYTE* FindPrivateDevmodePart(const DEVMODEW* devmode, DWORD devmodeSize, DWORD coreKind) {
  // The bytes before dmFields include dmSize and dmDriverExtra, so both can be read after this
  // test.
  if (!devmode || coreKind >= std::size(kCoreLengthFields) || devmodeSize < offsetof(DEVMODEW, dmFields))
    return nullptr;
  const DWORD publicSize = devmode->dmSize, extra = devmode->dmDriverExtra;
  if (publicSize + extra > devmodeSize) return nullptr;
  const BYTE* area = reinterpret_cast<const BYTE*>(devmode) + publicSize;
  const CoreLengthField& field = kCoreLengthFields[coreKind];
  const DWORD coreLength = extra >= field.minExtra ? LoadWord(area + field.offset) : 0;
  // Checked before the signature is read, and it also keeps the subtraction in the size test below
  // from wrapping. With 500 extra bytes and a core length of 300, the part may have up to 200.
  if (coreLength + kPrivateDevmodeHeaderSize > extra) return nullptr;
  const BYTE* part = area + coreLength;
  if (LoadDword(part + 4) != kPrivateDevmodeSignature) return nullptr;
  const DWORD size = LoadDword(part);
  if (size < kPrivateDevmodeHeaderSize || size > extra - coreLength) return nullptr;
  return part;
}

BYTE* FindPrivateDevmodePart(DEVMODEW* devmode, DWORD devmodeSize, DWORD coreKind) {
  return const_cast<BYTE*>(FindPrivateDevmodePart(static_cast<const DEVMODEW*>(devmode), devmodeSize, coreKind));
}

bool IsLetterPaperLocale() {
  WCHAR text[8] = {};
  // Windows reports this setting as text, where "1" stands for US Letter; a failed query counts as
  // not letter.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, text, static_cast<int>(std::size(text))) == 0)
    return false;
  return std::u16string_view(text) == u"1";
}

PrivateDevmodePart ReadPrivateDevmodeHeader(const BYTE* part) { return LoadUnaligned<PrivateDevmodePart>(part); }

PrivateDevmodePart ReadOldPrivateDevmodeHeader(const BYTE* part) {
  PrivateDevmodePart header{};
  std::memcpy(&header, part, kOldPrivateDevmodeHeaderSize);
  return header;
}

// The size is written as given, without comparing it with partBytes; values behind the header are
// not touched.
bool StampPrivateDevmodePart(BYTE* part, DWORD partBytes, DWORD size, PrivateDevmodeStamp stamp) {
  if (!part || partBytes < kPrivateDevmodeHeaderSize) return false;
  for (DWORD copy : {0u, kOldPrivateDevmodeHeaderSize}) {
    StoreDword(part + copy, size);
    StoreDword(part + copy + 4, kPrivateDevmodeSignature);
    StoreDword(part + copy + 8, GetPrivateDevmodeVersion());
  }
  if (stamp == PrivateDevmodeStamp::kFull) {
    part[offsetof(PrivateDevmodePart, bNewDefault)] = 1;
    part[offsetof(PrivateDevmodePart, bLetterLocale)] = IsLetterPaperLocale() ? 1 : 0;
  }
  return true;
}

HRESULT ConvertPrivateDevmodePart(const BYTE* in, DWORD inBytes, BYTE* out, DWORD outBytes, DEVMODEW* outPublic,
                                  const std::function<void()>& fixUpModuleName) {
  if (!in || !out || outBytes < kPrivateDevmodeHeaderSize) return E_FAIL;
  // The fix-up works on carried values, so it has to follow the copy. The print quality is
  // repaired afterwards whether or not anything was carried.
  if (CarryPart(in, inBytes, out, outBytes) && fixUpModuleName) fixUpModuleName();
  FixPrintQuality(outPublic);
  return S_OK;
}

bool IsAcceptableStoredDefault(const BYTE* bytes, DWORD count) {
  if (!bytes || count < kMinStoredDefaultSize || count > kMaxPrivateDevmodeSize) return false;
  const PrivateDevmodePart header = ReadPrivateDevmodeHeader(bytes);
  return header.dwSize >= kPrivateDevmodeHeaderSize && header.dwSize <= count && IsSameMajorVersion(header.dwVersion);
}

bool LoadStoredDefaultPart(HANDLE printer, std::vector<BYTE>& part) {
  part.assign(kMaxPrivateDevmodeSize, 0);
  DWORD type = 0, read = 0;
  if (GetPrinterDataExW(printer, u"PrinterDriverData", kDefaultValueRead, &type, part.data(), kMaxPrivateDevmodeSize,
                        &read) != ERROR_SUCCESS)
    read = 0;
  part.resize(std::min(read, kMaxPrivateDevmodeSize));
  return AcceptStoredDefault(part);
}

bool StoreDefaultPart(HANDLE printer, const BYTE* part, DWORD partBytes) {
  DWORD size = 0;
  return PartSize(part, partBytes, size) && WritePrinterDataBlob(printer, kDefaultValueWritten, part, size);
}

bool ReadDefaultPartFile(HANDLE printer, std::vector<BYTE>& part) {
  part.clear();
  const std::u16string path = FindDriverDependentFile(printer, kDefaultFileExtension);
  CQvFile file;
  if (path.empty() || !file.Open(path, CQvFile::kModeRead)) return false;
  part.resize(kMaxPrivateDevmodeSize);
  DWORD filled = 0;
  // A read may return fewer bytes than asked for, so reading goes on until the buffer is full or a
  // read returns 0.
  while (filled < part.size()) {
    const DWORD read = file.Read(part.data() + filled, static_cast<DWORD>(part.size()) - filled);
    if (read == 0) break;
    filled += read;
  }
  part.resize(filled);
  return AcceptStoredDefault(part);
}

bool WriteDefaultPartFile(HANDLE printer, const BYTE* part, DWORD partBytes) {
  DWORD size = 0;
  if (!PartSize(part, partBytes, size)) return false;
  const std::u16string path = FindDriverDependentFile(printer, kDefaultFileExtension);
  if (path.empty()) return false;
  WIN32_FIND_DATAW previous{};
  // The old time must be fetched before CREATE_ALWAYS empties the file and changes it.
  const bool existed = FileExists(path, previous);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete = WriteFile(file, part, size, &written, nullptr) && written == size;
  // A rewritten default must not look like a newer driver file.
  if (complete && existed) SetFileTime(file, nullptr, nullptr, &previous.ftLastWriteTime);
  // CloseHandle stands first so that the handle is closed even when the write was incomplete.
  return CloseHandle(file) && complete;
}

}  // namespace Qvpf
