// CDevmodeHandler: the defaults of a customized driver. A fresh default gets
// every customized default on first use; after every later merge the locked
// features are enforced again. A setting goes to the core driver when it
// knows the feature, else into the driver's own part.
#include <span>
#include <string>
#include <vector>

#include "framework/base/core_kind.h"
#include "framework/base/number_text.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/modify_devmode.h"
#include "framework/model/customize_info.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/dm_lite_access.h"
#include "framework/model/driver_customize_info.h"

namespace Qvpf {

namespace {

// Used when ApplyCustomizedDefaults runs with firstUse set. A keyword without a customized default
// is passed over without counting as a failure, so the list may name features a model does not
// customize.
constexpr const char* kFirstUseList[] = {"PaperSize",   "PaperType", "Resolution", "Duplex",       "Collate",
                                         "Orientation", "ColorMode", "InputBin",   "AppZoomValue", "TTOption",
                                         "Copies",      "ICMMethod", "ICMIntent"};
// The list for every later pass, where HasCustomizeFlag lets only locked features through.
constexpr const char* kEnforcedList[] = {"InputBin", "ColorMode", "TTOption", "PaperType"};
// Walked after either list on a PostScript core, with psList set: a setting the core driver
// refuses is then reported as a failure instead of being stored in the private part.
constexpr const char* kPostScriptDeviceList[] = {"MetafileSpool",  "MirroringImage",   "NegativeImage", "Orientation",
                                                 "OutputPSFormat", "OutputPSLevel",    "PageOrder",     "MultipleUp",
                                                 "PSErrorHandler", "TTDownloadFormat", "ImageOrder"};
// These go to the device model manager as current options through ApplyCustomizeInfo and never
// touch a DEVMODE.
constexpr const char* kPostScriptPrinterSettingList[] = {
    "AddEuro",         "SendCtrlDAfter", "SendCtrlDBefore",     "ConvertGraphicsTrueGray",
    "InstalledMemory", "JobTimeOut",     "MaxFontSizeAsBitmap", "MinFontSizeAsOutline",
    "OutputProtocol",  "UsedPSMemory",   "ConvertTextTrueGray", "WaitTimeOut"};

// Option names are compared exactly, case included, so "DPI600" and "dpi600" match only in their
// own tables.
struct ResolutionValue {
  const char* option;
  int dpi;  // 0: left to the device
};
constexpr ResolutionValue kPostScriptResolutions[] = {{"DPI600", 600}, {"DPI1200", 1200}};
constexpr ResolutionValue kUnidrvResolutions[] = {
    {"dpi200", 200}, {"dpi300", 300}, {"dpi600", 600}, {"dpi1200", 1200}, {"Auto", 0}};

std::string FirstOf(const std::vector<std::string>& values) { return values.empty() ? std::string() : values.front(); }

// The option's "*DdmMap:" number as decimal text; empty without one.
std::string DdmMapText(CDMLiteAccess& cache, const std::string& feature, const std::string& option) {
  // Only the first value counts. Callers use the text as an option name for the core driver, as a
  // value for the private part, or parse it back to a number.
  std::vector<std::string> values;
  if (FAILED(cache.GetOptionAttributeList(feature, option, "*DdmMap:", values)) || values.empty()) return {};
  return IntToString(static_cast<LONG>(ParseNumber(values.front())));
}

HRESULT SetCoreOption(IPrintCoreHelper* helper, DEVMODEW* devmode, const std::string& feature,
                      const std::string& option) {
  // An empty feature fails here, which is how a feature without a keyword map reaches the caller's
  // fallback.
  if (!helper || !devmode || feature.empty()) return E_FAIL;
  // The pair only points into the caller's strings, so it must not outlive this call.
  const PRINT_FEATURE_OPTION pair{feature.c_str(), option.c_str()};
  DWORD written = 0, result = 0;
  return helper->SetOptions(devmode, DWORD{devmode->dmSize} + devmode->dmDriverExtra, TRUE, &pair, 1, &written,
                            &result);
}

}  // namespace

// A feature with a customized default that is not locked is set on first use only; the user's
// later choice then survives each merge.
bool CDevmodeHandler::HasCustomizeFlag(const std::string& keyword, CDMLiteAccess& cache, bool firstUse) {
  CCustomizeInfo info(&cache);
  return firstUse ? info.HasCustomizedDefault(keyword) : info.IsLocked(keyword);
}

bool CDevmodeHandler::ApplyCustomizedDefaults(CDMLiteAccess& cache, IPrintCoreHelper* helper, bool firstUse) {
  bool result = true;
  const std::span<const char* const> list =
      firstUse ? std::span<const char* const>(kFirstUseList) : std::span<const char* const>(kEnforcedList);
  // The call stands left of the && so that one failure does not keep the remaining keywords from
  // being applied.
  for (const char* keyword : list) result = ApplyCustomizedOption(cache, keyword, helper, firstUse, false) && result;
  if (IsPostScriptCore()) {
    for (const char* keyword : kPostScriptDeviceList)
      result = ApplyCustomizedOption(cache, keyword, helper, firstUse, true) && result;
    return ApplyCustomizedResolution(cache, firstUse) && result;
  }
  result = ApplyCustomizedResolution(cache, firstUse) && result;
  // The flag is looked up under "TrueTypeFont", while the setting brought into line is "TTOption".
  if (HasCustomizeFlag("TrueTypeFont", cache, firstUse)) {
    CModifyDevmode modify(nullptr, &cache);
    result = SyncTrueTypeFont(modify, "TTOption") && result;
  }
  return result;
}

bool CDevmodeHandler::ApplyCustomizedOption(CDMLiteAccess& cache, const std::string& keyword, IPrintCoreHelper* helper,
                                            bool firstUse, bool psList) {
  const bool postScript = IsPostScriptCore();
  // Outside PostScript the paper source is looked up as "DefaultSource", for its flag, its default
  // and its maps alike.
  const std::string feature = !postScript && keyword == "InputBin" ? "DefaultSource" : keyword;
  // Nothing customized, or nothing locked on a later pass, is success; a flagged feature without a
  // default option is a failure.
  if (!HasCustomizeFlag(feature, cache, firstUse)) return true;
  std::string option;
  if (!CCustomizeInfo(&cache).GetDefaultOption(feature, option)) return false;

  const char* map = postScript ? "*PPDKeywordMap:" : "*GPDKeywordMap:";
  std::vector<std::string> values;
  cache.GetFeatureAttributeValue(feature, map, values);
  std::string coreFeature = FirstOf(values);
  // Emptied so that the feature's mapped name cannot be taken for the option's if the next lookup
  // adds nothing.
  values.clear();
  cache.GetOptionAttributeList(feature, option, map, values);
  std::string coreOption = FirstOf(values);
  if (postScript) {
    // Pages per sheet go to the core driver under its own "%" keyword, with the option given as
    // its "*DdmMap:" number instead of its name.
    if (feature == "MultipleUp") {
      coreFeature = "%PagePerSheet";
      coreOption = DdmMapText(cache, feature, option);
    }
    if (feature == "InputBin") coreFeature = "InputSlot";
    // A PostScript option without a map goes under the driver's own name; elsewhere it stays
    // empty.
    if (coreOption.empty()) coreOption = option;
  }
  if (SUCCEEDED(SetCoreOption(helper, cache.GetPublicDevmode(), coreFeature, coreOption))) return true;

  // The core driver does not take it: the driver keeps the setting itself,
  // a paper source by its DEVMODE number.
  if (coreFeature == "InputBin") option = DdmMapText(cache, feature, option);
  // These settings have no fallback in the private part, so the core driver's refusal is final. A
  // PostScript paper source always ends here, since its core feature was set to "InputSlot" above.
  if (keyword == "PaperType" || coreFeature == "InputSlot" || psList) return false;
  return SUCCEEDED(cache.SetValueText(feature, option));
}

bool CDevmodeHandler::ApplyCustomizedResolution(CDMLiteAccess& cache, bool firstUse) {
  const bool postScript = IsPostScriptCore();
  const char* feature = postScript ? "Resolution" : "DriverResolution";
  std::string value;
  // The resolution comes from the feature's current value in the cache, not from the customized
  // default; the flag only decides whether it is carried over.
  if (!HasCustomizeFlag(feature, cache, firstUse) || FAILED(cache.GetValueText(feature, value))) return true;
  const std::span<const ResolutionValue> table = postScript ? std::span<const ResolutionValue>(kPostScriptResolutions)
                                                            : std::span<const ResolutionValue>(kUnidrvResolutions);
  for (const ResolutionValue& row : table) {
    if (value != row.option) continue;
    // "Auto" succeeds without touching PrintQuality or YResolution.
    if (row.dpi == 0) return true;
    // Both fields are written even if the first fails: "dpi600" sets PrintQuality and YResolution
    // to 600, and success needs both.
    const bool quality = SUCCEEDED(cache.SetValueInt("PrintQuality", row.dpi));
    return SUCCEEDED(cache.SetValueInt("YResolution", row.dpi)) && quality;
  }
  return false;
}

bool CDevmodeHandler::ApplyApplicationTraySelection(DEVMODEW* publicDevmode, CDMLiteAccess& cache,
                                                    IPrintCoreHelper* helper, bool firstUse) {
  if (IsPostScriptCore()) return true;
  std::string method, option;
  CCustomizeInfo info(&cache);
  CCustomizeState state;
  // The tray is set here only when the selection method is "Application"; any other method, or a
  // missing one, leaves it alone and succeeds.
  if (FAILED(cache.GetValueText("PaperTraySelectionMethod", method)) || method != "Application" ||
      !info.GetCustomizeFlags("InputBin", state))
    return true;
  const WORD flags = state.GetFlags();
  // kNotChange applies on each pass, kDefaultOption on first use only. With firstUse false, a tray
  // that has just a default is left as the user set it.
  const bool applies = (firstUse && (flags & CCustomizeState::kDefaultOption)) || (flags & CCustomizeState::kNotChange);
  if (!applies || !info.GetDefaultOption("InputBin", option)) return true;
  if (SUCCEEDED(SetCoreOption(helper, publicDevmode, "InputBin", option))) return true;
  // If the core driver refuses the option, the driver keeps the tray itself by its "*DdmMap:"
  // number.
  return SUCCEEDED(cache.SetValueInt("InputBin", static_cast<int>(ParseNumber(DdmMapText(cache, "InputBin", option)))));
}

bool CDevmodeHandler::SyncCustomizedDefaults(DEVMODEW* publicDevmode, BYTE* privatePart, IPrintCoreHelper* helper) {
  bool known = false;
  const bool customized = CDriverCustomizeInfo(m_hPrinter).IsCustomizedDriver(&known);
  // Only a definite answer stops here. When the lookup cannot tell, the work goes on and
  // HasDriverCustomization decides. False therefore also means "not a customized driver", not just
  // a failed setting.
  if (known && !customized) return false;
  if (!publicDevmode || !privatePart) return false;
  // The cache must be bound to this request's DEVMODE pair first, because ApplyCustomizedDefaults
  // takes the public DEVMODE from it.
  CDMLiteAccess* cache = BindFeatureCache(publicDevmode, privatePart, helper);
  if (!cache || !cache->HasDriverCustomization()) return true;
  bool result = ApplyCustomizedDefaults(*cache, helper, false);
  if (!IsPostScriptCore()) result = ApplyApplicationTraySelection(publicDevmode, *cache, helper, false);
  return result;
}

bool CDevmodeHandler::ApplyCustomizeInfo(IDeviceModelMgr* manager) {
  // Without a manager, on another core or for a driver that is not customized there is nothing to
  // apply, which counts as success.
  if (!manager || !IsPostScriptCore() || !CDriverCustomizeInfo(manager, m_hPrinter).IsCustomizedDriver()) return true;
  CCustomizeInfo info(manager);
  HRESULT last = S_OK;
  for (const char* keyword : kPostScriptPrinterSettingList) {
    std::string option;
    // Locked or merely defaulted settings are treated alike here; one without a default option is
    // skipped and leaves the result unchanged.
    if ((info.IsLocked(keyword) || info.HasCustomizedDefault(keyword)) && info.GetDefaultOption(keyword, option))
      last = manager->SetCurrentOptionA(keyword, option);
  }
  return last == S_OK;
}

}  // namespace Qvpf
