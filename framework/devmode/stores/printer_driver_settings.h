// The store set of a printer: one settings store per storage class (the
// features' "*OEMDataType:"), through which the description's device model
// reads and writes the values of the description's own features and saves
// and loads them together for a settings kind, each store on the route the
// kind gives it.
//
// Store 0 works on the private DEVMODE part (its values behind the 28-byte
// header); the others on zero-filled blocks of their own.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <win/windows.h>

#include "framework/devmode/stores/preserving_memory.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;
class CPreservation;

// The nine storage classes; the row index is the store's index in the set.
struct StorageClassRow {
  DWORD index;
  LPCSTR storageClass;
  LPCSTR firstQualifier;   // null for none
  LPCSTR secondQualifier;  // null for none
};
inline constexpr DWORD kStoreCount = 9;
extern const std::array<StorageClassRow, kStoreCount> StorageClassTable;

class CPrinterDriverSettings {
 public:
  // Without a description the stores stay empty and every value call
  // answers E_FAIL.
  CPrinterDriverSettings(CDeviceDescription_PlugIn* description, HANDLE printer, BYTE* privatePart);
  virtual ~CPrinterDriverSettings();
  CPrinterDriverSettings(const CPrinterDriverSettings&) = delete;
  CPrinterDriverSettings& operator=(const CPrinterDriverSettings&) = delete;

  // Store 0 works on this private part from now on; null changes nothing.
  // A part whose recorded size cannot hold the store's values is refused.
  virtual void SetDevmode(BYTE* privatePart);
  // The value text of the feature decoded as two hexadecimal digits a byte;
  // E_OUTOFMEMORY with the needed count in *size when the buffer is short.
  virtual HRESULT GetValueBytes(LPCSTR feature, BYTE* buffer, DWORD* size);
  // The first store, in index order, that holds the feature answers; the
  // text belongs to the store. A DEVMODE serves store 0 only when its
  // private part holds all of the store's values.
  virtual HRESULT GetValueText(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* text);
  virtual HRESULT SetValueBytes(LPCSTR feature, const BYTE* bytes, DWORD count);
  virtual HRESULT SetValueText(DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR text);
  // Every store on the route that the settings kind gives it.
  virtual bool Save(HANDLE printer, DWORD kind);
  virtual bool Load(HANDLE printer, DWORD kind);
  // 3 for an index above 8 or a feature the store does not hold; a value
  // not read since the last load is read from the store's route first.
  virtual DWORD GetValueState(DWORD storeIndex, LPCSTR feature);
  // True, leaving *buffer alone, without a DEVMODE or for a store but 0; for
  // store 0 with a DEVMODE, the private part's values when the part is there
  // and offset + 28 + the store's size lie within devmodeSize.
  virtual bool GetStoreBuffer(const DEVMODEW* devmode, DWORD devmodeSize, DWORD storeIndex, BYTE** buffer);

  CPreservation* GetStore(DWORD index) const { return index < kStoreCount ? m_Stores[index].get() : nullptr; }
  // Why binding failed (a store's build error), empty when it did not.
  const std::string& GetBindError() const { return m_sBindError; }

 private:
  bool BindStores(CDeviceDescription_PlugIn* description, HANDLE printer);
  // `call` (store, its buffer) on each store the DEVMODE serves, in index
  // order, up to the first success; the last answer, E_FAIL without one.
  template <class Call>
  HRESULT OnFirstStore(const DEVMODEW* devmode, DWORD devmodeSize, Call call);
  // Hands "SettingName", "DocPropFileName" and (for loads) "PrinterPreference"
  // to the stores that use them.
  void HandOnProperties(bool withPreference);
  void CopyProperty(DWORD from, const char* keyword, const char16_t* property, std::initializer_list<DWORD> to);

  std::array<std::unique_ptr<CPreservation>, kStoreCount> m_Stores;
  std::array<CPreservingMemory, kStoreCount> m_Memory;
  std::string m_sBindError;
};

// The store set of a printer.
std::unique_ptr<CPrinterDriverSettings> MakePrinterDriverSettings(CDeviceDescription_PlugIn* description,
                                                                  HANDLE printer, BYTE* privatePart);

}  // namespace Qvpf
