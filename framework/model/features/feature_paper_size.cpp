// The feature "PaperSize".
#include "framework/model/features/feature_paper_size.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <win/wcsicmp.h>

#include "framework/base/printer_forms.h"
#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/model/device_model.h"
#include "framework/model/device_model_container.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/features/feature_kind_support.h"
#include "framework/model/forms/form.h"
#include "framework/model/macro_options.h"

namespace Qvpf {

namespace {

// Keeps the printer's papers as two lists of records, m_descriptionForms made once from the
// model's options and m_userForms read from the form database, and answers option lists,
// attributes and the current option from them. A change looks up the record, stores its name and
// type as the selection and writes the DEVMODE in the way its form type needs. A read goes
// backwards and matches the stored selection or the DEVMODE's paper fields against the records.
// Records hold thousandths of a millimetre and the DEVMODE tenths, with kTenths converting between
// them. The functions before the class members serve the other paper-size features too.
constexpr char kSpecifySize[] = "SpecifySize";
// The system's predefined forms come first in the database's enumeration.
constexpr DWORD kPredefinedForms = 118;
// "SelectedFormType" by form type.
constexpr const char* kFormTypeWords[] = {"Fixed", "Common", "Local", "Custom"};
// The DEVMODE keeps a paper size in tenths of a millimetre.
constexpr LONG kTenths = 100;

bool IsSpecifySize(LPCSTR option) { return Equals(option, kSpecifySize); }

// A number the public view holds for the DEVMODE (null: its own).
bool ReadViewNumber(CDeviceModel* view, const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR field, LONG& value) {
  LPCSTR text = nullptr;
  // The value is left alone on failure, so a default set by the caller stands.
  if (!view || view->GetOptionFromDevmode(devmode, devmodeSize, field, &text) != S_OK || !text) return false;
  value = ReadSignedNumber(text);
  return true;
}

HRESULT WriteViewText(CDeviceModel* view, DEVMODEW* devmode, DWORD devmodeSize, LPCSTR field, const std::string& text) {
  if (!view) return E_FAIL;
  const PRINT_FEATURE_OPTION pair{field, text.c_str()};
  DWORD result = 0;
  return view->SetOptionInDevmode(devmode, devmodeSize, &pair, &result);
}

// The size is in bytes and leaves out the terminating zero: "A4" gives 4. The pointer is to the
// text itself, so the string has to be a member or part of a record, not a local.
HRESULT AnswerWide(const std::u16string& text, DWORD* type, const void** value, DWORD* size) {
  *type = kADT_UNICODE;
  *value = text.c_str();
  *size = static_cast<DWORD>(text.size() * sizeof(WCHAR));
  return S_OK;
}

// Hands out the address it is given, so callers pass members or record fields that outlive the
// call.
template <typename Value>
HRESULT AnswerValue(const Value* data, DWORD dataType, DWORD bytes, DWORD* type, const void** value, DWORD* size) {
  *type = dataType;
  *value = data;
  *size = bytes;
  return S_OK;
}

// Zero counts as positive, which makes no difference because the magnitude it is multiplied by is
// then zero as well.
std::int64_t Sign(std::int64_t value) { return value < 0 ? -1 : 1; }

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the other paper-size features

bool GetCustomSizeLimits(IDeviceModelMgr* manager, CustomSizeLimits& limits) {
  if (!manager) return false;
  const struct {
    const char* feature;
    const char* attribute;
    LONG CustomSizeLimits::*limit;
  } kLimits[] = {
      {"CustomPageLength", "*MaxValue:", &CustomSizeLimits::maxLength},
      {"CustomPageLength", "*MinValue:", &CustomSizeLimits::minLength},
      {"CustomPageWidth", "*MaxValue:", &CustomSizeLimits::maxWidth},
      {"CustomPageWidth", "*MinValue:", &CustomSizeLimits::minWidth},
  };
  // Filled in first, so that the caller's limits change only when all four values were found.
  CustomSizeLimits read;
  for (const auto& entry : kLimits) {
    std::vector<std::string> values;
    if (FAILED(manager->GetFeatureAttributeList(entry.feature, entry.attribute, values)) || values.empty())
      return false;
    // The description gives tenths of a millimetre and the limits are compared with record sizes,
    // so 2970 becomes 297000.
    read.*entry.limit = ReadSignedNumber(values.front()) * kTenths;
  }
  limits = read;
  return true;
}

// The texts are copied because the array belongs to the feature and is rebuilt when its options
// are listed again. On failure the caller's options stay as they were.
HRESULT GetPaperSizeOptions(CDeviceModelMgr* manager, DWORD variant, std::vector<std::string>& options) {
  if (!manager) return E_FAIL;
  LPCSTR* listed = nullptr;
  int count = 0;
  const HRESULT result =
      manager->GetOptionKeywordArray(feature::kPaperSize, &listed, &count, static_cast<int>(variant));
  if (FAILED(result)) return result;
  options.clear();
  for (int i = 0; listed && i < count; ++i)
    if (listed[i]) options.emplace_back(listed[i]);
  return S_OK;
}

void KeepWithinCustomLimits(IDeviceModelMgr* manager, const CustomSizeLimits& limits,
                            std::vector<std::string>& options) {
  // An option whose dimension cannot be read, or is shorter than two LONGs, is dropped as if it
  // were outside the limits. Without a manager the list therefore ends up empty.
  std::erase_if(options, [&](const std::string& option) {
    DWORD type = 0, size = 0;
    const void* value = nullptr;
    LONG dimension[2] = {};
    if (!manager ||
        manager->GetOptionAttribute(feature::kPaperSize, option.c_str(), "PaperDimension", &type, &value, &size) !=
            S_OK ||
        !value || size < sizeof dimension)
      return true;
    std::memcpy(dimension, value, sizeof dimension);
    return !limits.Contains(dimension[0], dimension[1]);
  });
}

// "DisplayName" is passed on as "DisplayNameBase", because "PaperSize" answers the former with the
// bare form name under DEVMODE emulation.
HRESULT GetPaperSizeOptionAttribute(IDeviceModelMgr* manager, LPCSTR option, LPCSTR name, DWORD* type,
                                    const void** value, DWORD* size) {
  if (!manager) return E_FAIL;
  return manager->GetOptionAttribute(feature::kPaperSize, option,
                                     Equals(name, "DisplayName") ? "DisplayNameBase" : name, type, value, size);
}

// ---------------------------------------------------------------------------
// Construction and arithmetic

CFeature_PaperSize::CFeature_PaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                       const DDNodeRef* node)
    : CFeature_PaperSize_Common(manager, models, keyword, node, true) {}

// Goes through whole tenths of a millimetre and then tenths of a point. The sign is put back last,
// so negative values round like positive ones. With 1000 units per millimetre, 297000 is 2970
// tenths, then 8418 tenths of a point: 842 when rounded, 841 when cut off. The 64-bit type keeps
// the products from overflowing.
LONG CFeature_PaperSize::ToPoints(LONG value, LONG unitsPerMillimetre, bool round) {
  if (unitsPerMillimetre == 0) return 0;
  const std::int64_t tenths = std::int64_t{value} * 10 / unitsPerMillimetre;
  const std::int64_t magnitude = (std::llabs(tenths) * 720 / 254 + (round ? 5 : 0)) / 10;
  return static_cast<LONG>(Sign(tenths) * magnitude);
}

// Goes through hundredths and then tenths of a millimetre. 842 points are 29703 hundredths, 2970
// tenths and, with 1000 units per millimetre, 297000. Rounding shows at 1 point: 35 hundredths
// become 4 tenths, or 3 when cut off.
LONG CFeature_PaperSize::FromPoints(LONG points, LONG unitsPerMillimetre, bool round) {
  const std::int64_t tenths = (std::llabs(std::int64_t{points}) * 2540 / 72 + (round ? 5 : 0)) / 10;
  return static_cast<LONG>(Sign(points) * tenths * unitsPerMillimetre / 10);
}

// ---------------------------------------------------------------------------
// The records

void CFeature_PaperSize::EnsureDescriptionForms() {
  // A filled list is kept for the life of the feature. When the printer's forms cannot be read the
  // list stays empty, so the next call tries again.
  if (!m_descriptionForms.empty() || !m_pManager) return;
  LPCSTR* listed = nullptr;
  DWORD listedCount = 0;
  if (FAILED(GetOptionKeywords(&listed, &listedCount)) || !listed) return;
  // The model's list may move while records are made; its texts do not.
  const std::vector<LPCSTR> options(listed, listed + listedCount);
  CPrinterForms forms;
  if (!forms.Read(m_pManager->GetPrinter())) return;
  for (LPCSTR option : options) {
    if (!option) continue;
    AppendDescriptionForm(option, forms.forms(), forms.count(), FindFormIndex(option, forms.forms(), forms.count()));
  }
}

// An index equal to count means that the database has no such form. Only "SpecifySize" gets a
// record then; another option is left out and will not appear in the list.
void CFeature_PaperSize::AppendDescriptionForm(LPCSTR option, const FORM_INFO_1W* forms, DWORD count, DWORD index) {
  PaperFormInfo form;
  form.optionKeyword = option;
  if (index < count) {
    const FORM_INFO_1W& entry = forms[index];
    // Paper numbers count from 1, so index 8 is paper 9; FindFormIndex does the reverse.
    form.formId = index + 1;
    form.formName = entry.pName ? entry.pName : u"";
    form.formType = kFormTypeFixed;
    // The database's own size is used only when GetCorePaperDimension has none for the option.
    if (FAILED(GetCorePaperDimension(option, form.width, form.length))) {
      form.width = entry.Size.cx;
      form.length = entry.Size.cy;
    }
    form.imageableArea = {entry.ImageableArea.left, entry.ImageableArea.top, entry.ImageableArea.right,
                          entry.ImageableArea.bottom};
    // Records keep the vertical edges the other way round from the database: element 1 holds the
    // bottom, element 3 the top.
    ExchangeVerticalEdges(form.imageableArea);
  } else {
    // No size is set for this record; AnswerPaperDimension loads the custom size whenever it is
    // asked for.
    if (!IsSpecifySize(option)) return;
    if (!GetRegisteredFormName(option, form.formName)) form.formName.clear();
    form.formId = GetCustomPaperNumber();
    form.formType = kFormTypeCustom;
  }
  m_descriptionForms.push_back(std::move(form));
}

// Returns count when nothing is found. A paper number decides alone: 9 gives index 8, and a number
// past the end gives count without a search by name. Only an option without a number is looked up
// by its registered name, ignoring case.
DWORD CFeature_PaperSize::FindFormIndex(LPCSTR option, const FORM_INFO_1W* forms, DWORD count) {
  // A paper number beyond the database names no form of it.
  if (const DWORD number = GetDmPaperNumberOfOption(option); number != 0) return std::min(number - 1, count);
  std::u16string name;
  if (!forms || !GetRegisteredFormName(option, name) || name.empty()) return count;
  const auto matches = [&](DWORD i) { return forms[i].pName && _wcsicmp(forms[i].pName, name.c_str()) == 0; };
  // The forms after the predefined ones are searched first, so that an added form wins over a
  // predefined one of the same name.
  for (DWORD i = kPredefinedForms; i < count; ++i)
    if (matches(i)) return i;
  for (DWORD i = 0; i < std::min(kPredefinedForms, count); ++i)
    if (matches(i)) return i;
  return count;
}

// 0 stands for a failed query as well as for a number that is missing or not positive;
// FindFormIndex then turns to the name.
DWORD CFeature_PaperSize::GetDmPaperNumberOfOption(LPCSTR option) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  if (!m_pManager ||
      m_pManager->GetOptionAttribute(feature::kPaperSize, option, "*dmPaperSize:", &type, &value, &size) != S_OK)
    return 0;
  const LONG number = ReadSignedNumber(AttributeText(value, size));
  return number > 0 ? static_cast<DWORD>(number) : 0;
}

