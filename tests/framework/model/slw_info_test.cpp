// The secure-marking block in its four stores: printer data, the printer's
// per-user key and the document-property file, with the fall-back from the
// file to the per-user key to printer data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winuser.h>

#include "framework/base/encodings.h"
#include "framework/base/file_query.h"
#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/slw_info.h"
#include "support/model_managers.h"

namespace {

using Qvpf::CSlwInfo;

// The three blocks differ in content and length, so a loaded block shows which store it came from.
const std::vector<BYTE> kFileBlock = {0x01, 0x02, 0x03, 0xFE, 0x10};
const std::vector<BYTE> kUserBlock = {0x55, 0x00, 0xAA};
const std::vector<BYTE> kPrinterBlock = {0x7F};

// HexEncodeWide of "SLWInfoSize" and of "SLWInfo", written out.
constexpr char16_t kSizeKey[] = u"0053004c00570049006e0066006f00530069007a0065";
// Each character becomes four hexadecimal digits, so "S" is 0053 and the seven characters of the
// name take 28 digits.
constexpr char16_t kBlockKey[] = u"0053004c00570049006e0066006f";

// Kind 1 is printer data, 2 the per-user key and 3 the document-property file. Kind 4 loads as 3
// does but saves nothing. The helpers write the stores directly, so a test can set up states that
// Save would not produce.
class SlwInfo : public testing::Test {
 protected:
  // Runs before the members are destroyed, so the model manager still exists while the window goes
  // away.
  ~SlwInfo() override {
    if (sheet_) DestroyWindow(sheet_);
  }

  HANDLE printer() const { return model_.printer(); }
  Qvpf::IDeviceModelMgr* settings() { return &model_.manager(); }

  // The file the sample printer's settings name, as a property sheet sets it.
  void NameDocPropFile(const std::u16string& name) {
    // Kept as well as set, so that the file helpers below work on the same file the settings name.
    docPropFile_ = name;
    ASSERT_EQ(model_.manager().SetCurrentOptionA("DocPropFileName", Qvpf::WideToUtf8(name)), S_OK);
  }

  // An empty document-property file made and indexed by the driver for a
  // property sheet.
  void MakeDocPropFile() {
    // The sheet's module differs from its page's, as the driver finds a sheet.
    sheet_ = qvtest::CreateTestWindow(nullptr, reinterpret_cast<HINSTANCE>(0x5A0000), u"Sheet");
    const HWND page = qvtest::CreateTestWindow(sheet_, reinterpret_cast<HINSTANCE>(0x7B0000), u"Page");
    // Create is given the page, not the sheet, so the driver has to get from the page to its sheet
    // by itself.
    const std::u16string name = Qvpf::CDocPropFile(printer()).Create(page);
    ASSERT_FALSE(name.empty());
    NameDocPropFile(name);
  }

