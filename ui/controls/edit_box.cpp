// Single-line text items for texts, whole numbers and decimals, stored when
// the user leaves them and never left holding a refused entry.
#include "ui/controls/edit_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

#include <win/windows.h>

#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/jobcontrol/check_string_code.h"
#include "framework/jobcontrol/device_code_page.h"
#include "framework/model/display_text.h"
#include "ui/controls/decimal_text.h"
#include "ui/controls/hot_key_event.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/menu.h"
#include "ui/host/msg_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

constexpr int kEditBoxTextId = 3;
constexpr size_t kTextBufferSize = 1024;
constexpr size_t kCaptionLimit = 256;
constexpr size_t kRangeLimit = 128;
// The dialog's own buttons that cancel while "IsDefultCancelBtnDown" is set.
constexpr int kCancelLikeItems[] = {IDCANCEL, 3110, 3033};
constexpr char16_t kPasswordChar = u'\x25CF';

// A setting that can't be read counts as different from every value.
bool IsSetting(CDataMgr& dataMgr, const char* feature, const char* value) {
  std::string current;
  return dataMgr.GetCurrentOptionA(feature, current) == S_OK && current == value;
}

// Leading white space, an optional sign and the digits after it; 0 without
// digits.
int ReadNumber(const std::u16string& text) {
  int value = 0;
  ParseDecimalText(text, value, 1, 0, {}, true);
  return value;
}

std::u16string DecimalString(int value) {
  // Sixteen characters hold the longest int, "-2147483648", which takes eleven plus the
  // terminator.
  char text[16];
  std::snprintf(text, sizeof(text), "%d", value);
  return Utf8ToWide(text);
}

// The feature's name as a message shows it: one part, no access keys, the
// text before a "%s" without the blanks that end it.
std::u16string MessageLabel(const CCtrlBase& box) {
  std::u16string label = StripAccessKeys(box.NormalizeText(box.GetValueText()));
  const size_t placeholder = label.find(u"%s");
  if (placeholder != std::u16string::npos) label.resize(placeholder);
  while (!label.empty() && (label.back() == u' ' || label.back() == u'\t')) label.pop_back();
  return label;
}

// One minus sign is allowed in front, whatever the allowed set holds; "12-3" fails. An empty text
// and a lone "-" pass, so callers refuse those two themselves.
bool HasOnlyCharacters(const std::u16string& text, const std::u16string& allowed) {
  const size_t first = !text.empty() && text.front() == u'-' ? 1 : 0;
  return text.find_first_not_of(allowed, first) == std::u16string::npos;
}

// The first "*MinValue:" and "*MaxValue:" texts of a feature; false
// without both.
bool ReadNumberRange(CDataMgr& dataMgr, const std::string& feature, std::string& minimum, std::string& maximum) {
  std::vector<std::string> low, high;
  if (dataMgr.GetTextEntryAttributes(feature, "*MinValue:", low) != S_OK || low.empty() ||
      dataMgr.GetTextEntryAttributes(feature, "*MaxValue:", high) != S_OK || high.empty())
    return false;
  minimum = low.front();
  maximum = high.front();
  return true;
}

// A whole text that reads as a number.
std::optional<double> ReadWholeNumber(const std::string& text) {
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // The end pointer must reach the end of the text: "12 " stops at the blank and is refused, while
  // leading blanks, which strtod skips, are accepted.
  if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

// ---------------------------------------------------------------- CEditBox

CEditBox::CEditBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), kEditBoxTextId) {}

CEditBox::~CEditBox() = default;

std::unique_ptr<CCtrlBase> CEditBox::Make(const CCtrlArgs& args) {
  auto box = std::make_unique<CEditBox>(args.info, args.dataMgr, args.dialog, args.name);
  // Plain-text mode turns on the range checks against the feature's limits, the trimmed number
  // display and the text display info that Init creates.
  box->m_plainText = true;
  return box;
}

bool CEditBox::IsTextAcceptable(const std::u16string& text) {
  std::string minimum, maximum;
  // Without both limits each text is acceptable. With them the text must read as a number as a
  // whole and lie between them, both ends included.
  if (!m_plainText || !ReadNumberRange(*GetDataMgr(), GetKeyword(), minimum, maximum)) return true;
  const std::optional<double> number = ReadWholeNumber(WideToUtf8(text));
  return number && *number >= std::strtod(minimum.c_str(), nullptr) && *number <= std::strtod(maximum.c_str(), nullptr);
}