// Without forced, only an empty list is read again. Clearing the list ends the life of every
// record pointer into m_userForms, so a pointer from FindRecordByOption or FindRecordByFormName
// must not be kept across a refresh.
void CFeature_PaperSize::RefreshUserForms(bool forced) {
  if (!m_userForms.empty() && !forced) return;
  m_userForms.clear();
  CForm* collection = m_pManager ? CForm::GetInstance(m_pManager) : nullptr;
  if (!collection) return;
  collection->GetForms(m_userForms, CForm::kCommonForms | CForm::kLocalForms, false);
  // A form that a description record already covers only lends it its display name; a second
  // record would list the paper twice. The comparison needs m_descriptionForms to be filled, so
  // callers run EnsureDescriptionForms first.
  for (PaperFormInfo& other : OtherDatabaseForms()) {
    const auto described = std::find_if(m_descriptionForms.begin(), m_descriptionForms.end(),
                                        [&](const PaperFormInfo& form) { return form.formName == other.formName; });
    if (described != m_descriptionForms.end())
      described->displayName = other.displayName;
    else
      m_userForms.push_back(std::move(other));
  }
}

std::vector<PaperFormInfo> CFeature_PaperSize::OtherDatabaseForms() {
  std::vector<PaperFormInfo> others;
  // Outside DEVMODE emulation the result is empty, so no form counts as one of the other database.
  if (!m_pManager || !m_pManager->IsDevmodeEmulation()) return others;
  if (CForm* collection = CForm::GetInstance(m_pManager)) collection->GetForms(others, CForm::kCommonForms, true);
  return others;
}

