// qvhost sheets: the driver's own printing-preferences sheet (or with
// --device its printer-properties sheet) as the core driver opens it through
// the UI plug-in, headless:
//   --printer NAME       the printer (the sample printer by default)
//   --device             the printer-properties sheet
//   --output DIR         each page saved as DIR/<n>-<title>.png as it opens
//   -o FEATURE=OPTION    a change made through the control of the feature
// After the changes OK is pressed, and the settings of the sheet's controls
// as the plug-in stored them are printed as "stored FEATURE=OPTION" lines
// (secrets hidden), then "result: ok" or "result: cancel".
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

int Sheets(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
