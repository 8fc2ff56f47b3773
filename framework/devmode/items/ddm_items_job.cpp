// Items of the job (job type, passcodes, mailbox, delayed printing, device
// address, bidirectional communication) and of the driver's and device's
// identity (versions, model, memory, colour capability).
#include "framework/devmode/items/ddm_items_job.h"

#include <algorithm>
#include <vector>

#include "framework/base/number_text.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/secure_value.h"
#include "framework/base/text_convert.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// Translates numbered job and identity items to and from the printer's named features. An adapter
// announces its ids in AddServedIds; a get or set for one of them then usually reads or writes a
// feature of the DEVMODE and converts between its option text and the item's number or text.
// Identity items mostly answer from the version text, the spooler or the model description
// instead, and their read-only setters report success without storing. The adapters keep no job
// state of their own, so paired ids such as hour and minute share one feature, and a write to one
// half must preserve the other.
struct PasscodeRow {
  DdmItemId protectedId;
  DdmItemId plainId;
  const char* feature;
};
// Both passcode adapters walk this table, each by its own id column, so a new passcode needs one
// row with both ids. The feature name serves the write as well as the lookup of the maximum
// length.
constexpr PasscodeRow kPasscodes[] = {
    {1858, 29185, "MailboxPassword"},
    {5159, 29186, "SecurePrintPasscode"},
    {5160, 29187, "JobOwnerNamePassword_Admin"},
    {5161, 29188, "JobOwnerNamePassword_User"},
    {5175, 29189, "JobOwnerNamePassword_Popup"},
    {5181, 29190, "BillingIDPassword_Admin"},
    {5182, 29191, "BillingIDPassword_User"},
    {5185, 29192, "BillingIDPassword_Popup"},
};

constexpr DdmItemId kJobType = 334;
constexpr DdmItemId kFormJob = 336;
constexpr DdmItemId kDelayedHour = 451;
constexpr DdmItemId kDelayedMinute = 452;
constexpr DdmItemId kAddressWithoutColon = 8209;
constexpr DdmItemId kAddressWithColon = 8213;
constexpr DdmItemId kDriverVersionItem = 258;
constexpr DdmItemId kJobModelIdItem = 5137;
constexpr DdmItemId kFewColorPrint = 5153;
constexpr DdmItemId kFewColorCapability = 5126;
// Half of the 64 that the model-name adapter hands to its base, at two bytes a character.
constexpr size_t kModelNameChars = 32;

// Job types in the order of the job-type item's values.
constexpr const char* kJobTypes[] = {"NormalPrint",   "SecurePrint",  "SamplePrint",
                                     "SaveToMailBox", "DelayedPrint", "Fax"};

// A type's value is its index in kJobTypes, so the table's order fixes what the item's numbers
// mean: "SaveToMailBox" gives 3. An option outside the table, "Form" included, gives -1, which the
// caller must test for.
LONG JobTypeValue(const std::string& option) {
  const auto found =
      std::find_if(std::begin(kJobTypes), std::end(kJobTypes), [&](const char* type) { return option == type; });
  return found == std::end(kJobTypes) ? -1 : static_cast<LONG>(found - std::begin(kJobTypes));
}

// "a.b.c" of the version text packed as 4, 6 and 6 bits.
LONG PackDriverVersion(const std::string& text) {
  // Zeroed first because the loop can leave early; a part it has not reached then counts as 0.
  LONG parts[3] = {0, 0, 0};
  size_t start = 0;
  for (LONG& part : parts) {
    const size_t dot = text.find('.', start);
    if (dot == std::string::npos) break;
    part = std::strtol(text.substr(start, dot - start).c_str(), nullptr, 10);
    start = dot + 1;
  }
  return (parts[0] & 15) * 4096 + (parts[1] & 63) * 64 + (parts[2] & 63);
}

}  // namespace

// ---------------------------------------------------------------------------
// Passcodes

CDdmAdpt_PasscodeBase::CDdmAdpt_PasscodeBase(CDeviceModelMgr* manager, bool protectedForm)
    : CDdmAdapter(manager, kDdmMixed, 0), m_bProtectedForm(protectedForm) {}

