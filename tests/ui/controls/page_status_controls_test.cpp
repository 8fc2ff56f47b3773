// The status and link controls of the Paper/Output page over the sample
// printer: the menu entries that show a check mark for their settings, the
// status link that follows what the device-status tool reports, the logo
// that opens the maker's web site, and the page's defaults button.
#include <gtest/gtest.h>

#include <win/testing.h>
#include <win/winuser.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/devmode/stores/printer_user_registry.h"
#include "ui/controls/control_dialog.h"
#include "ui/controls/page_status_controls.h"
#include "ui/docevent/job_info_print.h"

namespace {

class PageStatusControls : public qvtest::ControlDialog {
 protected:
  PageStatusControls() { Open("TAB_T003_PaperOutput"); }

  template <class Entry>
  bool Checked() {
    // Any entry of the page's layout will do: the state reads settings only.
    Entry entry(&info_, &data(), dialog_, "BTN_T003_InvokeEWS", 1);
    return (entry.GetState() & MF_CHECKED) != 0;
  }
};

TEST_F(PageStatusControls, TheMenuEntriesShowACheckMarkForTheirSettings) {
  const struct {
    const char* feature;
    const char* option;
    bool separators;
    bool mixedSize;
  } cases[] = {
      {"SeparatorOptions", "None", false, false},
      {"SeparatorOptions", "Blank", true, false},
      {"SeparatorOptions", "Printed", true, false},
      {"EnableMixSizePrint", "True", true, true},
  };
  for (const auto& c : cases) {
    Set(c.feature, c.option);
    EXPECT_EQ(Checked<Qvpf::CMenuAction_TransparencySeparators>(), c.separators) << c.feature << "=" << c.option;
    EXPECT_EQ(Checked<Qvpf::CMenuAction_MixedSizeSettings>(), c.mixedSize) << c.feature << "=" << c.option;
  }
  // The sample has no covers or separators of its own: nothing to check.
  EXPECT_FALSE(Checked<Qvpf::CMenuAction_SeparatorsCovers>());
}

// The link shows within five seconds of the tool reporting it, and goes
// when the tool reports it gone; with bidirectional communication off it
// never shows.
TEST_F(PageStatusControls, TheStatusLinkFollowsWhatTheToolReportsEveryFiveSeconds) {
  qvtest::SetClock(SYSTEMTIME{2026, 12, 4, 17, 12, 0, 0, 0});
  const auto report = [&](DWORD link) {
    ASSERT_TRUE(Qvpf::SetPrinterUserDword(data().GetPrinter(), u"Printer Bidi", u"BidiLink", link));
  };
  const auto shownAfter = [&](Qvpf::CCtrlBase& picture, ULONGLONG milliseconds) {
    qvtest::AdvanceClock(milliseconds);
    qvtest::ui::PumpMessages();
    picture.Refresh(nullptr);
    return IsWindowVisible(picture.GetHwnd()) != FALSE;
  };
  report(1);
  {
    const auto off = Make("BMP_T003_BidiLink");
    EXPECT_FALSE(shownAfter(*off, 5000)) << "no link without bidirectional communication";
  }
  Set("BiDirectionalCommunication", "On");
  report(0);
  const auto link = Make("BMP_T003_BidiLink");
  EXPECT_FALSE(IsWindowVisible(link->GetHwnd()));
  report(1);
  EXPECT_FALSE(shownAfter(*link, 4000)) << "read every five seconds, not sooner";
  EXPECT_TRUE(shownAfter(*link, 1000));
  EXPECT_TRUE(IsWindowEnabled(link->GetHwnd()));
  report(0);
  EXPECT_FALSE(shownAfter(*link, 5000));
}

// The logo opens the maker's web site the model's strings give; an address
// that is no absolute http or https address is never opened.
TEST_F(PageStatusControls, TheLogoOpensTheMakersWebSiteAsAWebAddressOnly) {
  std::vector<std::u16string> opened;
  qvtest::SetShellOpener([&](const std::u16string& file) {
    opened.push_back(file);
    return true;
  });
  const auto logo = Make("BMP_T003_Corporation");
  EXPECT_EQ(static_cast<Qvpf::CActionBitmap_Corporation&>(*logo).OnClick(nullptr), 1);
  qvtest::SetShellOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::u16string>{u"https://www.example.com/qv/"});

  for (const char* address : {"http://example.com/", "HTTPS://example.com/qv"})
    EXPECT_TRUE(Qvpf::IsWebAddress(address)) << address;
  for (const char* address : {"", "https://", "www.example.com", "file:///C:/Windows/notepad.exe",
                              "javascript:alert(1)", "C:\\Windows\\notepad.exe", "ftp://example.com/"})
    EXPECT_FALSE(Qvpf::IsWebAddress(address)) << address;
}

// Under PCL and PostScript the button gives every page its defaults;
// otherwise only its own page's. No saved entry shows as chosen after it.
TEST_F(PageStatusControls, TheDefaultsButtonFollowsThePageDescriptionLanguage) {
  const struct {
    const char* pdl;
    const char* entry;      // "FavoriteCurrentSelName" afterwards
    const char* copies;     // a setting of the Basic page
    const char* mediaType;  // a setting of this page
  } cases[] = {
      {"PCL", "", "1", "Plain"},
      {"PS", "", "1", "Plain"},
      {"MRQ", "", "3", "Plain"},
  };
  for (const auto& c : cases) {
    Set("PDLKind", c.pdl);
    Set("FavoriteCurrentSelName", "Office");
    Set("Copies", "3");
    Set("MediaType", "Thick");
    Qvpf::CButton_DefaultPaperOutput button(&info_, &data(), dialog_, "BTN_T003_InvokeEWS", "TAB_T003_PaperOutput");
    EXPECT_EQ(button.OnCommand(nullptr), 1);
    EXPECT_EQ(Current("FavoriteCurrentSelName"), c.entry) << c.pdl;
    EXPECT_EQ(Current("Copies"), c.copies) << c.pdl;
    EXPECT_EQ(Current("MediaType"), c.mediaType) << c.pdl;
  }
}

}  // namespace
