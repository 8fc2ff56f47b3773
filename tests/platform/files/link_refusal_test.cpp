// Symbolic links: an open that refuses to go through one, and the find data
// that tell a link from what it points to.
#include <gtest/gtest.h>
#include <win/windows.h>

#include <filesystem>
#include <string>

#include "file_test_util.h"
#include "support/machine_root.h"

namespace {

namespace fs = std::filesystem;

// Checks that symbolic links can be told from their targets, both when a file is opened and when
// it is searched for. SetUp makes a file and a folder with one link to each. OpenForWriting varies
// the disposition and flags of an open, while FoundAttributes reduces a search to the attributes
// of its first match. The target's content is checked on the POSIX side, where an accidental write
// through the link would show.
class LinkRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_.c_drive("data/real"));
    // The content "keep" is the witness: if an open went through the link and emptied the file,
    // the later comparison would fail.
    WritePosixFile(root_.c_drive("data/victim.txt"), "keep");
    fs::create_symlink(root_.c_drive("data/victim.txt"), root_.c_drive("data/link.txt"));
    fs::create_symlink(root_.c_drive("data/real"), root_.c_drive("data/linked"));
  }

  // The disposition decides whether the file may be created or emptied; the flags carry the choice
  // of not following links.
  static HANDLE OpenForWriting(const char16_t* path, DWORD disposition, DWORD flags) {
    return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags,
                       nullptr);
  }

  static DWORD FoundAttributes(const char16_t* path) {
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(path, &data);
    // A search without a match returns the marker value that GetFileAttributesW also uses for
    // failure.
    if (find == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
    FindClose(find);
    return data.dwFileAttributes;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(LinkRefusal, NoFollowOpenRefusesALinkAndLeavesItsTarget) {
  // CREATE_ALWAYS and TRUNCATE_EXISTING are the risky ones, as they would empty the target before
  // the caller has written anything. The refusal must therefore come before any such change.
  for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    SCOPED_TRACE(disposition);
    EXPECT_EQ(OpenForWriting(u"C:\\data\\link.txt", disposition, FILE_FLAG_OPEN_REPARSE_POINT), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_EQ(ReadPosixFile(root_.c_drive("data/victim.txt")), "keep");
  // The link must not have been swapped for a new regular file either, which CREATE_ALWAYS could
  // do.
  EXPECT_TRUE(fs::is_symlink(root_.c_drive("data/link.txt")));

  // A plain file opens and is made as before.
  for (const char16_t* path : {u"C:\\data\\victim.txt", u"C:\\data\\new.txt"}) {
    // OPEN_ALWAYS covers both paths: victim.txt exists and is opened, new.txt does not and is
    // created.
    HANDLE file = OpenForWriting(path, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  // Without the flag a link is followed, as Windows follows it.
  HANDLE followed = OpenForWriting(u"C:\\data\\link.txt", OPEN_EXISTING, 0);
  EXPECT_NE(followed, INVALID_HANDLE_VALUE);
  CloseHandle(followed);
}

TEST_F(LinkRefusal, FindMarksLinksAsReparsePoints) {
  EXPECT_EQ(FoundAttributes(u"C:\\data\\real"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // The directory bit comes from the target and the reparse bit from the link, so code walking a
  // tree can see the folder and still decide not to enter it.
  EXPECT_EQ(FoundAttributes(u"C:\\data\\linked"),
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  EXPECT_EQ(FoundAttributes(u"C:\\data\\link.txt") & FILE_ATTRIBUTE_REPARSE_POINT,
            static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT));
  // The counterpart: a regular file must not carry the bit, or callers would skip ordinary files
  // as links.
  EXPECT_EQ(FoundAttributes(u"C:\\data\\victim.txt") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  // The same in a wildcard search.
  EXPECT_EQ(FoundAttributes(u"C:\\data\\linke*"),
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

}  // namespace
