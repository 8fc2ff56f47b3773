// Printers: opening, adding, deleting and describing them.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <win/winspool.h>

#include "base/machine_settings.h"
#include "base/string_out.h"
#include "spooler/form_database.h"
#include "spooler/info_packer.h"
#include "spooler/job_handles.h"
#include "spooler/printer_handles.h"
#include "spooler/printer_record.h"
#include "spooler/spool_layout.h"
#include "spooler/spool_result.h"
#include "spooler/user_devmode.h"

using qvplat::AnswerWith;
using qvplat::FailWith;
using qvplat::InfoPacker;
using qvplat::PrinterRecord;
using qvplat::RegKey;

namespace {

// Answers the printer calls from the registry, where each printer is one key whose values are
// loaded into a PrinterRecord. A pack function per info level writes that record into an
// InfoPacker at a given offset, and the packer then fills the caller's buffer. OpenPrinterW and
// AddPrinterW give out handles that hold the machine root, the printer's name and the granted
// rights, but no open key. Reading, changing or deleting through a handle goes by OpenPrinterKey,
// which checks the rights and opens the key anew, so a printer deleted in between is noticed.
void PackLevel1(const PrinterRecord& printer, InfoPacker& packer, std::size_t at) {
  packer.Put(at + offsetof(PRINTER_INFO_1W, Flags), DWORD{PRINTER_ENUM_ICON8});
  // The three parts are joined by commas even where one is empty: printer "Lab" with driver "PCL"
  // and no location gives "Lab,PCL,".
  packer.PutText(at + offsetof(PRINTER_INFO_1W, pDescription),
                 printer.name + u"," + printer.driver + u"," + printer.location);
  packer.PutText(at + offsetof(PRINTER_INFO_1W, pName), printer.name);
  packer.PutText(at + offsetof(PRINTER_INFO_1W, pComment), printer.comment);
}

// pServerName and pSecurityDescriptor stay null: the printer is local.
void PackLevel2(const PrinterRecord& printer, InfoPacker& packer, std::size_t at) {
  // The offsets come from the tables that loading and storing also use, so a field added there is
  // answered here too. They count from the start of the structure; `at` moves them to the entry
  // being filled.
  for (const auto& field : qvplat::PrinterTextFields()) packer.PutText(at + field.info2_offset, printer.*field.member);
  for (const auto& field : qvplat::PrinterNumberFields()) packer.Put(at + field.info2_offset, printer.*field.member);
  packer.PutBytes(at + offsetof(PRINTER_INFO_2W, pDevMode), printer.devmode);
}

// Level 8: the printer's own default device mode.
void PackLevel8(const PrinterRecord& printer, InfoPacker& packer, std::size_t at) {
  packer.PutBytes(at + offsetof(PRINTER_INFO_8W, pDevMode), printer.devmode);
}

void PackLevel4(const PrinterRecord& printer, InfoPacker& packer, std::size_t at) {
  packer.PutText(at + offsetof(PRINTER_INFO_4W, pPrinterName), printer.name);
  packer.Put(at + offsetof(PRINTER_INFO_4W, Attributes), printer.attributes);
}

void PackLevel5(const PrinterRecord& printer, InfoPacker& packer, std::size_t at) {
  packer.PutText(at + offsetof(PRINTER_INFO_5W, pPrinterName), printer.name);
  packer.PutText(at + offsetof(PRINTER_INFO_5W, pPortName), printer.port);
  packer.Put(at + offsetof(PRINTER_INFO_5W, Attributes), printer.attributes);
}

// Ties an info level to its structure and pack function. `size` is both the fixed part reserved
// for one printer and the step between entries in EnumPrintersW, so it must be the size of the
// structure that `pack` fills.
struct PrinterLevel {
  DWORD level;
  std::size_t size;
  void (*pack)(const PrinterRecord&, InfoPacker&, std::size_t);
};
// Level 9 is absent because it is answered from the user's settings, not from a PrinterRecord:
// GetPrinterW handles it before the lookup, and EnumPrintersW refuses it.
constexpr PrinterLevel kPrinterLevels[] = {
    {1, sizeof(PRINTER_INFO_1W), PackLevel1}, {2, sizeof(PRINTER_INFO_2W), PackLevel2},
    {4, sizeof(PRINTER_INFO_4W), PackLevel4}, {5, sizeof(PRINTER_INFO_5W), PackLevel5},
    {8, sizeof(PRINTER_INFO_8W), PackLevel8},
};

// Null for a level not in the table, which callers turn into ERROR_INVALID_LEVEL.
const PrinterLevel* FindLevel(DWORD level) {
  for (const PrinterLevel& known : kPrinterLevels)
    if (known.level == level) return &known;
  return nullptr;
}

// Level 9: the calling user's own default device mode, null when none.
DWORD AnswerUserDevMode(const std::u16string& printer, LPBYTE buffer, DWORD capacity, LPDWORD needed) {
  std::vector<BYTE> devmode;
  if (LONG rc = qvplat::LoadUserDevMode(printer, devmode); rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  InfoPacker packer(sizeof(PRINTER_INFO_9W));
  packer.PutBytes(offsetof(PRINTER_INFO_9W, pDevMode), devmode);
  return packer.CopyOut(buffer, capacity, needed);
}

// Only a missing printer key becomes ERROR_INVALID_PRINTER_NAME; an error from reading the values
// inside it is passed on as it is.
DWORD LoadPrinter(const std::u16string& name, PrinterRecord& printer) {
  RegKey key;
  const LONG rc = key.Open(HKEY_LOCAL_MACHINE, qvplat::PrinterKeyPath(name), KEY_READ);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_INVALID_PRINTER_NAME;
  if (rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  return static_cast<DWORD>(qvplat::LoadPrinterRecord(key, printer));
}

// Empty when no printer was ever added.
DWORD LocalPrinterNames(std::vector<std::u16string>& names) {
  RegKey all;
  const LONG rc = all.Open(HKEY_LOCAL_MACHINE, qvplat::PrintersKeyPath(), KEY_READ);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  return static_cast<DWORD>(all.SubKeyNames(names));
}

// Creating the key is also the test for an existing printer: `created` stays false when the key
// was already there, and nothing in it is touched.
DWORD CreatePrinter(const PrinterRecord& printer) {
  const std::u16string path = qvplat::PrinterKeyPath(printer.name);
  RegKey key;
  bool created = false;
  if (LONG rc = key.Create(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS, &created); rc != ERROR_SUCCESS)
    return static_cast<DWORD>(rc);
  if (!created) return ERROR_PRINTER_ALREADY_EXISTS;
  RegKey driver_data;
  LONG rc = qvplat::StorePrinterRecord(key, printer);
  // Made along with the printer, so EnumPrinterKeyW lists this key even before any data is set.
  if (rc == ERROR_SUCCESS) rc = driver_data.Create(key.get(), u"PrinterDriverData", KEY_ALL_ACCESS);
  if (rc != ERROR_SUCCESS) {
    // No half-made printer stays behind.
    driver_data.Close();
    key.Close();
    // Reached only when this call made the key, as an existing one returned above; the removal can
    // therefore not take an older printer with it.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
  }
  return static_cast<DWORD>(rc);
}

}  // namespace

BOOL OpenPrinterW(LPCWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  if (!phPrinter) return FailWith(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  const std::u16string name(qvplat::WideArg(pPrinterName));
  if (!qvplat::IsValidPrinterName(name)) return FailWith(ERROR_INVALID_PRINTER_NAME);
  PrinterRecord printer;
  // Loading the record proves that the printer exists and gives its name as it was added; the
  // handle keeps that spelling, not the caller's.
  if (DWORD rc = LoadPrinter(name, printer); rc != ERROR_SUCCESS) return FailWith(rc);
  // Without defaults the mask is 0, which grants PRINTER_ACCESS_USE.
  const ACCESS_MASK access = qvplat::GrantedPrinterAccess(pDefault ? pDefault->DesiredAccess : 0);
  *phPrinter = qvplat::AddPrinterHandle({qvplat::MachineRoot(), printer.name, access});
  return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  // A job the handle never ended is not kept.
  qvplat::DropJobOfHandle(hPrinter);
  return qvplat::RemovePrinterHandle(hPrinter) ? TRUE : FailWith(ERROR_INVALID_HANDLE);
}

// Checks everything before the first write, so a refused request leaves no printer key. The level
// is tested before the pointer, because only level 2 says what the pointer leads to.
HANDLE AddPrinterW(LPCWSTR pName, DWORD Level, LPBYTE pPrinter) {
  const auto refuse = [](DWORD error) -> HANDLE {
    SetLastError(error);
    return nullptr;
  };
  if (!qvplat::IsLocalServer(pName)) return refuse(ERROR_INVALID_NAME);
  if (Level != 2) return refuse(ERROR_INVALID_LEVEL);
  if (!pPrinter) return refuse(ERROR_INVALID_PARAMETER);
  PRINTER_INFO_2W info;
  // Copied out because a byte pointer promises no alignment for the structure.
  std::memcpy(&info, pPrinter, sizeof info);
  PrinterRecord printer;
  if (DWORD rc = qvplat::PrinterRecordFromInfo(info, printer); rc != ERROR_SUCCESS) return refuse(rc);
  if (!qvplat::IsValidPrinterName(printer.name)) return refuse(ERROR_INVALID_PRINTER_NAME);
  // Name and driver have checks of their own; the remaining texts, such as share name or location,
  // may be empty.
  if (printer.port.empty() || printer.print_processor.empty()) return refuse(ERROR_INVALID_PARAMETER);
  RegKey driver;
  // The name is checked first, so only a valid one is built into a key path. Failing to open the
  // driver's key for whatever reason counts as an unknown driver.
  const bool known_driver =
      qvplat::IsValidDriverName(printer.driver) &&
      driver.Open(HKEY_LOCAL_MACHINE, qvplat::DriverKeyPath(printer.driver), KEY_READ) == ERROR_SUCCESS;
  if (!known_driver) return refuse(ERROR_UNKNOWN_PRINTER_DRIVER);
  // Comes before the printer is created, so a failure here has no printer to undo.
  if (DWORD rc = qvplat::CreateFormsDatabase(); rc != ERROR_SUCCESS) return refuse(rc);
  if (DWORD rc = CreatePrinter(printer); rc != ERROR_SUCCESS) return refuse(rc);
  return qvplat::AddPrinterHandle({qvplat::MachineRoot(), printer.name, PRINTER_ALL_ACCESS});
}

// The handle needs the DELETE right, which one opened without asking for rights lacks. The handle
// itself stays in the table after the deletion: until ClosePrinter, calls that open the printer's
// key through it get ERROR_INVALID_PRINTER_NAME.
BOOL DeletePrinter(HANDLE hPrinter) {
  qvplat::PrinterHandle handle;
  RegKey key;
  if (DWORD rc = qvplat::OpenPrinterKey(hPrinter, DELETE, KEY_READ, handle, key); rc != ERROR_SUCCESS)
    return FailWith(rc);
  key.Close();
  return AnswerWith(
      static_cast<DWORD>(RegDeleteTreeW(HKEY_LOCAL_MACHINE, qvplat::PrinterKeyPath(handle.printer).c_str())));
}

// Asks for no particular right, so any open handle of this machine root can read.
BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  qvplat::PrinterHandle handle;
  RegKey key;
  if (DWORD rc = qvplat::OpenPrinterKey(hPrinter, 0, KEY_READ, handle, key); rc != ERROR_SUCCESS) return FailWith(rc);
  if (Level == 9) return AnswerWith(AnswerUserDevMode(handle.printer, pPrinter, cbBuf, pcbNeeded));
  const PrinterLevel* level = FindLevel(Level);
  if (!level) return FailWith(ERROR_INVALID_LEVEL);
  PrinterRecord printer;
  if (LONG rc = qvplat::LoadPrinterRecord(key, printer); rc != ERROR_SUCCESS) return FailWith(static_cast<DWORD>(rc));
  InfoPacker packer(level->size);
  level->pack(printer, packer, 0);
  return AnswerWith(packer.CopyOut(pPrinter, cbBuf, pcbNeeded));
}

namespace {

// Level 8: the printer's own default, which only its administrator changes.
DWORD StorePrinterDevMode(HANDLE hPrinter, const DEVMODEW* devmode) {
  // Looks the handle up a second time, now for PRINTER_ACCESS_ADMINISTER: SetPrinterW has only
  // asked for the right to use, which is enough for level 9 but not here.
  qvplat::PrinterHandle handle;
  RegKey key;
  if (DWORD rc = qvplat::OpenPrinterKey(hPrinter, PRINTER_ACCESS_ADMINISTER, KEY_ALL_ACCESS, handle, key);
      rc != ERROR_SUCCESS)
    return rc;
  PrinterRecord printer;
  if (LONG rc = qvplat::LoadPrinterRecord(key, printer); rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  // The record is changed in memory first, so a null or ill-sized device mode is refused with
  // nothing written.
  if (!devmode || !qvplat::CopyDevMode(devmode, printer.devmode)) return ERROR_INVALID_PARAMETER;
  return static_cast<DWORD>(qvplat::StorePrinterRecord(key, printer));
}

}  // namespace

BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  qvplat::PrinterHandle handle;
  RegKey key;
  // The user's own default is the user's to change: using the printer suffices.
  if (DWORD rc = qvplat::OpenPrinterKey(hPrinter, PRINTER_ACCESS_USE, KEY_READ, handle, key); rc != ERROR_SUCCESS)
    return FailWith(rc);
  if (Level != 8 && Level != 9) return FailWith(ERROR_INVALID_LEVEL);
  if (!pPrinter || Command != 0) return FailWith(ERROR_INVALID_PARAMETER);
  // Levels 8 and 9 both hold only the device mode.
  PRINTER_INFO_9W info;
  std::memcpy(&info, pPrinter, sizeof info);
  if (Level == 8) return AnswerWith(StorePrinterDevMode(hPrinter, info.pDevMode));
  return AnswerWith(static_cast<DWORD>(qvplat::StoreUserDevMode(handle.printer, info.pDevMode)));
}

BOOL EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned) {
  if (!pcReturned) return FailWith(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (!qvplat::IsLocalServer(Name)) return FailWith(ERROR_INVALID_NAME);
  const PrinterLevel* level = FindLevel(Level);
  if (!level) return FailWith(ERROR_INVALID_LEVEL);
  // Connections, shares and network printers: this machine has none.
  std::vector<std::u16string> names;
  // With neither flag set the list stays empty and the call succeeds with a count of 0.
  if (Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) {
    if (DWORD rc = LocalPrinterNames(names); rc != ERROR_SUCCESS) return FailWith(rc);
  }
  std::vector<PrinterRecord> printers;
  for (const std::u16string& name : names) {
    PrinterRecord printer;
    // A printer deleted meanwhile is left out.
    if (LoadPrinter(name, printer) == ERROR_SUCCESS) printers.push_back(std::move(printer));
  }
  // Sized by the printers loaded, not the names found, so one left out leaves no gap. With 24-byte
  // entries and three printers the fixed part is 72 bytes, with entries at 0, 24 and 48.
  InfoPacker packer(level->size * printers.size());
  for (std::size_t i = 0; i < printers.size(); ++i) level->pack(printers[i], packer, i * level->size);
  // The count is set only after the copy succeeds; a caller whose buffer was too small sees 0
  // printers and the size needed.
  if (DWORD rc = packer.CopyOut(pPrinterEnum, cbBuf, pcbNeeded); rc != ERROR_SUCCESS) return FailWith(rc);
  *pcReturned = static_cast<DWORD>(printers.size());
  return TRUE;
}
