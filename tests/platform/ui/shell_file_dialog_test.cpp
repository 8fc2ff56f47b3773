// The shell's item dialogs through CoCreateInstance and "Shell32.dll":
// the same answers and checks as the classic dialogs, what they were
// opened with, and the working folder they leave alone.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <win/commdlg.h>
#include <win/fileapi.h>
#include <win/libloaderapi.h>
#include <win/objbase.h>
#include <win/shobjidl.h>

#include "ui_test_util.h"

namespace {

// Opens the shell's item dialogs and the classic open dialog with scripted answers, then checks
// the result, the log of how each was opened and, for the shell's, that the working folder stays
// the same. The fixture makes a temporary folder with one real file, form.frm, and keeps its path
// in two spellings: the host's for std::filesystem and the Windows one for dialogs and answers.
// Answers are queued before the dialog is shown and are used up in order, so one Show can take
// several when a choice is refused.
class ShellFileDialogTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // S_FALSE would mean COM was already initialised on this thread, so the check also catches an
    // earlier test that left it open.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // The process id keeps test processes running side by side out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("qv_shell_dialog_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "form.frm") << "x";
    windows_folder_ = u"Z:";
    // Turns "/tmp/x" into "Z:\tmp\x". The plain cast of each byte is right for ASCII paths only.
    for (char c : folder_.string()) windows_folder_.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  }
  void TearDown() override {
    CoUninitialize();
    std::filesystem::remove_all(folder_);
    qvtest::Reset();
    UiTest::TearDown();
  }

  std::u16string Path(IShellItem* item) {
    LPWSTR name = nullptr;
    EXPECT_EQ(item->GetDisplayName(SIGDN_FILESYSPATH, &name), S_OK);
    // The display name is the caller's to free, so it is copied first. The null check matters
    // because a string cannot be built from a null pointer, while CoTaskMemFree accepts one.
    std::u16string path = name ? name : u"";
    CoTaskMemFree(name);
    return path;
  }

  std::filesystem::path folder_;
  std::u16string windows_folder_;
};

using CreateItem = HRESULT (*)(LPCWSTR, void*, REFIID, void**);

TEST_F(ShellFileDialogTest, TheOpenDialogTakesTheScriptedAnswerAndLeavesTheWorkingFolder) {
  WCHAR before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  // The function is looked up by name at run time, so the compiler cannot check its signature;
  // CreateItem has to match it exactly.
  const auto create = reinterpret_cast<CreateItem>(GetProcAddress(
      LoadLibraryExW(u"Shell32.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), "SHCreateItemFromParsingName"));
  ASSERT_NE(create, nullptr);
  IShellItem* start = nullptr;
  ASSERT_EQ(create(windows_folder_.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&start)), S_OK);
  IShellItem* missing = nullptr;
  EXPECT_EQ(create((windows_folder_ + u"\\none").c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&missing)),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(missing, nullptr);

  IFileDialog* dialog = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                             reinterpret_cast<void**>(&dialog)),
            S_OK);
  const COMDLG_FILTERSPEC types[] = {{u"Forms", u"*.frm"}, {u"All files", u"*.*"}};
  EXPECT_EQ(dialog->SetFileTypes(2, types), S_OK);
  EXPECT_EQ(dialog->SetFolder(start), S_OK);
  EXPECT_EQ(dialog->SetTitle(u"Open Form"), S_OK);
  EXPECT_EQ(dialog->SetOptions(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST), S_OK);
  // The test gives up its reference before Show, yet the log below still has this folder, so the
  // dialog must keep what it needs from SetFolder.
  start->Release();
  IShellItem* result = nullptr;
  EXPECT_EQ(dialog->GetResult(&result), E_UNEXPECTED) << "nothing chosen yet";

  // FOS_FILEMUSTEXIST turns this answer down, and the same Show goes on to the next one. That
  // makes two answers, one message box and one entry in the dialog log.
  qvtest::ui::AnswerNextFileDialog(windows_folder_ + u"\\absent.frm");  // refused with a box
  qvtest::ui::AnswerNextFileDialog(windows_folder_ + u"\\form.frm");
  ASSERT_EQ(dialog->Show(nullptr), S_OK);
  ASSERT_EQ(dialog->GetResult(&result), S_OK);
  EXPECT_EQ(Path(result), windows_folder_ + u"\\form.frm");
  LPWSTR name = nullptr;
  ASSERT_EQ(result->GetDisplayName(SIGDN_NORMALDISPLAY, &name), S_OK);
  // SIGDN_NORMALDISPLAY gives the bare file name, where Path asks for the full one.
  EXPECT_EQ(std::u16string(name), u"form.frm");
  CoTaskMemFree(name);
  result->Release();
  EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), 1u);

  WCHAR current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_EQ(std::u16string(current), std::u16string(before));

  const auto log = qvtest::ui::FileDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].shell);
  EXPECT_FALSE(log[0].save);
  EXPECT_EQ(log[0].title, u"Open Form");
  EXPECT_EQ(log[0].folder, windows_folder_);
  EXPECT_EQ(log[0].flags, static_cast<DWORD>(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST));
  EXPECT_THAT(log[0].file_types, testing::ElementsAre(std::pair<std::u16string, std::u16string>{u"Forms", u"*.frm"},
                                                      std::pair<std::u16string, std::u16string>{u"All files", u"*.*"}));
  qvtest::ui::AnswerNextFileDialog(u"");
  // A cancelled dialog is reported as a failure code, so a caller testing for success does not go
  // on to GetResult.
  EXPECT_EQ(dialog->Show(nullptr), HRESULT_FROM_WIN32(ERROR_CANCELLED));
  dialog->Release();
}

