/*
 * Looks up resources in loaded modules and follows the modules' lifetime. The lookup tests go from
 * FindResourceW or FindResourceExW to a resource handle and, through DataOf, to its bytes,
 * covering type, name and language as well as the error left behind by a miss. The module tests
 * then check that handles are shared and counted, and that a module answers from the bytes it read
 * even after its file is removed or rewritten.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <win/testing.h>
#include <win/windows.h>

#include "platform/modules/resource_test_util.h"

namespace {

using qvtest::FixtureModule;
using qvtest::ModuleRef;
using qvtest::OnZ;

// Copies by size and not up to a NUL, as the data may contain zeros. An empty result stands for a
// failed load as well as for an empty resource.
std::string DataOf(HMODULE module, HRSRC resource) {
  const auto* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
  return data ? std::string(data, SizeofResource(module, resource)) : std::string();
}

// One lookup and its outcome; data is compared only when the resource is found.
struct FindCase {
  const char* what;
  LPCWSTR type;
  LPCWSTR name;
  DWORD error;  // ERROR_SUCCESS when found
  std::string data;
};

TEST(FindResource, FindsWindresOutputByTypeAndName) {
  const ModuleRef sample(OnZ(FixtureModule("sample.res")));
  ASSERT_NE(sample.get(), nullptr) << GetLastError();
  // The expected bytes are given with a length because they contain zeros, at which a plain
  // literal would stop: six bytes for the words 1, 2 and 3, low byte first. Text of the form #300
  // means the integer 300, so it must find the same resource as the id.
  const FindCase cases[] = {
      {"integer id", RT_RCDATA, MAKEINTRESOURCEW(300), ERROR_SUCCESS, std::string("\1\0\2\0\3\0", 6)},
      {"id as #text", RT_RCDATA, u"#300", ERROR_SUCCESS, std::string("\1\0\2\0\3\0", 6)},
      {"string name", RT_RCDATA, u"SETTINGS", ERROR_SUCCESS, std::string("abc\0", 4)},
      {"string name in other case", RT_RCDATA, u"Settings", ERROR_SUCCESS, std::string("abc\0", 4)},
      {"custom type", u"qvdata", MAKEINTRESOURCEW(7), ERROR_SUCCESS, std::string("\x34\x12", 2)},
      {"#7 is type 7, not QVDATA", u"#7", MAKEINTRESOURCEW(7), ERROR_RESOURCE_TYPE_NOT_FOUND, ""},
      {"name missing", RT_RCDATA, MAKEINTRESOURCEW(301), ERROR_RESOURCE_NAME_NOT_FOUND, ""},
      {"string name missing", RT_RCDATA, u"OTHER", ERROR_RESOURCE_NAME_NOT_FOUND, ""},
      {"type missing", RT_DIALOG, MAKEINTRESOURCEW(300), ERROR_RESOURCE_TYPE_NOT_FOUND, ""},
      {"null name", RT_RCDATA, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND, ""},
  };
  for (const FindCase& c : cases) {
    // A successful lookup is expected to leave the last error alone, so it is cleared first;
    // otherwise the error of the case before would show up in this one.
    SetLastError(ERROR_SUCCESS);
    const HRSRC found = FindResourceW(sample.get(), c.name, c.type);
    EXPECT_EQ(found != nullptr, c.error == ERROR_SUCCESS) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    if (found) {
      EXPECT_EQ(DataOf(sample.get(), found), c.data) << c.what;
    }
  }
}

TEST(FindResource, FindsTheBitmapStringsAndVersionOfTheStringModule) {
  const ModuleRef strings(OnZ(qvtest::BuiltModule("qvstr.res")));
  ASSERT_NE(strings.get(), nullptr) << GetLastError();
  const HRSRC bitmap = FindResourceW(strings.get(), MAKEINTRESOURCEW(100), RT_BITMAP);
  ASSERT_NE(bitmap, nullptr);
  // The file's 14-byte header is dropped: the resource is the DIB itself.
  const std::string dib = DataOf(strings.get(), bitmap);
  ASSERT_EQ(dib.size(), 246u - 14u);
  LONG width = 0, height = 0;
  // Width and height follow the 4-byte header size at the start of the DIB. They are copied out
  // because a string's characters need not be aligned for a LONG.
  std::memcpy(&width, dib.data() + 4, 4);
  std::memcpy(&height, dib.data() + 8, 4);
  // The low byte of the header size, 40 for a BITMAPINFOHEADER.
  EXPECT_EQ(dib[0], 40);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  // Strings are stored in blocks of 16, and the resource name is the block number. 4106 / 16 + 1
  // is 257, the block of ids 4096 to 4111.
  EXPECT_NE(FindResourceW(strings.get(), MAKEINTRESOURCEW(4106 / 16 + 1), RT_STRING), nullptr);
  EXPECT_NE(FindResourceW(strings.get(), MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION), nullptr);
  // The module's icons are numbered from 1; one it does not hold is not found.
  EXPECT_EQ(FindResourceW(strings.get(), MAKEINTRESOURCEW(60000), RT_ICON), nullptr);
}

TEST(FindResource, ChoosesTheLanguage) {
  qvtest::TempMachineRoot root;
  const ModuleRef sample(OnZ(FixtureModule("sample.res")));
  ASSERT_NE(sample.get(), nullptr);
  // The length of string 1 in the block found: 3 for "one", 4 for "eins".
  auto length_of_one = [&](HRSRC found) -> int {
    if (!found) return -1;
    // A block is a row of counted strings, each a WORD length followed by its characters. Block 1
    // begins with string 0, which takes only its two length bytes when empty, so the length of
    // string 1 starts at byte 2.
    const std::string block = DataOf(sample.get(), found);
    return block.size() < 4 ? -1 : static_cast<unsigned char>(block[2]);
  };
  EXPECT_EQ(length_of_one(FindResourceW(sample.get(), MAKEINTRESOURCEW(1), RT_STRING)), 3);
  // FindResourceExW takes the type before the name, the reverse of FindResourceW.
  EXPECT_EQ(length_of_one(FindResourceExW(sample.get(), RT_STRING, MAKEINTRESOURCEW(1), 0x0407)), 4);
  // A language asked for outright has no fallback: the block exists in others, and the error says
  // that only the language is missing.
  EXPECT_EQ(FindResourceExW(sample.get(), RT_STRING, MAKEINTRESOURCEW(1), 0x040C), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
  qvtest::SetLocale(0x0407);
  EXPECT_EQ(length_of_one(FindResourceW(sample.get(), MAKEINTRESOURCEW(1), RT_STRING)), 4);
  // Language 0 leaves the choice to the user's locale, just as FindResourceW does.
  EXPECT_EQ(length_of_one(FindResourceExW(sample.get(), RT_STRING, MAKEINTRESOURCEW(1), 0)), 4);
  // Only English holds block 2, whatever the user's language.
  EXPECT_NE(FindResourceW(sample.get(), MAKEINTRESOURCEW(2), RT_STRING), nullptr);
  // A language the module lacks falls back to English.
  qvtest::SetLocale(0x0411);
  EXPECT_EQ(length_of_one(FindResourceW(sample.get(), MAKEINTRESOURCEW(1), RT_STRING)), 3);
}

TEST(FindResource, RefusesModulesWithoutResources) {
  const ModuleRef sample(OnZ(FixtureModule("sample.res")));
  ASSERT_NE(sample.get(), nullptr);
  // A valid resource handle, so that the refusals below are due to the module it is paired with.
  const HRSRC found = FindResourceW(sample.get(), MAKEINTRESOURCEW(300), RT_RCDATA);
  // Null stands for the host program, which has no resources here, and 0x1234 is no module at all.
  // Neither may be followed as a pointer.
  for (HMODULE other : {static_cast<HMODULE>(nullptr), reinterpret_cast<HMODULE>(0x1234)}) {
    EXPECT_EQ(FindResourceW(other, MAKEINTRESOURCEW(300), RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(LoadResource(other, found), nullptr);
    EXPECT_EQ(SizeofResource(other, found), 0u);
  }
  // A handle that is no resource of the module.
  int elsewhere = 0;
  // The module is valid this time, so the handle itself has to be checked against the resources
  // the module holds.
  EXPECT_EQ(LoadResource(sample.get(), reinterpret_cast<HRSRC>(&elsewhere)), nullptr);
}

TEST(ResourceModule, LoadsOnceAndStaysUntilTheLastFree) {
  const qvtest::ResourceFolder folder;
  // The file holds compiled resources under a library's name: the loader goes by the contents and
  // not by the extension.
  const std::u16string path = folder.Write("Strings.DLL", qvtest::ReadBytes(FixtureModule("sample.res")));
  const HMODULE first = LoadLibraryExW(path.c_str(), nullptr, qvtest::kDataOnly);
  ASSERT_NE(first, nullptr) << GetLastError();
  // Another spelling of the same file is the same module.
  const HMODULE second = LoadLibraryExW(u"C:\\RES\\strings.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // The case of the path and the flags differ, yet the handle is shared. The second load counts as
  // a reference, so two frees are needed.
  EXPECT_EQ(second, first);
  // The bytes were read: the module outlives its file.
  folder.Remove("Strings.DLL");
  WCHAR text[8];
  EXPECT_EQ(LoadStringW(first, 1, text, 8), 3);
  EXPECT_TRUE(FreeLibrary(second));
  // One reference is left, so the resources must still be found; after the next free the same
  // handle finds nothing.
  EXPECT_NE(FindResourceW(first, MAKEINTRESOURCEW(300), RT_RCDATA), nullptr);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(FindResourceW(first, MAKEINTRESOURCEW(300), RT_RCDATA), nullptr);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(ResourceModule, AFileWrittenAgainIsReadAgain) {
  // Written in place the file keeps its inode; a module still loaded from it
  // must not answer for the new contents.
  const qvtest::ResourceFolder folder;
  const std::u16string path = folder.Write("again.dll", qvtest::ReadBytes(FixtureModule("sample.res")));
  const ModuleRef first(path);
  ASSERT_NE(first.get(), nullptr) << GetLastError();
  folder.Write("again.dll", qvtest::ReadBytes(FixtureModule("partial.res")));
  const ModuleRef second(path);
  ASSERT_NE(second.get(), nullptr) << GetLastError();
  // Both modules are loaded at once from one path, so the path or the inode alone cannot decide
  // whether a module is reused.
  EXPECT_NE(second.get(), first.get());
  // Resource 300 is in the old contents only, and its absence shows that the file was read anew;
  // string 4107 then comes from the new contents.
  EXPECT_EQ(FindResourceW(second.get(), MAKEINTRESOURCEW(300), RT_RCDATA), nullptr);
  WCHAR text[32];
  EXPECT_GT(LoadStringW(second.get(), 4107, text, 32), 0);
  // The first module keeps the bytes it read.
  EXPECT_NE(FindResourceW(first.get(), MAKEINTRESOURCEW(300), RT_RCDATA), nullptr);
}

}  // namespace
