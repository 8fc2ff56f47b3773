// Items of finishing and page layout: punching, stapling and binding edges,
// mixed-size finishing, tab-coated paper, poster and booklet layout, N-up
// page order and mixed orientation. Items that combine settings read and
// write the others as items through the manager.
#pragma once

#include "framework/devmode/items/ddm_adapter.h"

namespace Qvpf {

// 445: 0 two holes, 1 four, 2 three, 3 coil punch.
class CDdmAdpt_PunchHoleSetting : public CDdmAdapter {
 public:
  explicit CDdmAdpt_PunchHoleSetting(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 344: the punched edge, or 1542 for mixed-size punching.
class CDdmAdpt_PunchEdge : public CDdmAdapter {
 public:
  explicit CDdmAdpt_PunchEdge(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 326: staple count and position in one code.
class CDdmAdpt_StapleEdge : public CDdmAdapter {
 public:
  explicit CDdmAdpt_StapleEdge(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 325: the binding edge (0 none, 1-4), as the binding position of item 267.
class CDdmAdpt_MarginEdge : public CDdmAdapter {
 public:
  explicit CDdmAdpt_MarginEdge(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 342: staples of mixed-size printing (0, 1, 2).
class CDdmAdpt_MixStaple : public CDdmAdapter {
 public:
  explicit CDdmAdpt_MixStaple(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 343: punching of mixed-size printing; read-only.
class CDdmAdpt_MixPunch : public CDdmAdapter {
 public:
  explicit CDdmAdpt_MixPunch(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 1360: coil punching on tab-coated paper.
class CDdmAdpt_UseTabCoatPaper : public CDdmAdapter {
 public:
  explicit CDdmAdpt_UseTabCoatPaper(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 321: 0 normal, 1 poster, 2 booklet.
class CDdmAdpt_PageComposeType : public CDdmAdapter {
 public:
  explicit CDdmAdpt_PageComposeType(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 264: the order of the pages of an N-up sheet; served only where the page
// description kind (and under "PS" the system) lets the driver order them.
class CDdmAdpt_NupType : public CDdmAdapter {
 public:
  explicit CDdmAdpt_NupType(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 328: mixed orientation, whose sense the model family decides.
class CDdmAdpt_MixPageOrientation : public CDdmAdapter {
 public:
  explicit CDdmAdpt_MixPageOrientation(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

}  // namespace Qvpf
