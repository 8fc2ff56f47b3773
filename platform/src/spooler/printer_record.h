// One printer as the spooler keeps it: the values of its registry key.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <win/winspool.h>

#include "registry/reg_key.h"

namespace qvplat {

struct PrinterRecord {
  std::u16string name;
  std::u16string share_name;
  std::u16string port;
  std::u16string driver;
  std::u16string comment;
  std::u16string location;
  std::u16string separator_file;
  std::u16string print_processor;
  std::u16string datatype;
  std::u16string parameters;
  std::vector<BYTE> devmode;  // empty when the printer has none
  DWORD attributes = 0;
  DWORD priority = 0;
  DWORD default_priority = 0;
  DWORD start_time = 0;
  DWORD until_time = 0;
  DWORD status = 0;
};

// The fields kept as registry values, each with the offset of its member in
// PRINTER_INFO_2W, so storing, loading and answering share one list.
struct PrinterTextField {
  const char16_t* value_name;
  std::u16string PrinterRecord::*member;
  std::size_t info2_offset;
};
struct PrinterNumberField {
  const char16_t* value_name;
  DWORD PrinterRecord::*member;
  std::size_t info2_offset;
};
std::span<const PrinterTextField> PrinterTextFields();
std::span<const PrinterNumberField> PrinterNumberFields();

// From a PRINTER_INFO_2W given to AddPrinterW; ERROR_INVALID_PARAMETER for
// a device mode whose sizes do not fit a DEVMODEW.
DWORD PrinterRecordFromInfo(const PRINTER_INFO_2W& info, PrinterRecord& record);

// The least a device mode holds: its sizes, its version and its fields.
inline constexpr std::size_t kDevModeHeaderBytes = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
// The bytes of the device mode whose first kDevModeHeaderBytes are given,
// public and private part; 0 when its sizes do not fit a DEVMODEW.
std::size_t DevModeBytes(const void* devmode);
// The public and private bytes of a device mode, when its sizes fit a
// DEVMODEW; false, leaving `bytes` as they were, when they do not.
bool CopyDevMode(const DEVMODEW* devmode, std::vector<BYTE>& bytes);

LONG LoadPrinterRecord(const RegKey& key, PrinterRecord& record);
LONG StorePrinterRecord(const RegKey& key, const PrinterRecord& record);

}  // namespace qvplat
