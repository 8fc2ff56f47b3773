// The settings bridge over a PDEV of the installed sample printer: its
// reads of settings, keywords, attributes and the job's information, and
// the PJL header and trailer of a job's settings as the job reader decodes
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/base/printer_data.h"
#include "framework/base/secure_value.h"
#include "host/pclxl/pclxl_reader.h"
#include "plugin_fixture.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_settings_bridge.h"

namespace Qvpf {
namespace {

using qvhost::pclxl::ReadJob;
using qvhost::pclxl::Record;
using qvhost::pclxl::RecordKind;

// The fixture enables a PDEV for the sample printer and gives its object fresh document
// information. object_ is only borrowed from pdev_ and must not be used once TearDown has disabled
// it.
class SettingsBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    pdev_ = fixture_.Enable();
    object_ = static_cast<COemPDEVUni*>(pdev_->devobj.pdevOEM);
    ASSERT_NE(object_, nullptr);
    object_->DocumentInfo = std::make_unique<DocumentInfoBase>();
  }
  void TearDown() override { fixture_.Disable(*pdev_); }

  CDeviceModelMgrDdm& manager() { return *object_->GetDeviceModel(); }
  CJobInfoBlock& job_info() { return object_->DocumentInfo->JobInfo; }

  // The header's or trailer's records, read whole by the job reader.
  std::vector<Record> Build(int header) {
    // Asks for the header with 1 or the trailer with 0. The block belongs to the caller, who frees
    // it with GlobalFree, and length leaves out any terminator.
    BYTE* bytes = nullptr;
    DWORD length = 0;
    EXPECT_EQ(BuildPjlJobHeader(object_, header, nullptr, &bytes, &length), 0);
    if (!bytes) return {};
    EXPECT_NE(bytes[length - 1], 0) << "no terminator";
    auto result = ReadJob({bytes, length});
    // The records are returned after the block is gone, so they must hold their own text and not
    // point into it.
    GlobalFree(bytes);
    EXPECT_TRUE(result.ok) << result.error;
    return result.records;
  }

  // Returns the value from the first SET record that has the variable. The text "(none)" keeps a
  // variable that was not sent apart from one sent with an empty value.
  static std::string Set(const std::vector<Record>& records, const std::string& variable) {
    for (const Record& record : records) {
      if (record.kind != RecordKind::kPjl || record.pjl_command != "SET") continue;
      if (const std::string* value = record.PjlVariable(variable)) return *value;
    }
    return "(none)";
  }

  // Declared before pdev_, so the PDEV is destroyed first, while the printer setup behind it still
  // exists.
  qvtest::RenderPluginFixture fixture_;
  std::unique_ptr<qvtest::TestPdev> pdev_;
  COemPDEVUni* object_ = nullptr;
};

TEST_F(SettingsBridge, ReadsSettingsKeywordsAndAttributesCutToTheBuffer) {
  char text[64] = {};
  EXPECT_EQ(CopySettingValue(object_, "PDLKind", text, sizeof text), 1);
  EXPECT_STREQ(text, "PCL");
  // Size 3 leaves room for "PC" and the terminator. The call still returns 1, so a caller cannot
  // tell a cut value from a whole one.
  EXPECT_EQ(CopySettingValue(object_, "PDLKind", text, 3), 1);
  EXPECT_STREQ(text, "PC");
  // Keywords and attributes are passed as the description writes them, with the leading star and
  // the closing colon.
  EXPECT_EQ(GetDeviceKeywordValue(object_, "*CapSupport_CFIN_DEFAULTOUTBIN_CENTER:", text, 32), 1);
  EXPECT_STREQ(text, "True");
  EXPECT_EQ(GetFeatureAttribute(object_, "PDLKind", "*MaxLength:", text, sizeof text), 1);
  EXPECT_STREQ(text, "8");
  WCHAR mailbox[kMailboxNumberChars] = {};
  EXPECT_EQ(GetMailboxNumber(object_, mailbox), 1);
  EXPECT_EQ(std::u16string(mailbox), u"Mailbox Number");
}

