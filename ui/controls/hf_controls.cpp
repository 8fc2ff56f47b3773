#include "ui/controls/hf_controls.h"

#include <win/wingdiapi.h>

#include "framework/constraints/cst_message.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// The model strings that show the positions of an item.
struct HFPositionText {
  const char* option;
  UINT text;
};
constexpr HFPositionText kHFPositionTexts[] = {{"LeftTop", 20521},    {"Top", 20522},    {"RightTop", 20523},
                                               {"LeftBottom", 20524}, {"Bottom", 20525}, {"RightBottom", 20526}};

std::string ItemSetting(const std::string& item, const char* part) { return "HF" + item + part; }

}  // namespace

std::unique_ptr<CCtrlBase> CListBox_HFPrintedItems::Make(const CCtrlArgs& args) {
  return std::make_unique<CListBox_HFPrintedItems>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CListBox_HFPrintedItems::OnCommand(CMsgInfo* message) {
  if (message != nullptr && message->GetMessage() == WM_COMMAND && HIWORD(message->GetWParam()) == LBN_DBLCLK)
    return OnItemActivate(message) ? 1 : 0;
  return CListBox::OnCommand(message);
}

bool CListBox_HFPrintedItems::OnItemActivate(CMsgInfo* message) {
  const CDspInfo* info = GetDspInfo();
  const auto position = static_cast<int>(SendMessageW(GetHwnd(), LB_GETCURSEL, 0, 0));
  if (info == nullptr || position < 0 || (GetUIInfo() != nullptr && !GetUIInfo()->IsEditable())) return false;
  const std::string setting = ItemSetting(info->GetOptionKeyword(info->IndexFromVisiblePosition(position)), "ToPrint");
  const std::unique_ptr<CDspInfo> toPrint = CreateDspInfo(GetDataMgr(), setting, nullptr);
  toPrint->Update(setting);
  toPrint->ReadOptionStates();
  toPrint->ReadValue();
  if (toPrint->GetState() == kDspStateDisabled) return false;
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  if (!toPrint->Select(&creator, toPrint->CountAvailable(toPrint->NextSelectableIndex()))) return false;
  if (message != nullptr) message->PostRefreshOnce();
  InvalidateRect(GetHwnd(), nullptr, TRUE);
  return true;
}

void CListBox_HFPrintedItems::DrawItemText(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  if (item == nullptr || info == nullptr || static_cast<int>(item->itemID) < 0) return;
  CDataMgr& data = *GetDataMgr();
  const std::string option = info->GetOptionKeyword(info->IndexFromVisiblePosition(static_cast<int>(item->itemID)));
  std::u16string texts[3];
  data.GetOptionDisplayNameW(info->GetKeyword(), option, texts[0]);
  std::string printed;
  if (data.GetCurrentOptionA(ItemSetting(option, "ToPrint"), printed) == S_OK) {
    data.GetOptionDisplayNameW(ItemSetting(option, "ToPrint"), printed, texts[1]);
    std::string place;
    if (printed != "Off" && data.GetCurrentOptionA(ItemSetting(option, "Position"), place) == S_OK)
      for (const HFPositionText& row : kHFPositionTexts)
        if (place == row.option && data.GetModelResourceString(row.text, texts[2])) texts[2] = NormalizeText(texts[2]);
  }
  const LONG width = item->rcItem.right;
  const LONG edges[4] = {1, width / 2 + 1, width * 2 / 3 + 1, width};
  SetBkMode(item->hDC, TRANSPARENT);
  for (int column = 0; column < 3; ++column) {
    RECT cell{edges[column], item->rcItem.top, column == 2 ? edges[3] : edges[column + 1] - 1, item->rcItem.bottom};
    DrawTextW(item->hDC, texts[column].c_str(), static_cast<int>(texts[column].size()), &cell,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
}

}  // namespace Qvpf
