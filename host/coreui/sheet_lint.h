// The layout check of a window as a picture shows it: every shown control
// inside its parent's client area, no two shown controls of one parent
// overlapping (a group box holds the controls inside it), each caption of
// a static text, button or group box fitting its width on one line unless
// the control wraps its text, each item of a list, combo box or tab and
// each cell of a report list fitting its room, every tab on screen where a
// click reaches it, a list or tree that holds more rows than it shows
// having a scroll bar, and no option keyword shown where the description
// gives it a display name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <win/windows.h>

namespace qvhost {

// Option keywords a person should never read, each with the display name
// the description gives it.
using NamedKeywords = std::map<std::u16string, std::u16string>;

// One line per finding ("item 1003 "Letter": runs past its window"); empty
// for a clean layout.
std::vector<std::string> LintLayout(HWND window, const NamedKeywords& keywords = {});

}  // namespace qvhost
