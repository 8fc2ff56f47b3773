#include "spooler/form_database.h"

#include <cstring>
#include <mutex>

#include "base/case_fold.h"
#include "registry/reg_key.h"
#include "spooler/form_builtins.h"

namespace qvplat {

namespace {

constexpr char16_t kFormsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";

// Look-ups and the writes that follow them go together, so two threads
// adding one name cannot both succeed.
std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

std::vector<FormEntry> BuiltinEntries() {
  std::vector<FormEntry> forms;
  for (const BuiltinForm& builtin : BuiltinForms()) {
    const SIZEL size{builtin.width, builtin.length};
    forms.push_back({builtin.name, FORM_BUILTIN, size, RECTL{0, 0, size.cx, size.cy}});
  }
  return forms;
}

DWORD AppendStoredForms(std::vector<FormEntry>& forms) {
  RegKey key;
  const LONG opened = key.Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_QUERY_VALUE);
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return static_cast<DWORD>(opened);
  std::vector<RegNamedValue> values;
  if (LONG rc = key.Values(values); rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  for (const RegNamedValue& value : values) {
    if (value.type != REG_BINARY || value.bytes.size() != sizeof(StoredForm)) continue;
    StoredForm stored;
    std::memcpy(&stored, value.bytes.data(), sizeof stored);
    forms.push_back({value.name, stored.flags, stored.size, stored.area});
  }
  return ERROR_SUCCESS;
}

DWORD WriteStoredForm(std::u16string_view name, const FormEntry& form) {
  RegKey key;
  if (LONG rc = key.Create(HKEY_LOCAL_MACHINE, kFormsKey, KEY_ALL_ACCESS); rc != ERROR_SUCCESS)
    return static_cast<DWORD>(rc);
  const StoredForm stored{form.size, form.area, form.flags};
  return static_cast<DWORD>(key.Write(std::u16string(name), REG_BINARY, &stored, sizeof stored));
}

// The stored form of that name, refusing built-in and unknown names.
DWORD FindStoredForm(std::u16string_view name, FormEntry& form) {
  if (DWORD rc = FindForm(name, form); rc != ERROR_SUCCESS) return rc;
  return form.flags == FORM_BUILTIN ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

}  // namespace

DWORD LoadForms(std::vector<FormEntry>& forms) {
  forms = BuiltinEntries();
  return AppendStoredForms(forms);
}

DWORD FindForm(std::u16string_view name, FormEntry& form) {
  std::vector<FormEntry> forms;
  if (DWORD rc = LoadForms(forms); rc != ERROR_SUCCESS) return rc;
  for (FormEntry& candidate : forms) {
    if (!EqualsNoCase(candidate.name, name)) continue;
    form = std::move(candidate);
    return ERROR_SUCCESS;
  }
  return ERROR_INVALID_FORM_NAME;
}

DWORD AddStoredForm(const FormEntry& form) {
  std::lock_guard guard(WriteLock());
  FormEntry existing;
  const DWORD found = FindForm(form.name, existing);
  if (found == ERROR_SUCCESS) return ERROR_FILE_EXISTS;
  if (found != ERROR_INVALID_FORM_NAME) return found;
  return WriteStoredForm(form.name, form);
}

DWORD ReplaceStoredForm(std::u16string_view name, const FormEntry& form) {
  std::lock_guard guard(WriteLock());
  FormEntry existing;
  if (DWORD rc = FindStoredForm(name, existing); rc != ERROR_SUCCESS) return rc;
  return WriteStoredForm(existing.name, form);
}

DWORD DeleteStoredForm(std::u16string_view name) {
  std::lock_guard guard(WriteLock());
  FormEntry existing;
  if (DWORD rc = FindStoredForm(name, existing); rc != ERROR_SUCCESS) return rc;
  RegKey key;
  if (LONG rc = key.Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_SET_VALUE); rc != ERROR_SUCCESS)
    return static_cast<DWORD>(rc);
  return static_cast<DWORD>(RegDeleteValueW(key.get(), existing.name.c_str()));
}

}  // namespace qvplat
