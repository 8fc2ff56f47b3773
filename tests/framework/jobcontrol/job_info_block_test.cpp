/*
 * Tests the block of numbered job fields, the byte blob it is serialized to and the rules for
 * reading such a blob back. Parse decodes a blob without the block's own reader and MakeBlob
 * builds one without its writer, so a mistake that Serialize and Deserialize share can still show.
 * The fixture sets the system's user and computer names before a test constructs a block, because
 * a new block starts with both. Text sizes count the terminating zero, in fields and in blobs.
 */
#include "framework/jobcontrol/job_info_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include <win/testing.h>

namespace {

using namespace Qvpf;
using BlockBytes = std::vector<BYTE>;

// The blob read back independently of the block: header words, then the
// items by field number.
struct ParsedBlob {
  DWORD magic = 0, version = 0, count = 0, payload = 0;
  std::map<DWORD, std::pair<DWORD, BlockBytes>> items;  // field -> {type, data}
  std::vector<DWORD> order;
};

// Little-endian and without a bounds check, so at + 3 must lie inside bytes. The top byte is
// widened before its shift because a BYTE promotes to int, and 0x80 shifted by 24 would reach the
// sign bit.
DWORD Le32(const BlockBytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<DWORD>(bytes[at + 3]) << 24;
}

void PutLe32(BlockBytes& bytes, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Expects a well-formed blob, since each length is used as found. Behind the 16-byte header an
// item is field, type and length, four bytes each, and then its data, so the next one starts 12 +
// length further on. For a repeated field the map would keep the last item while order would list
// both.
ParsedBlob Parse(const BlockBytes& blob) {
  ParsedBlob parsed;
  parsed.magic = Le32(blob, 0);
  parsed.version = Le32(blob, 4);
  parsed.count = Le32(blob, 8);
  parsed.payload = Le32(blob, 12);
  for (size_t at = 16; at < blob.size();) {
    const DWORD field = Le32(blob, at), type = Le32(blob, at + 4), length = Le32(blob, at + 8);
    parsed.items[field] = {type, BlockBytes(blob.begin() + at + 12, blob.begin() + at + 12 + length)};
    parsed.order.push_back(field);
    at += 12 + length;
  }
  return parsed;
}

BlockBytes Serialized(const CJobInfoBlock& block) {
  // Any test that calls this also checks that GetSerializedSize and Serialize agree on the size.
  BlockBytes blob(block.GetSerializedSize());
  EXPECT_EQ(block.Serialize(blob.data(), static_cast<DWORD>(blob.size())), blob.size());
  return blob;
}

BlockBytes TextBytes(const std::string& text) { return BlockBytes(text.c_str(), text.c_str() + text.size() + 1); }

class JobInfoBlock : public testing::Test {
 protected:
  void SetUp() override {
    qvtest::SetUserName(u"alice");
    qvtest::SetComputerName(u"PC-7");
  }
  void TearDown() override { qvtest::Reset(); }
};

TEST_F(JobInfoBlock, NewBlockSerializesUserHostAndEmptyAccountRecord) {
  CJobInfoBlock block;
  const BlockBytes blob = Serialized(block);
  ASSERT_GE(blob.size(), 4u);
  // The magic 0x51764A49 is stored low byte first, as 49 4A 76 51, which reads as these letters.
  EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "IJvQ");
  const ParsedBlob parsed = Parse(blob);
  EXPECT_EQ(parsed.magic, 0x51764A49u);
  EXPECT_EQ(parsed.version, 2u);
  EXPECT_EQ(parsed.count, 3u);
  EXPECT_EQ(parsed.payload, blob.size() - 16);
  EXPECT_EQ(parsed.order, (std::vector<DWORD>{3, 5, 16}));
  EXPECT_EQ(parsed.items.at(3), std::make_pair(DWORD{4}, TextBytes("alice")));
  EXPECT_EQ(parsed.items.at(5), std::make_pair(DWORD{4}, TextBytes("PC-7")));
  EXPECT_EQ(parsed.items.at(16), std::make_pair(DWORD{3}, BlockBytes(536, 0)));
  // 16 + 18 + 17 + 548 = 599 bytes: the header, then the two names with their zeros and the
  // 536-byte record, each behind 12 bytes of item header.
  EXPECT_EQ(blob.size(), 16 + (12 + 6) + (12 + 5) + (12 + 536));
}

TEST_F(JobInfoBlock, UnknownUserAndHostWhenTheSystemCannotTell) {
  // Replaces the name from SetUp before the block is constructed. The block then falls back to a
  // fixed text and does not cut the name.
  qvtest::SetComputerName(u"A-COMPUTER-NAME-OF-20");  // longer than the 16-character buffer
  CJobInfoBlock block;
  EXPECT_EQ(block.GetFieldText(kJobInfoHostName), "UnknownHost");
}

TEST_F(JobInfoBlock, StoresTextsOnlyWhenTheyFit) {
  CJobInfoBlock block;
  // The cases share one block and depend on their order. The host name holds 16 bytes: 15 letters
  // and a zero fit, 16 letters are refused, and the text of the case before must still be there.
  const struct {
    const char* name;
    int field;
    std::u16string text;
    bool stored;
    std::string after;
  } cases[] = {
      {"fits", kJobInfoHostName, u"ABCDEFGHIJKLMNO", true, "ABCDEFGHIJKLMNO"},
      {"one byte too long", kJobInfoHostName, u"ABCDEFGHIJKLMNOP", false, "ABCDEFGHIJKLMNO"},
      {"empty text is a value", kJobInfoDestination, u"", true, ""},
      {"not a text field", kJobInfoPagesPerSide, u"1", false, ""},
      {"no such field", 34, u"x", false, ""},
      {"field 0", 0, u"x", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(block.SetFieldWide(c.field, c.text), c.stored);
    EXPECT_EQ(block.GetFieldText(c.field), c.after);
  }
  EXPECT_TRUE(block.IsFieldSet(kJobInfoDestination));
  // An empty text that was set still occupies its terminator, which tells it from a field never
  // set: size 1 here, one zero byte in the blob.
  EXPECT_EQ(block.GetFieldSize(kJobInfoDestination), 1u);
  EXPECT_EQ(Parse(Serialized(block)).items.at(kJobInfoDestination).second, BlockBytes{0});
  EXPECT_FALSE(block.SetFieldText(kJobInfoAccountRecord, "x"));
}

TEST_F(JobInfoBlock, WideTextsAreMeasuredInTheAnsiCodePage) {
  qvtest::SetAnsiCodePage(932);
  CJobInfoBlock block;
  // Eight ideographs are 16 bytes in Shift-JIS: one more than the host
  // name's 15 bytes of text.
  EXPECT_TRUE(block.SetFieldWide(kJobInfoHostName, u"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5"));
  EXPECT_EQ(block.GetFieldSize(kJobInfoHostName), 15u);
  EXPECT_FALSE(block.SetFieldWide(kJobInfoHostName, u"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c"));
  WCHAR wide[16] = {};
  ASSERT_TRUE(block.GetFieldWide(kJobInfoHostName, wide, sizeof wide));
  EXPECT_EQ(std::u16string(wide), u"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5");
  // 29 bytes is one short of two bytes for each of the 15 stored ANSI bytes. The eight wide
  // characters would take only 16, so the check goes by the stored size and not by the converted
  // text.
  EXPECT_FALSE(block.GetFieldWide(kJobInfoHostName, wide, 2 * 15 - 1));
  EXPECT_FALSE(block.GetFieldWide(kJobInfoHostName, nullptr, 100));
}

TEST_F(JobInfoBlock, FieldDataIsCopiedWholeOrNotAtAll) {
  CJobInfoBlock block;
  const BYTE record[536] = {1, 2, 3};
  EXPECT_FALSE(block.SetFieldData(kJobInfoAccountRecord, record, 537));
  EXPECT_FALSE(block.SetFieldData(kJobInfoAccountRecord, nullptr, 4));
  ASSERT_TRUE(block.SetFieldData(kJobInfoAccountRecord, record, 536));
  // A shorter value leaves nothing of the longer one behind it.
  const BYTE shorter[2] = {9, 8};
  ASSERT_TRUE(block.SetFieldData(kJobInfoAccountRecord, shorter, 2));
  BYTE read[536];
  ASSERT_TRUE(block.GetAccountRecord(read));
  // The third byte was 3 in the longer record, so it would show up here if the store did not clear
  // the rest of the field.
  BlockBytes expected(536, 0);
  expected[0] = 9;
  expected[1] = 8;
  EXPECT_EQ(BlockBytes(read, read + 536), expected);

  ASSERT_TRUE(block.SetFieldText(kJobInfoJobType, "SecurePrint"));
  ASSERT_TRUE(block.SetFieldText(kJobInfoJobType, "Fax"));
  EXPECT_EQ(block.GetFieldSize(kJobInfoJobType), 4u);

  const DWORD jobId = 0x01020304;
  ASSERT_TRUE(block.SetFieldData(kJobInfoJobId, &jobId, sizeof jobId));
  DWORD number = 0;
  ASSERT_TRUE(block.GetFieldNumber(kJobInfoJobId, number));
  EXPECT_EQ(number, jobId);
  EXPECT_EQ(block.GetFieldSize(kJobInfoJobId), 4u);
  EXPECT_FALSE(block.GetFieldNumber(kJobInfoPagesPerSide, number));  // not set
  EXPECT_FALSE(block.GetFieldNumber(kJobInfoJobType, number));       // a text
}

// A block with a field of every type set.
void FillEveryType(CJobInfoBlock& block) {
  // The setters' results are not checked here; the round-trip test does that through the list of
  // fields in its blob, which also has the user and host name that the block starts with.
  const DWORD jobId = 77;
  const WORD nup = 4;
  JobAccountRecord record{};
  record.flags = JobAccountRecord::kAccountPopup;
  std::memcpy(record.jobOwnerName, u"owner", 12);
  block.SetFieldData(kJobInfoJobId, &jobId, sizeof jobId);
  block.SetFieldData(kJobInfoPagesPerSide, &nup, sizeof nup);
  block.SetFieldData(kJobInfoAccountRecord, &record, sizeof record);
  block.SetFieldText(kJobInfoDocumentName, "report.txt");
  block.SetFieldText(kJobInfoJobType, "SecurePrint");
  block.SetFieldText(kJobInfoFaxText, std::string(25711, 'f'));
}

TEST_F(JobInfoBlock, BlobRoundTripsBetweenTwoBlocks) {
  CJobInfoBlock writer;
  FillEveryType(writer);
  const BlockBytes blob = Serialized(writer);
  // Items come in ascending field number, whatever the order in which the fields were set.
  EXPECT_EQ(Parse(blob).order, (std::vector<DWORD>{1, 2, 3, 5, 8, 16, 17, 22}));

  // The reader is built under another user name, so finding alice in it proves that Deserialize
  // replaced the value it started with.
  qvtest::SetUserName(u"bob");
  CJobInfoBlock reader;
  ASSERT_TRUE(reader.Deserialize(blob.data(), static_cast<DWORD>(blob.size())));
  EXPECT_EQ(Serialized(reader), blob);
  EXPECT_EQ(reader.GetFieldText(kJobInfoUserName), "alice");
  DWORD nup = 0;
  ASSERT_TRUE(reader.GetFieldNumber(kJobInfoPagesPerSide, nup));
  EXPECT_EQ(nup, 4u);
  EXPECT_EQ(reader.GetFieldSize(kJobInfoFaxText), 25712u);
}

TEST_F(JobInfoBlock, SerializeIntoAShortBufferWritesNothing) {
  CJobInfoBlock block;
  FillEveryType(block);
  const DWORD total = block.GetSerializedSize();
  // The fill value makes a partial write visible: with one byte too few, Serialize has to return 0
  // and leave the buffer alone.
  BlockBytes buffer(total, 0xEE);
  EXPECT_EQ(block.Serialize(buffer.data(), total - 1), 0u);
  EXPECT_EQ(buffer, BlockBytes(total, 0xEE));
  EXPECT_EQ(block.Serialize(nullptr, total), 0u);
}

// A blob of the given items under a correct header (count and payload may
// be overridden).
struct Item {
  DWORD field, type;
  BlockBytes data;
  DWORD length = DWORD(-1);  // the data's size unless given
};
// The body is built first so that its size can go into the header. The overrides are optional
// because 0 is itself a usable count or payload. In Item, DWORD(-1) marks a length not given and
// so cannot be tested as a length.
BlockBytes MakeBlob(const std::vector<Item>& items, std::optional<DWORD> count = {},
                    std::optional<DWORD> payload = {}) {
  BlockBytes body;
  for (const Item& item : items) {
    PutLe32(body, item.field);
    PutLe32(body, item.type);
    PutLe32(body, item.length == DWORD(-1) ? static_cast<DWORD>(item.data.size()) : item.length);
    body.insert(body.end(), item.data.begin(), item.data.end());
  }
  BlockBytes blob;
  PutLe32(blob, 0x51764A49);
  PutLe32(blob, 2);
  PutLe32(blob, count.value_or(static_cast<DWORD>(items.size())));
  PutLe32(blob, payload.value_or(static_cast<DWORD>(body.size())));
  blob.insert(blob.end(), body.begin(), body.end());
  return blob;
}

TEST_F(JobInfoBlock, MalformedBlobIsRefusedAndChangesNothing) {
  // In the blobs with a bad second item the good Fax item comes first, so a reader that stored
  // items while still checking would leave Fax in the block and fail the comparison with before.
  const Item type{17, 4, TextBytes("Fax")};
  const Item host{5, 4, TextBytes("OTHER")};
  BlockBytes badMagic = MakeBlob({type});
  badMagic[0] = 'X';
  BlockBytes badVersion = MakeBlob({type});
  badVersion[4] = 3;
  BlockBytes headerCut = MakeBlob({});
  headerCut.pop_back();
  BlockBytes cutItemData = MakeBlob({type, host});
  cutItemData.pop_back();
  // A second item of which only 6 header bytes are there, inside the payload.
  BlockBytes cutItemHeader = MakeBlob({type}, 2, 12 + 4 + 6);
  cutItemHeader.insert(cutItemHeader.end(), {5, 0, 0, 0, 4, 0});
  // For the huge item length, data starting at offset 28 with 0xFFFFFFF0 bytes would end at 12 in
  // 32-bit arithmetic, so a check on the wrapped sum would let it pass.
  const struct {
    const char* name;
    BlockBytes blob;
  } cases[] = {
      {"empty", {}},
      {"header cut", headerCut},
      {"bad magic", badMagic},
      {"bad version", badVersion},
      {"payload past the bytes", MakeBlob({type}, {}, 12 + 4 + 1)},
      {"count past the items", MakeBlob({type, host}, 3)},
      {"huge count", MakeBlob({type}, 0x7FFFFFFF)},
      {"item length past the payload", MakeBlob({type, Item{5, 4, TextBytes("x"), 3}})},
      {"item length huge", MakeBlob({Item{5, 4, TextBytes("x"), 0xFFFFFFF0}})},
      {"item data cut", cutItemData},
      {"item header past the payload", MakeBlob({type, host}, {}, 15 + 12 + 4)},
      {"item header cut", cutItemHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CJobInfoBlock block;
    const BlockBytes before = Serialized(block);
    EXPECT_FALSE(block.Deserialize(c.blob.data(), static_cast<DWORD>(c.blob.size())));
    EXPECT_EQ(Serialized(block), before);
  }
  CJobInfoBlock block;
  EXPECT_FALSE(block.Deserialize(nullptr, 100));
}

TEST_F(JobInfoBlock, WellFormedBlobStoresWhatFitsItsFields) {
  // Deserialize succeeds in each case, even where it skips or drops an item. A count of 0x80000000
  // is negative as a signed number and gives no items, while 0x7FFFFFFF in the test above is
  // positive and refused. SIXTEEN-LETTERS! needs 17 bytes with its zero, so the host name stays
  // PC-7 and the next item is still stored.
  const struct {
    const char* name;
    BlockBytes blob;
    std::string jobType;
    std::string host;
  } cases[] = {
      {"no items", MakeBlob({}), "", "PC-7"},
      {"negative count gives no items", MakeBlob({{17, 4, TextBytes("Fax")}}, 0x80000000), "", "PC-7"},
      {"unknown field numbers skipped",
       MakeBlob({{0, 4, TextBytes("a")}, {34, 4, TextBytes("b")}, {17, 4, TextBytes("Fax")}}), "Fax", "PC-7"},
      {"too long for its field dropped", MakeBlob({{5, 4, TextBytes("SIXTEEN-LETTERS!")}, {17, 4, TextBytes("Form")}}),
       "Form", "PC-7"},
      // A text without its terminator ends at the field's last byte.
      {"unterminated text", MakeBlob({{5, 4, BlockBytes(16, 'h')}}), "", std::string(15, 'h')},
      {"bytes after the payload",
       [] {
         BlockBytes blob = MakeBlob({{17, 4, TextBytes("Fax")}});
         blob.insert(blob.end(), 9, 0xAB);
         return blob;
       }(),
       "Fax", "PC-7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CJobInfoBlock block;
    EXPECT_TRUE(block.Deserialize(c.blob.data(), static_cast<DWORD>(c.blob.size())));
    EXPECT_EQ(block.GetFieldText(kJobInfoJobType), c.jobType);
    EXPECT_EQ(block.GetFieldText(kJobInfoHostName), c.host);
  }
}

TEST_F(JobInfoBlock, AccountTextsFollowTheEnableBitsAndTheToolBit) {
  // Bit n of the enable word belongs to field 27 + n: 1 to field 27, 0x10 to 31, 0x40 to 33;
  // fields 26 and 34 lie outside. With kFromAccountingTool in the record, fields 27 and 31 are
  // withheld even with their bit set, while 32 and 33 still follow their bits.
  const struct {
    WORD enable;
    bool fromTool;
    int field;
    bool enabled;
  } cases[] = {
      {0, false, 27, false},   {1, false, 27, true},    {1, true, 27, false},     {2, false, 28, true},
      {2, false, 27, false},   {0x10, false, 31, true}, {0x10, true, 31, false},  {0x20, true, 32, true},
      {0x40, true, 33, true},  {0x7F, false, 33, true}, {0x7F, false, 26, false}, {0x7F, false, 34, false},
      {0x3F, true, 33, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "enable " << c.enable << " tool " << c.fromTool << " field " << c.field);
    CJobInfoBlock block;
    block.SetFieldData(kJobInfoAccountEnable, &c.enable, sizeof c.enable);
    JobAccountRecord record{};
    record.flags = c.fromTool ? JobAccountRecord::kFromAccountingTool : 0;
    block.SetFieldData(kJobInfoAccountRecord, &record, sizeof record);
    block.SetFieldText(c.field, "acct");
    // Starts zeroed, so that after a refused call it compares equal to the empty text below.
    WCHAR text[65] = {};
    EXPECT_EQ(block.GetAccountText(c.field, text, sizeof text), c.enabled);
    EXPECT_EQ(std::u16string(text), c.enabled ? u"acct" : u"");
  }
}

}  // namespace
