// The manager's attribute queries, display names, fonts, settings load and
// store with the resets that follow a load, the start-up rules and the hooks
// into the constraint engine.
#include <cstring>
#include <exception>

#include "framework/base/encodings.h"
#include "framework/base/narrow_text.h"
#include "framework/base/settings_kind.h"
#include "framework/base/value_state.h"
#include "framework/constraints/constraint_macro.h"
#include "framework/constraints/cst_handler.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/dd_attribute.h"
#include "framework/description/device_description_plugin.h"
#include "framework/model/customize_info.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/dme_config.h"
#include "framework/model/feature.h"
#include "framework/model/feature_names.h"
#include "framework/model/macro_options.h"

namespace Qvpf {

namespace {

// Answers queries by passing them between device models in a fixed order and turning the raw type,
// data and size answers into string lists. Named features go first to the manager's own feature
// objects, and the core model is asked only for features the manager lacks. A settings load runs
// through the models, then resets listed features to their defaults, then records the kind, so the
// resets act on the loaded values. The start-up rules begin with such a load and end in option
// changes proposed by the constraint engine, which is built on first need and shared through
// m_pCstHandler.
constexpr char kObjectDisplayName[] = "DisplayName";
constexpr char kActionKeyword[] = "*Action:";
constexpr char kCodeRange[] = "*CodeRange:";
constexpr char kSettingName[] = "SettingName";

// Attributes kept in a feature's or option's "*CodeRange:" block.
constexpr const char* kTextLimitAttributes[] = {
    "*MinMaxSb:", "*MinMaxDb:", "*InhibitCharsSb:", "*InhibitCharsDb:", "*ErrMsgID:"};

// Reset after a load of the printer-initialisation kind (7).
constexpr const char* kInitialisationFeatures[] = {"AccountingSystem", "wmLogfont", "FormFolder",
                                                   "RegionalPaperSetting", "SwitchPaperSize"};

// Reset after a load of the printer-upgrade kind (8) when the store of the
// class holds no value of its own for them.
struct StoredFeature {
  const char* keyword;
  // Passed to GetStoredValueState with the keyword to pick the store that is asked. It is numbered
  // apart from the load kinds, so a 7 here does not mean the initialisation load.
  DWORD storageClass;
};
// The same five keywords as in kInitialisationFeatures. A feature added to one list usually needs
// a decision about the other, since the two kinds of load never share a list.
constexpr StoredFeature kUpgradeFeatures[] = {
    {"AccountingSystem", 1}, {"wmLogfont", 5}, {"FormFolder", 5}, {"RegionalPaperSetting", 7}, {"SwitchPaperSize", 7}};

// Reset after every load of kinds 1 to 3, and of others when asked.
constexpr const char* kPaperFeatures[] = {"SPPaperSize", "SPPaperSize2nd", "wmPreviewPaperSize", "Units"};

// The order is the precedence: the first model that answers S_OK wins, so a value in the plug-in
// model hides one of the same name in the core and public models.
constexpr int kGlobalModelOrder[] = {CDeviceModelContainer::kPlugInModel, CDeviceModelContainer::kCoreModel,
                                     CDeviceModelContainer::kPublicModel};

// The comparison is exact and takes in the star and the colon, so "MinMaxSb" would not match
// "*MinMaxSb:".
bool IsTextLimitAttribute(const std::string& attribute) {
  for (const char* name : kTextLimitAttributes)
    if (attribute == name) return true;
  return false;
}

// These two actions carry a "*Target:" that the list queries return beside the action. Any other
// action is returned on its own.
bool OpensSomething(const std::string& action) { return action == "OpenMenu" || action == "OpenDialog"; }

// The 32-bit integers of an attribute value; false when it holds fewer.
template <size_t N>
bool ReadIntegers(const void* data, DWORD size, LONG (&values)[N]) {
  // The array comes in by reference, so sizeof gives its full byte count: a LONG[4] asks for at
  // least 16 bytes. Extra bytes are accepted and ignored.
  if (!data || size < sizeof values) return false;
  // Copied bytewise because an attribute pointer carries no promise of being aligned for a LONG.
  std::memcpy(values, data, sizeof values);
  return true;
}

// Out-parameters of one attribute query, starting as null and 0. The data is borrowed from whoever
// answered: nothing here frees it, and callers that need it longer copy it into a string.
struct Answer {
  DWORD type = 0;
  const void* data = nullptr;
  DWORD size = 0;
};

// One change the output-bin rule proposes is made at once; more than one
// refuses the start with nothing changed.
bool ApplyOutputBinRule(IDeviceModelMgr& manager, ICstHandler& engine) {
  const std::unique_ptr<ICstHandler> rule = CreateOutputBinHandler(&engine, &manager);
  // No handler means there is no rule to apply, which counts as success and lets the start go on.
  if (!rule) return true;
  CFinalSolutionsInfo proposed;
  // The proposals go into a local list, apart from the caller's solutions, so that they can be
  // counted before an option is touched.
  rule->ResolveChange(0, 0, "", "", proposed);
  const std::vector<CstFeatureOption>& pairs = proposed.GetSolutions();
  if (pairs.size() > 1) return false;
  if (pairs.size() == 1) manager.SetCurrentOptionA(pairs.front().feature, pairs.front().option);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Attributes

HRESULT CDeviceModelMgr::GetGlobalAttribute(LPCSTR name, DWORD* type, const void** data, DWORD* size) {
  if (!name || !type || !data || !size) return E_FAIL;
  // A model that is absent, or that answers with anything but S_OK, is passed over. E_FAIL comes
  // back only after the three models have been tried.
  for (int kind : kGlobalModelOrder) {
    CDeviceModel* model = Model(kind);
    if (model && model->GetGlobalAttribute(name, type, data, size) == S_OK) return S_OK;
  }
  return E_FAIL;
}

// Builds on GetGlobalAttribute and leaves text untouched when that fails or the value is not
// narrow text. A value starting with "@" is replaced by the macro's first result; if the macro
// gives none, the "@" text itself is returned with S_OK.
HRESULT CDeviceModelMgr::GetGlobalAttributeText(const std::string& name, std::string& text) {
  Answer a;
  const HRESULT result = GetGlobalAttribute(name.c_str(), &a.type, &a.data, &a.size);
  if (FAILED(result)) return result;
  // A different code from the E_FAIL of a missing attribute, so a caller can tell "not there" from
  // "there, but not text".
  if (a.type != kADT_ASCII) return E_INVALIDARG;
  text = AttributeText(a.data, a.size);
  ResolveMacroValue(text);
  return S_OK;
}

// Only the plug-in model is asked. The core and public models take no part, unlike in
// GetGlobalAttribute.
HRESULT CDeviceModelMgr::GetDescriptionBlock(LPCSTR keyword, CDDAttribute& reader) {
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  return description ? description->GetGlobalReader(keyword, reader) : E_FAIL;
}

// A feature object owned by the manager has the last word: when it fails, its result is returned
// and the core model is not tried. The core model serves only names that FindFeature does not
// know.
HRESULT CDeviceModelMgr::GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data,
                                             DWORD* size) {
  if (CFeature* object = FindFeature(feature)) return object->GetAttribute(attribute, type, data, size);
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  return core ? core->GetFeatureAttribute(feature, attribute, type, data, size) : E_FAIL;
}

// Follows the same rule as GetFeatureAttribute: the manager's feature object decides alone if it
// exists, otherwise the core model does.
HRESULT CDeviceModelMgr::GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                            const void** data, DWORD* size) {
  if (CFeature* object = FindFeature(feature)) return object->GetOptionAttribute(option, attribute, type, data, size);
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  return core ? core->GetOptionAttribute(feature, option, attribute, type, data, size) : E_FAIL;
}

// Appends to values without clearing it, so callers that read values.front() must pass an empty
// list. How many strings are added depends on the attribute: text limits give what the block
// lists, an opening action two or three, a bitmap two, and other attributes one.
HRESULT CDeviceModelMgr::GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                                 std::vector<std::string>& values) {
  CFeature* object = FindFeature(feature.c_str());
  Answer a;
  if (!object) {
    CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
    if (!core) return E_FAIL;
    // A core-model value is added as it stands. The splitting and the macro step below are for the
    // manager's own features only.
    const HRESULT result = core->GetFeatureAttribute(feature.c_str(), attribute.c_str(), &a.type, &a.data, &a.size);
    if (result != S_OK) return result;
    values.push_back(AttributeText(a.data, a.size));
    return S_OK;
  }

  if (IsTextLimitAttribute(attribute)) {
    CDDAttribute block;
    // Once the block exists the answer is S_OK even if the attribute is not in it, and the list
    // then stays as it was. Without a block the query falls through to the plain attribute.
    if (SUCCEEDED(object->GetAttributeReader(kCodeRange, block))) {
      block.GetValueList(attribute.c_str(), values);
      return S_OK;
    }
  }
  const HRESULT result = object->GetAttribute(attribute.c_str(), &a.type, &a.data, &a.size);
  if (result != S_OK) return result;
  std::string text = AttributeText(a.data, a.size);

  if (attribute == kActionKeyword) {
    // An action that opens nothing has no target to look up, so its text alone is the answer and
    // the block is not read.
    if (!OpensSomething(text)) {
      values.push_back(text);
      return S_OK;
    }
    CDDAttribute block;
    const HRESULT read = object->GetAttributeReader(kActionKeyword, block);
    if (FAILED(read)) return read;
    std::string target, activePage;
    // Neither read is checked: a missing target is still added as an empty string, which keeps the
    // target at the second position, while a missing page is left out below.
    block.GetString("*Target:", target);
    block.GetString("*ActivePage:", activePage);
    ResolveMacroValue(target);
    ResolveMacroValue(activePage);
    values.push_back(text);
    values.push_back(target);
    if (!activePage.empty()) values.push_back(activePage);
    return S_OK;
  }
  if (attribute == "*Bitmap:") {
    // Splits at the first "=", so "x.dll=12" gives "x.dll" and "12". Text without "=" is returned
    // twice, because callers expect a pair.
    const size_t equals = text.find('=');
    values.push_back(text.substr(0, equals));
    values.push_back(equals == std::string::npos ? text : text.substr(equals + 1));
    return S_OK;
  }
  if (attribute == "DefaultOption") {
    // A byte-array default (such as BYTE(16)) is given as hexadecimal text.
    Answer dataType;
    std::vector<std::string> items;
    // The hexadecimal form needs a "*DataType:" that splits into more than one item with BYTE in
    // front. If the data type is missing or has another shape, the default stays the plain text
    // read above.
    if (GetFeatureAttribute(feature.c_str(), "*DataType:", &dataType.type, &dataType.data, &dataType.size) == S_OK &&
        m_pDescription && m_pDescription->SplitValueList(AttributeText(dataType.data, dataType.size).c_str(), items) &&
        items.size() > 1 && items.front() == "BYTE")
      text = HexEncodeBytes(static_cast<const BYTE*>(a.data), a.data ? a.size : 0);
  }
  // Done after the hexadecimal step, which reads the raw bytes in a.data and not this text. A
  // macro without a result leaves the "@" text in the list.
  ResolveMacroValue(text);
  values.push_back(text);
  return S_OK;
}

