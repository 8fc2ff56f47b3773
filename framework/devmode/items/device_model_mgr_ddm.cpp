// The device model manager with typed access to single settings by 16-bit
// DEVMODE-item id, for clients that do not know the feature keywords (the
// private data escape, the render plug-in's device set-up).
#include "framework/devmode/items/device_model_mgr_ddm.h"

#include <utility>

#include "framework/base/number_text.h"
#include "framework/devmode/items/ddm_adapter_groups.h"
#include "framework/devmode/items/ddm_adapter_simple_map.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

// Routes typed reads and writes of single settings, named by a 16-bit id, to the adapter object
// that serves the id. Loading settings builds the adapters once; registering one stores it in an
// owning list and enters its ids in a map of plain pointers. Every typed operation then looks up
// the map and forwards its arguments. Registration order matters, since the first adapter to
// report an id keeps it, and the set depends on the model and the "PDLKind" read while building.
CDeviceModelMgrDdm::~CDeviceModelMgrDdm() {
  // The map goes first because it points into the adapter list, and the adapters go before the
  // feature object because the simple-map adapter was given a pointer to it.
  DestroyAdapterMap();
  m_adapters.clear();
  m_pDdmFeature.reset();
}

void CDeviceModelMgrDdm::LoadSettings(HANDLE printer, DWORD kind, bool mark, bool) {
  CDeviceModelMgr::LoadSettings(printer, kind, mark, false);
  // The base load has to come first, since building the adapters reads the model id and the
  // current "PDLKind".
  EnsureDdmAdapters();
}

// Later calls return at once, so a "PDLKind" changed after the first build does not change the
// adapter set.
void CDeviceModelMgrDdm::EnsureDdmAdapters() {
  if (m_bAdaptersBuilt) return;
  // The feature object must exist before the build, which hands its pointer to the first adapter.
  if (!m_pDdmFeature) m_pDdmFeature = std::make_unique<CDdmFeature>(this);
  BuildDdmAdapters();
  m_bAdaptersBuilt = true;
}

void CDeviceModelMgrDdm::RegisterDdmAdapter(std::unique_ptr<CDdmAdapter> adapter) {
  // The pointer is taken before the move empties the parameter. It stays valid as the list grows,
  // because only the unique_ptr moves, not the adapter.
  CDdmAdapter* registered = adapter.get();
  m_adapters.push_back(std::move(adapter));
  DdmIdList ids;
  registered->AddServedIds(ids);
  for (const DdmItemId id : ids) {
    // emplace leaves an existing entry alone, and that is what makes the first registered adapter
    // win.
    if (id != 0) m_adapterMap.emplace(id, registered);
  }
}

// Returns a pointer the manager still owns, or null for an unknown id, which is the answer for
// every id until the adapters are built.
CDdmAdapter* CDeviceModelMgrDdm::FindAdapter(DdmItemId id) {
  const auto found = m_adapterMap.find(id);
  return found == m_adapterMap.end() ? nullptr : found->second;
}

HRESULT CDeviceModelMgrDdm::SetItemInt(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->SetValue(devmode, devmodeSize, id, value) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::GetItemInt(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->GetValue(devmode, devmodeSize, id, value) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::SetItemText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCSTR text, DWORD length) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->SetFromText(devmode, devmodeSize, id, text, length) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::GetItemTextRef(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCWSTR* text) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->GetOptionValue(devmode, devmodeSize, id, text) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::GetItemText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPSTR buffer,
                                        DWORD* length) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->GetAsText(devmode, devmodeSize, id, buffer, length) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::SetItemLogFontW(DdmItemId id, LOGFONTW font) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->SetLogFontW(id, font) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::SetItemLogFontA(DdmItemId id, LOGFONTA font) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->SetLogFontA(id, font) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::GetItemLogFontW(DdmItemId id, LOGFONTW* font) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->GetLogFontW(id, font) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::GetItemLogFontA(DdmItemId id, LOGFONTA* font) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->GetLogFontA(id, font) : E_FAIL;
}

