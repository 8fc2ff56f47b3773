// Applying a property sheet of the sample printer stores the capability
// answers its settings can change again: the printer's sheet the printer's
// entries with a new stamp, when the device changed; a document sheet those
// of the store its settings went to; each answer only where its change flag
// says so. An application's next question then no longer gets its outdated
// copy but the printer's new answer, whose stamp its copy takes.
#include <gtest/gtest.h>

#include <win/compstui.h>
#include <win/prcomoem.h>
#include <win/testing.h>
#include <win/windows.h>

#include <map>
#include <set>
#include <string>

#include "capability_cache_setup.h"
#include "sample_sheet.h"
#include "ui/host/capabilities_cache.h"
#include "ui/host/device_capabilities.h"
#include "ui/host/prop_sheet.h"
#include "ui/host/system_ui_info.h"

namespace {

// An answer no description gives, planted where the refresh must replace it.
constexpr DWORD kPlanted = 77;

// The long-term entries an applied sheet may store again, each with the
// change flag that says its answer changed.
const std::map<std::string, std::string> kEntryFlags = {{"DC_PAPERS_LONGTIME", "CapsPapersChanged"},
                                                        {"DC_BINS_LONGTIME", "CapsInputBinsChanged"},
                                                        {"DC_MAXEXTENT_LONGTIME", "CapsExtentChanged"},
                                                        {"DC_DUPLEX_LONGTIME", "CapsOtherChanged"},
                                                        {"DC_STAPLE_LONGTIME", "CapsOtherChanged"}};

using Entries = std::set<std::string>;

class SheetCapabilities : public qvtest::SampleSheet {
 protected:
  SheetCapabilities() {
    qvtest::SetClock({2026, 12, 3, 16, 10, 20, 0, 0});
    qvtest::EnsureUserKey(machine_.printer());
    AddForm(u"Sheet Test Form");
    Qvpf::CDevCapsCache cache(machine_.printer(), false);
    EXPECT_TRUE(cache.StorePrinterDataFormsTime()) << "the printer's answers know the current forms";
  }

  void AddForm(const std::u16string& name) { qvtest::AddPastForm(machine_.printer(), name); }

  // Every entry planted in printer data, stamped, and as the user's copy
  // that carries the stamp, so that both count; the flags set back to
  // "Off". The refresh that follows gets a stamp of a later time.
  void Plant() {
    Qvpf::CDevCapsCache cache(machine_.printer(), true);
    for (const auto& [entry, flag] : kEntryFlags) {
      ASSERT_TRUE(cache.WritePrinterDataEntry(entry, nullptr, 0, kPlanted, true));
      cache.IsValid(entry, false);  // takes in the printer's stamp for the copy
      ASSERT_TRUE(cache.WriteUserEntry(entry, nullptr, 0, kPlanted, false));
      ASSERT_TRUE(cache.StampUserEntry(entry));
      Set(flag, "Off");
    }
    qvtest::AdvanceClock(1000);
  }

  // The entries whose stored answer is no longer the planted one.
  Entries Refreshed(bool user) {
    Qvpf::CDevCapsCache cache(machine_.printer(), false);
    Entries refreshed;
    for (const auto& [entry, flag] : kEntryFlags) {
      DWORD value = 0;
      const bool read =
          user ? cache.ReadUserEntry(entry, nullptr, 0, value) : cache.ReadPrinterDataEntry(entry, nullptr, 0, value);
      EXPECT_TRUE(read) << entry;
      if (value != kPlanted) refreshed.insert(entry);
    }
    return refreshed;
  }

  // The entries whose user copy no longer carries the printer's stamp.
  Entries Outdated() {
    Qvpf::CDevCapsCache cache(machine_.printer(), false);
    Entries outdated;
    for (const auto& [entry, flag] : kEntryFlags)
      if (!cache.IsValid(entry, false)) outdated.insert(entry);
    return outdated;
  }

  PROPSHEETUI_INFO Info(DWORD flags) {
    params_.dwFlags = flags;
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(info);
    info.Version = 0x0100;
    info.lParamInit = reinterpret_cast<LPARAM>(&params_);
    return info;
  }

