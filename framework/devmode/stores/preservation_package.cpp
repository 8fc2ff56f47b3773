// The common part of the stores that keep their whole value buffer as one
// scrambled binary package in printer data (and, for the device options, in the
// user's key of the printer).
#include "framework/devmode/stores/preservation_package.h"

#include <cstring>

#include "framework/base/printer_data.h"
#include "framework/base/secure_value.h"
#include "framework/base/text_convert.h"
#include "framework/base/value_state.h"
#include "framework/description/device_description_plugin.h"
#include "framework/devmode/stores/feature_on_devmode.h"
#include "framework/devmode/stores/printer_user_registry.h"

namespace Qvpf {

// The list follows the order of the entries, each keyword in encoded form. ReadStoredLayout later
// looks for it under the same name to tell which generation of names is in use.
void CPreservation_Package::OnFeatureListBuilt(HANDLE printer, const std::vector<FeatureValueEntry>& entries) {
  std::vector<std::u16string> keywords;
  for (const FeatureValueEntry& entry : entries) {
    // An entry without a keyword is skipped, so the list can be shorter than the entries.
    const LPCSTR keyword = GetDescription()->GetValueAt(entry.featureIndex);
    if (keyword) keywords.push_back(Utf8ToWide(EncodeSecureValue(keyword)));
  }
  SetPrinterDataMultiSz(printer, u"", m_Names.keywordList, keywords);
}

// Reads the package at the first use of a value rather than at load time. Without a buffer, or
// after a failed read, the flag stays false and the next access tries again.
void CPreservation_Package::EnsurePackage() {
  if (m_bPackageLoaded || !GetBuffer() || GetRequiredSize() == 0) return;
  if (ReadPackage()) MarkPackageLoaded();
}

void CPreservation_Package::MarkPackageLoaded() {
  m_bPackageLoaded = true;
  // The order matters: all values are first marked as loaded, then the protected ones are reset.
  // PackageBytes zeroed their bytes, so leaving them marked would pass the zeros off as their
  // values.
  SetAllValueStates(ValueState::kLoaded);
  for (const auto& [keyword, value] : Values())
    if (IsProtectedValue(keyword, *value)) value->ResetState();
}

HRESULT CPreservation_Package::SetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR text) {
  // The package has to be in the buffer before the new value is set. Read later, it would
  // overwrite the whole buffer and the change with it.
  EnsurePackage();
  return CPreservation::SetValueText(buffer, keyword, text);
}

HRESULT CPreservation_Package::GetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR* text) {
  // The package goes into the store's own buffer, whatever buffer the caller passes.
  EnsurePackage();
  return CPreservation::GetValueText(buffer, keyword, text);
}

void CPreservation_Package::ResetAllValues() {
  // With the flag cleared, the next SetValueText or GetValueText reads the package again.
  m_bPackageLoaded = false;
  CPreservation::ResetAllValues();
}

// Works on a copy, so the live buffer keeps the protected values that WriteProtectedValues still
// needs. The buffer must exist; both writers check that before the call.
std::vector<BYTE> CPreservation_Package::PackageBytes() const {
  std::vector<BYTE> bytes(GetBuffer(), GetBuffer() + GetRequiredSize());
  for (const auto& [keyword, value] : Values()) {
    if (!IsProtectedValue(keyword, *value)) continue;
    const DWORD end = value->GetOffset() + value->GetSize();
    // In a 64-byte buffer a value at offset 60 with size 4 ends at 64 and is cleared; with size 8
    // it would end at 68 and is passed over.
    if (end <= bytes.size()) std::memset(bytes.data() + value->GetOffset(), 0, value->GetSize());
  }
  // Clearing comes before scrambling because the offsets refer to the plain layout. Scrambling
  // runs in place, and ReadUserPackage uses the same call to get the plain bytes back.
  ScramblePackage(bytes.data(), bytes.data(), static_cast<DWORD>(bytes.size()));
  return bytes;
}

