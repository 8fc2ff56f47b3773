// Where a printer's render plug-in lives: a file of its driver folder that
// its printer data name.

#include "framework/base/driver_info.h"
#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "host/coredriver/core_driver.h"

namespace qvhost {

std::u16string DriverFolderOf(HANDLE printer) {
  const Qvpf::CDriverInfo3 info(printer);
  if (!info.GetBuffer()) return {};
  // The view runs to the end of the information: the path ends at its NUL.
  const std::u16string_view units = info.UnitsFrom(info.GetBuffer()->pDriverPath);
  const std::u16string path(units.substr(0, units.find(u'\0')));
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string{} : path.substr(0, slash + 1);
}

bool InstallRenderPlugin(HANDLE printer, const std::u16string& library, std::string& error) {
  const std::u16string folder = DriverFolderOf(printer);
  const size_t slash = library.rfind(u'\\');
  if (folder.empty() || slash == std::u16string::npos) {
    error = "The render plug-in " + Qvpf::WideToUtf8(library) + " has no driver folder to go to";
    return false;
  }
  const std::u16string name = library.substr(slash + 1);
  if (!CopyFileW(library.c_str(), (folder + name).c_str(), FALSE)) {
    error = "The render plug-in " + Qvpf::WideToUtf8(library) + " cannot be copied into the driver folder (error " +
            std::to_string(GetLastError()) + ")";
    return false;
  }
  if (!Qvpf::SetPrinterDataString(printer, u"", kRenderPluginValue, name)) {
    error = "The printer data \"RenderPlugin\" cannot be set (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

}  // namespace qvhost
