/*
 * Checks the life of a job's temporary file: creation with a registry record, reads and seeks
 * bounded by the written size, the box shown on a write error, and the purge of leftovers. The
 * tests share a fixture that resets the state under a temporary machine root and deletes its file
 * afterwards. Small helpers look at the registry and the disk directly, so a result code is backed
 * by what is really there.
 */
#include "render/pclxl/temp_file_state.h"

#include <gtest/gtest.h>

#include <string>

#include <win/testing.h>
#include <win/winreg.h>
#include <win/winuser.h>

#include "render/pclxl/output_state.h"
#include "support/machine_root.h"

namespace {

// A backslash separates keys in the registry, so the path's own are turned into slashes and the
// whole path becomes one key name: c:\x\QVP1.tmp is looked up as TempFile\c:/x/QVP1.tmp below the
// base key.
std::u16string RecordKey(std::u16string path) {
  for (auto& c : path)
    if (c == u'\\') c = u'/';
  return std::u16string(Qvpf::TempFileBaseKey()) + u"TempFile\\" + path;
}

bool HasRecord(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, RecordKey(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The handle is closed again, which leaves the file unheld; the purge test needs that. A failed
// ASSERT leaves only this helper, not the calling test.
void MakeFile(const std::u16string& path) {
  HANDLE file = Qvpf::OpenJobFile(path.c_str(), Qvpf::kJobFileCreateAlways);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

class TempFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Qvpf::ResetTempFileState(&state_, false, nullptr); }
  // Runs before the members are destroyed, so the file goes while the machine root still exists.
  void TearDown() override { Qvpf::DeleteTempFile(&state_); }
  qvtest::TempMachineRoot root_;
  Qvpf::TempFileState state_{};
};

TEST_F(TempFileTest, CreatedFileLivesInThePrivateFolderUnderTheDriversPatternAndIsRecorded) {
  ASSERT_EQ(Qvpf::CreateSpoolTempFile(&state_), 0);
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder, MAX_PATH));
  const std::u16string name(state_.fileName);
  // Searching backwards from position 0 can match only there, which makes this a test for a
  // prefix.
  ASSERT_EQ(name.rfind(folder, 0), 0u);
  const std::u16string leaf = name.substr(std::u16string(folder).size());
  EXPECT_EQ(leaf.substr(0, 3), u"QVP");
  EXPECT_EQ(leaf.substr(leaf.size() - 4), u".tmp");
  EXPECT_TRUE(HasRecord(name));

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, RecordKey(name).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR value[64] = {};
  // The size is in bytes, 128 here; the text needs 44 with its terminator.
  DWORD size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::u16string text(value);
  ASSERT_EQ(text.size(), 21u);  // "[yyyy,mm/dd,hh:mm:ss]"
  EXPECT_EQ(text[0], u'[');
  EXPECT_EQ(text[5], u',');
  EXPECT_EQ(text[8], u'/');

  // One call has to remove both the file and its record. TearDown then deletes again on a state
  // whose file is already gone.
  EXPECT_EQ(Qvpf::DeleteTempFile(&state_), 0);
  EXPECT_FALSE(Exists(name));
  EXPECT_FALSE(HasRecord(name));
}

