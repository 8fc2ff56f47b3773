// The layout check of a window, run on small windows that each hold one of
// the faults a person met on the sheets: tabs off the edge, a caption or an
// item cut, a list with hidden rows and no scroll bar, controls over each
// other or out of their window, a keyword where a display name belongs. A
// window without the fault passes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <win/commctrl.h>
#include <win/testing.h>
#include <win/windows.h>

#include "host/coreui/sheet_lint.h"

namespace {

using ::testing::IsEmpty;

// Gives a test one empty parent window to fill with controls and hand to LintLayout. ResetUi runs
// before and after, so that a test does not start with the windows of an earlier one.
class SheetLint : public testing::Test {
 protected:
  SheetLint() {
    qvtest::ui::ResetUi();
    // gtest builds a new fixture for each test, but a second registration of the same class name
    // in a process fails; the static registers once and keeps the atom.
    static const ATOM atom = [] {
      WNDCLASSEXW c{};
      c.cbSize = sizeof(c);
      c.lpfnWndProc = DefWindowProcW;
      c.lpszClassName = u"LintParent";
      return RegisterClassExW(&c);
    }();
    EXPECT_NE(atom, 0);
    // A popup without a border has a client area as large as the window, so children may reach 320
    // by 240 before they run past it.
    parent_ = CreateWindowExW(0, u"LintParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                              nullptr);
  }
  ~SheetLint() override { qvtest::ui::ResetUi(); }

  // The rectangle holds edges, not a size: {60, 10, 130, 30} makes a control 70 wide and 20 high.
  // For a child window the menu argument carries the control id, which findings quote, as in "item
  // 100".
  HWND Child(const char16_t* kind, const char16_t* text, DWORD style, RECT at, int id = 100) {
    return CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.right - at.left,
                           at.bottom - at.top, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                           nullptr);
  }
  static void Add(HWND list, UINT message, const std::vector<std::u16string>& texts) {
    for (const std::u16string& text : texts) SendMessageW(list, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The nine tabs of the printing preferences.
  HWND Tabs(DWORD style) {
    HWND tabs = Child(WC_TABCONTROLW, u"", style, {0, 0, 320, 240});
    const char16_t* titles[] = {u"Basic",         u"Paper/Output",   u"Finishing", u"Graphics", u"Layout",
                                u"Special Pages", u"Watermark/Form", u"Advanced",  u"Fax"};
    // Tabs are inserted at index 0 to 8, but findings count from 1: Special Pages, at index 5, is
    // reported as tab 6.
    for (int i = 0; i < 9; ++i) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<LPWSTR>(titles[i]);
      SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    return tabs;
  }

  HWND parent_ = nullptr;
};

TEST_F(SheetLint, EachFaultAPersonMetIsFound) {
  const struct {
    const char* fault;
    std::function<void()> make;
    std::vector<std::string> findings;
  } cases[] = {
      {"tabs in one row past the edge",
       [this] { Tabs(0); },
       {"tab 6 \"Special Pages\": cannot be seen or clicked", "tab 7 \"Watermark/Form\": cannot be seen or clicked",
        "tab 8 \"Advanced\": cannot be seen or clicked", "tab 9 \"Fax\": cannot be seen or clicked"}},
      {"a one-line caption wider than its label",
       [this] {
         Child(u"Static", u"Watermark Horizontal Offset", SS_LEFTNOWORDWRAP, {10, 10, 60, 24});
       },
       {"item 100 \"Watermark Horizontal Offset\": caption cut"}},
      {"a word wider than its wrapping label",
       [this] {
         // SS_LEFT breaks lines between words only, so a single word wider than the 20 pixels here
         // is cut whatever the height.
         Child(u"Static", u"Header", SS_LEFT, {10, 10, 30, 24});
       },
       {"item 100 \"Header\": caption cut"}},
      {"a check box caption past its box",
       [this] {
         Child(u"Button", u"Application Zoom", BS_AUTOCHECKBOX, {10, 10, 70, 24});
       },
       {"item 100 \"Application Zoom\": caption cut"}},
      {"a combo box item wider than the box",
       [this] {
         // Only the long item is expected, as A4 fits the 80 pixel box. The 190 pixels of height
         // are for the dropped list.
         Add(Child(u"ComboBox", u"", CBS_DROPDOWNLIST, {10, 10, 90, 200}), CB_ADDSTRING,
             {u"A4", u"DejaVu Sans Condensed Bold Oblique"});
       },
       {"item 100: item \"DejaVu Sans Condensed Bold Oblique\" cut"}},
      {"a list with hidden rows and no scroll bar",
       [this] {
         // Without WS_VSCROLL the list box has no bar, and its 30 pixels of height cannot show the
         // six rows.
         Add(Child(u"ListBox", u"", 0, {10, 10, 200, 40}), LB_ADDSTRING,
             {u"User Name", u"User ID", u"Document Name", u"Page Number", u"Date", u"Time"});
       },
       {"item 100: more rows than it shows and no scroll bar"}},
      {"a report list's cell wider than its column",
       [this] {
         HWND list = Child(WC_LISTVIEWW, u"", LVS_REPORT, {10, 10, 300, 100});
         LVCOLUMNW column{};
         column.mask = LVCF_WIDTH | LVCF_TEXT;
         // The column is the limit, not the list: the list is 290 wide, the column 40.
         column.cx = 40;
         column.pszText = const_cast<LPWSTR>(u"Position");
         SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
         LVITEMW item{};
         item.mask = LVIF_TEXT;
         item.pszText = const_cast<LPWSTR>(u"Front Cover");
         SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
       },
       {"item 100: item \"Front Cover\" cut"}},
      {"two controls over each other",
       [this] {
         // The buttons share x 60 to 80. The pair is reported once, under the first control, and
         // distinct ids tell the two apart.
         Child(u"Button", u"OK", BS_PUSHBUTTON, {10, 10, 80, 30}, 1);
         Child(u"Button", u"Cancel", BS_PUSHBUTTON, {60, 10, 130, 30}, 2);
       },
       {"item 1 \"OK\": overlaps item 2 \"Cancel\""}},
      {"a control out of its window",
       [this] {
         Child(u"Button", u"Help", BS_PUSHBUTTON, {280, 200, 350, 220});
       },
       {"item 100 \"Help\": runs past its window"}},
      {"a keyword with a display name",
       [this] {
         Add(Child(u"ComboBox", u"", CBS_DROPDOWNLIST, {10, 10, 200, 200}), CB_ADDSTRING, {u"Regular_Horz"});
       },
       {"item 100: shows the keyword \"Regular_Horz\" for \"Right, then Down\""}},
      {"a keyword as a tree row's value",
       [this] {
         HWND tree = Child(WC_TREEVIEWW, u"", 0, {10, 10, 200, 200});
         TVINSERTSTRUCTW insert{};
         insert.hInsertAfter = TVI_LAST;
         insert.itemex.mask = TVIF_TEXT;
         // The keyword is only the part after the colon, so the check has to find it within the
         // row's text and quote it alone.
         insert.itemex.pszText = const_cast<LPWSTR>(u"Page Order: Regular_Horz");
         SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
       },
       {"item 100: shows the keyword \"Regular_Horz\" for \"Right, then Down\""}},
  };
  const qvhost::NamedKeywords keywords = {{u"Regular_Horz", u"Right, then Down"}};
  for (const auto& c : cases) {
    // The cases share parent_, so the controls of the case before go first; left in place they
    // would add findings. The first child is asked for anew each time because a destroyed handle
    // cannot lead to the next one.
    for (HWND child = GetWindow(parent_, GW_CHILD); child; child = GetWindow(parent_, GW_CHILD)) DestroyWindow(child);
    c.make();
    EXPECT_EQ(qvhost::LintLayout(parent_, keywords), c.findings) << c.fault;
  }
}

// The same kinds of window laid out as a person can read them pass: tabs
// that wrap into rows, captions with room, a tree that scrolls its rows, a
// display name where the keyword was.
TEST_F(SheetLint, AWindowAPersonCanReadPasses) {
  const qvhost::NamedKeywords keywords = {{u"Regular_Horz", u"Right, then Down"}};
  Tabs(TCS_MULTILINE);
  EXPECT_THAT(qvhost::LintLayout(parent_, keywords), IsEmpty());
  // The tab control fills the parent and would overlap the controls placed next.
  DestroyWindow(GetWindow(parent_, GW_CHILD));

  Child(u"Static", u"&Horizontal:", SS_LEFT, {10, 10, 100, 24}, 1);
  // The bottom edge of 200 allows for the dropped list; closed, the box is only as tall as its
  // field, so the tree starting at 60 counts as clear of it.
  Add(Child(u"ComboBox", u"", CBS_DROPDOWNLIST, {10, 30, 200, 200}, 2), CB_ADDSTRING, {u"Right, then Down"});
  HWND tree = Child(WC_TREEVIEWW, u"", 0, {10, 60, 200, 100}, 3);
  for (int i = 0; i < 12; ++i) {
    TVINSERTSTRUCTW insert{};
    insert.hInsertAfter = TVI_LAST;
    insert.itemex.mask = TVIF_TEXT;
    insert.itemex.pszText = const_cast<LPWSTR>(u"Copies: 1 copies");
    SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
  }
  // Twelve rows do not fit in 40 pixels, and the tree adds a scroll bar though created without the
  // style. This is checked first because the empty result below should come from rows that are
  // hidden but can be scrolled to.
  EXPECT_NE(GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_THAT(qvhost::LintLayout(parent_, keywords), IsEmpty());
}

}  // namespace
