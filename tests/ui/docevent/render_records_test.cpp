// The records the document-event object adds to the render-data block and
// the watermark blocks of the PostScript kind, as bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "doc_event_over_text.h"
#include "framework/jobcontrol/render_data_block.h"
#include "framework/model/slw_info.h"
#include "ui/docevent/render_records.h"
#include "ui/docevent/render_send_data.h"

namespace {

using qvtest::BlockRecord;
using qvtest::DocEventOverText;

// Built from the iterators, so zeros inside the text are kept; the option lists depend on that.
std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

// Takes the object's memory as it lies, so it suits only plain types without padding, whose bytes
// would be undefined.
template <typename T>
std::vector<BYTE> RecordBytesOf(const T& value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  return std::vector<BYTE>(bytes, bytes + sizeof value);
}

// An answer of 0 from Serialize gives an empty list, which lets the tests state "no record was
// added" as an empty result.
std::vector<BlockRecord> Records(Qvpf::CRenderSendData& builder) {
  DWORD size = 0;
  BYTE* block = nullptr;
  if (builder.Serialize(&size, &block) == 0) return {};
  return qvtest::ReadBlockRecords(block, size);
}

// Units and Finisher are the two features that belong in the device options. The rest are there to
// be left out: PrinterAddress shares Finisher's OEMDataType but lacks the DEVICE_OPTIONS property,
// and Duplex and Sealwise have types of their own.
const std::string kOptions =
    qvtest::PickOneFeature("Units", "OEMDM", "Inch", {"Millimeter", "Inch"}) +
    qvtest::PickOneFeature("Finisher", "EXTERNAL_PRINTERDATA", "None", {"None", "Booklet"},
                           "    *FeatureProperty: DEVICE_OPTIONS\n") +
    "*Feature: PrinterAddress\n{\n    *InputType: Text\n    *OEMDataType: EXTERNAL_PRINTERDATA\n"
    "    *DataType: STR(64)\n    *DefaultOption: \"\"\n}\n" +
    qvtest::PickOneFeature("Duplex", "OEMDM_MUST", "On", {"Off", "On"}) +
    qvtest::PickOneFeature("Sealwise", "TEMPORARY", "Off", {"Off", "On"});

TEST(RenderRecords, JobInfoRecordCarriesTheSerializedBlock) {
  DocEventOverText doc(kOptions);
  // A field is set so that the record is compared with a block that holds a known change.
  ASSERT_TRUE(doc.event().JobInfo().SetFieldText(Qvpf::kJobInfoJobType, "SecurePrint"));
  std::vector<BYTE> blob(doc.event().JobInfo().GetSerializedSize());
  ASSERT_EQ(doc.event().JobInfo().Serialize(blob.data(), static_cast<DWORD>(blob.size())), blob.size());

  Qvpf::CRenderSendData builder;
  EXPECT_EQ(doc.event().AddJobInfoRecord(builder), 1);
  EXPECT_EQ(Records(builder), (std::vector<BlockRecord>{{Qvpf::kRecordJobInfo, blob}}));
}

TEST(RenderRecords, DeviceOptionsAreTheDevicesOwnFeaturesInDescriptionOrder) {
  DocEventOverText doc(kOptions);
  doc.Set("Finisher", "Booklet");
  // Filled beforehand to show that the function replaces the contents instead of appending to
  // them.
  std::vector<BYTE> options{1, 2, 3};
  ASSERT_TRUE(doc.event().SerializeDeviceOptions(options));
  // Each name and value ends in a zero and one more closes the list: 6 + 5 + 9 + 8 + 1 = 29 bytes.
  const std::string expected("Units\0Inch\0Finisher\0Booklet\0\0", 29);
  EXPECT_EQ(options, Bytes(expected));

  Qvpf::CRenderSendData builder;
  EXPECT_EQ(doc.event().AddDeviceOptionsRecord(builder), 1);
  EXPECT_EQ(Records(builder), (std::vector<BlockRecord>{{Qvpf::kRecordDeviceOptions, Bytes(expected)}}));
}

TEST(RenderRecords, NoDeviceOptionFeatureAddsNoRecord) {
  DocEventOverText doc(
      "*Feature: Duplex\n{\n    *OEMDataType: OEMDM_MUST\n    *DefaultOption: On\n"
      "    *Option: On\n    {\n    }\n}\n");
  // The old byte has to disappear although the function answers false; otherwise a caller could
  // send stale options.
  std::vector<BYTE> options{9};
  EXPECT_FALSE(doc.event().SerializeDeviceOptions(options));
  EXPECT_TRUE(options.empty());
  Qvpf::CRenderSendData builder;
  // With nothing to list the answer is -1, and the builder stays as empty as it was.
  EXPECT_EQ(doc.event().AddDeviceOptionsRecord(builder), -1);
  EXPECT_TRUE(Records(builder).empty());
}

// The answer separates two reasons for having no record: -1 when there is no fax data large enough
// to hold its flag, 1 when the data was read but gives no sheet.
struct FaxCase {
  const char* name;
  std::vector<BYTE> faxData;
  const char* pdl;
  int answer;
};

class FaxCoverSheetRecord : public testing::TestWithParam<FaxCase> {};

// The fax module's block: its flag and its paper byte.
std::vector<BYTE> FaxBlock(DWORD flag, BYTE paper, size_t size = 72) {
  // The zero fill makes every byte other than the flag and the paper the same in all cases.
  std::vector<BYTE> block(size, 0);
  // The copy is limited to the block, and the next line writes the paper only if byte 4 exists. A
  // size of 4 thus gives a flag that asks for a sheet with no paper behind it.
  std::memcpy(block.data(), &flag, std::min(sizeof flag, size));
  if (size > 4) block[4] = paper;
  return block;
}

// No record goes where the sheet could not be a whole page: a paper the
// frame cannot name, or a page language without a frame, would give a page
// end without its start.
TEST_P(FaxCoverSheetRecord, NoRecordWithoutAWholePage) {
  DocEventOverText doc(kOptions + qvtest::PickOneFeature("PDLKind", "OEMDM", "PCL", {"PCL", "MRQ"}));
  doc.Set("PDLKind", GetParam().pdl);
  // FaxData answers a reference, so the assignment replaces what the event object itself holds.
  doc.event().FaxData() = GetParam().faxData;
  Qvpf::CRenderSendData builder;
  EXPECT_EQ(doc.event().AddFaxCoverSheetRecord(builder), GetParam().answer);
  EXPECT_TRUE(Records(builder).empty());
}

// Three bytes are fewer than the 4-byte flag, hence -1. A block of exactly four bytes has its flag
// and gets 1, like the papers and the language for which no frame can be made.
INSTANTIATE_TEST_SUITE_P(Blocks, FaxCoverSheetRecord,
                         testing::Values(FaxCase{"NoFaxData", {}, "PCL", -1},                      //
                                         FaxCase{"ShorterThanItsFlag", {1, 0, 0}, "PCL", -1},      //
                                         FaxCase{"NoCoverSheetWanted", FaxBlock(0, 1), "PCL", 1},  //
                                         FaxCase{"PaperWithoutAName", FaxBlock(1, 2), "PCL", 1},   //
                                         FaxCase{"BlockEndsBeforeItsPaper", FaxBlock(1, 0, 4), "PCL", 1},
                                         FaxCase{"LanguageWithoutAFrame", FaxBlock(1, 1), "MRQ", 1}),
                         [](const testing::TestParamInfo<FaxCase>& info) { return std::string(info.param.name); });

// The core driver's paper sizes, which answer their dimensions.
const std::string kCorePaperSizes =
    "*Feature: PaperSize\n{\n    *InputType: PickOne\n    *GPDKeywordMap: PaperSize\n    *DefaultOption: Letter\n"
    "    *Option: Letter\n    {\n        *dmPaperSize: 1\n        *DdmMap: 1\n"
    "        *PageDimensions: PAIR(10200, 13200)\n        *PrintableOrigin: QV_MARGIN\n"
    "        *PrintableArea: PAIR(9800, 12800)\n    }\n"
    "    *Option: A4\n    {\n        *dmPaperSize: 9\n        *DdmMap: 9\n"
    "        *PageDimensions: PAIR(9921, 14031)\n        *PrintableOrigin: QV_MARGIN\n"
    "        *PrintableArea: PAIR(9521, 13631)\n    }\n}\n";

// The fax module's answer with a sender, two recipients and a comment.
std::vector<BYTE> FaxSheetBlock(BYTE paper) {
  const std::u16string texts[] = {u"0355501234 0355505678", u"Please call back", u"Ann Sender"};
  std::vector<BYTE> block(72, 0);
  const DWORD wanted = 1;
  std::memcpy(block.data(), &wanted, sizeof wanted);
  block[4] = paper;
  block[5] = 2;
  block[6] = 1;
  // The offsets are 8 apart, one 64-bit pointer each, so this layout holds only in a 64-bit build.
  const size_t pointerAt[] = {16, 24, 32};
  // The texts are appended first and the pointers written in a second pass, because each resize
  // may move the buffer and leave earlier pointers behind.
  for (size_t i = 0; i < 3; ++i) {
    const size_t at = block.size();
    // The room includes one more character than the text, and the zero fill turns it into the
    // terminator.
    block.resize(at + (texts[i].size() + 1) * 2, 0);
    std::memcpy(block.data() + at, texts[i].data(), texts[i].size() * 2);
  }
  // The pointers point into the block itself, as the kept copy's do.
  size_t at = 72;
  // Walks the same lengths again from the end of the fixed part: the texts of 21, 16 and 10
  // characters take 44, 34 and 22 bytes and so start at 72, 116 and 150.
  for (size_t i = 0; i < 3; ++i) {
    const BYTE* text = block.data() + at;
    std::memcpy(block.data() + pointerAt[i], &text, sizeof text);
    at += (texts[i].size() + 1) * 2;
  }
  // Returning the local hands over its buffer, so the pointers stay valid. A copy of the vector
  // would still point into the buffer it was copied from.
  return block;
}

// The page between its frame: the sheet's drawing lies between the frame's
// start and its end.
TEST(RenderRecords, ALetterCoverSheetGoesAsItsFramedPage) {
  DocEventOverText doc(kOptions + qvtest::PickOneFeature("PDLKind", "OEMDM", "PCL", {"PCL", "MRQ"}) + kCorePaperSizes);
  doc.event().FaxData() = FaxSheetBlock(1);
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  // A DEVMODE member counts only when its bit is set in dmFields, so both resolutions are
  // announced here.
  devmode.dmFields = DM_PRINTQUALITY | DM_YRESOLUTION;
  devmode.dmPrintQuality = 600;
  devmode.dmYResolution = 600;
  doc.event().SetJobDevmode(&devmode, sizeof devmode);
  Qvpf::CRenderSendData builder;
  EXPECT_EQ(doc.event().AddFaxCoverSheetRecord(builder), 1);
  const std::vector<BlockRecord> records = Records(builder);
  ASSERT_EQ(records.size(), 1u);
  const std::vector<BYTE>& record = records[0].data;
  // The record starts with two DWORDs, which are read next; anything not longer than 8 bytes would
  // hold no page.
  ASSERT_GT(record.size(), 8u);
  DWORD used = 0, capacity = 0;
  std::memcpy(&used, record.data(), 4);
  std::memcpy(&capacity, record.data() + 4, 4);
  // Of the 12 bytes beyond the capacity, 8 are the two DWORDs before the page. The record is sized
  // by the capacity, while only the used bytes form the page.
  EXPECT_EQ(record.size(), capacity + 12u);
  const std::vector<BYTE> page(record.begin() + 8, record.begin() + 8 + used);
  const std::vector<BYTE> start = {0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x00, 0xF8, 0x25, 0xC0, 0x01, 0xF8, 0x26, 0x43, 0x61};
  // Ensures at least 16 bytes, so that the 14 of the start and the 2 of the end are separate and
  // both ranges lie inside the page.
  ASSERT_GE(page.size(), start.size() + 2);
  EXPECT_EQ(std::vector<BYTE>(page.begin(), page.begin() + 14), start);
  EXPECT_EQ(std::vector<BYTE>(page.end() - 2, page.end()), (std::vector<BYTE>{0x60, 0x44}));
}

// The secure-marking module, which this build does not bind.
class ModuleStandIn : public Qvpf::ISlwBridge {
 public:
  // Its answers are fixed by the constructor, so a case decides by itself whether the module is
  // there, whether it can count and what it counts.
  ModuleStandIn(bool available, bool counts, LONG count) : available_(available), counts_(counts), count_(count) {}
  bool IsAvailable() override { return available_; }
  // The count is written even when the answer is false, so a caller has to go by the answer and
  // not by the number.
  bool GetOutputCount(const std::vector<BYTE>& info, const std::vector<BYTE>& extra, LONG& count) override {
    info_ = info;
    extra_ = extra;
    count = count_;
    return counts_;
  }
  std::vector<BYTE> info_, extra_;

