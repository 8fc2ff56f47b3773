// The process's environment variables by their Windows names.
#include <functional>
#include <optional>
#include <string>

#include <win/winbase.h>

#include "base/case_fold.h"
#include "base/machine_settings.h"
#include "base/string_out.h"

namespace {

using qvplat::EqualsNoCase;

std::u16string TempFolder() { return qvplat::WindowsDirectory() + u"\\Temp"; }

std::u16string UserProfile() {
  const std::u16string windir = qvplat::WindowsDirectory();
  return windir.substr(0, windir.find(u'\\')) + u"\\Users\\" + qvplat::UserName();
}

// The variables every Windows process starts with. The system's own block
// (what a service without a user sees) holds only those marked so.
struct MachineVariable {
  const char16_t* name;
  std::u16string (*value)();
  bool system;
};
const MachineVariable kMachineVariables[] = {
    {u"TEMP", TempFolder, true},
    {u"TMP", TempFolder, true},
    {u"windir", qvplat::WindowsDirectory, true},
    {u"SystemRoot", qvplat::WindowsDirectory, true},
    {u"COMPUTERNAME", qvplat::ComputerName, true},
    {u"USERNAME", qvplat::UserName, false},
    {u"USERPROFILE", UserProfile, false},
};

std::optional<std::u16string> MachineValue(std::u16string_view name, bool system_only) {
  for (const auto& v : kMachineVariables)
    if (EqualsNoCase(name, v.name) && (v.system || !system_only)) return v.value();
  return std::nullopt;
}

std::optional<std::u16string> ProcessValue(std::u16string_view name) {
  // A recorded change wins even when it holds no value: that keeps a deleted variable hidden
  // instead of letting the machine's value show again.
  if (auto change = qvplat::FindEnvironmentChange(qvplat::Upcase(name))) return change->value;
  return MachineValue(name, false);
}

// Reads just the marked rows of the table, so neither recorded changes nor the user's variables
// are seen.
std::optional<std::u16string> SystemValue(std::u16string_view name) { return MachineValue(name, true); }

// %NAME% of a known variable becomes its value. An unknown one keeps its
// first "%" and its name, and its closing "%" may open the next reference,
// as Windows reads "%UNKNOWN%PATH%".
std::u16string Expand(std::u16string_view text,
                      const std::function<std::optional<std::u16string>(std::u16string_view)>& lookup) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find(u'%', i);
    if (open == std::u16string_view::npos) break;
    out.append(text.substr(i, open - i));
    const size_t close = text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) {
      i = open;
      break;
    }
    const std::u16string_view name = text.substr(open + 1, close - open - 1);
    // An empty name is not looked up, so %% comes out unchanged.
    const auto value = name.empty() ? std::nullopt : lookup(name);
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      out.append(text.substr(open, close - open));
      // Stays on the closing % so that it can open a reference: in %NONE%windir%, with NONE
      // unknown, i becomes 5 and windir is expanded next.
      i = close;
    }
  }
  // Copies what either break left over: the text after the last reference, or an unpaired % and
  // all that follows it.
  if (i < text.size()) out.append(text.substr(i));
  return out;
}

bool IsValidName(std::u16string_view name) { return !name.empty() && name.find(u'=') == std::u16string_view::npos; }

}  // namespace

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  const auto value = name ? ProcessValue(name) : std::nullopt;
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // On Windows an empty value also answers 0, the same as a missing variable; the cleared error
  // lets the caller tell them apart.
  SetLastError(ERROR_SUCCESS);
  return qvplat::ReturnOrQuerySize(*value, buffer, size);
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (!name || !IsValidName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null value is recorded as a deletion, whereas an empty string is stored as a value.
  std::optional<std::u16string> stored;
  if (value) stored = value;
  // ProcessValue upper-cases its key the same way; if the two differed, a change would not be
  // found.
  qvplat::RecordEnvironmentChange(qvplat::Upcase(name), {std::move(stored)});
  return TRUE;
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string expanded = Expand(source, ProcessValue);
  qvplat::CopyWithNul(expanded, destination, size);
  // The size with its terminator is answered even when the text did not fit, so an answer above
  // size tells the caller how much room is needed.
  return static_cast<DWORD>(expanded.size() + 1);
}

BOOL ExpandEnvironmentStringsForUserW(HANDLE token, LPCWSTR source, LPWSTR destination, DWORD size) {
  // Only a null token is accepted, and it stands for the system's own variables.
  if (token) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!qvplat::CopyWithNul(Expand(source, SystemValue), destination, size)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}
