// Kernel base services: handles, critical sections, interlocked operations,
// thread-local storage, heaps and global memory, time, the environment, the
// machine's names, version and locale, and message formatting.
#pragma once

#include "errhandlingapi.h"
#include "types.h"
#include "winerror.h"

// ---- Handles --------------------------------------------------------------

// Closes a handle of any kind from the one handle table (files, finds, ...).
BOOL CloseHandle(HANDLE object);

// ---- Named objects ---------------------------------------------------------

// A mutex of the process's object namespace; a named one lives while a handle
// to it is open. Opening an existing name gives a new handle to that mutex
// with ERROR_ALREADY_EXISTS as last error (else ERROR_SUCCESS). Nothing here
// waits on a mutex: its use is to be found by name.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCWSTR name);

// ---- Critical sections ----------------------------------------------------

// Re-entrant: the owning thread may enter again and leaves as often. The
// product embeds the structure, so it keeps the Windows 64-bit size; a section
// that was never initialised (a zeroed static) makes its lock on first entry.
struct CRITICAL_SECTION {
  void* Mutex;            // std::recursive_mutex on the heap
  ULONG_PTR Reserved[4];  // the rest of the Windows layout
};
using PCRITICAL_SECTION = CRITICAL_SECTION*;
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
static_assert(sizeof(CRITICAL_SECTION) == 40);

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// ---- Interlocked operations (full barriers) -------------------------------

LONG InterlockedIncrement(LONG volatile* addend);                                            // the new value
LONG InterlockedDecrement(LONG volatile* addend);                                            // the new value
LONG InterlockedExchange(LONG volatile* target, LONG value);                                 // the old value
LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand);  // the old value
LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value);                              // the old value

// ---- Thread-local storage -------------------------------------------------

#define TLS_OUT_OF_INDEXES 0xFFFFFFFFu

DWORD TlsAlloc();
// Null with ERROR_SUCCESS for a slot this thread never set.
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
// Every thread's value of the slot is forgotten.
BOOL TlsFree(DWORD index);

// ---- Heaps ----------------------------------------------------------------

#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_ZERO_MEMORY 0x00000008

HANDLE GetProcessHeap();
// A maximum of 0 lets the heap grow; otherwise allocations beyond it fail.
HANDLE HeapCreate(DWORD options, SIZE_T initial_size, SIZE_T maximum_size);
// Frees every block still allocated from the heap.
BOOL HeapDestroy(HANDLE heap);
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// HEAP_ZERO_MEMORY zeroes the part by which the block grew.
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID memory, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID memory);
// (SIZE_T)-1 for a block that is not from this heap.
SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID memory);

// ---- Global and local memory ----------------------------------------------

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// A fixed block's handle is its address; a moveable block is reached
// through GlobalLock, which counts the locks.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block is still locked; FALSE with ERROR_SUCCESS once it is not.
BOOL GlobalUnlock(HGLOBAL memory);
// Null when freed, the handle when it is no block.
HGLOBAL GlobalFree(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
// A moveable block keeps its handle; a fixed block moves only with GMEM_MOVEABLE.
HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL memory);

// ---- Time -----------------------------------------------------------------

// All clocks follow the test clock of win/testing.h when one is set.
void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time);
BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_file_time);
struct TIME_ZONE_INFORMATION {
  LONG Bias;  // minutes, UTC minus local time
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172);
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
#define TIME_ZONE_ID_INVALID 0xFFFFFFFF
#define TIME_ZONE_ID_UNKNOWN 0
// The zone of the local time: this machine's zone and its current name, or
// with a test clock "UTC" or "UTC+hh:mm" / "UTC-hh:mm" of the clock's bias,
// as the standard name in both places. Answers TIME_ZONE_ID_UNKNOWN.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION information);
// Milliseconds of a monotonic clock; with a test clock, its time in milliseconds.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);

// ---- Process and thread ---------------------------------------------------

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
// The program's Windows path (quoted when it holds a blank) and its arguments,
// each quoted as CommandLineToArgvW reads it back; the test's command line of
// win/testing.h when one is set. The text stays valid for the whole process.
LPWSTR GetCommandLineW();

// ---- Environment ----------------------------------------------------------

// The environment is the one a Windows process has: TEMP and TMP (the
// Windows folder's Temp), windir and SystemRoot, USERNAME, COMPUTERNAME and
// USERPROFILE (C:\Users\<user>), changed by the process through
// SetEnvironmentVariableW. Names are compared without regard to case.

// The length without the NUL when it fits, else the size needed with the NUL;
// 0 with ERROR_ENVVAR_NOT_FOUND for an unknown name.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value deletes the variable.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
// %NAME% of a known variable is replaced; an unknown one stays as written.
// Answers the size needed with the NUL (the result fits when it is <= size).
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);
// With a null token only the system's variables are known (TEMP, TMP,
// windir, SystemRoot, COMPUTERNAME); a user token is not
// supported here (ERROR_INVALID_HANDLE). FALSE with ERROR_INSUFFICIENT_BUFFER
// when the result does not fit.
BOOL ExpandEnvironmentStringsForUserW(HANDLE token, LPCWSTR source, LPWSTR destination, DWORD size);