void CEditBox::ShowRangeWarning() {
  std::string minimum, maximum;
  if (!m_plainText || !ReadNumberRange(*GetDataMgr(), GetKeyword(), minimum, maximum)) return;
  CCstMessage_01 box(GetDataMgr(), StringModule(), GetDlgHwnd());
  box.ShowWithValues(MessageLabel(*this), Utf8ToWide(minimum), Utf8ToWide(maximum));
}

bool CEditBox::Init(CToolTip* toolTip) {
  // A plain box that has no display info yet gets a text one here instead of going through the
  // base class, so the tool tip and the hiding of an unavailable item are handled below as well.
  if (!m_plainText || HasDspInfo()) return CCtrlBase::Init(toolTip);
  // The keyword is bound at the first refresh.
  SetDspInfo(std::make_unique<CDspInfo_Text>(GetDataMgr(), nullptr));
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  if (IsAvailable()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

LRESULT CEditBox::OnCommand(CMsgInfo* message) {
  if (message == nullptr || message->GetMessage() != WM_COMMAND) return 0;
  switch (HIWORD(message->GetWParam())) {
    case EN_KILLFOCUS: return OnKillFocus(message);
    case EN_UPDATE: return OnChange(message);
    case EN_MAXTEXT: return OnMaxText(message);
    default: return 0;
  }
}

void CEditBox::RefreshFromSetting(CMsgInfo* message) {
  // While this flag is set, NeedsCheckOnKillFocus skips the check, so a refresh from the settings
  // has to clear it for later entries to be checked again.
  m_committed = false;
  Refresh(message);
}

LRESULT CEditBox::Refresh(CMsgInfo* message) {
  const LRESULT result = CCtrlBase::Refresh(message);
  SubclassEdit();
  return result;
}

void CEditBox::UpdateDisplay(BYTE flags, bool valueChanged) {
  CCtrlBase::UpdateDisplay(flags, valueChanged);
  // The edit control takes a limit of 0 as its own largest size, not as "no characters".
  if (GetDspInfo() != nullptr) SendMessageW(GetHwnd(), EM_LIMITTEXT, GetDspInfo()->GetMaxLength(), 0);
  m_pCheckStringCode = std::make_unique<CCheckStringCode>(GetDataMgr()->GetDeviceModelMgr(), GetKeyword());
}

void CEditBox::UpdateEnableState() {
  if (GetDspInfo() != nullptr) SetWindowTextW(GetHwnd(), ShownText(GetDspInfo()->GetText()).c_str());
  RefreshState();
}

std::u16string CEditBox::ShownText(const std::u16string& stored) {
  std::string minimum, maximum;
  if (!m_plainText || !ReadNumberRange(*GetDataMgr(), GetKeyword(), minimum, maximum)) return stored;
  // A number is kept with six decimals; it shows as a person types it,
  // without the zeros at its end, one decimal at least.
  const size_t point = stored.find(u'.');
  if (point == std::u16string::npos || !ReadWholeNumber(WideToUtf8(stored))) return stored;
  // "12.500000" has its last other digit at index 4 and becomes "12.5". In "3.000000" the search
  // stops at the point, index 1, so the second bound, point + 2 = 3, keeps "3.0".
  const size_t last = stored.find_last_not_of(u'0');
  return stored.substr(0, std::max(last + 1, point + 2));
}

// Copies each edit into the display info while the user types, without storing it. OnKillFocus
// relies on this, since it judges the info's text and not the window's.
LRESULT CEditBox::OnChange(CMsgInfo* /*message*/) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const std::u16string text = GetText();
  if (text != info->GetText()) info->SetText(text);
  return 0;
}

// Judges the text that OnChange has kept. A refused entry is reported and the last edit undone; an
// accepted one is stored, and a refresh is posted only if StoreValue returns true.
LRESULT CEditBox::OnKillFocus(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  if (!IsValueInRange(info->GetText())) {
    DropNextSpin();
    ShowRangeWarning();
    SendMessageW(GetHwnd(), EM_UNDO, 0, 0);
    const auto end = static_cast<WPARAM>(info->GetText().size());
    SendMessageW(GetHwnd(), EM_SETSEL, end, static_cast<LPARAM>(end));
  } else if (info->StoreValue() && message != nullptr) {
    message->PostRefreshOnce();
  }
  // An edit control's undo can itself be undone, so without this a further undo could bring the
  // refused text back. It also stops an undo from reaching behind this point later.
  SendMessageW(GetHwnd(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

// Lengths count UTF-16 units, and both limits are inclusive. IsTextAcceptable then adds the test
// of the particular box, so overrides extend this check without repeating the length part.
bool CEditBox::IsValueInRange(const std::u16string& text) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return false;
  const auto length = static_cast<int>(text.size());
  return length >= info->GetMinLength() && length <= info->GetMaxLength() && IsTextAcceptable(text);
}

std::u16string CEditBox::GetText() const {
  std::u16string text(kTextBufferSize, u'\0');
  // The buffer size includes the terminator, so at most 1023 characters are read. An empty or
  // failed read gives an empty text.
  const int length = GetWindowTextW(GetHwnd(), text.data(), static_cast<int>(kTextBufferSize));
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

void CEditBox::SetText(const std::u16string& text) {
  m_givenText = text;
  SetWindowTextW(GetHwnd(), text.c_str());
  // Setting the window text puts the caret at the start; this moves it behind the last character
  // so that typing goes on there.
  const auto end = static_cast<WPARAM>(text.size());
  SendMessageW(GetHwnd(), EM_SETSEL, end, static_cast<LPARAM>(end));
}

// Decides whether leaving the box calls for a check and possibly a warning. Messages other than a
// focus loss always do. A focus loss does not while a warning is open, after a commit, or when the
// focus goes to a cancel button or the related control.
bool CEditBox::NeedsCheckOnKillFocus(CMsgInfo* message) {
  if (message == nullptr) return false;
  if (message->GetMessage() != WM_COMMAND || HIWORD(message->GetWParam()) != EN_KILLFOCUS) return true;
  if (m_validating || m_committed) return false;
  HWND focus = GetFocus();
  return !IsCancelFocus(focus) && !IsFocusOnRelatedControl(focus, message);
}

// Tells whether the focus went to the control that the layout names as related to this box. If so,
// the entry goes unchecked and a refresh is posted instead. The message must not be null, which
// NeedsCheckOnKillFocus has already made sure of.
bool CEditBox::IsFocusOnRelatedControl(HWND focus, CMsgInfo* message) {
  std::string related;
  GetDataMgr()->GetLayoutAttrID(related, "*RelatedCtrlID:", GetName());
  std::u16string module;
  UINT id = 0;
  if (related.empty() || focus == nullptr || !GetDataMgr()->GetResource(related, "Resource", module, id) ||
      GetDlgItem(GetDlgHwnd(), static_cast<int>(id)) != focus)
    return false;
  message->PostRefreshOnce();
  return true;
}

// The dialog's own cancel-like buttons count only while the setting is "True"; the button then
// also gets a posted message with this box's id. Otherwise the search stops, and just the Cancel
// button of the parent window, as in a property sheet, is left to match.
bool CEditBox::IsCancelFocus(HWND focus) {
  if (focus == nullptr) return false;
  for (int item : kCancelLikeItems) {
    if (GetDlgItem(GetDlgHwnd(), item) != focus) continue;
    if (!IsSetting(*GetDataMgr(), "IsDefultCancelBtnDown", "True")) break;
    PostMessageW(focus, kMsgPendingEdit, 0, static_cast<LPARAM>(GetResourceId()));
    return true;
  }
  HWND sheet = GetParent(GetDlgHwnd());
  return sheet != nullptr && GetDlgItem(sheet, IDCANCEL) == focus;
}

LRESULT CEditBox::WindowProc(CMsgInfo* message) {
  // A key that the hot-key handler takes never reaches the edit control; everything else goes to
  // its former window procedure.
  if (CHotKeyEvent(message, GetDataMgr(), this, GetHwnd(), GetDlgHwnd()).OnKey()) return 0;
  return CallSavedProc(message);
}

void CEditBox::WarnWhileValidating() {
  // The message box takes the focus and so causes another EN_KILLFOCUS while it opens. The flag
  // makes NeedsCheckOnKillFocus turn that one down; without it a second warning could open over
  // the first.
  m_validating = true;
  ShowInputWarning();
  m_validating = false;
}

void CEditBox::DropNextSpin() { GetDataMgr()->SetCurrentOptionA("IsDeltaPosActive", "False"); }

void CEditBox::KeepFocus() {
  if (GetHwnd() != nullptr) SetFocus(GetHwnd());
}

std::u16string CEditBox::StringModule() const {
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  return module;
}

// ---------------------------------------------------------- CEditBox_Value

CEditBox_Value::CEditBox_Value(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CEditBox(info, dataMgr, dialog, std::move(name)) {}

std::unique_ptr<CCtrlBase> CEditBox_Value::Make(const CCtrlArgs& args) { return MakeEditBox<CEditBox_Value>(args); }

bool CEditBox_Value::ChecksInState() const {
  // State 5 is a box shown for entry like state 0: what was typed there is
  // checked and kept too.
  const DWORD state = GetDspState();
  return state == kDspStateNormal || state == 5 || state == kDspStateDisabled || state == kDspStateHidden;
}

bool CEditBox_Value::Validate() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr || !ChecksInState()) return true;
  std::u16string text = GetText();
  // FilterInput returns true for a refused text. This runs before the untouched test, so even a
  // text the box was given must pass, and a false result tells the caller that the entry did not
  // validate.
  if (FilterInput(text)) {
    WarnWhileValidating();
    ShowValue(info->GetValue());
    KeepFocus();
    return false;
  }
  // An untouched box of a page not shown again may hold a value that the
  // settings have left since (a saved setting applied on another page):
  // writing it back would undo that.
  if (IsTextAsGiven()) return true;
  info->SetValue(ToStored(ReadNumber(text)));
  info->StoreValue();
  return true;
}

void CEditBox_Value::Commit() {
  if (GetDspInfo() != nullptr) ShowValue(ToDisplay(GetDspInfo()->GetValue()));
  CEditBox::Commit();
}

void CEditBox_Value::UpdateDisplay(BYTE flags, bool valueChanged) {
  CEditBox::UpdateDisplay(flags, valueChanged);
  int maximum = 0;
  int minimum = 0;
  GetDisplayRange(maximum, minimum);
  // The limit is the longer of the two end values as text: a range of -3 to 3 gives "-3" and "3",
  // so 2 characters. It must follow the base class call, which sets the limit from the info's
  // maximum length.
  const size_t limit = std::max(FormatValue(maximum).size(), FormatValue(minimum).size());
  SendMessageW(GetHwnd(), EM_LIMITTEXT, limit, 0);
}

void CEditBox_Value::UpdateEnableState() {
  if (GetDspInfo() != nullptr) ShowValue(GetDspInfo()->GetValue());
  RefreshState();
}

void CEditBox_Value::Update(BYTE flags, bool valueChanged) {
  UpdateDisplay(flags, valueChanged);
  UpdateEnableState();
}

LRESULT CEditBox_Value::OnMaxText(CMsgInfo* /*message*/) {
  // Typing past the limit drops characters, so what is left is not what the user entered. With a
  // limit of 3, "1234" leaves "123", which might be in range and be stored; the flag makes
  // FilterInput refuse it until ShowValue fills the box again.
  m_entryCut = true;
  return 1;
}

LRESULT CEditBox_Value::OnKillFocus(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text = GetText();
  // A good entry is stored and shown again in its plain form. A refused one is reset with a
  // warning only if the check is needed; on the way to a cancel button it stays in the box and
  // nothing is stored.
  if (!FilterInput(text)) {
    info->SetValue(ToStored(ReadNumber(text)));
    ShowValue(info->GetValue());
    info->StoreValue();
    if (message != nullptr) message->PostRefreshOnce();
  } else if (NeedsCheckOnKillFocus(message)) {
    DropNextSpin();
    WarnWhileValidating();
    ShowValue(info->GetValue());
    KeepFocus();
  }
  return 1;
}

// Returns true when the text must be refused. On success the text is rewritten without surplus
// zeros, so "007" becomes "7".
bool CEditBox_Value::FilterInput(std::u16string& text) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr || m_entryCut || text.empty() || text == u"-" || !HasOnlyCharacters(text, u"0123456789"))
    return true;
  if (text == u"-0") {
    text = u"-";
    return true;
  }
  const int number = ReadNumber(text);
  const int stored = ToStored(number);
  // The limits are in stored units, so the converted number is compared and not the typed one.
  // Both ends are allowed.
  if (stored > info->GetMaxValue() || stored < info->GetMinValue()) return true;
  text = DecimalString(number);
  return false;
}

// The range goes through the virtual GetDisplayRange and FormatValue, so a derived box gets the
// message in the units and decimals it shows.
void CEditBox_Value::ShowInputWarning() {
  int maximum = 0;
  int minimum = 0;
  GetDisplayRange(maximum, minimum);
  auto box = std::make_unique<CCstMessage_01>(GetDataMgr(), StringModule(), GetDlgHwnd());
  box->ShowWithValues(MessageLabel(*this), FormatValue(minimum), FormatValue(maximum));
}

void CEditBox_Value::ShowValue(int shown) {
  // The new text replaces the cut one, so the mark left by OnMaxText must go; otherwise
  // FilterInput would refuse the next good entry too.
  m_entryCut = false;
  SetText(FormatValue(shown));
}

void CEditBox_Value::GetDisplayRange(int& maximum, int& minimum) const {
  maximum = ToStored(GetMaxValue());
  minimum = ToStored(GetMinValue());
}

std::u16string CEditBox_Value::FormatValue(int shown) const { return DecimalString(shown); }

// Without display info both limits are 0, so the range is the single value 0.
int CEditBox_Value::GetMinValue() const { return GetDspInfo() != nullptr ? GetDspInfo()->GetMinValue() : 0; }

int CEditBox_Value::GetMaxValue() const { return GetDspInfo() != nullptr ? GetDspInfo()->GetMaxValue() : 0; }

// -------------------------------------------------------- CEditBox_Decimal

CEditBox_Decimal::CEditBox_Decimal(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, WORD places,
                                   int scale, int unitFlag)
    : CEditBox_Value(info, dataMgr, dialog, std::move(name)), m_places(places), m_unitFlag(unitFlag) {
  SetScale(scale);
  if (dataMgr->GetCurrentOptionW("DecimalComma", m_separator) != S_OK || m_separator.empty()) m_separator = u".";
}

int CEditBox_Decimal::Units() const { return GetUnitsSetting(*GetDataMgr()); }

// The divisor turns the whole number held for display into the number shown. For lengths it
// follows the unit: a scale of 100 stays 100 in millimetres, becomes 1000 in inches and 10 in
// points. A box without the unit flag keeps its scale.
int CEditBox_Decimal::GetDisplayDivisor() const {
  if (m_unitFlag == 0) return GetScale();
  const int units = Units();
  if (units == kUnitsInches) return GetScale() * 10;
  if (units == kUnitsPoints) return GetScale() / 10;
  return GetScale();
}

// Moves with the divisor: two places become three in inches and one in points, but never fewer
// than none.
int CEditBox_Decimal::GetDecimalPlaces() const {
  if (m_unitFlag == 0) return m_places;
  const int units = Units();
  if (units == kUnitsInches) return m_places + 1;
  if (units == kUnitsPoints) return std::max(m_places - 1, 0);
  return m_places;
}

int CEditBox_Decimal::ToStored(int shown) const { return m_unitFlag != 0 ? LengthToStored(shown, Units()) : shown; }

int CEditBox_Decimal::ToDisplay(int stored) const {
  return m_unitFlag != 0 ? LengthToDisplay(stored, Units()) : stored;
}

void CEditBox_Decimal::GetDisplayRange(int& maximum, int& minimum) const {
  maximum = ToDisplay(GetMaxValue());
  minimum = ToDisplay(GetMinValue());
}

std::u16string CEditBox_Decimal::FormatValue(int shown) const {
  return FormatDecimalValue(shown, GetDisplayDivisor(), GetDecimalPlaces(), m_separator, false);
}

void CEditBox_Decimal::ShowValue(int shown) { SetText(ShownText(shown)); }

std::u16string CEditBox_Decimal::ShownText(int shown) const {
  int maximum = 0;
  int minimum = 0;
  GetDisplayRange(maximum, minimum);
  // The inner minimum keeps the lower bound from passing the upper one, which std::clamp does not
  // allow.
  if (m_unitFlag != 0) shown = std::clamp(shown, std::min(minimum, maximum), maximum);
  int digits = 0;
  // Counts the decimals the divisor can express: 1000 gives 3. Rounding is needed only if that is
  // more than the places shown.
  for (int divisor = GetDisplayDivisor(); divisor >= 10; divisor /= 10) ++digits;
  const int places = GetDecimalPlaces();
  if (shown != 0 && digits > places) {
    // Half a unit of the last shown place is added before formatting. With divisor 1000 and one
    // place, half is 50, so 1260 becomes 1310 and shows as 1.3, while 1240 becomes 1290 and shows
    // as 1.2.
    int half = 5;
    for (int i = 0; i < digits - places - 1; ++i) half *= 10;
    // The half is left out where it would pass a limit, so rounding never shows a number outside
    // the range that FilterInput would then refuse.
    if (shown > 0 && shown + half <= maximum) shown += half;
    if (shown < 0 && shown - half >= minimum) shown -= half;
  }
  return FormatValue(shown);
}

bool CEditBox_Decimal::ShowsStoredValue() const {
  if (GetDspInfo() == nullptr) return false;
  const int shown = ToDisplay(GetDspInfo()->GetValue());
  const std::u16string text = GetText();
  // Both forms count as the stored value, because a refresh writes the rounded text while
  // OnKillFocus, after a refusal, writes the unrounded one.
  return text == ShownText(shown) || text == FormatValue(shown);
}

void CEditBox_Decimal::UpdateEnableState() {
  if (GetDspInfo() != nullptr) {
    m_displayValue = ToDisplay(GetDspInfo()->GetValue());
    ShowValue(m_displayValue);
  }
  RefreshState();
}

std::u16string CEditBox_Decimal::BuildDisplayText() {
  const std::u16string caption = CCtrlBase::BuildDisplayText();
  // Only a caption with a "%s" gets the range text; other captions are returned as the base class
  // built them.
  if (caption.find(u"%s") == std::u16string::npos) return caption;
  static constexpr const char* kUnitNames[] = {"Units_Millimeter", "Units_Inches", "Units_Points"};
  // The unit setting is used directly as an index, so its values must keep the order of this
  // table: millimetres, inches, points.
  std::u16string unit;
  GetDataMgr()->GetFeatureDisplayNameW(kUnitNames[Units()], unit);
  std::u16string rangeFormat;
  GetDataMgr()->GetFeatureDisplayNameW("InputRange", rangeFormat);
  int maximum = 0;
  int minimum = 0;
  GetDisplayRange(maximum, minimum);
  const std::u16string range =
      FillPlaceholders(rangeFormat, {FormatValue(minimum), FormatValue(maximum), unit}, kRangeLimit);
  m_caption = FillPlaceholders(caption, {range}, kCaptionLimit);
  SetDisplayText(m_caption);
  return m_caption;
}

// Returns true for a refused text, like the base version, but also takes the decimal separator and
// compares in display units. It leaves the text alone and puts the number in m_displayValue, which
// is set only on success.
bool CEditBox_Decimal::FilterInput(std::u16string& text) {
  if (text.empty() || text == u"-" || !HasOnlyCharacters(text, u"0123456789" + m_separator)) return true;
  int value = 0;
  if (!ParseDecimalText(text, value, GetDisplayDivisor(), GetDecimalPlaces(), m_separator, false)) return true;
  int maximum = 0;
  int minimum = 0;
  GetDisplayRange(maximum, minimum);
  if (value > maximum || value < minimum) return true;
  m_displayValue = value;
  return false;
}

LRESULT CEditBox_Decimal::OnKillFocus(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text = GetText();
  if (!FilterInput(text)) {
    // The shown text may be rounded, so an unchanged box must not be read back: a stored 1260
    // shown as 1.3 would turn into 1300. A changed entry is clamped, since converting between
    // units can land just outside the stored limits.
    if (!ShowsStoredValue())
      info->SetValue(std::clamp(ToStored(m_displayValue), GetMinValue(), std::max(GetMinValue(), GetMaxValue())));
    info->StoreValue();
    if (message != nullptr) message->PostRefreshOnce();
  } else if (NeedsCheckOnKillFocus(message)) {
    DropNextSpin();
    WarnWhileValidating();
    SetText(FormatValue(ToDisplay(info->GetValue())));
    KeepFocus();
  }
  return 1;
}

// ------------------------------------------------------------ CEditBoxMBCS

std::unique_ptr<CCtrlBase> CEditBoxMBCS::Make(const CCtrlArgs& args) { return MakeEditBox<CEditBoxMBCS>(args); }

void CEditBoxMBCS::RefreshFromSetting(CMsgInfo* message) {
  CEditBox::RefreshFromSetting(message);
  // Runs after the base refresh, so a later refusal puts back the text the settings hold now. If
  // the setting can't be read, the earlier text stays.
  RememberStoredText();
}

void CEditBoxMBCS::RememberStoredText() {
  std::u16string stored;
  if (GetDataMgr()->GetCurrentOptionW(GetKeyword(), stored) == S_OK) m_lastStored = std::move(stored);
}

LRESULT CEditBoxMBCS::OnChange(CMsgInfo* message) {
  // The limit counts bytes of the description's code page, so a text of
  // double-byte characters is cut before it is held.
  std::u16string text = GetText();
  // Only a shortened text is written back, because SetText moves the caret to the end, which would
  // disturb typing in the middle. The write raises EN_UPDATE again, but that text already fits.
  if (TruncateToByteLimit(text)) SetText(text);
  return CEditBox::OnChange(message);
}

bool CEditBoxMBCS::TruncateToByteLimit(std::u16string& text) {
  const CDspInfo* info = GetDspInfo();
  // A maximum length of 0 or less means no cutting here. Otherwise a limit of 8 holds eight
  // single-byte characters or four double-byte ones.
  if (info == nullptr || info->GetMaxLength() <= 0) return false;
  const UINT codePage = GetDescriptionCodePage(GetDataMgr()->GetDeviceModelMgr());
  return TruncateToMultiByteLength(text, codePage, static_cast<unsigned>(info->GetMaxLength()));
}

bool CEditBoxMBCS::IsTextAcceptable(const std::u16string& text) {
  if (GetCheckStringCode() != nullptr && !GetCheckStringCode()->IsValidText(text, SingleByteOnly())) return false;
  if (!SingleByteOnly()) return true;
  // One byte a character, whatever ranges the description gives.
  const std::optional<std::string> bytes = ToDeviceCodePage(GetDataMgr()->GetDeviceModelMgr(), text);
  // Three characters that need four bytes are refused, as is a text that can't be converted at
  // all.
  return bytes && bytes->size() == text.size();
}

LRESULT CEditBoxMBCS::OnKillFocus(CMsgInfo* message) {
  // A null message also ends here, so the message can be used below without a test. When the check
  // is skipped, nothing is stored and the typed text stays in the box.
  if (!NeedsCheckOnKillFocus(message)) return 1;
  const std::u16string text = GetText();
  if (IsValueInRange(text)) {
    m_lastStored = text;
    GetDspInfo()->SetText(text);
    // A refresh re-reads every box from the settings; one is due only when
    // a setting changed, and it must not take a text being typed elsewhere.
    if (GetDspInfo()->StoreValue()) message->PostRefreshOnce();
    return 1;
  }
  DropNextSpin();
  WarnWhileValidating();
  // Goes back to the last accepted or stored text as a whole, not by undoing the last edit as the
  // base class does.
  SetText(m_lastStored);
  KeepFocus();
  return 1;
}

bool CEditBoxMBCS::Validate() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  const DWORD state = info->GetState();
  // Boxes in other states, such as disabled or hidden, pass unchecked, since the user could not
  // correct a text there.
  if (state != kDspStateNormal && state != 5) return true;
  const std::u16string text = GetText();
  if (IsValueInRange(text)) {
    // An entry accepted with the window (Enter or OK without leaving the
    // box first) is stored as leaving the box would have stored it.
    m_lastStored = text;
    info->SetText(text);
    info->StoreValue();
    return true;
  }
  WarnWhileValidating();
  KeepFocus();
  SetText(m_lastStored);
  return false;
}

