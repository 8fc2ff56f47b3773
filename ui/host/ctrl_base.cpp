// The base of every control object: its binding to a dialog item, a title
// item and a feature.
#include "ui/host/ctrl_base.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include <win/commctrl.h>
#include <win/htmlhelp.h>

#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/display_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/menu.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/tool_tip.h"
#include "ui/host/ui_command.h"

namespace Qvpf {

// Binds one dialog item and its title to a feature and keeps the two windows in step with it.
// Construction looks up the windows, and Init must then attach the display information before
// Refresh, access keys or option actions do anything. A refresh collects change flags, re-reads
// the value and passes both to Update, which redraws the title for a new keyword and reapplies the
// state for any change. States go through GetState, which narrows them for read-only sheets and
// unavailable features. The bold title font is shared by the controls and lives as long as one of
// them does.
std::atomic<int> CCtrlBase::s_liveCount{0};
HFONT CCtrlBase::s_boldTitleFont = nullptr;

namespace {

constexpr DWORD kFontWeightBold = 700;
// Counts the terminating null, so at most 255 characters are read.
constexpr int kWindowTextLimit = 256;

// Layout types of the controls whose tip is chosen by their keyword.
constexpr int kTypeStaticText = 5;
constexpr int kTypePushButton = 14;

// The character after the first "&" of the text, if any.
bool AccessKeyOf(const std::u16string& text, std::u16string& key) {
  // Appends to `key` instead of replacing it, so a caller can gather the keys of several texts in
  // one string. An "&" at the very end still answers true but adds nothing.
  const size_t ampersand = text.find(u'&');
  if (ampersand == std::u16string::npos) return false;
  key += text.substr(ampersand + 1, 1);
  return true;
}

}  // namespace

bool IsKeywordOneOf(const std::string& keyword, std::initializer_list<const char*> words) {
  // The comparison is exact and case-sensitive.
  return std::any_of(words.begin(), words.end(), [&](const char* word) { return keyword == word; });
}

CCtrlBase::CCtrlBase(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, int textId)
    : m_pUIInfo(info), m_pDataMgr(dataMgr), m_hDlg(dialog), m_name(std::move(name)), m_textId(textId) {
  // The lookups use the dialog and name set by the initializer list. The count goes up last: if a
  // lookup throws, the destructor does not run, so the count must not yet include this object.
  BindItem("Resource", m_resourceId, m_hWnd);
  BindItem("Title", m_titleId, m_hTitle);
  ++s_liveCount;
}

CCtrlBase::~CCtrlBase() {
  m_pDspInfo.reset();
  // The last control to go deletes the shared font. Clearing the pointer lets a page opened later
  // make a new one.
  if (--s_liveCount == 0 && s_boldTitleFont != nullptr) {
    DeleteObject(s_boldTitleFont);
    s_boldTitleFont = nullptr;
  }
}

void CCtrlBase::BindItem(const char* attribute, int& id, HWND& window) {
  std::u16string module;
  UINT item = 0;
  // Without an entry, or with item 0, `id` and `window` keep their initial 0 and null, which the
  // rest of the class reads as "not there".
  if (!m_pDataMgr->GetResource(m_name, attribute, module, item) || item == 0) return;
  id = static_cast<int>(item);
  window = GetDlgItem(m_hDlg, id);
}

bool CCtrlBase::ReadAttribute(const std::string& attribute, std::string& value) {
  std::vector<std::string> values;
  // Only S_OK with at least one value counts; otherwise `value` is left as it was. The keyword is
  // empty before Init, so attributes can be read only for a bound feature.
  if (m_pDataMgr->GetTextEntryAttributes(GetKeyword(), attribute, values) != S_OK || values.empty()) return false;
  value = values.front();
  return true;
}

bool CCtrlBase::Init(CToolTip* toolTip) {
  // Binding happens once: with display information already present, the tool is not added again
  // and availability is not checked.
  if (m_pDspInfo) return true;
  std::string keyword;
  if (!m_pDataMgr->GetFeature(m_name, keyword)) keyword.clear();
  m_pDspInfo = CreateDspInfo(m_pDataMgr, keyword, nullptr);
  if (toolTip != nullptr && m_hWnd != nullptr) toolTip->AddTool(m_hWnd);
  if (IsAvailable()) return true;
  // A null window means both the control and its title, so no orphaned title stays visible.
  SetState(kDspStateHidden, nullptr);
  return false;
}

void CCtrlBase::SetState(DWORD state, HWND window) {
  const auto apply = [state](HWND target) {
    if (target == nullptr) return;
    ShowWindow(target, state == kDspStateHidden ? SW_HIDE : SW_SHOW);
    // Hiding also disables, because a dialog item that is hidden but enabled can still answer its
    // access key.
    EnableWindow(target, state == kDspStateHidden || state == kDspStateDisabled ? FALSE : TRUE);
  };
  if (window != nullptr) {
    apply(window);
    return;
  }
  apply(m_hWnd);
  apply(m_hTitle);
}

void CCtrlBase::RefreshState() { ApplyState(nullptr); }

void CCtrlBase::ApplyState(HWND window) { SetState(GetState(window), window); }

// An unbound control has id 0, so 0 must never match; the window checks below refuse null for the
// same reason.
bool CCtrlBase::HasResourceId(int id) const { return id != 0 && id == m_resourceId; }

bool CCtrlBase::IsControlWindow(HWND window) const { return window != nullptr && window == m_hWnd; }

bool CCtrlBase::IsTitleWindow(HWND window) const { return window != nullptr && window == m_hTitle; }

LRESULT CCtrlBase::Refresh(CMsgInfo* /*message*/) {
  if (!m_pDspInfo) return 0;
  // The flags come first because collecting them may bind another keyword; the value must then be
  // read for that new keyword.
  const BYTE flags = GetUpdateFlags();
  const bool valueChanged = m_pDspInfo->ReadValue();
  Update(flags, valueChanged);
  return 0;
}

LRESULT CCtrlBase::OnGetToolTipText(CMsgInfo* message) {
  const std::string keyword = GetKeyword();
  const int type = m_pDataMgr->GetLayoutTypeID(m_name);
  // Stays empty for a static text whose keyword is not listed, which leaves its tip without text.
  std::u16string source;
  switch (type) {
    case kTypeStaticText:
      if (IsKeywordOneOf(keyword, {"BiFoldSingleTitle", "BiFoldMultipleTitle", "CTriFoldSingleTitle",
                                   "ZTriFoldSingleTitle", "2StapleTitle", "4StapleTitle", "PrintPositionTitle"}))
        source = BuildDisplayText();
      break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 18:
    case 19:
    case 22:
    case 23:
      // The listed keywords show the bare value text; the others also get the model string of the
      // text id.
      source = IsKeywordOneOf(keyword, {"BookletFinishing", "BookletLayout", "BindEdge", "Divide", "Units"})
                   ? GetValueText()
                   : BuildDisplayText();
      break;
    case kTypePushButton:
    case kTypeMenuItem:
      source = IsKeywordOneOf(keyword, {"OK", "Cancel", "Defaults", "DefaultAll", "Help"}) ? GetValueText()
                                                                                           : BuildDisplayText();
      break;
    default: source = GetValueText(); break;
  }
  // The text is kept in the member because the tip control receives only a pointer, which must
  // stay valid after this call returns. A later change of the display text invalidates it.
  m_displayText = StripAccessKeys(NormalizeText(source));
  if (message != nullptr && message->GetLParam() != 0) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(message->GetLParam());
    info->lpszText = m_displayText.data();
  }
  return 0;
}

