// Items of the job (job type, passcodes, mailbox, delayed printing, device
// address, bidirectional communication) and of the driver's and device's
// identity (versions, model, memory, colour capability).
#pragma once

#include "framework/devmode/items/ddm_adapter.h"

namespace Qvpf {

// The eight passcode features behind their protected and plain ids: both
// are write-only, a get answering the empty text. Sizes come from the
// feature's "*MaxLength:" per id.
class CDdmAdpt_PasscodeBase : public CDdmAdapter {
 public:
  HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) override;
  DWORD GetValueType(DdmItemId id, DWORD* type) override;
  bool GetTrayValueType(DdmItemId id, std::string& keyword, LONG& kind, DWORD& bytes) override;

 protected:
  CDdmAdpt_PasscodeBase(CDeviceModelMgr* manager, bool protectedForm);
  // The feature of the id; "" for an id outside the table.
  const char* KeywordOf(DdmItemId id) const;

 private:
  // Characters with the terminator; 0 without a readable "*MaxLength:".
  DWORD Capacity(DdmItemId id);
  bool m_bProtectedForm;
};

// 1858, 5159-5161, 5175, 5181, 5182, 5185: passcodes handed in protected form.
class CDdmAdpt_Password : public CDdmAdpt_PasscodeBase {
 public:
  explicit CDdmAdpt_Password(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  // A text that is not a protected value is refused, the passcode kept.
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
};

// 29185-29192: passcodes handed in plain text; the empty text changes nothing.
class CDdmAdpt_PasswordWithEncrypting : public CDdmAdpt_PasscodeBase {
 public:
  explicit CDdmAdpt_PasswordWithEncrypting(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
};

// 334 job type, 336 form job, of "JobType".
class CDdmAdpt_PrintType : public CDdmAdapter {
 public:
  explicit CDdmAdpt_PrintType(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 435: "MailboxNumber" as text of 5 characters.
class CDdmAdpt_KnowledgeBoxNo : public CDdmAdapter {
 public:
  explicit CDdmAdpt_KnowledgeBoxNo(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) override;
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
};

// 451 hour, 452 minute of "DelayedPrintTime" (hour × 256 + minute).
class CDdmAdpt_DelayedPrintTime : public CDdmAdapter {
 public:
  explicit CDdmAdpt_DelayedPrintTime(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 8209 an address without a colon, 8213 one with, of "NetworkAddress".
class CDdmAdpt_NetworkAddress : public CDdmAdapter {
 public:
  explicit CDdmAdpt_NetworkAddress(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) override;
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
};

// 5199: bidirectional communication, whose feature "pfsst_FeatureSet" picks.
class CDdmAdpt_ConfigEnableBidi : public CDdmAdapter {
 public:
  explicit CDdmAdpt_ConfigEnableBidi(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;
};

// 258: the driver version packed into 16 bits; read-only.
class CDdmAdpt_DriverVersion : public CDdmAdapter {
 public:
  explicit CDdmAdpt_DriverVersion(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 257, 8204, 1793: item 258 again; read-only.
class CDdmAdpt_DMStructVersion : public CDdmAdapter {
 public:
  explicit CDdmAdpt_DMStructVersion(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 259: the printer's driver name, refused beyond 32 characters; read-only.
class CDdmAdpt_ModelName : public CDdmAdapter {
 public:
  explicit CDdmAdpt_ModelName(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) override;
  HRESULT SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) override;
};

// 5137: the description's "*ModelID:"; read-only.
class CDdmAdpt_ModelID : public CDdmAdapter {
 public:
  explicit CDdmAdpt_ModelID(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 4355: the position of the installed-memory option.
class CDdmAdpt_MemorySelect : public CDdmAdapter {
 public:
  explicit CDdmAdpt_MemorySelect(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;

 private:
  const char* Feature();
};

// 5153 few-colour printing, 5126 its capability; read-only.
class CDdmAdpt_FewColorPrint : public CDdmAdapter {
 public:
  explicit CDdmAdpt_FewColorPrint(CDeviceModelMgr* manager);
  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

}  // namespace Qvpf
