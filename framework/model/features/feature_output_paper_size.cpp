// "OutputPaperSize".
#include "framework/model/features/feature_output_paper_size.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/features/feature_kind_support.h"
#include "framework/model/features/feature_paper_size.h"
#include "framework/model/forms/form_size_text.h"
#include "framework/model/macro_options.h"
#include "framework/model/resource_text.h"

namespace Qvpf {

namespace {

// Answers which paper a job is printed on by drawing on the feature "PaperSize" and adding a few
// settings of its own. A successful set or change stores a check value of the chosen form's name
// and, for a local form, its size. A later read compares that check value and puts the factory
// default back when the name no longer fits. Outside the user context a local form is read as
// "SpecifySize", whose dimension then comes from the stored width and length.
constexpr char kLocalFormPrefix[] = "QVL_";
constexpr UINT kSameAsPaperSizeTextId = 23052;
// The form name "SameAsPaperSize" stands for.
constexpr char16_t kSameAsPaperSizeFormName[] = u"\\";

// rfind from position 0 can match only at the very start, so this is a prefix test: "QVL_A"
// passes, "AQVL_" does not.
bool IsLocalFormOption(const std::string& option) { return option.rfind(kLocalFormPrefix, 0) == 0; }

}  // namespace

CFeature_OutputPaperSize::CFeature_OutputPaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                   LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PaperSize_Common(manager, models, keyword, node, true) {}

// Sizes and forms are queried separately because each group has its own filter. The array returned
// is m_optionList itself, so it holds only until the next call rebuilds it.
HRESULT CFeature_OutputPaperSize::GetOptionList(LPCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_FAIL;
  m_optionList.clear();
  std::vector<std::string> sizes, forms;
  CustomSizeLimits limits;
  // The unrestricted flag keeps "PaperSize" from applying the restrictions of its own keyword;
  // those of this feature are applied below instead.
  if (FAILED(GetPaperSizeOptions(m_pManager, kPaperListDescription | kPaperListUnrestricted, sizes)) ||
      FAILED(GetPaperSizeOptions(m_pManager, kPaperListCommon | kPaperListLocal, forms)) ||
      !GetCustomSizeLimits(m_pManager, limits))
    return E_FAIL;
  std::vector<std::string> cannotOutput;
  EvaluateMacroOptions(*m_pManager, "@CM_PaperSize_Fixed_CannotOutput", "PaperSize", cannotOutput);
  m_optionList.push_back(KeepText(feature::kSameAsPaperSize));
  for (const std::string& size : sizes)
    if (std::find(cannotOutput.begin(), cannotOutput.end(), size) == cannotOutput.end())
      m_optionList.push_back(KeepText(size));
  // Runs before the forms are appended, so that the description's restrictions do not reach them;
  // forms are limited by size only.
  RestrictOptions(m_keyword, m_optionList);
  KeepWithinCustomLimits(m_pManager, limits, forms);
  for (const std::string& form : forms) m_optionList.push_back(KeepText(form));
  *options = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

HRESULT CFeature_OutputPaperSize::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (IsDefaultOptionName(name) && m_pManager) {
    std::vector<std::string> allowed;
    if (EvaluateMacroOptions(*m_pManager, "@CM_OutputPaperSize", "", allowed) &&
        std::find(allowed.begin(), allowed.end(), feature::kSameAsPaperSize) != allowed.end())
      return AnswerText(feature::kSameAsPaperSize, type, value, size);
  }
  return CFeature_PaperSize_Common::DoGetAttribute(name, type, value, size);
}

// Runs at every read and ends early once done. If the older feature holds "X", the first read
// stores "X" here and "INITIAL" there; the second finds "INITIAL" and changes nothing.
void CFeature_OutputPaperSize::MigrateInheritedValue() {
  std::vector<std::string> inherited;
  if (!m_pManager || FAILED(m_pManager->GetFeatureAttributeList(m_keyword, "*InheritFrom:", inherited)) ||
      inherited.empty() || inherited.front().empty())
    return;
  const std::string older = inherited.front();
  std::string value;
  if (FAILED(m_pManager->GetCurrentOptionA(older, value)) || value == "INITIAL") return;
  m_pManager->SetCurrentOptionA(m_keyword, value);
  m_pManager->SetCurrentOptionA(older, "INITIAL");
}

HRESULT CFeature_OutputPaperSize::DoGetCurrentOption(LPCSTR* option) {
  if (!option || !m_pManager) return E_FAIL;
  MigrateInheritedValue();
  const HRESULT read = CFeature_PaperSize_Common::DoGetCurrentOption(option);
  if (FAILED(read) || !*option) return read;
  // A copy: the checks below read other settings, which may move the text.
  const std::string current = *option;
  // Comes before the name check, so a local form is neither checked nor reset outside the user
  // context.
  if (!m_pManager->IsUserContext() && IsLocalFormOption(current)) {
    *option = KeepText("SpecifySize");
    return S_OK;
  }
  // After a reset the text in hand is out of date, so the base class is asked again for what the
  // setting now holds.
  if (CheckOutputForm(current)) return CFeature_PaperSize_Common::DoGetCurrentOption(option);
  *option = KeepText(current);
  return read;
}

bool CFeature_OutputPaperSize::FormCheckOf(LPCSTR option, WORD& check) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  if (GetOptionAttribute(option, "FormName", &type, &value, &size) != S_OK || !value) return false;
  check = FormNameCheck(static_cast<const BYTE*>(value), size);
  return true;
}

