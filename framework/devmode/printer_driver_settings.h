// The owner of a printer's settings stores, one per storage class, through
// which the description's device model reads and writes the values of the
// description's own features and saves and loads them for a settings kind.
//
// The stores themselves come with the DEVMODE and settings layer; until then
// the program that builds device models names the maker of the owner, and a
// model without an owner answers its value operations with E_FAIL.
#pragma once

#include <memory>

#include <win/windows.h>

namespace Qvpf {

class CDeviceDescription_PlugIn;

class CPrinterDriverSettings {
 public:
  CPrinterDriverSettings() = default;
  virtual ~CPrinterDriverSettings() = default;
  CPrinterDriverSettings(const CPrinterDriverSettings&) = delete;
  CPrinterDriverSettings& operator=(const CPrinterDriverSettings&) = delete;

  // The driver's private DEVMODE part (its values follow a 28-byte header);
  // null changes nothing.
  virtual void SetDevmode(BYTE* privatePart) = 0;
  // The value text of the feature decoded as two hexadecimal digits a byte;
  // E_OUTOFMEMORY with the needed count in *size when the buffer is short.
  virtual HRESULT GetValueBytes(LPCSTR feature, BYTE* buffer, DWORD* size) = 0;
  // The first store, in storage-class order, that holds the feature answers;
  // the text belongs to the store. A DEVMODE serves only the private-part store.
  virtual HRESULT GetValueText(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* text) = 0;
  virtual HRESULT SetValueBytes(LPCSTR feature, const BYTE* bytes, DWORD count) = 0;
  virtual HRESULT SetValueText(DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR text) = 0;
  // Every store on the route that the settings kind gives it.
  virtual bool Save(HANDLE printer, DWORD kind) = 0;
  virtual bool Load(HANDLE printer, DWORD kind) = 0;
  // 3 for an index above 8 or a feature the store holds no value for.
  virtual DWORD GetValueState(DWORD storeIndex, LPCSTR feature) = 0;
  virtual bool GetStoreBuffer(const DEVMODEW* devmode, DWORD devmodeSize, DWORD storeIndex, BYTE** buffer) = 0;
};

using PrinterDriverSettingsMaker = std::unique_ptr<CPrinterDriverSettings> (*)(CDeviceDescription_PlugIn* description,
                                                                               HANDLE printer, BYTE* privatePart);

// The settings owner of a printer; null while no maker is named.
std::unique_ptr<CPrinterDriverSettings> MakePrinterDriverSettings(CDeviceDescription_PlugIn* description,
                                                                  HANDLE printer, BYTE* privatePart);
void SetPrinterDriverSettingsMaker(PrinterDriverSettingsMaker maker);

}  // namespace Qvpf
