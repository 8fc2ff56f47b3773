// Where the spooler keeps its state.
#include "spooler/spool_layout.h"

#include "base/case_fold.h"
#include "base/machine_settings.h"

namespace qvplat {

namespace {

// Builds the registry paths and folder names of the spooler and checks the names that go into
// them. Longer paths are made from shorter ones, so a change to the print key or to
// DriverDirectory moves what lies beneath it. Nothing is kept between calls: the folders ask
// WindowsDirectory anew each time.
constexpr char16_t kPrintKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print";
constexpr std::u16string_view kPrintersSubKey = u"\\Printers";

}  // namespace

std::u16string PrintersKeyPath() { return kPrintKey + std::u16string(kPrintersSubKey); }

// Built in one piece: the printer-data calls ask for it each time.
std::u16string PrinterKeyPath(std::u16string_view printer) {
  const std::u16string_view print = kPrintKey;
  std::u16string path;
  // The extra 1 is the backslash put before the printer name.
  path.reserve(print.size() + kPrintersSubKey.size() + 1 + printer.size());
  path.append(print).append(kPrintersSubKey).append(1, u'\\').append(printer);
  return path;
}

std::u16string DriversKeyPath() {
  return std::u16string(kPrintKey) + u"\\Environments\\" + kLocalEnvironment + u"\\Drivers\\Version-3";
}

std::u16string DriverKeyPath(std::u16string_view driver) { return DriversKeyPath() + u"\\" + std::u16string(driver); }

std::u16string DriverDirectory() { return WindowsDirectory() + u"\\System32\\spool\\drivers\\x64"; }

std::u16string DriverVersionDirectory() { return DriverDirectory() + u"\\3"; }

std::u16string SpoolDirectory() { return WindowsDirectory() + u"\\System32\\spool\\PRINTERS"; }

bool IsLocalEnvironment(LPCWSTR environment) {
  // Null is ruled out before the first character is read, and both before the comparison.
  return !environment || !*environment || EqualsNoCase(environment, kLocalEnvironment);
}

bool IsLocalServer(LPCWSTR name) { return !name || !*name; }

bool IsValidPrinterName(std::u16string_view name) {
  // A backslash would make PrinterKeyPath name a nested key instead of one key per printer; that
  // function does not check, so callers must.
  return !name.empty() && name.find_first_of(u"\\,") == std::u16string_view::npos;
}

bool IsValidDriverName(std::u16string_view name) {
  return !name.empty() && name.find(u'\\') == std::u16string_view::npos;
}

}  // namespace qvplat
