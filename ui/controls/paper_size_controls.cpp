// The advanced paper selection's paper-size list, with the custom size's
// dialog, and the line that tells what is printed on what.
#include "ui/controls/paper_size_controls.h"

#include <algorithm>

#include <win/commctrl.h>
#include <win/windows.h>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_infos.h"
#include "framework/model/paper_info.h"
#include "ui/controls/decimal_text.h"
#include "ui/host/basic_page.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"

namespace Qvpf {
namespace {

constexpr char kCustomSizeOption[] = "SpecifySize";
// The limit holds for each part of a name, not for the whole.
constexpr size_t kCustomSizeLimit = 260;
// A zoom text is cut to what ten characters with their terminator hold.
constexpr size_t kZoomTextLimit = 9;
constexpr UINT kOutputPaperSeparatorString = 13500;
constexpr UINT kLayoutZoomString = 13501;
constexpr UINT kZoomFormatString = 13502;
// Up to "changed with a message": the custom size's dialog decides the rest.
constexpr DWORD kDirectChoiceLevel = 3;
// Divides a display name into parts that are filled separately.
constexpr char16_t kPartSeparator = u'\r';

// Whole millimetres by integer division, so the rest is dropped and not rounded: 2159 tenths read
// "215". The value starts at 0, which a read that stores nothing would leave as "0".
std::u16string Millimetres(CDataMgr& dataMgr, const char* setting) {
  int tenths = 0;
  dataMgr.GetCurrentOptionInt(setting, tenths);
  return Utf8ToWide(std::to_string(tenths / 10));
}

// The display name up to its first "(", without the blanks before it.
std::u16string ShortPaperName(CDataMgr& dataMgr, const std::string& feature, const std::string& option) {
  std::u16string name;
  dataMgr.GetOptionDisplayNameW(feature, option, name);
  // Without a "(" find returns npos, which the minimum turns into the full length, so the name
  // stays whole. "A4 (210 x 297 mm)" is cut to "A4 " here and to "A4" by the loop below.
  name.resize(std::min(name.find(u'('), name.size()));
  while (!name.empty() && name.back() == u' ') name.pop_back();
  return name;
}

// The one integer of a format such as "%d%%", and nothing else of it read
// as a directive.
std::u16string FormatPercent(const std::u16string& format, LONG value) {
  // A hand-written scan instead of a printf call, because the format may come from the model's
  // strings. "%d%%" with 64 gives "64%". A "%" before any other character, or at the end, is
  // copied as it stands.
  std::u16string text;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'd') {
      text += Utf8ToWide(std::to_string(value));
      // Skips the second character of the pair, which would otherwise be copied as text.
      ++i;
    } else if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'%') {
      text += u'%';
      ++i;
    } else {
      text += format[i];
    }
  }
  // Cuts the finished text, percent sign and surrounding words included, not just the number.
  if (text.size() > kZoomTextLimit) text.resize(kZoomTextLimit);
  return text;
}

}  // namespace

// Every part starts again with the width, then the length. With 2100 and 2970 tenths, "%s x %s\r%s
// x %s" becomes "210 x 297\r210 x 297". Filling the whole name in one go would leave the second
// part without values.
std::u16string FillCustomSizeName(CDataMgr& dataMgr, const std::u16string& name) {
  const std::u16string width = Millimetres(dataMgr, "CustomPageWidth");
  const std::u16string length = Millimetres(dataMgr, "CustomPageLength");
  std::u16string filled;
  size_t start = 0;
  while (true) {
    // The last part has no separator after it, so its end is the name's length and the loop
    // returns there. An empty name, or an empty part after a trailing separator, passes through
    // the same way.
    const size_t end = std::min(name.find(kPartSeparator, start), name.size());
    filled += FillPlaceholders(name.substr(start, end - start), {width, length}, kCustomSizeLimit);
    if (end == name.size()) return filled;
    filled += kPartSeparator;
    start = end + 1;
  }
}

// -------------------------------------------------------- CDspInfo_PaperSize

const std::u16string& CDspInfo_PaperSize::GetOptionDisplayName(int index) const {
  const std::u16string& name = CDspInfo_Select::GetOptionDisplayName(index);
  if (GetOptionKeyword(index) != kCustomSizeOption || GetDataMgr() == nullptr) return name;
  // The result refers to this one member, so the next call for the custom size overwrites it. A
  // caller that needs the text longer must copy it.
  m_customSizeLabel = FillCustomSizeName(*GetDataMgr(), name);
  return m_customSizeLabel;
}

// ------------------------------------------------------- CComboBox_PaperSize

bool ChooseCustomSizeDirectly(CComboBox& box, CMsgInfo* message) {
  CDspInfo* info = box.GetDspInfo();
  // The box answers -1 when nothing is selected, which the next line refuses.
  const auto position = static_cast<int>(SendMessageW(box.GetHwnd(), CB_GETCURSEL, 0, 0));
  if (info == nullptr || position < 0) return false;
  // The box counts only visible options, while the keyword and the selection go by the index among
  // all of them.
  const int index = info->IndexFromVisiblePosition(position);
  if (info->GetOptionKeyword(index) != kCustomSizeOption) return false;
  CWhyCstInfo why;
  // The check comes before any change, so a refusal or a level above 3 leaves the setting alone
  // and OnSelChange can fall back to the ordinary choice.
  if (!box.GetDataMgr()->CheckChangeDefault(0, 0, "PaperSize", kCustomSizeOption, why) ||
      why.GetLevel() > kDirectChoiceLevel)
    return false;
  // The index is selected before OnOptionSelected is told of it, and the refresh follows last so
  // that it shows the outcome of both.
  info->SetSelectedIndex(index);
  box.OnOptionSelected(index);
  if (message != nullptr) message->PostRefreshOnce();
  return true;
}