// Like GetFeatureAttributeList it appends to values. The text limits and the action are read only
// from the manager's own feature, and for an unknown feature they give S_OK with nothing added.
// Other attributes go through GetOptionAttribute and can therefore come from the core model.
HRESULT CDeviceModelMgr::GetOptionAttributeList(const std::string& feature, const std::string& option,
                                                const std::string& attribute, std::vector<std::string>& values) {
  CFeature* object = FindFeature(feature.c_str());
  Answer a;
  if (IsTextLimitAttribute(attribute)) {
    if (!object) return S_OK;
    CDDAttribute block;
    const HRESULT read = object->GetOptionAttributeReader(option.c_str(), kCodeRange, block);
    if (FAILED(read)) return read;
    // Hands on the result of the list read itself, whereas the feature query reports S_OK once the
    // block is found.
    return block.GetValueList(attribute.c_str(), values);
  }
  if (attribute == kActionKeyword) {
    if (!object) return S_OK;
    const HRESULT result = object->GetOptionAttribute(option.c_str(), kActionKeyword, &a.type, &a.data, &a.size);
    if (result != S_OK) return result;
    const std::string action = AttributeText(a.data, a.size);
    if (!OpensSomething(action)) {
      values.push_back(action);
      return S_OK;
    }
    CDDAttribute block;
    const HRESULT read = object->GetOptionAttributeReader(option.c_str(), kActionKeyword, block);
    if (FAILED(read)) return read;
    std::string target;
    // Here a missing target fails the query before anything is added, and no active page is read,
    // so an opening action gives exactly two values.
    const HRESULT found = block.GetString("*Target:", target);
    if (FAILED(found)) return found;
    ResolveMacroValue(target);
    values.push_back(action);
    values.push_back(target);
    return S_OK;
  }

  if (GetOptionAttribute(feature.c_str(), option.c_str(), attribute.c_str(), &a.type, &a.data, &a.size) != S_OK)
    return E_FAIL;
  if (attribute == "PaperDimension") {
    // Two LONGs, so the value must hold at least 8 bytes. Width and height are returned in the
    // order they are stored.
    LONG size[2];
    if (!ReadIntegers(a.data, a.size, size)) return E_FAIL;
    values.push_back(std::to_string(size[0]));
    values.push_back(std::to_string(size[1]));
    return S_OK;
  }
  if (attribute == "ImageableArea") {
    // Left, top, right, bottom, given as top, bottom, right, left.
    LONG area[4];
    if (!ReadIntegers(a.data, a.size, area)) return E_FAIL;
    // For a stored area of 0, 0, 210000, 297000 the list becomes "0", "297000", "210000", "0".
    // Callers rely on this order by position, as the strings carry no labels.
    for (int index : {1, 3, 2, 0}) values.push_back(std::to_string(area[index]));
    return S_OK;
  }
  std::string text;
  // Numbers are turned into decimal text so that the list holds strings throughout. Other types
  // are read as text.
  if (a.type == kADT_DWORD) {
    if (!a.data || a.size < sizeof(DWORD)) return E_FAIL;
    DWORD number = 0;
    std::memcpy(&number, a.data, sizeof number);
    text = std::to_string(number);
  } else {
    text = AttributeText(a.data, a.size);
  }
  ResolveMacroValue(text);
  values.push_back(text);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Display names

HRESULT CDeviceModelMgr::GetFeatureDisplayName(LPCSTR feature, LPCWSTR* name) {
  // The name handed back is the attribute's own memory and not a copy. The core model is not asked
  // here, so a feature known only to it has no display name through this path.
  if (!feature || !name) return E_INVALIDARG;
  CFeature* object = FindFeature(feature);
  if (!object) return E_FAIL;
  Answer a;
  const HRESULT result = object->GetAttribute(kObjectDisplayName, &a.type, &a.data, &a.size);
  if (result != S_OK) return result;
  // The type is tested before the cast below: narrow text read as wide characters would give
  // garbage. *name is written only on success.
  if (a.type != kADT_UNICODE || !a.data) return E_FAIL;
  *name = static_cast<LPCWSTR>(a.data);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetOptionDisplayName(LPCSTR feature, LPCSTR option, LPCWSTR* name) {
  if (!feature || !option || !name) return E_INVALIDARG;
  CFeature* object = FindFeature(feature);
  if (!object) return E_FAIL;
  Answer a;
  // Same contract as GetFeatureDisplayName, with the option passed to the feature object to look
  // up.
  const HRESULT result = object->GetOptionAttribute(option, kObjectDisplayName, &a.type, &a.data, &a.size);
  if (result != S_OK) return result;
  if (a.type != kADT_UNICODE || !a.data) return E_FAIL;
  *name = static_cast<LPCWSTR>(a.data);
  return S_OK;
}

// Copies the borrowed text up to its terminator, so the caller's string no longer depends on the
// model. On failure name keeps its old content.
bool CDeviceModelMgr::GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) {
  LPCWSTR text = nullptr;
  if (FAILED(GetFeatureDisplayName(feature.c_str(), &text))) return false;
  name = text;
  return true;
}

bool CDeviceModelMgr::GetOptionDisplayNameW(const std::string& feature, const std::string& option,
                                            std::u16string& name) {
  LPCWSTR text = nullptr;
  if (FAILED(GetOptionDisplayName(feature.c_str(), option.c_str(), &text))) return false;
  name = text;
  return true;
}

// ---------------------------------------------------------------------------
// All current options

std::unique_ptr<OptionMap> CDeviceModelMgr::GetAllCurrentOptions() {
  // The map is a snapshot that SetAllCurrentOptions can put back later. It is never null, and
  // features without a current option are simply not in it.
  auto options = std::make_unique<OptionMap>();
  LPCSTR* keywords = nullptr;
  int count = 0;
  // count starts at 0, so if no array is filled in the loop does not run and the map stays empty.
  GetFeatureKeywordArray(&keywords, &count);
  for (int i = 0; i < count; ++i) {
    LPCSTR option = nullptr;
    if (SUCCEEDED(GetCurrentOption(keywords[i], &option)) && option) options->emplace(keywords[i], option);
  }
  return options;
}

// Writes only the features whose current option differs or cannot be read, which spares the others
// a needless set. Features that are not in the map keep their value.
void CDeviceModelMgr::SetAllCurrentOptions(const OptionMap& options) {
  for (const auto& [feature, option] : options) {
    std::string current;
    if (FAILED(GetCurrentOptionA(feature, current)) || current != option) SetCurrentOptionA(feature, option);
  }
}

// ---------------------------------------------------------------------------
// Fonts

HRESULT CDeviceModelMgr::GetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR* deviceFont) {
  // Substitutions are both read from and written to the core model, while the device font queries
  // below go to the plug-in model.
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  return core ? core->GetFontSubstitution(truetypeFont, deviceFont) : E_FAIL;
}