// Asks the adapters rather than the map, so ids lost to an earlier adapter are listed as well.
void CDeviceModelMgrDdm::GetAllItemIds(std::list<DdmItemId>& ids) {
  for (const auto& adapter : m_adapters) {
    DdmIdList served;
    adapter->AddServedIds(served);
    ids.insert(ids.end(), served.begin(), served.end());
  }
}

DWORD CDeviceModelMgrDdm::GetItemValueType(DdmItemId id, DWORD* type) {
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter ? adapter->GetValueType(id, type) : 0;
}

bool CDeviceModelMgrDdm::GetItemValueList(DdmItemId id, std::list<LONG>& values) {
  // The list is emptied before the lookup, so it ends up empty for an id without an adapter too.
  values.clear();
  CDdmAdapter* adapter = FindAdapter(id);
  return adapter && adapter->GetValueList(id, values);
}

// A fold over the comma operator runs left to right, so the order of the template arguments is the
// order of registration and of precedence.
template <typename... Adapters>
void CDeviceModelMgrDdm::RegisterEach() {
  (RegisterDdmAdapter(std::make_unique<Adapters>(this)), ...);
}

// The order decides which adapter serves an id two of them report.
void CDeviceModelMgrDdm::BuildDdmAdapters() {
  std::string modelId;
  // The mask drops the lowest four bits, so models 0x1231 and 0x123F both belong to family 0x1230.
  // An unreadable model id gives family 0.
  const WORD family =
      SUCCEEDED(GetGlobalAttributeText("*ModelID:", modelId)) ? static_cast<WORD>(ParseNumber(modelId) & 0xFFF0) : 0;
  RegisterDdmAdapter(std::make_unique<CDdmAdapter_SimpleMap>(this, m_pDdmFeature.get()));
  const auto add = [this](std::unique_ptr<CDdmAdapter> adapter) { RegisterDdmAdapter(std::move(adapter)); };
  ForEachDdmAdapter(DdmOptionTableGroup{}, this, add);
  RegisterEach<CDdmAdpt_NupType, CDdmAdpt_DMFields, CDdmAdpt_FormName, CDdmAdpt_PunchHoleSetting, CDdmAdpt_FoldingType,
               CDdmAdpt_ResolutionPQYR, CDdmAdpt_PrintQuality, CDdmAdpt_PaperWidthLength, CDdmAdpt_DriverVersion,
               CDdmAdpt_DMDriverVersion>();
  ForEachDdmAdapter(DdmDeviceItemsGroup{}, this, add);
  // Just one of the two tray module adapters is registered, so they never compete for an id.
  if (IsFixedTrayModuleFamily(family)) {
    RegisterEach<CDdmAdpt_TrayModuleSelect_Kisyu>();
  } else {
    RegisterEach<CDdmAdpt_TrayModuleSelect>();
  }
  ForEachDdmAdapter(DdmPaperItemsGroup{}, this, add);

  std::string kind;
  // An unreadable kind becomes empty text and so takes the branches for everything that is not
  // "PS".
  if (FAILED(GetCurrentOptionA(feature::kPdlKind, kind))) kind.clear();
  if (kind != "PS") {
    RegisterEach<CDdmAdpt_OutputPaperSize>();
    ForEachDdmAdapter(DdmNonPostScriptGroup{}, this, add);
  }
  if (kind == "PS" || kind == "PCL") RegisterEach<CDdmAdpt_SeparatorOptions, CDdmAdpt_CenterMargin>();
  // Takes the place of the CDdmAdpt_OutputPaperSize registered above for the other kinds.
  if (kind == "PS") RegisterEach<CDdmAdpt_OutputPaperSize_PS, CDdmAdpt_NegativeImage>();
  if (kind == "MRQ") RegisterEach<CDdmAdpt_ICMMode>();
  if (kind != "PS") {
    auto requisite = std::make_unique<CDdmAdpt_RequisiteFeatures>(this);
    // Registered last, so it gets only ids that no earlier adapter has taken; without ids of its
    // own it is destroyed here.
    if (requisite->HasServedIds()) RegisterDdmAdapter(std::move(requisite));
  }
}

}  // namespace Qvpf
