#include "framework/jobcontrol/device_code_page.h"

#include "framework/constraints/option_rules.h"

namespace Qvpf {

UINT GetDescriptionCodePage(IDeviceModelMgr* manager) { return manager ? GetDescriptionCodePage(*manager) : GetACP(); }

}  // namespace Qvpf
