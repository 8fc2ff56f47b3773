// Reading a section of an INI-style file whole and picking entries out of it
// by their key prefix, for the driver's dependent ".cfg" files.
#pragma once

#include <memory>

#include <win/windows.h>

#include "framework/base/local_memory.h"

namespace Qvpf {

// Text in a fixed global-memory block, released with GlobalFree.
using GlobalText = UniqueGlobal<WCHAR>;

// Size of the file; 0 when it cannot be opened.
DWORD GetFileSizeOf(LPCWSTR fileName);

// The whole section (name matched without case): its entries, each closed by
// a NUL, the list closed by one more. Null when the file or the section is
// missing; an empty section is an empty list.
GlobalText ReadIniSection(LPCWSTR fileName, LPCWSTR section);

// Looks from entry number `startIndex` (1-based; below 1 counts as 1) of the
// section text for an entry beginning with the prefix, case ignored. Answers
// the entry's number, or with `all` the number of the last such entry, and
// in `value` a copy of that entry's text after the prefix; 0 and a null
// value when none matches.
int SplitDmeList(int startIndex, BOOL all, LPCWSTR sectionText, LPCWSTR keyPrefix, GlobalText& value);

}  // namespace Qvpf
