// The user interface's single way to the settings, the layout, the rules
// and the resources.
#include "ui/host/data_mgr.h"

#include <array>
#include <cstring>
#include <memory>

#include "framework/constraints/check_constraints_with_retry.h"
#include "framework/constraints/constraint_action.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/cst_message.h"
#include "framework/description/layout_handler.h"
#include "framework/description/resource_handler.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

// Passes calls on to the device model manager and the layout, constraint and resource handlers,
// with logic of its own in three places. Four of the setters divert UsedPSMemory through
// SetPSMemory to the core's UI services, so it never reaches the model manager by them. Picture
// attributes are read from the model manager, split in two, and their second part may go through
// the constraint handler's macros. A user's change runs as an action made by the given constraint
// handler. Apart from the resource handler in GetModelResourceString and the core UI in
// SetPSMemory, bound pointers are used unchecked, so they must be set beforehand.
constexpr char kUsedPSMemory[] = "UsedPSMemory";
constexpr char kPSMemoryFeature[] = "%PSMemory";
// The multi-string "%PSMemory", option, and its closing zero bytes fill at
// most this many bytes; longer option texts are cut.
constexpr size_t kPSMemoryBufferSize = 64;
// The size of the name's array already counts its own closing zero, so 64 - 10 - 2 leaves 52 bytes
// for the option text. The 2 stands for the zero that ends the option and the zero that ends the
// whole multi-string.
constexpr size_t kPSMemoryMaxOption = kPSMemoryBufferSize - sizeof(kPSMemoryFeature) - 2;

// A null feature is simply not this one, so callers pass it on to the model manager; strcmp itself
// must not be given a null pointer.
bool IsUsedPSMemory(LPCSTR feature) { return feature && std::strcmp(feature, kUsedPSMemory) == 0; }

// The match is exact, with the leading asterisk and the closing colon. GetOptionAttributeList
// sends these two to GetOptionImage instead of handing back the raw list.
bool IsPictureAttribute(const std::string& attribute) { return attribute == "*Bitmap:" || attribute == "*Icon:"; }

}  // namespace

HRESULT CDataMgr::GetCurrentOptionA(const std::string& feature, std::string& option) {
  return m_pDeviceModelMgr->GetCurrentOptionA(feature, option);
}

HRESULT CDataMgr::GetCurrentOptionW(const std::string& feature, std::u16string& option) {
  return m_pDeviceModelMgr->GetCurrentOptionW(feature, option);
}

HRESULT CDataMgr::GetCurrentOptionInt(const std::string& feature, int& value) {
  return m_pDeviceModelMgr->GetCurrentOptionInt(feature, value);
}

HRESULT CDataMgr::SetCurrentOptionA(const std::string& feature, const std::string& option) {
  // The name is caught before the model manager is asked, because this value goes to the core's UI
  // services. Other features take the normal path below.
  if (feature == kUsedPSMemory) {
    DWORD result = 0;
    SetPSMemory(option, &result);
    return S_OK;
  }
  return m_pDeviceModelMgr->SetCurrentOptionA(feature, option);
}

HRESULT CDataMgr::SetCurrentOptionW(const std::string& feature, const std::u16string& option) {
  return m_pDeviceModelMgr->SetCurrentOptionW(feature, option);
}

HRESULT CDataMgr::SetCurrentOptionInt(const std::string& feature, int value) {
  return m_pDeviceModelMgr->SetCurrentOptionInt(feature, value);
}

HRESULT CDataMgr::SetCurrentOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD_PTR context) {
  DWORD result = 0;
  // A null option is turned into an empty text, since a std::string must not be built from a null
  // pointer. The context has no counterpart in SetPSMemory and plays no part on this route.
  if (IsUsedPSMemory(pair.pszFeature)) return SetPSMemory(pair.pszOption ? pair.pszOption : "", &result);
  return m_pDeviceModelMgr->SetCurrentOptionPair(pair, context);
}

