// The feature kinds the device model manager builds for keywords that need
// more than a plain description feature, and the run-time features it adds
// after all others.
#pragma once

#include <memory>
#include <vector>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CDeviceModelContainer;
class CDeviceModelMgr;
class CFeature;

// The object of a description feature whose keyword has a kind of its own,
// built on its node; null for a plain description feature. Throws
// std::bad_alloc when the object cannot be allocated.
std::unique_ptr<CFeature> CreateFeatureOfKind(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                              const DDNodeRef* node);

// "OSType", "CPUType" and "PluginType", in this order; a feature that cannot
// be allocated is left out.
std::vector<std::unique_ptr<CFeature>> CreateComputedFeatures(CDeviceModelMgr* manager, CDeviceModelContainer* models);

}  // namespace Qvpf
