// The stored special pages as `qvhost options` tells them: the byte count
// and each record's kind and length, read here on their own from the
// summary's published layout (a 32-bit count, records that begin with their
// kind and length, an end byte), independently of the driver's reader.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace qvhost {

// "8283 bytes, records: cover 1 (14), insert 3 (17), end at 36"; a summary
// that stops short says where and why ("..., cut at 22").
std::string DescribeSpecialPagesSummary(const std::vector<BYTE>& bytes);

}  // namespace qvhost
