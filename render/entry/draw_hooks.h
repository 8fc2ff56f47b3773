// The drawing hooks the render plug-in takes over from the core driver: two
// tables (the full one of 25 hooks for the host programs that need it, the
// reduced one of 21 for every other), and each hook's checks, trace lines
// and the body it forwards to.
//
// The hooks answer as the engine asks of them; IsFullHookHost 1 or 0.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct HookTable {
  const DRVFN* entries;
  ULONG count;
};

HookTable SelectHookTable(bool fullHost);

// The host-application switch: 1 when the host program is one of the two
// that get the full hook table and surface hooks, 0 otherwise (also when its
// name cannot be read).
int IsFullHookHost();

}  // namespace Qvpf
