// The one-shot reader of a device's installed options through the outside
// device-configuration module.
#include "ui/host/adc_infomation_control.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "framework/base/driver_info.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/printer_module.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/constraints/option_rules.h"
#include "framework/model/customize_info.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

// Reads a device's address, community name and installed options through the configuration module
// and writes them into the settings. ReadDeviceConfiguration drives one pass: the request is
// gathered from settings and printer info, the device is opened and selected, the address is read
// back, options are updated, and the device is closed. RefreshFromDevice and
// ReadDeviceConfigurationAt wrap that pass in modes 1 and 3. The steps share the mode, the open
// device, the address and the pending results, so their order matters.
constexpr DWORD kAdcFailed = 1;
constexpr UINT kLangIdText = 8308;
constexpr UINT kSuccessText = 30107;
constexpr UINT kFailureText = 30108;
// The module fills these two answers without being told their room; the
// buffers are larger than the answers may be, zero-filled, and an answer
// that does not end inside its own size is taken as none.
constexpr size_t kAddressAnswer = 256;
// The terminating zero must fall inside these sizes, so a community name can have at most 31
// characters and an address 255, which matches kMaxAddress.
constexpr size_t kCommunityAnswer = 32;
constexpr size_t kAnswerRoom = 1024;
constexpr size_t kMaxAddress = 255;
constexpr const char* kCapsChanged[] = {"CapsOtherChanged", "CapsPapersChanged", "CapsInputBinsChanged",
                                        "CapsExtentChanged"};

// Leading decimal digits, 0 without any.
WORD LangIdOf(const std::u16string& text) {
  unsigned value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + static_cast<unsigned>(c - u'0');
  }
  // Only the low 16 bits remain: "1033" gives 1033 and "65537" gives 1. A result of 0 means that
  // no language is sent to the module.
  return static_cast<WORD>(value & 0xFFFF);
}

// The limits keep std::stoul from throwing: the text is never empty and its largest value is
// 99999.
bool IsDigits(const std::string& text) {
  return !text.empty() && text.size() <= 5 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsPort(const std::string& text) { return IsDigits(text) && std::stoul(text) >= 1 && std::stoul(text) <= 65535; }

bool IsIpv4(const std::string& text) {
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    // The fourth part takes all the remaining text, so in "1.2.3.4.5" it is "4.5", which IsDigits
    // rejects because of the dot.
    const size_t dot = part < 3 ? text.find('.', start) : text.size();
    if (dot == std::string::npos) return false;
    const std::string number = text.substr(start, dot - start);
    if (!IsDigits(number) || number.size() > 3 || std::stoul(number) > 255) return false;
    start = dot + 1;
  }
  return true;
}

bool IsIpv6(const std::string& text) {
  // 45 characters is the longest text form, an IPv6 address that ends in a dotted IPv4 part.
  if (text.size() < 2 || text.size() > 45 || text.find(':') == std::string::npos) return false;
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
}

bool IsHostName(const std::string& text) {
  if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != std::string::npos) return false;
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_'; });
}

// A host part and an optional ":port" split off; false for a bad port.
bool SplitPort(const std::string& text, std::string& host) {
  // "printer:9100" splits into "printer" and a valid port. An IPv6 literal without brackets fails
  // later: "fe80::1" splits into "fe80:" and port 1, and the colon left in the host matches
  // neither an IPv4 address nor a host name.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    host = text;
    return true;
  }
  host = text.substr(0, colon);
  return IsPort(text.substr(colon + 1));
}

}  // namespace

bool IsValidDeviceAddress(const std::string& address) {
  if (address.empty() || address.size() > kMaxAddress) return false;
  // With brackets the port is looked for only after "]": "[fe80::1]:9100" checks "fe80::1" as the
  // address and "9100" as the port. Any other text after the bracket is refused.
  if (address.front() == '[') {
    const size_t close = address.find(']');
    if (close == std::string::npos) return false;
    const std::string rest = address.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || !IsPort(rest.substr(1)))) return false;
    return IsIpv6(address.substr(1, close - 1));
  }
  std::string host;
  if (!SplitPort(address, host)) return false;
  return IsIpv4(host) || IsHostName(host);
}

