// The print spooler of the machine: printer drivers with their files,
// printers, each printer's data and the forms database, kept in the
// registry of the machine root under HKEY_LOCAL_MACHINE "SYSTEM\\CurrentControlSet\\Control\\Print".
// Only the local machine and the "Windows x64" environment exist.
#pragma once

#include <cstddef>

#include "types.h"
#include "winerror.h"
#include "wingdi.h"
#include "winreg.h"

#define PRINTER_ACCESS_ADMINISTER 0x00000004u
#define PRINTER_ACCESS_USE 0x00000008u
#define PRINTER_ACCESS_MANAGE_LIMITED 0x00000040u
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)

#define PRINTER_ENUM_DEFAULT 0x00000001u
#define PRINTER_ENUM_LOCAL 0x00000002u
#define PRINTER_ENUM_CONNECTIONS 0x00000004u
#define PRINTER_ENUM_NAME 0x00000008u
#define PRINTER_ENUM_REMOTE 0x00000010u
#define PRINTER_ENUM_SHARED 0x00000020u
#define PRINTER_ENUM_NETWORK 0x00000040u
#define PRINTER_ENUM_ICON8 0x00800000u

#define PRINTER_ATTRIBUTE_QUEUED 0x00000001u
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002u
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004u
#define PRINTER_ATTRIBUTE_SHARED 0x00000008u
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010u
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020u
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040u

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
};
using PPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};

struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PVOID pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};

// The printer and its port; a local printer waits on neither timeout.
struct PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};

// The printer's own default device mode, for every user; null when it has none.
struct PRINTER_INFO_8W {
  LPDEVMODEW pDevMode;
};

// The user's own default device mode of the printer; null when the user set none.
struct PRINTER_INFO_9W {
  LPDEVMODEW pDevMode;
};

struct DRIVER_INFO_1W {
  LPWSTR pName;
};

struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};

struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // multi-string
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};

struct PRINTER_ENUM_VALUESW {
  LPWSTR pValueName;
  DWORD cbValueName;  // bytes, with the NUL
  DWORD dwType;
  LPBYTE pData;
  DWORD cbData;
};

using PPRINTER_INFO_1W = PRINTER_INFO_1W*;
using PPRINTER_INFO_2W = PRINTER_INFO_2W*;
using PPRINTER_INFO_4W = PRINTER_INFO_4W*;
using PPRINTER_INFO_5W = PRINTER_INFO_5W*;
using PPRINTER_INFO_8W = PRINTER_INFO_8W*;
using PPRINTER_INFO_9W = PRINTER_INFO_9W*;
using PDRIVER_INFO_1W = DRIVER_INFO_1W*;
using PDRIVER_INFO_2W = DRIVER_INFO_2W*;
using PDRIVER_INFO_3W = DRIVER_INFO_3W*;
using PPRINTER_ENUM_VALUESW = PRINTER_ENUM_VALUESW*;

static_assert(sizeof(PRINTER_DEFAULTSW) == 24);
static_assert(sizeof(PRINTER_INFO_1W) == 32 && offsetof(PRINTER_INFO_1W, pDescription) == 8);
static_assert(sizeof(PRINTER_INFO_2W) == 136 && offsetof(PRINTER_INFO_2W, pDevMode) == 56 &&
              offsetof(PRINTER_INFO_2W, Attributes) == 104 && offsetof(PRINTER_INFO_2W, AveragePPM) == 132);
static_assert(sizeof(PRINTER_INFO_4W) == 24 && offsetof(PRINTER_INFO_4W, Attributes) == 16);
static_assert(sizeof(PRINTER_INFO_5W) == 32 && offsetof(PRINTER_INFO_5W, Attributes) == 16);
static_assert(sizeof(PRINTER_INFO_8W) == 8 && sizeof(PRINTER_INFO_9W) == 8);
static_assert(sizeof(DRIVER_INFO_1W) == 8);
static_assert(sizeof(DRIVER_INFO_2W) == 48 && offsetof(DRIVER_INFO_2W, pName) == 8);
static_assert(sizeof(DRIVER_INFO_3W) == 80 && offsetof(DRIVER_INFO_3W, pDependentFiles) == 56);
static_assert(sizeof(PRINTER_ENUM_VALUESW) == 32 && offsetof(PRINTER_ENUM_VALUESW, pData) == 16);

