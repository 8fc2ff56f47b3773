// Print jobs: starting, writing, ending and describing them. Each printer
// handle of this process carries at most one open job.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <win/testing.h>
#include <win/winbase.h>
#include <win/winspool.h>

#include "base/case_fold.h"
#include "base/machine_settings.h"
#include "base/string_out.h"
#include "spooler/info_packer.h"
#include "spooler/job_handles.h"
#include "spooler/printer_handles.h"
#include "spooler/printer_record.h"
#include "spooler/spool_job.h"
#include "spooler/spool_result.h"

using qvplat::AnswerWith;
using qvplat::FailWith;
using qvplat::InfoPacker;
using qvplat::JobRecord;
using qvplat::PrinterRecord;

namespace {

// Carries out the print job calls on top of the printer handles, the table of jobs open in this
// process and the job files in the spool folder. StartDocPrinterW builds a record and opens a job
// on the handle; the page and write calls then work on that job under its lock, until
// EndDocPrinter or AbortPrinter takes it off the handle. GetJobW, SetJobW and EnumJobsW look jobs
// up in the folder instead, so they also reach jobs this process does not have open, and keep to
// those of the handle's printer. The functions in qvtest hand out the bytes of ended jobs.
constexpr char16_t kRawDatatype[] = u"RAW";

// A spooler that refuses to end a page or a document, for the tests of
// callers that must abort such a job rather than report it as sent:
// QV_SPOOLER_FAIL names the calls (EndPagePrinter, EndDocPrinter, comma
// separated) that fail with ERROR_DISK_FULL; the job stays open.
bool SpoolerCallRefused(std::string_view call) {
  // The variable is read again on each call, so a test can change it between two calls.
  const char* knob = std::getenv("QV_SPOOLER_FAIL");
  if (knob == nullptr) return false;
  std::string_view names(knob);
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    // Names are compared whole and with their case, and spaces are not trimmed. For
    // "EndPagePrinter,EndDocPrinter" the first pass compares the text before the comma; the second
    // finds no comma, so substr takes all that is left.
    if (names.substr(0, comma) == call) return true;
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
  return false;
}

// Resolves the handle and reads its printer's record from the registry again, so a call works with
// the settings as they are now. `handle` and `printer` may be used only after ERROR_SUCCESS.
DWORD LoadHandlePrinter(HANDLE hPrinter, qvplat::PrinterHandle& handle, PrinterRecord& printer) {
  qvplat::RegKey key;
  if (DWORD rc = qvplat::OpenPrinterKey(hPrinter, 0, KEY_READ, handle, key); rc != ERROR_SUCCESS) return rc;
  return static_cast<DWORD>(qvplat::LoadPrinterRecord(key, printer));
}

// A default priority outside MIN_PRIORITY to MAX_PRIORITY, such as 0, gives DEF_PRIORITY, so a new
// job starts with a priority that SetJobW would accept too.
DWORD JobPriority(const PrinterRecord& printer) {
  const DWORD priority = printer.default_priority;
  return priority >= MIN_PRIORITY && priority <= MAX_PRIORITY ? priority : DEF_PRIORITY;
}

// Runs `step` on the held job that `find` gives for the handle, under the
// job's lock; ERROR_SPL_NO_STARTDOC without one.
template <typename Find, typename Step>
BOOL WithJobOf(HANDLE hPrinter, Find find, Step step) {
  qvplat::PrinterHandle handle;
  // The handle is checked before the job is looked for, so a bad handle gets its own error and not
  // the one for a missing document.
  if (DWORD rc = qvplat::FindPrinterHandle(hPrinter, 0, handle); rc != ERROR_SUCCESS) return FailWith(rc);
  const auto job = find(hPrinter);
  if (!job) return FailWith(ERROR_SPL_NO_STARTDOC);
  std::lock_guard<std::mutex> guard(job->lock);
  // The job can end between `find` and the lock: one thread holds the shared OpenJob for a write
  // while another runs EndDocPrinter on the same handle. The pointer is then null here and must
  // not be passed to `step`.
  if (!job->job) return FailWith(ERROR_SPL_NO_STARTDOC);
  return AnswerWith(step(job->job));
}

// Runs `step` on the handle's open job.
template <typename Step>
BOOL WithOpenJob(HANDLE hPrinter, Step step) {
  // OpenJobOfHandle leaves the job in the table, so the handle keeps it whatever the step returns.
  return WithJobOf(hPrinter, qvplat::OpenJobOfHandle,
                   [&](std::unique_ptr<qvplat::SpoolJob>& job) { return step(*job); });
}

struct JobFacts {
  JobRecord record;
  DWORD position = 0;
  bool ended() const { return record.status & JOB_STATUS_PRINTED; }
  DWORD pages_printed() const { return ended() ? record.total_pages : 0; }
  // The record counts in 64 bits but JOB_INFO_2W has a DWORD, so a larger size stops at the
  // maximum: 5 GiB is answered as 0xFFFFFFFF, not as the 1 GiB a plain cast would leave.
  DWORD size() const { return record.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(record.size); }
};

// The printer's jobs that can be read, in the order they were started, each
// with its place among them. A job whose record cannot be read is left out.
std::vector<JobFacts> PrinterJobs(const std::string& folder, const std::u16string& printer) {
  std::vector<JobFacts> jobs;
  // The ids come sorted and without repeats, which gives the order of the list. Listing can also
  // change the folder: FindJob deletes the files of a job that never ended and that no writer
  // holds.
  for (DWORD id : qvplat::JobIdsInFolder(folder)) {
    JobFacts facts;
    if (qvplat::FindJob(folder, id, facts.record) != ERROR_SUCCESS ||
        !qvplat::EqualsNoCase(facts.record.printer, printer))
      continue;
    // Only jobs that were kept are counted. With ids 3, 5 and 8, where 5 belongs to another
    // printer, job 8 gets position 2.
    facts.position = static_cast<DWORD>(jobs.size() + 1);
    jobs.push_back(std::move(facts));
  }
  return jobs;
}

// The job of the handle's printer, with its place among that printer's jobs.
DWORD FindPrinterJob(const std::u16string& printer, DWORD id, JobFacts& facts) {
  DWORD error = ERROR_SUCCESS;
  const auto folder = qvplat::SpoolFolder(false, &error);
  if (!folder) return ERROR_INVALID_PARAMETER;
  if (DWORD rc = qvplat::FindJob(*folder, id, facts.record); rc != ERROR_SUCCESS) return rc;
  // A job of another printer gets the same error as an id that does not exist.
  if (!qvplat::EqualsNoCase(facts.record.printer, printer)) return ERROR_INVALID_PARAMETER;
  facts.position = 1;
  // Counts the printer's readable jobs with a smaller id, which gives the same place as
  // PrinterJobs: for job 8 after job 3, 1 + 1 = 2.
  for (const JobFacts& earlier : PrinterJobs(*folder, printer))
    if (earlier.record.id < id) ++facts.position;
  return ERROR_SUCCESS;
}

// `at` is where this job's structure starts in the packer, so one function serves both a single
// job and an array. Fields are named by offset and not by address, because the texts are packed
// into the same buffer and pointers are settled only in CopyOut. pStatus is not set and stays
// null, as the packer zeroes the structures.
void PackLevel1(const JobFacts& job, const PrinterRecord&, InfoPacker& packer, std::size_t at) {
  const JobRecord& r = job.record;
  packer.Put(at + offsetof(JOB_INFO_1W, JobId), r.id);
  packer.PutText(at + offsetof(JOB_INFO_1W, pPrinterName), r.printer);
  packer.PutText(at + offsetof(JOB_INFO_1W, pMachineName), r.machine);
  packer.PutText(at + offsetof(JOB_INFO_1W, pUserName), r.user);
  packer.PutText(at + offsetof(JOB_INFO_1W, pDocument), r.document);
  packer.PutText(at + offsetof(JOB_INFO_1W, pDatatype), r.datatype);
  packer.Put(at + offsetof(JOB_INFO_1W, Status), r.status);
  packer.Put(at + offsetof(JOB_INFO_1W, Priority), r.priority);
  packer.Put(at + offsetof(JOB_INFO_1W, Position), job.position);
  packer.Put(at + offsetof(JOB_INFO_1W, TotalPages), r.total_pages);
  packer.Put(at + offsetof(JOB_INFO_1W, PagesPrinted), job.pages_printed());
  packer.Put(at + offsetof(JOB_INFO_1W, Submitted), r.submitted);
}

// pSecurityDescriptor stays null, and pStatus unless the spooler has
// something to say; the job's device mode, driver and print processor are
// the printer's.
void PackLevel2(const JobFacts& job, const PrinterRecord& printer, InfoPacker& packer, std::size_t at) {
  const JobRecord& r = job.record;
  packer.Put(at + offsetof(JOB_INFO_2W, JobId), r.id);
  packer.PutText(at + offsetof(JOB_INFO_2W, pPrinterName), r.printer);
  packer.PutText(at + offsetof(JOB_INFO_2W, pMachineName), r.machine);
  packer.PutText(at + offsetof(JOB_INFO_2W, pUserName), r.user);
  packer.PutText(at + offsetof(JOB_INFO_2W, pDocument), r.document);
  packer.PutText(at + offsetof(JOB_INFO_2W, pNotifyName), r.user);
  packer.PutText(at + offsetof(JOB_INFO_2W, pDatatype), r.datatype);
  packer.PutText(at + offsetof(JOB_INFO_2W, pPrintProcessor), printer.print_processor);
  // An empty text still gets a pointer to its NUL, so a caller can read pParameters without a null
  // check, unlike pStatus below.
  packer.PutText(at + offsetof(JOB_INFO_2W, pParameters), std::u16string());
  packer.PutText(at + offsetof(JOB_INFO_2W, pDriverName), printer.driver);
  packer.PutBytes(at + offsetof(JOB_INFO_2W, pDevMode), printer.devmode);
  packer.PutTextOrNull(at + offsetof(JOB_INFO_2W, pStatus), r.status_text);
  packer.Put(at + offsetof(JOB_INFO_2W, Status), r.status);
  packer.Put(at + offsetof(JOB_INFO_2W, Priority), r.priority);
  packer.Put(at + offsetof(JOB_INFO_2W, Position), job.position);
  packer.Put(at + offsetof(JOB_INFO_2W, StartTime), printer.start_time);
  packer.Put(at + offsetof(JOB_INFO_2W, UntilTime), printer.until_time);
  packer.Put(at + offsetof(JOB_INFO_2W, TotalPages), r.total_pages);
  packer.Put(at + offsetof(JOB_INFO_2W, Size), job.size());
  packer.Put(at + offsetof(JOB_INFO_2W, Submitted), r.submitted);
  packer.Put(at + offsetof(JOB_INFO_2W, PagesPrinted), job.pages_printed());
}

// Ties an information level to the size of its structure and the function that fills it. GetJobW
// and EnumJobsW both go through this table, so a level added here works in both; SetJobW checks
// its levels itself.
struct JobLevel {
  DWORD level;
  std::size_t size;
  void (*pack)(const JobFacts&, const PrinterRecord&, InfoPacker&, std::size_t at);
};
constexpr JobLevel kJobLevels[] = {
    {1, sizeof(JOB_INFO_1W), PackLevel1},
    {2, sizeof(JOB_INFO_2W), PackLevel2},
};

// Null means an unknown level, which callers turn into ERROR_INVALID_LEVEL.
const JobLevel* FindJobLevel(DWORD level) {
  for (const JobLevel& known : kJobLevels)
    if (known.level == level) return &known;
  return nullptr;
}

}  // namespace

DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  // This call answers a job id and not a BOOL, so failure is 0 with the reason in the last error.
  const auto refuse = [](DWORD error) -> DWORD {
    SetLastError(error);
    return 0;
  };
  qvplat::PrinterHandle handle;
  PrinterRecord printer;
  if (DWORD rc = LoadHandlePrinter(hPrinter, handle, printer); rc != ERROR_SUCCESS) return refuse(rc);
  if (Level != 1) return refuse(ERROR_INVALID_LEVEL);
  if (!pDocInfo) return refuse(ERROR_INVALID_PARAMETER);
  DOC_INFO_1W doc;
  // Copied out because a byte pointer from the caller need not be aligned for the structure.
  std::memcpy(&doc, pDocInfo, sizeof doc);
  // Printing to a file the caller names is not supported, and is refused before a job is started.
  if (!qvplat::WideArg(doc.pOutputFile).empty()) return refuse(ERROR_NOT_SUPPORTED);
  JobRecord record;
  record.printer = handle.printer;
  record.machine = u"\\\\" + qvplat::ComputerName();
  record.user = qvplat::UserName();
  record.document = qvplat::CappedJobText(qvplat::WideArg(doc.pDocName));
  record.datatype = qvplat::CappedJobText(qvplat::WideArg(doc.pDatatype));
  // The document's own datatype comes first, then the printer's default, then RAW.
  if (record.datatype.empty()) record.datatype = printer.datatype.empty() ? kRawDatatype : printer.datatype;
  record.priority = JobPriority(printer);
  GetSystemTime(&record.submitted);
  DWORD id = 0;
  // The job is started last, after every check, so a refused call leaves nothing open on the
  // handle.
  if (DWORD rc = qvplat::StartJobOfHandle(hPrinter, std::move(record), &id); rc != ERROR_SUCCESS) return refuse(rc);
  return id;
}

