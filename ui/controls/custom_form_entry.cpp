// The custom paper forms dialog's entry fields and the limits they are
// checked against.
#include "ui/controls/custom_form_entry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/constraints/cst_message_kinds.h"
#include "framework/model/features/feature_custom_size.h"
#include "framework/model/forms/form_size_text.h"
#include "ui/controls/decimal_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Checks the name, width and length typed for a custom paper form and shows the permitted sizes
// beside them. The limits come either from the "CustomPageSize" parameters or from the features'
// own attributes; UsesCoreCustomSizeLimits makes that choice for the spin boxes and the
// information text alike. Typing only switches "SaveCustomForm" on, while the checks that warn and
// put a value back run when a field loses the focus or, for the sizes, in Validate. Focus losses
// caused by a size warning are ignored through a flag the size boxes share.
constexpr double kDescriptionLimitsVersion = 1.2;
// Keeps floating-point noise from deciding the comparison: a version of "1.2" differs by about 0
// and does not count as older, "1.1" differs by 0.1 and does.
constexpr double kVersionTolerance = 0.0005;
constexpr UINT kLimitsTemplate = 20505;
constexpr UINT kTenthsTemplate = 50128;
constexpr UINT kMillimetreName = 13093;
constexpr UINT kInchName = 20506;
constexpr UINT kPointName = 35235;

// The order of the four-element limit arrays; ReadCoreCustomSizeLimits fills them by position, so
// the two must change together.
enum LimitIndex { kMinWidth = 0, kMaxWidth = 1, kMinLength = 2, kMaxLength = 3 };

// Uses the first value only and accepts a number followed by other text, so "12abc" reads as 12.
// Without a leading number it returns false and leaves `value` as it was.
bool ReadIntAttribute(CDataMgr& dataMgr, const char* feature, const char* attribute, int& value) {
  std::vector<std::string> values;
  if (dataMgr.GetTextEntryAttributes(feature, attribute, values) != S_OK || values.empty()) return false;
  char* end = nullptr;
  const long number = std::strtol(values.front().c_str(), &end, 10);
  if (end == values.front().c_str()) return false;
  value = static_cast<int>(number);
  return true;
}

// The format must consume exactly one int. Sixteen characters hold the longest 32-bit value with
// its sign and NUL, and widening one char at a time works because the output is plain ASCII.
std::u16string LimitDecimal(int value, const char* format = "%d") {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return std::u16string(text, text + std::strlen(text));
}

std::u16string Separator(CDataMgr& dataMgr) {
  std::u16string separator;
  if (dataMgr.GetCurrentOptionW("DecimalComma", separator) != S_OK || separator.empty()) separator = u".";
  return separator;
}

bool IsEditNotification(const CMsgInfo* message, WORD code) {
  return message != nullptr && message->GetMessage() == WM_COMMAND && HIWORD(message->GetWParam()) == code;
}

void EnableSave(CDataMgr& dataMgr, CMsgInfo* message) {
  // Only "Disable" is switched, so the first edit posts a refresh and later ones find "Enable" and
  // do nothing.
  if (ReadOptionText(dataMgr, "SaveCustomForm") != "Disable") return;
  dataMgr.SetCurrentOptionA("SaveCustomForm", "Enable");
  if (message != nullptr) message->PostRefreshOnce();
}

}  // namespace

// True only for the "PS" kind with a version below 1.2. A version that cannot be read counts as
// older, and so does text without a number, because strtod then gives 0.
bool UsesCoreCustomSizeLimits(CDataMgr& dataMgr) {
  if (ReadOptionText(dataMgr, "PDLKind") != "PS") return false;
  std::string version;
  if (dataMgr.GetGlobalAttributeText("*DXDSpecVersion:", version) != S_OK) return true;
  return kDescriptionLimitsVersion - std::strtod(version.c_str(), nullptr) >= kVersionTolerance;
}

