// Conversions between the Windows time forms (FILETIME ticks of 100 ns since
// 1601-01-01, SYSTEMTIME fields) and the POSIX ones, shared by the clock,
// the file times and the test clock.
#pragma once

#include <ctime>
#include <optional>

#include <win/types.h>

namespace qvplat {

// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr ULONGLONG kUnixEpochAsFiletime = 116444736000000000ULL;
constexpr ULONGLONG kTicksPerMillisecond = 10000ULL;
constexpr ULONGLONG kTicksPerSecond = 10000000ULL;

// nullopt for fields Windows refuses (month 13, 31 February, year before 1601 ...).
// The day of the week is not read.
std::optional<ULONGLONG> SystemTimeToTicks(const SYSTEMTIME& st);
// nullopt for ticks of 2^63 and above, which Windows refuses.
std::optional<SYSTEMTIME> TicksToSystemTime(ULONGLONG ticks);

ULONGLONG TimespecToTicks(const timespec& ts);
timespec TicksToTimespec(ULONGLONG ticks);

inline FILETIME TicksToFiletime(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}
inline ULONGLONG FiletimeToTicks(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

}  // namespace qvplat
