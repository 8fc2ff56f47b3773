# Writes the simple upper-case mapping of the Basic Multilingual Plane, taken
# from Unicode's UnicodeData.txt, as a C++ table of (code unit, capital) pairs.
#   cmake -DUNICODE_DATA=<UnicodeData.txt> -DOUTPUT=<file.cpp> -P GenerateCaseTable.cmake
# Field 12 of a line is the simple upper-case mapping; only lines whose code
# point and mapping both fit one UTF-16 unit are kept.
if(NOT EXISTS "${UNICODE_DATA}")
  message(FATAL_ERROR "Unicode data ${UNICODE_DATA} not found (package unicode-data)")
endif()
# CMake lists split at ";", so the fields are read with "|" between them.
file(READ "${UNICODE_DATA}" data)
string(REPLACE ";" "|" data "${data}")
set(hex "[0-9A-F][0-9A-F][0-9A-F][0-9A-F]")
set(field "[^|\n]*[|]")
string(REGEX MATCHALL
  "\n${hex}[|]${field}${field}${field}${field}${field}${field}${field}${field}${field}${field}${field}${hex}[|]"
  lines "${data}")
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  string(SUBSTRING "${line}" 1 4 unit)
  string(LENGTH "${line}" length)
  math(EXPR at "${length} - 5")
  string(SUBSTRING "${line}" ${at} 4 capital)
  string(APPEND body "    {0x${unit}, 0x${capital}},\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count LESS 1000)
  message(FATAL_ERROR "${UNICODE_DATA} holds only ${count} upper-case mappings")
endif()
set(text "// Generated from ${UNICODE_DATA} by cmake/GenerateCaseTable.cmake; do not edit.
#include \"base/case_fold.h\"

namespace qvplat {

const CaseMapping kSimpleUpperCase[] = {
${body}};
const std::size_t kSimpleUpperCaseCount = ${count};

}  // namespace qvplat
")
# Rewritten only when it changes, so a re-run rebuilds nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${text}" @ONLY)
