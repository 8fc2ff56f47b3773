// One setting of the driver, named by its feature keyword.
#include "framework/model/feature.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/base/secure_value.h"
#include "framework/model/device_model.h"
#include "framework/model/device_model_container.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/driver_customize_info.h"
#include "framework/model/features/feature_kind_support.h"
#include "framework/model/macro_options.h"

namespace Qvpf {

namespace {

constexpr char kNeedOptionUpdate[] = "NeedOptionUpdate";
constexpr char kCustomizeFlag[] = "*CustomizeFlag:";
constexpr char kCustomizedDefault[] = "*CustomizedDefault:";
constexpr char kFactoryDefault[] = "*FactoryDefault:";
constexpr char kDefaultOption[] = "DefaultOption";
constexpr char kDisplayName[] = "DisplayName";
constexpr char kMacroPrefix[] = "@CM_";
constexpr char16_t kUnknownName[] = u"unknown";

// Every model of the container, in the order a value is looked for.
constexpr int kModelOrder[] = {CDeviceModelContainer::kPlugInModel, CDeviceModelContainer::kCoreModel,
                               CDeviceModelContainer::kPublicModel};

// The first model in order whose answer is S_OK; the last answer otherwise.
template <typename Call>
HRESULT AskModels(CDeviceModelContainer* models, Call call) {
  // E_FAIL stands when there is no container or none of the three models exists.
  HRESULT result = E_FAIL;
  for (int kind : kModelOrder) {
    CDeviceModel* model = models ? models->GetModel(kind) : nullptr;
    if (!model) continue;
    result = call(*model);
    // S_OK alone ends the search. S_FALSE is a success code but still lets the next model answer
    // and overwrite it: S_FALSE from the plug-in model followed by E_FAIL from the core gives
    // E_FAIL when there is no public model.
    if (result == S_OK) break;
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// CFeature

CFeature::CFeature(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, int ownerModel,
                   bool needOptionUpdate)
    : m_pModels(models),
      m_keyword(keyword),
      m_ownerModel(ownerModel),
      m_pManager(manager),
      m_bNeedOptionUpdate(needOptionUpdate) {
  // Virtual calls made from here resolve to CFeature's own versions, because the derived part is
  // not built yet. The customization is therefore read by keyword from the owner model, even for a
  // CFeature_PlugIn, whose m_node is still unset. The call uses the models, keyword, owner and
  // manager members, which the initializer list has filled by now.
  LoadCustomizedDefault();
}

void CFeature::LoadCustomizedDefault() {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  // When the manager does not report a customized driver, GetAttribute answers "None" here. The
  // parsed flags are then exactly kNone, and neither a customized default nor a lock applies.
  if (FAILED(GetAttribute(kCustomizeFlag, &type, &value, &size))) return;
  m_customizeInfo.flagText = AttributeText(value, size);
  ParseCustomizeFlag(m_customizeInfo.state, m_customizeInfo.flagText);
  if (!HasCustomizedDefault()) return;

  value = nullptr;
  // If the description has no customized default, GetAttribute falls back to the description's
  // "DefaultOption", so the feature is then held to that option.
  if (FAILED(GetAttribute(kCustomizedDefault, &type, &value, &size))) return;
  std::string text = AttributeText(value, size);
  std::string security;
  // Decoding comes before the text is stored, since the lock compares callers' options with the
  // stored text and GetCurrentOption hands it out as it is.
  if (SUCCEEDED(GetAttributeValue("*Security:", security)) && security == "Encrypt") text = DecodeSecureValue(text);
  // The text is set during construction and not changed afterwards, so the pointers into it that
  // GetCurrentOption and GetAttribute hand out stay valid as long as the feature lives.
  m_customizeInfo.customizedDefault = std::move(text);
  // For an ASCII value decoded to "A4" the size becomes 3, two characters and the terminating
  // null. Other types keep the size that was read.
  m_customizeInfo.customizedType = type;
  // A text's size follows the text kept, which decoding may have shortened.
  m_customizeInfo.customizedSize =
      type == kADT_ASCII ? static_cast<DWORD>(m_customizeInfo.customizedDefault.size() + 1) : size;
}

bool CFeature::IsLocked() const { return m_customizeInfo.state.GetFlags() & CCustomizeState::kNotChange; }

bool CFeature::HasCustomizedDefault() const {
  return m_customizeInfo.state.GetFlags() & CCustomizeState::kDefaultOption;
}

// Null when there is no container as well as when the container has no such model, so callers test
// the result before using it.
CDeviceModel* CFeature::Model(int kind) const { return m_pModels ? m_pModels->GetModel(kind) : nullptr; }

HRESULT CFeature::GetOptionList(LPCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_FAIL;
  if (m_optionList.empty()) {
    LPCSTR* raw = nullptr;
    DWORD rawCount = 0;
    // This is a virtual call: CFeature_PlugIn supplies description options or translated core
    // options here, while the macro restriction in BuildOptionList is applied to either in the
    // same way.
    if (FAILED(GetOptionKeywords(&raw, &rawCount))) return E_FAIL;
    if (FAILED(BuildOptionList(raw, rawCount, m_optionList))) return E_FAIL;
  }
  *options = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  // The caller gets the array inside m_optionList, not a copy, so it must not free it or use it
  // after the feature is gone.
  return S_OK;
}

HRESULT CFeature::GetProperty(BYTE* buffer, DWORD* size) { return DoGetProperty(buffer, size); }

HRESULT CFeature::GetCurrentOption(LPCSTR* option) {
  // The models are asked even when the feature is locked, so their failure still reaches the
  // caller. The customized default replaces a successful answer only, and an S_FALSE from the
  // models then becomes S_OK.
  const HRESULT result = DoGetCurrentOption(option);
  if (FAILED(result) || !IsLocked()) return result;
  *option = m_customizeInfo.customizedDefault.c_str();
  return S_OK;
}

HRESULT CFeature::GetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  // The lock works as in GetCurrentOption: the option in the given DEVMODE is read first, then
  // replaced by the customized default.
  const HRESULT result = DoGetCurrentOptionEx(devmode, devmodeSize, option);
  if (FAILED(result) || !IsLocked()) return result;
  *option = m_customizeInfo.customizedDefault.c_str();
  return S_OK;
}

HRESULT CFeature::ChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                               const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten, DWORD* result) {
  // The first pair alone is compared with the customized default. A null or empty pair list is not
  // refused here but goes on to DoChangeOption, which decides what it means.
  if (IsLocked() && pairs && pairCount > 0 && !Equals(pairs[0].pszOption, m_customizeInfo.customizedDefault.c_str()))
    return S_FALSE;
  return DoChangeOption(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten, result);
}

HRESULT CFeature::SetProperty(const BYTE* data, DWORD size) {
  // Binary data is not compared with the customized default, so a locked feature refuses even an
  // unchanged value, unlike the option calls.
  if (IsLocked()) return E_FAIL;
  return DoSetProperty(data, size);
}

HRESULT CFeature::SetCurrentOption(LPCSTR option, DWORD_PTR context) {
  // Setting the customized default itself passes through, so the models can still be brought to
  // hold the value the lock demands.
  if (IsLocked() && !Equals(option, m_customizeInfo.customizedDefault.c_str())) return S_FALSE;
  return DoSetCurrentOption(option, context);
}

HRESULT CFeature::GetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!name || !type || !value || !size) return E_FAIL;
  // With a customized default "A3" over a description default "A4", "DefaultOption" gives "A3"
  // here, while "*FactoryDefault:" passes this test and gives "A4" below.
  if (Equals(name, kDefaultOption) && HasCustomizedDefault()) {
    *type = m_customizeInfo.customizedType;
    *value = m_customizeInfo.customizedDefault.c_str();
    *size = m_customizeInfo.customizedSize;
    return S_OK;
  }
  const bool customizeFlag = Equals(name, kCustomizeFlag);
  if (customizeFlag) {
    // Once parsing has set any flag, the answer is the text kept at construction. During
    // construction the models are still to be asked, and the lines below do that.
    if (m_customizeInfo.state.GetFlags() != 0) return AnswerText(m_customizeInfo.flagText.c_str(), type, value, size);
    // Without a manager, or for a driver that is not customized, the description's own flag is not
    // consulted. This keeps customization keywords from taking effect in an ordinary driver.
    if (!m_pManager || !m_pManager->IsCustomizedDriver()) return AnswerText(m_noneText.c_str(), type, value, size);
  }
  // The factory default is read under the name "DefaultOption", but through DoGetAttribute, which
  // has no customization overlay.
  const HRESULT result = DoGetAttribute(Equals(name, kFactoryDefault) ? kDefaultOption : name, type, value, size);
  if (result != S_OK && customizeFlag) return AnswerText(m_noneText.c_str(), type, value, size);
  // The fallback must go to DoGetAttribute. While LoadCustomizedDefault runs, the flag is already
  // set, so GetAttribute would answer the customized default that is still empty.
  if (FAILED(result) && Equals(name, kCustomizedDefault)) return DoGetAttribute(kDefaultOption, type, value, size);
  return result;
}

