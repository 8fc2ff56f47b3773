// The user's and the computer's names and the default locale and language
// ids.
#include <string>

#include <win/winbase.h>

#include "base/machine_settings.h"
#include "base/string_out.h"

// Hands out the user and computer names through caller buffers, and the locale and language ids
// from the machine settings. Both name calls take the capacity from *size and write a count back
// through it, whether or not the name fitted.
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string name = qvplat::UserName();
  const DWORD needed = static_cast<DWORD>(name.size() + 1);
  // The copy comes before *size is overwritten, since it still holds the capacity.
  const bool copied = qvplat::CopyWithNul(name, buffer, *size);
  *size = needed;
  if (copied) return TRUE;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return FALSE;
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string name = qvplat::ComputerName();
  // Success counts without the NUL, unlike GetUserNameW: a two-letter name stores 2, or 3 on a
  // shortage.
  if (qvplat::CopyWithNul(name, buffer, *size)) {
    *size = static_cast<DWORD>(name.size());
    return TRUE;
  }
  *size = static_cast<DWORD>(name.size() + 1);
  SetLastError(ERROR_BUFFER_OVERFLOW);
  return FALSE;
}

LCID GetUserDefaultLCID() { return qvplat::Locale(); }
LCID GetSystemDefaultLCID() { return qvplat::Locale(); }
LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(qvplat::Locale()); }
LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(qvplat::Locale()); }
LANGID GetUserDefaultUILanguage() { return LANGIDFROMLCID(qvplat::Locale()); }
