// A copy of a job registered with the document-monitor client
// (framework/jobcontrol/jobscope_client.h): the job's attributes gathered
// from the device settings, checked, and handed to the client with a job
// identifier the client makes. Every failure leaves the copy unregistered.
//
// Statuses: the kMonitor codes below (1 registered), not the render core's
// 0 and -1.
#pragma once

#include <string>

#include <win/windows.h>

#include "framework/jobcontrol/jobscope_client.h"

namespace Qvpf {

struct RenderContext;

// Texts the caller has; null ones are asked of the printer or left empty.
struct MonitorJobInput {
  HANDLE printer;
  HMODULE resources;
  LPCWSTR documentName;
  LPCWSTR userName;
  LPCWSTR printerName;
  LPCWSTR portName;
};

// The attributes, as narrow texts the descriptor does not own.
struct MonitorJobDescriptor {
  WORD descriptorKind;  // 0 a job name, 1 two fax texts
  DWORD stapleFlag;
  DWORD reserved;
  WORD jobKind;
  LPCSTR portName;
  LPCSTR documentName;
  LPCSTR jobName;
  LPCSTR printerName;
  LPCSTR userName;
  LPCSTR spare;
  LPCSTR faxTextOne;
  LPCSTR faxTextTwo;
  BYTE delayHour;
  BYTE delayMinute;
};
static_assert(sizeof(MonitorJobDescriptor) == 88 && offsetof(MonitorJobDescriptor, jobKind) == 12 &&
              offsetof(MonitorJobDescriptor, portName) == 16 && offsetof(MonitorJobDescriptor, delayHour) == 80);

inline constexpr size_t kMonitorJobIdBytes = 64;

// Answers of RegisterJobWithMonitor.
inline constexpr WORD kMonitorRegistered = 1;
inline constexpr WORD kMonitorUnavailable = 3;
inline constexpr WORD kMonitorTextTooLong = 5;
inline constexpr WORD kMonitorMissingArgument = 6;
inline constexpr WORD kMonitorBadKind = 7;

// The client's handle of the registered copy, the identifier in `jobId`
// (64 bytes); null when it was not registered.
JobscopeHandle CollectMonitorJobAttributes(const MonitorJobInput& input, RenderContext& context, char* jobId);
// The two 32-byte texts of the fax file "<baseName>.cw": a plain file name
// in the driver's own folder, never reached through a link, and left where
// it is, since the job did not make it. False for another name or a file
// shorter than 64 bytes.
bool ReadMonitorFaxTexts(const std::u16string& baseName, std::string& first, std::string& second);
WORD RegisterJobWithMonitor(JobscopeHandle* handle, char* jobId, const MonitorJobDescriptor& descriptor);

}  // namespace Qvpf