// The buffer is touched only when the lookup succeeds, so a caller may put its default there
// first. The same goes for the length: 77 survives the failed query.
TEST_F(SettingsBridge, FailedLookupsWriteNothing) {
  char text[8] = "kept";
  EXPECT_EQ(CopySettingValue(object_, "NoSuchFeature", text, sizeof text), 0);
  EXPECT_EQ(GetDeviceKeywordValue(object_, "*CapSupport_NONE:", text, sizeof text), 0);
  EXPECT_EQ(GetFeatureAttribute(object_, "PDLKind", "*NoSuchAttribute:", text, sizeof text), 0);
  EXPECT_STREQ(text, "kept");
  DWORD length = 77;
  EXPECT_EQ(GetPjlMaxLength(object_, "DAID", &length), 0);
  EXPECT_EQ(length, 77u);
}

TEST(SettingsBridgeWithoutModel, EveryOperationAnswersZero) {
  // This object is built without a device model, which is the state the operations must recognise
  // before they look up a setting. The lookups answer 0, while building the PJL header answers -1,
  // with or without an object.
  COemPDEVUni bare;
  char text[16] = "kept";
  WCHAR wide[kMailboxNumberChars] = {};
  BYTE block[kJobInfoStringsSize] = {};
  DWORD number = 0;
  BYTE* bytes = nullptr;
  EXPECT_EQ(CopySettingValue(&bare, "PDLKind", text, sizeof text), 0);
  EXPECT_EQ(GetDeviceKeywordValue(&bare, "*RMDeviceMode:", text, sizeof text), 0);
  EXPECT_EQ(GetFeatureAttribute(&bare, "PDLKind", "*MaxLength:", text, sizeof text), 0);
  EXPECT_EQ(GetMailboxNumber(&bare, wide), 0);
  EXPECT_EQ(GetPjlMaxLength(&bare, "JOAU", &number), 0);
  EXPECT_EQ(IsPaperTypeDuplexSelectable(&bare, "Plain"), 0);
  EXPECT_EQ(GetJobInfoFieldText(&bare, text), 0);
  EXPECT_EQ(GetJobInfoStrings(&bare, block), 0);
  EXPECT_EQ(BuildPjlJobHeader(&bare, 1, nullptr, &bytes, &number), -1);
  EXPECT_EQ(BuildPjlJobHeader(nullptr, 1, nullptr, &bytes, &number), -1);
  EXPECT_EQ(IsOutputColorEnforced(nullptr), 0);
  // One buffer went through four of the failing calls, so this single check shows that none of
  // them wrote to it.
  EXPECT_STREQ(text, "kept");
}

TEST_F(SettingsBridge, PjlMaxLengthsOfTheJobHeaderTexts) {
  const struct {
    const char* item;
    DWORD length;
  } cases[] = {{"JOAU", 32}, {"ACNA", 40}, {"CNAM", 15}};
  for (const auto& c : cases) {
    DWORD length = 0;
    EXPECT_EQ(GetPjlMaxLength(object_, c.item, &length), 1) << c.item;
    EXPECT_EQ(length, c.length) << c.item;
  }
}

// The block is a row of fixed slots of UTF-16 text: 522 bytes for the host, 522 for the document,
// 32 for the address, 514 for the user and 522 for the printer. Each offset is the sum of the
// sizes before it, for example 522 + 522 + 32 = 1076 for the user.
TEST_F(SettingsBridge, JobInfoTextsOfTheDocument) {
  ASSERT_TRUE(job_info().SetFieldText(kJobInfoJobType, "SecurePrint"));
  ASSERT_TRUE(job_info().SetFieldText(kJobInfoDocumentName, "Report.txt"));
  ASSERT_TRUE(job_info().SetFieldText(kJobInfoHostName, "HOST7"));
  ASSERT_TRUE(job_info().SetFieldText(kJobInfoSealwiseAddress, std::string(40, 'S')));
  ASSERT_TRUE(job_info().SetFieldText(kJobInfoUserName, "alice"));
  ASSERT_TRUE(job_info().SetFieldText(kJobInfoPrinterName, "Office"));
  char type[kJobInfoFieldTextSize] = {};
  EXPECT_EQ(GetJobInfoFieldText(object_, type), 1);
  EXPECT_STREQ(type, "SecurePrint");

  // The non-zero fill makes the slot checks strict: a slot's last unit reads as zero only if the
  // call wrote to the slot's end.
  std::vector<BYTE> block(kJobInfoStringsSize, 0xEE);
  EXPECT_EQ(GetJobInfoStrings(object_, block.data()), 1);
  const auto slot = [&](DWORD offset, DWORD size) {
    std::u16string text(size / 2, u'\0');
    // The block is plain bytes, so the slot is copied out rather than read through a char16_t
    // pointer. Its size is in bytes and size / 2 gives the units, so the 32-byte slot holds 15
    // characters and a terminator.
    std::memcpy(text.data(), block.data() + offset, size);
    EXPECT_EQ(text.back(), u'\0') << "slot at " << offset << " unterminated";
    return std::u16string(text.c_str());
  };
  EXPECT_EQ(slot(0, 522), u"HOST7");
  EXPECT_EQ(slot(522, 522), u"Report.txt");
  EXPECT_EQ(slot(1044, 32), std::u16string(15, u'S'));  // cut to its slot
  EXPECT_EQ(slot(1076, 514), u"alice");
  EXPECT_EQ(slot(1590, 522), u"Office");
}