LRESULT CCtrlBase::ShowContextMenu(CMsgInfo* message) {
  std::string topic;
  GetHelpTopic(topic, message);
  if (topic.empty() || message == nullptr) return 0;
  // The macros keep the sign, so points on a monitor left of or above the primary one stay
  // negative.
  const POINT at{GET_X_LPARAM(message->GetLParam()), GET_Y_LPARAM(message->GetLParam())};
  // A layout without the context menu shows none.
  try {
    CContextMenu menu(m_pUIInfo, m_pDataMgr, m_hDlg, "MN_ContextMenu", topic);
    menu.BuildHelpItems();
    return menu.TrackPopup(at) ? 1 : 0;
  } catch (const std::invalid_argument&) {
    return 0;
  }
}

LRESULT CCtrlBase::OnHelpKey(CMsgInfo* message) {
  std::string hotKey;
  // A set flag is used up here: this help request only returns the focus to the control, and the
  // next one opens the topic.
  if (m_pDataMgr->GetCurrentOptionA("IsHelpHotKeyDown", hotKey) == S_OK && hotKey == "True") {
    m_pDataMgr->SetCurrentOptionA("IsHelpHotKeyDown", "False");
    if (m_hWnd != nullptr) SetFocus(m_hWnd);
    return 0;
  }
  std::string topic;
  GetHelpTopic(topic, message);
  std::u16string path;
  if (topic.empty() || m_pUIInfo == nullptr || !m_pUIInfo->GetHelpFile(path)) return 0;
  // HTML Help addresses a page inside a help file as file, "::" and topic.
  path += u"::" + Utf8ToWide(topic);
  HtmlHelpW(GetDesktopWindow(), path.c_str(), HH_DISPLAY_TOPIC, 0);
  return 0;
}