DWORD CADCInfomationControl::ReadDeviceConfiguration(WORD mode, std::string& address) {
  m_mode = mode;
  DWORD result = kAdcFailed;
  if (PrepareDeviceConfigRequest()) result = SetDeviceConfigAttributes();
  // Mode 3 normally keeps the stored address and only updates options; in the escape it asks the
  // device for its address too.
  const bool readsBack = m_mode != 3 || m_bEscape;
  if (readsBack && !ReadBackAddress(result)) {
    // An address or community name that could not be read leaves nothing
    // to act on: the starters must not take it for a success.
    if (IsAdcSuccess(result)) result = kAdcFailed;
  } else {
    address = m_networkAddress;
    // Options are updated on code 0 only. Code 8 is passed on as success with the options left
    // alone, and a refused update turns 0 into 1.
    if (result == 0 && m_mode != 2 && !UpdateInstallableOptions()) result = kAdcFailed;
  }
  // Closing comes last because the option and tray readers still use the open device. After a
  // failed open or selection this does nothing.
  CloseDevice();
  return result;
}

bool CADCInfomationControl::PrepareDeviceConfigRequest() {
  std::u16string stringModule;
  if (m_pDataMgr->GetDescriptionList("String", stringModule) != S_OK) return false;
  // A missing address or community name becomes an empty string and does not stop the request; a
  // missing string module or printer record does.
  if (m_pDataMgr->GetCurrentOptionA("NetworkAddress", m_networkAddress) != S_OK) m_networkAddress.clear();
  std::u16string langText;
  m_pDataMgr->LoadResourceString(stringModule, kLangIdText, langText);
  m_langId = LangIdOf(langText);

  PrinterInfoQuery query(m_pDataMgr->GetPrinter());
  query.level = 2;
  if (!QueryPrinterInfo(query)) return false;
  // The record and its strings live in the query's buffer, which goes away on return, so the names
  // are copied into members.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(query.buffer.get());
  m_driverName = info->pDriverName ? WideToAnsi(info->pDriverName) : std::string();
  m_portName = info->pPortName ? WideToAnsi(info->pPortName) : std::string();

  // The module is a file of the driver's own folder, named by a bare file
  // name: a separator, drive or ".." in the description's value would load
  // a module from elsewhere.
  std::string moduleName;
  m_pDataMgr->GetGlobalAttributeText("*DriverADCDLL:", moduleName);
  const std::u16string folder = GetDriverFileFolder(m_pDataMgr->GetPrinter());
  m_modulePath.clear();
  if (!folder.empty() && IsBareFileName(AnsiToWide(moduleName))) m_modulePath = WideToAnsi(folder) + moduleName;
  if (m_modulePath.empty()) return false;

  m_pDataMgr->GetGlobalAttributeText("*AddResoDLL:", m_addResoModule);
  m_pDataMgr->GetGlobalAttributeText("*DeviceDLL:", m_deviceModule);
  m_pDataMgr->GetGlobalAttributeText("*SysObjectID:", m_sysObjectId);
  if (m_pDataMgr->GetCurrentOptionA("CommunityName", m_communityName) != S_OK) m_communityName.clear();
  return true;
}

DWORD CADCInfomationControl::SetDeviceConfigAttributes() {
  m_device = nullptr;
  if (!SetAdcModulePath(m_modulePath.c_str())) return kAdcFailed;
  m_device = AdcOpenDevice(m_addResoModule.c_str(), m_deviceModule.c_str(), 0);
  if (m_device == nullptr) return kAdcFailed;
  // The value is passed untyped: language and mode go as the address of a WORD, the texts as
  // zero-terminated strings. They point into members, so they stay valid through the calls.
  struct Attribute {
    const char* name;
    const void* value;
    bool sent;
  };
  // Mode 1 never offers the stored address, since there the device's own answer replaces it.
  const bool tryAddress = (m_mode == 2 || m_mode == 3) && !m_networkAddress.empty();
  const Attribute attributes[] = {
      {"_QVZADC_LangId", &m_langId, m_langId != 0},
      {"_QVZADC_Mode", &m_mode, true},
      {"_QVZADC_EWSTryAddress", m_networkAddress.c_str(), tryAddress},
      {"_QVZADC_CommunityName", m_communityName.c_str(), true},
  };
  // Code 8 lets the loop go on; the first failing code ends it, skips the selection and is what
  // the caller gets.
  DWORD code = 0;
  for (const Attribute& attribute : attributes) {
    if (!attribute.sent) continue;
    code = AdcSetAttribute(m_device, attribute.name, attribute.value);
    if (!IsAdcSuccess(code)) break;
  }
  if (IsAdcSuccess(code))
    code = AdcSelectDevice(m_device, m_hOwner, m_portName.c_str(), m_driverName.c_str(), m_sysObjectId.c_str());
  // A failing code therefore always comes with a null device.
  if (!IsAdcSuccess(code)) CloseDevice();
  return code;
}

