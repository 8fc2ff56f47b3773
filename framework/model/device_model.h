// The feature view of one source of printer settings. Every source (the
// device description, the core driver's GPD or PPD, the public DEVMODE)
// answers through the same operations, shaped after the core driver's helper
// interface; each kind overrides what it supports and the rest answers as
// below.
//
// Attribute results are a data type (EATTRIBUTE_DATATYPE), a pointer to the
// data and its size in bytes. The data belongs to the model that answered
// and stays valid while it lives; callers never free it.
#pragma once

#include <string>
#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CDDAttribute;

class CDeviceModel {
 public:
  CDeviceModel() = default;
  virtual ~CDeviceModel() = default;
  CDeviceModel(const CDeviceModel&) = delete;
  CDeviceModel& operator=(const CDeviceModel&) = delete;

  // Enumerations and option reads: S_OK with nothing filled.
  virtual HRESULT EnumFeatureNodes(std::vector<DDNodeRef>& nodes);
  virtual HRESULT Reserved2();
  virtual HRESULT EnumFeatures(LPCSTR** features, DWORD* count);
  virtual HRESULT EnumOptionsOfNode(const DDNodeRef* feature, LPCSTR** options, DWORD* count);
  virtual HRESULT EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count);
  virtual HRESULT GetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR* deviceFont);
  virtual HRESULT GetOptionBytes(LPCSTR feature, BYTE* buffer, DWORD* size);
  virtual HRESULT GetCurrentOption(LPCSTR feature, LPCSTR* option);
  virtual HRESULT GetOptionFromDevmode(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* option);

  // Writes: S_OK.
  virtual HRESULT SetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR deviceFont);
  virtual HRESULT SetOptionBytes(LPCSTR feature, const BYTE* bytes, DWORD count);
  virtual HRESULT SetCurrentOption(const PRINT_FEATURE_OPTION* pair, DWORD* result);
  virtual HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD devmodeSize, const PRINT_FEATURE_OPTION* pair,
                                     DWORD* result);
  virtual HRESULT SetOptions(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                             const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten, DWORD* result);

  // Attributes: S_OK with nothing filled.
  virtual HRESULT GetFeatureAttributeOfNode(const DDNodeRef* feature, LPCSTR attribute, DWORD* type, const void** data,
                                            DWORD* size);
  virtual HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetGlobalAttribute(LPCSTR attribute, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetOptionAttributeOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                           const void** data, DWORD* size);
  virtual HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                                     DWORD* size);
  virtual HRESULT Reserved20();

  // Readers of single description values: E_FAIL.
  virtual HRESULT GetGlobalReader(LPCSTR keyword, CDDAttribute& reader);
  virtual HRESULT GetNodeReader(const DDNodeRef* node, LPCSTR keyword, CDDAttribute& reader);
  virtual HRESULT GetFeatureReader(LPCSTR feature, LPCSTR keyword, CDDAttribute& reader);
  virtual HRESULT GetOptionReaderOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR keyword, CDDAttribute& reader);
  virtual HRESULT GetOptionReader(LPCSTR feature, LPCSTR option, LPCSTR keyword, CDDAttribute& reader);

  // Settings and bindings: nothing.
  virtual void StoreSettings(HANDLE target, DWORD kind);
  virtual void LoadSettings(HANDLE source, DWORD kind);
  virtual void SetPublicDevmode(DEVMODEW* devmode);
  virtual void AttachPrivateDevmode(BYTE* privatePart);
  virtual void SetPsHelper(IPrintCoreHelperPS* helper);
  virtual void SetUniHelper(IPrintCoreHelperUni* helper);
  // A saved setting of the printer, kept in the user's registry by name.
  virtual void StoreNamedSettings(HANDLE printer, std::u16string name);
  virtual void LoadNamedSettings(HANDLE printer, std::u16string name);

  // Device fonts: E_FAIL.
  virtual HRESULT EnumDeviceFonts(LPCSTR** fonts, DWORD* count);
  virtual HRESULT Reserved35();
  virtual HRESULT GetDeviceFontAttribute(LPCSTR font, LPCSTR attribute, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetDeviceFontReader(LPCSTR font, LPCSTR keyword, CDDAttribute& reader);

  // The state code of the value that the store of a storage class holds for
  // a keyword; 3, nothing stored.
  virtual DWORD GetStoredValueState(DWORD storageClass, LPCSTR keyword);
};

}  // namespace Qvpf