HRESULT CFeature::GetAttributeReader(LPCSTR, CDDAttribute&) { return E_FAIL; }

HRESULT CFeature::GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  CDeviceModel* owner = Model(m_ownerModel);
  if (!owner) return E_FAIL;
  return owner->GetOptionAttribute(m_keyword, option, name, type, value, size);
}

HRESULT CFeature::GetOptionAttributeReader(LPCSTR, LPCSTR, CDDAttribute&) { return E_FAIL; }

DWORD CFeature::GetFeatureType() { return FeatureType::kNone; }

DWORD CFeature::GetInputType() { return InputType::kComputed; }

LPCSTR CFeature::GetKeyword() { return m_keyword; }

HRESULT CFeature::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  // Answered from the member before a model is looked up, so this attribute works even without an
  // owner model.
  if (Equals(name, kNeedOptionUpdate)) return GetNeedOptionUpdate(type, value, size);
  CDeviceModel* owner = Model(m_ownerModel);
  if (!owner) return E_FAIL;
  return owner->GetFeatureAttribute(m_keyword, name, type, value, size);
}

HRESULT CFeature::DoGetProperty(BYTE*, DWORD*) { return E_FAIL; }

HRESULT CFeature::DoGetCurrentOption(LPCSTR* option) {
  // The lambda is run by AskModels before it returns, so capturing the caller's pointer by
  // reference is sound. The same holds for the other calls below.
  return AskModels(m_pModels, [&](CDeviceModel& model) { return model.GetCurrentOption(m_keyword, option); });
}