// Printer handles. pDefault null asks for PRINTER_ACCESS_USE; reading a
// printer's data needs no more, changing it needs PRINTER_ACCESS_ADMINISTER.
// An unknown name fails with ERROR_INVALID_PRINTER_NAME.
BOOL OpenPrinterW(LPCWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
BOOL ClosePrinter(HANDLE hPrinter);

// Drivers: level 3. Files given by a full path are copied into the driver
// folder (GetPrinterDriverDirectoryW + "\\3"); a bare file name names a file
// already there, or a module of the core driver that has no file here.
BOOL AddPrinterDriverW(LPCWSTR pName, DWORD Level, LPBYTE pDriverInfo);
BOOL GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory, DWORD cbBuf,
                                LPDWORD pcbNeeded);
// Levels 1, 2 and 3; the files as full paths.
BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded);

// Printers: AddPrinterW takes level 2 and answers a handle with full access
// (ERROR_PRINTER_ALREADY_EXISTS for a name in use); GetPrinterW and
// EnumPrintersW answer levels 1, 2, 4 and 5, GetPrinterW also level 9, the
// calling user's default device mode, kept per user. A buffer too small
// fails with ERROR_INSUFFICIENT_BUFFER and the size in *pcbNeeded; the texts
// and device modes follow the structures in the caller's buffer.
// SetPrinterW takes level 9 with Command 0: the handle's user rights
// suffice, a null pDevMode removes the user's default, and a device mode
// whose sizes do not fit a DEVMODEW fails with ERROR_INVALID_PARAMETER.
HANDLE AddPrinterW(LPCWSTR pName, DWORD Level, LPBYTE pPrinter);
BOOL DeletePrinter(HANDLE hPrinter);
BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
BOOL EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned);

// Printer data under keys of the printer ("PrinterDriverData", sub-keys with
// "\\"). These answer a Win32 code: a buffer too small (a size-0 first call)
// answers ERROR_MORE_DATA with the size, a missing value or key
// ERROR_FILE_NOT_FOUND.
DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                        LPDWORD pcbNeeded);
DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);
// The values of one key in creation order.
DWORD EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                         LPDWORD pcbEnumValues, LPDWORD pnEnumValues);
// The sub-key names of a key (of the printer's own key for ""), a multi-string.
DWORD EnumPrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName, LPWSTR pSubkey, DWORD cbSubkey, LPDWORD pcbSubkey);
// A key with all its sub-keys and values.
DWORD DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName);

// The forms database, machine-wide as on Windows: the built-in forms in the
// order of their paper numbers (Letter is 1, A4 is 9), then the forms added
// by users and drivers, kept in the registry in the order they were added.
// Names are compared without regard to case; sizes are thousandths of a
// millimetre. Only level 1 exists. Changing the database takes the rights
// a test sets with qvtest::SetFormAccess (full by default), lowered by the
// machine root's file "forms-access" ("read-only" or "add-delete").
#define FORM_USER 0x00000000u
#define FORM_BUILTIN 0x00000001u
#define FORM_PRINTER 0x00000002u

struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
};
using PFORM_INFO_1W = FORM_INFO_1W*;
using LPFORM_INFO_1W = FORM_INFO_1W*;

static_assert(sizeof(FORM_INFO_1W) == 40 && offsetof(FORM_INFO_1W, pName) == 8 && offsetof(FORM_INFO_1W, Size) == 16 &&
              offsetof(FORM_INFO_1W, ImageableArea) == 24);

// Every form; a buffer too small fails with ERROR_INSUFFICIENT_BUFFER and
// the size in *pcbNeeded, the names follow the array in the caller's buffer.
BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);

// The printer driver's answer for a capability (DC_*) of the printer named
// `pDevice`: a count for a list, whose elements go to `pOutput` when it is
// not null, else the answer itself; -1 when the driver has none.
int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput, const DEVMODEW* pDevMode);
// One form; ERROR_INVALID_FORM_NAME for a name the database does not hold.
BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded);
// A form of FORM_USER or FORM_PRINTER: a name of 1 to 31 characters
// (else ERROR_INVALID_FORM_NAME), a size above 0 and an imageable area
// inside it (else ERROR_INVALID_FORM_SIZE); ERROR_FILE_EXISTS for a name in
// use, built-in names included.
BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
// New flags, size and area for an added form, which keeps its name and its
// place; the structure's pName is not used.
BOOL SetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm);
// Built-in forms can be neither set nor deleted (ERROR_INVALID_PARAMETER).
BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName);