// Description records come first and win if a keyword is in both lists. The result points into a
// member vector, so copy the record before doing anything that may refresh that list.
PaperFormInfo* CFeature_PaperSize::FindRecordByOption(LPCSTR option) {
  if (!option) return nullptr;
  const auto byOption = [&](const PaperFormInfo& form) { return form.optionKeyword == option; };
  EnsureDescriptionForms();
  if (auto found = std::find_if(m_descriptionForms.begin(), m_descriptionForms.end(), byOption);
      found != m_descriptionForms.end())
    return &*found;
  RefreshUserForms(false);
  const auto found = std::find_if(m_userForms.begin(), m_userForms.end(), byOption);
  return found == m_userForms.end() ? nullptr : &*found;
}

// A name alone may fit both a local and a common form. Local forms are told apart by carrying the
// user paper number, and description records are skipped for them because none is local.
PaperFormInfo* CFeature_PaperSize::FindRecordByFormName(const std::u16string& name, bool local) {
  if (!local) {
    EnsureDescriptionForms();
    const auto found = std::find_if(m_descriptionForms.begin(), m_descriptionForms.end(),
                                    [&](const PaperFormInfo& form) { return form.formName == name; });
    if (found != m_descriptionForms.end()) return &*found;
  }
  RefreshUserForms(false);
  const auto found = std::find_if(m_userForms.begin(), m_userForms.end(), [&](const PaperFormInfo& form) {
    return form.formName == name && (form.formId == GetUserPaperNumber()) == local;
  });
  return found == m_userForms.end() ? nullptr : &*found;
}

// ---------------------------------------------------------------------------
// The option list

