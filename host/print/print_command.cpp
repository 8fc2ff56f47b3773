// `qvhost print`.
#include "host/print/print_command.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "framework/base/text_convert.h"
#include "host/coredriver/core_driver.h"
#include "host/coredriver/error_words.h"
#include "host/coreui/core_ui_document_event.h"
#include "host/machine/options.h"
#include "host/machine/sample_printer.h"
#include "host/machine/spooler_buffer.h"
#include "host/print/engine_page.h"
#include "host/print/gdi_guards.h"
#include "host/print/print_document.h"
#include "host/print/prompt_answers.h"
#include "host/print/test_page.h"

namespace qvhost {

namespace {

constexpr char kPrintUsage[] =
    "usage: qvhost --root <machine-root> print [--printer <name>] [--output <file>] "
    "[--answer passcode=CODE|account=CODE|owner=NAME|ownerpassword=CODE|ok|cancel ...] [-o FEATURE=OPTION ...] "
    "[--samples NAME[,NAME...]] "
    "[--no-captions] [--engine-png <dir>] [--face <text face>] [<document>...]\n";

struct PrintRequest {
  std::u16string printer = kSamplePrinterName;
  std::string output;
  std::vector<std::string> documents;
  PromptAnswers answers;
  SettingChanges changes;  // for this job alone
  // The test page's chosen samples (all when empty) and captions; where
  // the engine's own drawing of each page goes.
  std::vector<size_t> samples;
  bool captions = true;
  std::string engine_png;
  std::u16string text_face = kTextFace;
};

bool ParsePrintArguments(const std::vector<std::string>& arguments, PrintRequest& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--printer" && has_value) {
      request.printer = Qvpf::Utf8ToWide(arguments[++i]);
    } else if (argument == "--output" && has_value) {
      request.output = arguments[++i];
    } else if (argument == "--answer" && has_value) {
      if (std::string error; !request.answers.Add(arguments[++i], error)) {
        err << "qvhost: print: " << error << "\n" << kPrintUsage;
        return false;
      }
    } else if (argument == "-o" && has_value) {
      if (!AddSettingChange(arguments[++i], "print", kPrintUsage, request.changes, err)) return false;
    } else if (argument == "--samples" && has_value) {
      if (std::string error; !SelectTestPageSamples(arguments[++i], request.samples, error)) {
        err << "qvhost: print: " << error << "\n" << kPrintUsage;
        return false;
      }
    } else if (argument == "--no-captions") {
      request.captions = false;
    } else if (argument == "--engine-png" && has_value) {
      request.engine_png = arguments[++i];
    } else if (argument == "--face" && has_value) {
      request.text_face = Qvpf::Utf8ToWide(arguments[++i]);
    } else if (argument.starts_with("--") || argument == "-o") {
      err << "qvhost: print: unknown or incomplete option " << argument << "\n" << kPrintUsage;
      return false;
    } else {
      request.documents.push_back(argument);
    }
  }
  if (request.printer.empty()) {
    err << "qvhost: print: the printer's name is empty\n";
    return false;
  }
  return true;
}

using Documents = std::vector<std::unique_ptr<PrintDocument>>;

bool OpenDocuments(const PrintRequest& request, const PrintSteps& steps, Documents& documents, std::ostream& err) {
  if (request.documents.empty() && steps.testPageWhenEmpty)
    documents.push_back(std::make_unique<TestPage>(request.samples, request.captions));
  for (const std::string& path : request.documents) {
    std::string error;
    documents.push_back(OpenPrintDocument(path, error, request.text_face));
    if (documents.back()) continue;
    err << "qvhost: print: " << path << ": " << error << "\n";
    return false;
  }
  return true;
}

// ERROR_SUCCESS when the printer can be opened, else why not.
DWORD OpenPrinterError(const std::u16string& printer) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.c_str(), &handle, nullptr)) return GetLastError();
  ClosePrinter(handle);
  return ERROR_SUCCESS;
}

std::u16string JobName(const Documents& documents) {
  std::u16string name;
  for (const auto& document : documents) name += (name.empty() ? u"" : u", ") + document->Name();
  return name;
}

// The reason of the core driver's last failure, else the Win32 error; a
// refusal of the driver's user-interface side that gave no reason has none.
std::string DriverFailure() {
  const DWORD error = GetLastError();
  if (error == ERROR_PRINT_CANCELLED) return "the job was cancelled at a prompt (error 63)";
  const std::string message = LastCoreDriverError();
  if (!message.empty()) return message;
  return error == ERROR_SUCCESS ? "the printer's driver refused it" : "error " + std::to_string(error);
}