// The digest is the first 16 characters of the encoded text plus a terminator. The buffer is
// filled with x beforehand, so a missing terminator would lengthen the string and fail the
// comparison. An empty text gives an empty digest and still counts as success.
TEST(SettingsBridgeDigest, ProtectedFormKeepsSixteenCharacters) {
  const std::string text = "a long account password";
  char digest[kStringDigestSize];
  std::memset(digest, 'x', sizeof digest);
  EXPECT_EQ(MakeStringDigest16(text.c_str(), digest), 1);
  EXPECT_EQ(std::string(digest), EncodeSecureValue(text).substr(0, 16));
  EXPECT_EQ(MakeStringDigest16("", digest), 1);
  EXPECT_STREQ(digest, "");
}

TEST(SettingsBridgeFonts, FindsTheRecordByItsWideName) {
  // The names are chosen to collide: the last one is the first half of the second, so a search
  // that compared only the beginning could return the wrong record. The third fills all 32 units
  // of the name field and leaves no room for a terminator, so the search must stop at the field's
  // end.
  std::vector<BYTE> records(4 * kFontRecordSize, 0);
  const std::u16string names[] = {u"Courier", u"\u660E\u671D", std::u16string(32, u'W'), u"\u660E"};
  for (size_t i = 0; i < 4; ++i)
    std::memcpy(records.data() + i * kFontRecordSize + kFontRecordNameOffset, names[i].data(),
                std::min<size_t>(names[i].size() * 2, 64));
  // A narrow name is read in code page 932, and as UTF-8 where that page cannot read it. The whole
  // name has to match, so "Courier New" does not find "Courier", and an empty name finds nothing
  // although the records are mostly zeros.
  const struct {
    const char* name;
    int record;  // -1: none
  } cases[] = {
      {"Courier", 0},
      {"\x96\xBE\x92\xA9", 1},  // the same name in code page 932
      {"\xE6\x98\x8E", 3},      // in UTF-8: its last byte opens a pair that page 932 never ends
      {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 2},
      {"Courier New", -1},
      {"", -1},
      {"\xFF\xFE", -1},  // neither code page reads it
  };
  for (const auto& c : cases) {
    const BYTE* found = FindFontRecordByName(records.data(), 4, c.name);
    // The result points to the start of the record and not to the name inside it.
    const BYTE* expected = c.record < 0 ? nullptr : records.data() + c.record * kFontRecordSize;
    EXPECT_EQ(found, expected) << c.name;
  }
  EXPECT_EQ(FindFontRecordByName(nullptr, 3, "Courier"), nullptr);
}

// The sample's description names its string module without a comma, so
// only the printer's data gives one.
TEST_F(SettingsBridge, ResourceStringModuleNameFromThePrinterData) {
  // The sample's install writes this value, so it has to go before the missing case can be tested.
  // The failed call then leaves "kept" in the buffer.
  ASSERT_TRUE(DeletePrinterDataValue(fixture_.printer(), u"", u"ResourseStringdll"));
  WCHAR name[MAX_PATH] = u"kept";
  EXPECT_EQ(GetResourceStringDllName(object_, name), 0);
  EXPECT_EQ(std::u16string(name), u"kept");
  ASSERT_TRUE(SetPrinterDataString(fixture_.printer(), u"", u"ResourseStringdll", u"qvrstr.dll"));
  EXPECT_EQ(GetResourceStringDllName(object_, name), 1);
  EXPECT_EQ(std::u16string(name), u"qvrstr.dll");
}