TEST_F(TempFileTest, ReadsAndSeeksStayInsideTheWrittenSize) {
  ASSERT_EQ(Qvpf::CreateSpoolTempFile(&state_), 0);
  ASSERT_EQ(Qvpf::WriteTempFile(&state_, "0123456789", 10), 10);
  EXPECT_EQ(Qvpf::GetTempFileSize(&state_), 10);
  char buffer[8];
  ASSERT_EQ(Qvpf::SeekTempFile(&state_, 6), 6);
  // Four bytes remain after position 6, so a read of 8 is refused whole instead of shortened. The
  // position stays put, as the next read still gets "6789".
  EXPECT_EQ(Qvpf::ReadTempFile(&state_, buffer, 8), -1);
  EXPECT_EQ(Qvpf::ReadTempFile(&state_, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // A position equal to the size is valid, one past it is not.
  EXPECT_EQ(Qvpf::SeekTempFile(&state_, 10), 10);
  EXPECT_EQ(Qvpf::SeekTempFile(&state_, 11), -1);
  EXPECT_EQ(Qvpf::SeekTempFile(&state_, -1), -1);
  EXPECT_EQ(Qvpf::SeekTempFileEnd(&state_), 10);
  EXPECT_EQ(Qvpf::WriteTempFile(&state_, nullptr, 0), 0);
  EXPECT_EQ(Qvpf::WriteTempFile(&state_, nullptr, 1), -1);
}

TEST_F(TempFileTest, StateWithoutAFileRefusesEveryUse) {
  char byte = 0;
  EXPECT_EQ(Qvpf::WriteTempFile(&state_, "x", 1), -1);
  EXPECT_EQ(Qvpf::ReadTempFile(&state_, &byte, 1), -1);
  EXPECT_EQ(Qvpf::SeekTempFile(&state_, 0), -1);
  EXPECT_EQ(Qvpf::GetTempFileSize(&state_), -1);
  EXPECT_EQ(Qvpf::WriteTempFile(nullptr, "x", 1), -1);
  EXPECT_EQ(Qvpf::ReportWriteError(nullptr), IDCANCEL);
}

TEST_F(TempFileTest, RetryBoxNamesTheDriveOrASpace) {
  const struct {
    const char16_t* name;
    const char16_t* drive;
  } cases[] = {{u"c:\\x\\QVP1.tmp", u" C drive"}, {u"\\\\server\\share\\QVP1.tmp", u"   drive"}};
  for (const auto& c : cases) {
    // copy writes no terminator. The second name is longer than the first, 23 characters against
    // 13, so nothing of the first is left behind it.
    std::u16string(c.name).copy(state_.fileName, MAX_PATH - 1);
    // The answer has to be queued first, because the box opens and closes inside the call.
    qvtest::ui::AnswerNextMessageBox(IDOK);
    EXPECT_EQ(Qvpf::ReportWriteError(&state_), IDOK);
    const auto boxes = qvtest::ui::MessageBoxLog();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find(std::u16string(u"space on") + c.drive), std::u16string::npos);
    EXPECT_EQ(boxes.back().type, UINT(MB_SETFOREGROUND | MB_ICONINFORMATION | MB_OKCANCEL));
    // Takes the made-up name out of the state before TearDown calls DeleteTempFile on it.
    state_.fileName[0] = 0;
  }
}

TEST_F(TempFileTest, PurgeDeletesOnlyTheDriversOwnUnheldFilesAndDropsOtherRecords) {
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder, MAX_PATH));
  const std::u16string stale = std::u16string(folder) + u"QVP1A2B.tmp";
  const std::u16string gone = std::u16string(folder) + u"QVP0001.tmp";
  const std::u16string foreign = u"C:\\keep.txt";
  const std::u16string foreignPattern = u"C:\\QVP0002.tmp";
  // The path in gone gets a record below but no file, the case of a file that vanished before the
  // purge.
  for (const auto& path : {stale, foreign, foreignPattern}) MakeFile(path);
  ASSERT_EQ(Qvpf::CreateSpoolTempFile(&state_), 0);  // a running job holds its file
  for (const auto& path : {stale, gone, foreign, foreignPattern}) ASSERT_EQ(Qvpf::RegisterJobTempFile(path.c_str()), 0);

  // Of the recorded files only stale meets all conditions: private folder, QVP name, no open
  // handle. foreignPattern has a fitting name in the wrong folder and survives, yet its record
  // goes like the others.
  EXPECT_EQ(Qvpf::PurgeStaleJobFiles(), 0);
  EXPECT_FALSE(Exists(stale));
  EXPECT_TRUE(Exists(foreign));
  EXPECT_TRUE(Exists(foreignPattern));
  EXPECT_TRUE(Exists(state_.fileName));
  for (const auto& path : {stale, gone, foreign, foreignPattern}) EXPECT_FALSE(HasRecord(path));
}

// Points TMP and TEMP elsewhere while it lives.
class ScopedTempVariables {
 public:
  explicit ScopedTempVariables(LPCWSTR value) {
    for (int i = 0; i < 2; ++i) {
      // The old value is saved before it is overwritten; a result of 0 marks a variable with
      // nothing to put back.
      had_[i] = GetEnvironmentVariableW(kNames[i], saved_[i], MAX_PATH) != 0;
      SetEnvironmentVariableW(kNames[i], value);
    }
  }
  ~ScopedTempVariables() {
    // A null value removes the variable, so one that was absent does not come back as an empty
    // one.
    for (int i = 0; i < 2; ++i) SetEnvironmentVariableW(kNames[i], had_[i] ? saved_[i] : nullptr);
  }

 private:
  static constexpr LPCWSTR kNames[2] = {u"TMP", u"TEMP"};
  WCHAR saved_[2][MAX_PATH] = {};
  bool had_[2] = {};
};

TEST_F(TempFileTest, NoPrivateFolderMeansNoFileAndNoFixedFallBack) {
  ScopedTempVariables missing(u"C:\\missing\\deeper\\");
  // Starts non-empty, so the check below proves that the failing call cleared the name.
  WCHAR name[MAX_PATH] = {u'x'};
  EXPECT_EQ(Qvpf::MakeTempFileName(name), 0);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(Qvpf::CreateSpoolTempFile(&state_), -1);
  EXPECT_FALSE(Exists(u"c:\\qvmrq.tmp"));
}

TEST_F(TempFileTest, BaseKeyTakesOnlyAKeyThatFits) {
  // Copied into a string, since the setter may change what the returned pointer shows.
  const std::u16string old = Qvpf::TempFileBaseKey();
  EXPECT_FALSE(Qvpf::SetTempFileBaseKey(u"Software\\NoBackslash"));
  // The key ends in a backslash as required, so only its 131 characters can be the reason for the
  // refusal.
  EXPECT_FALSE(Qvpf::SetTempFileBaseKey(std::u16string(130, u'a').append(u"\\").c_str()));
  EXPECT_EQ(Qvpf::TempFileBaseKey(), old);
  EXPECT_TRUE(Qvpf::SetTempFileBaseKey(u"Software\\Other\\"));
  EXPECT_EQ(std::u16string(Qvpf::TempFileBaseKey()), u"Software\\Other\\");
  // The base key outlives the test, so the old one is put back for those that follow.
  EXPECT_TRUE(Qvpf::SetTempFileBaseKey(old.c_str()));
}

}  // namespace
