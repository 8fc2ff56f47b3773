// The common part of the stores that keep their whole value buffer as one
// scrambled binary package in printer data (and, for the device options,
// in the user's key of the printer): the package names, reading the
// package before the first value is used, the keyword list and layout that
// travel with it, and carrying values over by keyword from a package that
// an earlier description wrote.
//
// Protected values never travel in a package: their bytes are cleared in
// the package and each is kept in its protected form as a text value under
// the package's key, whatever the description marks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/devmode/stores/preservation.h"

namespace Qvpf {

struct PackageNames {
  const char16_t* settingsKey;  // under "PrinterDriverData" and the user's printer key
  const char16_t* package;
  const char16_t* keywordList;
  const char16_t* layout;
  // The names an earlier version wrote.
  const char16_t* legacyPackage;
  const char16_t* legacyKeywordList;
  const char16_t* legacyLayout;
};

class CPreservation_Package : public CPreservation {
 public:
  explicit CPreservation_Package(const PackageNames& names) : m_Names(names) {}

  // Writes the protected keyword list of the store directly under
  // "PrinterDriverData".
  void OnFeatureListBuilt(HANDLE printer, const std::vector<FeatureValueEntry>& entries) override;
  HRESULT SetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR text) override;
  HRESULT GetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR* text) override;
  void ResetAllValues() override;

 protected:
  using PendingValues = std::map<std::u16string, std::u16string>;

  const PackageNames& Names() const { return m_Names; }
  // Reads the package of the current route into the buffer; false when
  // there is none of the buffer's size.
  virtual bool ReadPackage() = 0;
  bool ReadPrinterPackage();
  bool ReadUserPackage();
  bool WritePrinterPackage();
  bool WriteUserPackage();
  // Protected values are read one by one from their text values.
  void MarkPackageLoaded();
  // Route 0: printer data; route 1: the user's key.
  void LoadStoredPackage(HANDLE printer, DWORD route, PendingValues& pending);
  void DeleteLegacyPackage(HANDLE printer, DWORD route);
  // Sets the carried-over values (the default for the others) and writes
  // the package to the route.
  void FlushPending(PendingValues& pending, DWORD route);
  // The text values of the protected features under the package's key.
  void WriteProtectedValues(DWORD route);
  bool ReadProtectedValue(DWORD route, const std::string& keyword, std::u16string& text);
  bool IsPackageLoaded() const { return m_bPackageLoaded; }
  void EnsurePackage();

 private:
  // The buffer with every protected value cleared, scrambled.
  std::vector<BYTE> PackageBytes() const;
  bool ReadStoredLayout(HANDLE printer, DWORD route, std::vector<std::u16string>& keywords, std::vector<BYTE>& layout,
                        bool& extended);
  void CollectLoadedValues(DWORD route, const BYTE* package, DWORD size, PendingValues& pending);

  const PackageNames& m_Names;
  bool m_bPackageLoaded = false;
};

}  // namespace Qvpf