HRESULT CDeviceModelMgr::SetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR deviceFont) {
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  return core ? core->SetFontSubstitution(truetypeFont, deviceFont) : E_FAIL;
}

HRESULT CDeviceModelMgr::GetDeviceFontNames(std::vector<std::string>& fonts) {
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  LPCSTR* names = nullptr;
  DWORD count = 0;
  if (!description || FAILED(description->EnumDeviceFonts(&names, &count))) return E_FAIL;
  // Guards against a null array as well as null entries. Names are appended, so a list that is not
  // empty keeps its earlier fonts.
  for (DWORD i = 0; names && i < count; ++i)
    if (names[i]) fonts.emplace_back(names[i]);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetSubstituteFonts(const std::string& deviceFont, std::vector<std::u16string>& faces) {
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  CDDAttribute block;
  // The reader is attached to the font's "*SubstFont:" statement first, and the face names are
  // then read from the "*rcNameID:" entries within it.
  if (!description || FAILED(description->GetDeviceFontReader(deviceFont.c_str(), "*SubstFont:", block))) return E_FAIL;
  return block.GetResourceStringList("*rcNameID:", faces);
}

HRESULT CDeviceModelMgr::GetDeviceFontAttribute(LPCSTR font, LPCSTR attribute, DWORD* type, const void** data,
                                                DWORD* size) {
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  return description ? description->GetDeviceFontAttribute(font, attribute, type, data, size) : E_FAIL;
}

// Adds a single string when the font has the attribute and nothing otherwise. The text is not run
// through ResolveMacroValue.
HRESULT CDeviceModelMgr::GetDeviceFontAttributeList(const std::string& font, const std::string& attribute,
                                                    std::vector<std::string>& values) {
  Answer a;
  const HRESULT result = GetDeviceFontAttribute(font.c_str(), attribute.c_str(), &a.type, &a.data, &a.size);
  if (result != S_OK) return result;
  values.push_back(AttributeText(a.data, a.size));
  return S_OK;
}

// ---------------------------------------------------------------------------
// Settings

HRESULT CDeviceModelMgr::StoreSettings(HANDLE printer, DWORD kind) {
  std::u16string name;
  // Only the saved-setting kind needs a name, taken from the current "SettingName" option. If that
  // cannot be read, the public and core models are skipped and the plug-in part is still stored.
  if (kind == SettingsKind::kSavedSetting && SUCCEEDED(GetCurrentOptionW(kSettingName, name))) {
    for (int index : {CDeviceModelContainer::kPublicModel, CDeviceModelContainer::kCoreModel})
      if (CDeviceModel* model = Model(index)) model->StoreNamedSettings(printer, name);
  }
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  // Without the plug-in model the result is E_FAIL, even when named settings were written just
  // above.
  if (!description) return E_FAIL;
  description->StoreSettings(printer, kind);
  return S_OK;
}

void CDeviceModelMgr::LoadSettings(HANDLE printer, DWORD kind, bool mark, bool resetPaperFeatures) {
  std::u16string name;
  // The name is fetched before any model loads, because a load can replace the current options,
  // "SettingName" among them.
  if (kind == SettingsKind::kSavedSetting && SUCCEEDED(GetCurrentOptionW(kSettingName, name))) {
    for (int index : {CDeviceModelContainer::kPublicModel, CDeviceModelContainer::kCoreModel})
      if (CDeviceModel* model = Model(index)) model->LoadNamedSettings(printer, name);
  }
  if (CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel)) description->LoadSettings(printer, kind);
  // Has to follow the loads: run earlier, the defaults it sets would be overwritten by the loaded
  // values.
  ResetSettings(kind, resetPaperFeatures, 0);
  // The flag is only ever raised here. Passing false leaves an earlier mark standing.
  if (mark) m_bLoadMarked = true;
  SetSettingsKind(kind);
}

