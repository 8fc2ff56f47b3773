// One store of user-defined paper forms.
#include "framework/model/forms/abstract_form.h"

#include <algorithm>

#include "framework/model/forms/form_size_text.h"

namespace Qvpf {

namespace {

template <typename Match>
bool FindFirst(const std::vector<PaperFormInfo>& forms, Match matches, PaperFormInfo& form) {
  // The first match in load order wins, so among forms with equal names the later ones stay
  // hidden. A miss returns before the copy and leaves the caller's record as it was.
  const auto found = std::find_if(forms.begin(), forms.end(), matches);
  if (found == forms.end()) return false;
  form = *found;
  return true;
}

}  // namespace

CAbstractForm::CAbstractForm(HANDLE printer, LONG formType, LONG maxForms, std::u16string decimalComma)
    : m_hPrinter(printer), m_sDecimalComma(std::move(decimalComma)), m_lFormType(formType), m_lMaxForms(maxForms) {}

bool CAbstractForm::FindByFormName(const std::u16string& name, PaperFormInfo& form) {
  return FindFirst(
      m_Forms, [&](const PaperFormInfo& candidate) { return candidate.formName == name; }, form);
}

bool CAbstractForm::FindByOptionKeyword(const std::string& keyword, PaperFormInfo& form) {
  return FindFirst(
      m_Forms, [&](const PaperFormInfo& candidate) { return candidate.optionKeyword == keyword; }, form);
}

void CAbstractForm::AppendForms(std::vector<PaperFormInfo>& forms, bool others) {
  // GetFormList is virtual, so CFormCommon can substitute its second list here without overriding
  // this method. The insert at the end keeps what the caller already gathered, which lets
  // CForm::GetForms collect several stores into one vector.
  const std::vector<PaperFormInfo>& list = GetFormList(others);
  forms.insert(forms.end(), list.begin(), list.end());
}

bool CAbstractForm::IsKind(const PaperFormInfo& form) { return form.formType == m_lFormType; }

// The flag is ignored here, so a store that does not override this, such as CFormLocal, answers
// the same forms for either value.
const std::vector<PaperFormInfo>& CAbstractForm::GetFormList(bool) { return m_Forms; }

std::u16string CAbstractForm::MakeDisplayName(const std::u16string& formName, LONG width, LONG length) const {
  std::u16string text;
  return FormatFormDisplayName(text, m_hPrinter, formName, m_sDecimalComma, static_cast<unsigned>(width),
                               static_cast<unsigned>(length));
}

}  // namespace Qvpf
