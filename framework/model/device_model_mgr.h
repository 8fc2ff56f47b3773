// The one road by which the driver reads and writes a setting: by feature
// keyword, as option text (narrow UTF-8, wide or a number), with the
// description's attributes, display names and device fonts beside it.
//
// Results: S_OK; S_FALSE when a locked feature refused a different option;
// E_FAIL for a keyword without a feature object or a failed model call;
// E_INVALIDARG for null outputs of the array getters.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/base/settings_kind.h"
#include "framework/description/current_option_source.h"
#include "framework/description/dd_node_ref.h"
#include "framework/model/device_model_container.h"

namespace Qvpf {

class CDDAttribute;
class CDeviceDescription_PlugIn;
class CFeature;
class CFinalSolutionsInfo;
class CSlwInfo;
class ICstHandler;
struct DmeConfig;

using OptionMap = std::map<std::string, std::string>;

class IDeviceModelMgr : public ICurrentOptionSource {
 public:
  virtual ~IDeviceModelMgr() = default;

  // Binding, before Initialize.
  virtual void SetCoreHelperPS(IPrintCoreHelperPS* helper) = 0;
  virtual void SetCoreHelperUni(IPrintCoreHelperUni* helper) = 0;
  virtual void SetDescription(CDeviceDescription_PlugIn* description) = 0;
  virtual void SetPublicDevmode(DEVMODEW* devmode) = 0;
  virtual void SetPrivateDevmode(BYTE* privatePart) = 0;
  virtual HRESULT Initialize(bool userContext, DWORD_PTR reserved1, DWORD_PTR reserved2) = 0;

