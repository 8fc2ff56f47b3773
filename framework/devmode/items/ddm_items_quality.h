// Items of image quality and colour, of page marks and their texts, and the
// requisite items every set answers when the description does not map them.
#pragma once

#include "framework/devmode/items/ddm_adapter.h"

namespace Qvpf {

// 1320 toner saving on, 29199 its level; "pfsst_TonerSave" picks the form.
class CDdmAdpt_TonerSave : public CDdmAdapter {
 public:
  explicit CDdmAdpt_TonerSave(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// Items whose feature "PDLKind" picks and whose options are listed values.
class CDdmAdpt_ColorTemperature : public CDdmAdapter {
 public:
  explicit CDdmAdpt_ColorTemperature(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

class CDdmAdpt_GammaCorrection : public CDdmAdapter {
 public:
  explicit CDdmAdpt_GammaCorrection(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 29215: negative image, served for monochrome imagers only.
class CDdmAdpt_NegativeImage : public CDdmAdapter {
 public:
  explicit CDdmAdpt_NegativeImage(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 293: colour-adjustment mode.
class CDdmAdpt_ICMMode : public CDdmAdapter {
 public:
  explicit CDdmAdpt_ICMMode(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 392-403: density levels -3 to 3 as one bit each, placed by the id's shift.
class CDdmAdpt_FixedQuality : public CDdmAdapter {
 public:
  explicit CDdmAdpt_FixedQuality(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 273: which object kinds get their own adjustment, as bits; read-only.
class CDdmAdpt_AdjustObject : public CDdmAdapter {
 public:
  explicit CDdmAdpt_AdjustObject(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 1366: gradation correction, inverted for the listed model families.
class CDdmAdpt_GradationEnhance : public CDdmAdapter {
 public:
  explicit CDdmAdpt_GradationEnhance(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 298: the stamp name, item 297, under another id.
class CDdmAdpt_StampNameList : public CDdmAdapter {
 public:
  explicit CDdmAdpt_StampNameList(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  // Empty, with the manager's status, when item 297 has no text.
  HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) override;
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
};

// 301: the stamp colour, item 1855, under another id.
class CDdmAdpt_StampColor : public CDdmAdapter {
 public:
  explicit CDdmAdpt_StampColor(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 1856: the stamp scale "wmScale" in tenths of a percent.
class CDdmAdpt_StampScale : public CDdmAdapter {
 public:
  explicit CDdmAdpt_StampScale(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 359: the header and footer font size "HFFontSize".
class CDdmAdpt_HeaderLFHeight : public CDdmAdapter {
 public:
  explicit CDdmAdpt_HeaderLFHeight(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 385: "FontSetupNotAppFontSize" in tenths of a point.
class CDdmAdpt_DefaultFontSize : public CDdmAdapter {
 public:
  explicit CDdmAdpt_DefaultFontSize(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// Fixed answers for the items of six features the description leaves
// unmapped; read-only.
class CDdmAdpt_RequisiteFeatures : public CDdmAdapter {
 public:
  explicit CDdmAdpt_RequisiteFeatures(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
  virtual bool HasServedIds();
};

}  // namespace Qvpf
