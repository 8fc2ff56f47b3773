// The spooler's forms as the page geometry reads them: a form by name or by
// its 1-based place in the form list, with its size and imageable area
// rounded to tenths of a millimetre.
//
// The form lookups answer the kForm codes below (kFormFound on success).
#pragma once

#include <win/windows.h>

namespace Qvpf {

// Statuses of the form lookups.
inline constexpr int kFormFound = 1;
inline constexpr int kFormNotFound = 2;  // index past the list, or no such name
inline constexpr int kFormSpoolerFailed = 3;
inline constexpr int kFormBadArgument = 10;  // missing argument or no memory

inline constexpr DWORD kFormNameLength = 32;

// A form in tenths of a millimetre (rounded from the spooler's thousandths).
struct FormRecord {
  SHORT width;
  SHORT height;
  SHORT left;
  SHORT top;
  SHORT right;
  SHORT bottom;
  WCHAR name[kFormNameLength];
};

int GetFormInfo(HANDLE printer, LPCWSTR name, FormRecord& form);
int GetFormInfo(HANDLE printer, DWORD index, FormRecord& form);
// The size in thousandths of a millimetre of the form of a name, compared
// without regard to case through the whole form list.
bool FindFormSize(HANDLE printer, LPCWSTR name, SIZEL& size);
// The name of the form at a 1-based index, at most 31 characters.
int GetFormNameByIndex(HANDLE printer, DWORD index, WCHAR (&name)[kFormNameLength]);
// The form at a 1-based index is one of the spooler's built-in forms.
bool IsBuiltInForm(HANDLE printer, DWORD index);

// At most 31 characters of a wide text into a zero-filled name.
void CopyFormName(LPCWSTR text, WCHAR (&name)[kFormNameLength]);

}  // namespace Qvpf
