#include "ui/docevent/doc_event.h"
#include "ui/docevent/render_send_data.h"

namespace Qvpf {

int CDocEvent::AddDeviceOptionsRecord(CRenderSendData&) { return kDocEventFailure; }
int CDocEvent::AddJobInfoRecord(CRenderSendData&) { return kDocEventFailure; }
bool CDocEvent::SerializeDeviceOptions(std::vector<BYTE>&) { return false; }
int CDocEvent::AddFaxCoverSheetRecord(CRenderSendData&) { return kDocEventFailure; }

}  // namespace Qvpf
