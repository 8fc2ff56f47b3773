// Handing the render-data block to the renderer when the job's device
// context does not lead to it.
#include "ui/docevent/render_hand_over.h"

#include <cstring>
#include <memory>
#include <vector>

#include "framework/base/printer_data.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/system_queries.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/jobcontrol/job_info_file.h"
#include "framework/jobcontrol/job_info_file_name.h"
#include "framework/jobcontrol/render_data_block.h"
#include "framework/model/dm_lite_access.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/render_send_data.h"

namespace Qvpf {

namespace {

// Carries the serialized render data to the renderer by one of three routes. SendRenderData picks
// the route: outside the print host, or when the hand-over was not announced, it sends one private
// escape; otherwise it tries the job-information file and falls back to a side job. The side job
// is built strictly in order: mark a copy of the DEVMODE, create the device context, open document
// and page, raise the priority, send the file name and then the block, and close everything. Both
// the file and the side job derive the name from the spooler's record of the main job, so they
// name the same file.
int SendEscape(HDC dc, ULONG escape, size_t size, const void* data) {
  return ExtEscape(dc, static_cast<int>(escape), static_cast<int>(size), static_cast<LPCSTR>(data), 0, nullptr);
}

// The driver's private data follows the public part directly, so the length is the sum of both:
// 220 public and 1000 extra bytes give 1220. The source must really be that long. A plain
// structure copy would lose the private part that MarkDriverMadeJob searches.
std::vector<BYTE> CopyDevmode(const DEVMODEW& devmode) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&devmode);
  return std::vector<BYTE>(bytes, bytes + devmode.dmSize + devmode.dmDriverExtra);
}

// Two kinds map to the Unidrv core. For an unknown kind coreKind is left untouched, so callers
// must test the result first.
bool CoreKindOf(int kind, DWORD& coreKind) {
  if (kind == kDocEventPostScript) {
    coreKind = kPostScriptCore;
    return true;
  }
  if (kind == 2 || kind == kDocEventUnidrv) {
    coreKind = kUnidrvCore;
    return true;
  }
  return false;
}

// A printer DC that is deleted unless it is handed on.
class SideJobDc {
 public:
  // Takes ownership of the context, so each early return in OpenSideJob deletes it. Copying is
  // disabled because two owners would delete the same context twice.
  explicit SideJobDc(HDC dc) : m_dc(dc) {}
  ~SideJobDc() {
    if (m_dc) DeleteDC(m_dc);
  }
  SideJobDc(const SideJobDc&) = delete;
  SideJobDc& operator=(const SideJobDc&) = delete;

  HDC get() const { return m_dc; }
  HDC release() {
    HDC dc = m_dc;
    m_dc = nullptr;
    return dc;
  }

 private:
  HDC m_dc;
};

// The job's file name is made from the spooler's description of the job.
bool SetJobInfoFileName(HANDLE printer, DWORD jobId, CJobInfoFileName& name) {
  JobInfoQuery query{nullptr, printer, jobId, 1};
  if (!QueryJobInfo(query)) return false;
  name.Set(*reinterpret_cast<const JOB_INFO_1W*>(query.buffer.get()));
  return true;
}

// The spooler renders the side job before the main job it serves.
void RaiseToTopPriority(HANDLE printer, DWORD jobId) {
  // Best effort: if the job cannot be read, it keeps its priority and the side job still goes on.
  JobInfoQuery query{nullptr, printer, jobId, 1};
  if (!QueryJobInfo(query) || query.size < sizeof(JOB_INFO_1W)) return;
  auto* job = reinterpret_cast<JOB_INFO_1W*>(query.buffer.get());
  job->Priority = MAX_PRIORITY;
  // Tells SetJob to leave the queue position alone; sending back the position just read would
  // count as a request to move the job.
  job->Position = JOB_POSITION_UNSPECIFIED;
  SetJobW(printer, jobId, 1, query.buffer.get(), 0);
}

}  // namespace

bool GetPrinterAttributes(HANDLE printer, DWORD& attributes) {
  // Level 4 carries the attributes and is the cheapest level to read.
  PrinterInfoQuery query(printer);
  query.level = 4;
  if (!QueryPrinterInfo(query)) return false;
  attributes = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get())->Attributes;
  return true;
}

int CDocEvent::SendRenderData(CRenderSendData& builder) {
  DWORD size = 0;
  BYTE* block = nullptr;
  // Zero means there is nothing to hand over, which counts as success.
  if (builder.Serialize(&size, &block) == 0) return kDocEventSuccess;
  if (IsPrintHost() && m_HandOverMode == kHandOverAnnounced) {
    // The side job is used both when the file would not reach the renderer and when writing it
    // fails.
    if (CanWriteJobInfoFile(*this) && WriteJobInfoFile(*this, size, block)) return kDocEventSuccess;
    const SideJobRequest request{m_hPrinter, m_Kind, static_cast<DWORD>(m_JobId), JobDevmode()};
    // The result is not passed on, so a side job that fails does not stop the main job.
    SendRenderDataAsJob(request, size, block);
    return kDocEventSuccess;
  }
  SendPrivateEscape(kEscapeKPDj, block, size);
  return kDocEventSuccess;
}

