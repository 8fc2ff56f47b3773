// The browsing buttons' file dialogs on both kinds of system: the start
// folder made to exist or replaced, what the dialog was opened with, the
// chosen file split into folder and name, and text too long for a buffer.
#include "ui/controls/comm_file_dlg.h"

#include <gtest/gtest.h>

#include <win/commdlg.h>
#include <win/fileapi.h>
#include <win/objbase.h>
#include <win/shlobj.h>
#include <win/shobjidl.h>
#include <win/testing.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/base/system_queries.h"
#include "framework/base/text_convert.h"
#include "support/machine_root.h"
#include "ui/host/sample_sheet.h"

namespace {

namespace ui = qvtest::ui;

// One pretended Windows version, with whether the shell's dialog or the classic one is expected to
// open there.
struct SystemKind {
  DWORD major, minor;
  bool shell;
};
// The order matters, since tests pick the classic system as kSystems[0] and the shell one as
// kSystems[1].
constexpr SystemKind kSystems[] = {{5, 1, false}, {6, 1, true}};

class FileDialogs : public testing::Test {
 protected:
  FileDialogs() {
    // S_OK, not merely success: S_FALSE would mean that COM was already initialized on this
    // thread. The destructor's CoUninitialize balances this call.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    WCHAR documents[MAX_PATH] = {};
    // The create flag makes the documents folder exist, so that the fallback tests have a real
    // path to compare with.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents), S_OK);
    documents_ = documents;
    std::filesystem::create_directories(root_.c_drive("Forms"));
    // The temporary stream closes at the end of the statement, so the file is on disk before a
    // dialog that demands an existing file names it.
    std::ofstream(root_.c_drive("Forms/a.frm")) << "x";
  }
  ~FileDialogs() override {
    CoUninitialize();
    ui::ResetUi();
    // The queries are forgotten after the version is set back, so that the next test asks afresh
    // and does not see this one's system.
    qvtest::SetOsVersion(10, 0, 19045);
    Qvpf::ForgetSystemQueriesForTest();
  }
  // Switches the pretended version and empties the dialog log, so records made after this call
  // count from zero.
  static void UseSystem(const SystemKind& system) {
    qvtest::SetOsVersion(system.major, system.minor, 2600);
    Qvpf::ForgetSystemQueriesForTest();
    ui::ResetUi();
  }
  bool Exists(const std::string& relative) const { return std::filesystem::is_directory(root_.c_drive(relative)); }

  qvtest::TempMachineRoot root_;
  std::u16string documents_;
};

TEST_F(FileDialogs, AMissingStartFolderIsCreatedPrefixByPrefixAndTheChoiceSplit) {
  for (const SystemKind& system : kSystems) {
    UseSystem(system);
    // The first pass creates this folder. Without the removal the second system would find it
    // there and prove nothing about creation.
    std::filesystem::remove_all(root_.c_drive("Forms/New"));
    Qvpf::CCommOpenFileDlg dialog(nullptr, nullptr);
    // An open dialog creates its start folder only when told to. The save dialogs below are never
    // asked.
    dialog.SetCreateFolders(true);
    dialog.SetInitialPath(u"C:\\Forms\\New\\Deep");
    dialog.SetTitle(u"Open Form");
    dialog.AddFilter(u"Forms", u"*.frm");
    ui::AnswerNextFileDialog(u"C:\\Forms\\a.frm");
    std::u16string folder, name;
    ASSERT_TRUE(dialog.Run(folder, name)) << system.shell;
    EXPECT_TRUE(Exists("Forms/New/Deep"));
    // The folder keeps its closing backslash, so folder and name join into the full path as they
    // are.
    EXPECT_EQ(folder, u"C:\\Forms\\");
    EXPECT_EQ(name, u"a.frm");
    const auto log = ui::FileDialogLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].shell, system.shell);
    EXPECT_EQ(log[0].folder, u"C:\\Forms\\New\\Deep");
    EXPECT_EQ(log[0].title, u"Open Form");
    ASSERT_EQ(log[0].file_types.size(), 1u);
    EXPECT_EQ(log[0].file_types[0].second, u"*.frm");
    // The read-only box the classic dialog hides has no shell option; its bit
    // would ask the shell dialog for strict file types.
    EXPECT_EQ(log[0].flags, system.shell ? DWORD{FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST} : DWORD{0x1804});
  }
}

