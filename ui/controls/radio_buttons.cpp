// Radio groups with one button for each option of a feature.
#include "ui/controls/radio_buttons.h"

#include <algorithm>

#include <win/commctrl.h>

#include "framework/base/text_cleanup.h"
#include "framework/constraints/cst_message.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// The tip buffer of the notification record, terminator included.
constexpr size_t kTipBuffer = 80;

// Hidden outranks disabled and disabled outranks normal, whichever side it comes from: a disabled
// feature with a hidden option gives hidden. A state that is neither hidden nor disabled counts as
// normal.
DWORD Worse(DWORD feature, DWORD option) {
  if (feature == kDspStateHidden || option == kDspStateHidden) return kDspStateHidden;
  if (feature == kDspStateDisabled || option == kDspStateDisabled) return kDspStateDisabled;
  return kDspStateNormal;
}

}  // namespace

CRadioButtons::CRadioButtons(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, int textId)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), textId) {}

// A button's position in the result is its option's index, which the other methods rely on. A
// child without a resource is therefore still added, with id 0 and a null window: if the second of
// three children has none, the third keeps index 2.
std::vector<CRadioButtons::Button> CRadioButtons::ReadButtons() {
  std::vector<Button> buttons;
  LayoutNames children;
  GetDataMgr()->EnumLayout(GetName(), children, true);
  std::string groupTopic;
  GetDataMgr()->GetLayoutAttrID(groupTopic, "*HelpTopic:", GetName());
  for (const std::string& child : children) {
    Button button;
    std::u16string module;
    UINT id = 0;
    if (GetDataMgr()->GetResource(child, "Resource", module, id)) button.id = static_cast<int>(id);
    button.window = button.id == 0 ? nullptr : GetDlgItem(GetDlgHwnd(), button.id);
    GetDataMgr()->GetLayoutAttrID(button.helpTopic, "*HelpTopic:", child);
    // A child without a help topic of its own takes the group's.
    if (button.helpTopic.empty()) button.helpTopic = groupTopic;
    buttons.push_back(std::move(button));
  }
  return buttons;
}

// Reads the layout afresh instead of using m_buttons, so it works whether or not that list has
// been filled.
void CRadioButtons::HideChildren() {
  for (const Button& button : ReadButtons()) SetState(kDspStateHidden, button.window);
}

// The result is the group's availability alone; what the base class answers is not looked at. The
// buttons are read even for an unavailable group, because their windows are needed to hide them.
// Tips are added only for buttons the dialog really holds.
bool CRadioButtons::Init(CToolTip* toolTip) {
  CCtrlBase::Init(toolTip);
  m_buttons = ReadButtons();
  const bool available = IsAvailable();
  for (const Button& button : m_buttons) {
    if (!available) {
      SetState(kDspStateHidden, button.window);
    } else if (toolTip != nullptr && button.window != nullptr) {
      toolTip->AddTool(button.window);
    }
  }
  return available;
}

// Rebuilds m_buttons before writing the labels, so windows and ids match the present layout.
// Labels stop at the option count: with three buttons and two options the third keeps the text it
// had.
void CRadioButtons::UpdateDisplay(BYTE /*flags*/, bool /*valueChanged*/) {
  UpdateTitle();
  m_buttons = ReadButtons();
  const CDspInfo* info = GetDspInfo();
  for (size_t i = 0; i < m_buttons.size() && info != nullptr; ++i) {
    if (static_cast<int>(i) >= info->GetOptionCount()) break;
    SetDlgItemTextW(GetDlgHwnd(), m_buttons[i].id,
                    NormalizeText(info->GetOptionDisplayName(static_cast<int>(i))).c_str());
  }
}

void CRadioButtons::UpdateEnableState() {
  const CDspInfo* info = GetDspInfo();
  if (!m_buttons.empty() && info != nullptr) {
    // A negative index becomes a huge unsigned number here, matches no button and so leaves the
    // whole group unchecked.
    const auto selected = static_cast<size_t>(info->GetSelectedIndex());
    // Each button of its own: the template need not number a group's
    // buttons in option order, nor without others between them.
    for (size_t i = 0; i < m_buttons.size(); ++i)
      CheckDlgButton(GetDlgHwnd(), m_buttons[i].id, i == selected ? BST_CHECKED : BST_UNCHECKED);
  }
  RefreshState();
}

