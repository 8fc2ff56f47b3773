// The system clock and local time in Windows' forms.
#include <time.h>

#include <win/winbase.h>

#include "base/machine_settings.h"
#include "base/time_convert.h"

namespace {

// Reads the clock and converts times, using 100 ns ticks since 1601 as the common form. Each clock
// reading and the local offset ask FixedClockNow first, so a fixed clock replaces them all
// together. Local times are UTC ticks plus LocalOffsetTicks, and the field arithmetic is left to
// the time_convert functions. The conversions that return BOOL leave their output unwritten when
// they fail.
ULONGLONG UtcTicksNow() {
  if (auto fixed = qvplat::FixedClockNow()) return fixed->utc_filetime;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return qvplat::TimespecToTicks(now);
}

// Local time minus UTC, in ticks: the test clock's bias, or this machine's
// current offset (as Windows, the offset of now, not of the time converted).
long long LocalOffsetTicks() {
  // The tick constant is unsigned, so it is cast to keep a negative bias negative: -60 minutes
  // gives -36000000000 ticks.
  if (auto fixed = qvplat::FixedClockNow())
    return static_cast<long long>(fixed->local_bias_minutes) * 60 * static_cast<long long>(qvplat::kTicksPerSecond);
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return static_cast<long long>(local.tm_gmtoff) * static_cast<long long>(qvplat::kTicksPerSecond);
}

void StoreSystemTime(ULONGLONG ticks, LPSYSTEMTIME out) {
  // Ticks that have no SYSTEMTIME leave *out as it was.
  if (auto st = qvplat::TicksToSystemTime(ticks)) *out = *st;
}

}  // namespace

void GetSystemTime(LPSYSTEMTIME time) { StoreSystemTime(UtcTicksNow(), time); }

void GetLocalTime(LPSYSTEMTIME time) {
  StoreSystemTime(static_cast<ULONGLONG>(static_cast<long long>(UtcTicksNow()) + LocalOffsetTicks()), time);
}

void GetSystemTimeAsFileTime(LPFILETIME time) { *time = qvplat::TicksToFiletime(UtcTicksNow()); }

BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time) {
  auto st = qvplat::TicksToSystemTime(qvplat::FiletimeToTicks(*file_time));
  if (!st) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *system_time = *st;
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time) {
  auto ticks = qvplat::SystemTimeToTicks(*system_time);
  if (!ticks) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *file_time = qvplat::TicksToFiletime(*ticks);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_file_time) {
  const long long local = static_cast<long long>(qvplat::FiletimeToTicks(*file_time)) + LocalOffsetTicks();
  // A time close to 1601 can fall below zero under a negative offset, and FILETIME cannot express
  // that.
  if (local < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *local_file_time = qvplat::TicksToFiletime(static_cast<ULONGLONG>(local));
  return TRUE;
}

ULONGLONG GetTickCount64() {
  // Under a fixed clock the count is milliseconds since 1601, not since some start of the machine.
  if (auto fixed = qvplat::FixedClockNow()) return fixed->utc_filetime / qvplat::kTicksPerMillisecond;
  timespec now{};
  // The monotonic clock keeps intervals right when the wall clock is set.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<ULONGLONG>(now.tv_sec) * 1000ULL + static_cast<ULONGLONG>(now.tv_nsec) / 1000000ULL;
}

// Keeps the low 32 bits, so the count wraps to 0 about every 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
