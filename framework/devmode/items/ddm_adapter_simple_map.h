// The adapter of every item the device description maps: it asks the
// description-mapped table for an id's feature, kind and size and moves the
// value through that feature's options.
#pragma once

#include "framework/devmode/items/ddm_adapter.h"
#include "framework/devmode/items/ddm_feature.h"

namespace Qvpf {

class CDdmAdapter_SimpleMap : public CDdmAdapter {
 public:
  // The table is owned by whoever builds the adapter and outlives it.
  CDdmAdapter_SimpleMap(CDeviceModelMgr* manager, CDdmFeature* items);

  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetLogFontW(DdmItemId id, const LOGFONTW& font) override;
  HRESULT SetLogFontA(DdmItemId id, const LOGFONTA& font) override;
  HRESULT GetLogFontW(DdmItemId id, LOGFONTW* font) override;
  HRESULT GetLogFontA(DdmItemId id, LOGFONTA* font) override;
  void AddServedIds(DdmIdList& ids) override;
  DWORD GetValueType(DdmItemId id, DWORD* type) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
  HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) override;
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
  bool GetTrayValueType(DdmItemId id, std::string& keyword, LONG& kind, DWORD& bytes) override;

 private:
  CDdmFeature* m_pItems;
};

}  // namespace Qvpf
