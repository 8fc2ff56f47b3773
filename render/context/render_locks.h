// The render plug-in's process-wide locks: the loading of device data, the
// shared glyph set of device fonts, and each PDEV object's private DEVMODE
// copy and document hand-over at a reset. Each lives as long as the module.
#pragma once

#include <mutex>

#include "framework/description/critical_section2.h"

namespace Qvpf {

CCriticalSection2& DeviceDataLock();
CCriticalSection2& FontLock();
CCriticalSection2& DocumentLock();

using CriticalSectionGuard = std::lock_guard<CCriticalSection2>;

}  // namespace Qvpf
