// The paper and finishing summaries of the paper/output page, and the menu
// each summary box opens.
#include "ui/dialogs/paper_summaries.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/option_rules.h"
#include "ui/dialogs/mix_size_partner.h"
#include "ui/dialogs/paper_labels.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Composes the multi-line texts of the paper and finishing summary boxes from the current
// settings. A refresh updates the display, composes the whole text anew, writes it to the window
// and then refreshes the control's state. SummaryTexts supplies names cleaned up for the box,
// while the row builders decide which settings appear and in what order. Paper rows draw their
// tray details from TrayDetails, which works out the tray's number and joins its labels. Each box
// also names the menu it opens, depending on the select button beside it.
constexpr char16_t kRowEnd[] = u"\r\n";
constexpr UINT kMixedSizeLabel = 3038;
constexpr UINT kPaperTrayLabel = 3039;
constexpr UINT kFrontCoverLabel = 3040;
constexpr UINT kBackCoverLabel = 3041;
constexpr UINT kSeparatorLabel = 3042;
constexpr UINT kTransparencyLabel = 3043;
constexpr UINT kAutoTransparencyTray = 3044;

bool IsAutoBin(const std::string& bin) { return bin == "Auto" || bin == "Auto_Type_Color"; }

// True with the value when the setting can be read.
bool ReadsValue(CDataMgr& dataMgr, const std::string& feature, std::string& value) {
  return dataMgr.GetCurrentOptionA(feature, value) == S_OK;
}

// An on/off setting that reads and holds something other than its off value.
bool IsSwitchedOn(CDataMgr& dataMgr, const std::string& feature, const char* off) {
  std::string value;
  // A setting that cannot be read counts as off, so its row is left out.
  return ReadsValue(dataMgr, feature, value) && value != off;
}

// Expects bare line feeds, as a carriage return already in the text would be doubled.
std::u16string ConvertToCrLf(const std::u16string& text) {
  std::u16string converted;
  for (char16_t c : text) {
    if (c == u'\n') converted += u'\r';
    converted += c;
  }
  return converted;
}

// The shown texts of a summary box: display names through the control's
// own part of a delimited text.
class SummaryTexts {
 public:
  // Keeps references to the box and its data manager, so it must not outlive them; the composing
  // methods make one on the stack. The box's data manager must not be null.
  explicit SummaryTexts(const CCtrlBase& box) : m_box(box), m_data(*box.GetDataMgr()) {}

  std::u16string Feature(const std::string& feature) const {
    std::u16string name;
    m_data.GetFeatureDisplayNameW(feature, name);
    return m_box.NormalizeText(name);
  }
  // Access-key marks belong to labels in a dialog and would show up as stray characters in running
  // text.
  std::u16string StrippedFeature(const std::string& feature) const { return StripAccessKeys(Feature(feature)); }
  std::u16string Option(const std::string& feature, const std::string& option) const {
    std::u16string name;
    m_data.GetOptionDisplayNameW(feature, option, name);
    return m_box.NormalizeText(name);
  }
  std::u16string Current(const std::string& feature) const { return Option(feature, ReadOptionText(m_data, feature)); }
  std::u16string StrippedModelString(UINT id) const {
    std::u16string text;
    m_data.GetModelResourceString(id, text);
    return StripAccessKeys(m_box.NormalizeText(text));
  }
  // The tab number of a tab paper type in the two bracket names.
  std::u16string TabSuffix(const std::string& type) const {
    // Other types get no suffix, not even empty brackets. For "Tab3" with "NumberInSequence" at 5,
    // the suffix is 5 between the model's brackets.
    if (!IsKeywordOneOf(type, {"Tab1", "Tab2", "Tab3", "Tab4"})) return {};
    int number = 0;
    m_data.GetCurrentOptionInt("NumberInSequence", number);
    return Bracketed(Utf8ToWide(std::to_string(number)));
  }
  std::u16string Bracketed(const std::u16string& text) const {
    std::u16string left;
    std::u16string right;
    // The brackets are read as display names of two features, so they follow the model's texts
    // instead of being fixed here.
    m_data.GetFeatureDisplayNameW("Parentheses_Left", left);
    m_data.GetFeatureDisplayNameW("Parentheses_Right", right);
    return left + text + right;
  }
  // A position setting's shown option with its lines ended by CR LF.
  std::u16string Position(const std::string& feature) const { return StripAccessKeys(ConvertToCrLf(Current(feature))); }

 private:
  const CCtrlBase& m_box;
  CDataMgr& m_data;
};

}  // namespace

