// The reduction of true-colour images to the device's image resolution:
// what SendBitmap prepares and the pixel conversion reads.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct ImageReduction;

// The reduced size equals the source size when no reduction is done.
struct ImageReductionInfo {
  DWORD active;
  ImageReduction* reduction;
  LONG reducedWidth;
  LONG reducedHeight;
};

}  // namespace Qvpf
