// qvhost sheet: a printer's printing-preferences sheet, as the core opens it
// through the UI plug-in over the user's default of the printer (which OK
// replaces with what was applied), headless and driven by a script of steps
// in the order given, as a person would drive it:
//   --page NAME|N          shows the page of that layout name, or the N-th
//   --click CONTROL        clicks the control
//   --select CONTROL=ITEM  picks ITEM in a list, combo box, tab or tree; a
//                          CONTROL that names a tree item ("Paper Size")
//                          focuses it and ITEM goes to its value control
//   --check CONTROL        checks a check box
//   --type CONTROL=TEXT    replaces the box's text with TEXT as one entry
//   --spin CONTROL=up|down a click on the arrows of the spin box
//   --key CONTROL=F1|Enter|Alt+X the key pressed while the control has the focus
//   --press-outside BUTTON a press on the button released off it
//   --answer BUTTON        the answer of the next message box (ok, cancel,
//                          yes, no, abort, retry, ignore or a number)
//   --png FILE             saves the window as it stands as a PNG picture
//                          and checks its layout ("lint: clean")
//   --ok, --cancel         presses OK or Cancel of the window
// A CONTROL is a layout name ("SPN_T013_Copies"), an id or a text as shown,
// looked for on the page shown, then on the whole window. A step that opens
// a dialog hands the steps after it to that dialog until one closes it. The
// sheet stays open after the last step and then gets the default answer
// (it is cancelled) unless a step closed it. Printed: each message box's
// text ("message: ..."), each help topic asked for ("help: file.chm::topic"),
// each setting the stores took ("stored FEATURE=VALUE", secrets hidden),
// then "result: ok", "result: cancel" or, after a step that could not be
// done, "result: failed". With --core the core driver's own page is shown
// instead and what it applied is printed as "applied FEATURE=OPTION".
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

int Sheet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