BOOL StartPagePrinter(HANDLE hPrinter) {
  return WithOpenJob(hPrinter, [](qvplat::SpoolJob& job) { return job.StartPage(); });
}

BOOL EndPagePrinter(HANDLE hPrinter) {
  if (SpoolerCallRefused("EndPagePrinter")) return FailWith(ERROR_DISK_FULL);
  // The end of a page changes nothing in the job; the call only checks that the handle has one
  // open.
  return WithOpenJob(hPrinter, [](qvplat::SpoolJob&) { return DWORD{ERROR_SUCCESS}; });
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  // A null buffer is accepted only with a count of 0.
  if (!pcWritten || (!pBuf && cbBuf)) return FailWith(ERROR_INVALID_PARAMETER);
  *pcWritten = 0;
  return WithOpenJob(
      hPrinter, [&](qvplat::SpoolJob& job) { return job.Write(static_cast<const BYTE*>(pBuf), cbBuf, pcWritten); });
}

BOOL EndDocPrinter(HANDLE hPrinter) {
  // Refused before TakeJobOfHandle runs, so the job is still on the handle and AbortPrinter can
  // drop it.
  if (SpoolerCallRefused("EndDocPrinter")) return FailWith(ERROR_DISK_FULL);
  // The job leaves the table before End runs, so the handle is free for a new document even when
  // End fails. The reset under the lock tells a thread that still shares the OpenJob that the job
  // is over.
  return WithJobOf(hPrinter, qvplat::TakeJobOfHandle, [](std::unique_ptr<qvplat::SpoolJob>& job) {
    const DWORD rc = job->End();
    job.reset();
    return rc;
  });
}