bool CADCInfomationControl::ReadString(const char* name, size_t limit, std::string& text) {
  std::vector<char> buffer(kAnswerRoom, '\0');
  if (!IsAdcSuccess(AdcGetValueString(m_device, name, 0, buffer.data(), static_cast<DWORD>(buffer.size()))))
    return false;
  // Reaching the limit without a zero byte means that the answer is too long; the caller's text is
  // then left as it was.
  const size_t length = strnlen(buffer.data(), limit);
  if (length == limit) return false;
  text.assign(buffer.data(), length);
  return true;
}

bool CADCInfomationControl::ReadBackAddress(DWORD result) {
  // Mode 2 exists to answer an address, so it needs exactly 0; code 8 is not enough here.
  if (m_mode == 2 && result != 0) return false;
  if (!IsAdcSuccess(result)) return true;  // the stored address stays; the device said nothing
  std::string address;
  if (!ReadString("_QVZADC_NetworkAddress", kAddressAnswer, address) || !IsValidDeviceAddress(address)) return false;
  // Both answers are read before either is stored, so a missing community name leaves both
  // settings untouched.
  if (m_mode == 1) {
    std::string community;
    if (!ReadString("_QVZADC_CommunityName", kCommunityAnswer, community)) return false;
    if (community != m_communityName) {
      m_communityName = community;
      m_pDataMgr->SetCurrentOptionA("CommunityName", community);
    }
    m_pDataMgr->SetCurrentOptionA("NetworkAddress", address);
  }
  // The member takes the new address in every mode that gets here, though only mode 1 writes it to
  // the settings.
  m_networkAddress = address;
  return true;
}

bool CADCInfomationControl::IsLockRefused() {
  CCustomizeInfo customize(m_pDataMgr->GetDeviceModelMgr());
  for (const auto& [feature, option] : m_results) {
    // A lock on the very option that was found is no conflict. The first real conflict refuses the
    // whole set, even when the message cannot be shown.
    if (!customize.IsLocked(feature) || customize.IsLockedToOption(feature, option)) continue;
    std::u16string stringModule;
    if (m_pDataMgr->GetDescriptionList("String", stringModule) == S_OK) {
      CCstMessage_116 message(m_pDataMgr, stringModule, m_hOwner);
      message.Show();
    }
    return true;
  }
  return false;
}

void CADCInfomationControl::StoreResults(const AdcResults& results) {
  for (const auto& [feature, option] : results) m_pDataMgr->SetCurrentOptionA(feature, option);
}

void ApplyAllPropOpenChanges(CDataMgr& dataMgr) {
  CFinalSolutionsInfo solutions;
  dataMgr.CheckConstraintsWithRetry(0, 0, "AllProp", "OPEN", solutions);
  for (const CstFeatureOption& solution : solutions.GetSolutions())
    dataMgr.SetCurrentOptionA(solution.feature, solution.option);
}

