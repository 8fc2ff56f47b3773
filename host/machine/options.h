// qvhost options: the settings of a printer as the user sees them, one
// feature a line ("Keyword/Display name: opt1 *opt2 opt3", the current
// option marked), and changes given as -o FEATURE=OPTION, resolved by the
// constraint engine and kept in the printer's settings stores.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qvhost {

int Options(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

using SettingChanges = std::vector<std::pair<std::string, std::string>>;

// Adds the FEATURE=OPTION of a command's -o to `changes`; false with the
// command's message and usage on `err` when it is not of that form.
bool AddSettingChange(const std::string& change, const char* command, const char* usage, SettingChanges& changes,
                      std::ostream& err);

}  // namespace qvhost