BOOL AbortPrinter(HANDLE hPrinter) {
  qvplat::PrinterHandle handle;
  if (DWORD rc = qvplat::FindPrinterHandle(hPrinter, 0, handle); rc != ERROR_SUCCESS) return FailWith(rc);
  // False also covers a job that another thread ended first.
  return qvplat::DropJobOfHandle(hPrinter) ? TRUE : FailWith(ERROR_SPL_NO_STARTDOC);
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  qvplat::PrinterHandle handle;
  PrinterRecord printer;
  if (DWORD rc = LoadHandlePrinter(hPrinter, handle, printer); rc != ERROR_SUCCESS) return FailWith(rc);
  const JobLevel* level = FindJobLevel(Level);
  if (!level) return FailWith(ERROR_INVALID_LEVEL);
  // Cleared before the lookup, so an unknown job leaves 0 here; a null pointer is left for CopyOut
  // to refuse.
  if (pcbNeeded) *pcbNeeded = 0;
  JobFacts job;
  if (DWORD rc = FindPrinterJob(handle.printer, JobId, job); rc != ERROR_SUCCESS) return FailWith(rc);
  InfoPacker packer(level->size);
  level->pack(job, printer, packer, 0);
  return AnswerWith(packer.CopyOut(pJob, cbBuf, pcbNeeded));
}

BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  qvplat::PrinterHandle handle;
  PrinterRecord printer;
  if (DWORD rc = LoadHandlePrinter(hPrinter, handle, printer); rc != ERROR_SUCCESS) return FailWith(rc);
  // Only changes to the fields are supported, not commands such as pause or cancel.
  if (Command != 0) return FailWith(ERROR_NOT_SUPPORTED);
  if (Level != 1 && Level != 2) return FailWith(ERROR_INVALID_LEVEL);
  if (!pJob) return FailWith(ERROR_INVALID_PARAMETER);
  // The two levels keep these fields at different offsets. Only priority, position and status are
  // read from the caller's structure; its other fields are ignored.
  const std::size_t priority_at = Level == 1 ? offsetof(JOB_INFO_1W, Priority) : offsetof(JOB_INFO_2W, Priority);
  const std::size_t position_at = Level == 1 ? offsetof(JOB_INFO_1W, Position) : offsetof(JOB_INFO_2W, Position);
  const std::size_t status_at = Level == 1 ? offsetof(JOB_INFO_1W, Status) : offsetof(JOB_INFO_2W, Status);
  DWORD priority = 0, position = 0, status = 0;
  std::memcpy(&priority, pJob + priority_at, sizeof priority);
  std::memcpy(&position, pJob + position_at, sizeof position);
  std::memcpy(&status, pJob + status_at, sizeof status);
  if (priority < MIN_PRIORITY || priority > MAX_PRIORITY) return FailWith(ERROR_INVALID_PARAMETER);
  JobFacts job;
  if (DWORD rc = FindPrinterJob(handle.printer, JobId, job); rc != ERROR_SUCCESS) return FailWith(rc);
  // Jobs cannot be reordered: the caller must give JOB_POSITION_UNSPECIFIED or the place the job
  // already has, as when it passes back what GetJobW answered.
  if (position != JOB_POSITION_UNSPECIFIED && position != job.position) return FailWith(ERROR_NOT_SUPPORTED);
  // A user may change their own jobs; for another user's job the handle must have been opened with
  // administer access.
  if (job.record.user != qvplat::UserName() && !(handle.access & PRINTER_ACCESS_ADMINISTER))
    return FailWith(ERROR_ACCESS_DENIED);
  // A job this process still writes stores its record itself to its end.
  if (const auto open = qvplat::OpenJobWithId(JobId)) {
    std::lock_guard<std::mutex> guard(open->lock);
    if (open->job) return AnswerWith(open->job->Set(priority, status));
  }
  DWORD error = ERROR_SUCCESS;
  const auto folder = qvplat::SpoolFolder(false, &error);
  if (!folder) return FailWith(error);
  job.record.priority = priority;
  // Only the settable bits follow the caller. With a current status of 0x80 (printed) and a
  // request of 0x0A (spooling and error), the result is 0x82: error is taken over and spooling is
  // ignored.
  job.record.status = qvplat::WithSettableStatus(job.record.status, status);
  return AnswerWith(qvplat::StoreJobRecord(qvplat::FilesOfJob(*folder, JobId), job.record));
}