// Print jobs. A job is started on a printer handle, takes the bytes written
// to it, and is kept once EndDocPrinter ends it: its record and bytes stay
// in the spool folder of the machine root (win/testing.h reads the bytes).
// A job that is aborted, or whose handle is closed or whose process ends
// before EndDocPrinter, leaves nothing. Job ids are unique on the machine.
#define JOB_STATUS_PAUSED 0x00000001u
#define JOB_STATUS_ERROR 0x00000002u
#define JOB_STATUS_DELETING 0x00000004u
#define JOB_STATUS_SPOOLING 0x00000008u
#define JOB_STATUS_PRINTING 0x00000010u
#define JOB_STATUS_OFFLINE 0x00000020u
#define JOB_STATUS_PAPEROUT 0x00000040u
#define JOB_STATUS_PRINTED 0x00000080u
#define JOB_STATUS_DELETED 0x00000100u
#define JOB_STATUS_COMPLETE 0x00001000u

#define NO_PRIORITY 0u
#define MIN_PRIORITY 1u
#define MAX_PRIORITY 99u
#define DEF_PRIORITY 1u
#define JOB_POSITION_UNSPECIFIED 0u

struct DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
};
using PDOC_INFO_1W = DOC_INFO_1W*;
using LPDOC_INFO_1W = DOC_INFO_1W*;

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
};

struct JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;
  LPWSTR pStatus;
  PVOID pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
};
using PJOB_INFO_1W = JOB_INFO_1W*;
using PJOB_INFO_2W = JOB_INFO_2W*;

static_assert(sizeof(DOC_INFO_1W) == 24 && offsetof(DOC_INFO_1W, pDatatype) == 16);
static_assert(sizeof(JOB_INFO_1W) == 96 && offsetof(JOB_INFO_1W, pPrinterName) == 8 &&
              offsetof(JOB_INFO_1W, Status) == 56 && offsetof(JOB_INFO_1W, Submitted) == 76);
static_assert(sizeof(JOB_INFO_2W) == 160 && offsetof(JOB_INFO_2W, pDevMode) == 80 &&
              offsetof(JOB_INFO_2W, Status) == 104 && offsetof(JOB_INFO_2W, Submitted) == 132 &&
              offsetof(JOB_INFO_2W, PagesPrinted) == 152);

// Starts a job on the handle at level 1 and answers its id, 0 on failure.
// The job's user and machine are those of the calling process, its
// submission time now (UTC). A null or empty pDatatype takes the printer's
// data type ("RAW" when it has none); an output file is not supported
// (ERROR_NOT_SUPPORTED): the bytes stay with the spooler. One job at a time per handle
// (ERROR_INVALID_PRINTER_STATE while one is open).
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
// Each StartPagePrinter counts a page of the job. These and WritePrinter
// fail with ERROR_SPL_NO_STARTDOC on a handle without a job.
BOOL StartPagePrinter(HANDLE hPrinter);
BOOL EndPagePrinter(HANDLE hPrinter);
// Appends the bytes to the job; *pcWritten is what was appended, all of it
// on success, less with FALSE when the disk refuses the rest.
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
// Keeps the job whole: its record and bytes become visible together.
BOOL EndDocPrinter(HANDLE hPrinter);
// Drops the job with its bytes.
BOOL AbortPrinter(HANDLE hPrinter);

// Levels 1 and 2 of a job of the handle's printer; an id the printer does
// not hold fails with ERROR_INVALID_PARAMETER. A job being written is
// JOB_STATUS_SPOOLING with the pages and bytes so far; an ended one is
// JOB_STATUS_PRINTED with all of its pages printed. Position counts from 1
// over the printer's jobs in the order they were started.
BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 1 or 2 of a job of the handle's printer, Command 0: its Priority
// (MIN_PRIORITY to MAX_PRIORITY) and the ERROR, OFFLINE and PAPEROUT bits of
// its Status change; Position must be JOB_POSITION_UNSPECIFIED or its place,
// as jobs are not reordered (ERROR_NOT_SUPPORTED, as for any command). A job
// this process is still writing keeps both to its end.
BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);
// The jobs of the handle's printer from place FirstJob (0 for the first, in
// the order they were started), at most NoJobs of them, at level 1 or 2 as
// GetJobW answers each; *pcReturned is how many. A job whose record cannot
// be read is left out. The buffer protocol is EnumPrintersW's.
BOOL EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded,
               LPDWORD pcReturned);
