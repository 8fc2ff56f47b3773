// An in-memory settings owner for device-model tests: current values as a
// map of feature keyword to text, and a record of what the model asked of it.
// A ScopedFakePrinterDriverSettings names it as the maker of settings owners
// for the lifetime of the scope; every owner made then shares the scope's
// record, which outlives the models that own the owners.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

#include "framework/devmode/printer_driver_settings.h"

namespace qvtest {

struct FakeSettingsRecord {
  // Current values; a value set through the owner lands here.
  std::map<std::string, std::string> values;
  // What GetValueState answers for every index up to 8.
  DWORD value_state = 0;

  // The arguments of the latest owner made.
  Qvpf::CDeviceDescription_PlugIn* description = nullptr;
  HANDLE printer = nullptr;
  BYTE* private_part = nullptr;
  int owners_made = 0;

  // The private part of the latest SetDevmode, and the DEVMODE of the latest
  // value call (null without one).
  BYTE* attached_part = nullptr;
  const DEVMODEW* devmode = nullptr;
  DWORD devmode_size = 0;
  // "Save" or "Load" with the printer and kind, in call order.
  struct Persistence {
    std::string operation;
    HANDLE printer;
    DWORD kind;
  };
  std::vector<Persistence> persistence;
  // Store index and feature of every GetValueState.
  std::vector<std::pair<DWORD, std::string>> state_queries;
};

class FakePrinterDriverSettings : public Qvpf::CPrinterDriverSettings {
 public:
  explicit FakePrinterDriverSettings(std::shared_ptr<FakeSettingsRecord> record) : record_(std::move(record)) {}

  void SetDevmode(BYTE* privatePart) override;
  HRESULT GetValueBytes(LPCSTR feature, BYTE* buffer, DWORD* size) override;
  HRESULT GetValueText(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* text) override;
  HRESULT SetValueBytes(LPCSTR feature, const BYTE* bytes, DWORD count) override;
  HRESULT SetValueText(DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR text) override;
  bool Save(HANDLE printer, DWORD kind) override;
  bool Load(HANDLE printer, DWORD kind) override;
  DWORD GetValueState(DWORD storeIndex, LPCSTR feature) override;
  bool GetStoreBuffer(const DEVMODEW* devmode, DWORD devmodeSize, DWORD storeIndex, BYTE** buffer) override;

 private:
  std::shared_ptr<FakeSettingsRecord> record_;
};

// Settings owners made while the scope lives are fakes over its record; the
// maker is unset again when the scope ends.
class ScopedFakePrinterDriverSettings {
 public:
  ScopedFakePrinterDriverSettings();
  ~ScopedFakePrinterDriverSettings();
  ScopedFakePrinterDriverSettings(const ScopedFakePrinterDriverSettings&) = delete;
  ScopedFakePrinterDriverSettings& operator=(const ScopedFakePrinterDriverSettings&) = delete;

  FakeSettingsRecord& record() { return *record_; }

 private:
  std::shared_ptr<FakeSettingsRecord> record_;
};

}  // namespace qvtest