  // An empty file of the same kind that the driver did not make.
  void MakeForeignFile() {
    WCHAR folder[MAX_PATH] = {}, name[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    // With zero as its number, GetTempFileNameW picks an unused name and also creates the empty
    // file, so the file exists before it is named in the settings.
    ASSERT_NE(GetTempFileNameW(folder, u"tst", 0, name), 0u);
    NameDocPropFile(name);
  }

  void WriteFileValue(const char16_t* key, const std::u16string& value) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"SLWInfo", key, value.c_str(), docPropFile_.c_str()));
  }
  // A missing key reads as "NoData", which tells it apart from a key with an empty value.
  std::u16string ReadFileValue(const char16_t* key) {
    WCHAR text[256] = {};
    GetPrivateProfileStringW(u"SLWInfo", key, u"NoData", text, 256, docPropFile_.c_str());
    return text;
  }
  // A block as the file keeps it, beside a size text of the caller's.
  void WriteFileBlock(const std::u16string& sizeText, std::vector<BYTE> block) {
    WriteFileValue(kSizeKey, sizeText);
    ASSERT_TRUE(WritePrivateProfileStructW(u"SLWInfo", kBlockKey, block.data(), static_cast<UINT>(block.size()),
                                           docPropFile_.c_str()));
  }

  // The size is passed apart from the block so that a test can store two that disagree.
  void StoreInUserKey(const std::vector<BYTE>& block, DWORD size) {
    ASSERT_TRUE(Qvpf::SetPrinterUserDword(printer(), u"SLWInfo", u"SLWInfoSize", size));
    ASSERT_TRUE(Qvpf::SetPrinterUserBinary(printer(), u"SLWInfo", u"SLWInfo", block));
  }
  void StoreInPrinterData(const std::vector<BYTE>& block, DWORD size) {
    ASSERT_TRUE(Qvpf::SetPrinterDataDword(printer(), u"SLWInfo", u"SLWInfoSize", size));
    ASSERT_TRUE(Qvpf::SetPrinterDataBinary(printer(), u"SLWInfo", u"SLWInfo", block));
  }

  // Loads into a new object, so the result can't be a block left from an earlier save or load.
  std::vector<BYTE> Loaded(DWORD kind, bool expected = true) {
    CSlwInfo info(settings());
    EXPECT_EQ(info.Load(printer(), kind), expected);
    return info.GetData();
  }

  qvtest::SampleModelManager model_;
  std::u16string docPropFile_;
  HWND sheet_ = nullptr;
};

TEST_F(SlwInfo, PrinterDataRoundTrip) {
  CSlwInfo info(settings());
  info.SetData(kPrinterBlock);
  EXPECT_TRUE(info.Save(printer(), 1));
  DWORD size = 0;
  EXPECT_TRUE(Qvpf::GetPrinterDataDword(printer(), u"SLWInfo", u"SLWInfoSize", size));
  EXPECT_EQ(size, kPrinterBlock.size());
  EXPECT_EQ(Loaded(1), kPrinterBlock);
  EXPECT_EQ(Loaded(2), kPrinterBlock) << "the per-user key falls back to printer data";
}

// The fall-back runs one way only: kind 1 finds nothing although the per-user key holds a block.
TEST_F(SlwInfo, UserKeyRoundTripLeavesPrinterDataAlone) {
  CSlwInfo info(settings());
  info.SetData(kUserBlock);
  EXPECT_TRUE(info.Save(printer(), 2));
  DWORD size = 0;
  EXPECT_TRUE(Qvpf::GetPrinterUserDword(printer(), u"SLWInfo", u"SLWInfoSize", size));
  EXPECT_EQ(size, kUserBlock.size());
  EXPECT_EQ(Loaded(2), kUserBlock);
  EXPECT_TRUE(Loaded(1, false).empty());
}

// The size is decimal text encoded like the keys, so 5 becomes "5" and then 0035. The check byte
// is the low byte of the sum: 01+02+03+FE+10 is 0x114, which leaves 14. The last load shows that
// neither the per-user key nor printer data received a copy.
TEST_F(SlwInfo, DocPropFileRoundTripInItsOwnFormat) {
  MakeDocPropFile();
  CSlwInfo info(settings());
  info.SetData(kFileBlock);
  EXPECT_TRUE(info.Save(printer(), 3));
  EXPECT_EQ(ReadFileValue(kSizeKey), u"0035");           // "5"
  EXPECT_EQ(ReadFileValue(kBlockKey), u"010203FE1014");  // the bytes and their sum
  EXPECT_EQ(Loaded(3), kFileBlock);
  EXPECT_EQ(Loaded(4), kFileBlock);
  EXPECT_TRUE(Loaded(2, false).empty());
}