// A stored 0 means that no form is remembered, and the option stands. An option without a form
// name counts as check 0 and so differs from any remembered one. The cast to WORD undoes the
// signed storage: -2 becomes 65534 and equals a check of 0xFFFE.
bool CFeature_OutputPaperSize::CheckOutputForm(const std::string& option) {
  WORD check = 0;
  if (!FormCheckOf(option.c_str(), check)) check = 0;
  int stored = 0;
  if (FAILED(m_pManager->GetCurrentOptionInt(feature::kSelectedOutputFormCrc, stored))) stored = 0;
  if (stored == 0 || static_cast<WORD>(stored) == check) return false;
  std::vector<std::string> defaults;
  if (SUCCEEDED(m_pManager->GetFeatureAttributeList(m_keyword, "*FactoryDefault:", defaults)) && !defaults.empty())
    m_pManager->SetCurrentOptionA(m_keyword, defaults.front());
  return true;
}

bool CFeature_OutputPaperSize::StoreOutputFormCheck(LPCSTR option) {
  WORD check = 0;
  if (!FormCheckOf(option, check)) return false;
  // Kept as the signed 16-bit value; only its low 16 bits are compared.
  m_pManager->SetCurrentOptionInt(feature::kSelectedOutputFormCrc, static_cast<SHORT>(check));
  return true;
}

// Does nothing unless "FormType" is local. The two settings are what GetOptionAttribute later
// answers from when the form itself is read as "SpecifySize".
void CFeature_OutputPaperSize::StoreLocalFormSize(LPCSTR option) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  if (GetOptionAttribute(option, "FormType", &type, &value, &size) != S_OK || !value || size < sizeof(LONG)) return;
  LONG formType = 0;
  std::memcpy(&formType, value, sizeof formType);
  if (formType != kFormTypeLocal) return;
  LONG dimension[2] = {};
  if (GetOptionAttribute(option, "PaperDimension", &type, &value, &size) != S_OK || !value || size < sizeof dimension)
    return;
  std::memcpy(dimension, value, sizeof dimension);
  m_pManager->SetCurrentOptionInt(feature::kSelectedLocalFormWidth, dimension[0]);
  m_pManager->SetCurrentOptionInt(feature::kSelectedLocalFormLength, dimension[1]);
}

