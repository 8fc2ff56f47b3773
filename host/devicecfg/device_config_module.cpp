// The host's stand-in for the outside device-configuration module: the
// QVZADC_ entries a printer driver's read-back calls. It finds the device
// at the address it is given to try, else at the printer's stored
// "NetworkAddress", and answers from devlink's option reader over SNMP
// (a read-back that asks only for the address gets it without asking);
// without an address it answers from the answer file
// C:\ProgramData\QV\DeviceConfiguration.txt of the machine root, whose
// lines are "Boolean NAME=0|1", "Integer NAME=N", "String NAME=TEXT",
// "Tray=FIRST,SECOND,TYPE,COLOUR" and "Select=CODE" (the code the device
// selection answers). Tray names are copied into their 64-byte fields as
// a device gives them, without a terminator when they fill the field.
// With QV_DEVICECFG_LOG naming a file, each call is appended to it as a
// line (never the community name, a credential).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <win/windows.h>

#include "devlink/api/nqe_api.h"
#include "devlink/api/nqe_dev_comm_option.h"
#include "framework/base/handles.h"
#include "framework/base/sheet_invocation.h"
#include "framework/base/text_convert.h"
#include "host/coreui/sheet_settings.h"

namespace {

constexpr DWORD kOk = 0;
constexpr DWORD kNoValue = 3;
constexpr DWORD kNoDevice = 2;
constexpr DWORD kBadArgument = 4;
constexpr size_t kTrayRecordSize = 552;
constexpr size_t kNameField = 64;
// The read-back mode that asks only for the device's address.
constexpr WORD kAddressOnlyMode = 2;
constexpr char16_t kAnswerFile[] = u"C:\\ProgramData\\QV\\DeviceConfiguration.txt";

struct TrayAnswer {
  int32_t first = 0;
  int32_t second = 0;
  std::string type;
  std::string color;
};

struct Device {
  WORD mode = 0;
  std::string try_address;
  std::string community;
  std::string address;  // the device's, once selected
  NQEHANDLE link = nullptr;
  bool from_file = false;
  std::map<std::string, std::string> values;  // "Boolean NAME" ... from the answer file
  std::vector<TrayAnswer> trays;
  ~Device() {
    if (link) NQEUnInit(link);
  }
};

void CopyName(BYTE* field, const std::string& name) {
  std::memcpy(field, name.data(), std::min(name.size(), kNameField));
}

// The printer of this driver and port, and its stored "NetworkAddress".
std::string StoredAddress(const char* port, const char* driver) {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) return {};
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const PRINTER_INFO_2W& info = printers[i];
    if (!info.pDriverName || !info.pPortName || Qvpf::WideToAnsi(info.pDriverName) != driver ||
        Qvpf::WideToAnsi(info.pPortName) != port)
      continue;
    const Qvpf::UniquePrinter printer = Qvpf::OpenUniquePrinter(info.pPrinterName);
    if (!printer) return {};
    qvhost::SheetSettings settings;
    std::string error;
    if (!settings.Open(printer.get(), nullptr, error)) return {};
    settings.Load(Qvpf::GetSheetInvocationSource(nullptr, info.pDriverName, 0, nullptr));
    return settings.Current("NetworkAddress");
  }
  return {};
}

// The answer file's bytes, read through the machine's own files.
bool ReadWholeFile(const char16_t* path, std::string& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  return true;
}

bool ReadAnswerFile(Device& device) {
  std::string bytes;
  if (!ReadWholeFile(kAnswerFile, bytes)) return false;
  std::istringstream file(bytes);
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == ';' || equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key != "Tray") {
      device.values[key] = value;
      continue;
    }
    TrayAnswer tray;
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
      const size_t comma = value.find(',', start);
      parts.push_back(value.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    parts.resize(4);
    tray.first = std::atoi(parts[0].c_str());
    tray.second = std::atoi(parts[1].c_str());
    tray.type = parts[2];
    tray.color = parts[3];
    device.trays.push_back(tray);
  }
  device.from_file = true;
  return true;
}