HRESULT CFeature::DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  return AskModels(m_pModels, [&](CDeviceModel& model) {
    return model.GetOptionFromDevmode(devmode, devmodeSize, m_keyword, option);
  });
}

HRESULT CFeature::DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                 const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                 DWORD* result) {
  // The models get the pairs as they are, with no check that the first one names this feature's
  // keyword.
  return AskModels(m_pModels, [&](CDeviceModel& model) {
    return model.SetOptions(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten, result);
  });
}

HRESULT CFeature::DoSetProperty(const BYTE*, DWORD) { return E_FAIL; }

HRESULT CFeature::DoSetCurrentOption(LPCSTR option, DWORD_PTR context) {
  const PRINT_FEATURE_OPTION pair{m_keyword, option};
  // The scratch word stands in for the caller's result word when the context is 0. It has to live
  // in this scope, because the models write through the pointer during AskModels.
  DWORD scratch = 0;
  DWORD* result = ResultWord(context, scratch);
  return AskModels(m_pModels, [&](CDeviceModel& model) { return model.SetCurrentOption(&pair, result); });
}

HRESULT CFeature::GetNeedOptionUpdate(DWORD* type, const void** value, DWORD* size) {
  if (!type || !value || !size) return E_FAIL;
  *type = kADT_BOOL;
  *value = &m_bNeedOptionUpdate;
  *size = 1;
  // The value points at the member itself, one byte, so it stays readable as long as the feature
  // lives.
  return S_OK;
}

HRESULT CFeature::GetAttributeValue(LPCSTR name, std::string& value) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  const HRESULT result = DoGetAttribute(name, &type, &data, &size);
  // The text is changed on S_OK alone. A caller that tests SUCCEEDED may therefore see its own
  // initial string after S_FALSE, so it should pass an empty one.
  if (result == S_OK) value = AttributeText(data, size);
  return result;
}

