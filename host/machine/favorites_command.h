// `qvhost favorites`: a printer's saved settings as they lie in the user's
// registry, read key by key without the driver's own code, so that tests
// see what any other version of the driver would read.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

// The arguments after the command: [--printer NAME] (the sample printer by
// default). Prints the store key and its "DriverVersion", then each entry in
// the order of its "Order" value: its key name, decoded name and every value
// of the key in the order they were written. A printer without a store says
// so; the answer is the exit code.
int Favorites(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
