// How a properties sheet was opened: window chains, captions and the
// system's own defaults caption from the print-settings module's strings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winuser.h>

#include "framework/base/sheet_invocation.h"
#include "framework/base/system_queries.h"
#include "support/machine_root.h"

// The resource-file builder of the platform's tests.
#include "platform/modules/resource_test_util.h"

namespace {

// The resource type number of string tables.
constexpr WORD kStringType = 6;

// A resource file holding one string.
std::vector<BYTE> StringModule(UINT id, const std::u16string& text) {
  // String resources are stored in blocks of 16 numbered from 1. String 15382 is index 6 of block
  // 962, since 961 * 16 = 15376; string 18026 is index 10 of block 1127.
  std::vector<std::u16string> block(16);
  block[id % 16] = text;
  return qvtest::ResourceFileBytes({{qvtest::OrdinalId(kStringType), qvtest::OrdinalId(static_cast<WORD>(id / 16 + 1)),
                                     qvtest::StringBlock(block)}});
}

// A shared library the machine has, to stand for a code module of any name.
std::string SomeSharedLibrary() {
  for (const char* path : {"/lib/x86_64-linux-gnu/libuuid.so.1", "/usr/lib/x86_64-linux-gnu/libuuid.so.1"})
    if (std::filesystem::exists(path)) return path;
  // An empty answer means that no library was found; callers must then leave out the part that
  // needs a code module.
  return {};
}

class SheetInvocation : public ::testing::Test {
 protected:
  // Answers about the system are kept between calls, so they are dropped before and after each
  // test. Otherwise a version set by one test would decide the next.
  void SetUp() override { Qvpf::ForgetSystemQueriesForTest(); }
  void TearDown() override {
    for (HWND window : windows_) DestroyWindow(window);
    Qvpf::ForgetSystemQueriesForTest();
  }

