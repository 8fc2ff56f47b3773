/*
 * Installs a driver and printers through the spooler's own calls, filling the structures those
 * calls take from plain test settings. The driver has to be added before a printer that names it.
 */
#include "support/test_driver.h"

#include "platform/src/registry/reg_key.h"

namespace qvtest {

namespace {

// The structures want writable texts; an empty one stands for "not given".
LPWSTR TextOrNull(std::u16string& text) { return text.empty() ? nullptr : text.data(); }

}  // namespace

BOOL AddTestDriver(const TestDriver& driver) {
  // The structure takes pointers to writable text, so it points into this copy, which lives until
  // the call returns and leaves the caller's driver unchanged.
  TestDriver texts = driver;
  std::u16string dependents = qvplat::JoinMultiSz(driver.dependent_files);
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = texts.name.data();
  info.pEnvironment = TextOrNull(texts.environment);
  info.pDriverPath = texts.driver_module.data();
  info.pDataFile = texts.data_file.data();
  info.pConfigFile = texts.config_module.data();
  info.pDependentFiles = dependents.data();
  info.pDefaultDataType = TextOrNull(texts.default_datatype);
  // The level tells the spooler which structure the bytes hold, so 3 must stay paired with
  // DRIVER_INFO_3W, as 2 with PRINTER_INFO_2W below.
  return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info));
}

HANDLE AddTestPrinter(const std::u16string& printerName, const std::u16string& driverName,
                      const TestPrinterSettings& settings) {
  std::u16string name = printerName, port = u"FILE:", driver = driverName, processor = u"winprint";
  std::u16string comment = settings.comment, location = settings.location;
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  info.pPrintProcessor = processor.data();
  info.pComment = TextOrNull(comment);
  info.pLocation = TextOrNull(location);
  // Only the pointer is passed on, so the caller's DEVMODE must stay valid until this function
  // returns.
  info.pDevMode = settings.devmode;
  info.Priority = settings.priority;
  info.Attributes = settings.attributes;
  return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
}

}  // namespace qvtest
