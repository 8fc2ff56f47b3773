// The export file of a saved entry, written and read over the sample
// printer; Python's configparser reads what was written, independently of
// the product's own reader.
#include "ui/favorites/favorite_ini_file_info.h"

#include <gtest/gtest.h>

#include <win/fileapi.h>
#include <win/winspool.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "favorite_test_support.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/text_convert.h"
#include "support/ini_peer.h"
#include "ui/favorites/favorite_data_cache.h"

namespace {

using Qvpf::CFavoriteINIFileInfo;
using Qvpf::FavoriteCacheEntry;

class FavoriteFile : public qvtest::FavoriteFixture {
 protected:
  FavoriteFile() {
    std::filesystem::create_directories(folder_);
    path_ = u"Z:" + Qvpf::Utf8ToWide(posix_);
    for (char16_t& c : path_)
      if (c == u'/') c = u'\\';
  }
  std::u16string DriverName() {
    Qvpf::PrinterInfoQuery query(data().GetPrinter());
    query.level = 2;
    EXPECT_TRUE(Qvpf::QueryPrinterInfo(query));
    return reinterpret_cast<const PRINTER_INFO_2W*>(query.buffer.get())->pDriverName;
  }
  static FavoriteCacheEntry Entry(const std::u16string& name, const std::u16string& comment,
                                  std::map<std::string, std::u16string> settings) {
    FavoriteCacheEntry entry;
    entry.storedName = entry.name = name;
    entry.comment = comment;
    entry.settings = std::move(settings);
    return entry;
  }
  bool Write(const FavoriteCacheEntry& entry) { return CFavoriteINIFileInfo(path_, &data()).WriteFavoriteFile(entry); }
  // The file as UTF-8 text lines of a hand-made file.
  void WriteText(const std::string& text) { std::ofstream(posix_, std::ios::binary) << text; }
  std::string Bytes() {
    std::ostringstream bytes;
    bytes << std::ifstream(posix_, std::ios::binary).rdbuf();
    return bytes.str();
  }
  // What configparser reads of the file, the test failing when it refuses it.
  std::string ParsedByPython() {
    std::string error;
    const std::optional<std::string> parsed = qvtest::ReadIniWithPeer(posix_, "utf-16", &error);
    EXPECT_TRUE(parsed) << error;
    return parsed.value_or("");
  }