std::unique_ptr<CCtrlBase> CComboBox_PaperSize::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_PaperSize>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox_PaperSize::Init(CToolTip* toolTip) {
  // The factory makes the list work with CDspInfo_PaperSize, without which the custom size would
  // show its unfilled name.
  return InitWith([this] { return std::make_unique<CDspInfo_PaperSize>(GetDataMgr(), nullptr); }, toolTip);
}

LRESULT CComboBox_PaperSize::OnSelChange(CMsgInfo* message) {
  return ChooseCustomSizeDirectly(*this, message) ? 1 : CComboBox::OnSelChange(message);
}

// ------------------------------------- CStaticText_ZoomInfo_AdvancePaperSelection

std::unique_ptr<CCtrlBase> CStaticText_ZoomInfo_AdvancePaperSelection::Make(const CCtrlArgs& args) {
  return MakeAs<CStaticText_ZoomInfo_AdvancePaperSelection>(args);
}

LRESULT CStaticText_ZoomInfo_AdvancePaperSelection::Refresh(CMsgInfo* /*message*/) {
  GetUpdateFlags();
  // The text is kept in the member, not a local, since the tooltip hands out a pointer to it.
  m_zoomText = IsControlFeatureValue(*this, "PDLKind", "MRQ") ? LongZoomText() : ShortZoomText();
  SetDlgItemTextW(GetDlgHwnd(), GetResourceId(), m_zoomText.c_str());
  RefreshState();
  return 1;
}

LRESULT CStaticText_ZoomInfo_AdvancePaperSelection::OnGetToolTipText(CMsgInfo* message) {
  // The tooltip gets the member's own buffer, not a copy. The pointer holds only until m_zoomText
  // is next assigned, which Refresh does.
  if (message != nullptr && message->GetLParam() != 0)
    reinterpret_cast<NMTTDISPINFOW*>(message->GetLParam())->lpszText = m_zoomText.data();
  return 0;
}

bool CStaticText_ZoomInfo_AdvancePaperSelection::UseToolTip() {
  // Under MRQ these four controls use a tooltip whatever the base class says; in all other cases
  // the base class decides.
  if (IsControlFeatureValue(*this, "PDLKind", "MRQ") &&
      IsKeywordOneOf(GetName(), {"TXT_T013_PaperSizeZoomInfo", "TXT_T016_PaperSizeZoomInfo",
                                 "TXT_D061_PaperSizeZoomInfo", "TXT_D060_PaperSizeZoomInfo"}))
    return true;
  return CStaticText::UseToolTip();
}

bool CStaticText_ZoomInfo_AdvancePaperSelection::IsLayoutInForce() const {
  if (!IsControlFeatureValue(*this, "MultipleUp", "None")) return true;
  return IsControlFeatureValue(*this, "PageLayout", "Booklet");
}

std::u16string CStaticText_ZoomInfo_AdvancePaperSelection::ShortZoomText() {
  CDataMgr& data = *GetDataMgr();
  if (IsLayoutInForce()) {
    std::u16string layout;
    data.GetModelResourceString(kLayoutZoomString, layout);
    return layout;
  }
  std::string paper;
  std::string target;
  // Without fitting, the paper is compared with itself, so the scale is that of an unchanged size.
  const char* targetFeature = IsControlFeatureValue(*this, "FitToNewPage", "On") ? "OutputPaperSize" : "PaperSize";
  if (data.GetCurrentOptionA("PaperSize", paper) != S_OK || data.GetCurrentOptionA(targetFeature, target) != S_OK)
    return {};
  return FormatPercent(u"%d%%", ComputeFitToPaperScale(data.GetDeviceModelMgr(), paper, target));
}

std::u16string CStaticText_ZoomInfo_AdvancePaperSelection::LongZoomText() {
  CDataMgr& data = *GetDataMgr();
  std::string paper;
  std::string output;
  if (data.GetCurrentOptionA("PaperSize", paper) != S_OK || data.GetCurrentOptionA("OutputPaperSize", output) != S_OK)
    return {};
  std::u16string text = ShortPaperName(data, "PaperSize", paper);
  // Only a different output paper adds the separator and a second name; otherwise the line names
  // one paper.
  if (output != "SameAsPaperSize") {
    std::u16string separator;
    data.GetModelResourceString(kOutputPaperSeparatorString, separator);
    text += separator + ShortPaperName(data, "OutputPaperSize", output);
  }
  std::u16string piece;
  // A layout replaces the percentage with its own string, so neither zoom setting is looked at.
  if (IsLayoutInForce()) {
    data.GetModelResourceString(kLayoutZoomString, piece);
    return text + piece;
  }
  LONG zoom = 0;
  if (IsControlFeatureValue(*this, "ApplicationZoom", "On")) {
    int value = 0;
    // A zoom value that cannot be read leaves the paper names standing without a percentage.
    if (data.GetCurrentOptionInt("SpecifyZoomValue", value) != S_OK) return text;
    zoom = value;
  } else {
    // The output option is passed as its keyword, so "SameAsPaperSize" reaches the computation
    // unresolved.
    zoom = ComputeFitToPaperScale(data.GetDeviceModelMgr(), paper, output);
  }
  data.GetModelResourceString(kZoomFormatString, piece);
  // The nine-character cut applies to the zoom piece alone; the paper names before it keep their
  // length.
  return text + FormatPercent(piece, zoom);
}

}  // namespace Qvpf
