// Print jobs: starting, writing, ending and describing them. Each printer
// handle of this process carries at most one open job.
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>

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

constexpr char16_t kRawDatatype[] = u"RAW";

DWORD LoadHandlePrinter(HANDLE hPrinter, qvplat::PrinterHandle& handle, PrinterRecord& printer) {
  qvplat::RegKey key;
  if (DWORD rc = qvplat::OpenPrinterKey(hPrinter, 0, KEY_READ, handle, key); rc != ERROR_SUCCESS) return rc;
  return static_cast<DWORD>(qvplat::LoadPrinterRecord(key, printer));
}

DWORD JobPriority(const PrinterRecord& printer) {
  const DWORD priority = printer.default_priority;
  return priority >= MIN_PRIORITY && priority <= MAX_PRIORITY ? priority : DEF_PRIORITY;
}

// Runs `step` on the handle's open job; ERROR_SPL_NO_STARTDOC without one.
template <typename Step>
BOOL WithOpenJob(HANDLE hPrinter, Step step) {
  qvplat::PrinterHandle handle;
  if (DWORD rc = qvplat::FindPrinterHandle(hPrinter, 0, handle); rc != ERROR_SUCCESS) return FailWith(rc);
  const auto job = qvplat::OpenJobOfHandle(hPrinter);
  if (!job) return FailWith(ERROR_SPL_NO_STARTDOC);
  std::lock_guard<std::mutex> guard(job->lock);
  if (!job->job) return FailWith(ERROR_SPL_NO_STARTDOC);
  return AnswerWith(step(*job->job));
}

struct JobFacts {
  JobRecord record;
  DWORD position = 0;
  bool ended() const { return record.status & JOB_STATUS_PRINTED; }
  DWORD pages_printed() const { return ended() ? record.total_pages : 0; }
  DWORD size() const { return record.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(record.size); }
};

// The job of the handle's printer, with its place among that printer's jobs.
DWORD FindPrinterJob(const std::u16string& printer, DWORD id, JobFacts& facts) {
  DWORD error = ERROR_SUCCESS;
  const auto folder = qvplat::SpoolFolder(false, &error);
  if (!folder) return ERROR_INVALID_PARAMETER;
  if (DWORD rc = qvplat::FindJob(*folder, id, facts.record); rc != ERROR_SUCCESS) return rc;
  if (!qvplat::EqualsNoCase(facts.record.printer, printer)) return ERROR_INVALID_PARAMETER;
  facts.position = 1;
  for (DWORD earlier : qvplat::JobIdsInFolder(*folder)) {
    JobRecord other;
    if (earlier >= id) break;
    if (qvplat::FindJob(*folder, earlier, other) == ERROR_SUCCESS && qvplat::EqualsNoCase(other.printer, printer))
      ++facts.position;
  }
  return ERROR_SUCCESS;
}

void PackLevel1(const JobFacts& job, const PrinterRecord&, InfoPacker& packer) {
  const JobRecord& r = job.record;
  packer.Put(offsetof(JOB_INFO_1W, JobId), r.id);
  packer.PutText(offsetof(JOB_INFO_1W, pPrinterName), r.printer);
  packer.PutText(offsetof(JOB_INFO_1W, pMachineName), r.machine);
  packer.PutText(offsetof(JOB_INFO_1W, pUserName), r.user);
  packer.PutText(offsetof(JOB_INFO_1W, pDocument), r.document);
  packer.PutText(offsetof(JOB_INFO_1W, pDatatype), r.datatype);
  packer.Put(offsetof(JOB_INFO_1W, Status), r.status);
  packer.Put(offsetof(JOB_INFO_1W, Priority), r.priority);
  packer.Put(offsetof(JOB_INFO_1W, Position), job.position);
  packer.Put(offsetof(JOB_INFO_1W, TotalPages), r.total_pages);
  packer.Put(offsetof(JOB_INFO_1W, PagesPrinted), job.pages_printed());
  packer.Put(offsetof(JOB_INFO_1W, Submitted), r.submitted);
}

// pStatus and pSecurityDescriptor stay null; the job's device mode,
// driver and print processor are the printer's.
void PackLevel2(const JobFacts& job, const PrinterRecord& printer, InfoPacker& packer) {
  const JobRecord& r = job.record;
  packer.Put(offsetof(JOB_INFO_2W, JobId), r.id);
  packer.PutText(offsetof(JOB_INFO_2W, pPrinterName), r.printer);
  packer.PutText(offsetof(JOB_INFO_2W, pMachineName), r.machine);
  packer.PutText(offsetof(JOB_INFO_2W, pUserName), r.user);
  packer.PutText(offsetof(JOB_INFO_2W, pDocument), r.document);
  packer.PutText(offsetof(JOB_INFO_2W, pNotifyName), r.user);
  packer.PutText(offsetof(JOB_INFO_2W, pDatatype), r.datatype);
  packer.PutText(offsetof(JOB_INFO_2W, pPrintProcessor), printer.print_processor);
  packer.PutText(offsetof(JOB_INFO_2W, pParameters), std::u16string());
  packer.PutText(offsetof(JOB_INFO_2W, pDriverName), printer.driver);
  packer.PutBytes(offsetof(JOB_INFO_2W, pDevMode), printer.devmode);
  packer.Put(offsetof(JOB_INFO_2W, Status), r.status);
  packer.Put(offsetof(JOB_INFO_2W, Priority), r.priority);
  packer.Put(offsetof(JOB_INFO_2W, Position), job.position);
  packer.Put(offsetof(JOB_INFO_2W, StartTime), printer.start_time);
  packer.Put(offsetof(JOB_INFO_2W, UntilTime), printer.until_time);
  packer.Put(offsetof(JOB_INFO_2W, TotalPages), r.total_pages);
  packer.Put(offsetof(JOB_INFO_2W, Size), job.size());
  packer.Put(offsetof(JOB_INFO_2W, Submitted), r.submitted);
  packer.Put(offsetof(JOB_INFO_2W, PagesPrinted), job.pages_printed());
}

