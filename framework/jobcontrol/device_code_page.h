// The code page in which the device takes the job's texts.
#pragma once

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

// The manager's GetDescriptionCodePage; a null manager gives the system ANSI
// code page.
UINT GetDescriptionCodePage(IDeviceModelMgr* manager);

}  // namespace Qvpf
