// The code page in which the device takes the job's texts.
#pragma once

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

// The system ANSI code page, unless the current "pfsst_FeatureSet" option
// names one in its "*CodePage:" attribute (a decimal number). A null
// manager gives the ANSI code page.
UINT GetDescriptionCodePage(IDeviceModelMgr* manager);

}  // namespace Qvpf
