// Saved settings moved between machines in export files, and edited in the
// edit dialog: an entry exported on one machine is read by Python's
// configparser and imported on another with the same values and comment;
// files of other drivers and damaged ones are refused with a message and
// nothing is lost; chained renames keep every entry's values; an export
// that fails half-way keeps the old file, and one over a FIFO leaves it one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ini_peer.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

constexpr char kFavoriteExportPath[] = "C:\\Users\\Public\\Documents\\Office";
constexpr char kFavoriteImportPath[] = "C:\\Users\\Public\\Documents\\Office.vqj";
const std::vector<std::string> kOpenFavoriteEditor = {"--page", "Paper/Output", "--click", "BTN_T003_EditSetting"};

std::string FavoriteFileBytes(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

class FavoriteFiles : public qvtest::SheetFixture {
 protected:
  static std::string Listing(const std::string& root) {
    const ProgramRun run = qvtest::RunQvhost(root, {"favorites"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
  }
  // The listing without its first line, which names the printer's PRNID.
  static std::string Entries(const std::string& root) {
    const std::string listing = Listing(root);
    return listing.substr(listing.find('\n') + 1);
  }
  static std::string SheetOn(const std::string& root, std::vector<std::string> steps) {
    steps.insert(steps.begin(), "sheet");
    const ProgramRun run = qvtest::RunQvhost(root, steps);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return run.out;
  }
  static std::vector<std::string> Editor(std::vector<std::string> then) {
    std::vector<std::string> steps = kOpenFavoriteEditor;
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
  }
  // A user entry saved from the Paper page, after the steps given there.
  void Save(const std::string& root, const std::string& name, const std::string& comment,
            std::vector<std::string> before = {}) {
    std::vector<std::string> steps = {"--page", "Paper/Output"};
    steps.insert(steps.end(), before.begin(), before.end());
    steps.insert(steps.end(), {"--click", "BTN_T003_SaveSetting", "--type", "CMB_D058_SaveSettingName=" + name,
                               "--type", "EDT_D058_FavoriteCommentSave=" + comment, "--ok", "--ok"});
    SheetOn(root, steps);
  }
  // The lines of one entry of the listing, up to the next entry.
  static std::string EntryOf(const std::string& listing, const std::string& name) {
    const size_t at = listing.find(" \"" + name + "\"\n");
    if (at == std::string::npos) return {};
    const size_t start = listing.rfind("entry ", at);
    const size_t next = listing.find("\nentry ", at);
    return listing.substr(start, next == std::string::npos ? std::string::npos : next + 1 - start);
  }
  // The entry's lines without its heading and "Order".
  static std::string ValuesOf(const std::string& listing, const std::string& name) {
    std::istringstream lines(EntryOf(listing, name));
    std::string values;
    for (std::string line; std::getline(lines, line);)
      if (!line.starts_with("entry ") && !line.starts_with("  Order = ")) values += line + "\n";
    return values;
  }
  // Office exported on this fixture's machine ("out/a").
  std::string ExportOffice() {
    Save(root_.path(), "Office", "A4 two-sided");
    std::filesystem::create_directories(root_.c_drive("Users/Public/Documents"));
    return SheetOn(root_.path(), Editor({"--select", "LST_D048_FavoriteList=Office", "--png", Path("d048.png"),
                                         "--dump", "TV_D048_FavoriteTreeView", "--click", "BTN_D048_FavoriteFileSave",
                                         "--file", kFavoriteExportPath, "--ok", "--ok"}));
  }
  std::string ExportedFile() const { return root_.c_drive("Users/Public/Documents/Office.vqj"); }
  // A fresh machine ("out/b") with the export at the same Windows path.
  void InstallSecondMachine() {
    ASSERT_EQ(qvtest::RunQvhost(other_.path(), {"install"}).exit_code, 0);
    std::filesystem::create_directories(other_.c_drive("Users/Public/Documents"));
  }
  void CopyToSecondMachine(const std::string& from, const std::string& name) {
    std::filesystem::copy_file(from, other_.c_drive("Users/Public/Documents/" + name),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void WriteOnSecondMachine(const std::string& name, const std::string& bytes) {
    std::ofstream(other_.c_drive("Users/Public/Documents/" + name), std::ios::binary) << bytes;
  }
  // The driver name: the printer's PRNID is that name, ":" and a UUID.
  std::string DriverName() {
    const std::string listing = Listing(root_.path());
    const size_t colon = listing.find(':');
    const size_t start = listing.rfind('\\', colon) + 1;
    return listing.substr(start, colon - start);
  }

  const qvtest::TempMachineRoot other_;
};

TEST_F(FavoriteFiles, AnExportedEntryIsReadByConfigparserInItsLayout) {
  const std::string out = ExportOffice();
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  // The tree shows the entry's own settings marked, their pages expanded
  // and the others folded.
  EXPECT_NE(out.find("[0:*Basic] [1:*Paper Size : A4 (210 x 297 mm)]"), std::string::npos) << out;
  // Two-sided is also the printer's pre-configured default: not the entry's own.
  EXPECT_NE(out.find("[1:2-Sided Printing : 2-Sided, Long Edge]"), std::string::npos) << out;
  EXPECT_NE(out.find("[1:Orientation : Portrait]"), std::string::npos) << out;
  EXPECT_NE(out.find(" [0:Finishing]+ [1:"), std::string::npos) << out;
  EXPECT_GT(qvtest::ReadPng(Path("d048.png")).width, 0);

  if (!qvtest::HasIniPeer()) GTEST_SKIP() << "python3 with configparser is not installed: the file's reader is missing";
  std::string error;
  const std::optional<std::string> parsed = qvtest::ReadIniWithPeer(ExportedFile(), "utf-16", &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(FavoriteFileBytes(ExportedFile()).substr(0, 2), "\xFF\xFE");
  EXPECT_NE(parsed->find("Header|Sel Name=Office\n"), std::string::npos) << *parsed;
  EXPECT_EQ(parsed->find("Header|Model Name="), 0u) << *parsed;
  EXPECT_NE(parsed->find("Header|Model Name=" + DriverName() + "\n"), std::string::npos) << *parsed;
  EXPECT_NE(parsed->find("Sel Comment|String1=A4 two-sided\n"), std::string::npos) << *parsed;
  // One section per saved keyword, with its value.
  std::set<std::string> sections;
  std::istringstream lines(*parsed);
  for (std::string line; std::getline(lines, line);) {
    const std::string section = line.substr(0, line.find('|'));
    if (section == "Header" || section == "Sel Comment") continue;
    EXPECT_EQ(line.substr(section.size()).substr(0, 9), "|Keyword=") << line;
    sections.insert(section + " = \"" + line.substr(section.size() + 9) + "\"");
  }
  std::set<std::string> stored;
  std::istringstream values(ValuesOf(Listing(root_.path()), "Office"));
  for (std::string line; std::getline(values, line);)
    if (!line.starts_with("  Comment = ")) stored.insert(line.substr(2));
  EXPECT_EQ(sections, stored);
}

TEST_F(FavoriteFiles, AnImportOnAFreshMachineGivesTheSameEntry) {
  ExportOffice();
  InstallSecondMachine();
  CopyToSecondMachine(ExportedFile(), "Office.vqj");
  const std::string out = SheetOn(
      other_.path(), Editor({"--click", "BTN_D048_FavoriteFileRead", "--file", kFavoriteImportPath, "--ok", "--ok"}));
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  EXPECT_EQ(Entries(other_.path()), Entries(root_.path()));
  EXPECT_NE(EntryOf(Entries(other_.path()), "Office").find("  Comment = \"A4 two-sided\"\n"), std::string::npos);
}

// Another driver's file, a binary file and a cut one each bring message 10
// with their name and the file dialog again; an empty answer cancels.
TEST_F(FavoriteFiles, BadFilesAreRefusedAndOnlyKnownKeywordsAreImported) {
  ExportOffice();
  InstallSecondMachine();
  const std::string exported = FavoriteFileBytes(ExportedFile());
  const std::string driver = DriverName();
  // The driver name in UTF-16, as the file holds it.
  std::string wide;
  for (const char c : driver) wide += std::string{c, '\0'};
  std::string other = exported;
  other.replace(other.find(wide), wide.size(), std::string("Q\0V\0 \0M\0o\0n\0o\0", 14));
  WriteOnSecondMachine("other.vqj", other);
  std::string binary(512, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 131 + 7) % 256);
  WriteOnSecondMachine("binary.vqj", binary);
  WriteOnSecondMachine("cut.vqj", exported.substr(0, exported.find(std::string("S\0e\0l\0 \0N\0a", 12)) + 8));
  // The first sheet creates the store.
  SheetOn(other_.path(), Editor({"--cancel", "--ok"}));
  const std::string before = Listing(other_.path());
  const std::string out =
      SheetOn(other_.path(),
              Editor({"--click", "BTN_D048_FavoriteFileRead", "--file", "C:\\Users\\Public\\Documents\\other.vqj",
                      "--file", "C:\\Users\\Public\\Documents\\binary.vqj", "--file",
                      "C:\\Users\\Public\\Documents\\cut.vqj", "--file", "", "--ok", "--ok"}));
  for (const char* name : {"other.vqj", "binary.vqj", "cut.vqj"})
    EXPECT_NE(out.find(std::string("message: The entry \"") + name + "\" is not valid."), std::string::npos)
        << name << "\n"
        << out;
  EXPECT_EQ(Listing(other_.path()), before);

  // Registry value names and unknown keywords stay out of the store.
  WriteOnSecondMachine("crafted.vqj", "\xEF\xBB\xBF[Header]\r\nModel Name=" + driver +
                                          "\r\nSel Name=Crafted\r\n[Sel Comment]\r\nString1=made by hand\r\n"
                                          "[Order]\r\nKeyword=0\r\n[Comment]\r\nKeyword=stolen\r\n"
                                          "[NoSuchKeyword]\r\nKeyword=1\r\n[MediaType]\r\nKeyword=Thick\r\n");
  SheetOn(other_.path(), Editor({"--click", "BTN_D048_FavoriteFileRead", "--file",
                                 "C:\\Users\\Public\\Documents\\crafted.vqj", "--ok", "--ok"}));
  const std::string crafted = EntryOf(Listing(other_.path()), "Crafted");
  EXPECT_EQ(crafted.substr(crafted.find('\n') + 1),
            "  Order = \"2\"\n  Comment = \"made by hand\"\n  MediaType = \"Thick\"\n  Duplex = \"None\"\n");
}

// The header and footer face chosen in the Watermark/Form page's dialog is
// shown, marked, under that dialog's node below the page; an entry without
// one shows the model's. A menu's settings are under the menu's node,
// named by the control that opens it.
TEST_F(FavoriteFiles, TheTreeShowsADialogsSettingsUnderItsDialogNode) {
  Save(root_.path(), "Plain", "");
  Save(root_.path(), "Report", "",
       {"--page", "Watermark/Form", "--click", "BTN_T014_HeaderFooter", "--select", "CMB_D056_HFFont=DejaVu Serif",
        "--ok", "--page", "Paper/Output"});
  const std::string report = SheetOn(root_.path(), Editor({"--select", "LST_D048_FavoriteList=Report", "--dump",
                                                           "TV_D048_FavoriteTreeView", "--cancel", "--cancel"}));
  EXPECT_NE(report.find("[0:*Watermark/Form] [1:"), std::string::npos) << report;
  EXPECT_NE(report.find("[1:*Header/Footer] [2:Header Font Size : 10] [2:*Header Font : DejaVu Serif]"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("[1:Select Finishing]+ [2:Staple : Off]"), std::string::npos) << report;
  const std::string plain = SheetOn(root_.path(), Editor({"--select", "LST_D048_FavoriteList=Plain", "--dump",
                                                          "TV_D048_FavoriteTreeView", "--cancel", "--cancel"}));
  EXPECT_NE(plain.find("[1:Header/Footer]+ [2:Header Font Size : 10] [2:Header Font : DejaVu Sans]"), std::string::npos)
      << plain;
  // Lengths in the unit the entry shows them in.
  EXPECT_NE(plain.find("[1:Custom Size]+ [2:Custom Width : 8.27] [2:Units : inch] [2:Custom Length : 11.69]"),
            std::string::npos)
      << plain;
}

// An entry's inserted sheets are rows under the Special Pages page; an
// entry saved before them has none.
TEST_F(FavoriteFiles, TheTreeShowsTheEntrysSpecialPages) {
  Save(root_.path(), "Plain", "");
  Save(root_.path(), "Inserts", "",
       {"--page", "Special Pages", "--click", "BTN_T010_AddInserts", "--type", "EDT_D036_InsertPages=3, 8", "--ok",
        "--page", "Paper/Output"});
  const std::string inserts =
      SheetOn(root_.path(),
              Editor({"--select", "LST_D048_FavoriteList=Inserts", "--dump", "TV_D048_FavoriteTreeView", "--select",
                      "LST_D048_FavoriteList=Plain", "--dump", "TV_D048_FavoriteTreeView", "--cancel", "--cancel"}));
  const size_t plain = inserts.find("dump TV_D048_FavoriteTreeView", inserts.find("dump TV_D048_FavoriteTreeView") + 1);
  ASSERT_NE(plain, std::string::npos) << inserts;
  const std::string first = inserts.substr(0, plain);
  EXPECT_NE(first.find("[0:*Special Pages] [1:*3 : Insert : "), std::string::npos) << first;
  EXPECT_NE(first.find("[1:*8 : Insert : "), std::string::npos) << first;
  EXPECT_EQ(inserts.find("Special Pages]", plain), std::string::npos) << inserts.substr(plain);
}

// With Alpha and Bravo, Bravo becomes Charlie and Alpha becomes Bravo.
TEST_F(FavoriteFiles, ChainedRenamesKeepEveryEntrysValuesAndOrder) {
  Save(root_.path(), "Alpha", "first");
  Save(root_.path(), "Bravo", "second", {"--select", "CMB_T003_MediaType=Thick"});
  const std::string before = Listing(root_.path());
  ASSERT_NE(ValuesOf(before, "Bravo").find("MediaType = \"Thick\""), std::string::npos) << before;
  const std::string out = SheetOn(
      root_.path(), Editor({"--select", "LST_D048_FavoriteList=Bravo", "--type", "EDT_D048_FavoriteNameEdit=Charlie",
                            "--select", "LST_D048_FavoriteList=Alpha", "--type", "EDT_D048_FavoriteNameEdit=Bravo",
                            "--dump", "LST_D048_FavoriteList", "--ok", "--ok"}));
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  const std::string after = Listing(root_.path());
  EXPECT_EQ(ValuesOf(after, "Charlie"), ValuesOf(before, "Bravo"));
  EXPECT_EQ(ValuesOf(after, "Bravo"), ValuesOf(before, "Alpha"));
  EXPECT_EQ(EntryOf(after, "Alpha"), "");
  EXPECT_NE(EntryOf(after, "Bravo").find("  Order = \"2\"\n"), std::string::npos) << after;
  EXPECT_NE(EntryOf(after, "Charlie").find("  Order = \"3\"\n"), std::string::npos) << after;
}

// The disk fills after two writes: the old file stays whole, no temporary
// file is left beside it, and the user is told.
TEST_F(FavoriteFiles, AnExportThatFailsHalfWayKeepsTheOldFile) {
  ExportOffice();
  const std::string old = FavoriteFileBytes(ExportedFile());
  setenv("QV_PROFILE_WRITES_LEFT", "2", 1);
  const std::string out = SheetOn(
      root_.path(),
      Editor({"--select", "LST_D048_FavoriteList=Office", "--type", "EDT_D048_FavoriteCommentEdit=changed", "--click",
              "BTN_D048_FavoriteFileSave", "--file", kFavoriteImportPath, "--answer", "yes", "--ok", "--ok"}));
  unsetenv("QV_PROFILE_WRITES_LEFT");
  EXPECT_NE(out.find("message: The settings could not be written to \"Office.vqj\".\n"), std::string::npos) << out;
  EXPECT_EQ(FavoriteFileBytes(ExportedFile()), old);
  const auto files = std::distance(std::filesystem::directory_iterator(root_.c_drive("Users/Public/Documents")),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(files, 1);
}

// The editor's Delete asks whether to delete the chosen entry and deletes
// it only when the answer is OK.
TEST_F(FavoriteFiles, DeleteAsksFirstAndDeletesOnlyOnOk) {
  Save(root_.path(), "Office", "");
  const std::string kept =
      SheetOn(root_.path(), Editor({"--select", "LST_D048_FavoriteList=Office", "--answer", "cancel", "--click",
                                    "BTN_D048_FavoriteDelete", "--ok", "--ok"}));
  EXPECT_NE(kept.find("message: Do you want to delete \"Office\"?\n"), std::string::npos) << kept;
  EXPECT_FALSE(EntryOf(Listing(root_.path()), "Office").empty()) << Listing(root_.path());
  SheetOn(root_.path(), Editor({"--select", "LST_D048_FavoriteList=Office", "--answer", "ok", "--click",
                                "BTN_D048_FavoriteDelete", "--ok", "--ok"}));
  EXPECT_TRUE(EntryOf(Listing(root_.path()), "Office").empty()) << Listing(root_.path());
}

TEST_F(FavoriteFiles, AnExportOverAFifoIsRefusedAndLeavesItAFifo) {
  Save(root_.path(), "Office", "A4 two-sided");
  const std::string folder = root_.c_drive("Users/Public/Documents");
  std::filesystem::create_directories(folder);
  ASSERT_EQ(mkfifo(ExportedFile().c_str(), 0600), 0);
  const std::string out =
      SheetOn(root_.path(), Editor({"--select", "LST_D048_FavoriteList=Office", "--click", "BTN_D048_FavoriteFileSave",
                                    "--file", kFavoriteImportPath, "--answer", "yes", "--ok", "--ok"}));
  EXPECT_NE(out.find("message: The settings could not be written to \"Office.vqj\".\n"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::is_fifo(ExportedFile()));
  const auto files = std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  EXPECT_EQ(files, 1) << "no temporary file is left beside it";
}

}  // namespace