TEST_F(FileDialogs, AStartFolderThatMayNotBeCreatedGivesTheDocumentsFolder) {
  // In order: a parent step, a network share, a device prefix, two reserved device names (one with
  // an extension), a relative path, forward slashes, a doubled separator, a trailing dot, a drive
  // without a root, and nothing at all.
  const char16_t* refused[] = {
      u"C:\\Forms\\..\\Evil",
      u"\\\\server\\share\\Forms",
      u"\\\\?\\C:\\Forms\\X",
      u"C:\\Forms\\CON",
      u"C:\\Forms\\lpt1.txt",
      u"Forms\\X",
      u"C:/Forms/X",
      u"C:\\Forms\\\\X",
      u"C:\\Forms\\X.",
      u"C:Forms\\X",
      u"",
  };
  for (const char16_t* path : refused) {
    EXPECT_FALSE(Qvpf::IsCreatableLocalFolder(path)) << Qvpf::WideToUtf8(path);
    ui::ResetUi();
    Qvpf::CCommSaveFileDlg dialog(nullptr, nullptr);
    dialog.SetInitialFolder(path);
    // With an empty answer Run returns false, as if the user had cancelled, but the dialog still
    // opens and logs its start folder.
    ui::AnswerNextFileDialog(u"");
    // Marker text shows that a dialog without a choice leaves the caller's string alone.
    std::u16string folder = u"kept", name = u"kept";
    EXPECT_FALSE(dialog.Run(folder, name));
    EXPECT_EQ(folder, u"kept");
    ASSERT_EQ(ui::FileDialogLog().size(), 1u);
    EXPECT_EQ(ui::FileDialogLog()[0].folder, documents_) << Qvpf::WideToUtf8(path);
  }
  // Checked after the loop for every path at once: "C:\Forms\..\Evil" would have ended up as
  // C:\Evil, and several others as C:\Forms\X.
  EXPECT_FALSE(Exists("Evil"));
  EXPECT_FALSE(Exists("Forms/X"));
  // A closing backslash, a space and a dot inside a name are all accepted; only a dot at the end
  // is refused above.
  for (const char16_t* path : {u"C:\\Forms\\X", u"C:\\Forms\\X\\", u"D:\\a b\\c.d"}) {
    EXPECT_TRUE(Qvpf::IsCreatableLocalFolder(path)) << Qvpf::WideToUtf8(path);
  }
}

// Unlike the save dialog, which falls back to the documents folder, this one falls back to the
// current directory.
TEST_F(FileDialogs, AnOpenDialogNotAllowedToCreateStartsInTheCurrentDirectory) {
  UseSystem(kSystems[0]);
  WCHAR current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  Qvpf::CCommOpenFileDlg dialog(nullptr, nullptr);
  dialog.SetInitialPath(u"C:\\Forms\\Missing");
  ui::AnswerNextFileDialog(u"");
  std::u16string folder, name;
  EXPECT_FALSE(dialog.Run(folder, name));
  EXPECT_FALSE(Exists("Forms/Missing"));
  ASSERT_EQ(ui::FileDialogLog().size(), 1u);
  EXPECT_EQ(ui::FileDialogLog()[0].folder, std::u16string(current));
}

TEST_F(FileDialogs, TheShellOpenDialogLeavesTheChosenFolderCurrentAndTheSaveDialogDoesNot) {
  UseSystem(kSystems[1]);
  // The relative start folder below is resolved against this directory, giving C:\data\forms with
  // the doubled slash reduced to one separator.
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\"));
  std::filesystem::create_directories(root_.c_drive("data/forms"));
  Qvpf::CCommOpenFileDlg open(nullptr, nullptr);
  open.SetInitialPath(u"data//forms");
  ui::AnswerNextFileDialog(u"C:\\Forms\\a.frm");
  std::u16string folder, name;
  ASSERT_TRUE(open.Run(folder, name));
  EXPECT_EQ(ui::FileDialogLog().at(0).folder, u"C:\\data\\forms");
  WCHAR current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_EQ(std::u16string(current), u"C:\\Forms");

  // The open dialog has just moved the current directory to C:\Forms, so it is put back before the
  // save dialog is watched.
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\"));
  Qvpf::CCommSaveFileDlg save(nullptr, nullptr);
  save.SetInitialFolder(u"C:\\Out");
  save.SetInitialFileName(u"settings.dat");
  ui::AnswerNextFileDialog(u"C:\\Out\\mine.dat");
  ASSERT_TRUE(save.Run(folder, name));
  EXPECT_EQ(folder, u"C:\\Out\\");
  EXPECT_EQ(name, u"mine.dat");
  // The log was not emptied in between, so the save dialog is the second record.
  EXPECT_EQ(ui::FileDialogLog().at(1).file_name, u"settings.dat");
  GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_EQ(std::u16string(current), u"C:\\");
}