 private:
  bool available_, counts_;
  LONG count_;
};

// The records are compared as a complete list, so their order matters and an additional one fails
// the case.
struct SecureMarkingCase {
  const char* name;
  const char* sealwise;
  std::vector<BYTE> held, extra;
  bool available, counts;
  int answer;
  std::vector<BlockRecord> records;
};

class SecureMarkingRecords : public testing::TestWithParam<SecureMarkingCase> {};

TEST_P(SecureMarkingRecords, FollowTheSwitchTheBlocksAndTheModule) {
  const SecureMarkingCase& c = GetParam();
  DocEventOverText doc(kOptions);
  doc.Set("Sealwise", c.sealwise);
  // An empty block is left unset, which keeps the manager's own initial state in the cases that
  // have none.
  if (!c.held.empty()) doc.manager().GetSlwInfo()->SetData(c.held);
  ModuleStandIn module(c.available, c.counts, 3);
  Qvpf::CRenderSendData builder;
  // Cleared first, because the check below expects 0 after a success and an earlier call could
  // have left an error behind.
  SetLastError(0);
  EXPECT_EQ(Qvpf::ApplySecureMarking(doc.event(), c.extra, builder, module), c.answer);
  // Only the answer -1 comes with a last error, ERROR_PRINT_CANCELLED; an answer of 1 leaves the
  // value alone, with or without records.
  EXPECT_EQ(GetLastError(), c.answer == -1 ? DWORD{ERROR_PRINT_CANCELLED} : 0u);
  EXPECT_EQ(Records(builder), c.records);
}

const std::vector<BYTE> kHeld{1, 2, 3, 4, 5}, kExtra{9, 8, 7};
const std::vector<BYTE> kThreeOutputs = RecordBytesOf(std::array<LONG, 2>{1, 3});

// Either the switch or extra data is enough to add records, provided the module is available. The
// held block fills the info record and the extra data replaces it only when it is empty, so kExtra
// then appears twice. If the module cannot count, not even the info record is added, so the count
// has to be known before the builder is touched.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecureMarkingRecords,
    testing::Values(SecureMarkingCase{"SwitchedOnHeldBlock",
                                      "On",
                                      kHeld,
                                      {},
                                      true,
                                      true,
                                      1,
                                      {{Qvpf::kRecordSecureMarkInfo, kHeld},
                                       {Qvpf::kRecordSecureMarkCount, kThreeOutputs}}},
                    SecureMarkingCase{"ExtraDataStandsInForAnEmptyBlock",
                                      "Off",
                                      {},
                                      kExtra,
                                      true,
                                      true,
                                      1,
                                      {{Qvpf::kRecordSecureMarkInfo, kExtra},
                                       {Qvpf::kRecordSecureMarkExtra, kExtra},
                                       {Qvpf::kRecordSecureMarkCount, kThreeOutputs}}},
                    SecureMarkingCase{"HeldBlockAndExtraData",
                                      "Off",
                                      kHeld,
                                      kExtra,
                                      true,
                                      true,
                                      1,
                                      {{Qvpf::kRecordSecureMarkInfo, kHeld},
                                       {Qvpf::kRecordSecureMarkExtra, kExtra},
                                       {Qvpf::kRecordSecureMarkCount, kThreeOutputs}}},
                    SecureMarkingCase{"SwitchedOffWithoutExtraData", "Off", kHeld, {}, true, true, 1, {}},
                    SecureMarkingCase{"ModuleUnavailable", "On", kHeld, kExtra, false, true, 1, {}},
                    SecureMarkingCase{"ModuleCannotCount", "On", kHeld, {}, true, false, -1, {}}),
    [](const testing::TestParamInfo<SecureMarkingCase>& info) { return std::string(info.param.name); });