// The form chosen at construction decides which id column is compared, so an adapter does not
// recognise the ids of the other form.
const char* CDdmAdpt_PasscodeBase::KeywordOf(DdmItemId id) const {
  for (const PasscodeRow& row : kPasscodes) {
    if (id == (m_bProtectedForm ? row.protectedId : row.plainId)) return row.feature;
  }
  return "";
}

// The limit is read from the model description on each call, so it follows the passcode's feature
// and is not a fixed size. A missing or unreadable limit answers 0, without even room for a
// terminator.
DWORD CDdmAdpt_PasscodeBase::Capacity(DdmItemId id) {
  std::vector<std::string> values;
  if (Manager()->GetFeatureAttributeList(KeywordOf(id), "*MaxLength:", values) != S_OK || values.empty()) return 0;
  const DWORD maxLength = ParseNumber(values.front());
  // Protected text takes four characters for every three begun, plus the terminator: a limit of 8
  // gives (8 + 2) / 3 * 4 + 1 = 13 characters, against 9 in plain form.
  return m_bProtectedForm ? (maxLength + 2) / 3 * 4 + 1 : maxLength + 1;
}

// Passcodes never leave the driver through these ids, in either form.
HRESULT CDdmAdpt_PasscodeBase::GetText(DEVMODEW*, DWORD, DdmItemId, std::u16string& text) {
  text.clear();
  return S_OK;
}

// The type is optional for the caller; the returned size counts characters, not bytes.
DWORD CDdmAdpt_PasscodeBase::GetValueType(DdmItemId id, DWORD* type) {
  if (type) *type = kDdmTypeText;
  return Capacity(id);
}

bool CDdmAdpt_PasscodeBase::GetTrayValueType(DdmItemId id, std::string& keyword, LONG& kind, DWORD& bytes) {
  keyword.clear();
  kind = kDdmText;
  // Capacity counts UTF-16 characters and this result is in bytes, hence the doubling: 13
  // characters become 26 bytes.
  bytes = Capacity(id) * 2;
  return true;
}

CDdmAdpt_Password::CDdmAdpt_Password(CDeviceModelMgr* manager) : CDdmAdpt_PasscodeBase(manager, true) {}

void CDdmAdpt_Password::AddServedIds(DdmIdList& ids) {
  for (const PasscodeRow& row : kPasscodes) ids.push_back(row.protectedId);
}

// Unwraps the protected text before storing, so the feature receives the same plain form that the
// plain ids write.
HRESULT CDdmAdpt_Password::SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) {
  const std::string encoded = WideToUtf8(text);
  const std::string plain = DecodeSecureValue(encoded);
  // An empty result from a text that was not empty means the decoding failed. Leaving here, before
  // the write, keeps the stored passcode; an empty input passes this test.
  if (plain.empty() && !encoded.empty()) return E_FAIL;
  return SetFeature(devmode, devmodeSize, KeywordOf(id), plain);
}

CDdmAdpt_PasswordWithEncrypting::CDdmAdpt_PasswordWithEncrypting(CDeviceModelMgr* manager)
    : CDdmAdpt_PasscodeBase(manager, false) {}

void CDdmAdpt_PasswordWithEncrypting::AddServedIds(DdmIdList& ids) {
  for (const PasscodeRow& row : kPasscodes) ids.push_back(row.plainId);
}

HRESULT CDdmAdpt_PasswordWithEncrypting::SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id,
                                                 const std::u16string& text) {
  // GetText answers these ids with an empty text, so a caller that writes back what it read would
  // otherwise wipe the stored passcode.
  if (text.empty()) return S_OK;
  return SetFeature(devmode, devmodeSize, KeywordOf(id), WideToUtf8(text));
}

// ---------------------------------------------------------------------------
// Job type

CDdmAdpt_PrintType::CDdmAdpt_PrintType(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}

void CDdmAdpt_PrintType::AddServedIds(DdmIdList& ids) {
  ids.push_back(kJobType);
  ids.push_back(kFormJob);
}