void CEditBoxMBCS::ShowInputWarning() {
  auto box = std::make_unique<CCstMessage_24>(GetDataMgr(), StringModule(), GetDlgHwnd(), GetKeyword());
  box->Show();
}

void CEditBoxMBCS::ShowNameWarning() {
  std::string deviceType;
  if (GetDataMgr()->GetCurrentOptionA("pfsst_DeviceType", deviceType) == S_OK && deviceType == "MF") {
    // The qualified call bypasses virtual dispatch. An override of ShowInputWarning that calls
    // this method would otherwise be entered again without end.
    CEditBoxMBCS::ShowInputWarning();
    return;
  }
  WCHAR caption[kCaptionLimit] = {};
  // A box without a title window gives the message an empty caption; longer captions are cut to
  // 255 characters.
  if (HWND title = GetTitleHwnd()) GetWindowTextW(title, caption, static_cast<int>(kCaptionLimit));
  CCstMessage_05 box(GetDataMgr(), StringModule(), GetDlgHwnd(), GetKeyword());
  box.ShowWithValues(StripAccessKeys(caption));
}

std::unique_ptr<CCtrlBase> CEditBoxMBCS_UserID::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBoxMBCS_UserID>(args);
}

std::unique_ptr<CCtrlBase> CEditBoxMBCS_DocName::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBoxMBCS_DocName>(args);
}

