// The rendering side of the job-information file.
#include "render/context/escape_stream_data.h"

#include <new>
#include <vector>

#include "framework/base/printer_info_query.h"
#include "framework/jobcontrol/job_info_file.h"
#include "framework/jobcontrol/job_info_file_name.h"
#include "render/context/oem_pdev.h"

namespace Qvpf {

bool CEscapeStreamData::HandOverJobInfoFile(DEVOBJ& devobj, DWORD jobId, const RecordEscape& escape) {
  // The cast is unchecked: pdevOEM must hold a COemPDEVUni or null. The document is null until
  // StartDocumentInfo has made one, and then no file is looked for.
  auto* pdev = static_cast<COemPDEVUni*>(devobj.pdevOEM);
  DocumentInfoBase* document = pdev ? pdev->GetDocumentInfo() : nullptr;
  CJobInfoFileName name;
  if (!document || !MakeJobInfoFileName(devobj.hPrinter, jobId, name)) return false;
  // Folds three outcomes into two: 0 (no file) and -1 (refused) both become false.
  return ReadJobInfoFile(pdev->GetDeviceModel(), *document, name, escape) > 0;
}

bool CEscapeStreamData::MakeJobInfoFileName(HANDLE printer, DWORD jobId, CJobInfoFileName& name) {
  JobInfoQuery query;
  query.printer = printer;
  query.jobId = jobId;
  // The level must match the cast below: level 1 makes the spooler fill the buffer with a
  // JOB_INFO_1W.
  query.level = 1;
  if (!printer || !QueryJobInfo(query)) return false;
  name.Set(*reinterpret_cast<const JOB_INFO_1W*>(query.buffer.get()));
  return true;
}

LONG CEscapeStreamData::ReadJobInfoFile(IDeviceModelMgr* manager, DocumentInfoBase& document,
                                        const CJobInfoFileName& name, const RecordEscape& escape) {
  std::vector<BYTE> block;
  try {
    // A false answer means nothing was read, so the parser is not called and the document stays as
    // it was.
    if (!CJobInfoFile::ReadAndDelete(name, block)) return 0;
  } catch (const std::bad_alloc&) {
    return -1;  // a file too large to hold is no block of ours
  }
  // The block is local and ends with this call.
  return ParseRenderData(document, manager, static_cast<ULONG>(block.size()), block.data(), escape);
}

}  // namespace Qvpf
