// Which core printer driver the process runs under.
#include "framework/base/core_kind.h"

#include <atomic>

namespace Qvpf {

namespace {

// Relaxed is enough: the flag carries no other data with it, and a reader on
// another thread only needs to see some value that was written.
std::atomic<bool> g_postScriptCore{false};

}  // namespace

bool IsPostScriptCore() { return g_postScriptCore.load(std::memory_order_relaxed); }

void SetPostScriptCore(bool postScript) { g_postScriptCore.store(postScript, std::memory_order_relaxed); }

}  // namespace Qvpf
