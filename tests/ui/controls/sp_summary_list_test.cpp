// The special-pages list over the sample printer's page: the tip of the
// row under the cursor tells its three columns on one line, and off the
// rows the list gives no tip.
#include <gtest/gtest.h>

#include <win/commctrl.h>

#include <vector>

#include "control_dialog.h"
#include "ui/host/msg_info.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace {

using namespace Qvpf;

class SpecialPagesList : public qvtest::ControlDialog {};

TEST_F(SpecialPagesList, TheTipTellsTheRowUnderTheCursor) {
  // A front and a back cover on A4 (the sample's "*Value:" 9).
  std::vector<BYTE> covers = {2, 0, 0, 0};
  for (const BYTE kind : {1, 2}) covers.insert(covers.end(), {kind, 14, 3, 9, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0});
  covers.resize(kSpecialPagesBlobSize, 0);
  ASSERT_EQ(data().SetFeatureProperty("SpecialPagesSummary", covers.data(), static_cast<DWORD>(covers.size())), S_OK);
  ASSERT_TRUE(FindSpecialPagesData(GetSpecialPagesRegistry(), 0).LoadFromSettings(data()));
  Open("TAB_T010_SpecialPages");
  std::unique_ptr<CCtrlBase> list = Make("LST_T010_SpecialPagesSummary");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(SendMessageW(list->GetHwnd(), LVM_GETITEMCOUNT, 0, 0), 2);
  const auto tipAt = [&](POINT point, LRESULT& answer) {
    ClientToScreen(list->GetHwnd(), &point);
    SetCursorPos(point.x, point.y);
    NMTTDISPINFOW tip{};
    CMsgInfo message(dialog_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    answer = list->OnGetToolTipText(&message);
    return tip.lpszText ? std::u16string(tip.lpszText) : std::u16string();
  };
  // The second row's first point down the list's left edge.
  POINT second{5, 0};
  for (LVHITTESTINFO hit{}; second.y < 400; ++second.y) {
    hit.pt = second;
    if (SendMessageW(list->GetHwnd(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == 1) break;
  }
  ASSERT_LT(second.y, 400);
  LRESULT answer = -1;
  EXPECT_EQ(tipAt({second.x, second.y + 2}, answer), u"Position Back Cover;  Cover;  Blank; A4, White, Plain");
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(tipAt({second.x, second.y + 100}, answer), u"") << "below the rows";
  EXPECT_EQ(answer, 1);
  FindSpecialPagesData(GetSpecialPagesRegistry(), 0).Reset();
}

}  // namespace