// The listed features are reset for any driver. The second step runs only for a customized one:
// the initialisation and upgrade kinds apply all customized defaults, other kinds only those of
// features marked TEMPORARY.
void CDeviceModelMgr::ResetSettings(DWORD kind, bool resetPaperFeatures, DWORD_PTR reserved) {
  ResetListedFeatures(kind, resetPaperFeatures, reserved);
  if (!m_bCustomizedDriver) return;
  if (kind == SettingsKind::kPrinterInit || kind == SettingsKind::kDriverUpgrade)
    ApplyCustomizedDefaults();
  else
    ResetTemporaryFeatures();
}

// The kinds exclude one another: initialisation and upgrade return early, so resetPaperFeatures
// has no effect on them.
void CDeviceModelMgr::ResetListedFeatures(DWORD kind, bool resetPaperFeatures, DWORD_PTR) {
  if (kind == SettingsKind::kPrinterInit) {
    for (const char* feature : kInitialisationFeatures) ApplyDefaultOption(feature);
    return;
  }
  if (kind == SettingsKind::kDriverUpgrade) {
    CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
    for (const StoredFeature& row : kUpgradeFeatures) {
      // With no plug-in model nothing can be known about the store, so the state counts as not
      // loaded and the default is applied.
      const DWORD state =
          description ? description->GetStoredValueState(row.storageClass, row.keyword) : ValueState::kNotLoaded;
      // A value the store holds in its own right gives another state and survives the upgrade.
      if (state == ValueState::kDefaulted || state == ValueState::kNotLoaded) ApplyDefaultOption(row.keyword);
    }
    return;
  }
  if (resetPaperFeatures || kind == SettingsKind::kPrinterDefault || kind == SettingsKind::kUserDefault ||
      kind == SettingsKind::kDocumentSheet)
    for (const char* feature : kPaperFeatures) ApplyDefaultOption(feature);
}

