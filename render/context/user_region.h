// The user the job is printed for and the user's country, as the job's
// owner and the paper defaults take them. Unlike the render core's 0 and -1,
// the class readers answer 1 on success and 0 on failure.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// The user's name: the system's, or the machine's "DefaultUserName" when the
// user is "System" (or cannot be read), else "UnknownUser"; leading spaces
// and ideographic spaces skipped (a name of only those is "UnknownUser").
// Answers a pointer into the buffer; null for no buffer.
LPWSTR GetJobUserName(LPWSTR buffer, DWORD size);

// The paper class of the user's country: 0 for the letter countries (1-2,
// 50-54, 56-59, 500-592, 594-599), 1 for the others. 1 on success, 0 when
// the locale cannot be read.
int GetRegionPaperClass(WORD* paperClass);
// The class of the user's country (0 when not in the table); with `fold`,
// class 2 reads 1 and class 3 reads 0. 1 on success.
int GetCountryClass(BYTE* countryClass, BOOL fold);
// The flag of the user's country (0 when not in the table), 254 when the
// locale cannot be read; the first answer holds for the process.
BYTE GetCountryFlag();

}  // namespace Qvpf