  // Current options (GetCurrentOptionA too, which the layout readers ask).
  virtual HRESULT GetFeatureProperty(const std::string& feature, BYTE* buffer, DWORD* size) = 0;
  virtual HRESULT GetCurrentOptionW(const std::string& feature, std::u16string& option) = 0;
  virtual HRESULT GetCurrentOptionInt(const std::string& feature, int& value) = 0;
  virtual HRESULT GetCurrentOption(LPCSTR feature, LPCSTR* option) = 0;
  virtual HRESULT GetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* option) = 0;
  virtual HRESULT ChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                               const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                               DWORD* result) = 0;
  virtual HRESULT SetFeatureProperty(const std::string& feature, const BYTE* data, DWORD size) = 0;
  virtual HRESULT SetCurrentOptionW(const std::string& feature, const std::u16string& option) = 0;
  virtual HRESULT SetCurrentOptionInt(const std::string& feature, int value) = 0;
  virtual HRESULT SetCurrentOptionA(const std::string& feature, const std::string& option) = 0;
  virtual HRESULT SetCurrentOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD_PTR context) = 0;
  virtual HRESULT SetCurrentOption(LPCSTR feature, LPCSTR option, DWORD_PTR context) = 0;
  virtual HRESULT ChangeOptionSimple(DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR option) = 0;

  // Keywords.
  virtual void GetFeatureKeywords(std::vector<std::string>& features) = 0;
  virtual void GetFeatureKeywordList(std::list<std::string>& features) = 0;
  virtual HRESULT GetFeatureKeywordArray(LPCSTR** features, int* count) = 0;
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& options, int variant) = 0;
  virtual HRESULT GetOptionKeywordList(const std::string& feature, std::list<std::string>& options, int variant) = 0;
  virtual HRESULT GetOptionKeywordArray(LPCSTR feature, LPCSTR** options, int* count, int variant) = 0;

  // Attributes; list values are appended in description order.
  virtual HRESULT GetGlobalAttributeText(const std::string& name, std::string& text) = 0;
  virtual HRESULT GetGlobalAttribute(LPCSTR name, DWORD* type, const void** data, DWORD* size) = 0;
  virtual HRESULT GetDescriptionBlock(LPCSTR keyword, CDDAttribute& reader) = 0;
  virtual HRESULT GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                          std::vector<std::string>& values) = 0;
  virtual HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data,
                                      DWORD* size) = 0;
  virtual HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option,
                                         const std::string& attribute, std::vector<std::string>& values) = 0;
  virtual HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                                     DWORD* size) = 0;
  // 1 document feature, 2 printer feature, 0 without a feature object.
  virtual DWORD GetFeatureTypeA(const std::string& feature) = 0;
  virtual DWORD GetFeatureType(LPCSTR feature) = 0;
  // 11 without a feature object.
  virtual DWORD GetInputTypeA(const std::string& feature) = 0;
  virtual DWORD GetInputType(LPCSTR feature) = 0;
  virtual int GetOptionIndexA(const std::string& feature, const std::string& option) = 0;
  virtual int GetOptionIndex(LPCSTR feature, LPCSTR option) = 0;

  // Display names.
  virtual bool GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) = 0;
  virtual HRESULT GetFeatureDisplayName(LPCSTR feature, LPCWSTR* name) = 0;
  virtual bool GetOptionDisplayNameW(const std::string& feature, const std::string& option, std::u16string& name) = 0;
  virtual HRESULT GetOptionDisplayName(LPCSTR feature, LPCSTR option, LPCWSTR* name) = 0;

  // Every feature's current option, and all of them set back at once.
  virtual std::unique_ptr<OptionMap> GetAllCurrentOptions() = 0;
  virtual void SetAllCurrentOptions(const OptionMap& options) = 0;
  virtual HRESULT StoreSettings(HANDLE printer, DWORD kind) = 0;
  virtual void LoadSettings(HANDLE printer, DWORD kind, bool mark, bool resetPaperFeatures) = 0;

  virtual void SetPrinter(HANDLE printer) = 0;
  virtual HANDLE GetPrinter() = 0;
  virtual CDeviceDescription_PlugIn* GetDescription() = 0;
  virtual bool IsLoadMarked() = 0;

  // Fonts.
  virtual HRESULT GetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR* deviceFont) = 0;
  virtual HRESULT SetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR deviceFont) = 0;
  virtual DEVMODEW* GetPublicDevmode() = 0;
  virtual HRESULT GetDeviceFontNames(std::vector<std::string>& fonts) = 0;
  virtual HRESULT GetSubstituteFonts(const std::string& deviceFont, std::vector<std::u16string>& faces) = 0;
  virtual HRESULT GetDeviceFontAttributeList(const std::string& font, const std::string& attribute,
                                             std::vector<std::string>& values) = 0;
  virtual HRESULT GetDeviceFontAttribute(LPCSTR font, LPCSTR attribute, DWORD* type, const void** data,
                                         DWORD* size) = 0;

  virtual DWORD GetSettingsKind() = 0;
  virtual bool IsUserContext() = 0;
  virtual bool IsDevmodeEmulation() = 0;
  virtual CSlwInfo* GetSlwInfo() = 0;
  virtual bool IsCustomizedDriver() = 0;
};

// The manager's feature keywords, borrowed for the manager's life, for a
// caller that only reads them (no copy of each keyword); empty when it
// lists none.
std::span<const LPCSTR> FeatureKeywordsOf(IDeviceModelMgr& manager);
// Whether `feature` is one of them.
bool ListsFeature(IDeviceModelMgr& manager, std::string_view feature);

// A 16-bit number that names one setting for typed access by outside clients.
using DdmItemId = WORD;

// The manager itself: it owns the device models of its printer (the
// description, the core driver's GPD or PPD, the public DEVMODE), one feature
// object per keyword, the constraint engine, the secure-marking block and the
// DEVMODE-emulation configuration.
//
// Calling order: construct; bind the printer, the DEVMODE, its private part,
// exactly one core helper and the description; Initialize; LoadSettings with
// the settings kind needed; then any get, set or query. Binding again and
// calling Initialize or Activate re-binds the models and keeps the features.
// Setting a value never runs the constraint engine; only the start-up rules
// consult it from inside the manager. One thread at a time per manager.
class CDeviceModelMgr : public IDeviceModelMgr {
 public:
  CDeviceModelMgr();
  ~CDeviceModelMgr() override;
  CDeviceModelMgr(const CDeviceModelMgr&) = delete;
  CDeviceModelMgr& operator=(const CDeviceModelMgr&) = delete;

