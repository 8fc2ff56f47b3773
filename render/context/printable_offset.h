// Where the printable area the engine draws on lies on the paper.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// In device pixels on the page the engine draws (its axes turned for a
// landscape page): the offset of the printable area from the paper's corner,
// as the GDIINFO's physical offset tells the engine, and the paper's size.
struct PrintableArea {
  POINTL offset;
  SIZEL paper;
};
PrintableArea PrintableAreaOnPaper(RenderContext& context);

}  // namespace Qvpf