HRESULT CDataMgr::SetCurrentOption(LPCSTR feature, LPCSTR option, DWORD_PTR context) {
  DWORD result = 0;
  // Takes the same two routes as SetCurrentOptionPair, for callers that hold the feature and
  // option as separate pointers; a null option again becomes an empty text.
  if (IsUsedPSMemory(feature)) return SetPSMemory(option ? option : "", &result);
  return m_pDeviceModelMgr->SetCurrentOption(feature, option, context);
}

HRESULT CDataMgr::ChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                               const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten, DWORD* result) {
  // The pointer is tested before the first pair is read, so a call without pairs falls through to
  // the model manager.
  if (pairs && IsUsedPSMemory(pairs->pszFeature)) {
    DWORD ignored = 0;
    // The caller may leave out result, so a local takes its place and SetPSMemory always has
    // somewhere to let the core write. The devmode is not used on this route; the core works on
    // the UI object instead.
    return SetPSMemory(pairs->pszOption ? pairs->pszOption : "", result ? result : &ignored);
  }
  return m_pDeviceModelMgr->ChangeOption(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten,
                                         result);
}

HRESULT CDataMgr::StoreSettings(HANDLE printer, DWORD kind) { return m_pDeviceModelMgr->StoreSettings(printer, kind); }

void CDataMgr::LoadSettings(HANDLE printer, DWORD kind, bool mark, bool resetPaperFeatures) {
  m_pDeviceModelMgr->LoadSettings(printer, kind, mark, resetPaperFeatures);
}

bool CDataMgr::IsSettingsLoaded() { return m_pDeviceModelMgr->IsLoadMarked(); }

HANDLE CDataMgr::GetPrinter() { return m_pDeviceModelMgr->GetPrinter(); }

HRESULT CDataMgr::GetGlobalAttributeText(const std::string& keyword, std::string& text) {
  return m_pDeviceModelMgr->GetGlobalAttributeText(keyword, text);
}

HRESULT CDataMgr::GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                          std::vector<std::string>& values) {
  return m_pDeviceModelMgr->GetFeatureAttributeList(feature, attribute, values);
}

HRESULT CDataMgr::GetTextEntryAttributes(const std::string& feature, const std::string& attribute,
                                         std::vector<std::string>& values) {
  // For a text entry only the bitmap is special: it comes back as two values, module and resolved
  // picture name. An icon attribute asked for here is returned as the model manager lists it.
  if (attribute == "*Bitmap:") return GetTrayBitmap(feature, values);
  return m_pDeviceModelMgr->GetFeatureAttributeList(feature, attribute, values);
}

HRESULT CDataMgr::GetOptionAttributeList(const std::string& feature, const std::string& option,
                                         const std::string& attribute, std::vector<std::string>& values) {
  // Picture attributes come back as exactly two appended values, whatever form the description
  // wrote them in; other attributes keep their raw list.
  if (IsPictureAttribute(attribute)) return GetOptionImage(feature, option, attribute, values);
  return m_pDeviceModelMgr->GetOptionAttributeList(feature, option, attribute, values);
}

bool CDataMgr::GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) {
  return m_pDeviceModelMgr->GetFeatureDisplayNameW(feature, name);
}

bool CDataMgr::GetOptionDisplayNameW(const std::string& feature, const std::string& option, std::u16string& name) {
  return m_pDeviceModelMgr->GetOptionDisplayNameW(feature, option, name);
}

bool CDataMgr::GetResourceDllNames(LayoutNames& modules) { return m_pLayoutHandler->EnumResourceModules(modules); }

HMODULE CDataMgr::FindResource(const std::u16string& modules, UINT id, LPCWSTR type) {
  return m_pResourceHandler->FindResource(modules, id, type);
}

bool CDataMgr::GetString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& text) {
  return m_pResourceHandler->GetString(description, id, text);
}

bool CDataMgr::EnumTopLevels(const std::string& sheet, LayoutNames& names) {
  return m_pLayoutHandler->EnumTopLevels(sheet, names);
}

bool CDataMgr::EnumTabs(const std::string& sheet, LayoutNames& names) {
  return m_pLayoutHandler->EnumTabs(sheet, names);
}

