/*
 * Implements the settings owner over a shared in-memory record. The scope's constructor publishes
 * its record in g_record and registers MakeFake, which notes its arguments there and gives each
 * new owner a share of the same record. Value calls then read and write one map, while save, load
 * and state calls are logged for the test to check.
 */
#include "support/fake_printer_driver_settings.h"

#include "framework/base/encodings.h"

namespace qvtest {

namespace {

// The record of the scope that is current; the maker is a plain function.
std::shared_ptr<FakeSettingsRecord> g_record;

std::unique_ptr<Qvpf::CPrinterDriverSettings> MakeFake(Qvpf::CDeviceDescription_PlugIn* description, HANDLE printer,
                                                       BYTE* privatePart) {
  g_record->description = description;
  g_record->printer = printer;
  g_record->private_part = privatePart;
  ++g_record->owners_made;
  return std::make_unique<FakePrinterDriverSettings>(g_record);
}

}  // namespace

void FakePrinterDriverSettings::SetDevmode(BYTE* privatePart) {
  if (privatePart) record_->attached_part = privatePart;
}

HRESULT FakePrinterDriverSettings::GetValueBytes(LPCSTR feature, BYTE* buffer, DWORD* size) {
  const auto value = record_->values.find(feature);
  if (value == record_->values.end()) return E_FAIL;
  return Qvpf::HexDecodeBytes(value->second, buffer, *size);
}

// The text handed out points into the map's own string, so it holds only until that feature is set
// again or the record goes.
HRESULT FakePrinterDriverSettings::GetValueText(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature,
                                                LPCSTR* text) {
  record_->devmode = devmode;
  record_->devmode_size = devmodeSize;
  const auto value = record_->values.find(feature);
  if (value == record_->values.end()) return E_FAIL;
  *text = value->second.c_str();
  return S_OK;
}

HRESULT FakePrinterDriverSettings::SetValueBytes(LPCSTR feature, const BYTE* bytes, DWORD count) {
  // Bytes share the map with text in encoded form, so GetValueText on such a feature answers the
  // encoded string.
  record_->values[feature] = Qvpf::HexEncodeBytes(bytes, count);
  return S_OK;
}

HRESULT FakePrinterDriverSettings::SetValueText(DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR text) {
  record_->devmode = devmode;
  record_->devmode_size = devmodeSize;
  record_->values[feature] = text;
  return S_OK;
}

bool FakePrinterDriverSettings::Save(HANDLE printer, DWORD kind) {
  record_->persistence.push_back({"Save", printer, kind});
  return true;
}

bool FakePrinterDriverSettings::Load(HANDLE printer, DWORD kind) {
  record_->persistence.push_back({"Load", printer, kind});
  return true;
}

DWORD FakePrinterDriverSettings::GetValueState(DWORD storeIndex, LPCSTR feature) {
  record_->state_queries.emplace_back(storeIndex, feature);
  // Index 8 still answers value_state, while 9 and above answer 3.
  return storeIndex > 8 ? 3 : record_->value_state;
}

bool FakePrinterDriverSettings::GetStoreBuffer(const DEVMODEW*, DWORD, DWORD, BYTE**) { return true; }

ScopedFakePrinterDriverSettings::ScopedFakePrinterDriverSettings() : record_(std::make_shared<FakeSettingsRecord>()) {
  // MakeFake dereferences g_record, so the record is published before the maker is registered, and
  // the destructor undoes the two in reverse.
  g_record = record_;
  Qvpf::SetPrinterDriverSettingsMaker(&MakeFake);
}

ScopedFakePrinterDriverSettings::~ScopedFakePrinterDriverSettings() {
  Qvpf::SetPrinterDriverSettingsMaker(nullptr);
  g_record.reset();
}

}  // namespace qvtest