  void SetCoreHelperPS(IPrintCoreHelperPS* helper) override;
  void SetCoreHelperUni(IPrintCoreHelperUni* helper) override;
  void SetDescription(CDeviceDescription_PlugIn* description) override;
  void SetPublicDevmode(DEVMODEW* devmode) override;
  void SetPrivateDevmode(BYTE* privatePart) override;
  // The first call creates the models and builds the features (E_FAIL
  // without a description or core model, or when either cannot list its
  // features); later calls only hand the models the new bindings.
  HRESULT Initialize(bool userContext, DWORD_PTR reserved1, DWORD_PTR reserved2) override;

  // A keyword without a feature object answers E_FAIL, except under the
  // PostScript core once initialised, where the core driver answers.
  HRESULT GetFeatureProperty(const std::string& feature, BYTE* buffer, DWORD* size) override;
  HRESULT GetCurrentOptionW(const std::string& feature, std::u16string& option) override;
  HRESULT GetCurrentOptionInt(const std::string& feature, int& value) override;
  HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) override;
  HRESULT GetCurrentOption(LPCSTR feature, LPCSTR* option) override;
  HRESULT GetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* option) override;
  HRESULT ChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                       DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;
  HRESULT SetFeatureProperty(const std::string& feature, const BYTE* data, DWORD size) override;
  HRESULT SetCurrentOptionW(const std::string& feature, const std::u16string& option) override;
  HRESULT SetCurrentOptionInt(const std::string& feature, int value) override;
  // Any result but S_OK, the refusal of a locked feature included, is E_FAIL.
  HRESULT SetCurrentOptionA(const std::string& feature, const std::string& option) override;
  HRESULT SetCurrentOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD_PTR context) override;
  // The context is the address of the models' result word (0: none wanted).
  HRESULT SetCurrentOption(LPCSTR feature, LPCSTR option, DWORD_PTR context) override;
  HRESULT ChangeOptionSimple(DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR option) override;

  // Description features in description order, then core-only features in
  // core order.
  void GetFeatureKeywords(std::vector<std::string>& features) override;
  void GetFeatureKeywordList(std::list<std::string>& features) override;
  HRESULT GetFeatureKeywordArray(LPCSTR** features, int* count) override;
  HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& options, int variant) override;
  HRESULT GetOptionKeywordList(const std::string& feature, std::list<std::string>& options, int variant) override;
  HRESULT GetOptionKeywordArray(LPCSTR feature, LPCSTR** options, int* count, int variant) override;

  HRESULT GetGlobalAttributeText(const std::string& name, std::string& text) override;
  HRESULT GetGlobalAttribute(LPCSTR name, DWORD* type, const void** data, DWORD* size) override;
  HRESULT GetDescriptionBlock(LPCSTR keyword, CDDAttribute& reader) override;
  HRESULT GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                  std::vector<std::string>& values) override;
  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;
  HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option, const std::string& attribute,
                                 std::vector<std::string>& values) override;
  HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                             DWORD* size) override;
  DWORD GetFeatureTypeA(const std::string& feature) override;
  DWORD GetFeatureType(LPCSTR feature) override;
  DWORD GetInputTypeA(const std::string& feature) override;
  DWORD GetInputType(LPCSTR feature) override;
  int GetOptionIndexA(const std::string& feature, const std::string& option) override;
  // The option's place in the list; the list's length for an option not in
  // it; 0 without a feature object or options.
  int GetOptionIndex(LPCSTR feature, LPCSTR option) override;

  bool GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) override;
  HRESULT GetFeatureDisplayName(LPCSTR feature, LPCWSTR* name) override;
  bool GetOptionDisplayNameW(const std::string& feature, const std::string& option, std::u16string& name) override;
  HRESULT GetOptionDisplayName(LPCSTR feature, LPCSTR option, LPCWSTR* name) override;

  std::unique_ptr<OptionMap> GetAllCurrentOptions() override;
  void SetAllCurrentOptions(const OptionMap& options) override;
  // Kind 5 also stores and loads the saved setting named by "SettingName".
  HRESULT StoreSettings(HANDLE printer, DWORD kind) override;
  // Every load ends with the resets of the kind, then records the kind.
  void LoadSettings(HANDLE printer, DWORD kind, bool mark, bool resetPaperFeatures) override;

  void SetPrinter(HANDLE printer) override;
  HANDLE GetPrinter() override { return m_hPrinter; }
  CDeviceDescription_PlugIn* GetDescription() override { return m_pDescription; }
  bool IsLoadMarked() override { return m_bLoadMarked; }

  HRESULT GetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR* deviceFont) override;
  HRESULT SetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR deviceFont) override;
  DEVMODEW* GetPublicDevmode() override { return m_pPublicDevmode; }
  HRESULT GetDeviceFontNames(std::vector<std::string>& fonts) override;
  HRESULT GetSubstituteFonts(const std::string& deviceFont, std::vector<std::u16string>& faces) override;
  HRESULT GetDeviceFontAttributeList(const std::string& font, const std::string& attribute,
                                     std::vector<std::string>& values) override;
  HRESULT GetDeviceFontAttribute(LPCSTR font, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;

  DWORD GetSettingsKind() override { return m_dwSettingsKind; }
  bool IsUserContext() override { return m_bUserContext; }
  // "DevmodeEmulation" is not "Off" and the configuration's form-database
  // mode is 1.
  bool IsDevmodeEmulation() override;
  CSlwInfo* GetSlwInfo() override { return m_pSlwInfo.get(); }
  bool IsCustomizedDriver() override { return m_bCustomizedDriver; }

  // Re-binds the models; E_FAIL when the features were never built.
  virtual HRESULT Activate(bool userContext, DWORD_PTR reserved1, DWORD_PTR reserved2);
  virtual DmeConfig* GetDmeConfig() { return m_pDmeConfig.get(); }
  virtual IPrintCoreHelperPS* GetCoreHelperPS() { return m_pPsHelper; }
  virtual IPrintCoreHelperUni* GetCoreHelperUni() { return m_pUniHelper; }

  // Typed access by DEVMODE item, served by the DEVMODE-bound manager:
  // E_FAIL, nothing, 0 and false here.
  virtual HRESULT SetItemInt(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value);
  virtual HRESULT GetItemInt(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value);
  virtual HRESULT SetItemText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCSTR text, DWORD length);
  virtual HRESULT GetItemTextRef(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCWSTR* text);
  virtual HRESULT GetItemText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPSTR buffer, DWORD* length);
  virtual HRESULT SetItemLogFontW(DdmItemId id, LOGFONTW font);
  virtual HRESULT SetItemLogFontA(DdmItemId id, LOGFONTA font);
  virtual HRESULT GetItemLogFontW(DdmItemId id, LOGFONTW* font);
  virtual HRESULT GetItemLogFontA(DdmItemId id, LOGFONTA* font);
  virtual void GetAllItemIds(std::list<DdmItemId>& ids);
  virtual DWORD GetItemValueType(DdmItemId id, DWORD* type);
  virtual bool GetItemValueList(DdmItemId id, std::list<LONG>& values);

  // Loads the print-time settings (kind 4) and applies what the constraints
  // written for the start of printing propose; false when the engine is
  // missing or a rule cannot be applied.
  virtual bool ApplyStartupRules();
  // Creates the engine on first need and has it collect the feature levels
  // again; false without an engine.
  virtual bool UpdateConstraints();
  // False for a feature the constraints dim out or hide; true without an
  // engine.
  virtual bool IsFeatureSelectable(const std::string& feature);
  virtual void SetPublicPaperSize(SHORT paperSize, DWORD given);
  virtual void GetPublicPaperSize(SHORT* paperSize, DWORD* given);
  // Nonzero stops the start-up rules after the settings are loaded.
  virtual BOOL SkipStartupRules() { return FALSE; }
  virtual bool ApplyPrintingStartConstraints(CFinalSolutionsInfo& solutions);
  // Sets every proposed pair in order; true.
  virtual bool ApplyFinalSolutions(CFinalSolutionsInfo& solutions);
  virtual void SetSettingsKind(DWORD kind) { m_dwSettingsKind = kind; }
  // A value beginning with "@" becomes the first option its macro yields;
  // false, the value unchanged, when the macro yields none.
  virtual bool ResolveMacroValue(std::string& value);
  // A plain feature for every public-DEVMODE field without a feature object.
  virtual void AddPublicModelFeatures();
  virtual void ResetListedFeatures(DWORD kind, bool resetPaperFeatures, DWORD_PTR reserved);
  virtual void ResetSettings(DWORD kind, bool resetPaperFeatures, DWORD_PTR reserved);
  virtual void ApplyCustomizedDefaults();
  virtual void ResetTemporaryFeatures();
  virtual bool ApplyCustomizedDefault(const std::string& feature);
  virtual void ApplyDefaultOption(LPCSTR feature);

  // The feature object of the keyword, or null; never asks the models.
  CFeature* FindFeature(LPCSTR feature);

  // The constraint handler, null until first needed. The render plug-in
  // moves it to the manager of a new PDEV when a device context is reset.
  ICstHandler* GetCstHandler() { return m_pCstHandler.get(); }
  std::unique_ptr<ICstHandler> TakeCstHandler();
  void SetCstHandler(std::unique_ptr<ICstHandler> handler);

 private:
  bool BuildFeatures();
  // Keeps the description features whose core counterpart exists (or that
  // have none) and records the core keywords they map.
  void MatchDescriptionFeatures(std::vector<DDNodeRef>& nodes, const std::vector<LPCSTR>& coreKeywords,
                                std::vector<LPCSTR>& mappedCoreKeywords);
  void CollectCoreOnlyFeatures(const std::vector<LPCSTR>& coreKeywords, const std::vector<LPCSTR>& mappedCoreKeywords);
  void CreateFeature(const DDNodeRef& node);
  void CreateCoreFeatures();
  // The first object of a keyword stays; a later one is destroyed.
  void InsertFeature(std::unique_ptr<CFeature> feature);
  void RebindModels();
  bool EnsureCstHandler();
  // The core model when it answers for keywords without a feature object.
  CDeviceModel* FallbackModel();
  CDeviceModel* Model(int kind) { return m_models.GetModel(kind); }

  DWORD m_dwSettingsKind = SettingsKind::kNone;
  HANDLE m_hPrinter = nullptr;
  bool m_bLoadMarked = false;
  DEVMODEW* m_pPublicDevmode = nullptr;                 // not owned
  IPrintCoreHelperPS* m_pPsHelper = nullptr;            // not owned
  IPrintCoreHelperUni* m_pUniHelper = nullptr;          // not owned
  CDeviceDescription_PlugIn* m_pDescription = nullptr;  // not owned
  BYTE* m_pPrivateDevmode = nullptr;                    // not owned
  CDeviceModelContainer m_models;
  std::unordered_map<std::string, std::unique_ptr<CFeature>> m_features;
  // Into the description's texts or into m_coreOnlyKeywords, which is never
  // changed once these point into it.
  std::vector<LPCSTR> m_featureKeywords;
  std::vector<std::string> m_coreOnlyKeywords;
  DWORD m_dwDescriptionFeatureCount = 0;
  std::unique_ptr<ICstHandler> m_pCstHandler;
  SHORT m_sPublicPaperSize = 0;
  DWORD m_dwPublicPaperSizeGiven = 0;
  std::unique_ptr<CSlwInfo> m_pSlwInfo;
  std::unique_ptr<DmeConfig> m_pDmeConfig;
  bool m_bUserContext = false;
  bool m_bReady = false;
  bool m_bCustomizedDriver = false;
};

}  // namespace Qvpf

// Exported by the user-interface plug-in; does nothing.
extern "C" void Pr_NotStealModule();
