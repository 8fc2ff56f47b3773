// Python's configparser as the independent reader of INI files the driver
// writes: what it reads, as "section|key=value" lines in file order.
#pragma once

#include <optional>
#include <string>

namespace qvtest {

// Whether python3 with configparser can run here.
bool HasIniPeer();
// The file read in `encoding` (an encoding name Python knows); nullopt when
// the peer cannot run or refuses the file, with its message in `error`.
std::optional<std::string> ReadIniWithPeer(const std::string& path, const std::string& encoding, std::string* error);

}  // namespace qvtest