HRESULT CFeature::GetOptionKeywords(LPCSTR** options, DWORD* count) {
  CDeviceModel* owner = Model(m_ownerModel);
  if (!owner) return E_FAIL;
  return owner->EnumOptions(m_keyword, options, count);
}

bool CFeature::EvaluateOptionMacro(LPCSTR keyword, std::vector<std::string>& options) {
  // Without a manager no macro can be evaluated, and false makes RestrictOptions leave the list
  // whole.
  if (!keyword || !m_pManager) return false;
  // For the keyword "PageSize" the macro asked for is "@CM_PageSize".
  return EvaluateMacroOptions(*m_pManager, std::string(kMacroPrefix) + keyword, "", options);
}

void CFeature::RestrictOptions(LPCSTR keyword, std::vector<LPCSTR>& options) {
  std::vector<std::string> allowed;
  if (!EvaluateOptionMacro(keyword, allowed)) return;
  // The null test comes first because comparing a std::string with a null pointer is undefined.
  // The options that remain keep their order, and a macro that yields none of the listed names
  // empties the list.
  std::erase_if(options, [&](LPCSTR option) {
    return !option || std::find(allowed.begin(), allowed.end(), option) == allowed.end();
  });
}

HRESULT CFeature::BuildOptionList(LPCSTR* list, DWORD count, std::vector<LPCSTR>& options) {
  options.clear();
  // A null list is a valid empty one when the count is 0. With a count it is an error, since there
  // is nothing to copy.
  if (!list) return count == 0 ? S_OK : E_FAIL;
  options.assign(list, list + count);
  // Nulls are removed here as well as in RestrictOptions, because that method returns before its
  // own null test when the macro yields nothing.
  std::erase(options, nullptr);
  RestrictOptions(m_keyword, options);
  return S_OK;
}

bool CFeature::TestDevmodeFields(const DEVMODEW* devmode, DWORD devmodeSize, DWORD mask) {
  CDeviceModel* view = Model(CDeviceModelContainer::kPublicModel);
  LPCSTR fields = nullptr;
  if (!view || view->GetOptionFromDevmode(devmode, devmodeSize, "DMFields", &fields) != S_OK || !fields) return false;
  // The model gives the fields as decimal text. "3" with mask 2 shares bit 1 and gives true; text
  // that does not start with a number reads as 0 and gives false.
  return (std::strtoul(fields, nullptr, 10) & mask) != 0;
}

// ---------------------------------------------------------------------------
// CFeature_PlugIn

CFeature_PlugIn::CFeature_PlugIn(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                 const DDNodeRef* node, bool needOptionUpdate)
    : CFeature(manager, models, keyword, CDeviceModelContainer::kPlugInModel, needOptionUpdate) {
  // The node is copied, so the caller's DDNodeRef need not outlive this call. It has to be set
  // before the lookups below, which pass its address to the model.
  if (node) m_node = *node;
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  // Without a map keyword m_mappedKeyword stays empty. That is the mark the other methods test to
  // treat the feature as one kept outside the core driver's names.
  if (!description || description->GetFeatureAttributeOfNode(&m_node, MapKeywordName(), &type, &value, &size) != S_OK)
    return;
  m_mappedKeyword = AttributeText(value, size);
  // Called from a constructor, this runs the BuildOptionMap of this class. A further derived class
  // that overrides it has to fill its map itself.
  if (!m_mappedKeyword.empty()) BuildOptionMap();
}

LPCSTR CFeature_PlugIn::MapKeywordName() const {
  return m_pModels && m_pModels->IsUnidrvCore() ? "*GPDKeywordMap:" : "*PPDKeywordMap:";
}

// A missing container counts as PostScript, in step with MapKeywordName, which then picks
// "*PPDKeywordMap:".
bool CFeature_PlugIn::IsPostScriptMapped() const { return !(m_pModels && m_pModels->IsUnidrvCore()); }

void CFeature_PlugIn::BuildOptionMap() {
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  LPCSTR* options = nullptr;
  DWORD count = 0;
  if (!description || FAILED(description->EnumOptionsOfNode(&m_node, &options, &count)) || !options) return;
  for (DWORD i = 0; i < count; ++i) {
    DWORD type = 0, size = 0;
    const void* value = nullptr;
    // An option without the map keyword gets no entry, and MapOption then passes its own name to
    // the core driver.
    if (!options[i] ||
        description->GetOptionAttributeOfNode(&m_node, options[i], MapKeywordName(), &type, &value, &size) != S_OK)
      continue;
    // emplace keeps the first entry when the description lists the same option twice.
    m_optionMap.emplace(options[i], AttributeText(value, size));
  }
}

