// The paper forms shared by every user of the printer, kept in the spooler's
// forms database.
#include "framework/model/forms/form_common.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "framework/description/cdxd_singleton.h"
#include "framework/description/resource_handler.h"

namespace Qvpf {

namespace {

constexpr UINT kFirstReservedName = 20110;
constexpr UINT kLastReservedName = 20129;
// The one mode in which a common form may be changed.
constexpr int kModifyMode = 3;

struct DatabaseForm {
  DWORD flags = 0;
  std::u16string name;
  SIZEL size{};
  RECTL area{};
};

// A name the spooler packed into the buffer, read no further than its end.
std::u16string NameInBuffer(const std::vector<BYTE>& buffer, LPCWSTR name) {
  const auto* at = reinterpret_cast<const BYTE*>(name);
  // A null pointer or one outside the buffer gives an empty name; the check must precede the
  // subtraction below, which would otherwise yield a meaningless offset.
  if (!name || at < buffer.data() || at >= buffer.data() + buffer.size()) return {};
  std::u16string text;
  // Ends at the terminator or when fewer than two bytes remain, so an unterminated name stops at
  // the buffer's end.
  for (size_t offset = at - buffer.data(); offset + sizeof(char16_t) <= buffer.size(); offset += sizeof(char16_t)) {
    char16_t unit;
    std::memcpy(&unit, buffer.data() + offset, sizeof unit);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

// Every form of the database, in its order.
bool ReadDatabase(CFormDBAccess& database, std::vector<DatabaseForm>& forms) {
  DWORD needed = 0;
  DWORD returned = 0;
  // This call is expected to fail; only the size it leaves in needed counts. When that is 0 the
  // function answers false, and Load then keeps its lists.
  database.EnumForms(nullptr, 0, needed, returned);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!database.EnumForms(buffer.data(), needed, needed, returned)) return false;
  if (returned > buffer.size() / sizeof(FORM_INFO_1W)) return false;
  forms.clear();
  for (DWORD i = 0; i < returned; ++i) {
    FORM_INFO_1W info;
    std::memcpy(&info, buffer.data() + i * sizeof info, sizeof info);
    forms.push_back({info.Flags, NameInBuffer(buffer, info.pName), info.Size, info.ImageableArea});
  }
  return true;
}

// The record keeps its area's edges as left, bottom, right, top.
FORM_INFO_1W InfoOf(const PaperFormInfo& form) {
  // An area of {0, 297000, 210000, 0} becomes left 0, top 0, right 210000, bottom 297000. The
  // result borrows the name's characters, so it must not outlive the form.
  const auto& area = form.imageableArea;
  return {form.formFlags, const_cast<LPWSTR>(form.formName.c_str()), SIZEL{form.width, form.length},
          RECTL{area[kAreaLeft], area[kAreaTop], area[kAreaRight], area[kAreaBottom]}};
}

std::vector<std::u16string> LoadReservedNames(HANDLE printer) {
  std::vector<std::u16string> names;
  CDeviceDescription_PlugIn* description = FindPrinterDescription(printer);
  if (!description) return names;  // a printer whose description does not load reserves no names
  CResourceHandler resources(description->GetFolder());
  for (UINT id = kFirstReservedName; id <= kLastReservedName; ++id) {
    std::u16string name;
    if (resources.GetString(description, id, name)) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

CFormCommon::CFormCommon(HANDLE printer, LONG maxForms, std::u16string decimalComma)
    : CAbstractForm(printer, kFormTypeCommon, maxForms, std::move(decimalComma)),
      m_pDatabase(std::make_unique<CFormDBAccess>(printer)),
      m_ReservedNames(LoadReservedNames(printer)) {}

bool CFormCommon::AddForm(const PaperFormInfo& form) {
  if (!m_pDatabase->AddForm(InfoOf(form))) return false;
  // Reloading renumbers the keywords after the change. Its result is ignored, since the form is
  // already in the database; a failed read leaves the old lists.
  Load();
  return true;
}

bool CFormCommon::SetForm(const PaperFormInfo& form) {
  // The name serves both as the key and inside the record, so this can resize a form but not
  // rename it.
  if (!m_pDatabase->SetForm(form.formName, InfoOf(form))) return false;
  Load();
  return true;
}

bool CFormCommon::DeleteForm(const PaperFormInfo& form) {
  if (!m_pDatabase->DeleteForm(form.formName)) return false;
  Load();
  return true;
}

bool CFormCommon::Load() {
  std::vector<DatabaseForm> database;
  if (!ReadDatabase(*m_pDatabase, database)) return false;
  std::vector<PaperFormInfo> driverForms;
  std::vector<PaperFormInfo> otherForms;
  for (size_t i = 0; i < database.size(); ++i) {
    const DatabaseForm& entry = database[i];
    // Counts every database form, not just the driver's. With a built-in form first and two
    // accepted user forms after it, the driver's forms are QVC_2 and QVC_3 and the other list
    // holds QVC_1.
    const int position = static_cast<int>(i + 1);
    PaperFormInfo form;
    form.formId = static_cast<DWORD>(position);
    form.formType = kFormTypeCommon;
    form.optionKeyword = MakeFormName(position);
    form.width = entry.size.cx;
    form.length = entry.size.cy;
    form.imageableArea = {entry.area.left, entry.area.bottom, entry.area.right, entry.area.top};
    form.formName = entry.name;
    form.formFlags = entry.flags;
    form.displayName = MakeDisplayName(form.formName, form.width, form.length);
    // Once the driver's list is full, further matching forms go to the other list instead of being
    // lost: with a limit of 1, a second user form lands there.
    const bool mine = static_cast<LONG>(driverForms.size()) < m_lMaxForms && IsDriverForm(entry.flags, entry.name);
    (mine ? driverForms : otherForms).push_back(std::move(form));
  }
  m_Forms = std::move(driverForms);
  m_OtherForms = std::move(otherForms);
  return true;
}

bool CFormCommon::IsFormNameTaken(const std::u16string& name, LONG formType, DWORD& flags) {
  std::vector<DatabaseForm> database;
  // The type test comes first, which spares local lookups a read of the database. The flags are
  // written only on a hit.
  if (formType != kFormTypeCommon || !ReadDatabase(*m_pDatabase, database)) return false;
  const auto found =
      std::find_if(database.begin(), database.end(), [&](const DatabaseForm& form) { return form.name == name; });
  if (found == database.end()) return false;
  flags = found->flags;
  return true;
}

bool CFormCommon::CanModify(const PaperFormInfo& form, int mode) {
  if (mode != kModifyMode || form.formFlags == FORM_BUILTIN) return false;
  return form.formFlags != FORM_PRINTER || IsReservedName(form.formName);
}

void CFormCommon::SetPrinter(HANDLE printer) {
  CAbstractForm::SetPrinter(printer);
  // The database wrapper holds its own copy of the handle, so changing only the base class's would
  // leave form calls on the former printer.
  m_pDatabase->SetPrinter(printer);
}

const std::vector<PaperFormInfo>& CFormCommon::GetFormList(bool others) { return others ? m_OtherForms : m_Forms; }

std::string CFormCommon::MakeFormName(int number) { return "QVC_" + std::to_string(number); }

bool CFormCommon::IsReservedName(const std::u16string& name) const {
  return std::find(m_ReservedNames.begin(), m_ReservedNames.end(), name) != m_ReservedNames.end();
}

bool CFormCommon::IsDriverForm(DWORD flags, const std::u16string& name) const {
  if (flags == FORM_PRINTER) return IsReservedName(name);
  // FORM_USER is 0, so it needs an equality test, not a mask. The empty check comes first because
  // front() on an empty string is undefined.
  return flags == FORM_USER && (name.empty() || name.front() != u'\\');
}

}  // namespace Qvpf
