// The sample printer model installed into the current machine root, as an
// administrator installs a printer: the driver with its files, the printer,
// then the printer data the driver starts with.
#pragma once

#include <string>

#include <win/windows.h>

namespace qvhost {

// The name `qvhost install` gives the printer: the driver's own name.
inline constexpr char16_t kSamplePrinterName[] = u"QV Color MFP 5500";

// The sample model's folder (models/sample of the sources, or of the
// installation) as a Windows path on drive Z:.
std::u16string SampleModelFolder();

// ERROR_SUCCESS, or the spooler's error: ERROR_PRINTER_ALREADY_EXISTS when a
// printer of that name is installed (the driver is installed again, as the
// spooler replaces a driver of the same name).
DWORD InstallSamplePrinter(const std::u16string& printer_name);

// The render plug-in library this build makes (or the installation holds),
// as a Windows path; empty while the build makes none or has not made it yet.
std::u16string BuiltRenderPlugin();

// Copies the render plug-in this build made into the printer's driver folder
// and names it in the printer's data, as `qvhost install` does; true with
// nothing done when the build made none. False with `error` set.
bool InstallBuiltRenderPlugin(const std::u16string& printer_name, std::string& error);

}  // namespace qvhost