bool ReadCoreCustomSizeLimits(CDataMgr& dataMgr, std::array<int, 4>& limits) {
  DWORD type = 0;
  DWORD size = 0;
  const void* value = nullptr;
  if (dataMgr.GetOptionAttribute("PageSize", "CustomPageSize", "ParamCustomPageSize", &type, &value, &size) != S_OK ||
      value == nullptr || size < 2 * sizeof(CustomSizeParameter))
    return false;
  CustomSizeParameter entries[2];
  // Copied out rather than read through a cast, since the attribute arrives as untyped bytes with
  // no promise of alignment.
  std::memcpy(entries, value, sizeof entries);
  // A minimum keeps any part of a tenth it has, a maximum drops it.
  const auto minimum = [](LONG micrometres) {
    // 98425 micrometres becomes 985 tenths as a minimum but 984 as a maximum, so a size accepted
    // in tenths also lies within the finer limits.
    return static_cast<int>(micrometres / 100 + (micrometres % 100 ? 1 : 0));
  };
  limits = {minimum(entries[0].minimum), static_cast<int>(entries[0].maximum / 100), minimum(entries[1].minimum),
            static_cast<int>(entries[1].maximum / 100)};
  return true;
}

// ------------------------------------------- CSpinEditBox_Decimal_CustomForm

bool CSpinEditBox_Decimal_CustomForm::s_checking = false;

std::unique_ptr<CCtrlBase> CSpinEditBox_Decimal_CustomForm::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_Decimal_CustomForm>(
      args.info, args.dataMgr, args.dialog, args.name, args.decimalPlaces, static_cast<int>(args.scale), args.unitFlag);
}

template <typename Warn>
void CSpinEditBox_Decimal_CustomForm::WarnChecked(Warn warn) {
  // The message box takes the focus, which sends EN_KILLFOCUS to the field; OnKillFocus returns at
  // once while this is set. Being static, it also covers the other size field, so one warning does
  // not set off a second.
  s_checking = true;
  warn();
  s_checking = false;
}

bool CSpinEditBox_Decimal_CustomForm::Init(CToolTip* toolTip) {
  if (!BindOwnHandler(*this, m_pHandler, toolTip)) {
    // The buddy is a window of its own and would otherwise stay visible beside a field that failed
    // to start.
    if (HWND buddy = Buddy()) SetState(kDspStateHidden, buddy);
    return false;
  }
  return SUCCEEDED(LoadCoreSizeLimits());
}

bool CSpinEditBox_Decimal_CustomForm::UsesCoreSizeLimits() const { return UsesCoreCustomSizeLimits(*GetDataMgr()); }

// Chooses width or length by the feature bound to the control, not by the control's name. E_FAIL,
// which also makes Init fail, is returned only when the core limits apply but cannot be read.
HRESULT CSpinEditBox_Decimal_CustomForm::LoadCoreSizeLimits() {
  if (!UsesCoreSizeLimits()) return S_OK;
  std::array<int, 4> limits{};
  if (!ReadCoreCustomSizeLimits(*GetDataMgr(), limits)) return E_FAIL;
  std::string feature;
  GetDataMgr()->GetFeature(GetName(), feature);
  const bool width = feature == "CustomFormWidth";
  if (!width && feature != "CustomFormLength") return S_OK;
  m_minimum = limits[width ? kMinWidth : kMinLength];
  m_maximum = limits[width ? kMaxWidth : kMaxLength];
  return S_OK;
}

int CSpinEditBox_Decimal_CustomForm::GetMinValue() const {
  return UsesCoreSizeLimits() ? m_minimum : CSpinEditBox_Decimal::GetMinValue();
}

int CSpinEditBox_Decimal_CustomForm::GetMaxValue() const {
  return UsesCoreSizeLimits() ? m_maximum : CSpinEditBox_Decimal::GetMaxValue();
}

void CSpinEditBox_Decimal_CustomForm::GetDisplayRange(int& maximum, int& minimum) const {
  if (!UsesCoreSizeLimits()) {
    CSpinEditBox_Decimal::GetDisplayRange(maximum, minimum);
    return;
  }
  maximum = ToDisplay(m_maximum);
  minimum = ToDisplay(m_minimum);
}