// Fills the buffer directly and does not check it; EnsurePackage has done so before it calls
// ReadPackage.
bool CPreservation_Package::ReadPrinterPackage() {
  DWORD size = GetRequiredSize();
  return ReadPrinterDataScrambled(m_Names.settingsKey, m_Names.package, size, GetBuffer());
}

bool CPreservation_Package::ReadUserPackage() {
  DWORD count = 0;
  const std::unique_ptr<BYTE[]> stored =
      GetPrinterUserBinaryBuffer(GetDataSource(), m_Names.settingsKey, m_Names.package, count);
  // The size must match exactly. A package of another size belongs to another layout, and its
  // bytes would land at the wrong offsets, so it is refused rather than cut or padded.
  if (!stored || count == 0 || count != GetRequiredSize()) return false;
  ScramblePackage(stored.get(), GetBuffer(), count);
  return true;
}

bool CPreservation_Package::WritePrinterPackage() {
  if (!GetBuffer() || GetRequiredSize() == 0) return false;
  const std::vector<BYTE> bytes = PackageBytes();
  // The protected values go out separately as text, taken from the live buffer and not from the
  // cleared copy. The result tells only whether the package itself was written.
  WriteProtectedValues(StoreRoute::kPrinterData);
  return SetPrinterDataBytes(GetDataSource(), m_Names.settingsKey, m_Names.package, bytes.data(),
                             static_cast<DWORD>(bytes.size()));
}

bool CPreservation_Package::WriteUserPackage() {
  if (!GetBuffer() || GetRequiredSize() == 0) return false;
  const std::vector<BYTE> bytes = PackageBytes();
  // The same split as for printer data, but both the package and the protected texts go to the
  // user's key.
  WriteProtectedValues(StoreRoute::kUser);
  return SetPrinterUserBinaryBuffer(GetDataSource(), m_Names.settingsKey, m_Names.package, bytes.data(),
                                    static_cast<DWORD>(bytes.size()));
}

void CPreservation_Package::WriteProtectedValues(DWORD route) {
  for (const auto& [keyword, value] : Values()) {
    if (!IsProtectedValue(keyword, *value)) continue;
    LPCSTR text = nullptr;
    // A value that gives no text is skipped, and whatever is stored for it stays.
    if (!value->GetAsText(GetBuffer(), GetRequiredSize(), &text)) continue;
    const std::u16string kept = Utf8ToWide(EncodeSecureValue(text));
    if (route == StoreRoute::kUser)
      SetPrinterUserString(GetDataSource(), m_Names.settingsKey, Utf8ToWide(keyword), kept);
    else
      SetPrinterDataString(GetDataSource(), m_Names.settingsKey, Utf8ToWide(keyword), kept);
  }
}

// The text comes back just as it was stored, still in the form that EncodeSecureValue gave it.
bool CPreservation_Package::ReadProtectedValue(DWORD route, const std::string& keyword, std::u16string& text) {
  if (route == StoreRoute::kUser)
    return GetPrinterUserString(GetDataSource(), m_Names.settingsKey, Utf8ToWide(keyword), text);
  return GetPrinterDataString(GetDataSource(), m_Names.settingsKey, Utf8ToWide(keyword), text);
}

// ---------------------------------------------------------------------------
// Carrying values over from an earlier layout

bool CPreservation_Package::ReadStoredLayout(HANDLE printer, DWORD route, std::vector<std::u16string>& keywords,
                                             std::vector<BYTE>& layout, bool& extended) {
  const bool user = route == StoreRoute::kUser;
  // The two routes keep the list in different places: the user route under the settings key, the
  // printer route outside it. DeleteLegacyPackage follows the same split.
  const auto readList = [&](const char16_t* name) {
    return user ? GetPrinterUserMultiString(printer, m_Names.settingsKey, name, keywords)
                : GetPrinterDataMultiSz(printer, u"", name, keywords);
  };
  const auto readLayout = [&](const char16_t* name) {
    return user ? GetPrinterUserBinary(printer, m_Names.settingsKey, name, layout)
                : GetPrinterDataBinary(printer, u"", name, layout);
  };
  // The keyword list decides the generation: the legacy name is tried only when the current one is
  // missing. The layout must then come from the same generation, so a current list without its
  // layout fails instead of being paired with a legacy layout.
  extended = readList(m_Names.keywordList);
  if (!extended && !readList(m_Names.legacyKeywordList)) return false;
  return readLayout(extended ? m_Names.layout : m_Names.legacyLayout);
}