TEST_F(ShellFileDialogTest, TheSaveDialogOffersTheNameAsksBeforeReplacingAndKeepsTheWorkingFolder) {
  IFileSaveDialog* dialog = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                             reinterpret_cast<void**>(&dialog)),
            S_OK);
  IFileDialog* open_only = nullptr;
  // The open dialog's class does not offer the save interface, so asking for it must fail even
  // though the class itself exists.
  EXPECT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                             reinterpret_cast<void**>(&open_only)),
            E_NOINTERFACE);
  WCHAR before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  EXPECT_EQ(dialog->SetFileName(u"form.frm"), S_OK);
  EXPECT_EQ(dialog->SetDefaultExtension(u"frm"), S_OK);

  // Replacing the existing file: "no" asks again, "yes" takes it.
  qvtest::ui::AnswerNextFileDialog(windows_folder_ + u"\\form");
  // The answer before this one, "form", gets the default extension and so names the existing
  // form.frm. Its replace question takes IDNO, the dialog asks again, and this answer's question
  // takes IDYES: two boxes in all.
  qvtest::ui::AnswerNextFileDialog(windows_folder_ + u"\\form.frm");
  qvtest::ui::AnswerNextMessageBox(IDNO);
  qvtest::ui::AnswerNextMessageBox(IDYES);
  ASSERT_EQ(dialog->Show(nullptr), S_OK);
  IShellItem* result = nullptr;
  ASSERT_EQ(dialog->GetResult(&result), S_OK);
  EXPECT_EQ(Path(result), windows_folder_ + u"\\form.frm");
  result->Release();
  EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), 2u);
  DWORD options = 0;
  dialog->GetOptions(&options);
  // The test never sets this option; a save dialog has it from the start.
  EXPECT_TRUE(options & FOS_OVERWRITEPROMPT);
  WCHAR after[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_EQ(std::u16string(after), std::u16string(before));
  // The log keeps the name offered when the dialog opened, not the one chosen.
  EXPECT_EQ(qvtest::ui::FileDialogLog().at(0).file_name, u"form.frm");
  dialog->Release();
}

TEST_F(ShellFileDialogTest, TheClassicDialogIsLoggedWithItsFlagsFolderAndFilter) {
  // The buffer works both ways: it carries the suggested name in and receives the chosen path, so
  // it needs room for a full path.
  WCHAR file[MAX_PATH] = u"start.frm";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.lpstrFile = file;
  dialog.nMaxFile = MAX_PATH;
  // Names and patterns alternate, each ended by a null. The last written null and the literal's
  // own terminator together form the double null that ends the list.
  dialog.lpstrFilter = u"Forms\0*.frm\0All\0*.*\0";
  dialog.lpstrInitialDir = windows_folder_.c_str();
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  qvtest::ui::AnswerNextFileDialog(windows_folder_ + u"\\form.frm");
  ASSERT_TRUE(GetOpenFileNameW(&dialog));
  const auto log = qvtest::ui::FileDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].shell);
  // No lpstrTitle was set, so the dialog's default title is logged.
  EXPECT_EQ(log[0].title, u"Open");
  EXPECT_EQ(log[0].folder, windows_folder_);
  EXPECT_EQ(log[0].file_name, u"start.frm");
  EXPECT_EQ(log[0].flags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
  EXPECT_EQ(log[0].file_types.size(), 2u);
}

}  // namespace
