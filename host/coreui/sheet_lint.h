// The layout check of a window as a picture shows it: every shown control
// inside its parent's client area, no two shown controls of one parent
// overlapping (a group box holds the controls inside it), and each caption
// of a static text, button or group box fitting its width on one line
// unless the control wraps its text.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace qvhost {

// One line per finding ("item 1003 "Letter": runs past the page"); empty
// for a clean layout.
std::vector<std::string> LintLayout(HWND window);

}  // namespace qvhost