  HWND Window(HWND parent, const std::u16string& caption, HINSTANCE instance = nullptr) {
    HWND window = qvtest::CreateTestWindow(parent, instance, caption);
    // Only windows without a parent are recorded, because destroying them also destroys their
    // children.
    if (!parent) windows_.push_back(window);
    return window;
  }
  // A page in a sheet with the caption, in a top-level application window.
  HWND PageUnder(const std::u16string& sheet_caption, HINSTANCE instance = nullptr) {
    // Builds the chain application, sheet, page and returns the page, the window the queries start
    // from. The instance goes to the top window only, as ownership is judged there.
    HWND top = Window(nullptr, u"Application", instance);
    return Window(Window(top, sheet_caption), u"Page");
  }
  void WriteFile(const std::string& c_relative, const std::vector<BYTE>& bytes) {
    const std::string path = root_.c_drive(c_relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The language is stored as text in hex digits without a prefix, such as "411". The byte count
  // includes the closing NUL, as REG_SZ data should.
  void SetMultiUiLanguage(const std::u16string& id) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"MultiUILanguageID", 0, REG_SZ, reinterpret_cast<const BYTE*>(id.c_str()),
                             static_cast<DWORD>((id.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  qvtest::TempMachineRoot root_;
  std::vector<HWND> windows_;
};

// Checks the window functions themselves, since the other tests build their chains on them.
TEST_F(SheetInvocation, WindowTableAnswersParentsCaptionsAndInstances) {
  HWND top = Window(nullptr, u"Top", reinterpret_cast<HINSTANCE>(0x1234));
  HWND child = Window(top, u"A caption longer than the buffer");
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_HINSTANCE), 0x1234);
  // Room for 5 characters and the NUL: the copy is cut to "A cap", and the answer 5 leaves the NUL
  // out. The full length, 32, comes from GetWindowTextLengthW.
  WCHAR text[6];
  EXPECT_EQ(GetWindowTextW(child, text, 6), 5);
  EXPECT_EQ(std::u16string(text), u"A cap");
  EXPECT_EQ(GetWindowTextLengthW(child), 32);
  ASSERT_TRUE(SetWindowTextW(child, u"New"));
  EXPECT_EQ(GetWindowTextW(child, text, 6), 3);
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_FALSE(IsWindow(child));  // children go with their parent
  EXPECT_EQ(GetParent(child), nullptr);
  // GetParent gives null both for a top-level window and for one that is gone; the last error
  // tells the two apart.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(GetWindowTextW(child, text, 6), 0);
  EXPECT_EQ(text[0], u'\0');
  EXPECT_EQ(qvtest::CreateTestWindow(child, nullptr, u"orphan"), nullptr);
  // The only recorded window was destroyed above, so TearDown must not destroy it again.
  windows_.clear();
}

TEST_F(SheetInvocation, BuiltInCaptionsUnderTheDriverNameRule) {
  struct Case {
    std::u16string caption, driver;
    // False means that a defaults caption was recognised. The detail is then 2 for a built-in
    // phrase or 3 for the system's own string; an answer of true comes with detail 1.
    bool answer;
    DWORD detail;
  };
  // A phrase that is merely part of the driver's name does not count: "Printing Defaults X
  // Document Properties" is no match for the driver "Printing Defaults X", but the same name
  // followed by "Printing Defaults" is.
  const std::vector<Case> cases = {
      {u"My Printer Printing Defaults", u"My Printer", false, 2},
      {u"Printing Defaults X Document Properties", u"Printing Defaults X", true, 1},
      {u"Printing Defaults X Printing Defaults", u"Printing Defaults X", false, 2},
      {u"My Printer \u6a19\u6e96\u306e\u8a2d\u5b9a", u"My Printer", false, 2},
      {u"My Printer printing defaults", u"My Printer", true, 1},  // case-sensitive
      {u"My Printer Document Properties", u"My Printer", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption.begin(), c.caption.end()));
    DWORD detail = 0;
    EXPECT_EQ(Qvpf::MatchDefaultsCaption(PageUnder(c.caption), c.driver, &detail), c.answer);
    EXPECT_EQ(detail, c.detail);
  }
}

TEST_F(SheetInvocation, CaptionIsThatOfTheLastWindowWithAParent) {
  DWORD detail = 0;
  HWND top = Window(nullptr, u"Printing Defaults");
  EXPECT_TRUE(Qvpf::MatchDefaultsCaption(top, u"P", &detail));  // no parent: empty caption
  EXPECT_EQ(detail, 1u);
  // The chain is top, "Sheet", page. The sheet is the last window that still has a parent, so its
  // caption is the one read, although the windows above and below it both carry the phrase.
  HWND page = Window(Window(top, u"Sheet"), u"Printing Defaults");
  EXPECT_TRUE(Qvpf::MatchDefaultsCaption(page, u"P", &detail));  // the page's own caption is not read
  // The detail pointer may be null.
  EXPECT_FALSE(Qvpf::MatchDefaultsCaption(Window(Window(top, u"Printing Defaults"), u"x"), u"P", nullptr));
}

TEST_F(SheetInvocation, CodesByKind) {
  HWND page = PageUnder(u"My Printer Printing Defaults");
  HWND plain = PageUnder(u"My Printer Document Properties");
  struct Case {
    HWND window;
    DWORD kind, code, detail;
  };
  // Only kind 1 looks at the caption, giving code 1 for a defaults caption and 2 for another.
  // Kinds 0, 2, 3 and 4 give 0, 3, 4 and 5 whatever the caption says, and the larger kinds tried
  // here give 10.
  for (const Case& c : {Case{page, 0, 0, 0}, Case{page, 1, 1, 2}, Case{plain, 1, 2, 1}, Case{page, 2, 3, 0},
                        Case{page, 3, 4, 0}, Case{page, 4, 5, 0}, Case{page, 5, 10, 0}, Case{page, 99, 10, 0}}) {
    SCOPED_TRACE(c.kind);
    // Starts at a value no case expects, so a detail of 0 proves that it was written.
    DWORD detail = 77;
    EXPECT_EQ(Qvpf::GetSheetInvocationSource(c.window, u"My Printer", c.kind, &detail), c.code);
    EXPECT_EQ(detail, c.detail);
  }
}

TEST_F(SheetInvocation, ShellOwnershipByTheTopWindowsModule) {
  EXPECT_FALSE(Qvpf::IsShellOwnedWindow(nullptr));
  EXPECT_FALSE(Qvpf::IsShellOwnedWindow(PageUnder(u"Sheet")));  // the test program owns it
  const std::string library = SomeSharedLibrary();
  if (library.empty()) GTEST_SKIP() << "no shared library to stand for the shell's module";
  // The module's file name must match in full and in case; a lower-case name or a longer one is
  // not taken for the shell.
  for (const auto& [name, owned] : {std::pair{std::string("SHELL32.dll"), true},
                                    {std::string("shell32.dll"), false},
                                    {std::string("SHELL32X.dll"), false}}) {
    SCOPED_TRACE(name);
    // The library's contents do not matter. Its copy under this name gives the loaded module the
    // file name being tested.
    const std::string path = root_.c_drive("Windows/System32/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(library, path, std::filesystem::copy_options::overwrite_existing);
    const std::u16string windows_path = u"C:\\Windows\\System32\\" + std::u16string(name.begin(), name.end());
    HMODULE module = LoadLibraryW(windows_path.c_str());
    ASSERT_NE(module, nullptr);
    HWND page = PageUnder(u"Sheet", module);
    EXPECT_EQ(Qvpf::IsShellOwnedWindow(page), owned);
    // The answer is the same when the top window is passed directly, with no parents to climb.
    EXPECT_EQ(Qvpf::IsShellOwnedWindow(GetParent(GetParent(page))), owned);
    FreeLibrary(module);
  }
}

TEST_F(SheetInvocation, OldSystemsAskTheShell) {
  qvtest::SetOsVersion(5, 0, 2195);
  HWND page = PageUnder(u"My Printer Printing Defaults");
  DWORD detail = 0;
  EXPECT_EQ(Qvpf::GetSheetInvocationSource(page, u"My Printer", 0, &detail), 3u);  // not the shell's: kind 2
  // On 5.0 a window that is not the shell's gives code 3 even for kind 4, which gives 5 on newer
  // systems.
  EXPECT_EQ(Qvpf::GetSheetInvocationSource(page, u"My Printer", 4, &detail), 3u);
  const std::string library = SomeSharedLibrary();
  // The half without a shell module has already been checked, so the test ends here without being
  // marked as skipped.
  if (library.empty()) return;
  const std::string path = root_.c_drive("Windows/System32/SHELL32.dll");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(library, path);
  HMODULE shell = LoadLibraryW(u"C:\\Windows\\System32\\SHELL32.dll");
  ASSERT_NE(shell, nullptr);
  HWND shell_page = PageUnder(u"My Printer Printing Defaults", shell);
  EXPECT_EQ(Qvpf::GetSheetInvocationSource(shell_page, u"My Printer", 2, &detail), 1u);  // the shell's: kind 1
  EXPECT_EQ(detail, 2u);
  // Under the shell's window kind 4 keeps its own code 5, while kind 2 above was decided by the
  // caption.
  EXPECT_EQ(Qvpf::GetSheetInvocationSource(shell_page, u"My Printer", 4, &detail), 5u);
  FreeLibrary(shell);
}

TEST_F(SheetInvocation, SystemCaptionWithInsertionMark) {
  // 10.0: the caption comes from the user's language folder, string 15382.
  qvtest::SetLocale(0x0407);
  // The module file does not exist yet, so there is no caption to give.
  EXPECT_FALSE([] {
    std::u16string c;
    return Qvpf::GetPrintingDefaultsCaption(c);
  }());
  // 0x0407 is German (Germany), hence the folder de-DE.
  WriteFile("Windows/System32/de-DE/printui.dll.mui", StringModule(15382, u"%1 Druckstandards"));
  std::u16string caption;
  ASSERT_TRUE(Qvpf::GetPrintingDefaultsCaption(caption));
  EXPECT_EQ(caption, u"Druckstandards");
  // The mark goes together with the space beside it, whether it stands first or last. The file is
  // replaced between calls and the new text must show, so the caption is read afresh each time.
  WriteFile("Windows/System32/de-DE/printui.dll.mui", StringModule(15382, u"Druckstandards f\u00fcr %1"));
  ASSERT_TRUE(Qvpf::GetPrintingDefaultsCaption(caption));
  EXPECT_EQ(caption, u"Druckstandards f\u00fcr");
  // Once the mark and the space are gone nothing is left to look for, which counts as having no
  // caption.
  WriteFile("Windows/System32/de-DE/printui.dll.mui", StringModule(15382, u"%1 "));
  EXPECT_FALSE(Qvpf::GetPrintingDefaultsCaption(caption));

  // Puts a usable caption back, as the text written just before yields none.
  WriteFile("Windows/System32/de-DE/printui.dll.mui", StringModule(15382, u"%1 Druckstandards"));
  DWORD detail = 0;
  EXPECT_FALSE(Qvpf::MatchDefaultsCaption(PageUnder(u"Drucker Druckstandards"), u"Drucker", &detail));
  EXPECT_EQ(detail, 3u);
  // The built-in English phrase still counts on a system with its own caption, and detail 2 tells
  // the two apart.
  EXPECT_FALSE(Qvpf::MatchDefaultsCaption(PageUnder(u"Drucker Printing Defaults"), u"Drucker", &detail));
  EXPECT_EQ(detail, 2u);
}

TEST_F(SheetInvocation, SystemCaptionOfOldSystemsAndOfTheChosenUiLanguage) {
  qvtest::SetOsVersion(5, 1, 2600);
  // On 5.1 the string has another number, 18026, and lies in the module itself instead of a
  // language folder.
  WriteFile("Windows/System32/printui.dll", StringModule(18026, u"Standardwerte"));
  std::u16string caption;
  ASSERT_TRUE(Qvpf::GetPrintingDefaultsCaption(caption));
  EXPECT_EQ(caption, u"Standardwerte");

  SetMultiUiLanguage(u"411");
  // The chosen language decides alone: System32\printui.dll still holds a usable string but is not
  // used instead.
  EXPECT_FALSE(Qvpf::GetPrintingDefaultsCaption(caption));  // the language's module is missing
  // The folder name has four digits, so the setting "411" leads to 0411.
  WriteFile("Windows/MUI/Fallback/0411/printui.dll.mui", StringModule(18026, u"\u6a19\u6e96\u8a2d\u5b9a"));
  ASSERT_TRUE(Qvpf::GetPrintingDefaultsCaption(caption));
  EXPECT_EQ(caption, u"\u6a19\u6e96\u8a2d\u5b9a");

  qvtest::SetOsVersion(4, 0, 1381);  // no known system, but the chosen language still names the module
  ASSERT_TRUE(Qvpf::GetPrintingDefaultsCaption(caption));
}

TEST_F(SheetInvocation, NoCaptionOnUnknownSystemsOrFromCodeModules) {
  qvtest::SetOsVersion(4, 0, 1381);
  std::u16string caption;
  // Unlike at the end of the test before, no language is chosen here, so nothing names a module on
  // 4.0.
  EXPECT_FALSE(Qvpf::GetPrintingDefaultsCaption(caption));
  // A code module of that name is never run to read its strings.
  const std::string library = SomeSharedLibrary();
  if (library.empty()) return;
  // On 5.1 the caption is looked for in System32\printui.dll, exactly where the library is copied
  // next.
  qvtest::SetOsVersion(5, 1, 2600);
  std::filesystem::create_directories(root_.c_drive("Windows/System32"));
  std::filesystem::copy_file(library, root_.c_drive("Windows/System32/printui.dll"));
  EXPECT_FALSE(Qvpf::GetPrintingDefaultsCaption(caption));
}

}  // namespace
