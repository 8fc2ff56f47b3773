// CreateFileW and the calls on an open file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <win/windows.h>

#include "file_test_util.h"
#include "support/machine_root.h"

namespace {

class FileHandle : public ::testing::Test {
 protected:
  HANDLE Open(const char16_t* path, DWORD access, DWORD disposition, DWORD share = FILE_SHARE_READ,
              DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileW(path, access, share, nullptr, disposition, attributes, nullptr);
  }
  // Asks for n bytes and returns those that arrived. The string is cut to the count reported, so a
  // short read or the end of the file shows as a shorter or empty string.
  std::string Read(HANDLE h, DWORD n) {
    std::string bytes(n, '\0');
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, bytes.data(), n, &got, nullptr));
    bytes.resize(got);
    return bytes;
  }
  qvtest::TempMachineRoot root_;
};

TEST_F(FileHandle, DispositionsFollowWindows) {
  const std::string existing = root_.c_drive("exists.txt");
  // Each disposition is tried with and without the file. A null contents_after means that no file
  // is expected, and the contents are not checked.
  const struct {
    DWORD disposition;
    bool file_exists;
    bool opens;
    DWORD last_error;
    const char* contents_after;  // of exists.txt, or of the new file
  } cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
  };
  for (const auto& c : cases) {
    // Every case starts without the file, whatever the one before left behind.
    std::filesystem::remove(existing);
    if (c.file_exists) WritePosixFile(existing, "old");
    // A value no case expects, so ERROR_SUCCESS can only pass if the call itself sets the last
    // error.
    SetLastError(1234);
    // The path differs in case from exists.txt on disk, so finding the file depends on a lookup
    // that ignores case.
    HANDLE h = Open(u"C:\\EXISTS.txt", GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << "disposition " << c.disposition << " exists " << c.file_exists;
    EXPECT_EQ(GetLastError(), c.last_error) << "disposition " << c.disposition << " exists " << c.file_exists;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (c.contents_after) {
      // An existing file keeps its spelling on disk, while a new one takes the spelling of the
      // request; the host file has to be read under the right one.
      const std::string name = c.file_exists ? existing : root_.c_drive("EXISTS.txt");
      EXPECT_EQ(ReadPosixFile(name), c.contents_after) << "disposition " << c.disposition;
      // Removes the file a creating case made under the other spelling, which the remove at the
      // top of the loop does not name.
      std::filesystem::remove(root_.c_drive("EXISTS.txt"));
    }
  }
}

TEST_F(FileHandle, OpenFailuresCarryWindowsErrors) {
  std::filesystem::create_directories(root_.c_drive("dir"));
  WritePosixFile(root_.c_drive("ro.txt"), "r");
  chmod(root_.c_drive("ro.txt").c_str(), 0444);
  // The cases separate a missing directory from a refused file and from bad arguments.
  // TRUNCATE_EXISTING with read access alone is an invalid parameter, not a denied access, and 9
  // is no disposition at all.
  const struct {
    const char16_t* path;
    DWORD access, disposition, error;
  } cases[] = {
      {u"C:\\missing\\x.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {u"C:\\missing\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"C:\\dir", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"C:\\ro.txt", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"C:\\ro.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {u"C:\\ro.txt", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {u"C:\\ro.txt", GENERIC_READ, 9, ERROR_INVALID_PARAMETER},
      {u"C:\\bad|name", GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_NAME},
      {u"relative.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.path, c.access, c.disposition), INVALID_HANDLE_VALUE);
    // The message narrows the first four characters of the path, enough to tell the cases apart.
    EXPECT_EQ(GetLastError(), c.error) << std::string(c.path, c.path + 4) << " disposition " << c.disposition;
  }
  EXPECT_EQ(ReadPosixFile(root_.c_drive("ro.txt")), "r") << "a refused CREATE_ALWAYS truncates nothing";
  // The read-only file still opens for reading, and the attribute and scan flags passed along do
  // not get in the way.
  HANDLE h = Open(u"C:\\ro.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ,
                  FILE_ATTRIBUTE_READONLY | FILE_FLAG_SEQUENTIAL_SCAN);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read(h, 10), "r");
  CloseHandle(h);
}

TEST_F(FileHandle, ShareModesOfOpenFilesAreEnforced) {
  WritePosixFile(root_.c_drive("log.txt"), "data");
  // A share mode of 0 refuses every further open while this handle lives, even one that shares
  // reading and writing itself.
  HANDLE exclusive = Open(u"C:\\log.txt", GENERIC_WRITE, OPEN_ALWAYS, 0);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(u"C:\\log.txt", GENERIC_WRITE, CREATE_ALWAYS, FILE_SHARE_READ | FILE_SHARE_WRITE),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadPosixFile(root_.c_drive("log.txt")), "data") << "the refused open must not truncate";
  CloseHandle(exclusive);

  // Sharing is checked both ways: the new access against what the open handle shares, and the new
  // share mode against the access already held. The opens below fail on one side at a time.
  HANDLE writer = Open(u"C:\\log.txt", GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  HANDLE reader = Open(u"C:\\log.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(u"C:\\log.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ), INVALID_HANDLE_VALUE)
      << "a reader that does not share writing conflicts with the open writer";
  EXPECT_EQ(Open(u"C:\\log.txt", GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE),
            INVALID_HANDLE_VALUE)
      << "the writer does not share writing";
  CloseHandle(reader);
  CloseHandle(writer);
}