// Copies become QTY, and the one duplex setting becomes two variables, DUPLEX for on or off and
// BINDING for the edge. BINDING is sent even when duplex is off, as LONGEDGE.
TEST_F(SettingsBridge, HeaderCarriesCopiesAndDuplexOfTheSettings) {
  const struct {
    const char* copies;
    const char* duplex;
    const char* pjlDuplex;
    const char* binding;
  } cases[] = {
      {"1", "None", "OFF", "LONGEDGE"},
      {"3", "DuplexLongEdge", "ON", "LONGEDGE"},
      {"12", "DuplexShortEdge", "ON", "SHORTEDGE"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(manager().SetCurrentOptionA("Copies", c.copies), S_OK);
    ASSERT_EQ(manager().SetCurrentOptionA("Duplex", c.duplex), S_OK);
    const std::vector<Record> records = Build(1);
    // A fatal check, because the lines below index the second record and take the first and last,
    // which would be undefined on a shorter list.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records.front().kind, RecordKind::kUel);
    EXPECT_EQ(records[1].pjl_command, "COMMENT");
    EXPECT_EQ(records.back().text, "@PJL ENTER LANGUAGE=PCLXL");
    EXPECT_EQ(Set(records, "QTY"), c.copies) << c.copies;
    EXPECT_EQ(Set(records, "DUPLEX"), c.pjlDuplex) << c.duplex;
    EXPECT_EQ(Set(records, "BINDING"), c.binding) << c.duplex;
  }
}

// The job information has two sources. Normally the header fills it from the settings, but once
// JobInfoReceived is set the texts already there must stay, or the user name sent with the job
// would be lost.
TEST_F(SettingsBridge, HeaderFillsTheJobInfoFromTheSettingsUnlessReceived) {
  const std::string filled = Set(Build(1), "JOBATTR");
  EXPECT_NE(filled, "(none)");

  // A fresh object drops what the first header filled in, so the name found later can only be the
  // one set here.
  object_->DocumentInfo = std::make_unique<DocumentInfoBase>();
  ASSERT_TRUE(job_info().SetFieldText(kJobInfoUserName, "blobuser"));
  object_->DocumentInfo->JobInfoReceived = true;
  const std::vector<Record> received = Build(1);
  bool named = false;
  // Goes through all records because a header may carry more than one JOBATTR, and Set would stop
  // at the first.
  for (const Record& record : received) named |= record.text == "@PJL SET JOBATTR=\"@LUNA=blobuser\"";
  EXPECT_TRUE(named) << "the received user name was replaced";
}

// The trailer is exactly the escape record and the end-of-job command, so nothing from the
// settings may follow the pages.
TEST_F(SettingsBridge, TrailerEndsTheJob) {
  const std::vector<Record> records = Build(0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, RecordKind::kUel);
  EXPECT_EQ(records[1].text, "@PJL EOJ");
}

// With PDLKind set to PS the rules return 0 and leave the stacking choice as it was. A null
// manager also gives 0 and is not an error.
TEST_F(SettingsBridge, OutputMethodRulesLeaveAPostScriptJobAlone) {
  ASSERT_EQ(manager().SetCurrentOptionA("PDLKind", "PS"), S_OK);
  ASSERT_EQ(manager().SetCurrentOptionA("OffsetStacking", "OffsetPerJob"), S_OK);
  EXPECT_EQ(ApplyOutputMethodRules(&manager(), &job_info()), 0);
  std::string stacking;
  EXPECT_EQ(manager().GetCurrentOptionA("OffsetStacking", stacking), S_OK);
  EXPECT_EQ(stacking, "OffsetPerJob");
  EXPECT_EQ(ApplyOutputMethodRules(nullptr, &job_info()), 0);
}

}  // namespace
}  // namespace Qvpf
