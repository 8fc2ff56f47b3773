// Document-property files: made in the driver's private temporary folder, indexed with
// the sheet window that made them, and purged once their sheet is closed and
// they are about five days old.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winuser.h>

#include "framework/description/private_temp_folder.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CDocPropFile;
using Qvpf::DocPropIndexEntry;

constexpr char16_t kIndexKey[] = u"Software\\QV\\Print Driver Data\\TempFile";
// Both handles are made-up numbers that only have to differ: an index entry records the module of
// the sheet, so a page's module found there would show that the wrong window was looked up.
const HINSTANCE kSheetModule = reinterpret_cast<HINSTANCE>(0x5A0000);
const HINSTANCE kPageModule = reinterpret_cast<HINSTANCE>(0x7B0000);
// FILETIME counts steps of 100 nanoseconds, 10,000,000 to the second, so a day is 864,000,000,000
// steps.
constexpr ULONGLONG kDay = 24ull * 60 * 60 * 10'000'000;

// Widens a handle to the 64-bit form in which index entries keep windows and modules.
ULONGLONG HandleValue(const void* handle) { return reinterpret_cast<ULONG_PTR>(handle); }

struct IndexValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// The value's name is the document file's full path. The first query only asks for the size, the
// second fetches the bytes. A missing key and a missing value both give nullopt, so callers cannot
// tell them apart.
std::optional<IndexValue> ReadIndexValue(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kIndexKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  IndexValue value;
  DWORD size = 0;
  LSTATUS rc = RegQueryValueExW(key, path.c_str(), nullptr, &value.type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    value.data.resize(size);
    rc = RegQueryValueExW(key, path.c_str(), nullptr, &value.type, value.data.data(), &size);
  }
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return value;
}

// Replaces the entry that Create made for the path, which lets a test forge its owner, type or
// length. The key is created if it does not exist yet.
void WriteIndexValue(const std::u16string& path, DWORD type, const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kIndexKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, path.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
  RegCloseKey(key);
}

std::vector<BYTE> EntryBytes(ULONGLONG window, ULONGLONG instance) {
  const DocPropIndexEntry entry{window, instance};
  const auto* bytes = reinterpret_cast<const BYTE*>(&entry);
  return std::vector<BYTE>(bytes, bytes + sizeof entry);
}