  DWORD Ask(WORD index) {
    DWORD result = 0;
    EXPECT_TRUE(SUCCEEDED(plugin_->DeviceCapabilities(nullptr, machine_.printer(), nullptr, index, nullptr, &public_,
                                                      part_.data(), 0, &result)));
    return result;
  }
};

TEST_F(SheetCapabilities, ThePrintersSheetStoresAgainWhatItsChangeFlagsOrANewFormChanged) {
  const struct {
    const char* on;  // the flag set by the options read back, if any
    bool newForm;
    Entries refreshed;
  } cases[] = {
      {nullptr, false, {}},
      {nullptr, true, {"DC_PAPERS_LONGTIME"}},
      {"CapsPapersChanged", false, {"DC_PAPERS_LONGTIME"}},
      {"CapsInputBinsChanged", false, {"DC_BINS_LONGTIME"}},
      {"CapsExtentChanged", false, {"DC_MAXEXTENT_LONGTIME"}},
      {"CapsOtherChanged", false, {"DC_DUPLEX_LONGTIME", "DC_STAPLE_LONGTIME"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.on ? c.on : "no flag") << (c.newForm ? ", a new form" : ""));
    Qvpf::CDevCapsCache(machine_.printer(), false).StorePrinterDataFormsTime();
    Plant();
    Qvpf::CDevicePropSheet sheet(&data());
    ASSERT_EQ(sheet.Init(Info(0)), 0);
    ASSERT_EQ(sheet.GetUIInfo()->GetUIHostKind(nullptr, nullptr), Qvpf::kHostDeviceProperties);
    if (c.on) Set(c.on, "On");
    if (c.newForm) AddForm(u"New Form");
    ASSERT_EQ(sheet.SetResult(Info(0), nullptr), 0);
    EXPECT_EQ(Refreshed(false), c.refreshed);
    EXPECT_EQ(Outdated(), c.refreshed) << "a refreshed entry's new stamp outdates the users' copies";
    EXPECT_TRUE(Refreshed(true).empty());
  }
}

TEST_F(SheetCapabilities, EachWayASheetOpensStoresTheAnswersWhereItsSettingsWent) {
  const Entries all = {"DC_PAPERS_LONGTIME", "DC_BINS_LONGTIME", "DC_MAXEXTENT_LONGTIME", "DC_DUPLEX_LONGTIME",
                       "DC_STAPLE_LONGTIME"};
  const struct {
    const char* name;
    DWORD sheetKind, flags;
    const char16_t* caption;  // of the sheet around the page, when there is one
    DWORD hostKind;
    Entries printer, user, outdated;
  } cases[] = {
      {"printer's sheet", Qvpf::kSheetDevice, 0, nullptr, Qvpf::kHostDeviceProperties, all, {}, all},
      {"printer's sheet, no permission",
       Qvpf::kSheetDevice,
       Qvpf::kDeviceNoPermission,
       nullptr,
       Qvpf::kHostDeviceProperties,
       {},
       {},
       {}},
      // The printer's defaults are the printer's: its entries are stored
      // without a new stamp, so users' copies keep counting.
      {"printer's defaults",
       Qvpf::kSheetDocument,
       Qvpf::kDocumentUserDefault,
       u"Sample Printing Defaults",
       Qvpf::kHostPrintingDefaults,
       all,
       {},
       {}},
      {"user's preferences",
       Qvpf::kSheetDocument,
       Qvpf::kDocumentUserDefault,
       nullptr,
       Qvpf::kHostPrintingPreferences,
       {},
       all,
       {}},
      {"application's sheet", Qvpf::kSheetDocument, 0, nullptr, Qvpf::kHostApplication, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plant();
    Qvpf::CPropSheet sheet(&data(), c.sheetKind);
    ASSERT_EQ(sheet.Init(Info(c.flags)), 0);
    HWND page = nullptr;
    if (c.caption) {
      HWND application = qvtest::CreateTestWindow(nullptr, nullptr, u"Application");
      page = qvtest::CreateTestWindow(qvtest::CreateTestWindow(application, nullptr, c.caption), nullptr, u"Page");
    }
    ASSERT_EQ(sheet.GetUIInfo()->GetUIHostKind(page, nullptr), c.hostKind);
    for (const auto& [entry, flag] : kEntryFlags) Set(flag, "On");
    ASSERT_EQ(sheet.SetResult(Info(c.flags), nullptr), 0);
    EXPECT_EQ(Refreshed(false), c.printer);
    EXPECT_EQ(Refreshed(true), c.user);
    EXPECT_EQ(Outdated(), c.outdated);
    if (c.hostKind == Qvpf::kHostPrintingDefaults || c.hostKind == Qvpf::kHostPrintingPreferences) {
      for (const char* flag : Qvpf::kCapsChangedFlags) EXPECT_EQ(Current(flag), "Off") << flag;
    }
  }
}

TEST_F(SheetCapabilities, AfterOkOnThePrintersSheetAnApplicationGetsTheAnswersStoredAgain) {
  // The plug-in object keeps the sheet of its first call until that sheet
  // ends; the fixture's document sheet ends before the printer's opens.
  PROPSHEETUI_INFO end = Info(0);
  end.Reason = PROPSHEETUI_REASON_DESTROY;
  plugin_->DocumentPropertySheets(&end, 0);
  Plant();
  ASSERT_EQ(Ask(Qvpf::kDcDuplex), kPlanted) << "from the user's copy";
  // OK without a change stores nothing again.
  RunSheet(false, 0, [](HWND sheet) { qvtest::ui::Click(GetDlgItem(sheet, IDOK)); });
  EXPECT_EQ(Ask(Qvpf::kDcDuplex), kPlanted);

  // The options read back from the printer changed its other answers.
  const DWORD result = RunSheet(false, 0, [&](HWND sheet) {
    Set("CapsOtherChanged", "On");
    qvtest::ui::Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  Qvpf::CDevCapsCache cache(machine_.printer(), false);
  DWORD stored = kPlanted;
  ASSERT_TRUE(cache.ReadPrinterDataEntry("DC_DUPLEX_LONGTIME", nullptr, 0, stored));
  ASSERT_NE(stored, kPlanted);
  EXPECT_EQ(Ask(Qvpf::kDcDuplex), stored);
  EXPECT_TRUE(cache.IsValid("DC_DUPLEX_LONGTIME", false)) << "the answer took the new stamp into the user's copy";
  EXPECT_EQ(Ask(Qvpf::kDcDuplex), stored) << "now from the user's copy";
}

}  // namespace
