// Booklet trimming: the trimmer dialog and the trim-width controls the
// folding and poster-and-booklet dialogs share.
#include "ui/dialogs/trimmer_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/option_rules.h"
#include "framework/model/paper_info.h"
#include "ui/controls/decimal_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {

namespace {

// Converts between the stored trim amount and the width shown to the user, and formats both for
// the trim controls. ConvertTrimWidth is the centre: the display information calls it to read, to
// store and to turn its limits round, and it takes the paper's long edge from FindTrimLongEdge.
// The dialog's OK saves that edge while trimming is on, so the shown width stays steady once
// trimming is off. Stored numbers stay in tenths of a millimetre; inches appear only on the way to
// text.
constexpr size_t kShortTextLimit = 127;

bool IsInches(CDataMgr& data) { return GetUnitsSetting(data) == kUnitsInches; }

// Hundredths of an inch from tenths of a millimetre, rounded, with the sign.
int TrimInHundredthsOfInch(int value) {
  // 254 tenths of a millimetre make an inch, so the division gives thousandths, and adding 5
  // before dividing by 10 rounds them: 30 gives 118, then 12, shown as 0.12. Working on the
  // absolute value makes -30 give -12; with the sign left in, the same steps would give -11.
  const int inches = (std::abs(value) * 1000 / 254 + 5) / 10;
  return value < 0 ? -inches : inches;
}

int TrimDisplayNumber(int value, CDataMgr& data) { return IsInches(data) ? TrimInHundredthsOfInch(value) : value; }

// The caption as a message names it: without access keys, cut at its first
// "%s" and its first line end, without blanks at its end.
std::u16string TrimMessageLabel(const CCtrlBase& box) {
  // A caption "Width: %s mm" ends up as "Width:", since the blank before the cut is dropped as
  // well.
  std::u16string label = StripAccessKeys(box.NormalizeText(box.GetValueText()));
  for (const std::u16string& cut : {std::u16string(u"%s"), std::u16string(u"\n")})
    if (const size_t at = label.find(cut); at != std::u16string::npos) label.resize(at);
  while (!label.empty() && (label.back() == u' ' || label.back() == u'\t')) label.pop_back();
  return label;
}

std::u16string TrimStringModule(CDataMgr& data) {
  std::u16string module;
  data.GetDescriptionList("String", module);
  return module;
}

// The text with "%1" and "%2" replaced; no other insert is read.
std::u16string InsertTrimValues(const std::u16string& format, const std::u16string& first,
                                const std::u16string& second) {
  std::u16string result;
  // One pass over the format, so a "%1" inside an inserted value is not expanded again. A lone "%"
  // at the end, or one before another character, is copied as it is.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && (format[i + 1] == u'1' || format[i + 1] == u'2')) {
      result += format[i + 1] == u'1' ? first : second;
      ++i;
    } else {
      result += format[i];
    }
  }
  return result;
}

// With one of these papers selected, CCheckBox_TrimWidth leaves the booklet's output paper alone.
constexpr const char* kTrimmerPapers[] = {"A3", "A4", "A5", "B4", "B5", "Statement", "Letter", "Tabloid"};

}  // namespace

int FindStandardPaperLongEdge(CDataMgr& data) {
  std::string feature;
  std::string paper;
  // Two reads: the first gives the name of a feature, the second the paper which that feature
  // holds.
  if (data.GetCurrentOptionA("StandardPaperSize", feature) != S_OK || feature.empty() ||
      data.GetCurrentOptionA(feature, paper) != S_OK)
    return 0;
  const std::unique_ptr<CPaperInfo> info = CPaperInfo::Create(data.GetDeviceModelMgr(), paper);
  if (!info || !info->Load()) return 0;
  // The paper's sizes are in thousandths of a millimetre; adding 50 rounds to the nearest tenth,
  // so 279450 becomes 2795.
  return static_cast<int>((std::max(info->width, info->length) + 50) / 100);
}

int FindTrimLongEdge(CDataMgr& data) {
  std::string trim;
  if (data.GetCurrentOptionA("BookletTrim", trim) != S_OK) return 0;
  if (trim == "Off") {
    int confirmed = 0;
    // An edge of 0 counts as not confirmed and falls through to the standard paper.
    if (data.GetCurrentOptionInt("TrimWidthLongEdgeSize", confirmed) == S_OK && confirmed > 0) return confirmed;
    // No edge confirmed yet: negative widths would show, so the standard
    // paper stands in.
  }
  return FindStandardPaperLongEdge(data);
}

