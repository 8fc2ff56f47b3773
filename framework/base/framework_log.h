// The framework's debug log: a narrow text stream that appends to
// "DEBUG_LOG.txt", switched by the flag word of the value "Log" in section
// "Log" of the driver's ".cfg" file, read once per process.
//
// The log lives in the user's own local application data
// (%USERPROFILE%\AppData\Local\DEBUG_LOG), never in a folder another user
// could have made first, and neither that folder nor the file is reached
// through a link. Each CLog gathers what is written to it and hands whole
// lines to the shared file under one lock, so lines of several threads never
// mix. Diagnostics only: every failure to write is silent.
#pragma once

#include <win/windows.h>

#include <memory>
#include <ostream>
#include <string>

namespace Qvpf {

// Bits of the flag word; the others are ignored.
inline constexpr DWORD kLogDumpPublicDevmode = 0x1;
inline constexpr DWORD kLogDumpDmFields = 0x2;
inline constexpr DWORD kLogDumpPrivateDevmode = 0x4;
inline constexpr DWORD kLogRenderDevmodeMerge = 0x10000;
inline constexpr DWORD kLogRenderDevmodeConvert = 0x20000;
inline constexpr DWORD kLogRenderPdev = 0x40000;
inline constexpr DWORD kLogRenderStartDoc = 0x100000;
inline constexpr DWORD kLogRenderStartPage = 0x200000;
inline constexpr DWORD kLogUiDevmodeMerge = 0x1000000;
inline constexpr DWORD kLogUiDevmodeConvert = 0x2000000;
inline constexpr DWORD kLogUiDocumentPropertySheets = 0x4000000;

// One writer of the log. Callers build one, test their bit in GetFlags() and
// end each line with a line break and a flush; text still gathered when the
// object goes is written then. With the log off the stream is bad and
// writes go nowhere. Padded fields are left-adjusted.
class CLog : public std::ostream {
 public:
  CLog();
  ~CLog() override;
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // Once per process: reads the flag word from the configuration file and,
  // when it is not 0, opens the log file for appending.
  static void Open();
  // The flag word; 0 (off) until Open has read a switch that is on.
  static DWORD GetFlags();
  // The driver's ".cfg" file that holds the switch. The first path set in
  // the process is kept; later ones (and an empty one) change nothing.
  static void SetConfigPath(const std::u16string& path);
  // The folder of the log file, ending in "\", made when missing. When the
  // name is taken by something other than a folder of its own, the name
  // itself without "\" (the file then lies beside it), not kept; empty when
  // the user's profile folder cannot be had.
  static std::u16string GetLogFolder();

 private:
  std::unique_ptr<std::streambuf> m_lines;
};

// Forgets the flag word, the configuration path and the folder and closes
// the log file, so that a test starts as a fresh process does.
void ForgetFrameworkLogForTest();

}  // namespace Qvpf
