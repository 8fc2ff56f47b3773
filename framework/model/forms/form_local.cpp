// The user's own paper forms for one printer.
#include "framework/model/forms/form_local.h"

#include <vector>

#include "framework/base/encodings.h"
#include "framework/devmode/stores/printer_user_registry.h"

namespace Qvpf {

namespace {

constexpr char16_t kWidthValue[] = u"FormWidth";
constexpr char16_t kLengthValue[] = u"FormLength";
// The paper number of every local form.
constexpr DWORD kUserPaperNumber = 256;

std::u16string CustomFormsKeyPath(HANDLE printer) {
  std::u16string path;
  // An empty path is the mark for no key; AddForm, DeleteForm and Load test it before touching the
  // registry.
  if (!GetPrinterUserKeyPath(printer, path)) return {};
  return path + u"\\CustomForms";
}

}  // namespace

// m_sKeyPath is declared before m_pRegistry and so is initialised first; the registry object needs
// the finished path.
CFormLocal::CFormLocal(HANDLE printer, LONG maxForms, std::u16string decimalComma)
    : CAbstractForm(printer, kFormTypeLocal, maxForms, std::move(decimalComma)),
      m_sKeyPath(CustomFormsKeyPath(printer)),
      m_pRegistry(std::make_unique<CCurrentUserRegAccess>(m_sKeyPath)) {}

bool CFormLocal::AddForm(const PaperFormInfo& form) {
  if (m_sKeyPath.empty() || form.formName.empty()) return false;
  // Hex text keeps a backslash in a name from splitting the key path; A4 becomes 00410034.
  const std::u16string subKey = HexEncodeWide(form.formName);
  const std::u16string key = FormKeyPath(subKey);
  if (!WriteFormValue(key, kLengthValue, static_cast<DWORD>(form.length)) ||
      !WriteFormValue(key, kWidthValue, static_cast<DWORD>(form.width))) {
    DropIncompleteKey(subKey);
    return false;
  }
  Load();
  return true;
}

// The same name leads to the same key, so existing values are overwritten, and an unknown name
// creates a form instead of failing.
bool CFormLocal::SetForm(const PaperFormInfo& form) { return AddForm(form); }

bool CFormLocal::DeleteForm(const PaperFormInfo& form) {
  if (m_sKeyPath.empty() || form.formName.empty()) return false;
  if (!m_pRegistry->DeleteKey(HexEncodeWide(form.formName))) return false;
  Load();
  return true;
}

bool CFormLocal::Load() {
  std::vector<std::u16string> subKeys;
  if (m_sKeyPath.empty() || !m_pRegistry->EnumKeys(subKeys)) return false;
  // Cleared only once the keys are listed; from here on a failure leaves a partly filled list, not
  // the previous one.
  m_Forms.clear();
  int loaded = 0;
  for (const std::u16string& subKey : subKeys) {
    if (loaded >= m_lMaxForms) break;
    DWORD length = 0;
    DWORD width = 0;
    const std::u16string key = FormKeyPath(subKey);
    if (!ReadRegDword(key, kLengthValue, length) || !ReadRegDword(key, kWidthValue, width)) return false;
    PaperFormInfo form;
    form.formName = HexDecodeWide(subKey);
    form.formId = kUserPaperNumber;
    // Numbers follow position from 1 and are not stored: with the first of three forms deleted and
    // the order otherwise kept, the former QVL_2 becomes QVL_1.
    form.optionKeyword = MakeFormName(++loaded);
    form.formType = kFormTypeLocal;
    form.width = static_cast<LONG>(width);
    form.length = static_cast<LONG>(length);
    form.imageableArea[kAreaBottom] = form.length;
    form.imageableArea[kAreaRight] = form.width;
    form.displayName = MakeDisplayName(form.formName, form.width, form.length);
    m_Forms.push_back(std::move(form));
  }
  return true;
}

bool CFormLocal::IsFormNameTaken(const std::u16string& name, LONG formType, DWORD& flags) {
  if (formType != kFormTypeLocal) return false;
  PaperFormInfo form;
  // Looks in the loaded list, not the registry, so a key beyond the limit does not count as taken.
  if (!FindByFormName(name, form)) return false;
  flags = 0;
  return true;
}

std::string CFormLocal::MakeFormName(int number) { return "QVL_" + std::to_string(number); }

bool CFormLocal::WriteFormValue(const std::u16string& formKey, const std::u16string& name, DWORD value) {
  return WriteRegDword(formKey, name, value);
}

std::u16string CFormLocal::FormKeyPath(const std::u16string& subKey) const { return m_sKeyPath + u"\\" + subKey; }

void CFormLocal::DropIncompleteKey(const std::u16string& subKey) {
  const std::u16string key = FormKeyPath(subKey);
  DWORD value = 0;
  // A failed overwrite of an existing form finds both values still there, so the key and its form
  // are kept; only a key missing one is deleted.
  if (ReadRegDword(key, kLengthValue, value) && ReadRegDword(key, kWidthValue, value)) return;
  m_pRegistry->DeleteKey(subKey);
}

}  // namespace Qvpf
