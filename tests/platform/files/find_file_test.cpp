// FindFirstFileW / FindNextFileW: wildcards, order and find data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <win/windows.h>

#include "file_test_util.h"
#include "support/machine_root.h"

namespace {

// Checks which names a search yields, in which order and with which data. SetUp builds a small
// folder with names in mixed case, and Search runs one pattern from the first call to the closing
// of the handle, returning the names or an error as strings. That lets the tables compare hits and
// failures in the same way. Other tests call the API directly when they need the find data or the
// handle itself.
class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.c_drive("models/Sub"));
    // The five bytes are checked later as the reported file size.
    WritePosixFile(root_.c_drive("models/a.dxd"), "12345");
    // The capital B shows that sorting ignores case: in byte order B.DXD would come before a.dxd.
    WritePosixFile(root_.c_drive("models/B.DXD"), "");
    WritePosixFile(root_.c_drive("models/abc.txt"), "");
    WritePosixFile(root_.c_drive("models/noext"), "");
    WritePosixFile(root_.c_drive("models/c.dxd.bak"), "");
  }

  // Every name a search yields, in order; "<error N>" when it fails.
  static std::vector<std::string> Search(const char16_t* pattern) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    // A failed search becomes a one-element list, for example "<error 2>", so it fits the same
    // expected column as a list of names.
    if (h == INVALID_HANDLE_VALUE) return {"<error " + std::to_string(GetLastError()) + ">"};
    std::vector<std::string> names;
    // FindFirstFileW has already delivered the first match, so the name is stored before
    // FindNextFileW overwrites data.
    do {
      const std::u16string name(data.cFileName);
      // Narrows each UTF-16 unit to a char, which is enough for the ASCII names used here.
      names.emplace_back(name.begin(), name.end());
    } while (FindNextFileW(h, &data));
    // Separates a normal end from a failure halfway, and has to run before FindClose can touch the
    // last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }

  qvtest::TempMachineRoot root_;
};

using Names = std::vector<std::string>;