TEST_F(FileDialogs, TextLongerThanItsBufferIsRefusedAndNoDialogOpens) {
  UseSystem(kSystems[0]);
  // 259 characters and their NUL fill a buffer of 260; one more character leaves no room for the
  // NUL.
  const std::u16string fits(259, u'a'), tooLong(260, u'a');
  const struct {
    std::u16string title, fileName, pattern;
    bool opens;
  } cases[] = {
      {fits, u"", u"*.frm", true},
      {tooLong, u"", u"*.frm", false},
      {u"t", tooLong, u"*.frm", false},
      // "Forms", the pattern, their NULs and the closing NUL.
      {u"t", u"", std::u16string(252, u'x'), true},
      {u"t", u"", std::u16string(253, u'x'), false},
  };
  // Run returns false in every case, so only the log tells a cancelled dialog from one that never
  // opened. For the filter, 5 + 1 + 252 + 1 + 1 = 260 still fits, and 253 makes 261.
  for (const auto& c : cases) {
    ui::ResetUi();
    Qvpf::CCommSaveFileDlg dialog(nullptr, nullptr);
    dialog.SetInitialFolder(u"C:\\Forms");
    dialog.SetTitle(c.title);
    dialog.SetInitialFileName(c.fileName);
    dialog.AddFilter(u"Forms", c.pattern);
    ui::AnswerNextFileDialog(u"");
    std::u16string folder, name;
    EXPECT_FALSE(dialog.Run(folder, name));
    EXPECT_EQ(ui::FileDialogLog().size(), c.opens ? 1u : 0u) << c.title.size() << " " << c.fileName.size();
  }
}

// The classic dialog of a plug-in whose resources are loaded opens under the
// plug-in's manifest, as a version-6 common dialog.
using FileDialogOfThePlugIn = qvtest::SampleSheet;

TEST_F(FileDialogOfThePlugIn, TheClassicOpenDialogRunsUnderThePlugInsManifest) {
  qvtest::SetOsVersion(5, 1, 2600);
  Qvpf::ForgetSystemQueriesForTest();
  ui::ResetUi();
  Qvpf::CCommOpenFileDlg dialog(nullptr, &data());
  ui::AnswerNextFileDialog(u"");
  std::u16string folder, name;
  EXPECT_FALSE(dialog.Run(folder, name));
  // The log is copied and the version restored before the first ASSERT, because a failing ASSERT
  // leaves the body at once and this fixture is not the one whose destructor restores the version.
  const auto log = ui::FileDialogLog();
  qvtest::SetOsVersion(10, 0, 19045);
  Qvpf::ForgetSystemQueriesForTest();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].shell);
  EXPECT_EQ(log[0].common_controls, 6u);
}

// The whole value is compared, so a classic bit that slips through unmapped fails the test as
// surely as a missing option.
TEST(ShellOptions, EachClassicBitBecomesItsShellOptionOrNothing) {
  const struct {
    DWORD classic, shell;
  } cases[] = {
      {0x1804, FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST},
      {OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN, FOS_OVERWRITEPROMPT | FOS_NOREADONLYRETURN},
      {OFN_READONLY | OFN_HIDEREADONLY | OFN_EXPLORER, 0},
      {OFN_NOCHANGEDIR | OFN_CREATEPROMPT, FOS_NOCHANGEDIR | FOS_CREATEPROMPT},
  };
  for (const auto& c : cases) EXPECT_EQ(Qvpf::ShellOptionsFromClassicFlags(c.classic), c.shell) << c.classic;
}

}  // namespace