HRESULT CFeature_PaperSize::GetOptionList(LPCSTR** options, DWORD* count, DWORD variant) {
  if (!options || !count) return E_FAIL;
  // A variant of 0 asks for the full list and is replaced by a mask with the five low bits set.
  const DWORD flags = variant ? variant : 0x1F;
  // Has to come before the refresh, which compares the other database's forms with these records.
  // The refresh is forced so that forms added or removed since the last call are seen.
  EnsureDescriptionForms();
  RefreshUserForms(true);
  m_optionList.clear();
  if (flags & kPaperListDescription) AddDescriptionSizes(flags);
  std::string userSizes;
  const bool showUserSizes =
      m_pManager && SUCCEEDED(m_pManager->GetCurrentOptionA(feature::kDisplayUserSize, userSizes)) && userSizes == "On";
  // Common forms depend on the user's display setting as well as on the flag; local forms and the
  // custom size follow their flag alone.
  if ((flags & kPaperListCommon) && showUserSizes) AddFormsOfType(m_userForms, kFormTypeCommon, true, false);
  if (flags & kPaperListLocal) AddFormsOfType(m_userForms, kFormTypeLocal, true, false);
  if (flags & kPaperListCustom) AddFormsOfType(m_descriptionForms, kFormTypeCustom, false, false);
  // showUserSizes can be true only with a manager, so m_pManager needs no test of its own here.
  if ((flags & kPaperListOther) && showUserSizes && m_pManager->IsDevmodeEmulation())
    AddFormsOfType(m_userForms, kFormTypeCommon, true, true);
  *options = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

void CFeature_PaperSize::AddDescriptionSizes(DWORD variant) {
  std::vector<std::string> excluded;
  // The excluded sizes are looked up only while oversized papers are hidden. If the macro cannot
  // be evaluated then, no description size is listed at all; when they are shown, excluded stays
  // empty and nothing is left out.
  if (IsOversizedPaperHidden() && !(m_pManager && EvaluateMacroOptions(*m_pManager, "@CM_PaperSize_Fixed_CannotOutput",
                                                                       feature::kPaperSize, excluded)))
    return;
  std::vector<LPCSTR> sizes;
  for (const PaperFormInfo& form : m_descriptionForms) {
    if (form.formType != kFormTypeFixed) continue;
    if (std::find(excluded.begin(), excluded.end(), form.optionKeyword) != excluded.end()) continue;
    sizes.push_back(KeepText(form.optionKeyword));
  }
  // Works on a separate list, so only description sizes are restricted. "OutputPaperSize" asks for
  // the unrestricted list and applies its own keyword's restrictions.
  if (!(variant & kPaperListUnrestricted)) RestrictOptions(m_keyword, sizes);
  m_optionList.insert(m_optionList.end(), sizes.begin(), sizes.end());
}

// With checked set, a form must fit the custom size limits and come from the side asked for:
// others true takes forms of the other database, false the rest. Nothing is added when the limits
// cannot be read. The custom record is added unchecked, since it has no size to compare.
void CFeature_PaperSize::AddFormsOfType(const std::vector<PaperFormInfo>& forms, LONG formType, bool checked,
                                        bool others) {
  CustomSizeLimits limits;
  if (checked && !GetCustomSizeLimits(m_pManager, limits)) return;
  const std::vector<PaperFormInfo> otherForms = checked ? OtherDatabaseForms() : std::vector<PaperFormInfo>{};
  for (const PaperFormInfo& form : forms) {
    if (form.formType != formType) continue;
    if (checked) {
      const bool isOther = std::find(otherForms.begin(), otherForms.end(), form) != otherForms.end();
      if (isOther != others || !limits.Contains(form.width, form.length)) continue;
    }
    m_optionList.push_back(KeepText(form.optionKeyword));
  }
}

// ---------------------------------------------------------------------------
// The current option

HRESULT CFeature_PaperSize::DoGetCurrentOption(LPCSTR* option) { return DoGetCurrentOptionEx(nullptr, 0, option); }

// For the DEVMODE and none kinds the stored option is the answer. Otherwise a DEVMODE passed in is
// matched by its paper fields. Without one the stored selection is tried before the fields, except
// in the document sheet and the job popup, where the fields alone decide until a change was made
// here. When no record fits, the stored option is returned after all.
HRESULT CFeature_PaperSize::DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  if (!option || !m_pManager) return E_FAIL;
  const DWORD kind = m_pManager->GetSettingsKind();
  if (kind == SettingsKind::kDevmode || kind == SettingsKind::kNone)
    return GetStoredOption(devmode, devmodeSize, option);
  PaperFormInfo* form = nullptr;
  if (devmode) {
    form = FindFormForDevmode(devmode, devmodeSize);
  } else if (m_bSelectedByChange || (kind != SettingsKind::kDocumentSheet && kind != SettingsKind::kJobPopup)) {
    form = FindSelectedForm(nullptr, 0);
    if (!form) form = FindFormForDevmode(nullptr, 0);
  } else {
    form = FindFormForDevmode(nullptr, 0);
  }
  if (!form) return GetStoredOption(devmode, devmodeSize, option);
  *option = KeepText(form->optionKeyword);
  return S_OK;
}