// Does nothing for an unknown feature or one without a default, so the keyword lists above may
// name features that a given printer lacks.
void CDeviceModelMgr::ApplyDefaultOption(LPCSTR feature) {
  CFeature* object = FindFeature(feature);
  Answer a;
  if (!object || object->GetAttribute("DefaultOption", &a.type, &a.data, &a.size) != S_OK) return;
  SetCurrentOptionA(feature, AttributeText(a.data, a.size));
}

// True means the feature has a customized default, not that setting it succeeded.
bool CDeviceModelMgr::ApplyCustomizedDefault(const std::string& feature) {
  if (!CCustomizeInfo(this).HasCustomizedDefault(feature)) return false;
  ApplyDefaultOption(feature.c_str());
  return true;
}

void CDeviceModelMgr::ApplyCustomizedDefaults() {
  // The loop walks m_features while options are being set, so nothing reached from here may remove
  // the entry being visited.
  for (const auto& entry : m_features) ApplyCustomizedDefault(entry.first);
}

void CDeviceModelMgr::ResetTemporaryFeatures() {
  for (const auto& entry : m_features) {
    std::vector<std::string> types;
    // Only the first value decides. A fresh list is used for each feature because the query
    // appends.
    if (SUCCEEDED(GetFeatureAttributeList(entry.first, "*OEMDataType:", types)) && !types.empty() &&
        types.front() == "TEMPORARY")
      ApplyCustomizedDefault(entry.first);
  }
}

