// Facts of the machine a run of the host fixes before its command, so that
// a job printed today and one printed tomorrow carry the same user, date
// and locale: `--user NAME`, `--clock YYYY-MM-DDTHH:MM` (UTC) and
// `--locale LCID` ("0x0809").
#pragma once

#include <string_view>

namespace qvhost {

enum class FactOption { kNotAFact, kFixed, kBadValue };

// Fixes the fact the option names with its value.
FactOption FixMachineFact(std::string_view option, const char* value);

}  // namespace qvhost
