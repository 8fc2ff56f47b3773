// One item of the PJL job header.
#include "framework/jobcontrol/pjl_item.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "framework/base/framework_log.h"
#include "framework/base/text_convert.h"
#include "framework/jobcontrol/device_code_page.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/job_text_rules.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

// The table each item copies; a row with id 0 ends it.
constexpr PjlTextRule kPjlTextRules[] = {
    {kRuleClientHost, 0x8000F, 0, 32}, {kRuleJobOwner, 0xC000F, 0, 32},     {kRuleAcnaName, 0xE000F, 0, 64},
    {kRuleJobName, 0xE000F, 0, 64},    {kRuleCommentName, 0xE000F, 0, 260}, {0, 0, 0, 0},
};
// Counts the closing row too, so the five rules give 6 and an item's copy keeps the id 0 row that
// ends it.
constexpr size_t kRuleCount = std::size(kPjlTextRules);

// A line and its terminator must fit the work buffer the shapes format into.
constexpr size_t kWorkBufferSize = 1024;

// Pairs a job type's text in the job info block with its constant; GetJobType compares the text
// exactly, including case.
struct JobTypeName {
  const char* text;
  int type;
};
constexpr JobTypeName kJobTypes[] = {
    {"NormalPrint", kJobNormalPrint},
    {"SecurePrint", kJobSecurePrint},
    {"SamplePrint", kJobSamplePrint},
    {"DelayedPrint", kJobDelayedPrint},
    {"Fax", kJobFax},
    {"SaveToMailBox", kJobSaveToMailBox},
    {"Form", kJobForm},
};

// Reports a line that is left out of the header. The drop itself happens either way; the log entry
// appears only when the kLogRenderStartDoc flag is on.
void NoteDroppedLine(std::string_view name, const char* reason) {
  if (!(CLog::GetFlags() & kLogRenderStartDoc)) return;
  CLog log;
  log << "PJL line " << name << " dropped: " << reason << '\n' << std::flush;
}