HRESULT CFeature_PaperSize::GetStoredOption(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  return CFeature_PlugIn::DoGetCurrentOptionEx(devmode, devmodeSize, option);
}

PaperFormInfo* CFeature_PaperSize::FindSelectedForm(const DEVMODEW* devmode, DWORD devmodeSize) {
  const std::u16string name = GetSelectedFormName(devmode, devmodeSize);
  return name.empty() ? nullptr : FindRecordByFormName(name, IsSelectedFormLocal());
}

// An unreadable name and an empty one look the same to FindSelectedForm: no form is selected.
std::u16string CFeature_PaperSize::GetSelectedFormName(const DEVMODEW* devmode, DWORD devmodeSize) {
  LPCSTR name = nullptr;
  if (!m_pManager || FAILED(m_pManager->GetCurrentOptionEx(devmode, devmodeSize, feature::kSelectedFormName, &name)) ||
      !name)
    return {};
  return Utf8ToWide(name);
}

bool CFeature_PaperSize::IsSelectedFormLocal() {
  std::string type;
  return m_pManager && SUCCEEDED(m_pManager->GetCurrentOptionA(feature::kSelectedFormType, type)) && type == "Local";
}

// The custom record is held back to the end, because FormMatchesDevmode accepts it by paper number
// without comparing sizes. Tested in its turn, it could hide a user form that shares the number
// and fits exactly.
PaperFormInfo* CFeature_PaperSize::FindFormForDevmode(const DEVMODEW* devmode, DWORD devmodeSize) {
  EnsureDescriptionForms();
  PaperFormInfo* custom = nullptr;
  for (PaperFormInfo& form : m_descriptionForms) {
    if (form.formType == kFormTypeCustom)
      custom = &form;
    else if (FormMatchesDevmode(devmode, devmodeSize, form))
      return &form;
  }
  RefreshUserForms(false);
  for (PaperFormInfo& form : m_userForms)
    if (FormMatchesDevmode(devmode, devmodeSize, form)) return &form;
  return custom && FormMatchesDevmode(devmode, devmodeSize, *custom) ? custom : nullptr;
}

// The paper number settles the match except for the custom and user numbers, which say nothing
// about size. For those the size is compared in tenths of a millimetre with the remainder cut off,
// so a record width of 215940 fits a DEVMODE width of 2159.
bool CFeature_PaperSize::FormMatchesDevmode(const DEVMODEW* devmode, DWORD devmodeSize, const PaperFormInfo& form) {
  if (!TestDevmodeFields(devmode, devmodeSize, DM_PAPERSIZE)) return false;
  const DWORD paper = GetDmPaperSize(devmode, devmodeSize);
  if (paper != form.formId) return false;
  if (paper != GetCustomPaperNumber() && paper != GetUserPaperNumber()) return true;
  if (form.formType == kFormTypeCustom) return true;
  LONG length = 0, width = 0;
  // Without a readable size nothing contradicts the record, and the number is enough.
  if (FAILED(GetDmPaperLength(devmode, devmodeSize, length)) || FAILED(GetDmPaperWidth(devmode, devmodeSize, width)))
    return true;
  return form.length / kTenths == length && form.width / kTenths == width;
}

bool CFeature_PaperSize::IsOversizedPaperHidden() {
  std::string shown;
  return m_pManager && SUCCEEDED(m_pManager->GetCurrentOptionA(feature::kDisplayOversizedPaper, shown)) &&
         shown == "Off";
}

// ---------------------------------------------------------------------------
// Changes

HRESULT CFeature_PaperSize::DoSetCurrentOption(LPCSTR option, DWORD_PTR context) {
  // A plain set is handled as a change with one pair and no DEVMODE, so both take the same path
  // through the form types.
  const PRINT_FEATURE_OPTION pair{GetKeyword(), option};
  DWORD written = 0;
  DWORD scratch = 0;
  // A nonzero context is used as the address of a DWORD that receives the result, so a caller must
  // not pass any other kind of value.
  DWORD* result = context ? reinterpret_cast<DWORD*>(context) : &scratch;
  return DoChangeOption(nullptr, 0, TRUE, &pair, 1, &written, result);
}

HRESULT CFeature_PaperSize::DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                           const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                           DWORD* result) {
  using Change = HRESULT (CFeature_PaperSize::*)(const PaperFormInfo&, DEVMODEW*, DWORD, BOOL,
                                                 const PRINT_FEATURE_OPTION*, DWORD, DWORD*, DWORD*);
  // By form type.
  static constexpr Change kChanges[] = {&CFeature_PaperSize::ChangeToFixed, &CFeature_PaperSize::ChangeToCommon,
                                        &CFeature_PaperSize::ChangeToLocal, &CFeature_PaperSize::ChangeToCustom};
  if (!pairs || pairCount == 0 || !m_pManager) return E_FAIL;
  // Only the first pair picks the form. Its type is then the index into the table above, whose
  // order has to agree with the form type values, as does that of kFormTypeWords.
  const PaperFormInfo* found = FindRecordByOption(pairs[0].pszOption);
  if (!found) return E_FAIL;
  // A copy: the writes below go through the manager, which may reach this
  // feature and its lists again.
  const PaperFormInfo form = *found;
  SetFormSelection(form.formName, form.formType);
  if (form.formType < 0 || form.formType >= static_cast<LONG>(std::size(kChanges))) return E_FAIL;
  const HRESULT changed = (this->*kChanges[form.formType])(form, devmode, devmodeSize, resolveConflicts, pairs,
                                                           pairCount, pairsWritten, result);
  // From here on a read without a DEVMODE tries the stored selection first in the document sheet
  // and the job popup too.
  if (changed == S_OK) m_bSelectedByChange = true;
  return changed;
}

