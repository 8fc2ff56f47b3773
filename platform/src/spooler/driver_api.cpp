// Printer drivers: installing them and describing a printer's driver.
#include <cstddef>

#include <win/winspool.h>

#include "base/string_out.h"
#include "registry/reg_key.h"
#include "spooler/driver_record.h"
#include "spooler/info_packer.h"
#include "spooler/printer_handles.h"
#include "spooler/printer_record.h"
#include "spooler/spool_layout.h"
#include "spooler/spool_result.h"

using qvplat::AnswerWith;
using qvplat::DriverRecord;
using qvplat::FailWith;
using qvplat::InfoPacker;
using qvplat::InstalledDriverFile;

namespace {

// Level 2 is the front of level 3.
static_assert(offsetof(DRIVER_INFO_2W, pConfigFile) == offsetof(DRIVER_INFO_3W, pConfigFile));

// Each PackLevel function writes the fields of one level by their offsets in that level's
// structure; the packer must have been made with the matching size from kDriverLevels.
void PackLevel1(const DriverRecord& driver, InfoPacker& packer) {
  packer.PutText(offsetof(DRIVER_INFO_1W, pName), driver.name);
}

// Serves level 2 and the front of level 3 by using DRIVER_INFO_3W offsets for both. Add no field
// after pConfigFile here: at level 2 the packer's fixed part ends with DRIVER_INFO_2W, so such an
// offset would lie outside it.
void PackLevel2(const DriverRecord& driver, InfoPacker& packer) {
  packer.Put(offsetof(DRIVER_INFO_3W, cVersion), qvplat::kDriverVersion);
  packer.PutText(offsetof(DRIVER_INFO_3W, pName), driver.name);
  packer.PutText(offsetof(DRIVER_INFO_3W, pEnvironment), qvplat::kLocalEnvironment);
  packer.PutText(offsetof(DRIVER_INFO_3W, pDriverPath), InstalledDriverFile(driver.driver_file));
  packer.PutText(offsetof(DRIVER_INFO_3W, pDataFile), InstalledDriverFile(driver.data_file));
  packer.PutText(offsetof(DRIVER_INFO_3W, pConfigFile), InstalledDriverFile(driver.config_file));
}

void PackLevel3(const DriverRecord& driver, InfoPacker& packer) {
  PackLevel2(driver, packer);
  packer.PutTextOrNull(offsetof(DRIVER_INFO_3W, pHelpFile), InstalledDriverFile(driver.help_file));
  std::vector<std::u16string> paths;
  for (const std::u16string& file : driver.dependent_files) paths.push_back(InstalledDriverFile(file));
  // Without dependent files the field is not put at all, rather than being given an empty list.
  if (!paths.empty()) packer.PutMultiSz(offsetof(DRIVER_INFO_3W, pDependentFiles), paths);
  packer.PutTextOrNull(offsetof(DRIVER_INFO_3W, pMonitorName), driver.monitor);
  packer.PutTextOrNull(offsetof(DRIVER_INFO_3W, pDefaultDataType), driver.default_datatype);
}

// Ties a level to its structure size and its packing function. The two must agree, since the size
// sets the fixed part that the function's offsets point into.
struct DriverLevel {
  DWORD level;
  std::size_t size;
  void (*pack)(const DriverRecord&, InfoPacker&);
};
constexpr DriverLevel kDriverLevels[] = {
    {1, sizeof(DRIVER_INFO_1W), PackLevel1},
    {2, sizeof(DRIVER_INFO_2W), PackLevel2},
    {3, sizeof(DRIVER_INFO_3W), PackLevel3},
};

}  // namespace

// The files are installed first and the record is stored only when that succeeds, so a failed
// installation registers no driver here.
BOOL AddPrinterDriverW(LPCWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  if (!qvplat::IsLocalServer(pName)) return FailWith(ERROR_INVALID_NAME);
  if (Level != 3) return FailWith(ERROR_INVALID_LEVEL);
  if (!pDriverInfo) return FailWith(ERROR_INVALID_PARAMETER);
  DRIVER_INFO_3W info;
  // The caller passes a plain byte pointer with no promise of alignment, so the structure is
  // copied into a local before its fields are read.
  std::memcpy(&info, pDriverInfo, sizeof info);
  DriverRecord driver;
  if (DWORD rc = qvplat::InstallDriverFiles(info, driver); rc != ERROR_SUCCESS) return FailWith(rc);
  return AnswerWith(qvplat::StoreDriverRecord(driver));
}

BOOL GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory, DWORD cbBuf,
                                LPDWORD pcbNeeded) {
  if (!qvplat::IsLocalServer(pName)) return FailWith(ERROR_INVALID_NAME);
  if (!qvplat::IsLocalEnvironment(pEnvironment)) return FailWith(ERROR_INVALID_ENVIRONMENT);
  if (Level != 1) return FailWith(ERROR_INVALID_LEVEL);
  const std::u16string directory = qvplat::DriverDirectory();
  // This answer has no structure in front, hence a fixed part of 0: the text starts the buffer.
  // The size counts the NUL, so a directory of 10 units takes (10 + 1) * 2 = 22 bytes.
  InfoPacker packer(0);
  packer.Append(directory.c_str(), (directory.size() + 1) * sizeof(char16_t), alignof(char16_t));
  return AnswerWith(packer.CopyOut(pDriverDirectory, cbBuf, pcbNeeded));
}

// Goes from the handle to the printer's key, from its record to the driver's name, and from that
// name to the driver record. The handle is checked before the environment and level, so a bad
// handle decides the error when several arguments are wrong.
BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  qvplat::PrinterHandle handle;
  qvplat::RegKey key;
  if (DWORD rc = qvplat::OpenPrinterKey(hPrinter, 0, KEY_READ, handle, key); rc != ERROR_SUCCESS) return FailWith(rc);
  if (!qvplat::IsLocalEnvironment(pEnvironment)) return FailWith(ERROR_INVALID_ENVIRONMENT);
  const DriverLevel* level = nullptr;
  for (const DriverLevel& known : kDriverLevels)
    if (known.level == Level) level = &known;
  // A level that is not in the table, such as 4, leaves the pointer null and is refused before any
  // record is loaded.
  if (!level) return FailWith(ERROR_INVALID_LEVEL);
  qvplat::PrinterRecord printer;
  if (LONG rc = qvplat::LoadPrinterRecord(key, printer); rc != ERROR_SUCCESS) return FailWith(static_cast<DWORD>(rc));
  DriverRecord driver;
  if (DWORD rc = qvplat::LoadDriverRecord(printer.driver, driver); rc != ERROR_SUCCESS) return FailWith(rc);
  InfoPacker packer(level->size);
  level->pack(driver, packer);
  return AnswerWith(packer.CopyOut(pDriverInfo, cbBuf, pcbNeeded));
}
