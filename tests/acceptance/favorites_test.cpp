// Saved settings as a person keeps them: the Paper page's Save Settings
// dialog stores the current settings under a name with a comment, refuses
// a bad name or a full store with its message and stays open, and an older
// store is brought up to date when the first sheet opens. `qvhost
// favorites` reads the store key by key from the user's registry, as
// another version of the driver would.
#include <gtest/gtest.h>

#include <win/windows.h>
#include <win/winreg.h>
#include <win/winspool.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

constexpr char kOfficeKey[] = "entry 004f00660066006900630065 \"Office\"\n";

class Favorites : public qvtest::SheetFixture {
 protected:
  std::string Store() {
    const ProgramRun run = Run({"favorites"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
  }
  // The save dialog from the Paper page, the name and comment typed, then
  // the steps given.
  std::string SaveDialog(const std::string& name, const std::string& comment, std::vector<std::string> then) {
    std::vector<std::string> steps = {
        "--page", "Paper/Output", "--click", "BTN_T003_SaveSetting", "--type", "CMB_D058_SaveSettingName=" + name};
    if (!comment.empty()) steps.insert(steps.end(), {"--type", "EDT_D058_FavoriteCommentSave=" + comment});
    steps.insert(steps.end(), then.begin(), then.end());
    return Sheet(steps);
  }
  // The lines of one entry of `favorites`: its heading up to the next one.
  static std::string EntryOf(const std::string& store, const std::string& heading) {
    const size_t at = store.find(heading);
    if (at == std::string::npos) return {};
    const size_t next = store.find("\nentry ", at + 1);
    return store.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

TEST_F(Favorites, TheSaveDialogStoresTheNonDefaultSettingsUnderTheNameWithItsComment) {
  const std::string picture = Path("d058.png");
  const std::string out = SaveDialog("Office", "A4 two-sided", {"--png", picture, "--ok", "--ok"});
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  EXPECT_GT(qvtest::ReadPng(picture).width, 0);

  const std::string store = Store();
  EXPECT_NE(store.find("\nDriverVersion = \"6.4.1.1\"\n"), std::string::npos) << store;
  EXPECT_NE(store.find("entry 005300740061006e0064006100720064 \"Standard\"\n  Order = \"0\"\n"), std::string::npos)
      << store;
  EXPECT_NE(store.find("\"Previous Settings\"\n  Order = \"1\"\n"), std::string::npos) << store;
  const std::string office = EntryOf(store, kOfficeKey);
  ASSERT_FALSE(office.empty()) << store;
  EXPECT_NE(office.find("  Order = \"2\"\n"), std::string::npos) << office;
  EXPECT_NE(office.find("  Comment = \"A4 two-sided\"\n"), std::string::npos) << office;
  EXPECT_NE(office.find("  Duplex = "), std::string::npos) << office;
  // Settings at their default stay out of the entry.
  for (const char* unchanged : {"Copies", "Orientation", "Collate", "ColorGamma", "MediaType", "FavoriteNameSelect"})
    EXPECT_EQ(office.find(std::string("  ") + unchanged + " = "), std::string::npos) << unchanged << "\n" << office;

  // The next dialog lists the saved name and shows the comment of the entry
  // the user interface now has selected.
  const std::string again = Sheet({"--page", "Paper/Output", "--click", "BTN_T003_SaveSetting", "--png",
                                   Path("again.png"), "--cancel", "--cancel"});
  EXPECT_EQ(again.find("message: "), std::string::npos) << again;
}

// A refused name keeps the dialog open with the name's message, and nothing
// is stored; so does a new name once the user's entries fill the store.
TEST_F(Favorites, ARefusedNameOrAFullStoreKeepsTheDialogOpenAndTheStoreAsItWas) {
  SaveDialog("Office", "", {"--ok", "--ok"});
  const std::string before = Store();
  const std::string picture = Path("refused.png");
  const std::string out = SaveDialog("1234", "x", {"--ok", "--png", picture, "--cancel", "--cancel"});
  EXPECT_NE(out.find("message: The entry for \"Favorite Name\" must be 5 to 20"), std::string::npos) << out;
  // OK on a name too short tells it once, under a caption that holds for a
  // name too short as for one too long.
  const qvtest::ProgramRun once = Run({"sheet", "--page", "Paper/Output", "--click", "BTN_T003_SaveSetting", "--type",
                                       "CMB_D058_SaveSettingName=1234", "--ok", "--cancel", "--cancel"});
  EXPECT_EQ(once.out.find("message: ", once.out.find("message: ") + 1), std::string::npos) << once.out;
  EXPECT_NE(once.err.find("message box \"Check the Entry Length\": The entry for \"Favorite Name\""), std::string::npos)
      << once.err;
  // The picture after OK is the dialog's, still open.
  const qvtest::RgbPicture shown = qvtest::ReadPng(picture);
  SaveDialog("Other", "", {"--png", Path("open.png"), "--cancel", "--cancel"});
  const qvtest::RgbPicture dialog = qvtest::ReadPng(Path("open.png"));
  EXPECT_GT(shown.width, 0);
  EXPECT_EQ(shown.width, dialog.width);
  EXPECT_EQ(shown.height, dialog.height);
  EXPECT_EQ(Store(), before);
  // A predefined entry's name is no user's.
  const std::string predefined = SaveDialog("Standard", "", {"--ok", "--cancel", "--cancel"});
  EXPECT_NE(predefined.find("message: The value \"Standard\" cannot be used for \"Favorites\".\n"), std::string::npos)
      << predefined;
  EXPECT_EQ(Store(), before);
  // A name is cut while typing to the 20 bytes the description allows.
  SaveDialog("Accounting Department", "", {"--ok", "--ok"});
  EXPECT_NE(Store().find("\"Accounting Departmen\"\n"), std::string::npos) << Store();

  // "SelectFavoriteName" has three options: three user entries at most.
  SaveDialog("Second", "", {"--ok", "--ok"});
  const std::string full = Store();
  const std::string refused = SaveDialog("Fourth", "", {"--ok", "--cancel", "--cancel"});
  EXPECT_EQ(Count(refused, "message: The value 3 cannot be used for \"Favorites\".\n"), 1u) << refused;
  EXPECT_EQ(Store(), full);
  // A saved name may always be saved again.
  const std::string replaced = SaveDialog("Second", "new comment", {"--ok", "--ok"});
  EXPECT_EQ(replaced.find("message: "), std::string::npos) << replaced;
  EXPECT_NE(Store().find("  Comment = \"new comment\"\n"), std::string::npos);
}

// A store another version of the driver left: its user entry survives with
// its values, a key that is neither a user's nor a predefined entry goes,
// the predefined entries follow the user's and the version is this one's.
TEST_F(Favorites, AnOlderStoreIsBroughtUpToDateByTheFirstSheet) {
  const std::u16string id = u"QV Color MFP 5500:old-store";
  const std::u16string store = u"Software\\QV\\Print Driver Data\\" + id + u"\\Favorite";
  {
    std::u16string name = u"QV Color MFP 5500";
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &all));
    std::u16string text = id;
    ASSERT_EQ(SetPrinterDataExW(printer, u"PrinterDriverData", u"PRNID", REG_SZ, reinterpret_cast<BYTE*>(text.data()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    ClosePrinter(printer);
  }
  const auto write = [&](const std::u16string& key, const std::u16string& value, const std::u16string& text) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (store + key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(opened, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(opened);
  };
  write(u"", u"DriverVersion", u"6.2.0.0");
  // "Stray" first, so that the user's entry follows a gap once it is gone.
  write(u"\\00530074007200610079", u"Order", u"0");
  write(u"\\004f00660066006900630065", u"Order", u"1");
  write(u"\\004f00660066006900630065", u"Comment", u"from the old driver");
  write(u"\\004f00660066006900630065", u"Duplex", u"DuplexShortEdge");
  write(u"\\004f00660066006900630065", u"PaperSize", u"A3");

  // The first sheet's first use of the store: its save dialog opens.
  const std::string out = Sheet({"--page", "Paper/Output", "--click", "BTN_T003_SaveSetting", "--cancel", "--ok"});
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  const std::string listed = Store();
  EXPECT_NE(listed.find("\nDriverVersion = \"6.4.1.1\"\n"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("\"Stray\""), std::string::npos) << listed;
  const std::string office = EntryOf(listed, kOfficeKey);
  EXPECT_EQ(office, std::string(kOfficeKey) +
                        "  Order = \"0\"\n  Comment = \"from the old driver\"\n  Duplex = \"DuplexShortEdge\"\n"
                        "  PaperSize = \"A3\"\n")
      << listed;
  const size_t standard = listed.find("\"Standard\"\n  Order = \"1\"\n");
  const size_t previous = listed.find("\"Previous Settings\"\n  Order = \"2\"\n");
  EXPECT_NE(standard, std::string::npos) << listed;
  EXPECT_NE(previous, std::string::npos) << listed;
  EXPECT_LT(listed.find(kOfficeKey), standard);
}

// An entry whose "Order" is out of range or shared with another costs no
// saved setting: the next use of the store lists every entry, numbered
// again from 0 without gaps or twins.
TEST_F(Favorites, AnOrderOutOfRangeOrSharedKeepsEverySavedSetting) {
  SaveDialog("Office", "", {"--ok", "--ok"});
  SaveDialog("Workshop", "", {"--ok", "--ok"});
  const std::string before = Store();
  const std::string heading = "store HKEY_CURRENT_USER\\";
  ASSERT_EQ(before.rfind(heading, 0), 0u) << before;
  const std::u16string store = std::u16string(before.begin() + heading.size(), before.begin() + before.find('\n'));
  const std::u16string office = u"\\004f00660066006900630065";
  for (const char16_t* order : {u"9", u"3"}) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (store + office).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    const std::u16string text = order;
    ASSERT_EQ(RegSetValueExW(opened, u"Order", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(opened);
    const std::string out = Sheet({"--page", "Paper/Output", "--click", "BTN_T003_SaveSetting", "--cancel", "--ok"});
    EXPECT_EQ(out.find("message: "), std::string::npos) << out;
    const std::string listed = Store();
    for (const char* entry : {"\"Standard\"\n", "\"Previous Settings\"\n", "\"Office\"\n", "\"Workshop\"\n"})
      EXPECT_EQ(Count(listed, entry), 1u) << entry << listed;
    for (const char* number : {"0", "1", "2", "3"})
      EXPECT_EQ(Count(listed, std::string("  Order = \"") + number + "\"\n"), 1u) << number << listed;
  }
}

// The PostScript flavour of the sample: its description ends with the
// variant's features, which replace the sample's own (PDLKind "PS", the
// Paper page's PostScript buttons).
class PostScriptFavorites : public Favorites {
 protected:
  PostScriptFavorites() {
    IncludeInDescription(QV_SOURCE_DIR "/tests/fixtures/favorites/qvcm5500_ps.dxdi", "qvcm5500_ps.dxdi");
  }
  std::string SaveDialogPS(const std::string& name, std::vector<std::string> then) {
    std::vector<std::string> steps = {
        "--page", "Paper/Output", "--click", "BTN_T003_SaveSettingPS", "--type", "CMB_D018_SaveSettingName=" + name};
    steps.insert(steps.end(), then.begin(), then.end());
    return Sheet(steps);
  }
};

TEST_F(PostScriptFavorites, TheLoadDialogAppliesASavedSetting) {
  const ProgramRun pdl = Run({"options"});
  ASSERT_NE(pdl.out.find("PDLKind/Page Description Language: *PS"), std::string::npos) << pdl.out;
  // Saved on thick paper, the sheet itself cancelled.
  const std::string saved =
      Sheet({"--page", "Paper/Output", "--select", "CMB_T003_MediaType=Thick", "--click", "BTN_T003_SaveSettingPS",
             "--type", "CMB_D018_SaveSettingName=Office", "--ok", "--cancel"});
  EXPECT_EQ(saved.find("message: "), std::string::npos) << saved;
  EXPECT_NE(EntryOf(Store(), kOfficeKey).find("  MediaType = \"Thick\"\n"), std::string::npos) << Store();

  const std::string loaded = Sheet({"--page", "Paper/Output", "--click", "BTN_T003_LoadSetting", "--select",
                                    "CMB_D019_LoadSettingName=Office", "--png", Path("d019.png"), "--ok", "--ok"});
  EXPECT_EQ(loaded.find("message: "), std::string::npos) << loaded;
  EXPECT_NE(loaded.find("stored MediaType=Thick\n"), std::string::npos) << loaded;
}

// Digits alone are no name; a new name past the most the description keeps
// (three: "SettingNameSelect" has four options) is refused, a saved one may
// be replaced.
TEST_F(PostScriptFavorites, TheSaveDialogRefusesADigitsNameAndANameTooMany) {
  const std::string digits = SaveDialogPS("1234", {"--ok", "--cancel", "--cancel"});
  EXPECT_NE(digits.find("message: The entry for \"Saved Setting\" must be 1 to 31"), std::string::npos) << digits;
  EXPECT_NE(Store().find("no saved settings"), std::string::npos);
  for (const char* name : {"1234a", "Second", "Third"}) {
    const std::string out = SaveDialogPS(name, {"--ok", "--ok"});
    EXPECT_EQ(out.find("message: "), std::string::npos) << name << "\n" << out;
  }
  const std::string full = Store();
  const std::string refused = SaveDialogPS("Fourth", {"--ok", "--cancel", "--cancel"});
  EXPECT_EQ(Count(refused, "message: The value 3 cannot be used for \"Favorites\".\n"), 1u) << refused;
  EXPECT_EQ(Store(), full);
  const std::string replaced = SaveDialogPS("Second", {"--answer", "ok", "--ok", "--ok"});
  EXPECT_NE(replaced.find("message: The value \"Second\" entered for \"Favorites\""), std::string::npos) << replaced;
  EXPECT_NE(replaced.find("result: ok"), std::string::npos) << replaced;
}

// Delete takes only a saved name, and asks first.
TEST_F(PostScriptFavorites, DeleteRemovesTheChosenSavedSetting) {
  SaveDialogPS("Office", {"--ok", "--ok"});
  ASSERT_FALSE(EntryOf(Store(), kOfficeKey).empty());
  // The placeholder is chosen when the dialog opens: Delete is greyed.
  const ProgramRun greyed =
      Run({"sheet", "--page", "Paper/Output", "--click", "BTN_T003_LoadSetting", "--click", "BTN_D019_DeleteSetting"});
  EXPECT_NE(greyed.exit_code, 0) << greyed.out;
  const std::string deleted =
      Sheet({"--page", "Paper/Output", "--click", "BTN_T003_LoadSetting", "--select", "CMB_D019_LoadSettingName=Office",
             "--answer", "ok", "--click", "BTN_D019_DeleteSetting", "--cancel", "--cancel"});
  EXPECT_NE(deleted.find("message: Do you want to delete \"Office\"?"), std::string::npos) << deleted;
  EXPECT_TRUE(EntryOf(Store(), kOfficeKey).empty()) << Store();
}

}  // namespace
