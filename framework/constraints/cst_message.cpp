// The message boxes through which a constraint conflict is explained to the
// user.
#include "framework/constraints/cst_message.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <set>

#include <win/shlwapi.h>

#include "framework/base/local_memory.h"
#include "framework/base/printer_data.h"
#include "framework/base/system_queries.h"
#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/description/data_mgr.h"
#include "framework/model/customize_info.h"
#include "framework/model/display_text.h"

namespace Qvpf {
namespace {

// Builds the message boxes that explain a constraint conflict and, where a choice is asked for,
// reduces the answer to accepted or not. CCstMessageCreator picks a message class by action level
// or warning name; that object turns features and options into display names and hands them as
// inserts to a CMessage, which formats and joins its parts when the box is shown. A setting
// without a feature display name, or one the model excludes, gets no line. The creator's data
// manager, module name and owner window are passed on to the message and from there to the box.
constexpr char kWatermarkName[] = "wmName";

// Features whose option is named by the option of another feature when no
// option is given.
constexpr std::array<const char*, 6> kHeaderFooterPositions = {"HFUserNamePosition", "HFUserIDPosition",
                                                               "HFDocNamePosition",  "HFPageNumberPosition",
                                                               "HFDatePosition",     "HFTimePosition"};

bool IsHeaderFooterPosition(const std::string& feature) {
  return std::find(kHeaderFooterPositions.begin(), kHeaderFooterPositions.end(), feature) !=
         kHeaderFooterPositions.end();
}

std::u16string DefaultPart(const std::u16string& text) { return StripAccessKeys(SelectDelimitedTextPart(text, "")); }

// The text with its %n inserts replaced; the text unchanged when it cannot
// be formatted.
std::u16string Format(const std::u16string& text, const CstInserts& values) {
  std::vector<DWORD_PTR> args;
  // The arguments are bare pointers into the strings of values, so those strings must stay alive
  // until the call returns.
  for (const std::u16string& value : values) args.push_back(reinterpret_cast<DWORD_PTR>(value.c_str()));
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the result and stores its address
  // here, which is why the address of the pointer is passed as the buffer.
  LPWSTR buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING, text.c_str(), 0, 0,
                     reinterpret_cast<LPWSTR>(&buffer), 0, args.data(), static_cast<DWORD>(args.size()));
  // Takes ownership before the checks so that both returns free the buffer; the second return
  // copies the text first.
  const std::unique_ptr<WCHAR, LocalFreer> owned(buffer);
  if (length == 0 || !buffer) return text;
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

// Display names of "wmName" are those of "Watermark".
std::string DisplayFeatureOf(const std::string& feature) {
  return feature == kWatermarkName ? std::string("Watermark") : feature;
}

}  // namespace

// Everything else is a refusal, including Cancel, No, and the 0 or -1 that stand for a box not
// shown.
bool IsAccepted(int answer) { return answer == IDOK || answer == IDYES; }

// Parsing stops at the first character that is not a digit, so "12 mm" gives 12 and an empty text
// gives 0.
LONGLONG DecimalOf(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::u16string DecimalText(LONGLONG number) { return Utf8ToWide(std::to_string(number)); }

// ---------------------------------------------------------------------------
// CMessage

CMessage::CMessage(IDataMgr* data, const std::u16string& module, HWND owner, UINT style)
    : m_pData(data), m_module(module), m_hOwner(owner), m_style(style) {}

std::u16string CMessage::LoadText(UINT id) const {
  std::u16string text;
  if (m_pData) m_pData->LoadResourceString(m_module, id, text);
  return text;
}

void CMessage::LoadCaption(UINT id) { m_caption = LoadText(id); }

void CMessage::AddText(const std::u16string& text, const CstInserts& values) { m_parts.push_back({text, values}); }

void CMessage::AddTextById(UINT id, const CstInserts& values) { AddText(LoadText(id), values); }

std::u16string CMessage::FullText() const {
  std::u16string text;
  // A part without inserts skips Format, so a percent sign in it stays as written. With inserts,
  // "%1" takes the first value and "%2" the second.
  for (const Part& part : m_parts) text += part.values.empty() ? part.text : Format(part.text, part.values);
  return text;
}

int CMessage::Show() {
  const std::u16string text = FullText();
  return MessageBoxW(m_hOwner, reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(m_caption.c_str()),
                     m_style);
}

int CMessage::ShowWithCheck(int defaultAnswer, const std::u16string& valueName) {
  const std::u16string text = FullText() + u"\n";
  // Windows remembers a ticked check box under valueName; from then on the call returns
  // defaultAnswer without showing anything, so the default decides what a silenced box means.
  return SHMessageBoxCheckW(m_hOwner, reinterpret_cast<LPCWSTR>(text.c_str()),
                            reinterpret_cast<LPCWSTR>(m_caption.c_str()), m_style, defaultAnswer,
                            reinterpret_cast<LPCWSTR>(valueName.c_str()));
}

// ---------------------------------------------------------------------------
// CCstMessage

CCstMessage::CCstMessage(IDataMgr* data, const std::u16string& module, HWND owner)
    : m_pData(data), m_module(module), m_hOwner(owner) {}

CMessage CCstMessage::MakeBox(UINT style, UINT caption) {
  CMessage box(GetDataMgr(), GetModuleName(), GetOwnerWindow(), style);
  box.LoadCaption(caption);
  return box;
}

std::u16string CCstMessage::LoadText(UINT id) {
  std::u16string text;
  if (IDataMgr* data = GetDataMgr()) data->LoadResourceString(GetModuleName(), id, text);
  return text;
}

std::u16string CCstMessage::InsertText(CstInsert insert, const std::string& feature, const std::u16string& value,
                                       LONG number) {
  std::u16string text, minimum, maximum;
  switch (insert) {
    case kInsertName: GetFeatureDisplayName(feature, text); return text;
    case kInsertMinimum: GetTextLengthLimits(feature, text, maximum); return text;
    case kInsertMaximum: GetTextLengthLimits(feature, minimum, text); return text;
    case kInsertHalfMaximum:
      GetTextLengthLimits(feature, minimum, maximum);
      // Integer division rounds down: a limit of "255" gives "127". Without a limit in the
      // description maximum stays empty and the result is "0".
      return DecimalText(DecimalOf(WideToUtf8(maximum)) / 2);
    case kInsertNumber: return DecimalText(number);
    case kInsertValue: return value;
    case kInsertNone: break;
  }
  return text;
}

CMessage CCstMessage::MakeBox(const CstBoxSpec& spec, const std::string& feature, const std::u16string& value,
                              LONG number) {
  CstInserts inserts;
  for (const CstInsert insert : spec.inserts) {
    // The first kInsertNone ends the list, so an insert after it would be ignored; the position in
    // the list decides which %n it fills.
    if (insert == kInsertNone) break;
    inserts.push_back(InsertText(insert, feature, value, number));
  }
  CMessage box = MakeBox(spec.style, spec.caption);
  box.AddTextById(spec.body, inserts);
  return box;
}

void CCstMessage::AddSettingLine(CMessage& box, const std::string& feature, const std::string& option) {
  CstInserts values;
  if (BuildText(feature, option, values)) box.AddTextById(kCstSettingLine, values);
}

void CCstMessage::GetFeatureDisplayName(const std::string& feature, std::u16string& name) {
  // Cleared first, so that a failed lookup cannot leave an earlier name behind; BuildText takes an
  // empty name as a reason to leave the setting out.
  name.clear();
  if (m_pData) m_pData->GetFeatureDisplayNameW(feature, name);
  name = DefaultPart(name);
}

bool CCstMessage::IsExcludedFromMessages(const std::string& feature) {
  std::vector<std::string> excluded;
  if (!m_pData || !m_pData->EvaluateMacro("@CM_NoConstraintMessageFeatures", "", excluded)) return false;
  return std::find(excluded.begin(), excluded.end(), feature) != excluded.end();
}

// Needs a data manager; BuildText checks for one before the call. The special features come first
// because the general lookup at the end would ask for their option under their own name.
std::u16string CCstMessage::OptionDisplayName(const std::string& feature, const std::string& option) {
  std::u16string name;
  // With an option given, the name comes from the current setting of "wmName", not from the option
  // passed in.
  if (feature == kWatermarkName) {
    if (option.empty())
      m_pData->GetOptionDisplayNameW("Watermark", "None", name);
    else if (FAILED(m_pData->GetCurrentOptionW(kWatermarkName, name)))
      name.clear();
  } else if (IsHeaderFooterPosition(feature) && option.empty()) {
    m_pData->GetOptionDisplayNameW("HFUserIDToPrint", "Off", name);
  } else if (feature == "HFFont") {
    name = Utf8ToWide(option);
  } else if (IsTypedText(feature)) {
    name = TypedTextState(feature, option);
  } else {
    m_pData->GetOptionDisplayNameW(feature, option, name);
  }
  return name;
}

bool CCstMessage::IsTypedText(const std::string& feature) {
  std::vector<std::string> input;
  return m_pData->GetFeatureAttributeList(feature, "*InputType:", input) == S_OK && !input.empty() &&
         input.front() == "Text";
}

// A typed text's state: what was typed, a protected one only as many "*",
// and nothing typed as the model's "None".
std::u16string CCstMessage::TypedTextState(const std::string& feature, const std::string& value) {
  std::u16string state;
  if (value.empty()) {
    m_pData->GetOptionDisplayNameW("Watermark", "None", state);
    return state;
  }
  std::vector<std::string> security;
  const bool secret = m_pData->GetFeatureAttributeList(feature, "*Security:", security) == S_OK && !security.empty() &&
                      security.front() == "Encrypt";
  const std::u16string typed = Utf8ToWide(value);
  // A protected "abcd" is shown as "****". The count is in UTF-16 units, so a character outside
  // the basic plane gives two stars.
  return secret ? std::u16string(typed.size(), u'*') : typed;
}

bool CCstMessage::BuildText(const std::string& feature, const std::string& option, CstInserts& values) {
  std::u16string featureName;
  GetFeatureDisplayName(feature, featureName);
  // Refuses before anything is pushed, so values is untouched on false. Callers use that either to
  // skip one line or to give up the whole box.
  if (featureName.empty() || !m_pData || IsExcludedFromMessages(feature)) return false;
  values.push_back(StripAccessKeys(featureName));
  values.push_back(DefaultPart(OptionDisplayName(feature, option)));
  return true;
}

bool CCstMessage::GetTextLengthLimits(const std::string& feature, std::u16string& minimum, std::u16string& maximum) {
  std::vector<std::string> values;
  if (m_pData) m_pData->GetFeatureAttributeList(feature, "*MinLength:", values);
  minimum = values.empty() ? std::u16string(u"0") : Utf8ToWide(values.front());
  // The vector is used for both limits; without this a description lacking "*MaxLength:" could
  // pass the minimum off as the maximum.
  values.clear();
  if (m_pData) m_pData->GetFeatureAttributeList(feature, "*MaxLength:", values);
  if (values.empty()) return false;
  maximum = Utf8ToWide(values.front());
  return true;
}

// ---------------------------------------------------------------------------
// Kinds of the constraint actions

bool CCstMessage_07::ShowWithConflicts(const std::string& feature, const std::string& option,
                                       const CstEntries& conflicts) {
  CMessage box = MakeBox(kCstStyleWarning, 4011);
  CstInserts changed;
  // No box appears when the changed setting itself has no text, and the change counts as refused.
  if (!BuildText(feature, option, changed)) return false;
  box.AddTextById(4012, changed);
  std::set<std::string> listed;
  for (const CstFeatureOption& conflict : conflicts) {
    // The insertion reports false for a feature already listed, so only its first conflicting
    // option gets a line.
    if (!listed.insert(conflict.feature).second) continue;
    AddSettingLine(box, conflict.feature, conflict.option);
  }
  return IsAccepted(box.Show());
}

CCstMessage_08::CCstMessage_08(IDataMgr* data, const std::u16string& module, HWND owner)
    : CCstMessage(data, module, owner) {}

void CCstMessage_08::AddLinesExcept(CMessage& box, const std::string& feature, const CstEntries& entries) {
  for (const CstFeatureOption& entry : entries) {
    if (entry.feature != feature) AddSettingLine(box, entry.feature, entry.option);
  }
}

bool CCstMessage_08::ShowWithValues(const std::string& feature, const std::string& option, const CstEntries& first,
                                    const CstEntries& second) {
  CMessage box = MakeBox(m_style, 4013);
  CstInserts changed;
  if (!BuildText(feature, option, changed)) return false;
  box.AddTextById(4014, changed);
  AddLinesExcept(box, feature, first);
  box.AddTextById(4015, {});
  AddLinesExcept(box, feature, second);
  if (!IsVistaOrLater()) box.AddText(u"\n\n", {});
  return IsAccepted(DisplayBox(box));
}

int CCstMessage_08_WithCheck::DisplayBox(CMessage& box) {
  IDataMgr* data = GetDataMgr();
  std::u16string printerId;
  // Without a printer id there is no name under which a silenced box could be remembered, so the
  // plain box is shown.
  if (!data || !GetOrCreatePrinterId(data->GetPrinter(), &printerId)) return box.Show();
  CCustomizeInfo customization(data->GetDeviceModelMgr());
  // A customization that locks this feature to "Show" takes away the check box, so the user cannot
  // silence the warning.
  if (customization.IsLockedToOption("WarningDisplaying", "Show")) return box.Show();
  // The id keeps the choice separate for each printer. IDOK as the default means that a silenced
  // warning counts as accepted, because ShowWithValues passes the answer to IsAccepted.
  return box.ShowWithCheck(IDOK, printerId);
}

void CCstMessage_08_WithCheck::GetFeatureDisplayName(const std::string& feature, std::u16string& name) {
  // Only the feature's name is looked up under "Watermark"; BuildText still passes "wmName" on for
  // the option, which OptionDisplayName needs for its special case.
  CCstMessage::GetFeatureDisplayName(DisplayFeatureOf(feature), name);
}

void CCstMessage_16::GetFeatureDisplayName(const std::string& feature, std::u16string& name) {
  CCstMessage::GetFeatureDisplayName(DisplayFeatureOf(feature), name);
}

int CCstMessage_16::ShowWithValues(UINT caption, UINT body, const CstEntries& list) {
  CMessage box = MakeBox(kCstStyleWarning, caption);
  box.AddTextById(body, {});
  for (const CstFeatureOption& entry : list) AddSettingLine(box, entry.feature, entry.option);
  return box.Show();
}

bool CCstMessage_16::ShowWithConflicts(const std::string& feature, const std::string& option,
                                       const CstEntries& entries) {
  CstEntries others;
  for (const CstFeatureOption& entry : entries) {
    // An entry is dropped only when feature and option both match the change; the same feature
    // with another option stays in the list.
    if (entry.feature != feature || entry.option != option) others.push_back(entry);
  }
  // This box only informs: its answer is ignored and true is returned whichever button closes it.
  ShowWithValues(kCstChangedCaption, kCstChangedBody, others);
  return true;
}

int CCstMessage_25::ShowWithValues(UINT caption, UINT body, const std::string& feature, const std::string& option,
                                   const CstEntries& list) {
  CMessage box = MakeBox(kCstStyleWarning, caption);
  CstInserts changed;
  // IsAccepted does not take 0 as consent, so a box that could not be built cannot pass for an
  // accepted one.
  if (!BuildText(feature, option, changed)) return 0;
  box.AddTextById(body, changed);
  for (const CstFeatureOption& entry : list) AddSettingLine(box, entry.feature, entry.option);
  return box.Show();
}

namespace {

template <typename Kind>
std::unique_ptr<Kind> MakeDelegate(CCstMessage& owner) {
  // The nothrow form gives null instead of throwing when memory runs out, and the callers turn
  // null into -1.
  return std::unique_ptr<Kind>(new (std::nothrow)
                                   Kind(owner.GetDataMgr(), owner.GetModuleName(), owner.GetOwnerWindow()));
}

}  // namespace

int CCstMessage_26::ShowWithValues(const std::string& feature, const std::string& option, const CstEntries& list) {
  const auto delegate = MakeDelegate<CCstMessage_25>(*this);
  return delegate ? delegate->ShowWithValues(4133, 4134, feature, option, list) : -1;
}

int CCstMessage_34::ShowWithValues(const CstEntries& list) {
  const auto delegate = MakeDelegate<CCstMessage_16>(*this);
  return delegate ? delegate->ShowWithValues(4135, 4136, list) : -1;
}

int CCstMessage_35::ShowWithValues(const CstEntries& list) {
  const auto delegate = MakeDelegate<CCstMessage_16>(*this);
  return delegate ? delegate->ShowWithValues(4137, 4138, list) : -1;
}

// ---------------------------------------------------------------------------
// CCstMessageCreator

CCstMessageCreator::CCstMessageCreator(IDataMgr* data, const std::u16string& module, HWND owner)
    : m_pData(data), m_module(module), m_hOwner(owner) {}

std::unique_ptr<CCstMessage> CCstMessageCreator::CreateWarning(const std::string& name) {
  if (name == "WARNING_113") return Make<CCstMessage_113>();
  if (name == "WARNING_115") return Make<CCstMessage_115>();
  return Make<CCstMessage>();
}

std::unique_ptr<CCstMessage> CCstMessageCreator::Create(DWORD kind, const std::string&) {
  // The action level alone decides; the second parameter is not read. kCstSelection and
  // kCstSelectionChange both ask the user, but the class of the second can add a check box that
  // silences the warning.
  switch (kind) {
    case kCstNotAllow: return Make<CCstMessage_07>();
    case kCstSelection: return Make<CCstMessage_08>();
    case kCstSelectionChange: return Make<CCstMessage_08_WithCheck>();
    case kCstChange: return Make<CCstMessage_16>();
    default: return Make<CCstMessage>();
  }
}

}  // namespace Qvpf
