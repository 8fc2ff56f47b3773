// "MarginsEntry1_PaperSize" ...
#include "framework/model/features/feature_margins_paper_size.h"

#include <algorithm>

#include "framework/base/number_text.h"
#include "framework/model/device_model.h"
#include "framework/model/device_model_container.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/features/feature_kind_support.h"
#include "framework/model/features/feature_paper_size.h"
#include "framework/model/forms/form_size_text.h"
#include "framework/model/resource_text.h"

namespace Qvpf {

namespace {

// The option that stands for no paper. It is stored as the number 0, which is also what the number
// lookups below return when they find nothing.
constexpr char kNotDefined[] = "NotDefined";
// The one entry whose default comes from the common paper kind; the others default to
// "NotDefined".
constexpr char kFirstEntry[] = "MarginsEntry1_PaperSize";
constexpr UINT kNotDefinedTextId = 35409;
// User form numbers lie above the description's paper numbers.
constexpr DWORD kFirstUserFormNumber = 20000;

}  // namespace

CFeature_MarginsPaperSize::CFeature_MarginsPaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                     LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PaperSize_Common(manager, models, keyword, node, true) {}

// The paper sizes of the description, restricted to what this feature's keyword allows. Listing,
// writing and reading back all use this list, so that they agree on which options are description
// sizes.
HRESULT CFeature_MarginsPaperSize::DescriptionSizes(std::vector<std::string>& sizes) {
  if (FAILED(GetPaperSizeOptions(m_pManager, kPaperListDescription | kPaperListUnrestricted, sizes))) return E_FAIL;
  std::vector<LPCSTR> narrowed;
  for (const std::string& size : sizes) narrowed.push_back(size.c_str());
  RestrictOptions(m_keyword, narrowed);
  sizes.assign(narrowed.begin(), narrowed.end());
  return S_OK;
}

// The local forms, narrowed by the custom size limits. It fails when there are no such limits, and
// GetOptionList then fails as a whole.
HRESULT CFeature_MarginsPaperSize::UserForms(std::vector<std::string>& forms) {
  CustomSizeLimits limits;
  if (FAILED(GetPaperSizeOptions(m_pManager, kPaperListLocal, forms)) || !GetCustomSizeLimits(m_pManager, limits))
    return E_FAIL;
  KeepWithinCustomLimits(m_pManager, limits, forms);
  return S_OK;
}

HRESULT CFeature_MarginsPaperSize::GetOptionList(LPCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_FAIL;
  // Cleared before the lists are fetched, so the array from an earlier call must not be used after
  // this point. On failure the caller's outputs stay untouched.
  m_optionList.clear();
  std::vector<std::string> sizes, forms;
  if (FAILED(DescriptionSizes(sizes)) || FAILED(UserForms(forms))) return E_FAIL;
  // "NotDefined" comes first, then the description's sizes, then the user forms. KeepText is
  // needed because the local strings end with this call while the caller keeps the pointers.
  m_optionList.push_back(KeepText(kNotDefined));
  for (const std::string& size : sizes) m_optionList.push_back(KeepText(size));
  for (const std::string& form : forms) m_optionList.push_back(KeepText(form));
  *options = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

HRESULT CFeature_MarginsPaperSize::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (IsDefaultOptionName(name) && !Equals(m_keyword, kFirstEntry)) return AnswerText(kNotDefined, type, value, size);
  return CFeature_PaperSize_Common::DoGetAttribute(name, type, value, size);
}

// The number the description gives a paper size; the first value counts if there are several. 0
// means that it has none, which reads back as "NotDefined".
DWORD CFeature_MarginsPaperSize::DdmMapNumber(const std::string& option) {
  std::vector<std::string> values;
  if (!m_pManager || FAILED(m_pManager->GetOptionAttributeList("PaperSize", option, "*DdmMap:", values)) ||
      values.empty())
    return 0;
  return ParseNumber(values.front());
}

// Derives a number from the form's display name, as a form has no number in the description. The
// stored value depends on each detail here: another way of cutting the name or counting its bytes
// would keep earlier values from finding their form.
DWORD CFeature_MarginsPaperSize::UserFormNumber(const std::string& option) {
  std::u16string name;
  if (!m_pManager || !m_pManager->GetOptionDisplayNameW("PaperSize", option, name)) return 0;
  // The name without the size in parentheses that ends it; the blank before
  // the parenthesis stays.
  const size_t open = name.rfind(u'(');
  // A name that starts with its last parenthesis would be cut to nothing, so it gets no number.
  // Without a parenthesis the whole name is used.
  if (open == 0) return 0;
  if (open != std::u16string::npos) name.resize(open);
  // The check runs over the UTF-16 bytes including the NUL: "My " has 3 characters and gives (3 +
  // 1) * 2 = 8 bytes.
  const WORD check = FormNameCheck(reinterpret_cast<const BYTE*>(name.c_str()), (name.size() + 1) * sizeof(WCHAR));
  // Lifts small checks into the user form range: 5 becomes 20005, while 25000 stays. The result
  // lies between 20000 and 65535 and so cannot be taken for a lower paper number on reading.
  return check >= kFirstUserFormNumber ? check : check + kFirstUserFormNumber;
}

// Decides by membership in the description's list, not by the look of the name. An option outside
// that list, or any option when the list cannot be read, is treated as a user form.
DWORD CFeature_MarginsPaperSize::MarginsPaperNumber(const std::string& option) {
  if (option == kNotDefined) return 0;
  std::vector<std::string> sizes;
  if (SUCCEEDED(DescriptionSizes(sizes)) && std::find(sizes.begin(), sizes.end(), option) != sizes.end())
    return DdmMapNumber(option);
  return UserFormNumber(option);
}

// The decimal text that is stored in place of the option name. A null option is stored as "0",
// like "NotDefined".
std::string CFeature_MarginsPaperSize::StoredValue(LPCSTR option) {
  return std::to_string(MarginsPaperNumber(option ? option : kNotDefined));
}

// Reverses StoredValue: it reads the number and searches for the option that would be stored as
// that number. A number that no longer matches an option reads as "NotDefined" with S_OK.
HRESULT CFeature_MarginsPaperSize::DoGetCurrentOption(LPCSTR* option) {
  if (!option) return E_FAIL;
  LPCSTR stored = nullptr;
  const HRESULT read = CFeature_PaperSize_Common::DoGetCurrentOption(&stored);
  *option = KeepText(kNotDefined);
  // The output is already set to "NotDefined" here, so the caller has a valid text even when the
  // read fails.
  if (FAILED(read)) return read;
  DWORD number = 0;
  // A missing text, one that is not a number, and 0 all mean that no paper is set.
  if (!stored || !ParseUnsignedDecimal(stored, number) || number == 0) return S_OK;
  // A copy: the lists below are read through other features.
  const std::string storedText = stored;
  std::vector<std::string> candidates;
  // The range tells the two kinds apart: 9 is looked up among the description's sizes, 20005 among
  // the user forms.
  if (number < kFirstUserFormNumber) {
    if (FAILED(DescriptionSizes(candidates))) return S_OK;
    // Read with the same parser as the "*DdmMap:" values it is compared with.
    const DWORD wanted = ParseNumber(storedText);
    for (const std::string& candidate : candidates)
      if (DdmMapNumber(candidate) == wanted) {
        *option = KeepText(candidate);
        break;
      }
    return S_OK;
  }
  if (FAILED(UserForms(candidates))) return S_OK;
  // A form's name cannot be recovered from its number, so the number of each form is computed
  // again until one matches. A form that was renamed or deleted is not found.
  for (const std::string& candidate : candidates)
    if (UserFormNumber(candidate) == number) {
      *option = KeepText(candidate);
      break;
    }
  return S_OK;
}

HRESULT CFeature_MarginsPaperSize::DoSetCurrentOption(LPCSTR option, DWORD_PTR context) {
  // The text must be a named local, because the base receives only a pointer to it.
  const std::string value = StoredValue(option);
  return CFeature_PaperSize_Common::DoSetCurrentOption(value.c_str(), context);
}

HRESULT CFeature_MarginsPaperSize::DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                                  const PRINT_FEATURE_OPTION* pairs, DWORD pairCount,
                                                  DWORD* pairsWritten, DWORD* result) {
  // The write goes straight to the plug-in model and not through the base's DoChangeOption, so
  // without that model it fails.
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  if (!description || !pairs || pairCount == 0) return E_FAIL;
  const std::string value = StoredValue(pairs[0].pszOption);
  std::vector<PRINT_FEATURE_OPTION> changed(pairs, pairs + pairCount);
  // Both halves of the first pair are replaced, so it names this feature whatever the caller
  // passed. The other pairs go through unchanged.
  changed[0] = {m_keyword, value.c_str()};
  return description->SetOptions(devmode, devmodeSize, resolveConflicts, changed.data(), pairCount, pairsWritten,
                                 result);
}

HRESULT CFeature_MarginsPaperSize::GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value,
                                                      DWORD* size) {
  // "NotDefined" is not a paper size, so its display name has to be answered here. Other requests
  // are passed on to the paper size attributes.
  if (!Equals(option, kNotDefined) || !Equals(name, "DisplayName"))
    return GetPaperSizeOptionAttribute(m_pManager, option, name, type, value, size);
  if (!type || !value || !size || !m_pManager) return E_FAIL;
  // Loaded on first use and kept in the object, since the caller receives a pointer to it. An
  // empty result is looked up again on the next request.
  if (m_notDefinedText.empty())
    m_notDefinedText = ResourceText(m_pManager->GetDescription(), kNotDefinedTextId).GetText();
  *type = kADT_UNICODE;
  *value = m_notDefinedText.c_str();
  *size = static_cast<DWORD>(m_notDefinedText.size() * sizeof(WCHAR));
  return S_OK;
}

}  // namespace Qvpf