LRESULT CSpinEditBox_Decimal_CustomForm::Refresh(CMsgInfo* message) {
  const std::u16string text = GetText();
  // Text that changed under the focus is being typed, so it is only noted and not overwritten. A
  // refresh that finds it unchanged goes through the base, and the text shown afterwards becomes
  // the new reference.
  if (IsFocused() && text != m_lastText) {
    m_lastText = text;
    return 0;
  }
  const LRESULT result = CSpinEditBox_Decimal::Refresh(message);
  m_lastText = GetText();
  return result;
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnCommand(CMsgInfo* message) {
  if (IsEditNotification(message, EN_KILLFOCUS)) return OnKillFocus(message);
  if (IsEditNotification(message, EN_CHANGE)) return OnEditChange(message);
  return CSpinEditBox_Decimal::OnCommand(message);
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnEditChange(CMsgInfo* message) {
  // EN_CHANGE also comes when the program sets the text; the comparison and the focus test keep
  // such changes from enabling Save.
  if (GetText() == m_lastText || !IsFocused()) return 0;
  EnableSave(*GetDataMgr(), message);
  return 1;
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnSpin(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr || message == nullptr || message->GetLParam() == 0) return 1;
  // The new value is read back through GetDisplayValue, so the stored and the shown number both
  // come from what the control accepted. The setting itself is written later, by StoreValue in
  // Validate.
  SetDisplayValue(ComputeSpinValue(*reinterpret_cast<const NMUPDOWN*>(message->GetLParam())));
  info->SetValue(ToStored(GetDisplayValue()));
  ShowValue(GetDisplayValue());
  return 1;
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnKillFocus(CMsgInfo* message) {
  if (s_checking) return 1;
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  const std::u16string typed = GetText();
  std::u16string text = typed;
  // FilterInput works on a copy, which leaves `typed` as entered for the message further down. A
  // false result means there is nothing to object to, and the base finishes the focus change.
  if (!FilterInput(text)) return CSpinEditBox_Decimal::OnKillFocus(message);
  int stored = 0;
  if (GetDataMgr()->GetCurrentOptionInt(GetKeyword(), stored) != S_OK) {
    // With no stored value to return to, the edit control's own undo takes back the last entry.
    SendMessageW(GetHwnd(), EM_UNDO, 0, 0);
    WarnChecked([&] { WarnWhileValidating(); });
    KeepFocus();
    return 1;
  }
  const int shown = ToDisplay(stored);
  // The rejected text gives way to the stored value before the range is tested, so the test below
  // concerns the stored size and not the typed one.
  SetText(FormatValue(shown));
  int maximum = 0;
  int minimum = 0;
  GetDisplayRange(maximum, minimum);
  if (shown >= minimum && shown <= maximum) {
    WarnChecked([&] { WarnWhileValidating(); });
    KeepFocus();
    return CSpinEditBox_Decimal::OnKillFocus(message);
  }
  // A stored form outside today's limits: the nearest limit takes its place.
  const int corrected = std::clamp(shown, minimum, maximum);
  WarnChecked([&] {
    CCstMessage_86(GetDataMgr(), StringModule(), GetDlgHwnd())
        .ShowWithValues(GetKeyword(), typed, FormatValue(corrected));
  });
  SetText(FormatValue(corrected));
  KeepFocus();
  GetDataMgr()->SetCurrentOptionA("SaveCustomForm", "Enable");
  return CSpinEditBox_Decimal::OnKillFocus(message);
}

bool CSpinEditBox_Decimal_CustomForm::Validate() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  std::u16string text = GetText();
  // "On" for "DisplayOversizedPaper" lets a size through that FilterInput objects to.
  if (FilterInput(text) && ReadOptionText(*GetDataMgr(), "DisplayOversizedPaper") != "On") {
    WarnChecked([&] { WarnWhileValidating(); });
    KeepFocus();
    return false;
  }
  // Converts back only when the field shows something other than the stored value, so that a size
  // rounded for display does not replace the finer stored one.
  if (!ShowsStoredValue()) info->SetValue(ToStored(GetDisplayValue()));
  info->StoreValue();
  return true;
}

// --------------------------------------------------- CEditBox_CustomFormName

std::unique_ptr<CCtrlBase> CEditBox_CustomFormName::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_CustomFormName>(args);
}

void CEditBox_CustomFormName::RefreshFromSetting(CMsgInfo* message) {
  CEditBoxMBCS::RefreshFromSetting(message);
  // The fallback OnKillFocus restores after a refused name; empty when the setting cannot be read.
  if (GetDataMgr()->GetCurrentOptionW(GetKeyword(), m_lastAccepted) != S_OK) m_lastAccepted.clear();
}

LRESULT CEditBox_CustomFormName::OnCommand(CMsgInfo* message) {
  if (IsEditNotification(message, EN_KILLFOCUS)) return OnKillFocus(message);
  if (IsEditNotification(message, EN_CHANGE)) return OnEditChange(message);
  // EN_UPDATE arrives before the edit control redraws, EN_CHANGE after it. Cutting an overlong
  // name at this point keeps the excess from being shown first.
  if (IsEditNotification(message, EN_UPDATE)) return OnChange(message);
  return CEditBoxMBCS::OnCommand(message);
}

LRESULT CEditBox_CustomFormName::OnChange(CMsgInfo* /*message*/) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  std::u16string text = GetText();
  if (TruncateToByteLimit(text)) SetText(text);
  // Also ends a repeated notification that SetText may cause above, since the text then equals
  // what is already held.
  if (text == info->GetText()) return 0;
  info->SetText(text);
  // Written while typing without a validity check, which waits until the field loses the focus.
  GetDataMgr()->SetCurrentOptionW("CustomFormName", text);
  return 0;
}