bool CDeviceModelMgr::IsDevmodeEmulation() {
  std::string emulation;
  GetCurrentOptionA(feature::kDevmodeEmulation, emulation);
  // An option that cannot be read leaves the text empty, which is not "Off", so the decision then
  // rests on the configuration: it must exist and have formDbMode 1.
  return emulation != "Off" && m_pDmeConfig && m_pDmeConfig->formDbMode == 1;
}

// ---------------------------------------------------------------------------
// Constraint engine

std::unique_ptr<ICstHandler> CDeviceModelMgr::TakeCstHandler() { return std::move(m_pCstHandler); }

// Replaces the engine and destroys the one held before. After TakeCstHandler the member is null,
// and EnsureCstHandler builds a new engine unless one is put back here first.
void CDeviceModelMgr::SetCstHandler(std::unique_ptr<ICstHandler> handler) { m_pCstHandler = std::move(handler); }

bool CDeviceModelMgr::EnsureCstHandler() {
  if (m_pCstHandler) return true;
  CDeviceDescription_PlugIn* description = FindPrinterDescription(m_hPrinter);
  if (!description) return false;  // a description that does not load gives no engine
  m_pCstHandler = CreateCstHandler(description, this);
  return m_pCstHandler != nullptr;
}

// Builds the engine if needed and then has it work out the constrained features again. False means
// there is no engine, not that there are no constraints.
bool CDeviceModelMgr::UpdateConstraints() {
  if (!EnsureCstHandler()) return false;
  m_pCstHandler->RefreshConstrainedFeatures();
  return true;
}