bool CCtrlBase::UseToolTip() {
  std::string value;
  // Tips are on by default: an unreadable option counts as on.
  return !(m_pDataMgr->GetCurrentOptionA("pfsst_UseToolTip", value) == S_OK && value == "Off");
}

std::string CCtrlBase::GetAccessKeys() {
  if (!m_pDspInfo) return {};
  const DWORD state = m_pDspInfo->GetState();
  if (state == kDspStateDisabled || state == kDspStateHidden) return {};
  std::u16string keys;
  // A key in the control's own text wins, and the options are then not searched.
  if (AccessKeyOf(NormalizeText(GetValueText()), keys)) return WideToUtf8(keys);
  for (int index = 0; index < m_pDspInfo->GetOptionCount(); ++index) {
    const DWORD optionState = m_pDspInfo->GetOptionState(index);
    if (optionState == kDspStateDisabled || optionState == kDspStateHidden) continue;
    // Disabled and hidden options are skipped, but the first usable option without an "&" ends the
    // search. Options "&Left", "&Right", "Other" give "LR".
    if (!AccessKeyOf(NormalizeText(m_pDspInfo->GetOptionDisplayName(index)), keys)) break;
  }
  return WideToUtf8(keys);
}

BYTE CCtrlBase::GetUpdateFlags() {
  BYTE flags = 0;
  // Rebinding comes first so that the states are read for the current keyword. All three steps run
  // regardless of each other's result. Display information must exist; Refresh checks that before
  // calling.
  if (ResetDspInfo()) flags |= kUpdateKeyword;
  if (m_pDspInfo->ReadState()) flags |= kUpdateState;
  if (m_pDspInfo->ReadOptionStates()) flags |= kUpdateOptionStates;
  return flags;
}

void CCtrlBase::UpdateDisplay(BYTE /*flags*/, bool /*valueChanged*/) { UpdateTitle(); }

void CCtrlBase::UpdateEnableState() { RefreshState(); }

void CCtrlBase::Update(BYTE flags, bool valueChanged) {
  // Only a new keyword redraws the text, while any change reapplies the state. Flags of 0x02 alone
  // therefore reach UpdateEnableState but not UpdateDisplay.
  if ((flags & kUpdateKeyword) != 0) UpdateDisplay(flags, valueChanged);
  if (flags != 0 || valueChanged) UpdateEnableState();
}

bool CCtrlBase::ResetDspInfo() {
  std::string keyword;
  if (!m_pDataMgr->GetFeature(m_name, keyword)) keyword.clear();
  return m_pDspInfo->SetKeyword(keyword);
}

bool CCtrlBase::TextFitsWindow(HWND window) {
  std::u16string text(kWindowTextLimit, u'\0');
  const int length = GetWindowTextW(window, text.data(), kWindowTextLimit);
  // Cuts the buffer to the characters really read, so the padding nulls are not measured.
  text.resize(static_cast<size_t>(std::max(length, 0)));
  RECT measured{};
  HDC dc = GetDC(window);
  // DT_CALCRECT only fills in the rectangle and draws nothing.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT);
  ReleaseDC(window, dc);
  RECT client{};
  GetClientRect(window, &client);
  // Text exactly as wide as the client area counts as not fitting.
  return measured.right - measured.left < client.right - client.left;
}