LRESULT CEditBox_CustomFormName::OnEditChange(CMsgInfo* message) {
  if (GetHwnd() != nullptr && GetFocus() == GetHwnd()) EnableSave(*GetDataMgr(), message);
  return 1;
}

LRESULT CEditBox_CustomFormName::OnKillFocus(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr || !NeedsCheckOnKillFocus(message)) return 1;
  const std::u16string text = GetText();
  if (IsFormNameValid(text)) {
    m_lastAccepted = text;
    info->SetText(text);
    info->StoreValue();
    return 1;
  }
  WarnWhileValidating();
  KeepFocus();
  SetText(m_lastAccepted);
  return 1;
}

// Refuses " A4" and "\A4" for their first character; a space or backslash further in is left to
// the base check. The test for empty text must stay ahead of front(), which is undefined on an
// empty string.
bool CEditBox_CustomFormName::IsFormNameValid(const std::u16string& text) {
  return CEditBoxMBCS::IsValueInRange(text) && !text.empty() && text.front() != u' ' && text.front() != u'\\';
}

void CEditBox_CustomFormName::ShowInputWarning() {
  CCstMessage_96(GetDataMgr(), StringModule(), GetDlgHwnd()).ShowWithValues("CustomFormName");
}

// ------------------------------------------------------ CStaticText_FormInfo

HRESULT CStaticText_FormInfo::GetCustomSizeLimits() {
  CDataMgr& dataMgr = *GetDataMgr();
  // Collected locally so that one unreadable attribute leaves the previous m_limits whole instead
  // of half replaced.
  std::array<int, 4> limits{};
  if (!ReadIntAttribute(dataMgr, "CustomFormWidth", "*MinValue:", limits[kMinWidth]) ||
      !ReadIntAttribute(dataMgr, "CustomFormWidth", "*MaxValue:", limits[kMaxWidth]) ||
      !ReadIntAttribute(dataMgr, "CustomFormLength", "*MinValue:", limits[kMinLength]) ||
      !ReadIntAttribute(dataMgr, "CustomFormLength", "*MaxValue:", limits[kMaxLength]))
    return E_FAIL;
  m_limits = limits;
  return S_OK;
}