// A started document: cancelled unless it was ended.
class OpenDocument {
 public:
  OpenDocument(HDC dc, int job) : dc_(dc), job_(job) {}
  ~OpenDocument() {
    if (job_ > 0) AbortDoc(dc_);
  }
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;

  // EndDoc; a document whose end fails stays to be cancelled.
  bool End() {
    if (EndDoc(dc_) <= 0) return false;
    job_ = 0;
    return true;
  }

 private:
  HDC dc_;
  int job_;
};

struct PrintedJob {
  DWORD id = 0;
  int pages = 0;
};

bool PrintPages(HDC dc, Documents& documents, const PrintSteps& steps, PrintedJob& job, std::ostream& out,
                std::ostream& err) {
  for (const auto& document : documents) {
    const std::string name = Qvpf::WideToUtf8(document->Name());
    const int count = document->Paginate(dc);
    for (int page = 0; page < count; ++page) {
      const int number = ++job.pages;
      if (StartPage(dc) <= 0) {
        err << "qvhost: print: page " << number << " cannot be started: " << DriverFailure() << "\n";
        return false;
      }
      const bool drawn = document->DrawPage(dc, page) && (!steps.onEachPage || steps.onEachPage(dc, out, err));
      const std::string failure = drawn ? std::string() : document->Failure();
      if (EndPage(dc) <= 0 || !drawn) {
        err << "qvhost: print: page " << number << " (" << name << ")"
            << (drawn             ? " cannot be ended: " + DriverFailure()
                : failure.empty() ? ": the printer's driver refused a drawing call"
                                  : ": " + failure)
            << "\n";
        return false;
      }
      out << "page " << number << ": " << name << ", page " << page + 1 << " of " << count << "\n" << std::flush;
    }
  }
  return true;
}

// Whether the spooler holds the job as failed: the driver marks a job
// whose end it could not write so, while its document's end succeeds.
bool JobInError(const std::u16string& printer, DWORD id) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.c_str(), &handle, nullptr)) return true;
  std::vector<BYTE> buffer;
  const bool read = ReadSized(
      buffer, [&](LPBYTE data, DWORD size, LPDWORD needed) { return GetJobW(handle, id, 1, data, size, needed); });
  ClosePrinter(handle);
  return !read || buffer.size() < sizeof(JOB_INFO_1W) ||
         (reinterpret_cast<const JOB_INFO_1W*>(buffer.data())->Status & JOB_STATUS_ERROR);
}

std::string NoFinishedJob(DWORD job) { return "the spooler holds no finished job " + std::to_string(job); }

// The job's bytes through a device or a pipe the user named, as a program
// writing to it does: renaming a file over it would put a plain file in its
// place, for every program of the machine.
bool WriteThrough(const std::u16string& printer, DWORD job, const std::string& path, unsigned long long* size,
                  std::string& error) {
  const std::optional<std::vector<BYTE>> bytes = qvtest::ReadJobBytes(printer, job);
  if (!bytes) {
    error = NoFinishedJob(job);
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  out.close();
  *size = bytes->size();
  if (out) return true;
  error = path + " cannot be written; the job stays with the spooler";
  return false;
}

// The job's bytes into the output the user named: a regular file whole or
// not at all (copied beside it, then renamed over it), a device or a pipe
// written through, a folder refused. Their count in *size; false with the
// reason in `error`.
bool WriteOutput(const std::u16string& printer, DWORD job, const std::string& path, unsigned long long* size,
                 std::string& error) {
  std::error_code code;
  const std::filesystem::file_status target = std::filesystem::status(path, code);
  if (std::filesystem::is_directory(target)) {
    error = path + " is a folder, not a file; the job stays with the spooler";
    return false;
  }
  if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target))
    return WriteThrough(printer, job, path, size, error);
  const std::string partial = path + ".part";
  const DWORD copied = qvtest::CopyJobBytes(printer, job, partial, size);
  if (copied == ERROR_SUCCESS) {
    std::filesystem::rename(partial, path, code);
    if (!code) return true;
    error = path + " cannot be written: " + code.message() + "; the job stays with the spooler";
  } else {
    error = copied == ERROR_INVALID_PARAMETER ? NoFinishedJob(job)
                                              : path + " cannot be written; the job stays with the spooler";
  }
  std::filesystem::remove(partial, code);
  return false;
}