TEST_F(FileHandle, ReadsWritesAndMovesThePointer) {
  HANDLE h = Open(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &written, nullptr));
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);
  // A move by 0 from the current position is how the pointer is queried; after the write it stands
  // at 10.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 10u);
  EXPECT_EQ(Read(h, 4), "") << "at the end a read succeeds with 0 bytes";
  // Four back from the end of 10 bytes is 6, and from there a read of 100 gets only the four bytes
  // left.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  EXPECT_EQ(Read(h, 100), "6789");
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  // Counts from the 2 set just before, giving 5; the two bytes read next leave the pointer at 7.
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_CURRENT), 5u);
  EXPECT_EQ(Read(h, 2), "56");

  // 7 - 100 would lie before the start of the file.
  EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 7u) << "a failed move keeps the position";
  // 7 here is the move method, which is none of FILE_BEGIN, FILE_CURRENT and FILE_END.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);

  LONG high = 1;  // 4 GiB + 3: beyond 32 bits only with a high part
  // The target is 1 * 2^32 + 3 = 4294967299; the low half is returned and the high half written
  // back through the pointer.
  EXPECT_EQ(SetFilePointer(h, 3, &high, FILE_BEGIN), 3u);
  EXPECT_EQ(high, 1);
  // The position no longer fits in 32 bits, and without a high part to receive the rest the query
  // fails.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  LARGE_INTEGER to{}, now{};
  to.QuadPart = 4;
  ASSERT_TRUE(SetFilePointerEx(h, to, &now, FILE_BEGIN));
  EXPECT_EQ(now.QuadPart, 4);
  // Cuts the file at the pointer, so the 10 bytes become 4. The far seek above wrote nothing and
  // did not extend the file.
  ASSERT_TRUE(SetEndOfFile(h));
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 4);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(ReadPosixFile(root_.c_drive("data.bin")), "0123");
}

TEST_F(FileHandle, AccessAndHandlesAreChecked) {
  HANDLE w = Open(u"C:\\w.txt", GENERIC_WRITE, CREATE_ALWAYS);
  char byte;
  // Non-zero at first, so the 0 expected after the refused read shows that the count is reset.
  DWORD n = 5;
  EXPECT_FALSE(ReadFile(w, &byte, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(n, 0u);
  CloseHandle(w);
  HANDLE r = Open(u"C:\\w.txt", GENERIC_READ, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  EXPECT_FALSE(SetEndOfFile(r));
  FILETIME t{};
  // A time to set is given, so the refusal comes from the handle lacking write access.
  EXPECT_FALSE(SetFileTime(r, nullptr, nullptr, &t));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(r));
  // r keeps its old value after the close; a second close and a read through it must both report
  // an invalid handle.
  EXPECT_FALSE(CloseHandle(r));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReadFile(r, &byte, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(FileHandle, FileTimesAreFiletimesOfTheFile) {
  HANDLE h = Open(u"C:\\t.txt", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 2020-05-17 10:11:12.3456789 UTC
  const ULONGLONG ticks = 116444736000000000ULL + 1589710272ULL * 10000000ULL + 3456789ULL;
  // A FILETIME counts 100 ns ticks from 1601. The first term above reaches 1970, the second adds
  // the Unix seconds and the third the fraction; the 64-bit sum is split into low and high halves.
  const FILETIME set{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  // Only the write time is passed; null leaves the creation and access times alone.
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &set));
  FILETIME creation{}, access{}, write{};
  ASSERT_TRUE(GetFileTime(h, &creation, &access, &write));
  EXPECT_EQ(write.dwLowDateTime, set.dwLowDateTime);
  EXPECT_EQ(write.dwHighDateTime, set.dwHighDateTime);
  CloseHandle(h);
  struct stat st {};
  ASSERT_EQ(stat(root_.c_drive("t.txt").c_str(), &st), 0);
  // The host's time must agree to the last tick: 3456789 ticks of 100 ns are 345678900 ns, so a
  // store rounded to seconds or microseconds would fail.
  EXPECT_EQ(st.st_mtim.tv_sec, 1589710272);
  EXPECT_EQ(st.st_mtim.tv_nsec, 345678900);
}

}  // namespace