int ConvertTrimWidth(int value, CDataMgr& data) {
  const int edge = FindTrimLongEdge(data);
  // Halving drops the same remainder both ways, so the conversion undoes itself for odd edges too:
  // with an edge of 2159, 30 becomes 1049 and 1049 becomes 30 again. With an unknown edge the
  // result is 0 and the value can't be recovered.
  return edge == 0 ? 0 : edge / 2 - value;
}

std::u16string FormatTrimValue(int value, CDataMgr& data) {
  const bool inches = IsInches(data);
  // The value must already be in the shown unit, hundredths for inches; this function only places
  // the point.
  const int magnitude = std::abs(value), divisor = inches ? 100 : 10;
  std::string text = std::to_string(magnitude / divisor) + ".";
  const std::string fraction = std::to_string(magnitude % divisor);
  // Pads the fraction with leading zeros: 5 in inches gives "0.05", not "0.5".
  text += std::string((inches ? 2 : 1) - fraction.size(), '0') + fraction;
  std::u16string separator;
  if (data.GetCurrentOptionW("DecimalComma", separator) != S_OK || separator.empty()) separator = u".";
  std::u16string wide = Utf8ToWide(text);
  wide.replace(wide.find(u'.'), 1, separator);
  return value < 0 ? u"-" + wide : wide;
}

int FormatShortText(std::u16string& out, const std::u16string& format, std::initializer_list<std::u16string> values) {
  size_t wanted = 0;
  // The placeholders are counted before anything is written, so `out` keeps its old text when -1
  // is returned. Spare values are allowed.
  for (size_t at = format.find(u"%s"); at != std::u16string::npos; at = format.find(u"%s", at + 2)) ++wanted;
  if (wanted > values.size()) return -1;
  out = FillPlaceholders(format, values, kShortTextLimit);
  return static_cast<int>(out.size());
}

// ---- the dialog

void CDlgTrimmerSquareFold::OnOK() {
  if (!Validate()) return;
  std::string trim;
  if (GetDataMgr()->GetCurrentOptionA("BookletTrim", trim) != S_OK) return;
  // The edge is saved only when found, so a failed lookup leaves the last confirmed one for
  // FindTrimLongEdge.
  if (trim == "On")
    if (const int edge = FindStandardPaperLongEdge(*GetDataMgr()); edge > 0)
      GetDataMgr()->SetCurrentOptionInt("TrimWidthLongEdgeSize", edge);
  EndDialog(GetHwnd(), IDOK);
}

// ---- the shown width

bool CDspInfo_TrimWidth::ReadValue() {
  int stored = 0;
  if (GetDataMgr()->GetCurrentOptionInt(GetKeyword(), stored) != S_OK) return false;
  const int shown = ConvertTrimWidth(stored, *GetDataMgr());
  // True only when the shown value changed, which also happens when the paper's edge changes and
  // the stored amount does not.
  if (shown == GetValue()) return false;
  SetValue(shown);
  return true;
}

bool CDspInfo_TrimWidth::StoreValue() {
  // A width read back from inches to tenths of a millimetre can round past
  // either end of the range; the end is what the box shows.
  const int shown = std::clamp(GetValue(), GetMinValue(), std::max(GetMinValue(), GetMaxValue()));
  int stored = 0;
  if (GetDataMgr()->GetCurrentOptionInt(GetKeyword(), stored) == S_OK &&
      ConvertTrimWidth(stored, *GetDataMgr()) == shown)
    return false;
  return GetDataMgr()->SetCurrentOptionInt(GetKeyword(), ConvertTrimWidth(shown, *GetDataMgr())) == S_OK;
}

// A small cut leaves a wide booklet, so the stored minimum gives the shown maximum: with an edge
// of 4200, 20 becomes 2080. The base class is named in the call because this class's own
// GetMinValue is converted already.
int CDspInfo_TrimWidth::GetMaxValue() const { return ConvertTrimWidth(CDspInfo_Value::GetMinValue(), *GetDataMgr()); }

// The largest cut gives the narrowest width: with the same edge, 150 becomes 1950.
int CDspInfo_TrimWidth::GetMinValue() const { return ConvertTrimWidth(CDspInfo_Value::GetMaxValue(), *GetDataMgr()); }

// ---- the controls