bool CFeature_PlugIn::MapOption(LPCSTR option, std::string& mapped) {
  // A null option is looked up as empty text. The name is placed in the result first, so an option
  // that is not in the map comes back unchanged with false.
  mapped = option ? option : "";
  const auto entry = m_optionMap.find(mapped);
  if (entry == m_optionMap.end()) return false;
  mapped = entry->second;
  return true;
}

void CFeature_PlugIn::UnmapOption(LPCSTR* option) const {
  if (!*option) return;
  // Several description options may share a core name. The map is sorted by description option, so
  // if "A" and "B" both map to "X", a core answer of "X" is reported as "A". A core name without
  // an entry is left as the core gave it. The pointer handed out is the map's own key, so the
  // entry must not be removed while callers may hold it.
  for (const auto& [descriptionOption, coreOption] : m_optionMap) {
    if (coreOption != *option) continue;
    *option = descriptionOption.c_str();
    return;
  }
}

HRESULT CFeature_PlugIn::GetAttributeReader(LPCSTR subKeyword, CDDAttribute& reader) {
  // The sub-keyword is checked before the model, so an empty one gives E_INVALIDARG even when
  // there is no description model.
  if (!subKeyword || !*subKeyword) return E_INVALIDARG;
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  if (!description) return E_FAIL;
  return description->GetNodeReader(&m_node, subKeyword, reader);
}

HRESULT CFeature_PlugIn::GetOptionAttributeReader(LPCSTR option, LPCSTR subKeyword, CDDAttribute& reader) {
  if (!subKeyword || !*subKeyword) return E_INVALIDARG;
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  if (!description) return E_FAIL;
  return description->GetOptionReaderOfNode(&m_node, option, subKeyword, reader);
}

HRESULT CFeature_PlugIn::GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  HRESULT result = E_FAIL;
  if (description) result = description->GetOptionAttributeOfNode(&m_node, option, name, type, value, size);
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  // The core is asked only after the description has failed. S_FALSE from the description counts
  // as an answer and is returned.
  if (SUCCEEDED(result) || m_mappedKeyword.empty() || !core) return result;
  std::string mapped;
  MapOption(option, mapped);
  // Keyword and option are translated, but the attribute name is not: the core driver is asked for
  // the same name as the description.
  return core->GetOptionAttribute(m_mappedKeyword.c_str(), mapped.c_str(), name, type, value, size);
}

DWORD CFeature_PlugIn::GetFeatureType() {
  std::string type;
  // A failed read, or any other text, makes it a document feature.
  return SUCCEEDED(GetAttributeValue("*Featuretype:", type)) && type == "PRINTER_PROPERTY" ? FeatureType::kPrinter
                                                                                           : FeatureType::kDocument;
}

DWORD CFeature_PlugIn::GetInputType() {
  static constexpr struct {
    const char* name;
    DWORD type;
  } kInputTypes[] = {{"PickOne", InputType::kPickOne}, {"Integer", InputType::kInteger}, {"Text", InputType::kText}};
  std::string input;
  if (FAILED(GetAttributeValue("*InputType:", input))) {
    std::string action;
    // The presence of "*Action:" decides here; its text is not looked at.
    return SUCCEEDED(GetAttributeValue("*Action:", action)) ? InputType::kAction : InputType::kPickOne;
  }
  // Names are compared exactly, so text outside the table falls through to kPickOne.
  for (const auto& entry : kInputTypes)
    if (input == entry.name) return entry.type;
  return InputType::kPickOne;
}