// The order matters: the group's state is applied first, each button's own state then overrides
// it, and hiding the children comes last so that an unavailable feature wins over both. Buttons
// are paired with option states by position.
void CRadioButtons::RefreshState() {
  ApplyState(nullptr);
  const CDspInfo* info = GetDspInfo();
  for (size_t i = 0; i < m_buttons.size() && info != nullptr; ++i) {
    DWORD state = Worse(info->GetState(), info->GetOptionState(static_cast<int>(i)));
    // While the settings cannot be edited, the combined state is passed through
    // GetExternalDataState before it reaches the button.
    if (GetUIInfo() != nullptr && !GetUIInfo()->IsEditable()) state = GetExternalDataState(state);
    SetState(state, m_buttons[i].window);
  }
  if (!IsAvailable()) HideChildren();
}

bool CRadioButtons::HasResourceId(int id) const {
  return CCtrlBase::HasResourceId(id) ||
         (id != 0 && std::any_of(m_buttons.begin(), m_buttons.end(), [id](const Button& b) { return b.id == id; }));
}

bool CRadioButtons::IsControlWindow(HWND window) const {
  return CCtrlBase::IsControlWindow(window) ||
         (window != nullptr &&
          std::any_of(m_buttons.begin(), m_buttons.end(), [window](const Button& b) { return b.window == window; }));
}

// A message aimed at one of the buttons gets that button's topic; a null message or another target
// falls back to the base class.
void CRadioButtons::GetHelpTopic(std::string& topic, CMsgInfo* message) {
  HWND target = message != nullptr ? message->GetMessageTargetWindow() : nullptr;
  for (const Button& button : m_buttons) {
    if (target != nullptr && button.window == target) {
      topic = button.helpTopic;
      return;
    }
  }
  CCtrlBase::GetHelpTopic(topic, message);
}

// Finds the button whose tip is wanted and copies its option's display name into the record's own
// buffer, so the text outlives this call. Without a record or display information nothing is
// written.
LRESULT CRadioButtons::OnGetToolTipText(CMsgInfo* message) {
  if (message == nullptr || message->GetLParam() == 0 || GetDspInfo() == nullptr) return 0;
  auto* record = reinterpret_cast<NMTTDISPINFOW*>(message->GetLParam());
  // The tool's id is read as a window handle and compared with the buttons' windows, not with
  // their dialog ids.
  const auto tool = reinterpret_cast<HWND>(record->hdr.idFrom);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i].window != tool) continue;
    std::u16string text = StripAccessKeys(NormalizeText(GetDspInfo()->GetOptionDisplayName(static_cast<int>(i))));
    // A name made only of spaces has no first other character; the erase then runs to the end and
    // leaves the tip empty.
    text.erase(0, text.find_first_not_of(u' '));
    // At most 79 units are copied, which leaves the last of the 80 for the terminator.
    size_t length = std::min(text.size(), kTipBuffer - 1);
    // A surrogate pair is never cut in two.
    if (length > 0 && length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    std::copy_n(text.begin(), length, record->szText);
    record->szText[length] = u'\0';
    record->lpszText = record->szText;
    return 0;
  }
  return 0;
}

// Turns the checked button into an option index and hands it to Select with a message creator for
// the constraints. The refresh is posted whatever Select does, so the buttons are drawn again from
// the display information.
LRESULT CRadioButtons::OnCommand(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  // Starts one past the last button; this value reaches Select when no button is checked.
  int position = static_cast<int>(m_buttons.size());
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (IsDlgButtonChecked(GetDlgHwnd(), m_buttons[i].id) == BST_CHECKED) {
      position = static_cast<int>(i);
      break;
    }
  }
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  info->Select(&creator, position);
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

// Once display information exists the call ends at once, so a repeated Init does not put the
// default back over a unit chosen since.
bool CRadioButtons_Units::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CRadioButtons::Init(toolTip)) return false;
  std::vector<std::string> defaults;
  std::string current;
  // The default is written only if it was found and the current unit could be read and differs
  // from it, which spares a needless change of the setting.
  if (GetDataMgr()->GetTextEntryAttributes("Units", "DefaultOption", defaults) == S_OK && !defaults.empty() &&
      GetDataMgr()->GetCurrentOptionA("Units", current) == S_OK && current != defaults.front())
    GetDataMgr()->SetCurrentOptionA("Units", defaults.front());
  return true;
}

// The labels are written again only when the keyword flag is set, but the check marks and states
// follow on each call.
void CRadioButtons_Units::Update(BYTE flags, bool valueChanged) {
  if ((flags & kUpdateKeyword) != 0) UpdateDisplay(flags, valueChanged);
  UpdateEnableState();
}

}  // namespace Qvpf