// ---- Names of the user and the machine ------------------------------------

#define UNLEN 256
#define MAX_COMPUTERNAME_LENGTH 15

// *size in: the buffer's size; out: the characters copied with the NUL, or the
// size needed with the NUL (FALSE, ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
// *size out: the characters copied without the NUL, or the size needed with
// the NUL (FALSE, ERROR_BUFFER_OVERFLOW).
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);

// ---- Version --------------------------------------------------------------

#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001

#define VER_MINORVERSION 0x0000001
#define VER_MAJORVERSION 0x0000002
#define VER_BUILDNUMBER 0x0000004
#define VER_PLATFORMID 0x0000008
#define VER_SERVICEPACKMINOR 0x0000010
#define VER_SERVICEPACKMAJOR 0x0000020

#define VER_EQUAL 1
#define VER_GREATER 2
#define VER_GREATER_EQUAL 3
#define VER_LESS 4
#define VER_LESS_EQUAL 5

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
using POSVERSIONINFOW = OSVERSIONINFOW*;
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
using POSVERSIONINFOEXW = OSVERSIONINFOEXW*;
using LPOSVERSIONINFOEXW = OSVERSIONINFOEXW*;
static_assert(sizeof(OSVERSIONINFOW) == 276);
static_assert(sizeof(OSVERSIONINFOEXW) == 284);

// The version set through win/testing.h (10.0 by default). dwOSVersionInfoSize
// must be the size of one of the two structures.
BOOL GetVersionExW(LPOSVERSIONINFOW info);
// Major, minor and service-pack numbers are compared as one version, with the
// condition of the highest of them in the mask. FALSE with ERROR_OLD_WIN_VERSION
// when the system does not match.
BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD type_mask, DWORDLONG condition_mask);
ULONGLONG VerSetConditionMask(ULONGLONG condition_mask, DWORD type_mask, BYTE condition);
#define VER_SET_CONDITION(mask, type, condition) ((mask) = VerSetConditionMask((mask), (type), (condition)))

// ---- Locale ---------------------------------------------------------------

#ifndef LANGIDFROMLCID
#define LANGIDFROMLCID(lcid) (static_cast<LANGID>(lcid))
#endif
#ifndef MAKELANGID
#define MAKELANGID(primary, sub) (static_cast<LANGID>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary)))
#endif
#ifndef PRIMARYLANGID
#define PRIMARYLANGID(langid) (static_cast<WORD>(langid) & 0x3ff)
#endif
#ifndef SUBLANGID
#define SUBLANGID(langid) (static_cast<WORD>(langid) >> 10)
#endif

// The locale set through win/testing.h (0x0409 by default), for user and system.
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();

// ---- Messages -------------------------------------------------------------

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

// Formats the message text `source` (FORMAT_MESSAGE_FROM_STRING; other sources
// fail with ERROR_INVALID_PARAMETER). The values always come as an array with
// its count, so the formatter never reads past them: there is no va_list form.
//   %1 ... %99   the value of that number, as a wide string (!s!) or as
//                 %1!fmt! with a printf conversion d, i, u, x, X or s (flags,
//                 width and precision allowed); a number above arg_count, or
//                 an unknown conversion, is copied as written
//   %% %. %! %space   the character itself      %n  a line break (CR LF)
//   %0  ends the message (no line break after it)
// Line ends of the text are kept; only a width of 0 (no wrapping) is done.
// With FORMAT_MESSAGE_ALLOCATE_BUFFER `buffer` is really an LPWSTR* that receives
// a LocalAlloc'ed text (at least `size` characters), freed with LocalFree;
// otherwise the text goes into `buffer` of `size` characters and a text that does
// not fit fails with ERROR_INSUFFICIENT_BUFFER. Answers the characters stored
// without the NUL, 0 on failure.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPWSTR buffer, DWORD size,
                     const DWORD_PTR* args, DWORD arg_count);

// ---- System information ---------------------------------------------------

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_IA64 6
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF

struct SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    };
  };
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;
static_assert(sizeof(SYSTEM_INFO) == 48);

// The processor architecture set through win/testing.h (AMD64 by default),
// the machine's page size and processor count. A native and a 64-bit process
// see the same machine here, so both calls answer alike.
void GetNativeSystemInfo(LPSYSTEM_INFO info);
void GetSystemInfo(LPSYSTEM_INFO info);

// number * numerator / denominator through a 64-bit product, rounded to the
// nearest integer with halves away from zero; -1 for a zero denominator or a
// result outside the 32-bit range.
int MulDiv(int number, int numerator, int denominator);
