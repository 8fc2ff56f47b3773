// Test seam of the platform layer: every machine fact the product can ask
// the operating system for can be fixed here, so a test sees the same
// answers on every machine. Reset() returns to the machine's own answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "types.h"

namespace qvtest {

// The folder that holds the Windows drives (C:\ is <root>/c), the registry
// database and the spooler's state. Overrides QV_MACHINE_ROOT.
void SetMachineRoot(const std::string& posix_path);

// Fixes the clock: GetSystemTime, GetLocalTime and the FILETIME queries
// answer this UTC time, and the local time is UTC plus the bias.
void SetClock(const SYSTEMTIME& utc, LONG local_bias_minutes = 0);
void AdvanceClock(ULONGLONG milliseconds);

void SetUserName(const std::u16string& name);
void SetComputerName(const std::u16string& name);
// User and system default locale.
void SetLocale(LCID lcid);
void SetOsVersion(DWORD major, DWORD minor, DWORD build);
void SetAnsiCodePage(UINT code_page);
void SetOemCodePage(UINT code_page);
// The Windows folder ("C:\\Windows" by default, as a Windows path); the
// system folder, the temporary folder and windir follow it.
void SetWindowsDirectory(const std::u16string& windows_path);
// The processor of GetNativeSystemInfo and GetSystemInfo
// (PROCESSOR_ARCHITECTURE_AMD64 by default).
void SetProcessorArchitecture(WORD architecture);
// The addresses Winsock finds for a host name (compared without regard to
// case), in this order, as numeric text ("10.0.0.5", "fe80::1"). A name in
// this table never reaches the machine's resolver; an empty list makes the
// name unknown. gethostname answers the computer name once one is set.
void SetHostAddresses(const std::string& host_name, const std::vector<std::string>& addresses);
// A top-level window (parent null) or a child window with the instance and
// caption that GetWindowLongPtrW and GetWindowTextW answer; DestroyWindow
// removes it.
HWND CreateTestWindow(HWND parent, HINSTANCE instance, const std::u16string& caption);

// The text GetCommandLineW answers in place of the process's own.
void SetCommandLine(const std::u16string& command_line);

// The user's rights on the spooler's forms database: kNone refuses
// AddFormW, SetFormW and DeleteFormW with ERROR_ACCESS_DENIED, kAddDelete
// refuses only SetFormW; kFull, the default, refuses none.
enum class FormAccess { kNone, kAddDelete, kFull };
void SetFormAccess(FormAccess access);

// Registers an in-process server of the class: CoCreateInstance then hands
// out a new object answering IUnknown and the interface (call again for
// more interfaces of the class). No class is registered otherwise.
void RegisterComClass(const CLSID& clsid, const IID& iid);

// Back to the machine's own answers and the environment's machine root.
void Reset();

// Print jobs of the spooler (GetJobW names them by id). The bytes that
// WritePrinter gave the printer's job, once EndDocPrinter ended it;
// nullopt for a job still being written, aborted, left unended by a writer
// that died, of another printer, or never started.
std::optional<std::vector<unsigned char>> ReadJobBytes(const std::u16string& printer, DWORD job_id);

}  // namespace qvtest