// A fixed size is an option of the description, so the general plug-in code can write it, with
// conflicts resolved if asked.
HRESULT CFeature_PaperSize::ChangeToFixed(const PaperFormInfo&, DEVMODEW* devmode, DWORD devmodeSize,
                                          BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs, DWORD pairCount,
                                          DWORD* pairsWritten, DWORD* result) {
  return CFeature_PlugIn::DoChangeOption(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten,
                                         result);
}

// The paper number identifies a common form by itself. The bits for length, width and form name
// are cleared, because explicit sizes left valid in a DEVMODE override its paper number.
HRESULT CFeature_PaperSize::ChangeToCommon(const PaperFormInfo& form, DEVMODEW* devmode, DWORD devmodeSize, BOOL,
                                           const PRINT_FEATURE_OPTION*, DWORD, DWORD*, DWORD*) {
  const HRESULT written =
      m_pManager->ChangeOptionSimple(devmode, devmodeSize, "dmPaperSize", std::to_string(form.formId).c_str());
  SetDmFieldBits(devmode, devmodeSize, DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME, false);
  return written;
}

// The form is written by its size under the user paper number; FormMatchesDevmode later finds the
// record again by comparing that size.
HRESULT CFeature_PaperSize::ChangeToLocal(const PaperFormInfo& form, DEVMODEW* devmode, DWORD devmodeSize, BOOL,
                                          const PRINT_FEATURE_OPTION*, DWORD, DWORD*, DWORD*) {
  return SetDmUserPaper(devmode, devmodeSize, form.width, form.length);
}

// The size comes from the two page settings and not from the record, which has none. The settings
// are in tenths of a millimetre, so a width of 2100 is passed on as 210000.
HRESULT CFeature_PaperSize::ChangeToCustom(const PaperFormInfo&, DEVMODEW* devmode, DWORD devmodeSize, BOOL,
                                           const PRINT_FEATURE_OPTION*, DWORD, DWORD*, DWORD* result) {
  LONG width = 0, length = 0;
  if (!ReadCustomSizeSetting(devmode, devmodeSize, "CustomPageWidth", width) ||
      !ReadCustomSizeSetting(devmode, devmodeSize, "CustomPageLength", length))
    return E_FAIL;
  return SetCustomSize(devmode, devmodeSize, width * kTenths, length * kTenths, result);
}

bool CFeature_PaperSize::ReadCustomSizeSetting(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature,
                                               LONG& value) {
  // Without a DEVMODE the setting is the current one.
  LPCSTR text = nullptr;
  const HRESULT read = devmode ? m_pManager->GetCurrentOptionEx(devmode, devmodeSize, feature, &text)
                               : m_pManager->GetCurrentOption(feature, &text);
  if (FAILED(read) || !text) return false;
  value = ReadSignedNumber(text);
  return true;
}

// Both parts are needed to read the selection back: FindSelectedForm searches by the name and uses
// the word "Local" to choose between a local and a common form that share it.
HRESULT CFeature_PaperSize::SetFormSelection(const std::u16string& name, LONG formType) {
  if (FAILED(m_pManager->SetCurrentOptionW(feature::kSelectedFormName, name))) return E_FAIL;
  if (formType < 0 || formType >= static_cast<LONG>(std::size(kFormTypeWords))) return E_FAIL;
  return m_pManager->SetCurrentOptionA(feature::kSelectedFormType, kFormTypeWords[formType]);
}

// ---------------------------------------------------------------------------
// The public DEVMODE's paper fields

DWORD CFeature_PaperSize::GetDmPaperSize(const DEVMODEW* devmode, DWORD devmodeSize) {
  LONG paper = 0;
  if (!ReadViewNumber(Model(CDeviceModelContainer::kPublicModel), devmode, devmodeSize, "dmPaperSize", paper)) return 0;
  // A negative or unreadable number becomes 0, so callers have a single value for no paper.
  return paper > 0 ? static_cast<DWORD>(paper) : 0;
}

HRESULT CFeature_PaperSize::GetDmPaperLength(const DEVMODEW* devmode, DWORD devmodeSize, LONG& length) {
  return ReadViewNumber(Model(CDeviceModelContainer::kPublicModel), devmode, devmodeSize, "PaperLength", length)
             ? S_OK
             : E_FAIL;
}

