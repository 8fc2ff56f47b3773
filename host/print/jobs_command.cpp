// `qvhost jobs`.
#include "host/print/jobs_command.h"

#include <cstdio>
#include <string_view>

#include <win/windows.h>
#include <win/winspool.h>

#include "framework/base/text_convert.h"
#include "host/machine/spooler_buffer.h"

namespace qvhost {

namespace {

constexpr char kJobsUsage[] = "usage: qvhost --root <machine-root> jobs [--printer <name>]\n";

struct StatusName {
  DWORD bit;
  std::string_view name;
};
constexpr StatusName kStatusNames[] = {
    {JOB_STATUS_PAUSED, "paused"},      {JOB_STATUS_ERROR, "error"},       {JOB_STATUS_DELETING, "deleting"},
    {JOB_STATUS_SPOOLING, "spooling"},  {JOB_STATUS_PRINTING, "printing"}, {JOB_STATUS_OFFLINE, "offline"},
    {JOB_STATUS_PAPEROUT, "paper-out"}, {JOB_STATUS_PRINTED, "printed"},   {JOB_STATUS_DELETED, "deleted"},
    {JOB_STATUS_COMPLETE, "complete"},
};

std::string StatusText(DWORD status) {
  std::string text;
  for (const StatusName& name : kStatusNames)
    if (status & name.bit) text += (text.empty() ? "" : ",") + std::string(name.name);
  return text.empty() ? "queued" : text;
}

// A name from a job record, safe to show on a terminal.
std::string Shown(LPCWSTR text) {
  std::string shown = text ? Qvpf::WideToUtf8(text) : std::string();
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

std::string Submitted(const SYSTEMTIME& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  return text;
}

bool ListPrinters(std::vector<std::u16string>& printers) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!ReadSized(buffer, [&](LPBYTE data, DWORD size, LPDWORD needed) {
        return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, data, size, needed, &count);
      })) {
    return false;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) printers.emplace_back(info[i].pPrinterName);
  return true;
}

bool WriteJobs(const std::u16string& printer, std::ostream& out, std::ostream& err) {
  const std::string name = Qvpf::WideToUtf8(printer);
  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.c_str(), &handle, nullptr)) {
    err << "qvhost: jobs: no printer is named " << name << "\n";
    return false;
  }
  std::vector<BYTE> buffer;
  DWORD count = 0;
  const bool listed = ReadSized(buffer, [&](LPBYTE data, DWORD size, LPDWORD needed) {
    return EnumJobsW(handle, 0, 0xFFFFFFFFu, 2, data, size, needed, &count);
  });
  const DWORD error = GetLastError();
  ClosePrinter(handle);
  if (!listed) {
    err << "qvhost: jobs: the jobs of printer " << name << " cannot be listed: error " << error << "\n";
    return false;
  }
  out << "printer " << name << ": " << count << (count == 1 ? " job\n" : " jobs\n");
  if (count == 0) return true;
  char line[160];
  std::snprintf(line, sizeof line, "  %6s  %-10s %5s %10s  %-19s  %s\n", "id", "status", "pages", "bytes",
                "submitted (UTC)", "user, document");
  out << line;
  const auto* jobs = reinterpret_cast<const JOB_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const JOB_INFO_2W& job = jobs[i];
    std::snprintf(line, sizeof line, "  %6u  %-10s %5u %10u  %-19s  ", static_cast<unsigned>(job.JobId),
                  (job.pStatus ? Shown(job.pStatus) : StatusText(job.Status)).c_str(),
                  static_cast<unsigned>(job.TotalPages), static_cast<unsigned>(job.Size),
                  Submitted(job.Submitted).c_str());
    out << line << Shown(job.pUserName) << ", " << Shown(job.pDocument) << "\n";
  }
  return true;
}

}  // namespace

int Jobs(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::vector<std::u16string> printers;
  if (arguments.size() == 2 && arguments[0] == "--printer") {
    printers.push_back(Qvpf::Utf8ToWide(arguments[1]));
  } else if (!arguments.empty()) {
    err << "qvhost: jobs: unknown arguments\n" << kJobsUsage;
    return 2;
  } else if (!ListPrinters(printers)) {
    err << "qvhost: jobs: the printers cannot be listed: error " << GetLastError() << "\n";
    return 1;
  }
  bool ok = true;
  for (const std::u16string& printer : printers) ok = WriteJobs(printer, out, err) && ok;
  return ok ? 0 : 1;
}

}  // namespace qvhost
