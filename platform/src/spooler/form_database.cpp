// The spooler's forms database.
#include "spooler/form_database.h"

#include <cstring>
#include <mutex>

#include "base/case_fold.h"
#include "registry/reg_key.h"
#include "spooler/form_builtins.h"

namespace qvplat {

namespace {

// Joins the constant built-in forms and the forms stored in the registry into one list, and adds,
// replaces or deletes the stored ones. No list is cached: LoadForms builds it anew, and FindForm
// searches such a fresh list, so each lookup sees the registry as it is then. Replacing and
// deleting first find the form under a process-wide lock and then write by the name found. Adding
// takes no lock and relies on the registry's own add operation to settle races.
constexpr char16_t kFormsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";

// Replacing and deleting find the form, then write: the two go together
// among the threads of this process.
std::mutex& WriteLock() {
  // A local static is made at the first call, and the language guarantees that this happens once
  // even when several threads arrive together.
  static std::mutex lock;
  return lock;
}

std::vector<FormEntry> BuiltinEntries() {
  std::vector<FormEntry> forms;
  for (const BuiltinForm& builtin : BuiltinForms()) {
    const SIZEL size{builtin.width, builtin.length};
    // The printable area of a built-in form is the whole sheet: A4 gets the rectangle 0, 0,
    // 210000, 297000.
    forms.push_back({builtin.name, FORM_BUILTIN, size, RECTL{0, 0, size.cx, size.cy}});
  }
  return forms;
}

DWORD AppendStoredForms(std::vector<FormEntry>& forms) {
  RegKey key;
  const LONG opened = key.Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_QUERY_VALUE);
  // No key means that no form was ever stored, which is an empty list and not an error.
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return static_cast<DWORD>(opened);
  std::vector<RegNamedValue> values;
  if (LONG rc = key.Values(values); rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  for (const RegNamedValue& value : values) {
    // Checked before the copy below, which reads exactly sizeof(StoredForm) bytes. Foreign values
    // are skipped so that one of them does not make the whole list fail.
    if (value.type != REG_BINARY || value.bytes.size() != sizeof(StoredForm)) continue;
    StoredForm stored;
    // Copied rather than cast, because a byte vector holds no StoredForm object to point at.
    std::memcpy(&stored, value.bytes.data(), sizeof stored);
    forms.push_back({value.name, stored.flags, stored.size, stored.area});
  }
  return ERROR_SUCCESS;
}

// Adding writes only a name no other writer stored first, in the same
// registry transaction that finds it free.
enum class FormWrite { kReplace, kAdd };

DWORD WriteStoredForm(std::u16string_view name, const FormEntry& form, FormWrite how) {
  RegKey key;
  if (LONG rc = key.Create(HKEY_LOCAL_MACHINE, kFormsKey, KEY_ALL_ACCESS); rc != ERROR_SUCCESS)
    return static_cast<DWORD>(rc);
  // The stored order is size, area, flags, unlike FormEntry, which has flags first. The name is
  // not among the bytes; it is the name of the value.
  const StoredForm stored{form.size, form.area, form.flags};
  const std::u16string value(name);
  const LONG rc = how == FormWrite::kAdd ? key.Add(value, REG_BINARY, &stored, sizeof stored)
                                         : key.Write(value, REG_BINARY, &stored, sizeof stored);
  return static_cast<DWORD>(rc);
}

// The stored form of that name, refusing built-in and unknown names.
DWORD FindStoredForm(std::u16string_view name, FormEntry& form) {
  if (DWORD rc = FindForm(name, form); rc != ERROR_SUCCESS) return rc;
  // Forms coming through AddFormW and SetFormW carry FORM_USER or FORM_PRINTER, so FORM_BUILTIN
  // marks an entry of the constant table, which has no registry value to change.
  return form.flags == FORM_BUILTIN ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

}  // namespace

DWORD CreateFormsDatabase() {
  RegKey key;
  return static_cast<DWORD>(key.Create(HKEY_LOCAL_MACHINE, kFormsKey, KEY_READ));
}

DWORD LoadForms(std::vector<FormEntry>& forms) {
  // Replaces whatever the caller's vector held. The built-in forms must come first to keep their
  // positions; the first stored form follows at position 119.
  forms = BuiltinEntries();
  return AppendStoredForms(forms);
}

DWORD FindForm(std::u16string_view name, FormEntry& form) {
  std::vector<FormEntry> forms;
  if (DWORD rc = LoadForms(forms); rc != ERROR_SUCCESS) return rc;
  for (FormEntry& candidate : forms) {
    // The first match wins, so a built-in form hides a stored value of the same name.
    if (!EqualsNoCase(candidate.name, name)) continue;
    form = std::move(candidate);
    return ERROR_SUCCESS;
  }
  return ERROR_INVALID_FORM_NAME;
}

DWORD AddStoredForm(const FormEntry& form) {
  // Built-in names are not in the registry, so the add there could not notice a clash with them.
  // The table never changes, so this check needs no lock.
  for (const BuiltinForm& builtin : BuiltinForms())
    if (EqualsNoCase(builtin.name, form.name)) return ERROR_FILE_EXISTS;
  return WriteStoredForm(form.name, form, FormWrite::kAdd);
}

DWORD ReplaceStoredForm(std::u16string_view name, const FormEntry& form) {
  std::lock_guard guard(WriteLock());
  FormEntry existing;
  if (DWORD rc = FindStoredForm(name, existing); rc != ERROR_SUCCESS) return rc;
  // Written under the name as found, not as given: replacing "LABEL" when "Label" is stored keeps
  // the spelling "Label". The name inside form is not used, and SetFormW leaves it empty.
  return WriteStoredForm(existing.name, form, FormWrite::kReplace);
}

DWORD DeleteStoredForm(std::u16string_view name) {
  std::lock_guard guard(WriteLock());
  FormEntry existing;
  if (DWORD rc = FindStoredForm(name, existing); rc != ERROR_SUCCESS) return rc;
  RegKey key;
  if (LONG rc = key.Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_SET_VALUE); rc != ERROR_SUCCESS)
    return static_cast<DWORD>(rc);
  // The name found is a string with a terminator, which this call needs; the string_view given by
  // the caller promises none.
  return static_cast<DWORD>(RegDeleteValueW(key.get(), existing.name.c_str()));
}

}  // namespace qvplat