bool FileIsThere(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class DocPropFile : public testing::Test {
 protected:
  // Ages are measured against this clock, set to noon on 10 March 2024, so the time a test takes
  // to run cannot move a file across the purge limit.
  DocPropFile() { qvtest::SetClock(SYSTEMTIME{2024, 3, 0, 10, 12, 0, 0, 0}); }
  ~DocPropFile() override {
    // A sheet that a test has already closed is still listed here; destroying it again just fails,
    // and the result is ignored. Pages need no list of their own, because a child window goes with
    // its parent.
    for (HWND window : windows_) DestroyWindow(window);
  }

  // A page inside a sheet; the sheet's module differs from the page's.
  HWND SheetPage(HWND& sheet) {
    sheet = qvtest::CreateTestWindow(nullptr, kSheetModule, u"Sheet");
    windows_.push_back(sheet);
    return qvtest::CreateTestWindow(sheet, kPageModule, u"Page");
  }

  // Opens a new sheet on each call and overwrites the caller's handle. The earlier sheet stays
  // open until the fixture ends, unless the test closes it.
  std::u16string CreateFor(HWND& sheet) {
    std::u16string path = files_.Create(SheetPage(sheet));
    EXPECT_FALSE(path.empty());
    return path;
  }

  // Last written that many days before the (fixed) clock; negative days lie ahead.
  static void AgeFile(const std::u16string& path, double days) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // The product is negative for days ahead, and converting a negative double straight to an
    // unsigned type is undefined, so it passes through a signed integer. For -6 days,
    // -5,184,000,000,000 wraps as unsigned, and subtracting it moves the time six days forward.
    const ULONGLONG when = ((ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime) -
                           static_cast<ULONGLONG>(static_cast<long long>(days * kDay));
    const FILETIME written{static_cast<DWORD>(when), static_cast<DWORD>(when >> 32)};
    // Share mode 0 makes this open fail if Create still held the file. The handle is closed again
    // below because an open one would keep the purge from deleting the file.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
  }

  // Must stay ahead of files_, whose initializer takes the printer from it.
  qvtest::SamplePrinterMachine machine_;
  CDocPropFile files_{machine_.printer()};
  std::vector<HWND> windows_;
};

TEST_F(DocPropFile, CreateMakesAnEmptyPrivateFileIndexedWithTheSheetWindow) {
  HWND sheet = nullptr;
  const std::u16string path = CreateFor(sheet);
  std::u16string folder;
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // folder has to end in its separator, as the rest of the path must begin directly with "qv".
  ASSERT_EQ(path.rfind(folder, 0), 0u) << "in the driver's private temporary folder";
  const std::u16string name = path.substr(folder.size());
  EXPECT_EQ(name.rfind(u"qv", 0), 0u);
  EXPECT_EQ(name.substr(name.size() - 4), u".tmp");
  EXPECT_TRUE(FileIsThere(path));
  EXPECT_TRUE(files_.IsOwnFile(path));

  const std::optional<IndexValue> value = ReadIndexValue(path);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, static_cast<DWORD>(REG_BINARY));
  // Create was given the page, yet the entry must name the sheet around it and the sheet's module.
  EXPECT_EQ(value->data, EntryBytes(HandleValue(sheet), HandleValue(kSheetModule)));

  std::map<std::u16string, DocPropIndexEntry> entries;
  ASSERT_TRUE(files_.EnumIndexEntries(entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.begin()->first, path);
  EXPECT_EQ(entries.begin()->second.window, HandleValue(sheet));
  EXPECT_EQ(entries.begin()->second.instance, HandleValue(kSheetModule));

  EXPECT_NE(CreateFor(sheet), path) << "each sheet page gets a file of its own";
}

TEST_F(DocPropFile, CreateFailsWithoutAUsableTemporaryFolder) {
  // One folder does not exist; the other, at 303 characters, is longer than MAX_PATH. TMP is the
  // first variable Windows consults for the temporary folder.
  for (const std::u16string& folder : {std::u16string(u"C:\\No\\Such\\Folder"), u"C:\\" + std::u16string(300, u'a')}) {
    ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", folder.c_str()));
    HWND sheet = nullptr;
    EXPECT_EQ(files_.Create(SheetPage(sheet)), u"");
  }
  std::map<std::u16string, DocPropIndexEntry> entries;
  EXPECT_FALSE(files_.EnumIndexEntries(entries)) << "nothing was indexed";
  EXPECT_TRUE(entries.empty());
}

// kHandleReused stands for a window handle that now belongs to another module's window: the window
// exists, but the recorded module no longer matches.
enum class Owner { kOpen, kClosed, kHandleReused };

// The text in what becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct PurgeCase {
  const char* what;
  Owner owner;
  double days;
  bool removed;
};

// WithParamInterface adds just the parameter, since DocPropFile already brings in testing::Test.
class DocPropPurge : public DocPropFile, public testing::WithParamInterface<PurgeCase> {};

TEST_P(DocPropPurge, RemovesOldFilesOfClosedSheetsOnly) {
  const PurgeCase& c = GetParam();
  HWND sheet = nullptr;
  const std::u16string path = CreateFor(sheet);
  // Opened before the first sheet is closed, so it cannot be given that sheet's handle value.
  HWND keptSheet = nullptr;
  const std::u16string kept = CreateFor(keptSheet);  // a sheet still open, as old as the other
  AgeFile(path, c.days);
  AgeFile(kept, c.days);
  if (c.owner == Owner::kClosed) DestroyWindow(sheet);
  if (c.owner == Owner::kHandleReused)
    WriteIndexValue(path, REG_BINARY, EntryBytes(HandleValue(sheet), HandleValue(kPageModule)));

  files_.PurgeStaleEntries();
  EXPECT_EQ(FileIsThere(path), !c.removed);
  EXPECT_EQ(ReadIndexValue(path).has_value(), !c.removed);
  EXPECT_TRUE(FileIsThere(kept));
  EXPECT_TRUE(ReadIndexValue(kept));
}

