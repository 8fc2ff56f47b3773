// The working folder and the shell's path utilities.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <win/shlwapi.h>
#include <win/testing.h>
#include <win/windows.h>
#include <win/wsplitpath.h>

#include "support/machine_root.h"

namespace {

// Exercises the process's working folder, PathIsDirectoryW and PathCombineW on a temporary machine
// root, and the pure text splitting of _wsplitpath_s without one. The folder tests create real
// entries through the host's file system and then address them by drive path. The working folder
// is state kept between calls, so the steps of its test build on each other and their order
// matters.
class ShellPaths : public ::testing::Test {
 protected:
  qvtest::TempMachineRoot root_;
};

std::u16string CurrentDirectory() {
  WCHAR buffer[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, buffer);
  return buffer;
}

TEST_F(ShellPaths, TheWorkingFolderMovesOnlyToAnExistingFolderAndCompletesRelativeNames) {
  std::filesystem::create_directories(root_.c_drive("Data/Forms"));
  std::filesystem::create_directories(root_.c_drive("Data"));
  { std::ofstream(root_.c_drive("Data/note.txt")) << "x"; }
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Data\\"));
  EXPECT_EQ(CurrentDirectory(), u"C:\\Data");
  ASSERT_TRUE(SetCurrentDirectoryW(u"Forms")) << "relative to the current folder";
  EXPECT_EQ(CurrentDirectory(), u"C:\\Data\\Forms");
  WCHAR full[MAX_PATH] = {};
  // From C:\Data\Forms the two dots drop Forms, which leaves C:\Data\note.txt.
  GetFullPathNameW(u"..\\note.txt", MAX_PATH, full, nullptr);
  EXPECT_EQ(std::u16string(full), u"C:\\Data\\note.txt");

  struct Refused {
    const char16_t* path;
    DWORD error;
  };
  // An error of 0 marks a row whose error code is not compared.
  for (const Refused& r : {Refused{u"C:\\Data\\note.txt", ERROR_DIRECTORY}, Refused{u"C:\\Missing", 0u}}) {
    SetLastError(0);
    EXPECT_FALSE(SetCurrentDirectoryW(r.path));
    if (r.error) {
      EXPECT_EQ(GetLastError(), r.error);
    }
    EXPECT_EQ(CurrentDirectory(), u"C:\\Data\\Forms") << "a refused move leaves the folder";
  }
  WCHAR small[5];
  // C:\Data\Forms has 13 characters, so 14 with the NUL do not fit in 5.
  EXPECT_EQ(GetCurrentDirectoryW(5, small), 14u) << "the size needed with the NUL";
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\"));
  EXPECT_EQ(CurrentDirectory(), u"C:\\") << "a drive's root keeps its backslash";
}

TEST_F(ShellPaths, PathIsDirectoryAnswersOnlyForFolders) {
  std::filesystem::create_directories(root_.c_drive("Data"));
  { std::ofstream(root_.c_drive("Data/note.txt")) << "x"; }
  // The answer for a folder is the attribute bit itself, not TRUE, so callers should test for
  // nonzero.
  EXPECT_EQ(PathIsDirectoryW(u"C:\\Data"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(PathIsDirectoryW(u"C:\\Data\\note.txt"));
  EXPECT_FALSE(PathIsDirectoryW(u"C:\\Nothing"));
  EXPECT_FALSE(PathIsDirectoryW(nullptr));
}

TEST_F(ShellPaths, PathCombineJoinsAndAppliesDotsWithinTheBuffer) {
  struct Case {
    const char16_t* directory;
    const char16_t* file;
    const char16_t* combined;
  };
  // A file with its own drive replaces the folder, one that starts with a backslash keeps only the
  // folder's drive, and surplus double dots stop at the root.
  const Case cases[] = {
      {u"C:\\Forms", u"a.frm", u"C:\\Forms\\a.frm"},
      {u"C:\\Forms\\", u"a.frm", u"C:\\Forms\\a.frm"},
      {u"C:\\Forms\\Old", u"..\\a.frm", u"C:\\Forms\\a.frm"},
      {u"C:\\Forms", u".\\x\\.\\y", u"C:\\Forms\\x\\y"},
      {u"C:\\Forms", u"D:\\Other\\b", u"D:\\Other\\b"},
      {u"C:\\Forms\\Old", u"\\Top", u"C:\\Top"},
      {u"C:\\", u"..\\..", u"C:\\"},
      {u"C:\\Forms", nullptr, u"C:\\Forms"},
      {nullptr, u"a.frm", u"a.frm"},
  };
  for (const Case& c : cases) {
    WCHAR out[MAX_PATH] = {u'?'};
    EXPECT_EQ(PathCombineW(out, c.directory, c.file), out);
    EXPECT_EQ(std::u16string(out), c.combined);
  }
  WCHAR out[MAX_PATH] = {u'?'};
  // The name alone fills MAX_PATH characters, so no room is left for the folder or the NUL.
  const std::u16string name(MAX_PATH, u'n');
  EXPECT_EQ(PathCombineW(out, u"C:\\Forms", name.c_str()), nullptr) << "too long is refused, not cut";
  EXPECT_EQ(out[0], u'\0');
  EXPECT_EQ(PathCombineW(out, nullptr, nullptr), nullptr);
}

TEST(SplitPath, APathFallsIntoDriveFolderNameAndExtension) {
  struct Case {
    const char16_t* path;
    const char16_t* parts[4];
  };
  // The folder part keeps its last separator, and the extension starts at the last dot and
  // includes it, so a.b.c splits into a.b and .c.
  const Case cases[] = {
      {u"C:\\Forms\\a.frm", {u"C:", u"\\Forms\\", u"a", u".frm"}},
      {u"C:\\Forms\\", {u"C:", u"\\Forms\\", u"", u""}},
      {u"a.b.c", {u"", u"", u"a.b", u".c"}},
      {u"D:name", {u"D:", u"", u"name", u""}},
      {u"x/y/z", {u"", u"x/y/", u"z", u""}},
  };
  for (const Case& c : cases) {
    WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    ASSERT_EQ(_wsplitpath_s(c.path, drive, _MAX_DRIVE, dir, _MAX_DIR, name, _MAX_FNAME, ext, _MAX_EXT), 0);
    EXPECT_EQ(std::u16string(drive), c.parts[0]);
    EXPECT_EQ(std::u16string(dir), c.parts[1]);
    EXPECT_EQ(std::u16string(name), c.parts[2]);
    EXPECT_EQ(std::u16string(ext), c.parts[3]);
  }
  WCHAR drive[_MAX_DRIVE], dir[4];
  EXPECT_EQ(_wsplitpath_s(u"C:\\Forms\\a", drive, _MAX_DRIVE, dir, 4, nullptr, 0, nullptr, 0), 34)
      << "a folder too long is refused, not cut";
  EXPECT_EQ(drive[0], u'\0');
  EXPECT_EQ(_wsplitpath_s(nullptr, drive, _MAX_DRIVE, nullptr, 0, nullptr, 0, nullptr, 0), 22);
}

}  // namespace
