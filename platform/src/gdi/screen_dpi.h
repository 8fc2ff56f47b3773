// The resolution of the one screen that display and memory DCs belong to.
#pragma once

namespace qvplat::gdi {

// Dots per inch, the same across and down; 96 unless a test set another.
int ScreenDpi();

}  // namespace qvplat::gdi
