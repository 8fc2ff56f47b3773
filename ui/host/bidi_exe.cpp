// Starting the outside device-status program and the per-user values it
// reads before it starts.
#include "ui/host/bidi_exe.h"

#include <win/shellapi.h>
#include <win/winspool.h>

#include "framework/base/driver_info.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/printer_module.h"
#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_mgr.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {
namespace {

// The help topic the tool's help button opens in the driver's help file.
constexpr char16_t kStatusHelpTopic[] = u"11250";
// Written as the last value of RegisterBidiSettings, so it is missing when an earlier one failed.
constexpr DWORD kPollingSeconds = 10;
// ShellExecuteW answers a value above this when it started the program.
constexpr INT_PTR kShellStarted = 32;

// The name is copied because info points into the query's buffer, which is gone on return. A
// failed query and a missing name both give an empty string, which FindBidiTool treats as failure.
std::u16string ReadPrinterName(HANDLE printer) {
  PrinterInfoQuery query(printer);
  query.level = 4;
  if (!QueryPrinterInfo(query)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get());
  return info->pPrinterName ? std::u16string(info->pPrinterName) : std::u16string();
}

bool WriteText(const CBidiKeyHolder& key, const char16_t* name, const std::u16string& text) {
  return SetPrinterUserString(key.printer, key.subKey, name, text);
}

// Copies a setting of the model into the key. Only S_OK counts, so another success code also stops
// the registration.
bool WriteSetting(const CBidiKeyHolder& key, CDataMgr& dataMgr, const char* feature, const char16_t* name) {
  std::string value;
  return dataMgr.GetCurrentOptionA(feature, value) == S_OK && WriteText(key, name, Utf8ToWide(value));
}

// Like WriteSetting, but the value is a global attribute of the description.
bool WriteModelString(const CBidiKeyHolder& key, CDataMgr& dataMgr, const char* keyword, const char16_t* name) {
  std::string value;
  return dataMgr.GetGlobalAttributeText(keyword, value) == S_OK && WriteText(key, name, Utf8ToWide(value));
}

// The help file's name (not its folder) and the tool's topic in it.
bool WriteHelpFile(const CBidiKeyHolder& key) {
  const std::u16string path = FindDriverDependentFile(key.printer, u".chm");
  if (path.empty()) return false;
  const size_t slash = path.rfind(u'\\');
  // With no backslash the path is already a bare name. A path ending in "\status.chm" is stored as
  // "status.chm,11250".
  const std::u16string file = slash == std::u16string::npos ? path : path.substr(slash + 1);
  return WriteText(key, u"HelpFileID", file + u"," + kStatusHelpTopic);
}

}  // namespace

// An empty path means FindBidiTool has not filled the tool. For a printer called Office 2 with
// uninstall set, the parameters are "Office 2" -u, quotes included, so the space does not split
// the name.
bool CBidiExe::Run(bool uninstall) {
  if (m_toolPath.empty() || m_printerName.find(u'"') != std::u16string::npos) return false;
  std::u16string parameters = u"\"" + m_printerName + u"\"";
  if (uninstall) parameters += u" -u";
  const HINSTANCE started = ShellExecuteW(nullptr, nullptr, m_toolPath.c_str(), parameters.c_str(), nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(started) > kShellStarted;
}

// The path is filled last, so a new tool object that failed on the way is refused by Run.
bool FindBidiTool(CBidiExe& tool, CDataMgr& dataMgr) {
  tool.m_hPrinter = dataMgr.GetPrinter();
  if (tool.m_hPrinter == nullptr) return false;
  tool.m_printerName = ReadPrinterName(tool.m_hPrinter);
  if (tool.m_printerName.empty()) return false;
  IDeviceModelMgr* manager = dataMgr.GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description = manager ? manager->GetDescription() : nullptr;
  if (description == nullptr) return false;
  std::string name;
  if (dataMgr.GetGlobalAttributeText("*BidiEXE:", name) != S_OK) return false;
  const std::u16string folder = description->GetFolder();
  const std::u16string file = Utf8ToWide(name);
  // The file name is checked before it is joined to the folder; afterwards a separator in it could
  // not be told from the folder's own.
  if (folder.empty() || !IsBareFileName(file)) return false;
  // Adds a backslash only when the folder does not end in one.
  tool.m_toolPath = folder + (folder.back() == u'\\' ? u"" : u"\\") + file;
  return true;
}

bool RegisterBidiSettings(const CBidiKeyHolder& key, CDataMgr& dataMgr) {
  // Nothing is rolled back. If "*BidiDAT:" cannot be read, the address and community name are
  // already in the key although the answer is false.
  return WriteSetting(key, dataMgr, "NetworkAddress", u"DeviceAddress") &&
         WriteSetting(key, dataMgr, "CommunityName", u"SNMPCNString") &&
         WriteModelString(key, dataMgr, "*BidiDAT:", u"DataFileName") &&
         WriteModelString(key, dataMgr, "*DeviceDLL:", u"TarvosFileName") && WriteHelpFile(key) &&
         SetPrinterUserDword(key.printer, key.subKey, u"PollingInterval", kPollingSeconds);
}

bool IncrementBidiReference(const CBidiKeyHolder& key) {
  DWORD count = 0;
  // A failed read is set back to 0, so the first sheet stores 1.
  if (!GetPrinterUserDword(key.printer, key.subKey, u"ReferenceCounter", count)) count = 0;
  return SetPrinterUserDword(key.printer, key.subKey, u"ReferenceCounter", count + 1);
}

bool DecrementBidiReference(const CBidiKeyHolder& key) {
  DWORD count = 0;
  // The count is unsigned: lowering 0 would store 4294967295. A stored 2 becomes 1, and the value
  // stays in the key when it reaches 0.
  if (!GetPrinterUserDword(key.printer, key.subKey, u"ReferenceCounter", count) || count == 0) return false;
  return SetPrinterUserDword(key.printer, key.subKey, u"ReferenceCounter", count - 1);
}

}  // namespace Qvpf