struct JobLevel {
  DWORD level;
  std::size_t size;
  void (*pack)(const JobFacts&, const PrinterRecord&, InfoPacker&);
};
constexpr JobLevel kJobLevels[] = {
    {1, sizeof(JOB_INFO_1W), PackLevel1},
    {2, sizeof(JOB_INFO_2W), PackLevel2},
};

}  // namespace

DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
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
  std::memcpy(&doc, pDocInfo, sizeof doc);
  if (!qvplat::WideArg(doc.pOutputFile).empty()) return refuse(ERROR_NOT_SUPPORTED);
  JobRecord record;
  record.printer = handle.printer;
  record.machine = u"\\\\" + qvplat::ComputerName();
  record.user = qvplat::UserName();
  record.document = qvplat::WideArg(doc.pDocName);
  record.datatype = qvplat::WideArg(doc.pDatatype);
  if (record.datatype.empty()) record.datatype = printer.datatype.empty() ? kRawDatatype : printer.datatype;
  record.priority = JobPriority(printer);
  GetSystemTime(&record.submitted);
  DWORD id = 0;
  if (DWORD rc = qvplat::StartJobOfHandle(hPrinter, std::move(record), &id); rc != ERROR_SUCCESS) return refuse(rc);
  return id;
}

BOOL StartPagePrinter(HANDLE hPrinter) {
  return WithOpenJob(hPrinter, [](qvplat::SpoolJob& job) { return job.StartPage(); });
}

BOOL EndPagePrinter(HANDLE hPrinter) {
  return WithOpenJob(hPrinter, [](qvplat::SpoolJob&) { return DWORD{ERROR_SUCCESS}; });
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  if (!pcWritten || (!pBuf && cbBuf)) return FailWith(ERROR_INVALID_PARAMETER);
  *pcWritten = 0;
  return WithOpenJob(
      hPrinter, [&](qvplat::SpoolJob& job) { return job.Write(static_cast<const BYTE*>(pBuf), cbBuf, pcWritten); });
}

BOOL EndDocPrinter(HANDLE hPrinter) {
  qvplat::PrinterHandle handle;
  if (DWORD rc = qvplat::FindPrinterHandle(hPrinter, 0, handle); rc != ERROR_SUCCESS) return FailWith(rc);
  const auto job = qvplat::TakeJobOfHandle(hPrinter);
  if (!job) return FailWith(ERROR_SPL_NO_STARTDOC);
  std::lock_guard<std::mutex> guard(job->lock);
  if (!job->job) return FailWith(ERROR_SPL_NO_STARTDOC);
  const DWORD rc = job->job->End();
  job->job.reset();
  return AnswerWith(rc);
}

BOOL AbortPrinter(HANDLE hPrinter) {
  qvplat::PrinterHandle handle;
  if (DWORD rc = qvplat::FindPrinterHandle(hPrinter, 0, handle); rc != ERROR_SUCCESS) return FailWith(rc);
  return qvplat::DropJobOfHandle(hPrinter) ? TRUE : FailWith(ERROR_SPL_NO_STARTDOC);
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  qvplat::PrinterHandle handle;
  PrinterRecord printer;
  if (DWORD rc = LoadHandlePrinter(hPrinter, handle, printer); rc != ERROR_SUCCESS) return FailWith(rc);
  const JobLevel* level = nullptr;
  for (const JobLevel& known : kJobLevels)
    if (known.level == Level) level = &known;
  if (!level) return FailWith(ERROR_INVALID_LEVEL);
  if (pcbNeeded) *pcbNeeded = 0;
  JobFacts job;
  if (DWORD rc = FindPrinterJob(handle.printer, JobId, job); rc != ERROR_SUCCESS) return FailWith(rc);
  InfoPacker packer(level->size);
  level->pack(job, printer, packer);
  return AnswerWith(packer.CopyOut(pJob, cbBuf, pcbNeeded));
}

namespace qvtest {

std::optional<std::vector<BYTE>> ReadJobBytes(const std::u16string& printer, DWORD job_id) {
  DWORD error = ERROR_SUCCESS;
  const auto folder = qvplat::SpoolFolder(false, &error);
  JobRecord job;
  if (!folder || qvplat::FindJob(*folder, job_id, job) != ERROR_SUCCESS || !qvplat::EqualsNoCase(job.printer, printer))
    return std::nullopt;
  return qvplat::ReadEndedJobBytes(*folder, job_id);
}

}  // namespace qvtest