// Both ids are views of the one "JobType" option. "DelayedPrint" reads as 4 for item 334 and 0 for
// item 336; "Form" reads as 0 and 1, so only item 336 tells a form job from a normal one.
HRESULT CDdmAdpt_PrintType::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) {
  std::string option;
  if (FAILED(ReadFeature(devmode, devmodeSize, "JobType", option))) return E_FAIL;
  const bool form = option == "Form";
  const LONG type = JobTypeValue(option);
  // An option that is neither a form nor in the table fails for both ids, so the -1 never reaches
  // a caller.
  if (!form && type < 0) return E_FAIL;
  if (id == kJobType) return Answer(value, form ? 0 : type);
  if (id == kFormJob) return Answer(value, form ? 1 : 0);
  return E_FAIL;
}

// The two ids overwrite the same option, so the last effective write wins: a job type written
// after a form job replaces "Form".
HRESULT CDdmAdpt_PrintType::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  if (id == kJobType && value >= 0 && value < static_cast<LONG>(std::size(kJobTypes)))
    return SetIgnoringResult(devmode, devmodeSize, "JobType", kJobTypes[value]);
  // Turning the form job off names no other job type, so the stored option stays and item 334 has
  // to choose the new one.
  if (id == kFormJob && value == 0) return S_OK;
  if (id == kFormJob && value == 1) return SetIgnoringResult(devmode, devmodeSize, "JobType", "Form");
  return E_FAIL;
}

bool CDdmAdpt_PrintType::GetValueList(DdmItemId id, DdmValueList& values) {
  // Fax is the last entry of kJobTypes, so a model without it only shortens the range to 0-4. A
  // job type added after Fax would break this shortcut.
  const LONG last = id == kFormJob ? 1 : (HasOption("JobType", "Fax") ? 5 : 4);
  if (id != kJobType && id != kFormJob) return true;
  for (LONG value = 0; value <= last; ++value) values.push_back(value);
  return true;
}

// ---------------------------------------------------------------------------
// Mailbox, delayed printing, device address, bidirectional communication

CDdmAdpt_KnowledgeBoxNo::CDdmAdpt_KnowledgeBoxNo(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmText, 10) {}
void CDdmAdpt_KnowledgeBoxNo::AddServedIds(DdmIdList& ids) { ids.push_back(435); }

// The mailbox number is carried as text in both directions, never as a number, so leading zeros
// are not lost here.
HRESULT CDdmAdpt_KnowledgeBoxNo::GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, std::u16string& text) {
  std::string option;
  if (FAILED(ReadFeature(devmode, devmodeSize, "MailboxNumber", option))) return E_FAIL;
  text = Utf8ToWide(option);
  return S_OK;
}

HRESULT CDdmAdpt_KnowledgeBoxNo::SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, const std::u16string& text) {
  return SetFeature(devmode, devmodeSize, "MailboxNumber", WideToUtf8(text));
}

CDdmAdpt_DelayedPrintTime::CDdmAdpt_DelayedPrintTime(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}

void CDdmAdpt_DelayedPrintTime::AddServedIds(DdmIdList& ids) {
  ids.push_back(kDelayedHour);
  ids.push_back(kDelayedMinute);
}

// Splits the stored number into its two bytes: 5662 is 22 * 256 + 30, so item 451 answers 22 and
// item 452 answers 30.
HRESULT CDdmAdpt_DelayedPrintTime::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) {
  std::string text;
  const HRESULT read = ReadFeature(devmode, devmodeSize, "DelayedPrintTime", text);
  if (FAILED(read)) return read;
  const DWORD time = ParseNumber(text);
  if (id == kDelayedHour) return Answer(value, (time >> 8) & 255);
  if (id == kDelayedMinute) return Answer(value, time & 255);
  return S_OK;
}