bool CanWriteJobInfoFile(CDocEvent& event) {
  if (event.HandOverMode() != kHandOverAnnounced) return true;
  // Starts with both bits set, so a printer whose attributes cannot be read is treated as a shared
  // network printer.
  DWORD attributes = kSharedNetworkPrinter;
  GetPrinterAttributes(event.Printer(), attributes);
  // Both bits must be set. A printer this machine shares itself has 0x08 without 0x10; masked with
  // 0x18 that leaves 0x08, so the file can be written.
  if ((attributes & kSharedNetworkPrinter) != kSharedNetworkPrinter) return true;
  if (!IsOsVersionAtLeast(6, 0)) return false;
  // Non-zero: the print server renders the job, so a file here is never read.
  DWORD serverRenders = 0;
  // A value that cannot be read counts as zero, so only a non-zero value actually read rules the
  // file out.
  return !GetPrinterDataDword(event.Printer(), u"", u"EMFDespoolingSetting", serverRenders) || serverRenders == 0;
}

bool WriteJobInfoFile(CDocEvent& event, DWORD size, const BYTE* block) {
  CJobInfoFileName name;
  if (!SetJobInfoFileName(event.Printer(), static_cast<DWORD>(event.JobId()), name)) return false;
  // The file goes to the user's private temporary folder, made for the user
  // alone, where the renderer looks for it.
  return CJobInfoFile::Save(name, block, size);
}

HRESULT SendRenderDataAsJob(const SideJobRequest& request, DWORD size, const BYTE* block) {
  if (!block || size == 0) return E_FAIL;
  HDC dc = OpenSideJob(request.printer, request.devmode, request.kind);
  if (!dc) return E_FAIL;
  const HRESULT result = SendSideJobEscapes(request.printer, dc, request.jobId, size, block);
  // The closing calls run even if the escapes failed, and each result is stored separately:
  // chained with && a failed EndPage would skip EndDoc and DeleteDC.
  const bool pageEnded = EndPage(dc) > 0;
  const bool docEnded = EndDoc(dc) > 0;
  const bool deleted = DeleteDC(dc) != FALSE;
  return pageEnded && docEnded && deleted ? result : E_FAIL;
}

HDC OpenSideJob(HANDLE printer, const DEVMODEW* devmode, int kind) {
  if (!devmode) return nullptr;
  // The mark goes into a copy, so the main job's own DEVMODE does not carry it.
  std::vector<BYTE> copy = CopyDevmode(*devmode);
  auto* marked = reinterpret_cast<DEVMODEW*>(copy.data());
  if (FAILED(MarkDriverMadeJob(printer, marked, kind))) return nullptr;
  PrinterInfoQuery query(printer);
  query.level = 4;
  if (!QueryPrinterInfo(query)) return nullptr;
  // Points into the query's buffer, so the query must live until StartDocW has used the name.
  const LPCWSTR printerName = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get())->pPrinterName;
  SideJobDc dc(CreateDCW(u"WINSPOOL", printerName, nullptr, marked));
  if (!dc.get()) return nullptr;
  const DOCINFOW doc{sizeof(DOCINFOW), printerName, nullptr, u"emf", 0};
  const int jobId = StartDocW(dc.get(), &doc);
  if (jobId <= 0 || StartPage(dc.get()) <= 0) return nullptr;
  // Possible only now, because the job id comes from StartDocW.
  RaiseToTopPriority(printer, static_cast<DWORD>(jobId));
  // The caller takes over the context, and with it the duty to end the page and document and
  // delete it.
  return dc.release();
}

HRESULT MarkDriverMadeJob(HANDLE printer, DEVMODEW* devmode, int kind) {
  DWORD coreKind = 0;
  if (!devmode || !CoreKindOf(kind, coreKind)) return E_FAIL;
  // The search is limited to the public part plus the driver extra, so both size fields must match
  // the real buffer.
  BYTE* part = FindPrivateDevmodePart(devmode, devmode->dmSize + devmode->dmDriverExtra, coreKind);
  if (!part) return E_FAIL;
  CDeviceDescription_PlugIn* description = FindPrinterDescription(printer);
  if (!description) return E_FAIL;
  // Works on the part in place, so the value set below lands in the caller's DEVMODE.
  CDMLiteAccess access(printer, description, devmode, part, nullptr);
  if (!access.LoadFeatureTables()) return E_FAIL;
  return access.SetValueInt("DocEventCreateJobType", 1);
}

HRESULT SendSideJobEscapes(HANDLE printer, HDC dc, DWORD mainJobId, DWORD size, const BYTE* block) {
  if (!dc) return E_FAIL;
  std::u16string name;
  // Uses the main job's id, not that of the side job carrying the escapes, since the file belongs
  // to the main job.
  if (const HRESULT made = MakeJobInfoFileNameForJob(printer, mainJobId, name); FAILED(made)) return made;
  // The size is in bytes and includes the terminator: 20 characters give 42. ExtEscape returns
  // zero for an escape the driver does not support and a negative value on error, so anything
  // below 1 is a failure.
  if (SendEscape(dc, kEscapeKPDn, (name.size() + 1) * sizeof(WCHAR), name.c_str()) < 1) return E_FAIL;
  return SendEscape(dc, kEscapeKPDj, size, block) >= 1 ? S_OK : E_FAIL;
}

HRESULT MakeJobInfoFileNameForJob(HANDLE printer, DWORD jobId, std::u16string& name) {
  CJobInfoFileName fileName;
  if (!SetJobInfoFileName(printer, jobId, fileName)) return E_FAIL;
  return fileName.Make(name);
}

}  // namespace Qvpf