bool CDataMgr::EnumAllLayout(const std::string& name, LayoutNames& names, bool sort) {
  return m_pLayoutHandler->EnumDescendants(name, names, sort);
}

bool CDataMgr::EnumLayout(const std::string& name, LayoutNames& names, bool ordered) {
  return m_pLayoutHandler->EnumLayout(name, names, ordered);
}

int CDataMgr::GetLayoutLevel(const std::string& name) { return m_pLayoutHandler->GetLayoutLevel(name); }

HRESULT CDataMgr::GetDefaultResourceDllName(const std::string& kind, std::u16string& module) {
  // The layout handler answers with a bool, which is turned into an HRESULT here, so a failure
  // carries no more detail than E_FAIL.
  return m_pLayoutHandler->GetDefaultResourceModule(kind, module) ? S_OK : E_FAIL;
}

HRESULT CDataMgr::GetDescriptionList(const std::string& name, std::u16string& text) {
  // The name is taken as a resource kind, such as the "String" used by
  // ChangeOptionWithDefaultCstMessage, and the text that comes back is a module name.
  return GetDefaultResourceDllName(name, text);
}

void CDataMgr::LoadResourceString(const std::u16string& module, UINT id, std::u16string& text) {
  // Cleared first so that a string left over from an earlier call cannot pass for the loaded one.
  // The method returns nothing, so an empty text is the caller's one hint that nothing was loaded.
  text.clear();
  m_pResourceHandler->LoadString(module, id, text);
}

bool CDataMgr::GetResource(const std::string& name, const std::string& attribute, std::u16string& module, UINT& id) {
  return m_pLayoutHandler->GetResource(name, attribute, module, id);
}

bool CDataMgr::GetFeature(const std::string& name, std::string& feature) {
  return m_pLayoutHandler->GetFeature(name, feature);
}

int CDataMgr::GetLayoutTypeID(const std::string& name) { return m_pLayoutHandler->GetLayoutTypeID(name); }

std::string& CDataMgr::GetLayoutAttrID(std::string& text, const std::string& attribute, const std::string& name) {
  return m_pLayoutHandler->GetLayoutAttrID(text, attribute, name);
}

bool CDataMgr::GetModelResourceString(UINT id, std::u16string& text) {
  // Bound to no resource modules, the model has no strings.
  if (m_pResourceHandler == nullptr) return false;
  // The description comes from the model manager at each call, so a description bound later is
  // picked up without telling this class.
  return m_pResourceHandler->GetString(m_pDeviceModelMgr->GetDescription(), id, text);
}

void CDataMgr::GetFeatureKeywords(std::vector<std::string>& features) {
  m_pDeviceModelMgr->GetFeatureKeywords(features);
}

HRESULT CDataMgr::GetOptionKeywords(const std::string& feature, std::vector<std::string>& options) {
  return m_pDeviceModelMgr->GetOptionKeywords(feature, options, 0);
}

HRESULT CDataMgr::GetFeatureProperty(const std::string& feature, BYTE* buffer, DWORD* size) {
  return m_pDeviceModelMgr->GetFeatureProperty(feature, buffer, size);
}

HRESULT CDataMgr::SetFeatureProperty(const std::string& feature, const BYTE* data, DWORD size) {
  return m_pDeviceModelMgr->SetFeatureProperty(feature, data, size);
}

HRESULT CDataMgr::GetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* option) {
  return m_pDeviceModelMgr->GetCurrentOptionEx(devmode, devmodeSize, feature, option);
}

std::unique_ptr<OptionMap> CDataMgr::GetAllCurrentOptions() { return m_pDeviceModelMgr->GetAllCurrentOptions(); }

void CDataMgr::SetAllCurrentOptions(const OptionMap& options) { m_pDeviceModelMgr->SetAllCurrentOptions(options); }

DEVMODEW* CDataMgr::GetPublicDevmode() { return m_pDeviceModelMgr->GetPublicDevmode(); }

HRESULT CDataMgr::GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) {
  return m_pDeviceModelMgr->GetFeatureAttribute(feature, attribute, type, data, size);
}

HRESULT CDataMgr::GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                                     DWORD* size) {
  return m_pDeviceModelMgr->GetOptionAttribute(feature, option, attribute, type, data, size);
}