BOOL EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded,
               LPDWORD pcReturned) {
  if (!pcReturned || !pcbNeeded) return FailWith(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  *pcbNeeded = 0;
  qvplat::PrinterHandle handle;
  PrinterRecord printer;
  if (DWORD rc = LoadHandlePrinter(hPrinter, handle, printer); rc != ERROR_SUCCESS) return FailWith(rc);
  const JobLevel* level = FindJobLevel(Level);
  if (!level) return FailWith(ERROR_INVALID_LEVEL);
  DWORD error = ERROR_SUCCESS;
  const auto folder = qvplat::SpoolFolder(false, &error);
  // Without a folder the list is empty and the call can still succeed with no jobs.
  std::vector<JobFacts> jobs = folder ? PrinterJobs(*folder, handle.printer) : std::vector<JobFacts>();
  // FirstJob counts from 0. With 5 jobs, FirstJob 3 and NoJobs 10, `first` is 3 and `count` is 2.
  // Capping `first` at the list's size keeps the subtraction below from wrapping.
  const std::size_t first = std::min<std::size_t>(FirstJob, jobs.size());
  const std::size_t count = std::min<std::size_t>(NoJobs, jobs.size() - first);
  InfoPacker packer(level->size * count);
  // The structures stand side by side at the front, as a caller indexing an array expects; the
  // texts of all jobs follow them.
  for (std::size_t i = 0; i < count; ++i) level->pack(jobs[first + i], printer, packer, i * level->size);
  // When the buffer is too small the count stays 0 while *pcbNeeded has the size to allocate.
  if (DWORD rc = packer.CopyOut(pJob, cbBuf, pcbNeeded); rc != ERROR_SUCCESS) return FailWith(rc);
  *pcReturned = static_cast<DWORD>(count);
  return TRUE;
}

namespace qvtest {

namespace {

// The spool folder when it keeps the job, of that printer.
std::optional<std::string> FolderOfJob(const std::u16string& printer, DWORD job_id) {
  DWORD error = ERROR_SUCCESS;
  auto folder = qvplat::SpoolFolder(false, &error);
  JobRecord job;
  if (!folder || qvplat::FindJob(*folder, job_id, job) != ERROR_SUCCESS || !qvplat::EqualsNoCase(job.printer, printer))
    return std::nullopt;
  return folder;
}

}  // namespace

// Answers nullopt for a job that is still spooling or was found damaged, as well as for one of
// another printer.
std::optional<std::vector<BYTE>> ReadJobBytes(const std::u16string& printer, DWORD job_id) {
  const auto folder = FolderOfJob(printer, job_id);
  return folder ? qvplat::ReadEndedJobBytes(*folder, job_id) : std::nullopt;
}

// *size is written only when the whole copy succeeded, and `size` may be null.
DWORD CopyJobBytes(const std::u16string& printer, DWORD job_id, const std::string& path, unsigned long long* size) {
  const auto folder = FolderOfJob(printer, job_id);
  return folder ? qvplat::CopyEndedJobBytes(*folder, job_id, path, size) : DWORD(ERROR_INVALID_PARAMETER);
}

}  // namespace qvtest