void CFeature_OutputPaperSize::StoreChoice(LPCSTR option) {
  if (!m_pManager || !option) return;
  StoreOutputFormCheck(option);
  StoreLocalFormSize(option);
}

HRESULT CFeature_OutputPaperSize::DoSetCurrentOption(LPCSTR option, DWORD_PTR context) {
  const HRESULT result = CFeature_PaperSize_Common::DoSetCurrentOption(option, context);
  if (result == S_OK) StoreChoice(option);
  return result;
}

HRESULT CFeature_OutputPaperSize::DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                                 const PRINT_FEATURE_OPTION* pairs, DWORD pairCount,
                                                 DWORD* pairsWritten, DWORD* result) {
  const HRESULT changed = CFeature_PaperSize_Common::DoChangeOption(devmode, devmodeSize, resolveConflicts, pairs,
                                                                    pairCount, pairsWritten, result);
  // Only the first pair is this feature's choice, and it is remembered only after the base class
  // has applied it.
  if (changed == S_OK && pairs && pairCount > 0) StoreChoice(pairs[0].pszOption);
  return changed;
}

// Asks the base class, because this class's own read would already have replaced the local form
// with "SpecifySize" and could also migrate or reset the setting.
bool CFeature_OutputPaperSize::IsStoredLocalForm() {
  LPCSTR stored = nullptr;
  return !m_pManager->IsUserContext() && SUCCEEDED(CFeature_PaperSize_Common::DoGetCurrentOption(&stored)) && stored &&
         IsLocalFormOption(stored);
}

HRESULT CFeature_OutputPaperSize::AnswerSameAsPaperSize(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (Equals(name, "DisplayName")) {
    // Loaded at first use and kept in a member, since the caller is given a pointer to it.
    if (m_sameAsPaperSizeText.empty())
      m_sameAsPaperSizeText = ResourceText(m_pManager->GetDescription(), kSameAsPaperSizeTextId).GetText();
    *type = kADT_UNICODE;
    *value = m_sameAsPaperSizeText.c_str();
    *size = static_cast<DWORD>(m_sameAsPaperSizeText.size() * sizeof(WCHAR));
    return S_OK;
  }
  if (Equals(name, "FormName")) {
    *type = kADT_UNICODE;
    *value = kSameAsPaperSizeFormName;
    *size = sizeof(WCHAR);
    return S_OK;
  }
  std::string paper;
  // Read anew at each call, so a dimension asked for here follows the current "PaperSize".
  if (FAILED(m_pManager->GetCurrentOptionA(feature::kPaperSize, paper))) return E_FAIL;
  return m_pManager->GetOptionAttribute("PaperSize", paper.c_str(), name, type, value, size);
}

HRESULT CFeature_OutputPaperSize::GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value,
                                                     DWORD* size) {
  if (!m_pManager || !type || !value || !size) return E_FAIL;
  if (Equals(option, feature::kSameAsPaperSize)) return AnswerSameAsPaperSize(name, type, value, size);
  if (Equals(option, "SpecifySize") && Equals(name, "PaperDimension") && IsStoredLocalForm()) {
    int width = 0, length = 0;
    m_pManager->GetCurrentOptionInt(feature::kSelectedLocalFormWidth, width);
    m_pManager->GetCurrentOptionInt(feature::kSelectedLocalFormLength, length);
    m_localFormWidth = width;
    m_localFormLength = length;
    // A member, because the caller keeps a pointer to it after the return; the next such query
    // overwrites it.
    m_localFormAnswer = {m_localFormWidth, m_localFormLength};
    *type = kADT_SIZE;
    *value = m_localFormAnswer.data();
    *size = sizeof m_localFormAnswer;
    return S_OK;
  }
  return GetPaperSizeOptionAttribute(m_pManager, option, name, type, value, size);
}

}  // namespace Qvpf