// The menu of the select button beside the summary; none while the button
// is disabled.
std::string MenuOfSummaryButton(const CCtrlBase& box, const std::string& button, const char* menu,
                                MissingSummaryButton missing) {
  std::u16string module;
  UINT id = 0;
  bool bound = false;
  try {
    bound = box.GetDataMgr()->GetResource(button, "Resource", module, id);
  } catch (const std::invalid_argument&) {
    bound = false;
  }
  if (!bound) return menu;
  HWND item = GetDlgItem(box.GetDlgHwnd(), static_cast<int>(id));
  // The button has a resource but is absent from this dialog; the caller's `missing` choice
  // decides whether the menu is still offered.
  if (item == nullptr) return missing == MissingSummaryButton::kOffersMenu ? menu : std::string();
  return IsWindowEnabled(item) ? menu : std::string();
}

// ------------------------------------------------------- CEditBox_PaperSummary

CEditBox_PaperSummary::CEditBox_PaperSummary(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CEditBox_Summary(info, dataMgr, dialog, std::move(name)),
      m_pInputBins(CreateDspInfo(dataMgr, "InputBin", nullptr)) {}

CEditBox_PaperSummary::~CEditBox_PaperSummary() = default;

std::unique_ptr<CCtrlBase> CEditBox_PaperSummary::Make(const CCtrlArgs& args) {
  return std::make_unique<CEditBox_PaperSummary>(args.info, args.dataMgr, args.dialog, args.name);
}

// The text is composed from scratch each time, so a changed setting needs no bookkeeping here,
// only another refresh.
LRESULT CEditBox_PaperSummary::Refresh(CMsgInfo* /*message*/) {
  UpdateDisplay(GetUpdateFlags(), false);
  SetWindowTextW(GetHwnd(), ComposeText().c_str());
  RefreshState();
  return 1;
}

std::string CEditBox_PaperSummary::GetMenuName() const {
  // A box of this class under another name opens no menu.
  if (GetName() != "EDT_T003_PaperSummary") return {};
  return MenuOfSummaryButton(*this, "BTN_T003_SelectPaper", "MN_SelectPaper");
}

std::u16string CEditBox_PaperSummary::ComposeText() {
  CDataMgr& data = *GetDataMgr();
  const SummaryTexts shown(*this);
  std::u16string text = shown.StrippedFeature("PaperSize") + u": " + shown.Current("PaperSize");
  // A fax job shows the paper size alone; the rows below are skipped.
  if (IsFeatureValue(data, "JobType", "Fax")) return text;
  // The size row is already in place, so each further row can start with a line end and the text
  // never closes with one.
  const auto addRow = [&text](const std::u16string& row) { text += kRowEnd + row; };
  if (ReadOptionText(data, "EnableMixSizePrint") == "True") {
    std::string partner;
    std::u16string row = shown.StrippedModelString(kMixedSizeLabel) + u": ";
    // Without a partner size the row still appears, with its label only.
    if (GetMixSizePartner(ReadOptionText(data, "PaperSize"), partner)) row += shown.Option("PaperSize", partner);
    addRow(row);
  }
  const std::string bin = ReadOptionText(data, "InputBin");
  const bool printer = ReadOptionText(data, "pfsst_DeviceType") == "Printer";
  if (IsAutoBin(bin)) addRow(shown.StrippedFeature("PaperColor") + u": " + shown.Current("PaperColor"));
  // The type has a row of its own for an automatic bin, and for a printer's trays other than the
  // bypass. Otherwise it is left to the tray row: the bypass names its type there, and a tray may
  // give it among its details.
  const bool typeLeftOut = (!IsAutoBin(bin) && !printer) || (bin == "Bypass" && printer);
  if (!typeLeftOut) addRow(shown.StrippedFeature("PaperType") + u": " + TypeWithTab("PaperType"));
  if (!IsAutoBin(bin)) addRow(TrayRow(bin));
  // The order of this table is the order of the rows: front cover, back cover, separators. Each
  // pairs an on/off setting with the tray setting read when it is on.
  const struct {
    const char* setting;
    const char* traySetting;
    UINT label;
  } covers[] = {{"AddFrontCover", "FrontCoverTray", kFrontCoverLabel},
                {"AddBackCover", "BackCoverTray", kBackCoverLabel},
                {"InsertSeparators", "SeparatorTray", kSeparatorLabel}};
  for (const auto& cover : covers)
    if (IsSwitchedOn(data, cover.setting, "Off")) addRow(CoverRow(cover.traySetting, cover.label));
  if (ReadOptionText(data, "SeparatorOptions") != "None") addRow(TransparencyRow());
  return text;
}

std::u16string CEditBox_PaperSummary::TypeWithTab(const std::string& typeSetting) {
  const SummaryTexts shown(*this);
  // The tab number follows only when the setting's current value is one of the four tab types.
  return shown.Current(typeSetting) + shown.TabSuffix(ReadOptionText(*GetDataMgr(), typeSetting));
}

std::u16string CEditBox_PaperSummary::TrayRow(const std::string& bin) {
  CDataMgr& data = *GetDataMgr();
  std::u16string binName;
  data.GetOptionDisplayNameW("InputBin", bin, binName);
  if (bin == "Bypass") {
    // The bypass keeps its type in a different setting depending on the page language, so
    // "PDLKind" picks which one is read. TransparencyRow makes a similar choice.
    const char* type = ReadOptionText(data, "PDLKind") == "PS" ? "PaperType" : "BypassPaperType";
    return binName + u", " + TypeWithTab(type);
  }
  const SummaryTexts shown(*this);
  std::u16string row = shown.StrippedModelString(kPaperTrayLabel) + u": " + binName;
  // Details can be empty, for instance with bidirectional communication off; the check avoids an
  // empty pair of brackets.
  if (const std::u16string details = TrayDetails(bin); !details.empty()) row += shown.Bracketed(details);
  return row;
}

std::u16string CEditBox_PaperSummary::CoverRow(const char* traySetting, UINT label) {
  CDataMgr& data = *GetDataMgr();
  const SummaryTexts shown(*this);
  const std::string tray = ReadOptionText(data, traySetting);
  std::u16string row = shown.StrippedModelString(label) + u": " + shown.Option(traySetting, tray);
  if (tray == "Bypass") return row + u", " + TypeWithTab("BypassPaperType");
  // The interposer returns before the tray details are looked up. Its type is named for "TabStock"
  // only.
  if (tray == "Interposer") {
    if (ReadOptionText(data, "InterposerPaperType") == "TabStock") row += u", " + shown.Current("InterposerPaperType");
    return row;
  }
  if (const std::u16string details = TrayDetails(tray); !details.empty()) row += shown.Bracketed(details);
  return row;
}

std::u16string CEditBox_PaperSummary::TransparencyRow() {
  CDataMgr& data = *GetDataMgr();
  const SummaryTexts shown(*this);
  std::u16string row = shown.StrippedModelString(kTransparencyLabel) + u": ";
  const std::string tray = ReadOptionText(data, "OHPPaperTray");
  // The automatic choice takes its text from a model string and has no single tray whose details
  // could follow.
  if (tray == "Auto") {
    std::u16string automatic;
    data.GetModelResourceString(kAutoTransparencyTray, automatic);
    return row + automatic;
  }
  row += shown.Option("OHPPaperTray", tray);
  if (tray == "Bypass")
    return row + u", " + TypeWithTab(ReadOptionText(data, "PDLKind") == "PS" ? "OHPPaperType" : "BypassPaperType");
  if (const std::u16string details = TrayDetails(tray); !details.empty()) row += shown.Bracketed(details);
  return row;
}

// Gives the size, colour and type of a tray as one joined text, or an empty one when communication
// is off, the tray is not among the input bins, or no label can be made. The callers add the
// brackets.
std::u16string CEditBox_PaperSummary::TrayDetails(const std::string& tray) {
  CDataMgr& data = *GetDataMgr();
  if (!IsBidiCommunicationOn(data)) return {};
  std::vector<std::string> bins;
  if (data.GetOptionKeywords("InputBin", bins) != S_OK) return {};
  const auto found = std::find(bins.begin(), bins.end(), tray);
  if (found == bins.end() || m_pInputBins == nullptr) return {};
  m_pInputBins->Update("InputBin");
  // The position in the keyword list serves as the option index, so the keywords and
  // `m_pInputBins` must be in the same order. The update comes first because TrayNumberAt counts
  // by the options' current hidden state.
  const std::string number = std::to_string(TrayNumberAt(data, *m_pInputBins, static_cast<int>(found - bins.begin())));
  std::vector<std::u16string> parts;
  std::u16string part;
  // `part` is reused for the three labels; each is copied into `parts` only after its formatter
  // succeeded, so a leftover text is never added twice.
  if (FormatPaperSizeLabel("PaperSize_Tray" + number, part, data, PaperSizeName::kDisplayName)) parts.push_back(part);
  if (FormatPaperColorLabel("PaperColor_Tray" + number, part, data)) parts.push_back(part);
  const std::string typeSetting = "PaperType_Tray" + number;
  if (FormatPaperTypeLabel(typeSetting, part, data)) {
    std::u16string custom;
    const std::string type = ReadOptionText(data, typeSetting);
    // False when the label came from a custom name, which is shown as it is. A type shown by its
    // option name goes through TabSuffix, so "Tab2" gains its number and a plain type gains
    // nothing.
    const bool named = !(type.starts_with("Custom") && GetCustomName(&data, type, custom));
    parts.push_back(named ? part + SummaryTexts(*this).TabSuffix(type) : part);
  }
  return JoinLabels(parts.data(), parts.data() + parts.size());
}

// --------------------------------------------------- CEditBox_FinishingSummary

std::unique_ptr<CCtrlBase> CEditBox_FinishingSummary::Make(const CCtrlArgs& args) {
  return std::make_unique<CEditBox_FinishingSummary>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CEditBox_FinishingSummary::Refresh(CMsgInfo* /*message*/) {
  UpdateDisplay(GetUpdateFlags(), false);
  SetWindowTextW(GetHwnd(), ComposeText().c_str());
  RefreshState();
  return 1;
}

std::string CEditBox_FinishingSummary::GetMenuName() const {
  return MenuOfSummaryButton(*this, "BTN_T003_SelectFinishing", "MN_SelectFinishing");
}

std::u16string CEditBox_FinishingSummary::ComposeText() {
  CDataMgr& data = *GetDataMgr();
  // A fax job has no finishing to show, so the box is emptied.
  if (IsFeatureValue(data, "JobType", "Fax")) return {};
  const SummaryTexts shown(*this);
  // Positions are given only while mixed sizes are off; otherwise the rows name the finishing
  // without saying where it goes.
  const bool positions = IsFeatureValue(data, "EnableMixSizePrint", "False");
  std::u16string text;
  // Unlike the paper summary, this text starts empty, so the line end is left out before the first
  // row, whichever that is.
  const auto addRow = [&text](const std::u16string& row) { text += (text.empty() ? u"" : kRowEnd) + row; };
  std::string staple;
  if (ReadsValue(data, "StapleInMenu", staple) && staple != "Off") {
    std::u16string row = shown.Current("StapleInMenu");
    // "Staple1" reads its place from "1Staple"; other staple values read it from "2Staple". The
    // position starts on a line of its own below the name.
    if (positions) row += u":\r\n" + shown.Position(staple == "Staple1" ? "1Staple" : "2Staple");
    addRow(row);
  }
  if (IsSwitchedOn(data, "PunchHoleInMenu", "None")) {
    std::u16string row = shown.Current("PunchHoleInMenu");
    if (positions) row += u":\r\n" + shown.Position("2Staple");
    addRow(row);
  }
  std::string fold;
  if (ReadsValue(data, "FoldingType", fold) && fold != "Off")
    addRow(shown.Feature(FoldTitleFeature(fold)) + u": " + StripAccessKeys(shown.Current("FoldingType")));
  if (IsSwitchedOn(data, "ZFoldHalfSheet", "Off")) {
    std::u16string row = shown.StrippedFeature("ZFoldHalfSheet");
    if (positions) row += u": " + StripAccessKeys(shown.Current("ZFoldHalfSheetOrientation"));
    addRow(row);
  }
  // Added without a condition, so a job other than a fax ends with this row even when nothing else
  // is switched on.
  addRow(shown.Current("Collate"));
  return text;
}

// Maps a folding option to the feature whose display name heads its row: "CTriFoldSingleOutside"
// gives "CTriFoldSingleTitle".
std::string FoldTitleFeature(const std::string& fold) {
  const struct {
    const char* fold;
    const char* title;
  } titles[] = {{"BiFoldSingleInside", "BiFoldSingleTitle"},     {"BiFoldSingleOutside", "BiFoldSingleTitle"},
                {"BiFoldMutiple", "BiFoldMultipleTitle"},        {"BiFoldAndStapleMultiple", "BiFoldMultipleTitle"},
                {"CTriFoldSingleInside", "CTriFoldSingleTitle"}, {"CTriFoldSingleOutside", "CTriFoldSingleTitle"},
                {"ZTriFoldSingleInside", "ZTriFoldSingleTitle"}, {"ZTriFoldSingleOutside", "ZTriFoldSingleTitle"}};
  for (const auto& entry : titles)
    if (fold == entry.fold) return entry.title;
  // A fold missing from the table is used as the feature name itself, so a new fold needs an entry
  // unless a feature of that name exists.
  return fold;
}

}  // namespace Qvpf