DWORD CDataMgr::GetInputTypeA(const std::string& feature) { return m_pDeviceModelMgr->GetInputTypeA(feature); }

DWORD CDataMgr::GetFeatureTypeA(const std::string& feature) { return m_pDeviceModelMgr->GetFeatureTypeA(feature); }

HRESULT CDataMgr::GetSubstituteFonts(const std::string& deviceFont, std::vector<std::u16string>& faces) {
  return m_pDeviceModelMgr->GetSubstituteFonts(deviceFont, faces);
}

bool CDataMgr::CheckChangeDefault(DWORD context1, DWORD context2, const char* feature, const char* option,
                                  CWhyCstInfo& why) {
  return m_pCstHandler->CheckChangeDefault(context1, context2, feature, option, why);
}

bool CDataMgr::CheckConstraintsWithRetry(DWORD context1, DWORD context2, const char* feature, const char* option,
                                         CFinalSolutionsInfo& solutions) {
  // The namespace qualifier is needed: without it the name would find this member function, which
  // hides the free function of the same name.
  return Qvpf::CheckConstraintsWithRetry(*m_pCstHandler, context1, context2, feature, option, solutions);
}

bool CDataMgr::EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& values) {
  return m_pCstHandler->EvaluateMacro(macro, feature, values);
}

void CDataMgr::RefreshConstrainedOptions() { m_pCstHandler->RefreshConstrainedFeatures(); }

bool CDataMgr::CollectConstrainedOptionsFor(const std::string& feature, CCstOptionsInfo& options) {
  return m_pCstHandler->CollectConstrainedOptionsFor(0, 0, feature, options);
}

DWORD CDataMgr::GetConstrainedOptionList(const std::string& feature) {
  return m_pCstHandler->GetFeatureConstraintLevel(feature);
}

// The handler passed in decides on the action, not the one bound to this object, while the change
// itself is made on the bound model manager. Both handler and creator must be valid, as they are
// dereferenced here.
bool CDataMgr::ChangeOptionWithCstMessage(const std::string& feature, const std::string& option, ICstHandler* handler,
                                          CCstMessageCreator* creator) {
  // Handed first to CreateActionFor and then to Resolve, so both steps share one record of the
  // conflict; the order cannot be swapped.
  CWhyCstInfo why;
  const std::unique_ptr<CConstraintAction> action = handler->CreateActionFor(feature, option, why);
  // With no action the result is false and the setting is left alone; Resolve is not reached.
  return action && action->Resolve(feature, option, *m_pDeviceModelMgr, why, *handler, *creator);
}

bool CDataMgr::ChangeOptionWithMessageCreator(const std::string& feature, const std::string& option,
                                              ICstHandler* handler, HWND owner) {
  // Gives the interface's callers, who know only an owner window, the standard message creator
  // without having to build one.
  return ChangeOptionWithDefaultCstMessage(feature, option, handler, owner);
}

bool CDataMgr::ChangeOptionWithDefaultCstMessage(const std::string& feature, const std::string& option,
                                                 ICstHandler* handler, HWND owner) {
  std::u16string module;
  GetDefaultResourceDllName("String", module);
  // The creator lives on the stack for this one change, so nothing called below may keep a pointer
  // to it. It gets this object as its data source and the default string module for its texts.
  CCstMessageCreator creator(this, module, owner);
  return ChangeOptionWithCstMessage(feature, option, handler, &creator);
}

bool CDataMgr::ChangeOptionNumberWithCstMessage(const std::string& feature, int number, ICstHandler* handler,
                                                CCstMessageCreator* creator) {
  // Options are texts, so the number is written in plain decimal: 3 becomes "3" and must match the
  // option keyword in that form.
  return ChangeOptionWithCstMessage(feature, std::to_string(number), handler, creator);
}

bool CDataMgr::ChangeOptionNumberWithDefaultCstMessage(const std::string& feature, int number, ICstHandler* handler,
                                                       HWND owner) {
  return ChangeOptionWithDefaultCstMessage(feature, std::to_string(number), handler, owner);
}