TEST(SecureMarkingRecordsOfThisBuild, NoModuleIsBoundSoNoRecordIsAdded) {
  DocEventOverText doc(kOptions);
  doc.Set("Sealwise", "On");
  doc.manager().GetSlwInfo()->SetData(kHeld);
  Qvpf::CRenderSendData builder;
  // This call passes no module and gets the build's own. Switch, held block and extra data are all
  // present, so only the module can be the reason for the empty result.
  EXPECT_EQ(Qvpf::ApplySecureMarking(doc.event(), kExtra, builder), 1);
  EXPECT_TRUE(Records(builder).empty());
}

// blockTexts gives both the number of blocks and the split of the text, and its sum equals
// textSize.
struct WatermarkCase {
  const char* name;
  size_t textSize;
  std::vector<size_t> blockTexts;  // the text bytes each block carries
};

class WatermarkBlocks : public testing::TestWithParam<WatermarkCase> {};

TEST_P(WatermarkBlocks, GoWholeAndNumbered) {
  DocEventOverText doc(kOptions, Qvpf::kDocEventPostScript);
  std::string text(GetParam().textSize, '\0');
  // The letters repeat every 26 bytes, which does not divide 65535, so the second block starts
  // with 'p' and not with 'a'. A block that restarted the text would be noticed.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  std::vector<BYTE> buffer;
  Qvpf::SendWatermarkBlocks(doc.event(), buffer, Qvpf::kWatermarkBlockForeground, text, 4);

  const auto blocks = doc.dcs().Inputs(Qvpf::kEscapeKPDo);
  ASSERT_EQ(blocks.size(), GetParam().blockTexts.size());
  size_t offset = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Each block has the full size, even the last one with a single byte of text.
    ASSERT_EQ(blocks[i].size(), Qvpf::kWatermarkBlockSize) << "block " << i;
    Qvpf::WatermarkBlockHeader header{};
    std::memcpy(&header, blocks[i].data(), sizeof header);
    // Only the first block has 0 here; every later one is marked as continuing it.
    EXPECT_EQ(header.continuation, i == 0 ? 0u : 1u);
    EXPECT_EQ(header.version, 0x00010000u);
    EXPECT_EQ(header.kind, 105);
    EXPECT_EQ(header.page, 4);
    const size_t carried = GetParam().blockTexts[i];
    std::string expected = text.substr(offset, carried);
    // The rest of the text area must be zero, so the padding is compared together with the text.
    expected.resize(Qvpf::kWatermarkBlockTextSize, '\0');
    EXPECT_EQ(std::memcmp(blocks[i].data() + sizeof header, expected.data(), expected.size()), 0) << "block " << i;
    offset += carried;
  }
}