std::unique_ptr<CCtrlBase> CEditBoxSBCS::Make(const CCtrlArgs& args) { return MakeEditBox<CEditBoxSBCS>(args); }

void CEditBoxSBCS::ShowInputWarning() {
  auto box = std::make_unique<CCstMessage_54>(GetDataMgr(), StringModule(), GetDlgHwnd(), GetKeyword());
  box->Show();
}

bool CEditBox_Secret::Init(CToolTip* toolTip) {
  const bool available = CEditBoxSBCS::Init(toolTip);
  // Set whether or not the item is available, so the characters are already masked if the box is
  // shown later.
  if (GetHwnd() != nullptr) SendMessageW(GetHwnd(), EM_SETPASSWORDCHAR, kPasswordChar, 0);
  return available;
}

// ------------------------------------------------------- CEditBox_Summary

LRESULT CEditBox_Summary::CSubClass_Summary::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Swallowing these messages keeps the edit control's own context menu from opening over this
  // box.
  if (message == WM_CONTEXTMENU || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) return 1;
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

void CEditBox_Summary::RefreshFromSetting(CMsgInfo* message) {
  // Refreshes repeat, so the window is subclassed only while none is attached.
  if (m_subclass.GetHwnd() == nullptr && GetHwnd() != nullptr) m_subclass.SubclassWindow(GetHwnd());
  CEditBox::RefreshFromSetting(message);
}