HRESULT CFeature_PaperSize::GetDmPaperWidth(const DEVMODEW* devmode, DWORD devmodeSize, LONG& width) {
  return ReadViewNumber(Model(CDeviceModelContainer::kPublicModel), devmode, devmodeSize, "PaperWidth", width) ? S_OK
                                                                                                               : E_FAIL;
}

// A missing text still succeeds and gives an empty name. A name of more than 256 characters is
// dropped as a whole, not shortened.
HRESULT CFeature_PaperSize::GetDmFormName(std::u16string& name) {
  CDeviceModel* view = Model(CDeviceModelContainer::kPublicModel);
  LPCSTR text = nullptr;
  if (!view || view->GetOptionFromDevmode(nullptr, 0, "dmFormName", &text) != S_OK) return E_FAIL;
  name = text ? AnsiToWide(text) : std::u16string();
  if (name.size() > 256) name.clear();
  return S_OK;
}

// Both fields are read before either output is set, so a failure leaves width and length
// unchanged. A DEVMODE length of 2970 comes back as 297000.
bool CFeature_PaperSize::GetDmPaperDimensions(LONG& width, LONG& length) {
  CDeviceModel* view = Model(CDeviceModelContainer::kPublicModel);
  LONG readLength = 0, readWidth = 0;
  if (!ReadViewNumber(view, nullptr, 0, "PaperLength", readLength) ||
      !ReadViewNumber(view, nullptr, 0, "PaperWidth", readWidth))
    return false;
  width = readWidth * kTenths;
  length = readLength * kTenths;
  return true;
}

// The counterpart of GetDmPaperDimensions for the page settings, with the same conversion and the
// same untouched outputs on failure.
bool CFeature_PaperSize::GetCustomPageSize(LONG& width, LONG& length) {
  int readWidth = 0, readLength = 0;
  if (!m_pManager || FAILED(m_pManager->GetCurrentOptionInt(feature::kCustomPageWidth, readWidth)) ||
      FAILED(m_pManager->GetCurrentOptionInt(feature::kCustomPageLength, readLength)))
    return false;
  width = readWidth * kTenths;
  length = readLength * kTenths;
  return true;
}

// The size is cut to tenths of a millimetre, so 215940 is written as 2159. FormMatchesDevmode cuts
// in the same way; rounding in only one of the two would keep a form from being recognised after
// it was chosen.
HRESULT CFeature_PaperSize::SetDmUserPaper(DEVMODEW* devmode, DWORD devmodeSize, LONG width, LONG length) {
  CDeviceModel* view = Model(CDeviceModelContainer::kPublicModel);
  if (view) {
    WriteViewText(view, devmode, devmodeSize, "dmPaperSize", std::to_string(DMPAPER_USER));
    WriteViewText(view, devmode, devmodeSize, "PaperLength", std::to_string(length / kTenths));
    WriteViewText(view, devmode, devmodeSize, "PaperWidth", std::to_string(width / kTenths));
  }
  // A DEVMODE field counts only when its bit is set, so the number and both sizes are marked
  // valid. The form name bit is cleared because the name still in the DEVMODE may belong to the
  // paper chosen before.
  SetDmFieldBits(devmode, devmodeSize, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, true);
  SetDmFieldBits(devmode, devmodeSize, DM_FORMNAME, false);
  return S_OK;
}

// Reads the current mask first, so that bits not named are kept: clearing 0x1000C from 0x1000F
// leaves 0x3. The view holds the mask as a signed number, hence the casts around the bit
// operations.
HRESULT CFeature_PaperSize::SetDmFieldBits(DEVMODEW* devmode, DWORD devmodeSize, DWORD bits, bool set) {
  CDeviceModel* view = Model(CDeviceModelContainer::kPublicModel);
  LONG fields = 0;
  if (!ReadViewNumber(view, devmode, devmodeSize, "DMFields", fields)) return E_FAIL;
  DWORD mask = static_cast<DWORD>(fields);
  mask = set ? mask | bits : mask & ~bits;
  return WriteViewText(view, devmode, devmodeSize, "DMFields", std::to_string(static_cast<LONG>(mask)));
}

// ---------------------------------------------------------------------------
// Custom size and imageable areas

bool CFeature_PaperSize::LoadCustomGeometry() { return LoadCustomSize() && LoadCustomArea(); }

// In the user context the custom size is taken from the page settings, elsewhere from the DEVMODE.
// Either way the members end up in thousandths of a millimetre, like the sizes in the records.
bool CFeature_PaperSize::LoadCustomSize() {
  if (!m_pManager) return false;
  return m_pManager->IsUserContext() ? GetCustomPageSize(m_customWidth, m_customLength)
                                     : GetDmPaperDimensions(m_customWidth, m_customLength);
}

bool CFeature_PaperSize::AdjustUserFormArea(PaperFormInfo&) { return true; }

bool CFeature_PaperSize::AdjustDescriptionFormArea(PaperFormInfo&) { return true; }

bool CFeature_PaperSize::ApplyNoMargins(PaperFormInfo&) { return true; }

bool CFeature_PaperSize::ApplySpecifiedMargins(PaperFormInfo&) { return true; }

// A second call would undo the first, so it is applied once, when a record is made.
void CFeature_PaperSize::ExchangeVerticalEdges(std::array<LONG, 4>& area) { std::swap(area[1], area[3]); }