// Rebuilds the layout the package was written with, reads the package against it and collects the
// values by keyword. On every early return the pending values stay as they were.
void CPreservation_Package::LoadStoredPackage(HANDLE printer, DWORD route, PendingValues& pending) {
  std::vector<std::u16string> keywords;
  std::vector<BYTE> layout;
  bool extended = false;
  if (!ReadStoredLayout(printer, route, keywords, layout, extended)) return;
  if (!LoadFeatures(keywords, layout.data(), static_cast<DWORD>(layout.size())) || GetLoadedSize() == 0) return;
  // The package name follows the generation that ReadStoredLayout found, since the offsets fit
  // only that package.
  const char16_t* name = extended ? m_Names.package : m_Names.legacyPackage;
  std::vector<BYTE> package(GetLoadedSize());
  if (route == StoreRoute::kUser) {
    DWORD count = 0;
    const std::unique_ptr<BYTE[]> stored = GetPrinterUserBinaryBuffer(printer, m_Names.settingsKey, name, count);
    // The stored size must equal the size of the rebuilt layout; otherwise the offsets would not
    // fit the bytes.
    if (!stored || count != package.size()) return;
    ScramblePackage(stored.get(), package.data(), count);
  } else {
    // ReadPrinterDataScrambled takes no printer argument, so the data source has to be set before
    // it.
    SetDataSource(printer);
    DWORD size = static_cast<DWORD>(package.size());
    if (!ReadPrinterDataScrambled(m_Names.settingsKey, name, size, package.data())) return;
  }
  CollectLoadedValues(route, package.data(), static_cast<DWORD>(package.size()), pending);
}

void CPreservation_Package::CollectLoadedValues(DWORD route, const BYTE* package, DWORD size, PendingValues& pending) {
  pending.clear();
  for (const auto& [keyword, value] : LoadedValues()) {
    // A protected value is kept apart from the package, already protected;
    // its cleared bytes in the package say nothing.
    std::u16string stored;
    if (IsProtectedValue(WideToUtf8(keyword), *value)) {
      if (ReadProtectedValue(route, WideToUtf8(keyword), stored)) pending[keyword] = stored;
      continue;
    }
    LPCSTR text = nullptr;
    // Keeping text by keyword frees the value from its old offset, so it can be set in a buffer
    // with a different layout. A value without text is left out.
    if (value->GetAsText(package, size, &text)) pending[keyword] = Utf8ToWide(text);
  }
  // The rebuilt layout is needed only while its values are being read, so it is released once the
  // loop is done.
  ReleaseLoadedFeatures();
}

void CPreservation_Package::DeleteLegacyPackage(HANDLE printer, DWORD route) {
  if (route == StoreRoute::kUser) {
    // In the user's key all three legacy values lie under the settings key, while in printer data
    // only the package does.
    for (const char16_t* name : {m_Names.legacyPackage, m_Names.legacyKeywordList, m_Names.legacyLayout})
      DeletePrinterUserValue(printer, m_Names.settingsKey, name);
    return;
  }
  DeletePrinterDataValue(printer, m_Names.settingsKey, m_Names.legacyPackage);
  DeletePrinterDataValue(printer, u"", m_Names.legacyLayout);
  DeletePrinterDataValue(printer, u"", m_Names.legacyKeywordList);
}

void CPreservation_Package::FlushPending(PendingValues& pending, DWORD route) {
  // Without a buffer the pending values are kept, so a later flush can still apply them.
  if (pending.empty() || !GetBuffer()) return;
  PendingValues copy = pending;
  ApplyValueMap(copy);
  if (route == StoreRoute::kUser)
    WriteUserPackage();
  else
    WritePrinterPackage();
  // Once cleared, another flush returns at the top and does not write the package again.
  pending.clear();
}

}  // namespace Qvpf
