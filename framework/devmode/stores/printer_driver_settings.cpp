// The store set of a printer.
#include "framework/devmode/stores/printer_driver_settings.h"

#include <cstdint>
#include <cstring>

#include "framework/base/core_kind.h"
#include "framework/base/encodings.h"
#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "framework/base/value_state.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/feature_data_cache_value.h"
#include "framework/devmode/stores/preservation.h"
#include "framework/devmode/stores/preservation_devmode.h"
#include "framework/devmode/stores/preservation_non_dev.h"
#include "framework/devmode/stores/preservation_printer_data_ps.h"
#include "framework/devmode/stores/preservation_temp.h"
#include "framework/devmode/stores/preservation_user_driver_settings.h"
#include "framework/devmode/stores/preservation_user_info.h"
#include "framework/devmode/stores/private_devmode_part.h"

namespace Qvpf {

// Builds the nine settings stores of a printer, binds them to the description and sends each to
// the place a settings kind prescribes. A value call goes through OnFirstStore, which tries the
// stores in index order, while Save and Load look up a row of routes and visit all stores. The row
// index here, the position in m_Stores and the column in the route tables are the same number, so
// they can only change together. Binding comes before SetDevmode, because store 0 must know its
// size before it can accept a part.
const std::array<StorageClassRow, kStoreCount> StorageClassTable = {{
    {0, "OEMDM_MUST", nullptr, nullptr},
    {1, "PRINTERDATA", nullptr, nullptr},
    {2, "EXTERNAL", "DOC_PROPERTY", nullptr},
    {3, "EXTERNAL", "PRINTER_PROPERTY", nullptr},
    {4, "EXTERNAL", "POPUP", nullptr},
    {5, "OEMDM", nullptr, nullptr},
    {6, "TEMPORARY", nullptr, nullptr},
    {7, "EXTERNAL_PRINTERDATA", nullptr, "DEVICE_OPTIONS"},
    {8, "EXTERNAL_PRINTERDATA", nullptr, "DEVICE_COMMUNICATION"},
}};

namespace {

constexpr DWORD kDevmodeStore = 0;
constexpr DWORD kNonDevStore = 5;
constexpr DWORD kTempStore = 6;

// Routes by settings kind (rows 0-9; any other kind: route 7 everywhere)
// and store index.
using RouteRow = std::array<DWORD, kStoreCount>;
constexpr RouteRow kTemporaryRow = {7, 7, 7, 7, 7, 7, 7, 7, 7};
// The temporary store (6) rides the document-property file with the
// non-DEVMODE store wherever that goes to the file: the one-document values
// typed into an application's sheet reach that document's job.
constexpr RouteRow kSaveRoutes[] = {
    {7, 0, 7, 1, 7, 7, 7, 6, 6}, {7, 7, 0, 7, 7, 0, 7, 6, 6}, {7, 7, 1, 7, 7, 1, 7, 6, 6}, {7, 7, 1, 7, 7, 4, 4, 6, 6},
    {7, 7, 7, 7, 1, 7, 7, 6, 6}, {2, 7, 7, 7, 7, 2, 7, 7, 7}, {7, 7, 7, 7, 7, 4, 4, 7, 7}, {7, 0, 0, 0, 0, 0, 7, 0, 0},
    {7, 0, 0, 0, 0, 0, 7, 0, 0}, {7, 7, 7, 7, 7, 7, 7, 0, 0},
};
// Loading can read where saving does not write: for kind 0, store 2 is loaded from route 1 but
// saved on route 7.
constexpr RouteRow kLoadRoutes[] = {
    {7, 0, 1, 1, 1, 7, 7, 6, 6}, {7, 0, 0, 1, 1, 0, 7, 6, 6},
    {7, 0, 1, 1, 1, 1, 7, 6, 6}, {7, 0, 1, 1, 1, 4, 4, 6, 6},
    {7, 0, 1, 1, 1, 4, 4, 6, 6}, {2, 7, 7, 7, 7, 2, 7, 7, 7},
    {9, 9, 9, 9, 9, 4, 4, 9, 9}, {7, 8, 8, 8, 8, 8, 7, 8, 8},
    {7, 0, 0, 0, 0, 0, 7, 0, 0}, kTemporaryRow,
};

template <size_t N>
const RouteRow& RoutesOf(const RouteRow (&table)[N], DWORD kind) {
  // N comes from the table, so with ten rows kind 9 is the last one looked up and kind 10 gets
  // kTemporaryRow.
  return kind < N ? table[kind] : kTemporaryRow;
}

std::unique_ptr<CPreservation> MakeStore(DWORD index) {
  switch (index) {
    case 0: return std::make_unique<CPreservation_Devmode>();
    case 1: return std::make_unique<CPreservation_PrinterData_PS>();
    case 2: return std::make_unique<CPreservation_UserInfo_DocProp>();
    // Stores 3 and 4 share a class and differ in the qualifier their table rows pass to
    // BuildFeatureList.
    case 3:
    case 4: return std::make_unique<CPreservation_UserInfo_UserOnly>();
    case 5: return std::make_unique<CPreservation_NonDev>();
    case 6: return std::make_unique<CPreservation_Temp>();
    default: return std::make_unique<CPreservation_UserDriverSettings>(index == 7);
  }
}

bool WriteIdentity(HANDLE printer, LPCWSTR name, DWORD identity) {
  return SetPrinterDataExW(printer, u"PrinterDriverData", name, REG_BINARY, reinterpret_cast<BYTE*>(&identity),
                           sizeof identity) == ERROR_SUCCESS;
}

}  // namespace

CPrinterDriverSettings::CPrinterDriverSettings(CDeviceDescription_PlugIn* description, HANDLE printer,
                                               BYTE* privatePart) {
  // The slots are filled even without a description, so the other methods can use m_Stores without
  // null checks.
  for (DWORD i = 0; i < kStoreCount; ++i) m_Stores[i] = MakeStore(i);
  if (description) BindStores(description, printer);
  SetDevmode(privatePart);
}

CPrinterDriverSettings::~CPrinterDriverSettings() {
  for (std::unique_ptr<CPreservation>& store : m_Stores) {
    // m_Memory is declared after m_Stores and would be destroyed first; clearing the stores here
    // lets them go while their buffers still exist.
    store->Release();
    store.reset();
  }
}

bool CPrinterDriverSettings::BindStores(CDeviceDescription_PlugIn* description, HANDLE printer) {
  for (const StorageClassRow& row : StorageClassTable) {
    CPreservation& store = *m_Stores[row.index];
    // A store that fails to build does not stop the others, and the first error text is kept. The
    // build has to come before GetRequiredSize, which sizes the store's block.
    if (!store.BuildFeatureList(description, printer, row.storageClass, row.firstQualifier, row.secondQualifier,
                                true) &&
        m_sBindError.empty())
      m_sBindError = store.GetBuildError();
    if (row.index == kDevmodeStore) continue;
    m_Memory[row.index].Allocate(store.GetRequiredSize());
    store.AttachBuffer(m_Memory[row.index].GetData(), m_Memory[row.index].GetSize());
  }
  const DWORD identity = description->GetIdentity();
  bool outcome = true;
  // The id is renewed after the loop because stores 7 and 8 compare the old one while they build;
  // written earlier, it would hide the change from them.
  if (!IsFeatureDataCacheIdCurrent(printer, identity)) {
    WriteIdentity(printer, u"FeatureDataCache_ID_Check", identity);
    outcome = WriteIdentity(printer, u"FeatureDataCache_ID", identity);
  }
  // Values set aside during the build are flushed only when the id was already current or has just
  // been written. A failed write of the "_Check" entry does not count.
  if (!outcome) return false;
  for (const DWORD index : {1u, 7u, 8u}) m_Stores[index]->Flush();
  return true;
}

void CPrinterDriverSettings::SetDevmode(BYTE* privatePart) {
  if (!privatePart) return;
  CPreservation& store = *m_Stores[kDevmodeStore];
  const DWORD required = store.GetRequiredSize();
  // The part comes with no byte count of its own; its header records one,
  // and values are never placed past it.
  DWORD recorded = 0;
  std::memcpy(&recorded, privatePart, sizeof recorded);
  // The sum is taken in 64 bits so that a large size cannot wrap. With the 28-byte header and 100
  // bytes of values, a recorded 128 is accepted and 127 refused, which leaves the store on its
  // previous buffer.
  if (std::uint64_t{kPrivateDevmodeHeaderSize} + required > recorded) return;
  // The memory is only borrowed, so the caller must keep the part alive while the store uses it.
  m_Memory[kDevmodeStore].Borrow(privatePart + kPrivateDevmodeHeaderSize, required);
  store.AttachBuffer(m_Memory[kDevmodeStore].GetData(), required);
}

bool CPrinterDriverSettings::GetStoreBuffer(const DEVMODEW* devmode, DWORD devmodeSize, DWORD storeIndex,
                                            BYTE** buffer) {
  if (!devmode || storeIndex != kDevmodeStore) return true;
  const DWORD required = m_Stores[kDevmodeStore]->GetRequiredSize();
  const BYTE* part = FindPrivateDevmodePart(devmode, devmodeSize, IsPostScriptCore() ? kPostScriptCore : kUnidrvCore);
  if (!part || !buffer) return false;
  const auto offset = static_cast<std::uint64_t>(part - reinterpret_cast<const BYTE*>(devmode));
  // Two limits apply: the values must end inside the caller's DEVMODE and inside the size the part
  // records for itself. At offset 220 with 100 bytes of values, devmodeSize must be at least 348
  // and the recorded size at least 128.
  if (offset + kPrivateDevmodeHeaderSize + required > devmodeSize) return false;
  if (std::uint64_t{kPrivateDevmodeHeaderSize} + required > ReadPrivateDevmodeHeader(part).dwSize) return false;
  // The caller's DEVMODE is writable for SetValueText; GetValueText only reads.
  *buffer = const_cast<BYTE*>(part) + kPrivateDevmodeHeaderSize;
  return true;
}

template <class Call>
HRESULT CPrinterDriverSettings::OnFirstStore(const DEVMODEW* devmode, DWORD devmodeSize, Call call) {
  HRESULT result = E_FAIL;
  for (DWORD i = 0; i < kStoreCount; ++i) {
    BYTE* buffer = nullptr;
    // Only store 0 can be passed over, when the DEVMODE has no usable part for it; the others are
    // called with a null buffer.
    if (!GetStoreBuffer(devmode, devmodeSize, i, &buffer)) continue;
    result = call(*m_Stores[i], buffer);
    if (SUCCEEDED(result)) return result;
  }
  return result;
}

HRESULT CPrinterDriverSettings::GetValueText(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* text) {
  return OnFirstStore(devmode, devmodeSize,
                      [&](CPreservation& store, BYTE* buffer) { return store.GetValueText(buffer, feature, text); });
}

HRESULT CPrinterDriverSettings::SetValueText(DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR text) {
  return OnFirstStore(devmode, devmodeSize,
                      [&](CPreservation& store, BYTE* buffer) { return store.SetValueText(buffer, feature, text); });
}

HRESULT CPrinterDriverSettings::GetValueBytes(LPCSTR feature, BYTE* buffer, DWORD* size) {
  LPCSTR text = nullptr;
  if (!size || FAILED(GetValueText(nullptr, 0, feature, &text)) || !text) return E_FAIL;
  return HexDecodeBytes(text, buffer, *size);
}

HRESULT CPrinterDriverSettings::SetValueBytes(LPCSTR feature, const BYTE* bytes, DWORD count) {
  // Null bytes are accepted only with a count of 0.
  if (!bytes && count > 0) return E_FAIL;
  return SetValueText(nullptr, 0, feature, HexEncodeBytes(bytes, count).c_str());
}

void CPrinterDriverSettings::CopyProperty(DWORD from, const char* keyword, const char16_t* property,
                                          std::initializer_list<DWORD> to) {
  LPCSTR text = nullptr;
  // A source without the value leaves the property of the target stores as it was; it is not
  // cleared.
  if (FAILED(m_Stores[from]->GetValueText(nullptr, keyword, &text)) || !text) return;
  for (const DWORD index : to) m_Stores[index]->SetProperty(property, Utf8ToWide(text));
}

void CPrinterDriverSettings::HandOnProperties(bool withPreference) {
  CopyProperty(kTempStore, "SettingName", kSettingNameProperty, {kDevmodeStore, kNonDevStore});
  CopyProperty(kDevmodeStore, "DocPropFileName", kDocPropFileNameProperty, {kNonDevStore, kTempStore});
  if (withPreference) CopyProperty(kDevmodeStore, "PrinterPreference", kPrinterPreferenceProperty, {kNonDevStore});
}

bool CPrinterDriverSettings::Save(HANDLE printer, DWORD kind) {
  HandOnProperties(false);
  const RouteRow& routes = RoutesOf(kSaveRoutes, kind);
  for (DWORD i = 0; i < kStoreCount; ++i) {
    // SetKind must precede SaveAll: in stores 7 and 8, WritePackage asks GetKind whether the
    // printer copy may be written too.
    if (i >= 7) m_Stores[i]->SetKind(kind);
    // The stores' results are dropped, so Save answers true even if one of them failed.
    m_Stores[i]->SaveAll(printer, routes[i]);
  }
  return true;
}

bool CPrinterDriverSettings::Load(HANDLE printer, DWORD kind) {
  // The values handed on are those held before this load, and the target stores have them by the
  // time their own Load runs.
  HandOnProperties(true);
  const RouteRow& routes = RoutesOf(kLoadRoutes, kind);
  for (DWORD i = 0; i < kStoreCount; ++i) {
    if (i >= 7) m_Stores[i]->SetKind(kind);
    m_Stores[i]->Load(printer, routes[i], kind);
  }
  return true;
}

DWORD CPrinterDriverSettings::GetValueState(DWORD storeIndex, LPCSTR feature) {
  if (storeIndex >= kStoreCount || !feature) return ValueState::kNotLoaded;
  CPreservation& store = *m_Stores[storeIndex];
  // The stores read lazily, so right after a load every value would answer
  // "not loaded": a value not read yet is read from the store's route first,
  // and the answer tells a value the route holds from the default.
  if (store.GetValueState(feature) == ValueState::kNotLoaded) {
    // The text is not used; the call is made for the read it triggers. A feature the store does
    // not hold still answers kNotLoaded afterwards.
    LPCSTR text = nullptr;
    store.GetValueText(nullptr, feature, &text);
  }
  return store.GetValueState(feature);
}

std::unique_ptr<CPrinterDriverSettings> MakePrinterDriverSettings(CDeviceDescription_PlugIn* description,
                                                                  HANDLE printer, BYTE* privatePart) {
  return std::make_unique<CPrinterDriverSettings>(description, printer, privatePart);
}

}  // namespace Qvpf
