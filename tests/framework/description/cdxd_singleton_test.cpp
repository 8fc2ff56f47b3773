/*
 * Exercises the path from a printer handle to its driver's merged description: the hash, the list
 * of description files, the cache file name with its two locations, the private temporary folder,
 * and loading by parsing or from a cache. Most tests call LoadDescription, which hands back a
 * description the caller owns, so one test process can load repeatedly after changing files on
 * disk. GetDescription keeps one description per process, so its tests start child processes that
 * pass their findings back through a report file. The printers, drivers and files come from test
 * support objects that each test builds for itself.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "description_printer.h"
#include "description_test_support.h"
#include "framework/base/driver_info.h"
#include "framework/base/my_hash.h"
#include "framework/base/text_convert.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/dxd_access.h"
#include "framework/description/dxd_file_info.h"
#include "framework/description/private_temp_folder.h"
#include "framework/description/user_registry_root.h"
#include "support/child_process.h"

namespace {

using Qvpf::CDXDAccess;
using Qvpf::CDxdFileInfo;
using Qvpf::CDXDSingleton;
using Qvpf::DDNodeRef;
using qvtest::DescriptionPrinter;

constexpr char16_t kDriverName[] = u"QV Loading Model";
// The description texts alone. "loading.cfg" is left out because tests that break the texts must
// leave that file intact.
constexpr const char* kTextFiles[] = {"a.dxd", "b.dxdt", "c.dxds", "d.dxdb"};

// Binary mode keeps the fixture's bytes and size as they are on disk. A fixture that cannot be
// opened gives an empty string instead of an error, so a wrong name only shows up later in a test.
std::string LoadingFixture(const std::string& name) {
  std::ifstream in(std::string(QV_TEST_FIXTURES) + "/loading/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Listed in an order of their own; the loader sorts them by extension.
std::vector<DescriptionPrinter::File> LayeredFiles() {
  std::vector<DescriptionPrinter::File> files;
  for (const char* name : {"b.dxdt", "a.dxd", "c.dxds", "d.dxdb", "loading.cfg"})
    files.push_back({name, LoadingFixture(name)});
  return files;
}

// A path without a backslash comes back whole, because rfind then gives npos and npos + 1 wraps to
// 0.
std::string NamePart(const std::u16string& path) { return Qvpf::WideToUtf8(path.substr(path.rfind(u'\\') + 1)); }

std::string KeywordValue(Qvpf::CDeviceDescription_PlugIn* description, const char* keyword,
                         const DDNodeRef* node = nullptr) {
  // The placeholder is what a comparison shows when the lookup writes no value, which tells a
  // missing keyword from an empty one. A null node searches at the top level.
  std::string value = "(missing)";
  CDXDAccess(description).GetKeywordValue(node, keyword, 0, value);
  return value;
}

// Only the low half of the time varies between calls; the high half is fixed. The low half is
// enough to change the identity, which takes in just that part. A failed ASSERT_NE leaves this
// helper but not the calling test.
void SetWriteTime(const std::u16string& path, DWORD low) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const FILETIME time{low, 0x01D9A000};
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}

// Each byte moves the hash by h = h * 137 + b, starting at 0. The bytes 01 FF therefore give 1 *
// 137 + 255 = 392.
TEST(MyHashTest, MultipliesBy137OverLittleEndianBytes) {
  Qvpf::CMyHash bytes;
  bytes.AddByte(1);
  bytes.AddByte(0xFF);
  EXPECT_EQ(bytes.GetValue(), 1u * 137 + 255);

  Qvpf::CMyHash word, dword;
  word.AddWideString(u"A");  // the unit 0x0041 as the bytes 41 00
  EXPECT_EQ(word.GetValue(), 65u * 137);
  // The lowest byte goes in first, so 0x01020304 is hashed as 04 03 02 01: 4, then 551, then
  // 75489, then 10341994.
  dword.AddDword(0x01020304);
  EXPECT_EQ(dword.GetValue(), ((4u * 137 + 3) * 137 + 2) * 137 + 1);

  Qvpf::CMyHash wrapped;  // modulo 2^32
  for (int i = 0; i < 8; ++i) wrapped.AddByte(0xFF);
  DWORD expected = 0;
  // The product is formed in 64 bits and then cut to 32, which states the wrap-around explicitly.
  // With bytes of 255 the exact value first passes 2^32 at the fifth byte, so eight rounds are
  // sure to cover it.
  for (int i = 0; i < 8; ++i) expected = static_cast<DWORD>(uint64_t{expected} * 137 + 255);
  EXPECT_EQ(wrapped.GetValue(), expected);
}

// The files given as {} are named by the driver without existing on disk, so the list is built
// from names alone. ".dxd" and ".dxdb" form one group and come first, ".dxdt" follows and ".dxds"
// is last. The case of the extension does not matter, and only the last extension counts, which
// drops "notes.dxd.bak" along with "model.cfg".
TEST(DxdFileInfoTest, MergeOrderFollowsTheExtensions) {
  const DescriptionPrinter printer(kDriverName, {{"b.dxdt", {}},
                                                 {"a.dxd", {}},
                                                 {"c.dxds", {}},
                                                 {"notes.dxd.bak", {}},
                                                 {"d.dxdb", {}},
                                                 {"model.cfg", {}},
                                                 {"E.DXDT", {}},
                                                 {"F.DXD", {}}});
  const CDxdFileInfo info(printer.printer());
  std::vector<std::string> names;
  for (DWORD i = 0; i < info.GetFileCount(); ++i) names.push_back(NamePart(info.GetFile(i)));
  EXPECT_EQ(names, (std::vector<std::string>{"a.dxd", "d.dxdb", "F.DXD", "b.dxdt", "E.DXDT", "c.dxds"}));
  EXPECT_EQ(info.GetFile(0), printer.PathOf("a.dxd"));
  // Six of the eight names are kept, at indexes 0 to 5. An index past the end gives an empty path
  // and no error.
  EXPECT_EQ(info.GetFile(6), u"");
  EXPECT_EQ(info.GetFolder(), printer.folder());
}

// The cache is named after the driver unless the driver's own file list holds a ".dxdc" file,
// matched in any case. With two such files, the first one listed gives the name.
TEST(DxdFileInfoTest, CacheNameAndLocations) {
  struct Case {
    const char16_t* driver;
    std::vector<DescriptionPrinter::File> files;
    const char* name;
  };
  const Case cases[] = {
      {u"X", {{"a.dxd", {}}}, "X.dxdc"},
      {u"QV Loading/Model", {{"a.dxd", {}}}, "QV Loading_Model.dxdc"},  // never a path of its own
      {u"X", {{"a.dxd", {}}, {"Shared Cache.DXDC", {}}, {"other.dxdc", {}}}, "Shared Cache.DXDC"},
  };
  for (const Case& c : cases) {
    const DescriptionPrinter printer(c.driver, c.files);
    const CDxdFileInfo info(printer.printer());
    EXPECT_EQ(Qvpf::WideToUtf8(info.getCacheFileName()), c.name);
    // Location 0 is the driver's folder and location 1 the user's private temporary folder. An
    // index beyond them gives an empty path.
    EXPECT_EQ(info.GetCacheLocationCount(), 2u);
    EXPECT_EQ(info.GetCacheFilePath(0), printer.folder() + Qvpf::Utf8ToWide(c.name));
    std::u16string privateFolder;
    ASSERT_TRUE(Qvpf::GetPrivateTempFolder(privateFolder));
    EXPECT_EQ(info.GetCacheFilePath(1), privateFolder + Qvpf::Utf8ToWide(c.name));
    EXPECT_EQ(info.GetCacheFilePath(2), u"");
  }
  // Without a description file there is no description folder to cache in.
  const DescriptionPrinter printer(u"X", {{"model.cfg", {}}});
  EXPECT_EQ(CDxdFileInfo(printer.printer()).GetCacheFilePath(0), u"");
}

TEST(PrivateTempFolderTest, IsTheUsersOwnBelowTheTemporaryFolder) {
  const qvtest::TempMachineRoot root;
  std::u16string folder;
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder));
  WCHAR user[UNLEN + 1];
  DWORD size = UNLEN + 1;
  ASSERT_TRUE(GetUserNameW(user, &size));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(folder.rfind(u"C:\\Windows\\Temp\\QvDxd-", 0), 0u) << Qvpf::WideToUtf8(folder);
  EXPECT_EQ(folder.back(), u'\\');
  EXPECT_NE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

  // A file in its place is not a folder to write into.
  const std::u16string path = folder.substr(0, folder.size() - 1);
  ASSERT_TRUE(RemoveDirectoryW(path.c_str()));
  qvtest::WriteWindowsFile(path, "not a folder");
  // The marker text shows that a failed call leaves its output argument untouched.
  std::u16string none = u"unchanged";
  EXPECT_FALSE(Qvpf::GetPrivateTempFolder(none));
  EXPECT_EQ(none, u"unchanged");
}

TEST(PrivateTempFolderTest, APlantedLinkIsRefusedAndOnlyTheDriverFolderCaches) {
  const DescriptionPrinter printer(u"X", {{"a.dxd", {}}});
  std::u16string folder;
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder));
  // Someone replaces the folder by a link to one of theirs, holding a cache.
  const std::u16string path = folder.substr(0, folder.size() - 1);
  // The real folder has to go first, since the link is created under the same name.
  ASSERT_TRUE(RemoveDirectoryW(path.c_str()));
  const std::string planted = printer.root().c_drive("planted");
  std::filesystem::create_directories(planted);
  // Driver "X" has the cache name "X.dxdc", so this is the very name that would be looked up if
  // the link were followed.
  std::ofstream(planted + "/X.dxdc") << "planted";
  const std::string link =
      printer.root().c_drive("Windows/Temp/" + Qvpf::WideToUtf8(path.substr(path.rfind(u'\\') + 1)));
  std::filesystem::create_directory_symlink(planted, link);

  std::u16string none = u"unchanged";
  EXPECT_FALSE(Qvpf::GetPrivateTempFolder(none));
  EXPECT_EQ(none, u"unchanged");
  const CDxdFileInfo info(printer.printer());
  EXPECT_EQ(info.GetCacheFilePath(0), printer.folder() + u"X.dxdc");
  // A refused private folder leaves location 1 empty while location 0 keeps its index, so an index
  // means the same place in either case.
  EXPECT_EQ(info.GetCacheFilePath(1), u"");
}

// The layered sample description installed for one printer.
class LoadingTest : public ::testing::Test {
 protected:
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> Load() {
    return CDXDSingleton::GetInstance()->LoadDescription(m_Printer.printer());
  }
  // Location 0 is the driver folder, 1 the private folder. The file list is built anew on each
  // call, so the path reflects the driver as it is installed at that moment.
  std::u16string CachePath(DWORD location) const {
    return CDxdFileInfo(m_Printer.printer()).GetCacheFilePath(location);
  }
  // The ".cfg" file is passed separately because the file list holds only description texts, yet
  // its state counts towards the identity too.
  DWORD Identity() const {
    const CDxdFileInfo info(m_Printer.printer());
    return CDXDSingleton::GetInstance()->ComputeSourceIdentity(info, m_Printer.PathOf("loading.cfg"));
  }
  // Same size, same time, so the identity stays; parsing it would fail.
  void Sabotage(const std::string& name) const {
    const std::u16string path = m_Printer.PathOf(name);
    const size_t size = qvtest::ReadWindowsFile(path).size();
    // Spaces up to the last byte and then a lone "}" give a text the parser rejects for too many
    // close braces. The file must not be empty, or size - 1 would wrap around.
    qvtest::WriteWindowsFile(path, std::string(size - 1, ' ') + "}", true);
  }
  void SabotageTexts() const {
    for (const char* name : kTextFiles) Sabotage(name);
  }

  // GoogleTest builds a new fixture object for each test, so files changed or caches written by
  // one test do not reach the next.
  DescriptionPrinter m_Printer{kDriverName, LayeredFiles()};
};

TEST_F(LoadingTest, LayersAndPreConfigurationMakeOneDescription) {
  const auto description = Load();
  ASSERT_NE(description, nullptr);
  // The dump is taken from the cache file, not from the object just returned, so it also shows
  // that loading wrote a valid cache in the driver folder. Load has to run first.
  const std::string dump = qvtest::DumpImage(*Qvpf::LoadCompiledDescription(CachePath(0)));
  // Each entry prints as [keyword|value] with its children in braces. The three PreConfig entries
  // at the end come from the pre-configuration: the "display" one carries one constraint,
  // "enforced" three and "dimout" one.
  EXPECT_EQ(dump,
            "[*RegSubKey:|QV\\Loading Driver][*ModelName:|Specific Model][*ResourceNote:|template]"
            "[*Feature:|OutputColor]{[*DefaultOption:|Gray][*Option:|Color]{[*Name:|Colour]}"
            "[*Option:|Gray]{[*Name:|Grey]}}"
            "[*Feature:|Duplex]{[*DefaultOption:|DuplexLongEdge][*Option:|None][*Option:|DuplexLongEdge]"
            "[*Option:|DuplexShortEdge]}"
            "[*ForcedConstraintsArray:|PreConfig_Duplex_display_SHOW]{[*Constraint:|LIST(Duplex,SHOW,NONE)]}"
            "[*ForcedConstraintsArray:|PreConfig_OutputColor_enforced_Gray]{"
            "[*Constraint:|LIST(OutputColor.!Gray,SILENTCHANGE,OutputColor.Gray)]"
            "[*Constraint:|LIST(AllProp:OPEN,SILENTCHANGE,OutputColor.Gray)]"
            "[*Constraint:|LIST(Printing:START,SILENTCHANGE,OutputColor.Gray)]}"
            "[*ConstraintsArray:|PreConfig_OutputColor_dimout_Gray]{"
            "[*Constraint:|LIST(OutputColor.!Gray,DIMOUT,NONE)]}");

  // The same description read back through the access facade.
  CDXDAccess access(description.get());
  EXPECT_EQ(KeywordValue(description.get(), "*ModelName:"), "Specific Model");
  DDNodeRef color{}, duplex{};
  ASSERT_TRUE(access.FindConstruct(nullptr, "*Feature:", "OutputColor", &color));
  EXPECT_EQ(KeywordValue(description.get(), "*DefaultOption:", &color), "Gray");
  ASSERT_TRUE(access.FindConstruct(nullptr, "*Feature:", "Duplex", &duplex));
  std::vector<std::string> options;
  // The options come back in the order in which the description holds them.
  EXPECT_TRUE(access.GetValueVector(&duplex, "*Option:", options, false));
  EXPECT_EQ(options, (std::vector<std::string>{"None", "DuplexLongEdge", "DuplexShortEdge"}));
  EXPECT_EQ(description->GetFolder(), m_Printer.folder());
  EXPECT_EQ(description->GetIdentity(), Identity());

  // The generated pre-configuration file is gone once merged.
  std::u16string folder;
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder));
  WIN32_FIND_DATAW found{};
  EXPECT_EQ(FindFirstFileW((folder + u"DXD*").c_str(), &found), INVALID_HANDLE_VALUE);
}

TEST_F(LoadingTest, CurrentCacheIsUsedWithoutOpeningTheTexts) {
  const DWORD identity = Load()->GetIdentity();
  const std::string cache = qvtest::ReadWindowsFile(CachePath(0));
  // 44 is the offset at which the entry table starts, so a larger file holds more than a header.
  // The text "CDXD" sits at bytes 4 to 7 and the source identity at bytes 8 to 11.
  ASSERT_GT(cache.size(), 44u);
  EXPECT_EQ(cache.substr(4, 4), "CDXD");
  DWORD stored = 0;
  std::memcpy(&stored, cache.data() + 8, 4);
  EXPECT_EQ(stored, identity);

  // The broken texts keep the identity unchanged, so the cache still counts as current. Had this
  // load parsed them, it would have thrown.
  SabotageTexts();
  const auto cached = Load();
  EXPECT_EQ(KeywordValue(cached.get(), "*ModelName:"), "Specific Model");
  EXPECT_EQ(cached->GetIdentity(), identity);
  EXPECT_EQ(cached->GetFolder(), m_Printer.folder());
}

TEST_F(LoadingTest, ChangedSourceIsParsedAgain) {
  // Writes the cache that the later loads have to recognise as out of date.
  Load();
  const std::u16string specific = m_Printer.PathOf("c.dxds");
  qvtest::WriteWindowsFile(specific, "*ModelName: \"Changed Model\"\n");
  SetWriteTime(specific, 0x1234);
  EXPECT_EQ(KeywordValue(Load().get(), "*ModelName:"), "Changed Model");

  // Touching only the ".cfg" file forces a parse too, which now meets a broken text.
  Sabotage("b.dxdt");
  // Breaking "b.dxdt" alone would go unnoticed, since its size and time are kept and the cache
  // stays current. The new time on the ".cfg" file changes the identity, and the exception then
  // proves that the texts were read again.
  SetWriteTime(m_Printer.PathOf("loading.cfg"), 0x5678);
  EXPECT_THROW(Load(), std::invalid_argument);
}

TEST_F(LoadingTest, IdentityFollowsTheFactsOfEverySource) {
  // The sources' facts folded by hand: per file its name's UTF-16 units,
  // attributes, write time and size, little-endian bytes, h = h * 137 + b.
  const auto fold = [](DWORD hash, const std::vector<BYTE>& bytes) {
    for (const BYTE b : bytes) hash = hash * 137u + b;
    return hash;
  };
  const auto le = [](DWORD v) { return std::vector<BYTE>{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; };
  const auto expected = [&] {
    DWORD outer = 0;
    // The texts stand in merge order, not in the order they were installed, and the ".cfg" file
    // comes last. Another order would give another hash.
    for (const char* name : {"a.dxd", "d.dxdb", "b.dxdt", "c.dxds", "loading.cfg"}) {
      WIN32_FIND_DATAW facts{};
      // A file that cannot be found keeps 0 here but still adds four zero bytes to the outer hash,
      // which multiplies it by 137 four times. A missing source is therefore not the same as one
      // that was never listed.
      DWORD inner = 0;
      const HANDLE find = FindFirstFileW(m_Printer.PathOf(name).c_str(), &facts);
      if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        std::vector<BYTE> bytes;
        // These names are plain ASCII, so each UTF-16 unit is the character byte followed by a
        // zero byte.
        for (const char c : std::string(name)) bytes.insert(bytes.end(), {BYTE(c), 0});
        for (const DWORD v : {facts.dwFileAttributes, facts.ftLastWriteTime.dwLowDateTime, facts.nFileSizeLow})
          for (const BYTE b : le(v)) bytes.push_back(b);
        inner = fold(0, bytes);
      }
      outer = fold(outer, le(inner));
    }
    return outer;
  };
  const DWORD original = Identity();
  EXPECT_EQ(original, expected());

  const std::u16string cfg = m_Printer.PathOf("loading.cfg");
  // The added newline makes the file one byte longer while its write time is kept, so the size is
  // the only fact that changes.
  qvtest::WriteWindowsFile(cfg, LoadingFixture("loading.cfg") + "\n", true);  // size only
  const DWORD resized = Identity();
  EXPECT_NE(resized, original);
  EXPECT_EQ(resized, expected());
  SetWriteTime(cfg, 0x9ABC);  // time only
  EXPECT_NE(Identity(), resized);
  EXPECT_EQ(Identity(), expected());
  ASSERT_TRUE(DeleteFileW(cfg.c_str()));  // a missing source counts as 0
  EXPECT_EQ(Identity(), expected());
}

TEST_F(LoadingTest, CorruptCacheIsRefusedAndRebuilt) {
  Load();
  const std::string good = qvtest::ReadWindowsFile(CachePath(0));
  struct Corruption {
    const char* what;
    std::string bytes;
  };
  std::string badChild = good;
  // The entry table starts at byte 44 and an entry takes 12 bytes, so entry 1 starts at byte 56
  // and its child block index at byte 64.
  badChild[44 + 12 + 8] = '\x7F';  // entry 1's block far past the table
  std::string badString = good;
  badString[44 + 12] = '\xFF';  // entry 1's keyword past the string table
  // The first three keep the header and its matching identity, so comparing identities would
  // accept them. Only a check of the size and the indexes can turn them down.
  const Corruption corruptions[] = {
      {"one byte short", good.substr(0, good.size() - 1)},
      {"a child index out of the table", badChild},
      {"a string index out of the table", badString},
      {"empty", ""},
  };
  for (const Corruption& c : corruptions) {
    // Each round replaces the cache that the round before had rebuilt, so the valid file found
    // afterwards must come from this round's load.
    qvtest::WriteWindowsFile(CachePath(0), c.bytes);
    const auto description = Load();
    EXPECT_EQ(KeywordValue(description.get(), "*ModelName:"), "Specific Model") << c.what;
    const auto rewritten = Qvpf::LoadCompiledDescription(CachePath(0));
    EXPECT_TRUE(rewritten->IsValid()) << c.what;
    EXPECT_EQ(rewritten->GetHeader().identity, Identity()) << c.what;
  }
}

TEST_F(LoadingTest, CacheGoesToThePrivateFolderWhenTheDriverFolderRefusesIt) {
  // A folder where the cache file belongs cannot be replaced by a file.
  ASSERT_TRUE(CreateDirectoryW(CachePath(0).c_str(), nullptr));
  // Loading succeeds although location 0 cannot be written. The cache then goes to location 1 with
  // the same identity.
  const DWORD identity = Load()->GetIdentity();
  const auto cached = Qvpf::LoadCompiledDescription(CachePath(1));
  ASSERT_TRUE(cached->IsValid());
  EXPECT_EQ(cached->GetHeader().identity, identity);

  // The next load misses at location 0 and finds it there.
  SabotageTexts();
  EXPECT_EQ(KeywordValue(Load().get(), "*ModelName:"), "Specific Model");
}

TEST(LoadingErrorTest, DescriptionErrorsAreThrownAndLeaveNoCache) {
  struct Case {
    std::vector<DescriptionPrinter::File> files;
    std::string message;  // "<folder>" stands for the driver folder
  };
  // With no description file there is no path to name, so the first message starts with a space. A
  // file given as {} is listed by the driver but absent from the disk. The last case shows that a
  // close brace needs an open one even when other files come before it.
  const Case cases[] = {
      {{{"model.cfg", "[DEFAULT]\n"}}, " is not found"},
      {{{"missing.dxd", {}}}, "<folder>missing.dxd is not found"},
      {{{"a.dxd", "*Feature: X\n{\n"}}, "lack of close brace"},
      {{{"a.dxd", "*ModelName: A\n"}, {"b.dxdt", "}\n"}}, "too many close braces"},
  };
  for (const Case& c : cases) {
    const DescriptionPrinter printer(kDriverName, c.files);
    std::string expected = c.message;
    // "<folder>" is 8 characters long, so substr(8) leaves the file name.
    if (expected.rfind("<folder>", 0) == 0) expected = Qvpf::WideToUtf8(printer.folder()) + expected.substr(8);
    try {
      CDXDSingleton::GetInstance()->LoadDescription(printer.printer());
      ADD_FAILURE() << "no error for " << expected;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), expected);
    }
    const CDxdFileInfo info(printer.printer());
    // A failed load must not leave a cache in either location, or a later load might take it.
    // Loading an absent or empty path still returns an object, one whose IsValid is false.
    for (DWORD location = 0; location < 2; ++location)
      EXPECT_FALSE(Qvpf::LoadCompiledDescription(info.GetCacheFilePath(location))->IsValid()) << expected;
  }
}

// Where the child below writes its report: a file in the machine root.
std::string ChildReportPath(const std::string& machineRoot) { return machineRoot + "/child-report.txt"; }

// Runs only inside a process started by RunChild: asks the process's
// description for each printer its role names ("|" between names) and
// writes one line per request to the report file.
TEST(CdxdSingletonChild, DISABLED_ReportDescriptions) {
  const auto role = qvtest::ThisChildRole();
  if (!role) GTEST_SKIP() << "runs only as the child of a description process test";
  const char* root = std::getenv("QV_MACHINE_ROOT");
  ASSERT_TRUE(root);
  std::string report;
  Qvpf::CDeviceDescription_PlugIn* first = nullptr;
  // Takes one name per round. For "A|B" the first round removes two characters and leaves "B". The
  // last name has no "|" after it, so the minimum stops the removal at the end of the text.
  for (std::string_view rest = role->mode; !rest.empty();) {
    const std::string name(rest.substr(0, rest.find('|')));
    rest.remove_prefix(std::min(rest.size(), name.size() + 1));
    HANDLE handle = nullptr;
    ASSERT_TRUE(OpenPrinterW(Qvpf::Utf8ToWide(name).c_str(), &handle, nullptr)) << name;
    try {
      Qvpf::CDeviceDescription_PlugIn* description = CDXDSingleton::GetInstance()->GetDescription(handle);
      const char* which = "first";
      // Comparing addresses tells whether the process hands out one shared object. The pointer is
      // never freed here.
      if (first) which = description == first ? "same" : "other";
      report += KeywordValue(description, "*ModelName:") + "|" + Qvpf::WideToUtf8(Qvpf::GetUserRegistryRoot(handle)) +
                "|" + which + "\n";
      // Set only after a success, so a request that threw does not count and the next one that
      // works is reported as "first".
      if (!first) first = description;
    } catch (const std::invalid_argument& error) {
      report += std::string("error:") + error.what() + "\n";
    }
    ClosePrinter(handle);
  }
  // The report is written once, after all requests. A failed ASSERT leaves the test before this
  // point.
  std::ofstream(ChildReportPath(root)) << report;
}

// A fresh process over the same machine root, running the test above.
std::string RunChild(const DescriptionPrinter& printer, const std::string& printers) {
  const pid_t child =
      qvtest::StartChildTest(printer.root(), "CdxdSingletonChild.DISABLED_ReportDescriptions", printers);
  // This text matches no expected report, so a child that crashed or failed an assertion also
  // fails the calling test.
  if (qvtest::WaitExitCode(child) != 0) return "child failed";
  std::ifstream in(ChildReportPath(printer.root().path()));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CdxdSingletonProcessTest, NextProcessTakesTheCacheAndSharesOneDescription) {
  const DescriptionPrinter printer(kDriverName, LayeredFiles());
  qvtest::ScopedPrinter second(printer.AddPrinter(u"Second Printer"));
  // Has to run before the texts are overwritten, since it parses them to write the cache that the
  // child will find.
  CDXDSingleton::GetInstance()->LoadDescription(printer.printer());  // writes the cache
  for (const char* name : kTextFiles) {
    const std::u16string path = printer.PathOf(name);
    qvtest::WriteWindowsFile(path, std::string(qvtest::ReadWindowsFile(path).size(), '}'), true);
  }
  // The registry root is "Software\" followed by the description's "*RegSubKey:" value, here
  // "QV\Loading Driver". Both printers use the same driver, and the second request gets the object
  // made for the first.
  EXPECT_EQ(RunChild(printer, "Description Printer|Second Printer"),
            "Specific Model|Software\\QV\\Loading Driver|first\n"
            "Specific Model|Software\\QV\\Loading Driver|same\n");
}

TEST(CdxdSingletonProcessTest, FailedFirstLoadIsTriedAgain) {
  const DescriptionPrinter printer(u"QV Plain Model", {{"plain.dxd", "*ModelName: Plain\n"}});
  // A second driver whose description file is missing.
  printer.InstallDriver(u"QV Broken Model", {{"gone.dxd", {}}});
  qvtest::ScopedPrinter broken(printer.AddPrinter(u"Broken Printer", u"QV Broken Model"));

  // Without "*RegSubKey:" the registry root is the fixed fallback.
  const std::string loaded = "Plain|Software\\Undefined\\Print Driver Data|";
  // The first request fails and leaves nothing behind, so the second can load "Plain". The third
  // asks for the broken printer again and gets that same description without an error: once a load
  // has succeeded, the process keeps its result whichever printer is asked for.
  EXPECT_EQ(RunChild(printer, "Broken Printer|Description Printer|Broken Printer"),
            "error:" + Qvpf::WideToUtf8(printer.folder()) + "gone.dxd is not found\n" + loaded + "first\n" + loaded +
                "same\n");
}

}  // namespace
