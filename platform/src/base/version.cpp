// The system version the process reports and the checks of
// VerifyVersionInfoW against it.
#include <cstring>
#include <iterator>

#include <win/winbase.h>

#include "base/machine_settings.h"

namespace {

// Three bits of condition per type bit, in the order of the type bits.
constexpr int kBitsPerCondition = 3;
// The position in this table fixes the place in the mask: VER_BUILDNUMBER at index 2 uses bits 6
// to 8.
constexpr DWORD kTypeBits[] = {VER_MINORVERSION, VER_MAJORVERSION,     VER_BUILDNUMBER,
                               VER_PLATFORMID,   VER_SERVICEPACKMINOR, VER_SERVICEPACKMAJOR};
constexpr DWORD kKnownTypes = VER_MINORVERSION | VER_MAJORVERSION | VER_BUILDNUMBER | VER_PLATFORMID |
                              VER_SERVICEPACKMINOR | VER_SERVICEPACKMAJOR;

// Expects a single type bit. A combination or an unknown bit answers 0, a condition that Holds
// rejects.
BYTE ConditionOf(DWORDLONG mask, DWORD type) {
  for (int i = 0; i < static_cast<int>(std::size(kTypeBits)); ++i)
    if (kTypeBits[i] == type) return static_cast<BYTE>((mask >> (i * kBitsPerCondition)) & 7);
  return 0;
}

// <0, 0, >0 compared to the wanted value, tested against a condition.
bool Holds(BYTE condition, int comparison) {
  switch (condition) {
    case VER_EQUAL: return comparison == 0;
    case VER_GREATER: return comparison > 0;
    case VER_GREATER_EQUAL: return comparison >= 0;
    case VER_LESS: return comparison < 0;
    case VER_LESS_EQUAL: return comparison <= 0;
  }
  return false;
}

// Compares instead of subtracting, because an unsigned difference would wrap.
int Compare(DWORD have, DWORD want) { return have < want ? -1 : (have > want ? 1 : 0); }

OSVERSIONINFOEXW SystemVersion() {
  // Zeroing leaves the service pack at 0.0, which is what service-pack checks compare against.
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  qvplat::OsVersion(v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber);
  v.dwPlatformId = VER_PLATFORM_WIN32_NT;
  v.wProductType = VER_NT_WORKSTATION;
  return v;
}

// Major, minor, service-pack major and minor form one version number.
struct VersionPart {
  // One of the two member pointers is set and the other null, since the version fields are DWORDs
  // and the service-pack fields WORDs.
  DWORD type;
  DWORD OSVERSIONINFOEXW::*wide;
  WORD OSVERSIONINFOEXW::*narrow;
};
// The order runs from most to least significant, and VersionMatches depends on it.
constexpr VersionPart kVersionParts[] = {
    {VER_MAJORVERSION, &OSVERSIONINFOEXW::dwMajorVersion, nullptr},
    {VER_MINORVERSION, &OSVERSIONINFOEXW::dwMinorVersion, nullptr},
    {VER_SERVICEPACKMAJOR, nullptr, &OSVERSIONINFOEXW::wServicePackMajor},
    {VER_SERVICEPACKMINOR, nullptr, &OSVERSIONINFOEXW::wServicePackMinor},
};

DWORD PartOf(const OSVERSIONINFOEXW& v, const VersionPart& part) { return part.wide ? v.*part.wide : v.*part.narrow; }

// Compares the selected parts as one number: the first part that differs decides, under the first
// nonzero condition found. With 10.0 against a wanted 6.1 and VER_GREATER_EQUAL, the major part
// gives 1, the lower minor is not consulted, and the check holds.
bool VersionMatches(const OSVERSIONINFOEXW& have, const OSVERSIONINFOEXW& want, DWORD types, DWORDLONG mask) {
  BYTE condition = 0;
  int comparison = 0;
  for (const auto& part : kVersionParts) {
    if (!(types & part.type)) continue;
    if (!condition) condition = ConditionOf(mask, part.type);
    if (!comparison) comparison = Compare(PartOf(have, part), PartOf(want, part));
  }
  // With no condition on a version part, this check passes and leaves the result to the build and
  // platform tests.
  return !condition || Holds(condition, comparison);
}

}  // namespace

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  // The caller's size tells which of the two structures it passed and bounds the copy below.
  if (!info ||
      (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const OSVERSIONINFOEXW v = SystemVersion();
  // The extended structure begins with the fields of the plain one, so one prefix copy serves
  // both. The size field is skipped and keeps the caller's value.
  std::memcpy(reinterpret_cast<char*>(info) + sizeof(DWORD), reinterpret_cast<const char*>(&v) + sizeof(DWORD),
              info->dwOSVersionInfoSize - sizeof(DWORD));
  return TRUE;
}

BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD type_mask, DWORDLONG condition_mask) {
  if (!info || !type_mask || (type_mask & ~kKnownTypes) || !condition_mask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const OSVERSIONINFOEXW have = SystemVersion();
  bool ok = VersionMatches(have, *info, type_mask, condition_mask);
  // Build and platform are each tested under their own condition, outside the combined version
  // number.
  if (type_mask & VER_BUILDNUMBER)
    ok = ok && Holds(ConditionOf(condition_mask, VER_BUILDNUMBER), Compare(have.dwBuildNumber, info->dwBuildNumber));
  if (type_mask & VER_PLATFORMID)
    ok = ok && Holds(ConditionOf(condition_mask, VER_PLATFORMID), Compare(have.dwPlatformId, info->dwPlatformId));
  if (ok) return TRUE;
  SetLastError(ERROR_OLD_WIN_VERSION);
  return FALSE;
}

ULONGLONG VerSetConditionMask(ULONGLONG condition_mask, DWORD type_mask, BYTE condition) {
  for (int i = 0; i < static_cast<int>(std::size(kTypeBits)); ++i) {
    // Several type bits may be given at once, and each gets the same condition.
    if (!(type_mask & kTypeBits[i])) continue;
    const int shift = i * kBitsPerCondition;
    // Clears the three bits first, so a later call replaces a condition instead of merging with
    // it. Condition 3 for VER_BUILDNUMBER adds 0xC0.
    condition_mask = (condition_mask & ~(7ULL << shift)) | (static_cast<ULONGLONG>(condition & 7) << shift);
  }
  return condition_mask;
}
