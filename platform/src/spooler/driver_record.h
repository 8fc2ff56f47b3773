// One installed printer driver as the spooler keeps it: the file names of
// its registry key, the files themselves in DriverVersionDirectory().
#pragma once

#include <string>
#include <vector>

#include <win/winspool.h>

#include "registry/reg_key.h"

namespace qvplat {

struct DriverRecord {
  std::u16string name;
  std::u16string driver_file;  // file names, without a folder
  std::u16string data_file;
  std::u16string config_file;
  std::u16string help_file;
  std::vector<std::u16string> dependent_files;
  std::u16string monitor;
  std::u16string default_datatype;
};

// Checks a DRIVER_INFO_3W and copies the files it gives by full path into
// the driver folder; the record gets the file names. Nothing is recorded in
// the registry here.
DWORD InstallDriverFiles(const DRIVER_INFO_3W& info, DriverRecord& record);

// ERROR_UNKNOWN_PRINTER_DRIVER for a driver that is not installed.
DWORD LoadDriverRecord(const std::u16string& name, DriverRecord& record);
// Replaces the driver of that name, if any.
DWORD StoreDriverRecord(const DriverRecord& record);

// The full Windows path of an installed file; empty for an empty name.
std::u16string InstalledDriverFile(const std::u16string& file_name);

}  // namespace qvplat