  const std::filesystem::path folder_ = machine_.root().path() + "/exports";
  const std::string posix_ = (folder_ / "Office.vqj").string();
  std::u16string path_;
};

// An entry with a name and comment outside every ANSI code page, a secret
// and two settings: configparser reads the header in order, one section
// per setting in keyword order, and no secret.
TEST_F(FavoriteFile, TheWrittenFileIsUnicodeInTheLayoutOtherReadersExpect) {
  if (!qvtest::HasIniPeer()) GTEST_SKIP() << "python3 with configparser is not installed: the file's reader is missing";
  ASSERT_TRUE(Write(Entry(u"Büro 東京", u"A4 two-sided\r\nfor 東京",
                          {{"Orientation", u"Landscape"}, {"Duplex", u"Vertical"}, {"SecurePrintPasscode", u"1234"}})));
  EXPECT_EQ(Bytes().substr(0, 2), "\xFF\xFE");
  const std::string driver = Qvpf::WideToUtf8(DriverName());
  const std::string parsed = ParsedByPython();
  const size_t version = parsed.find("Header|DRVVersion=");
  ASSERT_NE(version, std::string::npos) << parsed;
  EXPECT_EQ(parsed.substr(0, version), "Header|Model Name=" + driver + "\n");
  const size_t lang = parsed.find("Header|Lang=");
  const size_t name = parsed.find("Header|Sel Name=Büro 東京\n");
  EXPECT_TRUE(version < lang && lang < name && name != std::string::npos) << parsed;
  EXPECT_NE(parsed.find("\nSel Comment|String1=A4 two-sided\nSel Comment|String2=for 東京\n"
                        "Duplex|Keyword=Vertical\nOrientation|Keyword=Landscape\n"),
            std::string::npos)
      << parsed;
  EXPECT_EQ(parsed.find("1234"), std::string::npos) << parsed;
  EXPECT_EQ(parsed.find("CustomizeID"), std::string::npos) << parsed;
}

TEST_F(FavoriteFile, ReadsBackNameCommentAndTheSavedSettingsOnly) {
  ASSERT_TRUE(Write(Entry(u"Büro", u"one\r\ntwo\r\n", {{"Orientation", u"Landscape"}})));
  CFavoriteINIFileInfo file(path_, &data());
  ASSERT_TRUE(file.IsSameModel());
  FavoriteCacheEntry read;
  ASSERT_TRUE(file.ReadFavoriteFile(read));
  EXPECT_EQ(read.name, u"Büro");
  EXPECT_EQ(read.storedName, u"Büro");
  EXPECT_EQ(read.comment, u"one\r\ntwo\r\n");
  // "Duplex" is always part of an entry.
  const std::map<std::string, std::u16string> expected = {{"Orientation", u"Landscape"}, {"Duplex", u"None"}};
  EXPECT_EQ(read.settings, expected);
}

// A file from elsewhere: the entry's registry value names, a secret, an
// unknown keyword, a value past the bound and another key than "Keyword"
// each give no setting; the known ones are taken; names are cut to the
// description's length.
TEST_F(FavoriteFile, AnImportTakesOnlyKnownSavedFeaturesWithinBounds) {
  const std::string driver = Qvpf::WideToUtf8(DriverName());
  WriteText("\xEF\xBB\xBF[Header]\r\nModel Name=" + driver + "\r\nSel Name=A name far longer than twenty\r\n" +
            "[Order]\r\nKeyword=0\r\n[Comment]\r\nKeyword=x\r\n[SecurePrintPasscode]\r\nKeyword=1234\r\n"
            "[NoSuchFeature]\r\nKeyword=1\r\n[Copies]\r\nKeyword=" +
            std::string(Qvpf::kMaxFavoriteValueLength + 1, '7') +
            "\r\n[Orientation]\r\nValue=Landscape\r\n[Duplex]\r\nKeyword=Vertical\r\n");
  CFavoriteINIFileInfo file(path_, &data());
  ASSERT_TRUE(file.IsSameModel());
  FavoriteCacheEntry read;
  ASSERT_TRUE(file.ReadFavoriteFile(read));
  EXPECT_EQ(read.name, u"A name far longer th");
  const std::map<std::string, std::u16string> expected = {{"Orientation", u"Landscape"}, {"Duplex", u"Vertical"}};
  EXPECT_EQ(read.settings, expected);
}

// Another driver's file, one naming a customization, a driver name that
// only starts alike, a binary file and a cut one are refused.
TEST_F(FavoriteFile, FilesOfOtherModelsOrDamagedFilesAreRefused) {
  const std::string driver = Qvpf::WideToUtf8(DriverName());
  const std::string entry = "Sel Name=Office\r\n[Duplex]\r\nKeyword=None\r\n";
  const struct {
    std::string text;
    bool sameModel;
    bool readable;
  } cases[] = {
      {"[Header]\r\nModel Name=" + driver + "\r\n" + entry, true, true},
      {"[Header]\r\nModel Name=Other Driver\r\n" + entry, false, true},
      {"[Header]\r\nModel Name=" + driver + " Pro\r\n" + entry, false, true},
      {"[Header]\r\nModel Name=" + driver + "\r\nCustomizeID=ABC\r\n" + entry, false, true},
      {std::string("\x00\x01\x7f\x80\xff[\x00]=\x10", 10), false, false},
      {"[Header]\r\nModel Name=" + driver + "\r\nSel Name=Office\r\n[Duplex]\r\nKeyw", true, false},
      {"[Header]\r\nModel Name=" + driver + "\r\nSel Na", true, false},
  };
  for (const auto& c : cases) {
    WriteText(c.text);
    CFavoriteINIFileInfo file(path_, &data());
    EXPECT_EQ(file.IsSameModel(), c.sameModel) << c.text;
    FavoriteCacheEntry read;
    EXPECT_EQ(file.ReadFavoriteFile(read), c.readable) << c.text;
  }
}

// A write that fails half-way leaves the file it would have replaced.
TEST_F(FavoriteFile, AFailedExportLeavesTheOldFileAsItWas) {
  ASSERT_TRUE(Write(Entry(u"Old", u"", {{"Orientation", u"Landscape"}})));
  const std::string before = Bytes();
  setenv("QV_PROFILE_WRITES_LEFT", "3", 1);
  const bool written = Write(Entry(u"New", u"", {{"Orientation", u"Portrait"}}));
  unsetenv("QV_PROFILE_WRITES_LEFT");
  EXPECT_FALSE(written);
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
}

TEST(FavoriteFileSections, PairsStopAtTheFirstLineWithoutEquals) {
  Qvpf::ProfilePairs pairs;
  Qvpf::ParseProfileSection(std::u16string(u"a=1\0b=x=y\0junk\0c=3\0", 20), pairs);
  const Qvpf::ProfilePairs expected = {{"a", u"1"}, {"b", u"x=y"}};
  EXPECT_EQ(pairs, expected);
}

}  // namespace