void CCtrlBase::UpdateTitle() {
  // Asked through the virtual method, so a control that is its own title can answer with its own
  // item id.
  const int titleId = GetTitleId();
  if (titleId == 0) return;
  SetDlgItemTextW(m_hDlg, titleId, BuildDisplayText().c_str());
  ApplyTitleFont();
}

bool CCtrlBase::GetActionAttribute(std::string& action) { return ReadAttribute("*Action:", action); }

bool CCtrlBase::HasOpenAction() {
  std::string action;
  return GetActionAttribute(action) && (action == "OpenDialog" || action == "OpenMenu");
}

void CCtrlBase::SetDspInfo(std::unique_ptr<CDspInfo> info) { m_pDspInfo = std::move(info); }

std::string CCtrlBase::GetKeyword() const { return m_pDspInfo ? m_pDspInfo->GetKeyword() : std::string(); }

DWORD CCtrlBase::GetDspState() const { return m_pDspInfo ? m_pDspInfo->GetState() : kDspStateNormal; }

std::u16string CCtrlBase::GetValueText() const { return m_pDspInfo ? m_pDspInfo->GetDisplayText() : std::u16string(); }

std::u16string CCtrlBase::BuildDisplayText() {
  std::u16string suffix;
  // When the model lacks the string, the value text is returned unsplit and the stored display
  // text does not change. With text id 0 the suffix is simply empty.
  if (m_textId != 0 && !m_pDataMgr->GetModelResourceString(static_cast<UINT>(m_textId), suffix)) return GetValueText();
  m_displayText = NormalizeText(GetValueText()) + suffix;
  return m_displayText;
}

bool CCtrlBase::IsAvailable() {
  // Asks the layout afresh instead of using the bound keyword, so the answer also holds before
  // Init. The feature must be named by the layout and listed by the device model.
  std::string keyword;
  return m_pDataMgr->GetFeature(m_name, keyword) && !keyword.empty() &&
         ListsFeature(*m_pDataMgr->GetDeviceModelMgr(), keyword);
}

std::u16string CCtrlBase::NormalizeText(const std::u16string& text) const {
  // The control's name selects the part, so controls sharing one multi-part text can each show
  // their own.
  return SelectDelimitedTextPart(text, m_name);
}

void CCtrlBase::OffsetWindow(int64_t offset, HWND window) {
  // Both halves are signed; a negative count moves right or down. An offset of 0x0000000200000004
  // means 4 across and 2 up.
  const auto horizontal = static_cast<int32_t>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  const auto vertical = static_cast<int32_t>(static_cast<uint64_t>(offset) >> 32);
  HDC dc = GetDC(m_hDlg);
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT topLeft{rect.left, rect.top};
  // MoveWindow places a child relative to its parent's client area, so the screen position is
  // converted first.
  ScreenToClient(m_hDlg, &topLeft);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int resolution = GetDeviceCaps(dc, LOGPIXELSY);
  // Integer division drops fractions. At 96 dpi an average width of 8 and a height of 16 give
  // units of 2 and 2, so counts of 4 and 2 move the window 8 pixels left and 4 up.
  const int unitX = MulDiv(metrics.tmAveCharWidth, resolution, 96) / 4;
  const int unitY = MulDiv(metrics.tmHeight, resolution, 96) / 8;
  MoveWindow(window, topLeft.x - unitX * horizontal, topLeft.y - unitY * vertical, rect.right - rect.left,
             rect.bottom - rect.top, TRUE);
  ReleaseDC(m_hDlg, dc);
}

void CCtrlBase::GetHelpTopic(std::string& topic, CMsgInfo* /*message*/) {
  m_pDataMgr->GetLayoutAttrID(topic, "*HelpTopic:", m_name);
}

LRESULT CCtrlBase::OnOptionSelected(int index) {
  if (!m_pDspInfo) return 0;
  std::vector<std::string> action;
  // The action needs two values, the verb "OpenDialog" and the dialog's name; anything else does
  // nothing and returns 0.
  if (m_pDataMgr->GetOptionAttributeList(GetKeyword(), m_pDspInfo->GetOptionKeyword(index), "*Action:", action) !=
          S_OK ||
      action.size() < 2 || action.front() != "OpenDialog")
    return 0;
  return OpenActionDialog(action[1]);
}