TEST_F(SlwInfo, KindFourAndOthersWriteNothing) {
  MakeDocPropFile();
  CSlwInfo info(settings());
  info.SetData(kFileBlock);
  for (DWORD kind : {0u, 4u, 5u}) EXPECT_TRUE(info.Save(printer(), kind)) << kind;
  EXPECT_EQ(Qvpf::GetFileSizeByName(docPropFile_), 0u);
  // One load of kind 2 covers both stores, since it would fall back to printer data.
  EXPECT_TRUE(Loaded(2, false).empty());
}

// An unknown kind counts as success but still clears the block set beforehand, even with a usable
// one in printer data.
TEST_F(SlwInfo, OtherKindsLoadNothing) {
  StoreInPrinterData(kPrinterBlock, 1);
  CSlwInfo info(settings());
  info.SetData(kFileBlock);
  EXPECT_TRUE(info.Load(printer(), 0));
  EXPECT_TRUE(info.GetData().empty());
  EXPECT_TRUE(info.Load(printer(), 5));
  EXPECT_TRUE(info.GetData().empty());
}

// Having nothing to save is a success, and not even a size of zero is written.
TEST_F(SlwInfo, SaveWithoutABlockWritesNothingAnywhere) {
  MakeDocPropFile();
  CSlwInfo info(settings());
  for (DWORD kind : {1u, 2u, 3u, 4u}) EXPECT_TRUE(info.Save(printer(), kind)) << kind;
  EXPECT_EQ(Qvpf::GetFileSizeByName(docPropFile_), 0u);
  DWORD size = 0;
  EXPECT_FALSE(Qvpf::GetPrinterDataDword(printer(), u"SLWInfo", u"SLWInfoSize", size));
  EXPECT_FALSE(Qvpf::GetPrinterUserDword(printer(), u"SLWInfo", u"SLWInfoSize", size));
}

// Loading falls back when no file is named, but saving does not: it fails.
TEST_F(SlwInfo, SaveToTheFileNeedsItsName) {
  CSlwInfo info(settings());
  info.SetData(kFileBlock);
  EXPECT_FALSE(info.Save(printer(), 3));
}

TEST_F(SlwInfo, AFailedLoadLeavesNoBlock) {
  StoreInPrinterData(kPrinterBlock, 1);
  CSlwInfo info(settings());
  ASSERT_TRUE(info.Load(printer(), 1));
  // Only the block is deleted and its size stays, so the second load meets a half-filled store. It
  // must fail and also drop the block that the first load left in the object.
  ASSERT_TRUE(Qvpf::DeletePrinterDataValue(printer(), u"SLWInfo", u"SLWInfo"));
  EXPECT_FALSE(info.Load(printer(), 1));
  EXPECT_TRUE(info.GetData().empty());
}

// Printer data is filled first and alone, to show that it is reached; the per-user block stored
// afterwards then takes precedence over it.
TEST_F(SlwInfo, WithoutAFileNameTheUserKeyThenPrinterData) {
  StoreInPrinterData(kPrinterBlock, 1);
  EXPECT_EQ(Loaded(3), kPrinterBlock);
  StoreInUserKey(kUserBlock, 3);
  EXPECT_EQ(Loaded(3), kUserBlock);
  EXPECT_EQ(Loaded(4), kUserBlock);
}

TEST_F(SlwInfo, NoStoreHoldsABlock) {
  MakeDocPropFile();
  EXPECT_TRUE(Loaded(3, false).empty());
  EXPECT_TRUE(Loaded(2, false).empty());
}

// A size of 2 beside three bytes makes the per-user key unusable, so printer data answers. With 40
// beside one byte there, kind 1 has no further store and fails.
TEST_F(SlwInfo, ASizeThatDoesNotMatchItsBlockIsNoBlock) {
  StoreInPrinterData(kPrinterBlock, 1);
  StoreInUserKey(kUserBlock, 2);
  EXPECT_EQ(Loaded(2), kPrinterBlock);
  StoreInPrinterData(kPrinterBlock, 40);
  EXPECT_TRUE(Loaded(1, false).empty());
}

