// qvhost sheet: a printer's printing-preferences sheet opened headless and
// driven by a script of steps, in the order given, as a person would drive
// it:
//   --page N            shows the sheet's N-th page (1 is the first)
//   --click ID|TEXT     clicks the control with that id or text
//   --select ID=ITEM    picks ITEM in a list, combo box, tab or tree; an ID
//                       that names a tree item ("Paper Size") focuses it and
//                       ITEM goes to its value control
//   --check ID|TEXT     checks a check box
//   --answer BUTTON     the answer of the next message box (ok, cancel,
//                       yes, no, abort, retry, ignore or a number)
//   --png FILE          saves the sheet as it stands as a PNG picture
// Controls are looked for on the page shown, then on the whole sheet. The
// sheet stays open after the last step and then gets the default answer
// (it is cancelled) unless a step closed it. What was applied is printed as
// "applied FEATURE=OPTION" lines.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

int Sheet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