LRESULT CEditBox_Summary::OnCommand(CMsgInfo* message) {
  if (message == nullptr || HIWORD(message->GetWParam()) != EN_SETFOCUS) return CEditBox::OnCommand(message);
  // The focus moves on at once, so the box never holds it.
  HWND next = GetNextDlgTabItem(GetDlgHwnd(), GetHwnd(), FALSE);
  // GetNextDlgTabItem returns the box itself when there is no other tab stop; the focus is then
  // given to no window.
  SetFocus(next == GetHwnd() ? nullptr : next);
  if (OpenMenu(GetMenuName())) message->PostRefreshOnce();
  return 1;
}

LRESULT CEditBox_Summary::OnCtlColor(CMsgInfo* message) {
  const auto dc = reinterpret_cast<HDC>(message->GetWParam());
  // Paints the box in the normal window colours, even where the system would use the grey of a
  // read-only edit. The returned brush belongs to the system and must not be deleted.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// True means that a menu was shown, not that something was chosen in it, so the caller posts a
// refresh either way.
bool CEditBox_Summary::OpenMenu(const std::string& menu) {
  if (menu.empty()) return false;
  ShowMenuBelow(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), menu, GetHwnd());
  return true;
}

void EnableWhileTyped(const CEditBox& box, const std::string& buttonName) {
  std::u16string module;
  UINT id = 0;
  // An unknown button name may make the lookup throw instead of returning false; both cases leave
  // the dialog as it is. Otherwise the button follows the window's current text, in which a single
  // blank counts as typed.
  try {
    if (!box.GetDataMgr()->GetResource(buttonName, "Resource", module, id)) return;
  } catch (const std::invalid_argument&) {
    return;
  }
  if (HWND button = GetDlgItem(box.GetDlgHwnd(), static_cast<int>(id)))
    EnableWindow(button, box.GetText().empty() ? FALSE : TRUE);
}

}  // namespace Qvpf
