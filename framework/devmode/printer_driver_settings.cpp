/*
 * Builds a printer's settings owner through one process-wide maker pointer, which must be set
 * first; while it is null, callers get null instead of an owner.
 */
#include "framework/devmode/printer_driver_settings.h"

namespace Qvpf {

namespace {
PrinterDriverSettingsMaker g_maker = nullptr;
}  // namespace

std::unique_ptr<CPrinterDriverSettings> MakePrinterDriverSettings(CDeviceDescription_PlugIn* description,
                                                                  HANDLE printer, BYTE* privatePart) {
  if (!g_maker) return nullptr;
  return g_maker(description, printer, privatePart);
}

void SetPrinterDriverSettingsMaker(PrinterDriverSettingsMaker maker) { g_maker = maker; }

}  // namespace Qvpf
