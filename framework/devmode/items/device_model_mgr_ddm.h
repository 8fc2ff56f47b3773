// The device model manager with typed access to single settings by 16-bit
// DEVMODE-item id, for clients that do not know the feature keywords (the
// private data escape, the render plug-in's device set-up). Each id is served
// by one adapter: the first registered that reports it. The adapter set is
// built once, at the first load of settings or EnsureDdmAdapters, from the
// "*ModelID:" and "PDLKind" current then; the description-mapped items come
// first and so win over every fixed adapter.
//
// Results of the typed operations: E_FAIL for an id no adapter serves (0 from
// GetItemValueType, false from GetItemValueList), outputs untouched;
// otherwise the adapter's answer.
#pragma once

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/devmode/items/ddm_adapter.h"
#include "framework/devmode/items/ddm_feature.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

class CDeviceModelMgrDdm : public CDeviceModelMgr {
 public:
  CDeviceModelMgrDdm() = default;
  ~CDeviceModelMgrDdm() override;

  // The base's load with its last flag cleared, then EnsureDdmAdapters.
  void LoadSettings(HANDLE printer, DWORD kind, bool mark, bool resetPaperFeatures) override;

  HRESULT SetItemInt(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  HRESULT GetItemInt(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetItemText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCSTR text, DWORD length) override;
  HRESULT GetItemTextRef(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCWSTR* text) override;
  HRESULT GetItemText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPSTR buffer, DWORD* length) override;
  HRESULT SetItemLogFontW(DdmItemId id, LOGFONTW font) override;
  HRESULT SetItemLogFontA(DdmItemId id, LOGFONTA font) override;
  HRESULT GetItemLogFontW(DdmItemId id, LOGFONTW* font) override;
  HRESULT GetItemLogFontA(DdmItemId id, LOGFONTA* font) override;
  // Every adapter's ids in registration order, appended; an id two adapters
  // report appears twice.
  void GetAllItemIds(std::list<DdmItemId>& ids) override;
  DWORD GetItemValueType(DdmItemId id, DWORD* type) override;
  bool GetItemValueList(DdmItemId id, std::list<LONG>& values) override;
  // Builds the description-mapped table and the adapter set once.
  virtual void EnsureDdmAdapters();

  // The render side's forms, over the bound DEVMODE.
  HRESULT SetItemInt(DdmItemId id, LONG value) { return SetItemInt(nullptr, 0, id, value); }
  HRESULT GetItemInt(DdmItemId id, LONG* value) { return GetItemInt(nullptr, 0, id, value); }
  // The item's text, kept while the manager lives; E_FAIL for an id without
  // an adapter or an item that is not text.
  HRESULT GetItemString(DdmItemId id, LPCWSTR* text) { return GetItemTextRef(nullptr, 0, id, text); }

  void BuildDdmAdapters();
  // Takes ownership; enters the ids the map does not hold yet (0 never).
  void RegisterDdmAdapter(std::unique_ptr<CDdmAdapter> adapter);
  CDdmAdapter* FindAdapter(DdmItemId id);
  void DestroyAdapterMap() { m_adapterMap.clear(); }
  CDdmFeature* GetDdmFeature() { return m_pDdmFeature.get(); }

 private:
  template <typename... Adapters>
  void RegisterEach();

  std::unique_ptr<CDdmFeature> m_pDdmFeature;
  std::vector<std::unique_ptr<CDdmAdapter>> m_adapters;
  std::unordered_map<DdmItemId, CDdmAdapter*> m_adapterMap;
  bool m_bAdaptersBuilt = false;
};

}  // namespace Qvpf