// An empty text still sends one block. A text that fills its blocks exactly is not followed by an
// empty one: 131070 bytes are twice 65535 and give two blocks.
INSTANTIATE_TEST_SUITE_P(Texts, WatermarkBlocks,
                         testing::Values(WatermarkCase{"Empty", 0, {0}},                   //
                                         WatermarkCase{"Short", 10, {10}},                 //
                                         WatermarkCase{"OneFullBlock", 65535, {65535}},    //
                                         WatermarkCase{"OneByteMore", 65536, {65535, 1}},  //
                                         WatermarkCase{"TwoFullBlocks", 131070, {65535, 65535}}),
                         [](const testing::TestParamInfo<WatermarkCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(WatermarkBlocksBuffer, ALongerTextBeforeLeavesNothingInTheNextBlock) {
  DocEventOverText doc(kOptions, Qvpf::kDocEventPostScript);
  std::vector<BYTE> buffer;
  // Both calls share the buffer; the 300 letters of the first would remain behind the two of the
  // second if it were not cleared in between.
  Qvpf::SendWatermarkBlocks(doc.event(), buffer, Qvpf::kWatermarkBlockBackground, std::string(300, 'x'), 0);
  Qvpf::SendWatermarkBlocks(doc.event(), buffer, Qvpf::kWatermarkBlockProcedure, "ab", 0);
  const auto blocks = doc.dcs().Inputs(Qvpf::kEscapeKPDo);
  ASSERT_EQ(blocks.size(), 2u);
  std::vector<BYTE> expected(Qvpf::kWatermarkBlockSize, 0);
  const Qvpf::WatermarkBlockHeader header{0, 0x00010000, 17, 0};
  std::memcpy(expected.data(), &header, sizeof header);
  // The header takes 4 + 4 + 2 + 2 bytes, so the text begins at byte 12.
  expected[12] = 'a';
  expected[13] = 'b';
  EXPECT_EQ(blocks[1], expected);
}

}  // namespace
