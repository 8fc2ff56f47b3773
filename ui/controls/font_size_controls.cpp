// The font-size boxes of the font set-up and header/footer dialogs and their
// checks of a typed size.
#include "ui/controls/font_size_controls.h"

#include <algorithm>
#include <cstdlib>

#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/model/display_text.h"
#include "ui/controls/decimal_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// Neither box allows a sign, so a negative size is refused by its form before any number is read
// from it.
constexpr char16_t kSizeDigits[] = u"0123456789";
constexpr int kTenthsPerPoint = 10;

// The leading decimal number of the attribute's first value.
bool ReadSizeLimit(CDataMgr& dataMgr, const std::string& feature, const char* attribute, int& limit) {
  std::vector<std::string> values;
  // On failure the limit keeps the value it had, which is 0 before the first successful read.
  if (dataMgr.GetTextEntryAttributes(feature, attribute, values) != S_OK || values.empty()) return false;
  limit = std::atoi(values.front().c_str());
  return true;
}

// 12.3 becomes 12.0 and 12.8 becomes 12.5.
int SnapToHalfPoint(int tenths) { return tenths - tenths % 5; }

}  // namespace

// -------------------------------------------------- CEditComboBox_PointSize

bool CEditComboBox_PointSize::Init(CToolTip* toolTip) {
  // A second call keeps the existing display information, and with it the held text, and adds no
  // second tool.
  if (HasDspInfo()) return true;
  std::string keyword;
  if (!GetDataMgr()->GetFeature(GetName(), keyword)) keyword.clear();
  // The size is held as its text, whatever the feature's own type.
  auto info = std::make_unique<CDspInfo_Text>(GetDataMgr(), nullptr);
  info->SetKeyword(keyword);
  SetDspInfo(std::move(info));
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  if (IsAvailable()) return true;
  RefreshState();
  return false;
}

// The limits are 0 until this has run, and AcceptText would then refuse any size above 0, so it
// must come before the first check of an entry.
void CEditComboBox_PointSize::UpdateDisplay(BYTE /*flags*/, bool /*valueChanged*/) {
  UpdateTitle();
  if (const CDspInfo* info = GetDspInfo())
    SendMessageW(GetHwnd(), CB_LIMITTEXT, static_cast<WPARAM>(info->GetMaxLength()), 0);
  ReadSizeLimit(*GetDataMgr(), GetKeyword(), "*MinValue:", m_minimum);
  ReadSizeLimit(*GetDataMgr(), GetKeyword(), "*MaxValue:", m_maximum);
}

// An empty text passes when the minimum length is 0, because it holds no character outside
// `allowed`. Callers have to deal with it themselves.
bool CEditComboBox_PointSize::HasAcceptableForm(const std::u16string& text, const std::u16string& allowed) const {
  const CDspInfo* info = GetDspInfo();
  const auto length = static_cast<int>(text.size());
  return info != nullptr && length >= info->GetMinLength() && length <= info->GetMaxLength() &&
         text.find_first_not_of(allowed) == std::u16string::npos;
}

void CEditComboBox_PointSize::ShowRefusal() {
  std::u16string name;
  std::u16string module;
  GetDataMgr()->GetFeatureDisplayNameW(GetKeyword(), name);
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessage_01(GetDataMgr(), module, GetDlgHwnd())
      .ShowWithValues(StripAccessKeys(DefaultTextPart(name)), Utf8ToWide(std::to_string(m_minimum)),
                      Utf8ToWide(std::to_string(m_maximum)));
}

// Both callers have checked that the display information exists. The flag goes up before the
// message box takes the focus, so that the resulting CBN_KILLFOCUS starts no second refusal, and
// comes down only once the focus is back. The held text is restored first, so a check during the
// message reads that text and not the refused entry.
void CEditComboBox_PointSize::Refuse() {
  SetFlags(GetFlags() | kFlagReporting);
  SetEditText(NormalizeText(GetDspInfo()->GetText()));
  ShowRefusal();
  SetFocus(GetHwnd());
  SetFlags(GetFlags() & static_cast<BYTE>(~kFlagReporting));
}

