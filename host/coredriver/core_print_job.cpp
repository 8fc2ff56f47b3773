// The spooler job of one printer DC.
#include "host/coredriver/core_print_job.h"

#include "framework/base/text_convert.h"
#include "host/coredriver/error_words.h"

namespace qvhost {

namespace {

std::string WithError(std::string text) { return text + ": " + ErrorWords(GetLastError()); }

}  // namespace

// Does not throw when the printer cannot be opened: the object exists without a handle, and
// `error` is left untouched on success.
CorePrintJob::CorePrintJob(const std::u16string& printer, std::string& error)
    : printer_name_(printer), printer_(Qvpf::OpenUniquePrinter(printer.c_str())) {
  if (!printer_) error = WithError("The printer \"" + Qvpf::WideToUtf8(printer) + "\" cannot be opened");
}

// The job is aborted here while the handle is still open; printer_ closes it when the members are
// destroyed after this body.
CorePrintJob::~CorePrintJob() { Abort(); }

DWORD CorePrintJob::Start(const std::u16string& document, std::string& error) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!printer_ || job_) {
    error = "A document is already being printed on this device context";
    return 0;
  }
  std::u16string name = document, datatype = u"RAW";
  DOC_INFO_1W info{name.data(), nullptr, datatype.data()};
  job_ = StartDocPrinterW(printer_.get(), 1, reinterpret_cast<LPBYTE>(&info));
  // The failure of an earlier job outlasts its End or Abort and is cleared only here, so failed()
  // can still be asked after a job is over.
  failed_ = false;
  failure_.clear();
  if (!job_) error = WithError("The spooler refused a job on \"" + Qvpf::WideToUtf8(printer_name_) + "\"");
  return job_;
}

bool CorePrintJob::in_job() const {
  std::lock_guard<std::mutex> guard(lock_);
  return job_ != 0;
}

DWORD CorePrintJob::job_id() const {
  std::lock_guard<std::mutex> guard(lock_);
  return job_;
}

bool CorePrintJob::failed() const {
  std::lock_guard<std::mutex> guard(lock_);
  return failed_;
}

// The lock is held across the spooler call, so no End or Abort can slip in between the check and
// the write. A short write counts as a failure as well: if 1000 of 4096 bytes are taken, 1000 is
// returned and the job is marked failed.
DWORD CorePrintJob::Write(const void* bytes, DWORD size) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!job_ || (size && !bytes)) return 0;
  DWORD written = 0;
  if (!WritePrinter(printer_.get(), const_cast<void*>(bytes), size, &written) || written != size) {
    // Only the first failure is kept, since later ones are often just its consequences.
    if (!failed_) failure_ = WithError("A write of the job failed");
    failed_ = true;
  }
  return written;
}

// Outside a job this clears the flag. It records no reason, so End then reports "A page of the job
// failed".
void CorePrintJob::MarkFailed() {
  std::lock_guard<std::mutex> guard(lock_);
  failed_ = job_ != 0;
}

// A refusal does not mark the job failed; a caller that wants the job dropped for it calls
// MarkFailed.
bool CorePrintJob::StartPage(std::string& error) {
  std::lock_guard<std::mutex> guard(lock_);
  if (job_ && StartPagePrinter(printer_.get())) return true;
  error = WithError("The spooler refused a page of the job");
  return false;
}

bool CorePrintJob::EndPage(std::string& error) {
  std::lock_guard<std::mutex> guard(lock_);
  if (job_ && EndPagePrinter(printer_.get())) return true;
  error = WithError("The spooler refused the end of a page of the job");
  return false;
}

bool CorePrintJob::End(std::string& error) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!job_) {
    error = "No document is being printed on this device context";
    return false;
  }
  // A failed job never reaches EndDocPrinter, which would hand the half job on as a finished one.
  const bool kept = !failed_ && EndDocPrinter(printer_.get());
  if (!kept) {
    // The message is built before AbortPrinter, which could replace the last error that WithError
    // reads.
    error = failed_ ? (failure_.empty() ? "A page of the job failed" : failure_) + "; the job was dropped"
                    : WithError("The spooler could not end the job");
    AbortPrinter(printer_.get());
  }
  // Cleared on both outcomes, so the next Start is accepted even after a dropped job.
  job_ = 0;
  return kept;
}

void CorePrintJob::Abort() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!job_) return;
  AbortPrinter(printer_.get());
  job_ = 0;
}

}  // namespace qvhost