LRESULT CCheckBox_TrimWidth::OnCommand(CMsgInfo* message) {
  // The base class handles the click first; the rest acts on the state the box then has.
  const LRESULT result = CCheckBox::OnCommand(message);
  if (IsDlgButtonChecked(GetDlgHwnd(), GetResourceId()) != BST_CHECKED) return result;
  CDataMgr& data = *GetDataMgr();
  std::string pdl;
  std::string paper;
  if (data.GetCurrentOptionA("PDLKind", pdl) != S_OK || pdl != "PS" ||
      data.GetCurrentOptionA("PaperSize", paper) != S_OK)
    return result;
  if (std::find(std::begin(kTrimmerPapers), std::end(kTrimmerPapers), paper) != std::end(kTrimmerPapers)) return result;
  data.SetCurrentOptionA("BookletOutputPaperSize", IsLetterPaperRegion() ? "Tabloid" : "A3");
  return result;
}

std::unique_ptr<CCtrlBase> CCheckBox_TrimWidth::Make(const CCtrlArgs& args) {
  return std::make_unique<CCheckBox_TrimWidth>(args.info, args.dataMgr, args.dialog, args.name);
}

// The two trim-width controls share their display information's kind.
template <class Control>
bool InitTrimWidthControl(Control& control, CToolTip* toolTip) {
  // A control that has its display information keeps it, so a repeated call changes nothing.
  if (control.GetDspInfo() != nullptr) return true;
  control.SetDspInfo(std::make_unique<CDspInfo_TrimWidth>(control.GetDataMgr(), nullptr));
  if (toolTip != nullptr && control.GetHwnd() != nullptr) toolTip->AddTool(control.GetHwnd());
  if (control.IsAvailable()) return true;
  control.RefreshState();
  return false;
}

bool CSpinEditBox_TrimWidth::Init(CToolTip* toolTip) { return InitTrimWidthControl(*this, toolTip); }

void CSpinEditBox_TrimWidth::ShowInputWarning() {
  int maximum = 0;
  int minimum = 0;
  // The range comes back maximum first, while the message takes the minimum first.
  GetDisplayRange(maximum, minimum);
  CCstMessage_01 box(GetDataMgr(), TrimStringModule(*GetDataMgr()), GetDlgHwnd());
  box.ShowWithValues(TrimMessageLabel(*this), FormatValue(minimum), FormatValue(maximum));
}

std::unique_ptr<CCtrlBase> CSpinEditBox_TrimWidth::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_TrimWidth>(args.info, args.dataMgr, args.dialog, args.name, args.decimalPlaces,
                                                  static_cast<int>(args.scale), args.unitFlag);
}

bool CStaticText_DisplayTrimWidth::Init(CToolTip* toolTip) { return InitTrimWidthControl(*this, toolTip); }

LRESULT CStaticText_DisplayTrimWidth::Refresh(CMsgInfo* /*message*/) {
  GetUpdateFlags();
  CDataMgr& data = *GetDataMgr();
  const CDspInfo* info = GetDspInfo();
  // FormatTrimValue does not convert, so the limits are brought to the user's unit here.
  const int lower = info != nullptr ? TrimDisplayNumber(info->GetMinValue(), data) : 0;
  const int upper = info != nullptr ? TrimDisplayNumber(info->GetMaxValue(), data) : 0;
  std::u16string unit;
  data.GetFeatureDisplayNameW(IsInches(data) ? "Units_Inches" : "Units_Millimeter", unit);
  std::u16string range;
  data.GetFeatureDisplayNameW("InputRange", range);
  // If the format asks for more than three values, m_text is unchanged and the line shows its
  // former text again.
  FormatShortText(m_text, range, {FormatTrimValue(lower, data), FormatTrimValue(upper, data), unit});
  SetDlgItemTextW(GetDlgHwnd(), GetResourceId(), m_text.c_str());
  RefreshState();
  return 1;
}

LRESULT CStaticText_TrimmingSize::Refresh(CMsgInfo* /*message*/) {
  GetUpdateFlags();
  CDataMgr& data = *GetDataMgr();
  int stored = 0;
  // Shows the stored amount itself, without ConvertTrimWidth; a failed read shows as 0.
  if (data.GetCurrentOptionInt("TrimWidth", stored) != S_OK) stored = 0;
  std::u16string separator;
  if (data.GetCurrentOptionW("DecimalComma", separator) != S_OK || separator.empty()) separator = u".";
  const bool inches = IsInches(data);
  const std::u16string number = inches ? FormatDecimalValue(TrimInHundredthsOfInch(stored), 100, 2, separator, false)
                                       : FormatDecimalValue(stored, 10, 1, separator, false);
  const std::u16string text = InsertTrimValues(BuildDisplayText(), number, inches ? u"\"" : u"mm");
  SetDlgItemTextW(GetDlgHwnd(), GetResourceId(), text.c_str());
  RefreshState();
  return 1;
}

}  // namespace Qvpf
