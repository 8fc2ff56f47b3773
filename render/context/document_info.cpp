// The information of the document being rendered that the user-interface
// plug-in hands over at print time, and the document side of DrvStartDoc.
#include "render/context/document_info.h"

#include <memory>

#include "framework/constraints/option_rules.h"
#include "framework/model/feature_names.h"
#include "render/context/escape_stream_data.h"
#include "render/context/oem_pdev.h"

namespace Qvpf {

// The size is tested before the pointer, so an empty record with a null pointer still succeeds.
// Otherwise the new bytes replace the holder's whole contents; nothing is appended.
bool KeepBuffer(std::vector<BYTE>& holder, DWORD size, const BYTE* data) {
  if (size == 0) return true;
  if (!data) return false;
  holder.assign(data, data + size);
  return true;
}

bool DocumentInfoBase::StoreJobBuffer(IDeviceModelMgr* manager, DWORD size, const BYTE* data) {
  // Null data skips the manager, and KeepBuffer then decides the answer: true for size 0, else
  // false. The kept copy is what TakeOverDocumentInfo sets again on the new manager after a reset.
  if (manager && data) SetOptionsFromMultiString(*manager, size, reinterpret_cast<const char*>(data));
  return KeepBuffer(deviceOptions, size, data);
}

bool DocumentInfoBase::SendDocumentInfo(const RecordEscape& escape, DWORD size, const BYTE* data) {
  return !escape || escape(kHeaderFooterEscape, size, data) == 1;
}

bool ReadJobInfoBlob(CJobInfoBlock& block, const void* blob, DWORD size) {
  return block.Deserialize(static_cast<const BYTE*>(blob), size);
}

void StartDocumentInfo(COemPDEVUni& pdev, SURFOBJ* surface, DWORD jobId, const RecordEscape& escape) {
  CDeviceModelMgrDdm* manager = pdev.GetDeviceModel();
  // Runs even when the job id is 0, which ends the call just below.
  if (manager) manager->ApplyStartupRules();
  if (jobId == 0) return;
  pdev.DocumentInfo = std::make_unique<DocumentInfoBase>();
  CJobInfoBlock& jobInfo = pdev.DocumentInfo->JobInfo;
  jobInfo.SetDeviceModelMgr(manager);
  int carrier = 0;
  if (manager && SUCCEEDED(manager->GetCurrentOptionInt(feature::kDocEventCreateJobType, carrier)) && carrier == 1)
    pdev.DriverMadeJob = 1;
  jobInfo.SetFieldData(kJobInfoJobId, &jobId, sizeof jobId);
  // Only state 1 takes this branch and becomes 2. Whatever else the state was, even 2 or 3 from an
  // earlier start, becomes 3 below.
  if (pdev.StartDocState == kNoticeBeforeStart) {
    pdev.StartDocState = kStartedAfterNotice;
    return;
  }
  pdev.StartDocState = kStartedWithoutNotice;
  auto* devobj = surface ? reinterpret_cast<DEVOBJ*>(surface->dhpdev) : nullptr;
  // HandOverJobInfoFile finds the document through the device object's pdevOEM, so DocumentInfo
  // must exist by now. Its answer is dropped.
  if (!pdev.DriverMadeJob && devobj) CEscapeStreamData().HandOverJobInfoFile(*devobj, jobId, escape);
}

}  // namespace Qvpf