bool IsControl(char c) {
  // The cast matters where char is signed: a code page byte such as 0x83 would be negative,
  // compare below 0x20 and pass for a control character.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

// Tells whether a value can stand in a PJL line without ending it early. A quote or control
// character is refused in both forms; a space or '=' is refused only without quotes, so "A B"
// passes quoted and fails unquoted. An empty value passes.
bool IsSafePjlValue(std::string_view value, bool quoted) {
  return std::none_of(value.begin(), value.end(),
                      [quoted](char c) { return IsControl(c) || c == '"' || (!quoted && (c == ' ' || c == '=')); });
}

// The first matching row wins, and nullptr means the option has no row. Callers take that as
// "write no line".
const char* FindPjlValue(std::span<const PjlOptionValue> table, std::string_view option) {
  for (const PjlOptionValue& row : table)
    if (row.option == option) return row.value;
  return nullptr;
}

// Each item gets its own copy of the rule table, because SetRuleMaxLength changes rows and must
// not affect the shared constants or other items.
CPjlItem::CPjlItem(CDeviceModelMgr& manager, CJobInfoBlock& block)
    : m_manager(manager), m_block(block), m_rules(std::make_unique<PjlTextRule[]>(kRuleCount)) {
  std::copy(std::begin(kPjlTextRules), std::end(kPjlTextRules), m_rules.get());
}

CPjlItem::~CPjlItem() = default;

// Sets the state that Write and the line helpers depend on, above all the terminator, before Write
// runs. An empty result means the item adds nothing to the header. The booklet pointer is stored,
// not copied, so it must stay valid while Write uses it.
std::string CPjlItem::Make(int pdlKind, const int* bookletSheets) {
  m_pdlKind = pdlKind;
  m_terminator = pdlKind == kPdlPostScript ? "\r\n" : "\n";
  m_pBookletSheets = bookletSheets;
  std::string text;
  Write(text);
  return text;
}

void CPjlItem::Write(std::string&) {}

void CPjlItem::AppendLine(std::string& text, std::string_view name, const std::string& line) {
  // The sum must stay below 1024: the longest line is 1022 characters with "\n" and 1021 with
  // "\r\n". A longer one is dropped whole, since cutting it could lose the closing quote.
  if (line.size() + m_terminator.size() >= kWorkBufferSize) {
    NoteDroppedLine(name, "longer than a line may be");
    return;
  }
  text += line;
  text += m_terminator;
}

// Builds NAME=value or NAME="value" after the SET prefix. Only the value is checked, so the name
// must come from the code and not from job data.
void CPjlItem::FormatPjlSet(std::string& text, std::string_view name, std::string_view value, bool quoted) {
  if (!IsSafePjlValue(value, quoted)) {
    NoteDroppedLine(name, quoted ? "a quote or control character in the value" : "a character unsafe in the value");
    return;
  }
  std::string line = "@PJL SET ";
  line.append(name).append("=");
  if (quoted)
    line.append("\"").append(value).append("\"");
  else
    line.append(value);
  AppendLine(text, name, line);
}

void CPjlItem::FormatPjlSetWide(std::string& text, const std::u16string& value) {
  // Conversion comes first because the character check and the length limit have to apply to the
  // bytes the device receives.
  const std::optional<std::string> device = ToDeviceCodePage(&m_manager, value);
  if (!device) {
    NoteDroppedLine("JOBNAME", "a character the device's code page cannot hold");
    return;
  }
  FormatPjlSet(text, "JOBNAME", *device, true);
}

// The value sits inside the quotes of the whole attribute, as in JOBATTR="@CODE=value", so it is
// checked by the quoted rule and may hold spaces and '='.
void CPjlItem::FormatPjlJobAttr(std::string& text, std::string_view code, std::string_view value) {
  if (!IsSafePjlValue(value, true)) {
    NoteDroppedLine(code, "a quote or control character in the value");
    return;
  }
  std::string line = "@PJL SET JOBATTR=\"@";
  line.append(code).append("=").append(value).append("\"");
  AppendLine(text, code, line);
}

void CPjlItem::FormatPjlJobAttrWide(std::string& text, std::string_view code, const std::u16string& value) {
  const std::optional<std::string> device = ToDeviceCodePage(&m_manager, value);
  if (!device) {
    NoteDroppedLine(code, "a character the device's code page cannot hold");
    return;
  }
  FormatPjlJobAttr(text, code, *device);
}

// Takes a complete attribute, so the caller supplies any "@" and "=". An empty one is skipped
// without a log entry because there is nothing to drop.
void CPjlItem::FormatPjlJobAttrRaw(std::string& text, std::string_view attribute) {
  if (attribute.empty()) return;
  if (!IsSafePjlValue(attribute, true)) {
    NoteDroppedLine("JOBATTR", "a quote or control character in the attribute");
    return;
  }
  std::string line = "@PJL SET JOBATTR=\"";
  line.append(attribute).append("\"");
  AppendLine(text, "JOBATTR", line);
}

// Checks only the tail, which carries the variable text; the head goes out as given and also names
// the line in the log.
void CPjlItem::WriteTextLine(std::string& text, std::string_view head, std::string_view tail) {
  if (!IsSafePjlValue(tail, true)) {
    NoteDroppedLine(head, "a quote or control character in the text");
    return;
  }
  AppendLine(text, head, std::string(head).append(tail));
}

// Quotes are allowed here, unlike in the other helpers, because the line arrives complete with its
// own. Control characters are still refused, as a line break would split it in two.
void CPjlItem::WriteModuleLine(std::string& text, std::string_view line) {
  if (std::any_of(line.begin(), line.end(), IsControl)) {
    NoteDroppedLine("of the fax module", "a control character in the line");
    return;
  }
  AppendLine(text, "of the fax module", std::string(line));
}

// Skips both the character check and the length limit, so it suits only lines whose content is
// fixed in the code.
void CPjlItem::WriteFixedLine(std::string& text, std::string_view line) {
  text.append(line);
  text += m_terminator;
}

bool CPjlItem::Read(const char* feature, std::string& option) {
  return m_manager.GetCurrentOptionA(feature, option) == S_OK;
}

// Ignores the result of the read, so a caller cannot tell a failed read from an empty option; use
// Read where that matters.
std::string CPjlItem::ReadOrEmpty(const char* feature) {
  std::string option;
  Read(feature, option);
  return option;
}

// A failed read gives false as well, so a false result does not prove that another option is
// selected.
bool CPjlItem::Is(const char* feature, std::string_view option) {
  std::string value;
  return Read(feature, value) && value == option;
}

bool CPjlItem::ReadInt(const char* feature, int& value) {
  return m_manager.GetCurrentOptionInt(feature, value) == S_OK;
}

const char* CPjlItem::ReadMapped(const char* feature, std::span<const PjlOptionValue> table) {
  std::string option;
  return Read(feature, option) ? FindPjlValue(table, option) : nullptr;
}

// Returns 0 both when nothing can be read and when the option has no row. With orDefault the
// feature's default option stands in for a missing current one.
WORD CPjlItem::ReadBit(const char* feature, std::span<const PjlOptionBit> table, bool orDefault) {
  std::string option;
  if (!(orDefault ? GetCurrentOrDefaultOption(feature, option) : Read(feature, option))) return 0;
  for (const PjlOptionBit& row : table)
    if (row.option == option) return row.bit;
  return 0;
}

void CPjlItem::WriteMappedAttr(std::string& text, std::string_view code, const char* feature,
                               std::span<const PjlOptionValue> table) {
  if (const char* value = ReadMapped(feature, table)) FormatPjlJobAttr(text, code, value);
}

void CPjlItem::WriteMappedSet(std::string& text, std::string_view name, const char* feature,
                              std::span<const PjlOptionValue> table) {
  if (const char* value = ReadMapped(feature, table)) FormatPjlSet(text, name, value, false);
}

// Writes a feature as ON or OFF, and nothing for PostScript, fax and form jobs or when the feature
// cannot be read.
void CPjlItem::WriteSwitch(std::string& text, const PjlSwitch& item) {
  if (!IsUsualCondition()) return;
  std::string option;
  if (!Read(item.feature, option)) return;
  const char* value = nullptr;
  // "On" becomes OFF when the item demands a selectable feature and it is not selectable. An
  // option other than "On" and "Off" gives OFF with otherIsOff set, and otherwise no line.
  if (option == "On")
    value = !item.onNeedsSelectable || m_manager.IsFeatureSelectable(item.feature) ? "ON" : "OFF";
  else if (option == "Off" || item.otherIsOff)
    value = "OFF";
  if (!value) return;
  if (item.isSetLine)
    FormatPjlSet(text, item.code, value, false);
  else
    FormatPjlJobAttr(text, item.code, value);
}

// For PCL the adjustment mode alone decides. Otherwise GraphicsMode comes first: "General" gives
// 1, "Expert" gives the adjustment bit, and other modes give 0.
WORD CPjlItem::ReadImageAdjustmentBit() {
  static constexpr PjlOptionBit kAdjustments[] = {
      {"Recommended", 1}, {"ICMAdjustment", 2}, {"CMSAdjustment", 4}, {"ComplementaryColorConversion", 8}};
  if (m_pdlKind == kPdlPcl) return ReadBit("ImageAdjustmentMode", kAdjustments, true);
  std::string mode;
  if (!GetCurrentOrDefaultOption("GraphicsMode", mode)) return 0;
  if (mode == "General") return 1;
  if (mode != "Expert") return 0;
  const WORD expert = ReadBit("ImageAdjustmentMode", kAdjustments, true);
  // In expert mode "Recommended" yields 0 instead of 1, so outside PCL a 1 always stands for
  // "General"; "CMSAdjustment" still yields 4.
  return expert == 1 ? 0 : expert;
}

// Falls back to the first "DefaultOption" value when the current option cannot be read; false
// means there is neither.
bool CPjlItem::GetCurrentOrDefaultOption(const char* feature, std::string& option) {
  if (Read(feature, option)) return true;
  std::vector<std::string> values;
  if (m_manager.GetFeatureAttributeList(feature, "DefaultOption", values) != S_OK || values.empty()) return false;
  option = values.front();
  return true;
}

bool CPjlItem::ReadOptionAttribute(const char* feature, const char* option, const char* attribute, std::string& value) {
  std::vector<std::string> values;
  if (m_manager.GetOptionAttributeList(feature, option, attribute, values) != S_OK || values.empty()) return false;
  value = values.front();
  return true;
}

// Empty or unlisted text counts as a normal print job, so callers always get a valid type.
int CPjlItem::GetJobType() {
  const std::string text = FieldText(kJobInfoJobType);
  for (const JobTypeName& name : kJobTypes)
    if (text == name.text) return name.type;
  return kJobNormalPrint;
}

bool CPjlItem::IsFaxOrForm() {
  const int type = GetJobType();
  return type == kJobFax || type == kJobForm;
}

bool CPjlItem::IsUsualCondition() { return m_pdlKind != kPdlPostScript && !IsFaxOrForm(); }

bool CPjlItem::IsAccountingSystemOn() {
  std::string system;
  return Read("AccountingSystem", system) && system != "None";
}

// "UseTool" rules out the billing ID whatever the selection says; otherwise "BillingID" or
// "UseAll" is needed.
bool CPjlItem::IsBillingIdInUse() {
  if (ReadOrEmpty("AccountingSystem") == "UseTool") return false;
  const std::string selection = ReadOrEmpty("AccountIDSelection");
  return selection == "BillingID" || selection == "UseAll";
}

bool CPjlItem::IsAccountPopupOn() { return (AccountRecord().flags & JobAccountRecord::kAccountPopup) != 0; }

// Searches this item's own copy, so the caller may change the row it gets. The id 0 row stops the
// search, and asking for id 0 finds nothing.
PjlTextRule* CPjlItem::FindRule(WORD id) {
  for (size_t i = 0; i < kRuleCount && m_rules[i].id != 0; ++i)
    if (m_rules[i].id == id) return &m_rules[i];
  return nullptr;
}

bool CPjlItem::CheckRuleText(WORD id, std::string& text, WORD& status) {
  const PjlTextRule* rule = FindRule(id);
  if (!rule) return false;
  return CheckTextLength(text, rule->flags, rule->minLength, rule->maxLength, status) == 1;
}

bool CPjlItem::CheckRuleTextW(WORD id, std::u16string& text, WORD& status) {
  const PjlTextRule* rule = FindRule(id);
  if (!rule) return false;
  BOOL usedDefault = FALSE;
  // With no output buffer the call only measures and reports whether a character had to be
  // replaced. The length includes the terminating null, so empty text gives 1 and passes on to the
  // length check.
  const int length = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) {
    status = kTextStatusBlank;
    return false;
  }
  std::string narrow = WideToAnsi(text);
  // The limits are applied to the ANSI form, so a character that takes two bytes there counts as
  // two bytes of the text checked.
  if (CheckTextLength(narrow, rule->flags, rule->minLength, rule->maxLength, status) != 1) return false;
  std::u16string back = MultiByteToWide(narrow, CP_ACP);
  if (back.size() <= text.size()) text = std::move(back);
  return true;
}