// ---------------------------------------------------------------------------
// Option attributes

HRESULT CFeature_PaperSize::GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value,
                                               DWORD* size) {
  using Answer = HRESULT (CFeature_PaperSize::*)(PaperFormInfo&, LPCSTR, DWORD*, const void**, DWORD*);
  // The names listed here are answered from the records; any other goes to the plug-in base class.
  // A new attribute needs an entry and a method with this signature.
  static constexpr struct {
    const char* name;
    Answer answer;
  } kAnswers[] = {
      {"DisplayName", &CFeature_PaperSize::AnswerDisplayName},
      {"DisplayNameBase", &CFeature_PaperSize::AnswerDisplayNameBase},
      {"PaperDimension", &CFeature_PaperSize::AnswerPaperDimension},
      {"ImageableArea", &CFeature_PaperSize::AnswerImageableArea},
      {"FormID", &CFeature_PaperSize::AnswerFormId},
      {"FormType", &CFeature_PaperSize::AnswerFormType},
      {"FormName", &CFeature_PaperSize::AnswerFormName},
  };
  for (const auto& entry : kAnswers) {
    if (!Equals(name, entry.name)) continue;
    if (!type || !value || !size) return E_FAIL;
    // An option without a record fails here and is not passed to the base class, even if the
    // description knows it.
    PaperFormInfo* form = FindRecordByOption(option);
    return form ? (this->*entry.answer)(*form, option, type, value, size) : E_FAIL;
  }
  return CFeature_PlugIn::GetOptionAttribute(option, name, type, value, size);
}

HRESULT CFeature_PaperSize::AnswerDisplayName(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value,
                                              DWORD* size) {
  // Under DEVMODE emulation forms that come from the database are shown by their form name. Local
  // forms and the custom size keep the base name there too.
  const bool databaseForm = form.formType == kFormTypeFixed || form.formType == kFormTypeCommon;
  if (databaseForm && m_pManager->IsDevmodeEmulation()) return AnswerWide(form.formName, type, value, size);
  return AnswerDisplayNameBase(form, option, type, value, size);
}

HRESULT CFeature_PaperSize::AnswerDisplayNameBase(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value,
                                                  DWORD* size) {
  // User-defined forms are not in the description, so their text comes from the record; fixed
  // sizes and the custom size have theirs in the model.
  if (form.formType == kFormTypeCommon || form.formType == kFormTypeLocal)
    return AnswerWide(form.displayName, type, value, size);
  return CFeature_PlugIn::GetOptionAttribute(option, "DisplayName", type, value, size);
}

HRESULT CFeature_PaperSize::AnswerPaperDimension(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value,
                                                 DWORD* size) {
  // The custom size is loaded at each query, since it can change without the records being
  // rebuilt. The answer lies in a member shared by all options, so the next "PaperDimension" query
  // overwrites it and callers have to copy it.
  if (IsSpecifySize(option)) {
    if (!LoadCustomGeometry()) return E_FAIL;
    m_dimensionAnswer = {m_customWidth, m_customLength};
  } else {
    m_dimensionAnswer = {form.width, form.length};
  }
  return AnswerValue(m_dimensionAnswer.data(), kADT_SIZE, sizeof m_dimensionAnswer, type, value, size);
}

HRESULT CFeature_PaperSize::AnswerImageableArea(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value,
                                                DWORD* size) {
  if (IsSpecifySize(option)) {
    if (!LoadCustomGeometry()) return E_FAIL;
    // The custom area has a member of its own; the record's imageableArea is not used for
    // "SpecifySize".
    return AnswerValue(m_customArea.data(), kADT_RECT, sizeof m_customArea, type, value, size);
  }
  // Recomputed at every query, so that it follows the margin settings; a
  // rule that cannot be applied leaves the area as it was.
  if (form.formType == kFormTypeFixed)
    AdjustDescriptionFormArea(form);
  else
    AdjustUserFormArea(form);
  ApplyNoMargins(form);
  ApplySpecifiedMargins(form);
  // Points into the record, so for a user form the answer ends with the next refresh of
  // m_userForms.
  return AnswerValue(form.imageableArea.data(), kADT_RECT, sizeof form.imageableArea, type, value, size);
}

// Like the area, this and the two answers below point into the record itself and are to be copied
// before the list is refreshed.
HRESULT CFeature_PaperSize::AnswerFormId(PaperFormInfo& form, LPCSTR, DWORD* type, const void** value, DWORD* size) {
  return AnswerValue(&form.formId, kADT_DWORD, sizeof form.formId, type, value, size);
}

HRESULT CFeature_PaperSize::AnswerFormType(PaperFormInfo& form, LPCSTR, DWORD* type, const void** value, DWORD* size) {
  return AnswerValue(&form.formType, kADT_INT, sizeof form.formType, type, value, size);
}

HRESULT CFeature_PaperSize::AnswerFormName(PaperFormInfo& form, LPCSTR, DWORD* type, const void** value, DWORD* size) {
  return AnswerWide(form.formName, type, value, size);
}

}  // namespace Qvpf