// Reads the stored time, replaces one byte and writes the whole number back, so hour and minute
// can be set in either order. Setting hour 7 on 5662 (22:30) stores 7 * 256 + 30 = 1822. If the
// old time cannot be read, nothing is written, since the other half would be lost.
HRESULT CDdmAdpt_DelayedPrintTime::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  std::string text;
  if (FAILED(ReadFeature(devmode, devmodeSize, "DelayedPrintTime", text))) return E_FAIL;
  LONG time = static_cast<LONG>(ParseNumber(text));
  // Only the value's low byte reaches the hour byte; an outside client's
  // larger value must not overflow on the way.
  if (id == kDelayedHour) time = ((value & 255) << 8) | (time & 255);
  if (id == kDelayedMinute) time = (time & 0xFF00) | (value & 255);
  return SetFeature(devmode, devmodeSize, "DelayedPrintTime", IntToString(time));
}

CDdmAdpt_NetworkAddress::CDdmAdpt_NetworkAddress(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmText, 84) {}

void CDdmAdpt_NetworkAddress::AddServedIds(DdmIdList& ids) {
  ids.push_back(kAddressWithoutColon);
  ids.push_back(kAddressWithColon);
}

HRESULT CDdmAdpt_NetworkAddress::GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) {
  std::string address;
  const HRESULT read = ReadFeature(devmode, devmodeSize, "NetworkAddress", address);
  if (FAILED(read)) return read;
  const bool hasColon = address.find(':') != std::string::npos;
  // The address is given only to the id that matches its form, and the other id succeeds with an
  // empty text. An address with a colon therefore appears under 8213 while 8209 reads empty.
  text = hasColon == (id == kAddressWithColon) ? Utf8ToWide(address) : std::u16string();
  return S_OK;
}

HRESULT CDdmAdpt_NetworkAddress::SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, const std::u16string& text) {
  // One of the two ids reads empty whenever an address is stored; writing that empty text back
  // must not erase the address held for the other id.
  if (text.empty()) return S_OK;
  return SetFeature(devmode, devmodeSize, "NetworkAddress", WideToUtf8(text));
}

CDdmAdpt_ConfigEnableBidi::CDdmAdpt_ConfigEnableBidi(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_ConfigEnableBidi::AddServedIds(DdmIdList& ids) { ids.push_back(5199); }

HRESULT CDdmAdpt_ConfigEnableBidi::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string set;
  std::string option;
  if (FAILED(ReadFeature(devmode, devmodeSize, "pfsst_FeatureSet", set))) return E_FAIL;
  // The feature set decides which feature holds the switch. SetValue must make the same choice, or
  // a written value would not be the one read back.
  const char* feature = set == "MN" ? "BiDirectionalCommunication" : "GetTrayInfomation";
  if (FAILED(ReadFeature(devmode, devmodeSize, feature, option))) return E_FAIL;
  // Any option other than "On" reads as 0.
  return Answer(value, option == "On" ? 1 : 0);
}

HRESULT CDdmAdpt_ConfigEnableBidi::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  if (value != 0 && value != 1) return E_FAIL;
  const char* feature =
      FeatureIs(devmode, devmodeSize, "pfsst_FeatureSet", "MN") ? "BiDirectionalCommunication" : "GetTrayInfomation";
  return SetFeature(devmode, devmodeSize, feature, value == 1 ? "On" : "Off");
}

bool CDdmAdpt_ConfigEnableBidi::GetValueList(DdmItemId, DdmValueList& values) {
  values.push_back(0);
  values.push_back(1);
  return true;
}

// ---------------------------------------------------------------------------
// Identity

CDdmAdpt_DriverVersion::CDdmAdpt_DriverVersion(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}
void CDdmAdpt_DriverVersion::AddServedIds(DdmIdList& ids) { ids.push_back(kDriverVersionItem); }

HRESULT CDdmAdpt_DriverVersion::GetValue(DEVMODEW*, DWORD, DdmItemId, LONG* value) {
  return Answer(value, PackDriverVersion(kDriverVersionText));
}

// The write is accepted and dropped, so a caller that writes a whole set of items back does not
// fail on a read-only one.
HRESULT CDdmAdpt_DriverVersion::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

CDdmAdpt_DMStructVersion::CDdmAdpt_DMStructVersion(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}

void CDdmAdpt_DMStructVersion::AddServedIds(DdmIdList& ids) {
  ids.push_back(257);
  ids.push_back(8204);
  ids.push_back(1793);
}