// Changes the limit for this item alone, so call it before the text is checked. Only the low 16
// bits are kept: 0x10040 becomes 0x40, or 64.
bool CPjlItem::SetRuleMaxLength(WORD id, DWORD value) {
  PjlTextRule* rule = FindRule(id);
  if (!rule) return false;
  rule->maxLength = static_cast<WORD>(value & 0xFFFF);
  return true;
}

const char* CPjlItem::MaxLengthFeature(bool printerOnlyFeature) {
  return printerOnlyFeature && Is("pfsst_DeviceType", "Printer") ? "MFPJLInfo_Ponly" : "PJLInfo";
}

// When the model description gives no maximum length, the result is false and the limit from the
// table stays in force.
bool CPjlItem::ApplyDescriptionMaxLength(const char* code, WORD rule, bool printerOnlyFeature) {
  std::string value;
  if (!ReadOptionAttribute(MaxLengthFeature(printerOnlyFeature), code, "*MaxLength:", value)) return false;
  return SetRuleMaxLength(rule, static_cast<DWORD>(std::strtol(value.c_str(), nullptr, 10)));
}

std::string CPjlItem::FieldText(int field) { return m_block.GetFieldText(field); }

// The size is given in 16-bit units but passed on in bytes, so 32 units become 64. The text ends
// at the first zero, or at the buffer's end if there is none, and is left alone on failure.
bool CPjlItem::FieldWide(int field, size_t units, std::u16string& text) {
  std::vector<WCHAR> buffer(units, 0);
  if (!m_block.GetFieldWide(field, buffer.data(), static_cast<DWORD>(units * sizeof(WCHAR)))) return false;
  text.assign(buffer.data(), std::find(buffer.begin(), buffer.end(), 0) - buffer.begin());
  return true;
}

bool CPjlItem::AccountText(int field, size_t units, std::u16string& text) {
  std::vector<WCHAR> buffer(units, 0);
  if (!m_block.GetAccountText(field, buffer.data(), static_cast<DWORD>(units * sizeof(WCHAR)))) return false;
  text.assign(buffer.data(), std::find(buffer.begin(), buffer.end(), 0) - buffer.begin());
  return true;
}

// A field that cannot be read gives 0, the same as a stored zero, and a larger number is cut to
// its low 16 bits.
WORD CPjlItem::FieldWord(int field) {
  DWORD value = 0;
  return m_block.GetFieldNumber(field, value) ? static_cast<WORD>(value) : 0;
}

JobAccountRecord CPjlItem::AccountRecord() {
  JobAccountRecord record{};
  // The block fills the record as raw bytes, so its layout must match what the block writes. A
  // failed call resets it to zeros, leaving every flag off.
  if (!m_block.GetAccountRecord(reinterpret_cast<BYTE*>(&record))) record = JobAccountRecord{};
  return record;
}

}  // namespace Qvpf
