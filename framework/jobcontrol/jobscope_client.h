// The document-monitor client: an outside module, found through the
// registry and bound by entry name, that follows a printed job on the
// device. The binding is process-wide and counted: every InitializeJobscope
// that answers a handle is paired with one UninitializeJobscope, and the
// module is freed with the last. One lock guards the binding and its count.
//
// A print job goes through it as InitJobscopeRecord; FillJobscopeRecord;
// when the record holds a handle, SubmitJobscopeRecord; when submitted,
// JobscopeExec with the handle; ReleaseJobscopeRecord.
#pragma once

#include <cstddef>

#include <win/windows.h>

namespace Qvpf {

class CJobInfoBlock;
class IDeviceModelMgr;

// A client handle of the module; null for none.
using JobscopeHandle = void*;

// The registry key (HKEY_LOCAL_MACHINE, 32-bit view) whose default value
// names the installed client and whose value "VjmApi" names its module.
inline constexpr char16_t kJobscopeClientKey[] = u"SOFTWARE\\Brevant\\Lumiva\\Client\\Jobscope";

// The destination part of a record (texts narrow, cut at their slot and
// zero-padded).
struct JobscopeDestinationPart {
  DWORD dwSize;  // 812
  DWORD dwJobKind;
  DWORD dwHandOverTime;  // the low 32 bits of seconds since 1970
  char szPortName[260];
  char szJobId[64];
  char szDocumentName[260];
  char szFaxLine1[32];
  char szFaxLine2[32];
  DWORD dwStaple;
  LONG lDelay;  // seconds until the delayed-print time
  BYTE reserved[64];
  char szDestination[80];
};
static_assert(sizeof(JobscopeDestinationPart) == 812 && offsetof(JobscopeDestinationPart, szPortName) == 12 &&
              offsetof(JobscopeDestinationPart, szJobId) == 272 &&
              offsetof(JobscopeDestinationPart, szDocumentName) == 336 &&
              offsetof(JobscopeDestinationPart, szFaxLine1) == 596 &&
              offsetof(JobscopeDestinationPart, szFaxLine2) == 628 &&
              offsetof(JobscopeDestinationPart, dwStaple) == 660 && offsetof(JobscopeDestinationPart, lDelay) == 664 &&
              offsetof(JobscopeDestinationPart, szDestination) == 732);

// The job part, handed to the client with its destination pointer set.
struct JobscopeJobPart {
  DWORD dwSize;  // 608
  DWORD dwDestinations;
  DWORD dwStyle;
  DWORD dwParameter;
  char szPortName[260];
  char szPrinterName[256];
  char szUserName[64];
  DWORD reserved;
  JobscopeDestinationPart* pDestination;
};
static_assert(sizeof(JobscopeJobPart) == 608 && offsetof(JobscopeJobPart, szPortName) == 16 &&
              offsetof(JobscopeJobPart, szPrinterName) == 276 && offsetof(JobscopeJobPart, szUserName) == 532 &&
              offsetof(JobscopeJobPart, pDestination) == 600);

struct JobscopeRecord {
  JobscopeHandle hClient;  // null when not registered
  JobscopeJobPart job;
  JobscopeDestinationPart destination;
  char szClientId[64];
  BYTE bSubmitted;
  BYTE reserved;
  WORD wDelayedPrintTime;  // hour * 256 + minute
};
static_assert(sizeof(JobscopeRecord) == 1496 && offsetof(JobscopeRecord, job) == 8 &&
              offsetof(JobscopeRecord, destination) == 616 && offsetof(JobscopeRecord, szClientId) == 1428 &&
              offsetof(JobscopeRecord, bSubmitted) == 1492 && offsetof(JobscopeRecord, wDelayedPrintTime) == 1494);

// Job kinds of the destination part.
inline constexpr DWORD kJobscopeKindNormal = 0;
inline constexpr DWORD kJobscopeKindFax = 1;
inline constexpr DWORD kJobscopeKindSecure = 3;
inline constexpr DWORD kJobscopeKindSample = 4;
inline constexpr DWORD kJobscopeKindDelayed = 5;
inline constexpr DWORD kJobscopeKindFaxAttributes = 6;
inline constexpr DWORD kJobscopeKindForm = 8;
inline constexpr DWORD kJobscopeKindMailbox = 9;

// Binds the client on first use and registers a client with `argument`; the
// handle, or null when the client is not installed, lacks a required entry
// or gives no handle.
JobscopeHandle InitializeJobscope(DWORD argument);
// Unregisters the handle and frees the module with the last use; the
// client's result, 0 when not bound.
LONG UninitializeJobscope(JobscopeHandle handle);
// Into a 64-byte buffer, always terminated; non-zero on success, 0 when not
// bound.
BOOL JobscopeCreateJobId(JobscopeHandle handle, char* buffer);
BOOL JobscopeCreateClientId(JobscopeHandle handle, char* buffer);
// Hands the record's job part over; the client's result, 0 when not bound.
LONG JobscopeSetJobData(JobscopeHandle handle, JobscopeRecord& record);
// Starts the document monitor for the handle when bound.
void JobscopeExec(JobscopeHandle handle);

void InitJobscopeRecord(JobscopeRecord& record);
// Registers a client and fills the record from the block and the settings;
// false, the record released, when no client or id could be had. Also
// stores "<client id>.<job id>" as field 10 of the block when it fits.
bool FillJobscopeRecord(JobscopeRecord& record, CJobInfoBlock& block, IDeviceModelMgr& manager);
// Sets the hand-over time and delay and hands the record over; the
// submitted byte tells whether the client took it.
void SubmitJobscopeRecord(JobscopeRecord& record);
// Unregisters the record's handle, then clears the record as
// InitJobscopeRecord does.
void ReleaseJobscopeRecord(JobscopeRecord& record);

}  // namespace Qvpf