// "host" or "host:port" for devlink, whose port is the option reader's.
DWORD OpenLink(Device& device) {
  std::string host = device.address;
  uint16_t port = 0;
  if (const size_t colon = host.rfind(':'); colon != std::string::npos && host.find(':') == colon) {
    port = static_cast<uint16_t>(std::atoi(host.c_str() + colon + 1));
    host.erase(colon);
  }
  if (NQEInit(&device.link) != 0) return kNoDevice;
  // Without a community name the device is asked under the read community
  // every device answers by default, and that is the one it reports.
  if (device.community.empty()) device.community = "public";
  NQECommandString(device.link, "CmdSetCommunityGetOption", device.community.c_str());
  devlink::CNQEDevCommOption::set_udp_port_for_test(port);
  const int opened = NQEInitDevice(device.link, host.c_str(), NQE_PROTOCOL_UDP_IPV4, 1000, 0);
  if (opened != 0 || NQERefreshOptions(device.link) != 0) return kNoDevice;
  return kOk;
}

Device* AsDevice(void* handle) { return static_cast<Device*>(handle); }

void LogCall(const std::string& line) {
  const char* path = std::getenv("QV_DEVICECFG_LOG");
  if (!path || !*path) return;
  if (FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  }
}

std::string FileValue(const Device& device, const std::string& key, bool& found) {
  const auto at = device.values.find(key);
  found = at != device.values.end();
  return found ? at->second : std::string();
}

