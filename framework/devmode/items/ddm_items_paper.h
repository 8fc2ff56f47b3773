// Items of the public DEVMODE fields, of the paper and of the trays. The
// field items work on the DEVMODE argument itself (the bound DEVMODE when it
// is null; E_FAIL when there is none) and store written values unchecked.
#pragma once

#include "framework/devmode/items/ddm_adapter.h"

namespace Qvpf {

// 1: dmDeviceName, read-only text of 32 characters.
class CDdmAdpt_DeviceName : public CDdmAdapter {
 public:
  explicit CDdmAdpt_DeviceName(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) override;
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
};

// 2: dmSpecVersion, read-only.
class CDdmAdpt_SpecVersion : public CDdmAdapter {
 public:
  explicit CDdmAdpt_SpecVersion(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 3: dmDriverVersion, read-only.
class CDdmAdpt_DMDriverVersion : public CDdmAdapter {
 public:
  explicit CDdmAdpt_DMDriverVersion(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 6: dmFields.
class CDdmAdpt_DMFields : public CDdmAdapter {
 public:
  explicit CDdmAdpt_DMFields(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 10 dmPaperWidth, 9 dmPaperLength.
class CDdmAdpt_PaperWidthLength : public CDdmAdapter {
 public:
  explicit CDdmAdpt_PaperWidthLength(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 14: dmPrintQuality in the high half, dmYResolution in the low half; a set
// writes dmPrintQuality only.
class CDdmAdpt_PrintQuality : public CDdmAdapter {
 public:
  explicit CDdmAdpt_PrintQuality(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 19: dmFormName, at most 31 characters written.
class CDdmAdpt_FormName : public CDdmAdapter {
 public:
  explicit CDdmAdpt_FormName(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) override;
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
};

// 20 dmPrintQuality, 21 dmYResolution.
class CDdmAdpt_ResolutionPQYR : public CDdmAdapter {
 public:
  explicit CDdmAdpt_ResolutionPQYR(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 8: the paper number of "PaperSize" (256 custom), for the secure-marking
// set; read-only.
class CDdmAdpt_PaperSizeForSLW : public CDdmAdapter {
 public:
  explicit CDdmAdpt_PaperSizeForSLW(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
};

// 262: the output paper number, 267 when it equals the paper size.
class CDdmAdpt_OutputPaperSize : public CDdmAdapter {
 public:
  explicit CDdmAdpt_OutputPaperSize(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  // A number no paper size carries is refused with E_FAIL.
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 262 of the secure-marking set: position-numbered forms read as 262.
class CDdmAdpt_OutputPaperSizeForSLW : public CDdmAdapter {
 public:
  explicit CDdmAdpt_OutputPaperSizeForSLW(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
};

// 262 under the PostScript core, with the booklet's own output size.
class CDdmAdpt_OutputPaperSize_PS : public CDdmAdapter {
 public:
  explicit CDdmAdpt_OutputPaperSize_PS(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 5889-5908 widths, 5909-5928 lengths of the user forms by position, in
// tenths of a millimetre; read-only.
class CDdmAdpt_CustomPaperSize : public CDdmAdapter {
 public:
  explicit CDdmAdpt_CustomPaperSize(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 5929-5948: the user forms' names by position; read-only.
class CDdmAdpt_CustomPaperName : public CDdmAdapter {
 public:
  explicit CDdmAdpt_CustomPaperName(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) override;
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
};

// The 120 tray paper items.
class CDdmAdpt_PaperInDevice : public CDdmAdapter {
 public:
  explicit CDdmAdpt_PaperInDevice(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;

 private:
  struct TrayState {
    bool fourTray = false;
    int feederState = 0;
  };
  TrayState ReadTrayState(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId& id);
};

// 4357: the position of the current "TrayComposition" option.
class CDdmAdpt_TrayModuleSelect : public CDdmAdapter {
 public:
  explicit CDdmAdpt_TrayModuleSelect(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 4357 of the model families with a fixed tray module: 1 four trays, 2 the
// high-capacity four-tray module.
class CDdmAdpt_TrayModuleSelect_Kisyu : public CDdmAdapter {
 public:
  explicit CDdmAdpt_TrayModuleSelect_Kisyu(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

}  // namespace Qvpf
