// The items the device description maps by "*DdmMap:": which feature an id
// names, how its value is typed, and which integer each option stands for.
// The table is read from the description at the first request and kept.
#pragma once

#include <map>
#include <string>

#include <win/windows.h>

#include "framework/devmode/items/ddm_adapter.h"

namespace Qvpf {

struct DdmItem {
  std::string feature;
  LONG kind = kDdmPickOne;
  DWORD byteSize = 4;
};

class CDdmFeature {
 public:
  // Reads "PDLKind" once: under "PS" id 0x2012 is left to other adapters.
  explicit CDdmFeature(CDeviceModelMgr* manager);
  virtual ~CDdmFeature() = default;
  CDdmFeature(const CDdmFeature&) = delete;
  CDdmFeature& operator=(const CDdmFeature&) = delete;

  // Appends the ids of the kind (4: every kind), ascending.
  virtual void GetIds(DdmIdList& ids, LONG kind);
  // The option values of a pick-one item, or the bounds of an integer item;
  // the list is emptied first.
  virtual bool GetValueRange(DdmItemId id, DdmValueList& values);
  virtual bool GetItemInfo(DdmItemId id, std::string& feature, LONG& kind, DWORD& byteSize);
  virtual bool GetOptionForValue(DdmItemId id, LONG value, std::string& option);
  virtual bool GetValueOfOption(DdmItemId id, const std::string& option, LONG& value);

 private:
  void LoadDdmItems();
  const DdmItem* Find(DdmItemId id);
  // "FormID" for "PaperSize", else the option's "*DdmMap:".
  bool GetDdmOptionValue(const std::string& feature, const std::string& option, LONG& value);
  bool FirstFeatureText(const std::string& feature, const char* attribute, std::string& text);

  CDeviceModelMgr* m_pManager;
  std::string m_pdlKind;
  std::map<DdmItemId, DdmItem> m_items;
};

}  // namespace Qvpf