HRESULT CStaticText_FormInfo::GetCoreCustomSizeLimits() {
  return ReadCoreCustomSizeLimits(*GetDataMgr(), m_limits) ? S_OK : E_FAIL;
}

HRESULT CStaticText_FormInfo::LoadSizeLimits() {
  return UsesCoreCustomSizeLimits(*GetDataMgr()) ? GetCoreCustomSizeLimits() : GetCustomSizeLimits();
}

std::u16string CStaticText_FormInfo::FormatLimitNumber(int value, int divisor, const std::u16string& separator) {
  // Divisor 0 marks a unit without decimals. Otherwise 2100 with divisor 10 gives the inserts
  // "210" and "0", and 805 with divisor 100 gives "8" and "05"; without the padding, the latter
  // would read as 8.5.
  if (divisor == 0) return LimitDecimal(value);
  std::u16string pattern;
  GetDataMgr()->LoadResourceString(StringModuleOf(*GetDataMgr()), kTenthsTemplate, pattern);
  if (const size_t dot = pattern.find(u'.'); dot != std::u16string::npos) pattern.replace(dot, 1, separator);
  return FormatInserts(pattern,
                       {LimitDecimal(value / divisor), LimitDecimal(value % divisor, divisor == 100 ? "%02d" : "%d")});
}

// The rows of kUnits stand in the order of the units setting, which serves as the index; a value
// outside 0 to 2 takes the nearest row. The unit's name goes out through `unitName`.
std::u16string CStaticText_FormInfo::FormatLimitValue(int units, int value, std::u16string& unitName) {
  static constexpr struct {
    UINT name;
    int divisor;
  } kUnits[] = {{kMillimetreName, 10}, {kInchName, 100}, {kPointName, 0}};
  const auto& unit = kUnits[std::clamp(units, 0, 2)];
  GetDataMgr()->LoadResourceString(StringModuleOf(*GetDataMgr()), unit.name, unitName);
  return FormatLimitNumber(LengthToDisplay(value, units), unit.divisor, Separator(*GetDataMgr()));
}

// The template gets six inserts in a fixed order: least and greatest width, unit, least and
// greatest length, unit. A translated string has to refer to them by these positions.
std::u16string CStaticText_FormInfo::BuildLimitsText(int units) {
  std::u16string unit;
  std::vector<std::u16string> inserts;
  for (const int index : {kMinWidth, kMaxWidth}) inserts.push_back(FormatLimitValue(units, m_limits[index], unit));
  inserts.push_back(unit);
  for (const int index : {kMinLength, kMaxLength}) inserts.push_back(FormatLimitValue(units, m_limits[index], unit));
  inserts.push_back(unit);
  std::u16string pattern;
  GetDataMgr()->LoadResourceString(StringModuleOf(*GetDataMgr()), kLimitsTemplate, pattern);
  return FormatInserts(pattern, inserts);
}

void CStaticText_FormInfo::RefreshFromSetting(CMsgInfo* /*message*/) {
  if (FAILED(LoadSizeLimits())) return;
  std::vector<std::string> defaults;
  if (GetDataMgr()->GetTextEntryAttributes("Units", "DefaultOption", defaults) != S_OK || defaults.empty()) return;
  // Starts from the default of "Units", not its current choice, and treats anything but "Inches"
  // as millimetres. Refresh compares m_units with the current setting and rebuilds the text if
  // they differ.
  m_units = defaults.front() == "Inches" ? kUnitsInches : kUnitsMillimeter;
  m_text = BuildLimitsText(m_units);
  SetWindowTextW(GetHwnd(), m_text.c_str());
}

LRESULT CStaticText_FormInfo::Refresh(CMsgInfo* /*message*/) {
  const int units = GetUnitsSetting(*GetDataMgr());
  // m_units changes only after the limits were loaded, so a failed load keeps the old text and is
  // tried again at the next refresh.
  if (units != m_units && SUCCEEDED(LoadSizeLimits())) {
    m_text = BuildLimitsText(units);
    m_units = units;
  }
  SetWindowTextW(GetHwnd(), m_text.c_str());
  return 1;
}

}  // namespace Qvpf