HRESULT CFeature_PlugIn::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (Equals(name, kNeedOptionUpdate)) return GetNeedOptionUpdate(type, value, size);
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  // The outputs are cleared next so that the test after the model call sees what the model wrote,
  // not something the caller left there.
  if (!description || !type || !value) return E_FAIL;
  *type = 0;
  *value = nullptr;
  const HRESULT result = description->GetFeatureAttributeOfNode(&m_node, name, type, value, size);
  if (result == S_OK) return result;
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  // The core's display name is used in one case: the description did not answer S_OK, yet left the
  // UTF-16 text "unknown" as a placeholder. Any other unsuccessful answer is returned as it is.
  if (m_mappedKeyword.empty() || !core || !Equals(name, kDisplayName) || !*value || *type != kADT_UNICODE)
    return result;
  if (std::u16string(static_cast<const char16_t*>(*value)) != kUnknownName) return result;
  return core->GetFeatureAttribute(m_mappedKeyword.c_str(), kDisplayName, type, value, size);
}

HRESULT CFeature_PlugIn::DoGetProperty(BYTE* buffer, DWORD* size) {
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  // Binary values are addressed by the feature's keyword in the description model, not through the
  // core mapping, even for a mapped feature.
  return description ? description->GetOptionBytes(m_keyword, buffer, size) : E_FAIL;
}

HRESULT CFeature_PlugIn::DoSetProperty(const BYTE* data, DWORD size) {
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  return description ? description->SetOptionBytes(m_keyword, data, size) : E_FAIL;
}

HRESULT CFeature_PlugIn::DoGetCurrentOption(LPCSTR* option) {
  // An unmapped feature asks the models in turn under its own keyword. A mapped one asks the core
  // alone, so a value kept by another model is not seen here.
  if (m_mappedKeyword.empty()) return CFeature::DoGetCurrentOption(option);
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  if (!core) return E_FAIL;
  const HRESULT result = core->GetCurrentOption(m_mappedKeyword.c_str(), option);
  // Callers know the description's option names, so the core's name must be turned back before it
  // leaves this method.
  if (SUCCEEDED(result)) UnmapOption(option);
  return result;
}

HRESULT CFeature_PlugIn::DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  if (m_mappedKeyword.empty()) return CFeature::DoGetCurrentOptionEx(devmode, devmodeSize, option);
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  if (!core) return E_FAIL;
  // As in DoGetCurrentOption, but the value comes from the given DEVMODE instead of the core's
  // current settings.
  const HRESULT result = core->GetOptionFromDevmode(devmode, devmodeSize, m_mappedKeyword.c_str(), option);
  if (SUCCEEDED(result)) UnmapOption(option);
  return result;
}

HRESULT CFeature_PlugIn::DoSetCurrentOption(LPCSTR option, DWORD_PTR context) {
  if (m_mappedKeyword.empty()) return CFeature::DoSetCurrentOption(option, context);
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  HRESULT result = E_FAIL;
  if (core) {
    std::string mapped;
    MapOption(option, mapped);
    // The pair holds pointers into m_mappedKeyword and the local string, so that string has to
    // stay in scope until the core call returns.
    const PRINT_FEATURE_OPTION pair{m_mappedKeyword.c_str(), mapped.c_str()};
    DWORD scratch = 0;
    result = core->SetCurrentOption(&pair, ResultWord(context, scratch));
  }
  // Under the Unidrv core a value the core refuses is kept by the description.
  if (IsPostScriptMapped() || result == S_OK) return result;
  // The fallback uses the feature's own keyword and the untranslated option, and goes through the
  // models in their usual order, the plug-in model first.
  return CFeature::DoSetCurrentOption(option, context);
}

HRESULT CFeature_PlugIn::DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                        const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                        DWORD* result) {
  if (m_mappedKeyword.empty())
    return CFeature::DoChangeOption(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten, result);
  // The first pair is read and replaced below, so at least one is needed. An unmapped feature
  // leaves this decision to the models.
  if (!pairs || pairCount == 0) return E_FAIL;
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  HRESULT answer = E_FAIL;
  if (core) {
    // The caller's pairs with the first one translated, so that the core
    // reads as many pairs as the count it is given.
    std::vector<PRINT_FEATURE_OPTION> translated(pairs, pairs + pairCount);
    std::string mapped;
    MapOption(pairs[0].pszOption, mapped);
    // If the feature maps to "PaperSize" and its option "A4" to "ISOA4", the first pair becomes
    // "PaperSize" with "ISOA4". Later pairs keep the caller's names. The replaced pair points into
    // the local string, which must outlive SetOptions.
    translated[0] = {m_mappedKeyword.c_str(), mapped.c_str()};
    answer =
        core->SetOptions(devmode, devmodeSize, resolveConflicts, translated.data(), pairCount, pairsWritten, result);
  }
  if (IsPostScriptMapped() || answer == S_OK) return answer;
  // The caller's array was not touched, so the models receive the original pairs, not the
  // translated ones.
  return CFeature::DoChangeOption(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten, result);
}