LRESULT CEditComboBox_PointSize::OnEditKillFocus(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  if (const std::optional<std::u16string> accepted = AcceptText(GetEditText())) {
    // An acceptable entry is taken whatever control gets the focus; NeedsCheckOnKillFocus decides
    // only whether a bad one is reported. The text is written back because it may differ from what
    // was typed, as 12.8 becomes 12.5.
    info->SetText(*accepted);
    SetEditText(NormalizeText(*accepted));
    if (info->StoreValue() && message != nullptr) message->PostRefreshOnce();
    return 1;
  }
  if (NeedsCheckOnKillFocus(message)) Refuse();
  return 1;
}

// This only checks: an accepted entry is stored by OnEditKillFocus, not here. A box that is not in
// the normal state passes unread, so a disabled one cannot hold up the dialog.
bool CEditComboBox_PointSize::Validate() {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr || info->GetState() != kDspStateNormal) return true;
  if (AcceptText(GetEditText())) return true;
  Refuse();
  return false;
}

// --------------------------------------------------- CEditComboBox_FontSize

std::unique_ptr<CCtrlBase> CEditComboBox_FontSize::Make(const CCtrlArgs& args) {
  return std::make_unique<CEditComboBox_FontSize>(args.info, args.dataMgr, args.dialog, args.name);
}

const std::u16string& CEditComboBox_FontSize::Separator() const {
  // An empty m_separator means the option has not been asked for yet. The point used as a fallback
  // is cached too, so the result is never empty and the option is read again only after
  // UpdateDisplay clears it.
  if (m_separator.empty() && GetDataMgr()->GetCurrentOptionW("DecimalComma", m_separator) != S_OK) m_separator.clear();
  if (m_separator.empty()) m_separator = u".";
  return m_separator;
}

void CEditComboBox_FontSize::UpdateDisplay(BYTE flags, bool valueChanged) {
  CEditComboBox_PointSize::UpdateDisplay(flags, valueChanged);
  m_separator.clear();
  Separator();
}

// This direction is for showing only: with a comma as separator, a held "10.5" appears as "10,5".
// AcceptText turns it back into the form with a point.
std::u16string CEditComboBox_FontSize::NormalizeText(const std::u16string& text) const {
  const std::u16string& separator = Separator();
  if (separator == u".") return text;
  std::u16string shown;
  for (char16_t c : text) shown += c == u'.' ? separator : std::u16string(1, c);
  return shown;
}

// With limits 4 and 72 and a comma, "10,8" is read as 108 tenths, lies within 40 to 720, and is
// kept as "10.5". Rounding down after the range check cannot fall below the minimum, since whole
// points are multiples of five tenths.
std::optional<std::u16string> CEditComboBox_FontSize::AcceptText(const std::u16string& text) const {
  int tenths = 0;
  if (!HasAcceptableForm(text, kSizeDigits + Separator()) ||
      !ParseDecimalText(text, tenths, kTenthsPerPoint, 1, Separator(), false) ||
      tenths < GetMinSize() * kTenthsPerPoint || tenths > GetMaxSize() * kTenthsPerPoint)
    return std::nullopt;
  // Held as the setting keeps it, with a point.
  return FormatDecimalValue(SnapToHalfPoint(tenths), kTenthsPerPoint, 1, u".", false);
}

// ------------------------------------------------- CEditComboBox_HFFontSize

std::unique_ptr<CCtrlBase> CEditComboBox_HFFontSize::Make(const CCtrlArgs& args) {
  return std::make_unique<CEditComboBox_HFFontSize>(args.info, args.dataMgr, args.dialog, args.name);
}

std::optional<std::u16string> CEditComboBox_HFFontSize::AcceptText(const std::u16string& text) const {
  // A point is not among the allowed characters, so "10.5" is refused here and not cut to 10.
  if (!HasAcceptableForm(text, kSizeDigits) || text.empty()) return std::nullopt;
  const int points = std::atoi(WideToUtf8(text).c_str());
  if (points < GetMinSize() || points > GetMaxSize()) return std::nullopt;
  // Writing the number anew drops leading zeros: "012" is kept as "12".
  return Utf8ToWide(std::to_string(points));
}

}  // namespace Qvpf