bool CDeviceModelMgr::IsFeatureSelectable(const std::string& feature) {
  // The refresh runs only when there is no engine yet. An existing one answers from its last
  // refresh, so call UpdateConstraints after changing options. Without an engine every feature
  // counts as selectable.
  if (!m_pCstHandler && !UpdateConstraints()) return true;
  return m_pCstHandler->GetFeatureConstraintLevel(feature) < kCstDimout;
}

// Text that is empty or does not start with "@" is no macro and passes unchanged as a success. A
// macro with several results yields the first; on false the value is left as it was.
bool CDeviceModelMgr::ResolveMacroValue(std::string& value) {
  if (value.empty() || value.front() != '@') return true;
  std::vector<std::string> options;
  if (!EvaluateConstraintMacro(m_pDescription, this, value, "", options) || options.empty()) return false;
  value = options.front();
  return true;
}

// Gives the full list of results where ResolveMacroValue keeps one, and passes on a feature as
// context. There is no test for a leading "@" here.
bool EvaluateMacroOptions(CDeviceModelMgr& manager, const std::string& text, const std::string& feature,
                          std::vector<std::string>& options) {
  return EvaluateConstraintMacro(manager.GetDescription(), &manager, text, feature, options);
}

bool CDeviceModelMgr::ApplyStartupRules() {
  LoadSettings(m_hPrinter, SettingsKind::kJobPopup, false, false);
  // Tested after the load, so the job's settings are in place even when the rules are skipped.
  // False therefore stands for a skip as well as for a refusal.
  if (SkipStartupRules()) return false;
  CFinalSolutionsInfo solutions;
  if (!ApplyPrintingStartConstraints(solutions)) return false;
  return ApplyFinalSolutions(solutions);
}

bool CDeviceModelMgr::ApplyPrintingStartConstraints(CFinalSolutionsInfo& solutions) {
  if (!EnsureCstHandler()) return false;
  // Comes before the "Printing" query so that the engine resolves it with the output bin already
  // settled. A refusal here leaves solutions empty.
  if (!ApplyOutputBinRule(*this, *m_pCstHandler)) return false;
  m_pCstHandler->ResolveChange(0, 0, "Printing", "START", solutions);
  return true;
}

bool CDeviceModelMgr::ApplyFinalSolutions(CFinalSolutionsInfo& solutions) {
  // Applied in list order, so if a feature occurs twice the later option is the one that stays.
  for (const CstFeatureOption& pair : solutions.GetSolutions()) SetCurrentOptionA(pair.feature, pair.option);
  return true;
}

}  // namespace Qvpf
