// The install data of a printer model (models/<model>/install.ini): the
// driver the spooler installs and the printer data a new printer starts with.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace qvhost {

struct PrinterDataEntry {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

struct InstallManifest {
  std::u16string driver_name;
  std::u16string driver_module;  // names only: modules the host provides
  std::u16string config_module;
  std::u16string data_file;  // Windows paths of files of the model folder
  std::vector<std::u16string> dependent_files;
  std::u16string default_datatype;
  std::vector<PrinterDataEntry> printer_data;
};

// Reads the manifest of the model folder (a Windows path); the resource
// modules it names are files of the resource folder, and those the build
// compiles from the model's sources ("BuiltFiles") files of the built
// folder. False when the
// manifest is missing or incomplete, or a printer-data entry does not parse.
bool ReadInstallManifest(const std::u16string& model_folder, const std::u16string& resource_folder,
                         const std::u16string& built_folder, InstallManifest& manifest);

}  // namespace qvhost
