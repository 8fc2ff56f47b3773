// Folders, attributes, deleting, moving and copying by name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <win/windows.h>

#include "file_test_util.h"
#include "support/machine_root.h"

namespace {

// Runs the Win32 calls that create, remove, move, copy or mark files by name against a temporary
// folder tree that stands in for the drives. The tests prepare files through POSIX helpers or
// through the Win32 calls themselves, then check the result, the last error and often the state on
// disk. GetLastError() has to be read straight after the failing call, before another call can
// change it. Each test gets a fresh root, but steps inside one test build on each other, so
// reordering them changes what later checks mean.
class FileOperations : public ::testing::Test {
 protected:
  // Looks at the disk directly, past the Windows name matching, so on a case-sensitive file system
  // the spelling must be exact.
  bool Exists(const std::string& relative) { return std::filesystem::exists(root_.c_drive(relative)); }
  qvtest::TempMachineRoot root_;
};

TEST_F(FileOperations, CreatesAndRemovesFolders) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\DEBUG_LOG", nullptr));
  EXPECT_TRUE(Exists("DEBUG_LOG"));
  // The lower-case spelling must collide with DEBUG_LOG, or two folders would exist that Windows
  // callers cannot tell apart.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\debug_log", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only one level is made per call: C:\a is missing, so b has no parent and the error is about
  // the path.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // One file inside is enough to make the folder non-empty for the next check.
  WritePosixFile(root_.c_drive("DEBUG_LOG/DEBUG_LOG.txt"), "x");
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\DEBUG_LOG"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\DEBUG_LOG\\DEBUG_LOG.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  // Also proves that the refused RemoveDirectoryW calls left the file there; the folder can only
  // go once this succeeds.
  ASSERT_TRUE(DeleteFileW(u"C:\\DEBUG_LOG\\debug_log.TXT"));
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\DEBUG_LOG"));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\DEBUG_LOG"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The folder "d" under the machine root is drive D:, so the next call targets a drive root,
  // which must be refused even when it is empty.
  std::filesystem::create_directories(root_.path() + "/d");
  EXPECT_FALSE(RemoveDirectoryW(u"D:\\"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FileOperations, AttributesKeepTheReadOnlyBit) {
  WritePosixFile(root_.c_drive("f.txt"), "x");
  EXPECT_EQ(GetFileAttributesW(u"C:\\F.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Windows"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // ARCHIVE is accepted but not kept: the file reads back as READONLY alone, since only the write
  // permission on disk carries the state.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  struct stat st {};
  stat(root_.c_drive("f.txt").c_str(), &st);
  // Read-only means that no write bit is left for owner, group or others.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_TRUE(SetFileAttributesW(u"C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  // A missing last name gives "file not found", while a missing folder on the way, as in
  // C:\none\x.txt below, gives "path not found".
  EXPECT_EQ(GetFileAttributesW(u"C:\\none.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"C:\\none\\x.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileOperations, DeleteRefusesFoldersReadOnlyAndUnsharedOpenFiles) {
  WritePosixFile(root_.c_drive("ro.txt"), "x");
  WritePosixFile(root_.c_drive("open.txt"), "x");
  // Marked through the Windows call, so the refusal below rests on the same bit that
  // GetFileAttributesW reports.
  SetFileAttributesW(u"C:\\ro.txt", FILE_ATTRIBUTE_READONLY);
  const struct {
    const char16_t* path;
    DWORD error;
  } cases[] = {{u"C:\\Windows", ERROR_ACCESS_DENIED},
               {u"C:\\ro.txt", ERROR_ACCESS_DENIED},
               {u"C:\\none.txt", ERROR_FILE_NOT_FOUND},
               {u"C:\\none\\x.txt", ERROR_PATH_NOT_FOUND}};
  for (const auto& c : cases) {
    EXPECT_FALSE(DeleteFileW(c.path));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_TRUE(Exists("ro.txt"));

  // This handle shares reading but not deletion, so deleting by name must fail for as long as it
  // is open.
  HANDLE h = CreateFileW(u"C:\\open.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(DeleteFileW(u"C:\\open.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  // With FILE_SHARE_DELETE the name disappears at once: the check that it is gone runs while the
  // handle is still open.
  h = CreateFileW(u"C:\\open.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                  nullptr);
  EXPECT_TRUE(DeleteFileW(u"C:\\open.txt"));
  EXPECT_FALSE(Exists("open.txt"));
  CloseHandle(h);
}

TEST_F(FileOperations, MoveReplacesOnlyWhenAsked) {
  WritePosixFile(root_.c_drive("a.txt"), "A");
  WritePosixFile(root_.c_drive("b.txt"), "B");
  // B.TXT has to be recognised as the existing b.txt; a case-sensitive lookup would see a free
  // name and let the move through.
  EXPECT_FALSE(MoveFileExW(u"C:\\a.txt", u"C:\\B.TXT", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExW(u"C:\\a.txt", u"C:\\B.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Exists("a.txt"));
  // The content "A" under the name b.txt shows that the replaced file kept its spelling on disk,
  // although the call said B.TXT.
  EXPECT_EQ(ReadPosixFile(root_.c_drive("b.txt")), "A");
  ASSERT_TRUE(MoveFileExW(u"C:\\b.txt", u"C:\\Windows\\Moved.txt", 0));
  // The target matches the source itself when case is ignored, so it must not count as an existing
  // file; no replace flag is given.
  ASSERT_TRUE(MoveFileExW(u"C:\\Windows\\moved.txt", u"C:\\Windows\\MOVED.txt", 0)) << "a change of case only";
  EXPECT_TRUE(Exists("Windows/MOVED.txt"));
  EXPECT_FALSE(Exists("Windows/Moved.txt"));

  WritePosixFile(root_.c_drive("ro.txt"), "R");
  SetFileAttributesW(u"C:\\ro.txt", FILE_ATTRIBUTE_READONLY);
  // MOVEFILE_REPLACE_EXISTING does not override the read-only mark of the target.
  EXPECT_FALSE(MoveFileExW(u"C:\\Windows\\MOVED.txt", u"C:\\ro.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A folder is never replaced by a file, with or without the flag.
  EXPECT_FALSE(MoveFileExW(u"C:\\ro.txt", u"C:\\Windows", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(MoveFileExW(u"C:\\none.txt", u"C:\\x.txt", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A FIFO and a character device of the test's own, in its scratch folder:
// neither is replaced by a rename nor removed as a file.
TEST_F(FileOperations, ADeviceOrFifoIsNeverReplacedOrRemoved) {
  struct Case {
    const char* name;
    mode_t type;
  };
  for (const Case c : {Case{"pipe", S_IFIFO}, Case{"device", S_IFCHR}}) {
    SCOPED_TRACE(c.name);
    const std::string posix = root_.c_drive(c.name);
    // The device numbers matter only for S_IFCHR; mknod ignores them for a FIFO. Making a device
    // usually needs privileges, so a failure is accepted for that case alone.
    if (mknod(posix.c_str(), c.type | 0600, makedev(1, 3)) != 0) {
      EXPECT_EQ(c.type, static_cast<mode_t>(S_IFCHR)) << "a FIFO can always be made";
      continue;  // no right to make devices here: the FIFO case still runs
    }
    // Widens the name character by character, which is correct for ASCII names such as these.
    const std::u16string windows = u"C:\\" + std::u16string(c.name, c.name + strlen(c.name));
    EXPECT_EQ(GetFileAttributesW(windows.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DEVICE));
    // Written again on each pass, so that both cases start with a source file that exists.
    WritePosixFile(root_.c_drive("new.txt"), "N");
    EXPECT_FALSE(MoveFileExW(u"C:\\new.txt", windows.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadPosixFile(root_.c_drive("new.txt")), "N") << "the source stays where it was";
    EXPECT_FALSE(DeleteFileW(windows.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    struct stat st {};
    // lstat examines the node without opening it; opening a FIFO for reading could wait for a
    // writer. The type bits must still be those it was made with.
    ASSERT_EQ(lstat(posix.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
  }
}

TEST_F(FileOperations, CopyKeepsContentsWriteTimeAndReadOnlyBit) {
  std::string big(200000, '\0');
  // The pattern runs through all 256 byte values, zero included: index 37 gives 259, stored as 3.
  // A copy that stopped at a zero byte or changed line ends would show.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WritePosixFile(root_.c_drive("src.bin"), big);
  SetFileAttributesW(u"C:\\src.bin", FILE_ATTRIBUTE_READONLY);
  // TRUE forbids overwriting, which is no obstacle here because dst.bin does not exist yet.
  ASSERT_TRUE(CopyFileW(u"C:\\SRC.bin", u"C:\\dst.bin", TRUE));
  EXPECT_EQ(ReadPosixFile(root_.c_drive("dst.bin")), big);
  EXPECT_EQ(GetFileAttributesW(u"C:\\dst.bin"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  struct stat a {
  }, b{};
  stat(root_.c_drive("src.bin").c_str(), &a);
  stat(root_.c_drive("dst.bin").c_str(), &b);
  EXPECT_EQ(a.st_mtim.tv_sec, b.st_mtim.tv_sec);
  // FILETIME counts in steps of 100 ns, so finer digits may be lost in the copy and are left out
  // of the comparison.
  EXPECT_EQ(a.st_mtim.tv_nsec / 100, b.st_mtim.tv_nsec / 100);

  WritePosixFile(root_.c_drive("other.bin"), "o");
  EXPECT_FALSE(CopyFileW(u"C:\\src.bin", u"C:\\other.bin", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(CopyFileW(u"C:\\src.bin", u"C:\\dst.bin", FALSE)) << "the read-only copy cannot be replaced";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The same call with FALSE replaces the one-byte file, and the comparison below shows that the
  // whole content arrived.
  ASSERT_TRUE(CopyFileW(u"C:\\src.bin", u"C:\\other.bin", FALSE));
  EXPECT_EQ(ReadPosixFile(root_.c_drive("other.bin")), big);
  EXPECT_FALSE(CopyFileW(u"C:\\none.bin", u"C:\\x.bin", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A copy without a source must fail before it creates the destination.
  EXPECT_FALSE(Exists("x.bin"));
}

}  // namespace