// A number from the answer file's "<kind>NAME=N" line, or from devlink's
// reader, given as the module's value type.
template <typename Answer, typename Out, typename Convert>
DWORD ReadNumber(void* handle, const char* kind, const char* name, WORD index, Out* value,
                 int (*read)(NQEHANDLE, const char*, unsigned short, Answer*), Convert convert) {
  Device* device = AsDevice(handle);
  if (!device || !name || !value) return kBadArgument;
  if (device->from_file) {
    bool found = false;
    const std::string text = FileValue(*device, kind + std::string(name), found);
    if (!found) return kNoValue;
    *value = convert(std::atoll(text.c_str()));
    return kOk;
  }
  Answer answer = 0;
  if (read(device->link, name, index, &answer) != 0) return kNoValue;
  *value = convert(answer);
  return kOk;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* QVZADC_OpenDevice(const char*, const char*, DWORD) {
  LogCall("OpenDevice");
  return new Device;
}

__attribute__((visibility("default"))) DWORD QVZADC_CloseDevice(void* handle) {
  LogCall("CloseDevice");
  delete AsDevice(handle);
  return kOk;
}

__attribute__((visibility("default"))) DWORD QVZADC_SetAttribute(void* handle, const char* name, const void* value) {
  Device* device = AsDevice(handle);
  if (!device || !name || !value) return kBadArgument;
  const std::string attribute = name;
  if (attribute == "_QVZADC_LangId" || attribute == "_QVZADC_Mode") {
    WORD number = 0;
    std::memcpy(&number, value, sizeof number);
    LogCall("SetAttribute " + attribute + " " + std::to_string(number));
  } else {
    LogCall("SetAttribute " + attribute +
            (attribute == "_QVZADC_CommunityName" ? "" : " " + std::string(static_cast<const char*>(value))));
  }
  if (attribute == "_QVZADC_Mode") std::memcpy(&device->mode, value, sizeof device->mode);
  if (attribute == "_QVZADC_EWSTryAddress") device->try_address = static_cast<const char*>(value);
  if (attribute == "_QVZADC_CommunityName") device->community = static_cast<const char*>(value);
  return kOk;
}

__attribute__((visibility("default"))) DWORD QVZADC_SelectDevice(void* handle, HWND, const char* port,
                                                                 const char* driver, const char*) {
  Device* device = AsDevice(handle);
  if (!device || !port || !driver) return kBadArgument;
  LogCall(std::string("SelectDevice ") + port + " " + driver);
  device->address = !device->try_address.empty() ? device->try_address : StoredAddress(port, driver);
  if (device->address.empty()) {
    if (!ReadAnswerFile(*device)) return kNoDevice;
    bool found = false;
    const std::string code = FileValue(*device, "Select", found);
    return found ? static_cast<DWORD>(std::atoi(code.c_str())) : kOk;
  }
  // Mode 2 asks for nothing but the address (the device's web page): the
  // stand-in answers the address it would ask the device at.
  if (device->mode == kAddressOnlyMode) return kOk;
  return OpenLink(*device);
}

__attribute__((visibility("default"))) DWORD QVZADC_GetValueBoolean(void* handle, const char* name, WORD index,
                                                                    WORD* value) {
  return ReadNumber<short>(handle, "Boolean ", name, index, value, &NQEGetOptionValueBoolean,
                           [](long long number) { return static_cast<WORD>(number != 0 ? 1 : 0); });
}

__attribute__((visibility("default"))) DWORD QVZADC_GetValueInteger(void* handle, const char* name, WORD index,
                                                                    LONG* value) {
  return ReadNumber<int>(handle, "Integer ", name, index, value, &NQEGetOptionValueInteger,
                         [](long long number) { return static_cast<LONG>(number); });
}

__attribute__((visibility("default"))) DWORD QVZADC_GetValueString(void* handle, const char* name, WORD, char* text,
                                                                   DWORD size) {
  Device* device = AsDevice(handle);
  if (!device || !name || !text || size == 0) return kBadArgument;
  LogCall(std::string("GetValueString ") + name);
  std::string answer;
  if (device->from_file) {
    bool found = false;
    answer = FileValue(*device, std::string("String ") + name, found);
    if (!found) return kNoValue;
  } else if (std::strcmp(name, "_QVZADC_NetworkAddress") == 0) {
    answer = device->address;
  } else if (std::strcmp(name, "_QVZADC_CommunityName") == 0) {
    answer = device->community;
  } else {
    return kNoValue;
  }
  // The whole answer when it fits the room, as a device would send it.
  std::memcpy(text, answer.data(), std::min<size_t>(answer.size(), size));
  if (answer.size() < size) text[answer.size()] = '\0';
  return kOk;
}

__attribute__((visibility("default"))) DWORD QVZADC_GetNumberOfInputTrayInfo(void* handle, SHORT* count) {
  Device* device = AsDevice(handle);
  if (!device || !count) return kBadArgument;
  if (device->from_file) {
    *count = static_cast<SHORT>(device->trays.size());
    return kOk;
  }
  int trays = 0;
  if (NQEGetNumberOfInputTrayInfo(device->link, &trays) != 0) return kNoValue;
  *count = static_cast<SHORT>(std::min(trays, 0x7FFF));
  return kOk;
}

__attribute__((visibility("default"))) DWORD QVZADC_GetInputTrayInfo(void* handle, WORD index, void* record,
                                                                     DWORD size) {
  Device* device = AsDevice(handle);
  if (!device || !record || size < kTrayRecordSize) return kBadArgument;
  BYTE* bytes = static_cast<BYTE*>(record);
  std::memset(bytes, 0, kTrayRecordSize);
  if (device->from_file) {
    if (index >= device->trays.size()) return kNoValue;
    const TrayAnswer& tray = device->trays[index];
    std::memcpy(bytes + 8, &tray.first, 4);
    std::memcpy(bytes + 12, &tray.second, 4);
    CopyName(bytes + 424, tray.type);
    CopyName(bytes + 488, tray.color);
    return kOk;
  }
  NQEInputTrayInfo tray{};
  if (NQEGetInputTrayInfo(device->link, index, &tray) != 0) return kNoValue;
  static_assert(sizeof(NQEInputTrayInfo) == kTrayRecordSize);
  std::memcpy(bytes, &tray, sizeof tray);
  return kOk;
}

}  // extern "C"