HRESULT CFeature_PlugIn::GetOptionKeywords(LPCSTR** options, DWORD* count) {
  return m_mappedKeyword.empty() ? GetDescriptionOptionKeywords(options, count)
                                 : GetMappedOptionKeywords(options, count);
}

HRESULT CFeature_PlugIn::GetDescriptionOptionKeywords(LPCSTR** options, DWORD* count) {
  // An empty result is not remembered as done: the description is asked again at the next call.
  if (m_optionKeywords.empty()) {
    CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
    if (!description) return E_FAIL;
    LPCSTR* listed = nullptr;
    DWORD listedCount = 0;
    const HRESULT result = description->EnumOptionsOfNode(&m_node, &listed, &listedCount);
    if (FAILED(result)) return result;
    // The pointers are copied, not the texts, so the option names still belong to the description
    // model.
    if (listed) m_optionKeywords.assign(listed, listed + listedCount);
  }
  *options = m_optionKeywords.data();
  *count = static_cast<DWORD>(m_optionKeywords.size());
  return S_OK;
}

HRESULT CFeature_PlugIn::GetMappedOptionKeywords(LPCSTR** options, DWORD* count) {
  if (m_optionKeywords.empty()) {
    CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
    CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
    LPCSTR* coreOptions = nullptr;
    DWORD coreCount = 0;
    if (!description || !core || FAILED(core->EnumOptions(m_mappedKeyword.c_str(), &coreOptions, &coreCount)))
      return E_FAIL;
    // The core's array is copied before further model calls, so the comparison below does not
    // depend on that array staying unchanged.
    const std::vector<LPCSTR> offered =
        coreOptions ? std::vector<LPCSTR>(coreOptions, coreOptions + coreCount) : std::vector<LPCSTR>{};
    LPCSTR* listed = nullptr;
    DWORD listedCount = 0;
    // With nothing usable from the description, the core's own option names are offered. This
    // includes a failed enumeration, which is not passed on as an error.
    if (FAILED(description->EnumOptionsOfNode(&m_node, &listed, &listedCount)) || !listed || listedCount == 0) {
      m_optionKeywords = offered;
    } else {
      for (DWORD i = 0; i < listedCount; ++i) {
        // An option without a map keyword is compared under its own name, the same rule MapOption
        // follows.
        std::string mapped = listed[i] ? listed[i] : "";
        DWORD type = 0, size = 0;
        const void* value = nullptr;
        if (GetOptionAttribute(listed[i], MapKeywordName(), &type, &value, &size) == S_OK)
          mapped = AttributeText(value, size);
        // If the description lists "A" and "B", mapped to "X" and "Y", and the core offers "Y" and
        // "Z", the result is "B" alone. The description's name is stored, since MapOption
        // translates it again when it is set.
        if (std::any_of(offered.begin(), offered.end(), [&](LPCSTR core) { return Equals(core, mapped.c_str()); }))
          m_optionKeywords.push_back(listed[i]);
      }
    }
  }
  *options = m_optionKeywords.data();
  *count = static_cast<DWORD>(m_optionKeywords.size());
  return S_OK;
}

// ---------------------------------------------------------------------------
// CFeature_GpdPpd

CFeature_GpdPpd::CFeature_GpdPpd(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword)
    : CFeature(manager, models, keyword, CDeviceModelContainer::kCoreModel, false) {}

DWORD CFeature_GpdPpd::GetFeatureType() {
  std::string group;
  // The group is read from the core driver model, this feature's owner. A feature outside a group,
  // or one whose read fails, counts as a document feature.
  return SUCCEEDED(GetAttributeValue("OpenGroupType", group)) && group == "InstallableOptions" ? FeatureType::kPrinter
                                                                                               : FeatureType::kDocument;
}

}  // namespace Qvpf