LRESULT CCtrlBase::OpenActionDialog(const std::string& name) {
  // Owns the dialog until the command has finished; the commands are handed only the plain
  // pointer.
  const std::unique_ptr<CDspDlg> made = CDspCreator().CreateOwnedDialog(m_pUIInfo, m_pDataMgr, name, m_hDlg);
  CDspDlg* dialog = made.get();
  if (dialog == nullptr) return 0;
  if (IsKeywordOneOf(name, {"DLG_D002_SecurePrint", "DLG_D003_SamplePrint", "DLG_D047_CreateBackgroundForm"}))
    return static_cast<LRESULT>(CUICmd_OpenDlg_JobType(dialog, m_pDataMgr, name).Execute());
  if (IsKeywordOneOf(name, {"DLG_D052_CustomForm", "DLG_D007_AdvancedPaperSelection"}))
    return static_cast<LRESULT>(CUICmd_OpenDlg_CustomPaperSize(dialog, m_pDataMgr, m_hWnd).Execute());
  return static_cast<LRESULT>(CUICmd_OpenDlg(dialog, m_pDataMgr).Execute());
}

HFONT CCtrlBase::GetSharedBoldFont(HWND from) {
  // The first title that yields a font sets face and size for all later ones. A failure stores
  // nothing, so the next call tries again.
  if (s_boldTitleFont != nullptr || from == nullptr) return s_boldTitleFont;
  auto* current = reinterpret_cast<HFONT>(SendMessageW(from, WM_GETFONT, 0, 0));
  LOGFONTW font{};
  if (current == nullptr || GetObjectW(current, sizeof(font), &font) == 0) return nullptr;
  font.lfWeight = kFontWeightBold;
  s_boldTitleFont = CreateFontIndirectW(&font);
  return s_boldTitleFont;
}

void CCtrlBase::ApplyTitleFont() {
  if (!UseBoldTitle()) return;
  HWND title = GetDlgItem(m_hDlg, GetTitleId());
  HFONT bold = GetSharedBoldFont(title);
  // The window does not take ownership of the font, so it must not be deleted per control.
  if (bold != nullptr) SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
}

bool CCtrlBase::UseBoldTitle() {
  std::string nonBold;
  return !(m_pDataMgr->GetGlobalAttributeText("*SetTitleFont_NonBold:", nonBold) == S_OK && nonBold == "True");
}

DWORD CCtrlBase::GetExternalDataState(DWORD state) {
  // States 6 and 7 pass unchanged, so a read-only sheet never enables a disabled control or
  // reveals a hidden one. A lower state such as 3 survives only on the device sheet with one of
  // the external data types below; otherwise it becomes disabled.
  if (state > 5) return state;
  if (m_pUIInfo == nullptr || m_pUIInfo->GetSheetKind() != kSheetDevice) return kDspStateDisabled;
  std::string dataType;
  std::string property;
  if (!ReadAttribute("*OEMDataType:", dataType)) return kDspStateDisabled;
  if (dataType == "EXTERNAL") return state;
  if (dataType == "EXTERNAL_PRINTERDATA" && ReadAttribute("*FeatureProperty:", property) &&
      property == "DEVICE_COMMUNICATION")
    return state;
  return kDspStateDisabled;
}

DWORD CCtrlBase::GetState(HWND /*window*/) {
  DWORD state = GetDspState();
  if (m_pUIInfo != nullptr && !m_pUIInfo->IsEditable()) state = GetExternalDataState(state);
  // Availability is applied last and overrides everything else: a feature missing from the model
  // is hidden whatever its state.
  return IsAvailable() ? state : kDspStateHidden;
}

bool GetCustomName(CDataMgr* dataMgr, const std::string& option, std::u16string& name) {
  std::u16string value;
  // `name` is written only on success, so a caller can preset a fallback. For option "Custom1" the
  // setting read is "Custom1_CustomName".
  if (dataMgr->GetCurrentOptionW(option + "_CustomName", value) != S_OK || value.empty()) return false;
  name = std::move(value);
  return true;
}

}  // namespace Qvpf
