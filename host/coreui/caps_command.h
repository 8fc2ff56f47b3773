// qvhost caps: what applications get from DeviceCapabilities for a printer,
// asked as the core driver asks its UI plug-in:
//   --printer NAME   the printer (the sample printer by default)
//   CAPABILITY...    the DC_ names to ask (all the plug-in answers by default)
// One line per capability: its name, the plug-in's answer (a count for a
// list, "WIDTHxLENGTH" in tenths of a millimetre for an extent) and the
// list's elements separated by " | "; "not answered" for an index the
// plug-in leaves to the core.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

int Caps(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