// The limit lies between 4.5 and 6 days. A file dated six days ahead must stay; an age computed by
// plain unsigned subtraction would wrap to a huge number and remove it.
INSTANTIATE_TEST_SUITE_P(Ages, DocPropPurge,
                         testing::Values(PurgeCase{"open_six_days", Owner::kOpen, 6, false},
                                         PurgeCase{"open_a_year", Owner::kOpen, 365, false},
                                         PurgeCase{"closed_three_days", Owner::kClosed, 3, false},
                                         PurgeCase{"closed_four_and_a_half_days", Owner::kClosed, 4.5, false},
                                         PurgeCase{"closed_six_days", Owner::kClosed, 6, true},
                                         PurgeCase{"reused_handle_six_days", Owner::kHandleReused, 6, true},
                                         PurgeCase{"reused_handle_three_days", Owner::kHandleReused, 3, false},
                                         PurgeCase{"closed_six_days_ahead", Owner::kClosed, -6, false}),
                         [](const testing::TestParamInfo<PurgeCase>& info) { return std::string(info.param.what); });

// Several stale entries in a row matter because deleting registry values while enumerating them by
// index shifts the rest and skips some.
TEST_F(DocPropFile, OnePurgeRemovesEveryStaleFile) {
  std::vector<std::u16string> paths;
  for (int i = 0; i < 4; ++i) {
    HWND sheet = nullptr;
    paths.push_back(CreateFor(sheet));
    AgeFile(paths.back(), 10);
    DestroyWindow(sheet);
  }
  files_.PurgeStaleEntries();
  for (const std::u16string& path : paths) {
    EXPECT_FALSE(FileIsThere(path));
    EXPECT_FALSE(ReadIndexValue(path));
  }
}

// Neither file is aged and both sheets stay open, so only the missing file can explain the
// removal.
TEST_F(DocPropFile, AnEntryWhoseFileIsGoneDisappears) {
  HWND sheet = nullptr;
  const std::u16string gone = CreateFor(sheet);
  const std::u16string kept = CreateFor(sheet);
  ASSERT_TRUE(DeleteFileW(gone.c_str()));
  files_.PurgeStaleEntries();
  EXPECT_FALSE(ReadIndexValue(gone)) << "even while its sheet is open";
  EXPECT_TRUE(ReadIndexValue(kept));
}

TEST_F(DocPropFile, EntriesOfAnotherShapeAreLeftAlone) {
  HWND sheet = nullptr;
  const std::u16string good = CreateFor(sheet);
  DestroyWindow(sheet);
  AgeFile(good, 10);
  const std::vector<BYTE> full = EntryBytes(0, 0);
  const std::vector<std::pair<DWORD, std::vector<BYTE>>> odd = {
      {REG_BINARY, std::vector<BYTE>(full.begin(), full.begin() + 8)},  // short
      {REG_BINARY, std::vector<BYTE>(20, 0)},                           // long
      {REG_SZ, full},                                                   // another type
  };
  std::vector<std::u16string> oddPaths;
  // These files are ten days old, so their age does not protect them; only the unreadable entry
  // does.
  for (const auto& [type, data] : odd) {
    HWND other = nullptr;
    oddPaths.push_back(CreateFor(other));
    AgeFile(oddPaths.back(), 10);
    WriteIndexValue(oddPaths.back(), type, data);
  }

  std::map<std::u16string, DocPropIndexEntry> entries;
  ASSERT_TRUE(files_.EnumIndexEntries(entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.begin()->first, good);

  files_.PurgeStaleEntries();
  EXPECT_FALSE(FileIsThere(good));
  for (const std::u16string& path : oddPaths) {
    EXPECT_TRUE(FileIsThere(path));
    EXPECT_TRUE(ReadIndexValue(path));
  }
}

// No file is created first, so the index key does not exist. The purge has no result to check; it
// only has to return.
TEST_F(DocPropFile, WithoutAnIndex) {
  std::map<std::u16string, DocPropIndexEntry> entries;
  EXPECT_FALSE(files_.EnumIndexEntries(entries));
  EXPECT_FALSE(files_.DeleteIndexEntry(u"C:\\Windows\\Temp\\qv1.tmp"));
  files_.PurgeStaleEntries();
}

}  // namespace
