#include "ui/docevent/doc_event.h"
#include "ui/docevent/render_send_data.h"

namespace Qvpf {

int CDocEvent::SendRenderData(CRenderSendData&) { return kDocEventFailure; }

}  // namespace Qvpf