bool CADCInfomationControl::UpdateInstallableOptions() {
  std::vector<std::string> keywords;
  m_pDataMgr->GetOptionKeywords("InstallableOptionList", keywords);
  // GetPendingOrCurrentOption prefers these results to the settings, so leftovers of an earlier
  // pass must not remain while the mapping runs.
  m_results.clear();
  ApplyInstallableOptions(keywords);
  // The locks are checked before the first write, so a refusal leaves no half-stored set of
  // options.
  if (IsLockRefused()) {
    m_results.clear();
    return false;
  }
  StoreResults(m_results);
  // Trays are an extra: when they cannot be read, the options already stored stay and the update
  // still succeeds.
  AdcResults trays;
  if (ReadInputTrays(trays) == S_OK) StoreResults(trays);
  // The opening rules run after options and trays are stored, so that they work on the new values.
  if (m_mode == 1) ApplyAllPropOpenChanges(*m_pDataMgr);
  return true;
}

void CADCInfomationControl::SetCapsChanged() {
  for (const char* flag : kCapsChanged) m_pDataMgr->SetCurrentOptionA(flag, "On");
}

DWORD CADCInfomationControl::RefreshFromDevice(std::string& address) {
  const DWORD result = ReadDeviceConfiguration(1, address);
  if (result == 0) SetCapsChanged();
  // The two outcomes use different tests: code 0 gives "On" and the success text, code 8 "On" with
  // the failure text, and other codes "Off" with the failure text.
  const char* outcome = IsAdcSuccess(result) ? "On" : "Off";
  const UINT textId = result == 0 ? kSuccessText : kFailureText;
  if (std::string bidi; GetTrayInfoFeatureName(*m_pDataMgr, bidi) == S_OK) m_pDataMgr->SetCurrentOptionA(bidi, outcome);
  if (std::u16string text; m_pDataMgr->GetModelResourceString(textId, text))
    m_pDataMgr->SetCurrentOptionW("ADCResult", text);
  return result;
}

DWORD CADCInfomationControl::ReadDeviceConfigurationAt(const std::string& address, const std::string& community) {
  if (!IsValidDeviceAddress(address)) return kAdcFailed;
  // Makes mode 3 read the address back from the device; it is reset at the end so that a later
  // mode-3 pass does not.
  m_bEscape = true;
  std::string storedAddress;
  std::string storedCommunity;
  m_pDataMgr->GetCurrentOptionA("NetworkAddress", storedAddress);
  m_pDataMgr->GetCurrentOptionA("CommunityName", storedCommunity);
  // The request is built from the settings, so the caller's address and community name are placed
  // there for the pass. The old values had to be fetched first.
  m_pDataMgr->SetCurrentOptionA("NetworkAddress", address);
  m_pDataMgr->SetCurrentOptionA("CommunityName", AnsiToUtf8(community));
  std::string read = address;
  const DWORD result = ReadDeviceConfiguration(3, read);
  // Code 8 counts as not updated here, so the old address returns. The community name is put back
  // in either case.
  if (result != 0) {
    m_pDataMgr->SetCurrentOptionA("NetworkAddress", storedAddress);
  } else {
    m_pDataMgr->SetCurrentOptionA("NetworkAddress", read);
    SetCapsChanged();
  }
  m_pDataMgr->SetCurrentOptionA("CommunityName", storedCommunity);
  m_bEscape = false;
  return result;
}

void CADCInfomationControl::CloseDevice() {
  // Makes a second call harmless, as happens after a failed selection has already closed the
  // device.
  if (m_device == nullptr) return;
  AdcCloseDevice(m_device);
  m_device = nullptr;
}

std::string CADCInfomationControl::ReadBoolean(const char* name) {
  WORD value = 0;
  // An empty answer means unknown and differs from "False", so callers can tell a failed read from
  // a feature that is off.
  if (!IsAdcSuccess(AdcGetValueBoolean(m_device, name, 0, &value))) return {};
  return value != 0 ? "True" : "False";
}

bool CADCInfomationControl::ReadInteger(const char* name, LONG& value) {
  return IsAdcSuccess(AdcGetValueInteger(m_device, name, 0, &value));
}

HRESULT CADCInfomationControl::GetPendingOrCurrentOption(const std::string& feature, std::string& option) {
  const auto found = m_results.find(feature);
  // An empty pending value counts as not found, and the current setting answers instead.
  if (found != m_results.end() && !found->second.empty()) {
    option = found->second;
    return S_OK;
  }
  return m_pDataMgr->GetCurrentOptionA(feature, option);
}

}  // namespace Qvpf