// A document-property file that holds no usable block: the loader takes the
// per-user key's block instead.
struct BadFileCase {
  const char* what;
  std::u16string sizeText;  // empty: no size written
  std::vector<BYTE> block;
};

// Joins the fixture's helpers with GetParam, so each bad file runs as a test of its own with fresh
// stores.
class SlwInfoBadFile : public SlwInfo, public testing::WithParamInterface<BadFileCase> {};

TEST_P(SlwInfoBadFile, FallsBackToTheUserKey) {
  MakeDocPropFile();
  StoreInUserKey(kUserBlock, 3);
  const BadFileCase& bad = GetParam();
  if (bad.sizeText.empty())
    WriteFileValue(u"0041", u"0041");  // another key only: the size reads "NoData"
  else
    WriteFileBlock(bad.sizeText, bad.block);
  EXPECT_EQ(Loaded(3), kUserBlock);
}

// The size text varies in form and value: "003" is not a whole group of four digits, and 0078
// decodes to "x", which is no number. The largest is 0xFFFFFFFF in decimal, ten digits written as
// 40.
INSTANTIATE_TEST_SUITE_P(Files, SlwInfoBadFile,
                         testing::Values(BadFileCase{"no size", u"", {}},
                                         BadFileCase{"size not hexadecimal", u"zz", {1, 2}},
                                         BadFileCase{"size of a cut length", u"003", {1, 2}},
                                         BadFileCase{"size not decimal", u"0078", {1}},                   // "x"
                                         BadFileCase{"size larger than the block", u"0039", {1, 2, 3}},   // "9"
                                         BadFileCase{"size smaller than the block", u"0031", {1, 2, 3}},  // "1"
                                         BadFileCase{"size of zero", u"0030", {}},                        // "0"
                                         BadFileCase{"size larger than the file",  // "4294967295"
                                                     u"0034003200390034003900360037003200390035",
                                                     {1, 2, 3}}),
                         [](const testing::TestParamInfo<BadFileCase>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, so "size of
                           // zero" becomes size_of_zero. The descriptions must therefore stay
                           // unique and free of punctuation.
                           for (const char* c = info.param.what; *c; ++c) name += *c == ' ' ? '_' : *c;
                           return name;
                         });

TEST_F(SlwInfo, ABlockWithAWrongCheckByteFallsBack) {
  MakeDocPropFile();
  StoreInUserKey(kUserBlock, 3);
  WriteFileValue(kSizeKey, u"0032");
  // Written as plain text because WriteFileBlock would add the right check byte. 01+02 is 03, not
  // 99, while the size of 2 is correct, so only the check byte can cause the refusal.
  WriteFileValue(kBlockKey, u"010299");
  EXPECT_EQ(Loaded(3), kUserBlock);
}

// The file's name can come from an application's DEVMODE.
TEST_F(SlwInfo, AFileTheDriverDidNotMakeIsNeitherWrittenNorRead) {
  MakeForeignFile();
  CSlwInfo info(settings());
  info.SetData(kFileBlock);
  EXPECT_FALSE(info.Save(printer(), 3));
  EXPECT_EQ(ReadFileValue(kSizeKey), u"NoData");

  // The file now holds a well-formed block with its matching size, so its content gives no reason
  // to refuse it. The load still passes it over and, with no per-user block stored, ends at
  // printer data.
  WriteFileBlock(u"0035", kFileBlock);
  StoreInPrinterData(kPrinterBlock, 1);
  EXPECT_EQ(Loaded(3), kPrinterBlock);
}

// The driver made this file, but it holds no keys, and the per-user key is empty too, so the load
// goes through both to printer data.
TEST_F(SlwInfo, AnEmptyFileFallsBack) {
  MakeDocPropFile();
  StoreInPrinterData(kPrinterBlock, 1);
  EXPECT_EQ(Loaded(3), kPrinterBlock);
}

}  // namespace
