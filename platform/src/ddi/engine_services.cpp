// The engine's memory, resource and text services for drivers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <win/resourceapi.h>
#include <win/winddi.h>
#include <win/winnls.h>

namespace {

// Whole characters of `text` (a surrogate pair stays together) in the ANSI
// page, as many as fit in `room` bytes.
std::string AnsiPrefix(std::u16string_view text, size_t room) {
  // Converts one character at a time, so the text stops at a character boundary. With room 3 and
  // two double-byte characters, the first gives 2 bytes, the second would make 4, and 2 bytes come
  // back.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // A high surrogate takes the next unit along; as the last unit of the text it is converted
    // alone.
    const size_t units = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    char bytes[8];
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data() + i, static_cast<int>(units), bytes, sizeof(bytes),
                                      nullptr, nullptr);
    // A failed conversion ends the text just as a full buffer does. The n <= 0 test must come
    // first, since n is then added to an unsigned size.
    if (n <= 0 || out.size() + n > room) break;
    out.append(bytes, n);
    i += units;
  }
  return out;
}

}  // namespace

PVOID EngAllocMem(ULONG Flags, ULONG MemSize, ULONG) {
  // A zero size gives null whatever the flags, instead of the result malloc(0) would leave to the
  // C library.
  if (MemSize == 0) return nullptr;
  return (Flags & FL_ZERO_MEMORY) ? std::calloc(1, MemSize) : std::malloc(MemSize);
}

void EngFreeMem(PVOID Mem) { std::free(Mem); }

// User memory comes zeroed without any flag, unlike EngAllocMem. Null means either a zero size or
// a failed allocation.
PVOID EngAllocUserMem(SIZE_T cj, ULONG) { return cj ? std::calloc(1, cj) : nullptr; }

void EngFreeUserMem(PVOID pv) { std::free(pv); }

PVOID EngFindResource(HANDLE h, int iName, int iType, ULONG* pulSize) {
  // Cleared before the lookup, so every failure path leaves a size of 0 beside the null result.
  if (pulSize) *pulSize = 0;
  auto module = static_cast<HMODULE>(h);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(iName), MAKEINTRESOURCEW(iType));
  if (!found) return nullptr;
  // The pointer leads into the loaded module itself, so the caller frees nothing and may use it
  // only while the module stays loaded.
  void* data = LockResource(LoadResource(module, found));
  if (data && pulSize) *pulSize = SizeofResource(module, found);
  return data;
}

void EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString, ULONG* BytesInMultiByteString,
                            PWSTR UnicodeString, ULONG BytesInUnicodeString) {
  // The source length is in bytes; the division turns it into UTF-16 units and drops an odd last
  // byte.
  const std::string converted =
      UnicodeString ? AnsiPrefix({UnicodeString, BytesInUnicodeString / sizeof(WCHAR)}, MaxBytesInMultiByteString)
                    : std::string();
  // No terminator is written: the caller must go by the byte count.
  if (MultiByteString) std::memcpy(MultiByteString, converted.data(), converted.size());
  // Without a destination the count is 0, not the size a buffer would need.
  if (BytesInMultiByteString) *BytesInMultiByteString = static_cast<ULONG>(MultiByteString ? converted.size() : 0);
}

void EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString, ULONG* BytesInUnicodeString,
                            CHAR* MultiByteString, ULONG BytesInMultiByteString) {
  std::u16string wide;
  if (MultiByteString && BytesInMultiByteString) {
    // The first call only measures, the second fills a buffer of that size. The whole input is
    // converted even when the destination is smaller, and cut afterwards.
    const int n = MultiByteToWideChar(CP_ACP, 0, MultiByteString, static_cast<int>(BytesInMultiByteString), nullptr, 0);
    wide.resize(std::max(n, 0));
    if (n > 0)
      MultiByteToWideChar(CP_ACP, 0, MultiByteString, static_cast<int>(BytesInMultiByteString), wide.data(), n);
  }
  // Cuts to whole UTF-16 units: a limit of 5 bytes allows 2 units, so at most 4 bytes are written
  // and reported.
  const size_t units = std::min<size_t>(wide.size(), MaxBytesInUnicodeString / sizeof(WCHAR));
  if (UnicodeString) std::memcpy(UnicodeString, wide.data(), units * sizeof(WCHAR));
  if (BytesInUnicodeString) *BytesInUnicodeString = static_cast<ULONG>(UnicodeString ? units * sizeof(WCHAR) : 0);
}

// The characters nFirstChar.. of the code page (0: the ANSI page) as
// Unicode runs whose glyph handles are the character codes. One block from
// EngAllocMem, which the caller frees with EngFreeMem.
FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars) {
  if (cChars <= 0 || nFirstChar < 0 || nFirstChar + cChars > 0x10000) return nullptr;
  std::map<WCHAR, HGLYPH> glyphs;  // by character, the first code that gives it
  for (INT code = nFirstChar; code < nFirstChar + cChars; ++code) {
    // High byte first, the order in which a double-byte character is stored. Code 0x8140 is passed
    // as 81 40, while code 0x41 skips the zero high byte and is passed as 41 alone.
    char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
    const int length = code > 0xFF ? 2 : 1;
    WCHAR ch = 0;
    const UINT page = nCodePage ? static_cast<UINT>(nCodePage) : CP_ACP;
    // The output holds one unit, so a code that yields two fails and is left out. This drops pairs
    // such as 01 41 on a single-byte page, where they are two characters.
    if (MultiByteToWideChar(page, 0, length == 2 ? bytes : bytes + 1, length, &ch, 1) == 1)
      glyphs.try_emplace(ch, static_cast<HGLYPH>(code));
  }
  std::vector<std::pair<WCHAR, USHORT>> runs;
  for (auto it = glyphs.begin(); it != glyphs.end(); ++it) {
    // The map runs in ascending character order, so a character either extends the last run or
    // starts a new one. Characters 0x41, 0x42, 0x43 and 0x61 give the runs (0x41, 3) and (0x61,
    // 1).
    if (!runs.empty() && runs.back().first + runs.back().second == it->first) {
      ++runs.back().second;
    } else {
      runs.push_back({it->first, 1});
    }
  }
  // The handles start right behind the run array. Room for one run is kept even when no code
  // converted, so the block is never smaller than the declared structure.
  const size_t header = offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(runs.size(), 1) * sizeof(WCRUN);
  const size_t size = header + glyphs.size() * sizeof(HGLYPH);
  auto* set = static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(size), 0));
  if (!set) return nullptr;
  set->cjThis = static_cast<ULONG>(size);
  set->flAccel = nFirstChar + cChars <= 0x100 ? GS_8BIT_HANDLES : GS_16BIT_HANDLES;
  set->cGlyphsSupported = static_cast<ULONG>(glyphs.size());
  set->cRuns = static_cast<ULONG>(runs.size());
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + header);
  // Handles are written in the same character order as the runs, which is what lets each run point
  // at a consecutive slice of them.
  for (const auto& [ch, glyph] : glyphs) *handles++ = glyph;
  HGLYPH* next = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + header);
  for (size_t i = 0; i < runs.size(); ++i) {
    // The pointer leads into this same block, so one free releases everything, but a byte copy of
    // the block would still point into the original.
    set->awcrun[i] = WCRUN{runs[i].first, runs[i].second, next};
    next += runs[i].second;
  }
  return set;
}