TEST_F(Find, WildcardsMatchWithoutRegardToCase) {
  // Error 2 means that the folder exists but nothing matches, error 3 that the folder itself is
  // missing. A pattern ending in a backslash names no entry and gives 2 rather than a listing. "."
  // and ".." appear only where the pattern matches them.
  const struct {
    const char16_t* pattern;
    Names expected;
  } cases[] = {
      {u"C:\\models\\*.dxd", {"a.dxd", "B.DXD"}},
      {u"C:\\MODELS\\*.DxD", {"a.dxd", "B.DXD"}},
      {u"C:\\models\\?.dxd", {"a.dxd", "B.DXD"}},
      {u"C:\\models\\a?c.*", {"abc.txt"}},
      {u"C:\\models\\*", {".", "..", "a.dxd", "abc.txt", "B.DXD", "c.dxd.bak", "noext", "Sub"}},
      {u"C:\\models\\*.*", {".", "..", "a.dxd", "abc.txt", "B.DXD", "c.dxd.bak", "noext", "Sub"}},
      {u"C:\\models\\*.dxd*", {"a.dxd", "B.DXD", "c.dxd.bak"}},
      {u"C:/models/s*", {"Sub"}},
      {u"C:\\models\\*.none", {"<error 2>"}},
      {u"C:\\nowhere\\*", {"<error 3>"}},
      {u"C:\\models\\", {"<error 2>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Search(c.pattern), c.expected);
}

// The DOS rules the find functions apply: "*." takes names without an
// extension, "?" before a dot or at the end may match nothing, "*" before a
// dot stops at the name's last dot, "*.*" is everything.
TEST_F(Find, PatternsFollowTheDosWildcardRules) {
  std::filesystem::create_directories(root_.c_drive("dos"));
  for (const char* name :
       {"a", "ab", "abc", "a.txt", "ab.txt", "abc.txt", "a.b.txt", "readme", "file.tar.gz", ".hidden"})
    WritePosixFile(root_.c_drive(std::string("dos/") + name), "");
  // Some rows traced: "a?" takes "a" because a final "?" may match nothing, but not "a.txt", since
  // "?" does not step over a dot. "*.tar" misses file.tar.gz because "*" runs to the last dot,
  // leaving "gz" to compare with "tar". "a.*" also takes plain "a", which has no extension.
  const struct {
    const char16_t* pattern;
    Names expected;
  } cases[] = {
      {u"C:\\dos\\*.", {".", "..", "a", "ab", "abc", "readme"}},
      {u"C:\\dos\\a?", {"a", "ab"}},
      {u"C:\\dos\\a??", {"a", "ab", "abc"}},
      {u"C:\\dos\\???", {"a", "ab", "abc"}},
      {u"C:\\dos\\A?C", {"abc"}},
      {u"C:\\dos\\a?.txt", {"a.txt", "ab.txt"}},
      {u"C:\\dos\\*.txt", {"a.b.txt", "a.txt", "ab.txt", "abc.txt"}},
      {u"C:\\dos\\*.gz", {"file.tar.gz"}},
      {u"C:\\dos\\*.tar", {"<error 2>"}},
      {u"C:\\dos\\a.*", {"a", "a.b.txt", "a.txt"}},
      {u"C:\\dos\\readme.?", {"readme"}},
      {u"C:\\dos\\.*", {".", "..", ".hidden"}},
      {u"C:\\dos\\*.*",
       {".", "..", ".hidden", "a", "a.b.txt", "a.txt", "ab", "ab.txt", "abc", "abc.txt", "file.tar.gz", "readme"}},
  };
  // The pattern's length is printed on a mismatch as a hint to which row failed.
  for (const auto& c : cases) EXPECT_EQ(Search(c.pattern), c.expected) << std::u16string_view(c.pattern).size();
}

TEST_F(Find, ExactNameAnswersTheNameOnDisk) {
  // The caller's spelling finds the file, but cFileName must carry the spelling on disk.
  EXPECT_EQ(Search(u"C:\\MODELS\\A.DXD"), Names{"a.dxd"});
  EXPECT_EQ(Search(u"C:\\models\\sub"), Names{"Sub"});
  EXPECT_EQ(Search(u"C:\\models\\gone.dxd"), Names{"<error 2>"});
  EXPECT_EQ(Search(u"C:\\gone\\a.dxd"), Names{"<error 3>"});
}

TEST_F(Find, DriveRootHasNoDotEntries) {
  const Names names = Search(u"C:\\*");
  // The root lists its entries without "." and "..", unlike the folders above. The Windows folder
  // comes with the machine root, and "models" sorts before it because case is ignored.
  EXPECT_EQ(names, (Names{"models", "Windows"}));
}

TEST_F(Find, FindDataDescribesTheFile) {
  // Removes the write bits from the second match, so the two results of one search differ in their
  // attributes.
  chmod(root_.c_drive("models/B.DXD").c_str(), 0444);
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"C:\\models\\*.dxd", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  struct stat st {};
  stat(root_.c_drive("models/a.dxd").c_str(), &st);
  // FILETIME counts 100 ns steps from 1601, so the Unix time is shifted to that epoch, seconds are
  // multiplied by ten million and nanoseconds divided by 100.
  const ULONGLONG ticks = 116444736000000000ULL + st.st_mtim.tv_sec * 10000000ULL + st.st_mtim.tv_nsec / 100;
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, static_cast<DWORD>(ticks));
  // The 64-bit count is split into two 32-bit halves, and each is checked on its own.
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, static_cast<DWORD>(ticks >> 32));
  ASSERT_TRUE(FindNextFileW(h, &data));
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  // No short 8.3 name is offered, so the field must be an empty string and not leftovers.
  EXPECT_EQ(data.cAlternateFileName[0], u'\0');
  EXPECT_TRUE(CloseHandle(h)) << "a find handle is in the one handle table";

  h = FindFirstFileW(u"C:\\models\\Sub", &data);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // Folders report size 0, whatever size the file system gives the directory itself.
  EXPECT_EQ(data.nFileSizeLow, 0u);
  FindClose(h);
}

TEST_F(Find, FindCloseTakesOnlyFindHandles) {
  // An open and valid handle, but of another kind; the find calls must check the kind and not just
  // whether the handle exists.
  HANDLE file = CreateFileW(u"C:\\models\\a.dxd", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(FindClose(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  WIN32_FIND_DATAW data;
  EXPECT_FALSE(FindNextFileW(file, &data));
  CloseHandle(file);
}

}  // namespace