bool CDataMgr::ChangeOptionWithCstMessageEx(const std::string& feature, const std::string& option,
                                            ICstHandler* handler) {
  CWhyCstInfo why;
  const std::unique_ptr<CConstraintAction> action = handler->CreateActionFor(feature, option, why);
  // ResolveQuietly receives neither the conflict record nor a message creator, so the record
  // serves CreateActionFor alone. As in ChangeOptionWithCstMessage, a missing action gives false.
  return action && action->ResolveQuietly(feature, option, *m_pDeviceModelMgr, *handler);
}

std::string CDataMgr::ResolvePictureMacro(const std::string& text) {
  // The empty test has to come first, because front() on an empty string is undefined. Text
  // without a leading "@" is already a picture name.
  if (text.empty() || text.front() != '@') return text;
  std::vector<std::string> results;
  // The macro is evaluated for no particular feature. Its return value is not consulted; whether
  // results were added decides the outcome.
  m_pCstHandler->EvaluateMacro(text, "", results);
  return results.empty() ? text : results.front();
}

HRESULT CDataMgr::GetTrayBitmap(const std::string& feature, std::vector<std::string>& values) {
  std::vector<std::string> found;
  const HRESULT read = m_pDeviceModelMgr->GetFeatureAttributeList(feature, "*Bitmap:", found);
  // Compared with S_OK itself, so even another success code ends the method and is handed to the
  // caller, with values untouched.
  if (read != S_OK) return read;
  // Module and picture name are both needed; further entries are ignored.
  if (found.size() < 2) return E_FAIL;
  // The two parts are appended, not assigned, so a caller that reuses its list must clear it
  // first. The module is taken as written and only the name may be a macro.
  values.push_back(found[0]);
  values.push_back(ResolvePictureMacro(found[1]));
  return S_OK;
}

HRESULT CDataMgr::GetOptionImage(const std::string& feature, const std::string& option, const std::string& attribute,
                                 std::vector<std::string>& values) {
  std::vector<std::string> found;
  const HRESULT read = m_pDeviceModelMgr->GetOptionAttributeList(feature, option, attribute, found);
  if (read != S_OK) return read;
  // Unlike the tray bitmap, an option's picture is one single string holding both parts, so a list
  // of another length is refused.
  if (found.size() != 1) return E_FAIL;
  const std::string& value = found.front();
  const size_t equals = value.find('=');
  // Splits at the first equals sign: "a.dll=Tray" gives "a.dll" and "Tray", and "a=b=c" gives "a"
  // and "b=c". Without the sign, find returns npos, substr takes the whole text, and both parts
  // are equal.
  const std::string left = value.substr(0, equals);
  const std::string right = equals == std::string::npos ? value : value.substr(equals + 1);
  values.push_back(left);
  values.push_back(ResolvePictureMacro(right));
  return S_OK;
}

HRESULT CDataMgr::SetPSMemory(const std::string& option, DWORD* result) {
  // The UI services are bound by the device property sheet; elsewhere the call fails here and
  // result keeps what the caller put in it.
  if (!m_pCoreUI) return E_FAIL;
  // The braces zero the whole buffer, and the closing zeros rely on that, since the copies below
  // write none after the option text.
  std::array<char, kPSMemoryBufferSize> buffer{};
  const size_t length = std::min(option.size(), kPSMemoryMaxOption);
  std::memcpy(buffer.data(), kPSMemoryFeature, sizeof(kPSMemoryFeature));
  std::memcpy(buffer.data() + sizeof(kPSMemoryFeature), option.data(), length);
  // For option "4096" the size is 10 + 4 + 2 = 16: the name and its zero in bytes 0 to 9, the
  // digits in 10 to 13, two zeros in 14 and 15. A text cut to 52 bytes fills the 64 exactly.
  const DWORD size = static_cast<DWORD>(sizeof(kPSMemoryFeature) + length + 2);
  return m_pCoreUI->SetOptions(m_pCoreUIObject, SETOPTIONS_FLAG_KEEP_CONFLICT, buffer.data(), size, result);
}

}  // namespace Qvpf
