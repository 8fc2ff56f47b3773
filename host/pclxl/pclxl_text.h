// The text form of a read job for people: one record a line, its offset
// first, an operator's attributes in the order of the stream.
#pragma once

#include <string>

#include "host/pclxl/pclxl_reader.h"

namespace qvhost::pclxl {

// "ubyte(2)", "sint16_xy(100, -20)", "ubyte_array(\"MACRO\")", "uint16_array(1, 2, 3)".
std::string FormatValue(const Value& value);

// "0000004a SetCursor Point=sint16_xy(100, 200)", "00000000 UEL",
// "00000009 PJL @PJL SET COPIES=1", "00000040 STREAM ) class 2 revision 1 \"comment\"";
// an operator with data ends in "data=FB[12]" or "data=FA[350000]".
std::string FormatRecord(const Record& record);

// Every record, one a line; a refused job ends with a line "error: <message>".
std::string FormatJob(const ReadResult& result);

}  // namespace qvhost::pclxl