// Asks for item 258 through the manager and does not pack the version again, so these ids cannot
// drift from it. They fail when item 258 cannot be read.
HRESULT CDdmAdpt_DMStructVersion::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  LONG version = 0;
  if (FAILED(ReadItem(devmode, devmodeSize, kDriverVersionItem, version))) return E_FAIL;
  return Answer(value, version & 0xFFFF);
}

HRESULT CDdmAdpt_DMStructVersion::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

CDdmAdpt_ModelName::CDdmAdpt_ModelName(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmText, 64) {}
void CDdmAdpt_ModelName::AddServedIds(DdmIdList& ids) { ids.push_back(259); }

HRESULT CDdmAdpt_ModelName::GetText(DEVMODEW*, DWORD, DdmItemId, std::u16string& text) {
  PrinterInfoQuery query(Manager()->GetPrinter());
  // The level must be set before the query, and level 2 is what makes the cast of the buffer to
  // PRINTER_INFO_2W below valid.
  query.level = 2;
  if (!QueryPrinterInfo(query)) return E_FAIL;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(query.buffer.get());
  if (!info->pDriverName) return E_FAIL;
  // Copied into a string of its own because the pointer belongs to the query's buffer, while the
  // caller's text must outlive the query.
  const std::u16string name = info->pDriverName;
  // A longer name is refused, not cut, and the caller's text is left untouched.
  if (name.size() > kModelNameChars) return E_FAIL;
  text = name;
  return S_OK;
}

HRESULT CDdmAdpt_ModelName::SetText(DEVMODEW*, DWORD, DdmItemId, const std::u16string&) { return S_OK; }

CDdmAdpt_ModelID::CDdmAdpt_ModelID(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}
void CDdmAdpt_ModelID::AddServedIds(DdmIdList& ids) { ids.push_back(kJobModelIdItem); }

HRESULT CDdmAdpt_ModelID::GetValue(DEVMODEW*, DWORD, DdmItemId id, LONG* value) {
  std::string text;
  if (id != kJobModelIdItem || FAILED(Manager()->GetGlobalAttributeText("*ModelID:", text))) return E_FAIL;
  return Answer(value, static_cast<LONG>(ParseNumber(text)));
}

HRESULT CDdmAdpt_ModelID::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

CDdmAdpt_MemorySelect::CDdmAdpt_MemorySelect(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_MemorySelect::AddServedIds(DdmIdList& ids) { ids.push_back(4355); }

// Get, set and list all ask here for the feature, so a position refers to the same option list in
// all three. The value is only a position: reordering the options changes its meaning.
const char* CDdmAdpt_MemorySelect::Feature() {
  return PlainIs(feature::kPdlKind, "PS") ? "InstalledMemoryForRV27150" : "InstalledMemory";
}

HRESULT CDdmAdpt_MemorySelect::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  return GetOptionPosition(devmode, devmodeSize, Feature(), value);
}

HRESULT CDdmAdpt_MemorySelect::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  return SetOptionPosition(devmode, devmodeSize, Feature(), value);
}

bool CDdmAdpt_MemorySelect::GetValueList(DdmItemId, DdmValueList& values) {
  return ListOptionPositions(Feature(), values);
}

CDdmAdpt_FewColorPrint::CDdmAdpt_FewColorPrint(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}

void CDdmAdpt_FewColorPrint::AddServedIds(DdmIdList& ids) {
  ids.push_back(kFewColorPrint);
  ids.push_back(kFewColorCapability);
}

HRESULT CDdmAdpt_FewColorPrint::GetValue(DEVMODEW*, DWORD, DdmItemId id, LONG* value) {
  if (id == kFewColorCapability) return Answer(value, 0x0204);
  // The answer follows the page description kind alone, not the DEVMODE: 0 under "PCL", 1 under
  // any other.
  return Answer(value, PlainIs(feature::kPdlKind, "PCL") ? 0 : 1);
}

HRESULT CDdmAdpt_FewColorPrint::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

}  // namespace Qvpf
