// The paper-size feature of the core driver the manager runs under, for the
// manager's table of feature kinds.
#pragma once

#include <memory>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CDeviceModelContainer;
class CDeviceModelMgr;
class CFeature;

// The Unidrv kind under a GPD core model, the PostScript kind otherwise.
// Throws std::bad_alloc when it cannot be allocated.
std::unique_ptr<CFeature> MakePaperSizeFeature(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                               const DDNodeRef* node);

}  // namespace Qvpf