int PrintJob(const PrintRequest& request, const PrintSteps& steps, Documents& documents, std::ostream& out,
             std::ostream& err) {
  const std::string printer = Qvpf::WideToUtf8(request.printer);
  const auto started = std::chrono::steady_clock::now();
  InstallCoreDriver();
  InstallCoreUiDocumentEvents();
  request.answers.Script();
  // The printer's stored settings, as an application hands them to the driver.
  std::vector<BYTE> devmode;
  JobPrinterSettings held;
  if (!MakeJobDevmode(request.printer, request.changes, devmode, err, &held)) return 1;
  const DcHandle dc(
      CreateDCW(nullptr, request.printer.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(devmode.data())));
  if (!dc) {
    err << "qvhost: print: the driver of printer " << printer << " cannot be opened: " << DriverFailure() << "\n";
    return 1;
  }
  const std::u16string name = JobName(documents);
  const DOCINFOW info{sizeof(DOCINFOW), name.c_str(), nullptr, nullptr, 0};
  const int id = StartDocW(dc.get(), &info);
  if (id <= 0) {
    err << "qvhost: print: the document cannot be started on printer " << printer << ": " << DriverFailure() << "\n";
    return 1;
  }
  OpenDocument document(dc.get(), id);
  PrintedJob job{static_cast<DWORD>(id), 0};
  if (steps.beforePages && !steps.beforePages(dc.get(), out, err)) return 1;
  if (!PrintPages(dc.get(), documents, steps, job, out, err)) return 1;
  if (!document.End()) {
    err << "qvhost: print: the document cannot be ended: " << DriverFailure() << "\n";
    return 1;
  }
  if (JobInError(request.printer, job.id)) {
    err << "qvhost: print: the printer's driver could not finish job " << job.id << "; the spooler holds it in error\n";
    return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  unsigned long long size = 0;
  std::string error;
  if (request.output.empty()) {
    const std::optional<std::vector<BYTE>> bytes = qvtest::ReadJobBytes(request.printer, job.id);
    if (bytes) size = bytes->size();
    if (!bytes) error = NoFinishedJob(job.id);
  } else {
    WriteOutput(request.printer, job.id, request.output, &size, error);
  }
  if (!error.empty()) {
    err << "qvhost: print: " << error << "\n";
    return 1;
  }
  out << "job " << job.id << ": " << job.pages << (job.pages == 1 ? " page, " : " pages, ") << size << " bytes in "
      << std::fixed << std::setprecision(2) << took.count() << " s"
      << (request.output.empty() ? "" : ", written to " + request.output) << "\n";
  return 0;
}

// What the driver told the user, whether the job failed or went on after
// the user's answer: the message boxes it showed, which a person at the
// screen would have read.
void WriteShownMessages(std::ostream& err) {
  for (const qvtest::ui::MessageBoxRecord& box : qvtest::ui::MessageBoxLog())
    err << "qvhost: print: the driver showed \"" << Qvpf::WideToUtf8(box.caption)
        << "\": " << Qvpf::WideToUtf8(box.text) << "\n";
}

}  // namespace

int Print(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return PrintWithSteps(arguments, PrintSteps{}, out, err);
}

int PrintWithSteps(const std::vector<std::string>& arguments, const PrintSteps& steps, std::ostream& out,
                   std::ostream& err) {
  PrintRequest request;
  if (!ParsePrintArguments(arguments, request, err)) return 2;
  Documents documents;
  if (!OpenDocuments(request, steps, documents, err)) return 1;
  if (const DWORD error = OpenPrinterError(request.printer); error != ERROR_SUCCESS) {
    const std::string name = Qvpf::WideToUtf8(request.printer);
    err << "qvhost: print: "
        << (error == ERROR_INVALID_PRINTER_NAME ? "no printer is named " + name
                                                : "printer " + name + " cannot be opened: " + ErrorWords(error))
        << "\n";
    return 1;
  }
  const int result = PrintJob(request, steps, documents, out, err);
  WriteShownMessages(err);
  for (const std::string& name : request.answers.Unused())
    err << "qvhost: print: no prompt of the job asked for the answer " << name << "; it was not used\n";
  if (result != 0 || request.engine_png.empty()) return result;
  if (std::string error; !WriteEnginePages(request.printer, documents, request.engine_png, error)) {
    err << "qvhost: print: the engine's pages: " << error << "\n";
    return 1;
  }
  out << "the engine's own pages written to " << request.engine_png << "\n";
  return 0;
}

}  // namespace qvhost
