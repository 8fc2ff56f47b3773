// The driver's own part of a DEVMODE: where it lies behind the core
// driver's part, its 28-byte header, the version word, the default part kept
// for the printer (printer data and the ".dxdm" file), and the carrying of a
// part from an application, an older driver or another driver into the
// current layout.
//
// A part may lie at any byte of a DEVMODE, so the header is read and written
// as bytes, never through a pointer to the structure. Every operation takes
// the byte count it may touch and never reads or writes past it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

// The header of the current layout (all integers little-endian). The older
// layout has only the first three fields, and its values start at byte 12.
struct PrivateDevmodePart {
  DWORD dwSize;       // the whole part, header included
  DWORD dwSignature;  // kPrivateDevmodeSignature
  DWORD dwVersion;    // the version word of the driver that wrote it
  DWORD dwSizeCopy;   // the second copy marks the current layout
  DWORD dwSignatureCopy;
  DWORD dwVersionCopy;
  BYTE bNewDefault;    // 1 until the first synchronisation with the public DEVMODE
  BYTE bLetterLocale;  // 1 when built under a letter-paper locale
  BYTE reserved[2];    // left alone by stamping, carried by a conversion
};
static_assert(sizeof(PrivateDevmodePart) == 28);
static_assert(offsetof(PrivateDevmodePart, dwSizeCopy) == 12);
static_assert(offsetof(PrivateDevmodePart, dwSignatureCopy) == 16);
static_assert(offsetof(PrivateDevmodePart, dwVersionCopy) == 20);
static_assert(offsetof(PrivateDevmodePart, bNewDefault) == 24);
static_assert(offsetof(PrivateDevmodePart, bLetterLocale) == 25);

constexpr DWORD kPrivateDevmodeSignature = 0x51565046;  // "QVPF", also the plug-ins' signature
constexpr DWORD kPrivateDevmodeHeaderSize = sizeof(PrivateDevmodePart);
constexpr DWORD kOldPrivateDevmodeHeaderSize = 12;
// A stored default is read into a buffer of this size, so the value area
// stays below 65508 bytes.
constexpr DWORD kMaxPrivateDevmodeSize = 65536;
constexpr char kDriverVersionText[] = "6.4.1.1";

// The core driver the process runs under, as the DEVMODE requests name it.
constexpr DWORD kUnidrvCore = 0;
constexpr DWORD kPostScriptCore = 1;

// The pieces of the text that a '.' ends, packed as 4, 4, 8 and 16 bits from
// the top; a last piece without a '.' behind it is not packed.
DWORD PackPrivateDevmodeVersion(std::string_view text);
// kDriverVersionText packed: 0x64010000.
DWORD GetPrivateDevmodeVersion();
// Stored defaults of any driver with the same first three components fit.
inline bool IsSameMajorVersion(DWORD version) { return (version >> 16) == (GetPrivateDevmodeVersion() >> 16); }

// The driver's part inside a DEVMODE of devmodeSize bytes, or null. The
// public part, the driver-extra area, the core driver's part (its length at
// byte 8 of the extra area under the Unidrv core, at byte 114 under the
// PostScript core), the 28-byte header and the part's own size must all lie
// within the DEVMODE's bytes, and bytes 4-7 must hold the signature. Any
// other core kind gives null. A part found can be used for its dwSize bytes.
BYTE* FindPrivateDevmodePart(DEVMODEW* devmode, DWORD devmodeSize, DWORD coreKind);
const BYTE* FindPrivateDevmodePart(const DEVMODEW* devmode, DWORD devmodeSize, DWORD coreKind);

// The user locale's paper size is letter.
bool IsLetterPaperLocale();

PrivateDevmodePart ReadPrivateDevmodeHeader(const BYTE* part);
// Only the fields of a 12-byte older header are set; the rest stay zero.
PrivateDevmodePart ReadOldPrivateDevmodeHeader(const BYTE* part);

enum class PrivateDevmodeStamp {
  kFull,   // a new default or a replaced foreign part: also sets the two flags
  kMerge,  // leaves the flags as they are
};
// Writes size, signature and the current version into bytes 0-11 and again
// into 12-23. False, writing nothing, when partBytes cannot hold the header.
bool StampPrivateDevmodePart(BYTE* part, DWORD partBytes, DWORD size, PrivateDevmodeStamp stamp);

// Carries an input part (inBytes readable at in; any bytes, another driver's
// or an older layout) into this driver's output part (outBytes writable at
// out, the size the driver gives its part now), and repairs a DMRES print
// quality of the output public DEVMODE. The output keeps its values wherever
// nothing is copied; no copy reaches past either part's bytes or past the
// output header's own size. fixUpModuleName runs where the values of one of
// this driver's parts were carried (it may be empty). S_OK once both parts
// are present, E_FAIL for a missing part or an output too small to hold the
// header.
HRESULT ConvertPrivateDevmodePart(const BYTE* in, DWORD inBytes, BYTE* out, DWORD outBytes, DEVMODEW* outPublic,
                                  const std::function<void()>& fixUpModuleName);

// A stored default: between 29 and kMaxPrivateDevmodeSize bytes, its size
// field within them and at least a header, of the same major version.
bool IsAcceptableStoredDefault(const BYTE* bytes, DWORD count);
// The printer-data default ("Default OEM DevMode"), the part's own size in
// bytes; false, with the bytes emptied, when missing or not acceptable.
bool LoadStoredDefaultPart(HANDLE printer, std::vector<BYTE>& part);
// Writes the part's dwSize bytes as "Default OEM Devmode" (printer-data
// names ignore case, so this is the same value).
bool StoreDefaultPart(HANDLE printer, const BYTE* part, DWORD partBytes);
// The driver's ".dxdm" dependent file, read and checked as above.
bool ReadDefaultPartFile(HANDLE printer, std::vector<BYTE>& part);
// Writes the part's dwSize bytes into the ".dxdm" file anew; a file that was
// there keeps its last-write time. False when there is no such file.
bool WriteDefaultPartFile(HANDLE printer, const BYTE* part, DWORD partBytes);

}  // namespace Qvpf
