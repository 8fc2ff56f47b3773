// Mixed-size printing pairs each paper size with one partner of the other
// half or double size (A3 with A4, Tabloid with Letter, ...).
#pragma once

#include <string>

namespace Qvpf {

// True with the partner's option keyword when the paper has a pair; false
// with an empty partner otherwise. `paper` and `partner` may be one object.
bool GetMixSizePartner(const std::string& paper, std::string& partner);

}  // namespace Qvpf
