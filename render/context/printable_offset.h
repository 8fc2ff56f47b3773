// Where the printable area the engine draws on lies on the paper.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// The offset of the printable area from the paper's corner in device
// pixels, as the GDIINFO's physical offset tells the engine.
POINTL PrintableOffset(RenderContext& context);

}  // namespace Qvpf
