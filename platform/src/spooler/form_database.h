// The spooler's forms database: the built-in forms, then the forms users
// and drivers added, each kept as one REG_BINARY value (named by the form)
// of HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Control\Print\Forms",
// in the order they were added. Names are matched without regard to case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <win/winspool.h>

namespace qvplat {

struct FormEntry {
  std::u16string name;
  DWORD flags = FORM_USER;
  SIZEL size{};
  RECTL area{};
};

// The bytes of one added form in its registry value.
struct StoredForm {
  SIZEL size;
  RECTL area;
  DWORD flags;
};
static_assert(sizeof(StoredForm) == 28 && offsetof(StoredForm, area) == 8 && offsetof(StoredForm, flags) == 24);

// Every form in database order; a stored value that is not a form's 28
// bytes is left out.
DWORD LoadForms(std::vector<FormEntry>& forms);
// ERROR_INVALID_FORM_NAME when no form has that name.
DWORD FindForm(std::u16string_view name, FormEntry& form);

// Makes the forms key when it is missing, as a machine with a spooler has
// it before any form is added: readers ask its last-write time to learn
// whether the forms changed. An existing key is left as it is.
DWORD CreateFormsDatabase();

// These answer ERROR_FILE_EXISTS for a name in use (AddStoredForm),
// ERROR_INVALID_FORM_NAME for a name not in use and ERROR_INVALID_PARAMETER
// for a built-in form (the other two).
DWORD AddStoredForm(const FormEntry& form);
// The form keeps its name and place; flags, size and area are replaced.
DWORD ReplaceStoredForm(std::u16string_view name, const FormEntry& form);
DWORD DeleteStoredForm(std::u16string_view name);

}  // namespace qvplat
