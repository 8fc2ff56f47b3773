// The device data readers against pairs of files composed by the host's
// writer: every record kind reads back what was written, from either file,
// at the format levels that add or drop fields; crafted files that run past
// their end or break the limits are refused.
#include "render/context/device_data_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/devdata/device_data_writer.h"
#include "tests/render/entry/plugin_folder.h"

namespace Qvpf {
namespace {

using Qvhost::DeviceDataBytes;
using Qvhost::DeviceDataWriter;

// Opens the two files of one writer as a reader each. A failed Open is recorded as a test failure
// but does not stop the test, so later loads run and report their own errors.
struct Pair {
  DeviceDataReader ddd, cdd;
  explicit Pair(const DeviceDataWriter& writer)
      : ddd(writer.Ddd(), DeviceDataLayout::kFileDdd, u"qv.ddd"),
        cdd(writer.Cdd(), DeviceDataLayout::kFileCdd, u"qv.cdd") {
    EXPECT_TRUE(ddd.Open());
    EXPECT_TRUE(cdd.Open());
  }
  // Loads one record through both readers and checks the status. It also holds the loader to a
  // rule: a record comes back exactly when the status is kDeviceDataDone. Callers that expect
  // success still test the pointer before using it where a null would crash the run.
  std::unique_ptr<DeviceDataRecord> Load(uint16_t kind, uint16_t key, uint16_t expect = kDeviceDataDone, int mode = 1) {
    std::unique_ptr<DeviceDataRecord> record;
    EXPECT_EQ(LoadDeviceDataSection(mode, &ddd, &cdd, kind, key, record), expect) << "kind " << kind;
    EXPECT_EQ(record != nullptr, expect == kDeviceDataDone);
    return record;
  }
};

DeviceDataWriter::Header AtLevel(uint32_t level) {
  DeviceDataWriter::Header header;
  header.level = level;
  return header;
}

// Body of a kind 17 record. The four numbers come back in this order as one entry of a record's
// areas, so (2016, 2886, 42, 42) gives a size of 2016 by 2886 at offset 42, 42.
DeviceDataBytes PairBody(uint16_t w, uint16_t h, uint16_t x, uint16_t y) {
  return DeviceDataBytes().U16(w).U16(h).U16(x).U16(y);
}

// Body of a paper record, kind 10, with ten fields. It names its areas by the keys of kind 17
// records, and the written order differs from the order in areas: 100, 102, 101 are written, but
// 101 fills areas[1] and 102 fills areas[2]. The fourth key, 103, comes later, and 0 in its place
// means there is no such area. The 9 lands in fields[5].
DeviceDataBytes PaperBody(bool with_d) {
  DeviceDataBytes paper;
  paper.Text("A4").U8(0).U16(100).U16(102).U16(101).U16(9).U16(2);
  paper.U8(1).U16(with_d ? 103 : 0).U16(1);
  return paper;
}

// Supplies the areas that PaperBody refers to, and key 100 for the kind 5 record as well. Record
// 101 goes to the second file while the others stay in the first, so a paper can only be completed
// with both files at hand.
void AddPairs(DeviceDataWriter& writer) {
  writer.AddRecord(17, 100, PairBody(2100, 2970, 0, 0));
  writer.AddRecord(17, 101, PairBody(2016, 2886, 42, 42), false);
  writer.AddRecord(17, 102, PairBody(1000, 1480, 3000, 4800));
  writer.AddRecord(17, 103, PairBody(2000, 2870, 50, 50));
}

TEST(DeviceDataReaderTest, HeaderGivesItsTextsVersionAndBigEndianLevel) {
  // The level is chosen so that byte order matters: its bytes are 00 01 20 00, which would read as
  // 0x00200100 the other way round.
  DeviceDataWriter::Header header{"QV device data", "build:4.17.300", 0x00012000, "QV 5000"};
  DeviceDataWriter writer(header);
  Pair pair(writer);
  DeviceDataHeader read;
  ASSERT_EQ(ReadDeviceDataHeader(&pair.cdd, read), kDeviceDataDone);
  EXPECT_EQ(read.ident, u"QV device data");
  EXPECT_EQ(read.product, u"QV 5000");
  // The name comes from what the reader was constructed with, not from the header's texts.
  EXPECT_EQ(read.file_name, u"qv.cdd");
  EXPECT_EQ(read.version_a, 4);
  EXPECT_EQ(read.version_b, 17);
  EXPECT_EQ(read.version_c, 300);
  EXPECT_EQ(read.level, 0x00012000u);
  // The three parts are packed into one number: 4 * 256 + 17 = 1041 in the upper 16 bits and 300
  // in the lower 16.
  EXPECT_EQ(pair.cdd.version(), (4u * 256 + 17) * 65536 + 300);
}

TEST(DeviceDataReaderTest, VersionTextsParseOrFail) {
  // The parts follow a colon, whatever the text before it. The limits are 255, 255 and 65535; the
  // second row sits on all three, and the last three rows go one past each in turn. The outputs
  // are compared only for texts that parse.
  struct Case {
    const char* text;
    bool ok;
    int a, b, c;
  } cases[] = {{"v:1.2.3", true, 1, 2, 3},     {"x:255.255.65535", true, 255, 255, 65535},
               {"v:", false, 0, 0, 0},         {"no colon 1.2.3", false, 0, 0, 0},
               {"v:256.0.0", false, 0, 0, 0},  {"v:1.256.0", false, 0, 0, 0},
               {"v:1.2.65536", false, 0, 0, 0}};
  for (const Case& c : cases) {
    uint8_t a = 0, b = 0;
    uint16_t v = 0;
    ASSERT_EQ(ParseDeviceDataVersion(c.text, strlen(c.text), a, b, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::tuple(int{a}, int{b}, int{v}), std::tuple(c.a, c.b, c.c)) << c.text;
    }
  }
}

TEST(DeviceDataReaderTest, HeaderFieldsGiveNumbersAndTexts) {
  DeviceDataWriter writer({});
  writer.SetFieldNumbers(2, {0x12345678});
  writer.SetFieldNumbers(27, {7, 8, 9});
  writer.SetFieldTexts(28, {"Cover", "Fax"});
  writer.SetFieldTexts(35, {"qvres.dll"});
  writer.SetFieldNumbers(41, {0xBEEF});
  Pair pair(writer);
  // The third argument is the width of the number in bytes, 4 for field 2 and 2 for the others,
  // and the last is the index into the field.
  EXPECT_EQ(GetDeviceDataFieldValue(&pair.ddd, 2, 4, 0), 0x12345678u);
  EXPECT_EQ(GetDeviceDataFieldValue(&pair.ddd, 27, 2, 2), 9u);
  EXPECT_EQ(GetDeviceDataFieldValue(&pair.ddd, 27, 2, 5), 7u);  // past the count: the first
  EXPECT_EQ(GetDeviceDataFieldValue(&pair.ddd, 41, 2, 0), 0xBEEFu);
  // Field 42 was not written, and that reads as 0 rather than as an error.
  EXPECT_EQ(GetDeviceDataFieldValue(&pair.ddd, 42, 2, 0), 0u);
  EXPECT_EQ(GetDeviceDataFieldObject(&pair.ddd, 28, 1), u"Fax");
  EXPECT_EQ(GetDeviceDataFieldObject(&pair.ddd, 35, 0), u"qvres.dll");
  // Texts behave differently from numbers past the count: index 2 of two texts gives an empty
  // string, not the first text.
  EXPECT_EQ(GetDeviceDataFieldObject(&pair.ddd, 28, 2), u"");
}

TEST(DeviceDataReaderTest, PaperResolvesItsAreasAcrossBothFiles) {
  DeviceDataWriter writer({});
  AddPairs(writer);
  // The paper goes into the second file, away from three of its four areas, so resolving them has
  // to cross files in both senses: 101 beside it, the rest in the first.
  writer.AddRecord(10, 9, PaperBody(true), false);
  Pair pair(writer);
  auto paper = pair.Load(10, 9);
  ASSERT_TRUE(paper);
  EXPECT_EQ(paper->file, DeviceDataLayout::kFileCdd);
  EXPECT_EQ(paper->fields[0].text, u"A4");
  EXPECT_EQ(paper->fields[5].number, 9u);
  using A = std::array<uint16_t, 4>;
  EXPECT_EQ(paper->areas[0], (A{2100, 2970, 0, 0}));
  EXPECT_EQ(paper->areas[1], (A{2016, 2886, 42, 42}));
  EXPECT_EQ(paper->areas[2], (A{1000, 1480, 3000, 4800}));
  EXPECT_EQ(paper->areas[3], (A{2000, 2870, 50, 50}));
  uint16_t size[2], offset[2];
  ASSERT_EQ(GetPaperRecordAreas(paper.get(), size, offset), kDeviceDataDone);
  // The size and offset come from areas[1]: its width is 2016, where areas[0] would have given
  // 2100.
  EXPECT_EQ(size[0], 2016);
  EXPECT_EQ(offset[1], 42);
  auto pair17 = pair.Load(17, 100);
  // A record of another kind is refused, even one that holds an area itself.
  EXPECT_EQ(GetPaperRecordAreas(pair17.get(), size, offset), kDeviceDataBad);
}

TEST(DeviceDataReaderTest, FormatLevelAddsAndDropsFields) {
  struct Case {
    uint32_t level;
    size_t paper_fields;
    uint16_t kind19, kind25;
  } cases[] = {{511, 7, kDeviceDataBad, kDeviceDataBad},
               {512, 9, kDeviceDataDone, kDeviceDataBad},
               {1280, 10, kDeviceDataDone, kDeviceDataBad},
               {8192, 10, kDeviceDataDone, kDeviceDataDone}};
  for (const Case& c : cases) {
    DeviceDataWriter writer(AtLevel(c.level));
    AddPairs(writer);
    DeviceDataBytes paper;
    paper.Text("Letter").U8(0).U16(100).U16(102).U16(101).U16(1).U16(2);
    // The body has to grow at the same levels as the reader's expectations, or the reader would
    // take the wrong number of bytes. Up to 511 neither part is written; at 512 the first adds two
    // fields, and at 1280 the second adds one more.
    if (c.level > 511) paper.U8(1).U16(0);
    if (c.level > 1279) paper.U16(1);
    writer.AddRecord(10, 1, paper);
    writer.AddRecord(19, 1, DeviceDataBytes().Text("x").U8(1).Text("y"));
    writer.AddRecord(25, 1, DeviceDataBytes().Text("a").Text("b"));
    Pair pair(writer);
    auto read = pair.Load(10, 1);
    ASSERT_TRUE(read) << c.level;
    EXPECT_EQ(read->fields.size(), c.paper_fields) << c.level;
    // The fourth area is all zero in both situations: below 512 its key is absent, and from 512 on
    // the key is 0.
    EXPECT_EQ(read->areas[3], (std::array<uint16_t, 4>{})) << c.level;
    pair.Load(19, 1, c.kind19);
    pair.Load(25, 1, c.kind25);
  }
}

// One record of every kind with a check of what it reads back.
struct KindCase {
  uint16_t kind;
  // write appends the body of one record, and check looks at that record after it has been read
  // back.
  std::function<void(DeviceDataBytes&)> write;
  std::function<void(const DeviceDataRecord&)> check;
};

// Builds the table for the round trip. An index into fields counts parts of the body, not bytes:
// an array, a counted block or a list takes one index however long it is. The lambdas that need
// the shared bodies capture them by copy, since the table outlives this function's locals.
std::vector<KindCase> EveryKind() {
  DeviceDataBytes keys;
  keys.U16(13).U16(14);
  DeviceDataBytes e521;
  // One array element with five fields of its own, so the number value is reached as
  // elements[0][3] and the closing 5 as elements[0][4].
  e521.U16(1).U8(2).U16(3).NumberValue(10, 4, 0xCAFE).U8(5);
  DeviceDataBytes e517;
  e517.U16(6).U8(7).U16(8).TextValue("val");
  return {
      {3,
       [=](auto& b) {
         b.Text("Duplex").U8(1).U16(2).U16(3).Array(2, keys).Array(0, {}).Array(0, {}).U16(0).Text("more");
       },
       [](const auto& r) {
         EXPECT_EQ(r.fields[0].text, u"Duplex");
         EXPECT_EQ(r.fields[4].elements.size(), 2u);
         EXPECT_EQ(r.fields[4].elements[1][0].number, 14u);
         EXPECT_EQ(r.fields[8].text, u"more");
       }},
      {5, [](auto& b) { b.Text("Tray 1").U16(100).U16(4).Array(0, {}).Array(0, {}).U8(1).Text("TRAY1"); },
       [](const auto& r) {
         // The body holds only the key 100; these numbers come from the kind 17 record that
         // AddPairs writes.
         EXPECT_EQ(r.areas[0], (std::array<uint16_t, 4>{2100, 2970, 0, 0}));
         EXPECT_EQ(r.fields[2].number, 4u);
         EXPECT_EQ(r.fields[6].text, u"TRAY1");
       }},
      {7, [=](auto& b) { b.U16(1).U8(2).U16(3).NumberValue(1, 1, 9).U16(4).Text("s").Array(1, e521).Array(1, e517); },
       [](const auto& r) {
         EXPECT_EQ(r.fields[3].value.number, 1u);  // a flag's non-zero byte reads as 1
         EXPECT_EQ(r.fields[6].elements[0][3].value.number, 0xCAFEu);
         EXPECT_EQ(r.fields[6].elements[0][4].number, 5u);
         EXPECT_EQ(r.fields[7].elements[0][3].value.text, u"val");
       }},
      {9, [=](auto& b) { b.Array(1, e521).U16(1).U16(2).U16(3); },
       [](const auto& r) { EXPECT_EQ(r.fields[3].number, 3u); }},
      {11,
       [](auto& b) {
         b.Text("Mincho").Text("M");
         // A name list puts its count first, then all the sizes, then all the texts, so the sizes
         // of "a" and "bc" both come before either text.
         b.U16(2).U16(DeviceDataBytes::TextSize("a")).U16(DeviceDataBytes::TextSize("bc")).TextBody("a").TextBody("bc");
         b.U16(0).U16(3).U8(1).U8(2).U8(3).U32(4).Raw({1, 2, 3, 4}).U16(77);
         // A list of one entry: its number 1832, then its value, a 4-byte 600.
         b.U16(1).U16(1832).NumberValue(5, 4, 600);
       },
       [](const auto& r) {
         EXPECT_EQ(r.fields[2].texts, (std::vector<std::u16string>{u"a", u"bc"}));
         EXPECT_EQ(r.fields[5].bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
         EXPECT_EQ(r.fields[7].entries.at(0).second.number, 600u);
       }},
      {12,
       [](auto& b) {
         b.U8(2).U16(1).U16(2).U16(0).U32(16);
         for (int i = 0; i < 16; ++i) b.U8(static_cast<uint8_t>(i));
       },
       [](const auto& r) {
         // Of the 16 bytes written only the last two remain, because the first 14, the length of a
         // bitmap file header, are taken off.
         EXPECT_EQ(r.fields[4].bytes, (std::vector<uint8_t>{14, 15}));
       }},
      {13, [](auto& b) { b.Text("On").U16(1).U16(0).U16(0).Array(0, {}).Array(0, {}).NumberValue(2, 2, 2).U16(0); },
       [](const auto& r) { EXPECT_EQ(r.fields[6].value.number, 2u); }},
      {15, [=](auto& b) { b.U16(1).Array(1, e521).Text("a").Text("b").U16(5); },
       [](const auto& r) { EXPECT_EQ(r.fields[4].number, 5u); }},
      {16, [=](auto& b) { b.Array(0, {}).U8(1).U8(2).U16(2).U8(0xAB).U8(0xCD); },
       [](const auto& r) {
         EXPECT_EQ(r.fields[3].bytes, (std::vector<uint8_t>{0xAB, 0xCD}));
       }},
      {18, [](auto& b) { b.U16(3).U8(1).U8(2).U8(3); }, [](const auto& r) { EXPECT_EQ(r.fields[0].bytes.size(), 3u); }},
      {20, [](auto& b) { b.U16(1).U8(2).U16(2).U32(0).U16(2).U8(1).U8(2).U8(3).U8(4); },
       [](const auto& r) {
         // The two counts of 2 on either side of the 32-bit number describe a block of 2 by 2,
         // which makes the four bytes.
         EXPECT_EQ(r.fields[2].bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
       }},
      {21, [](auto& b) { b.Text("list").U32(0).U16(1).U16(7).TextValue("seven"); },
       [](const auto& r) { EXPECT_EQ(r.fields[1].entries.at(0).second.text, u"seven"); }},
      {22,
       [](auto& b) {
         DeviceDataBytes texts, values;
         texts.Text("t");
         values.NumberValue(8, 1, 0x42);
         b.U16(1).U16(2).U8(1).U16(4).U8(0).U16(0).U16(0).Array(1, texts).Array(1, values);
       },
       [](const auto& r) {
         EXPECT_EQ(r.fields[7].elements[0][0].text, u"t");
         EXPECT_EQ(r.fields[8].elements[0][0].value.number, 0x42u);
       }},
      {23, [=](auto& b) { b.Array(1, e521).Array(1, DeviceDataBytes().U16(1).U16(2).U16(3)); },
       [](const auto& r) { EXPECT_EQ(r.fields[1].elements[0][2].number, 3u); }},
      {25, [](auto& b) { b.Text("k").Text("v"); }, [](const auto& r) { EXPECT_EQ(r.fields[1].text, u"v"); }},
  };
}

TEST(DeviceDataReaderTest, EveryKindReadsBackFromEitherFile) {
  // The whole table runs once with the records in the first file and once in the second. All kinds
  // share key 40, so a lookup has to match the kind as well as the key.
  for (bool in_ddd : {true, false}) {
    DeviceDataWriter writer({});
    AddPairs(writer);
    const auto cases = EveryKind();
    for (const KindCase& c : cases) {
      DeviceDataBytes body;
      c.write(body);
      writer.AddRecord(c.kind, 40, body, in_ddd);
    }
    Pair pair(writer);
    for (const KindCase& c : cases) {
      SCOPED_TRACE(c.kind);
      auto record = pair.Load(c.kind, 40);
      ASSERT_TRUE(record);
      EXPECT_EQ(record->type, c.kind);
      EXPECT_EQ(record->key, 40);
      EXPECT_EQ(record->file, in_ddd ? DeviceDataLayout::kFileDdd : DeviceDataLayout::kFileCdd);
      c.check(*record);
    }
  }
}

TEST(DeviceDataReaderTest, ItemFileBytePicksTheFile) {
  DeviceDataWriter writer({});
  // The two records differ in file, in file byte and in data, so the 7 and 8 read back below show
  // that each key led to its own record.
  writer.AddRecordWithFileByte(18, 1, DeviceDataBytes().U16(1).U8(7), false, 9);
  writer.AddRecordWithFileByte(18, 2, DeviceDataBytes().U16(1).U8(8), true, 2);
  Pair pair(writer);
  EXPECT_EQ(pair.Load(18, 1)->fields[0].bytes, (std::vector<uint8_t>{7}));
  EXPECT_EQ(pair.Load(18, 2)->fields[0].bytes, (std::vector<uint8_t>{8}));
  std::unique_ptr<DeviceDataRecord> record;
  EXPECT_EQ(FindDeviceDataObject(1, &pair.ddd, &pair.cdd, 18, 2, record), kDeviceDataDone);
  EXPECT_EQ(record->key, 2);
  // A missing key within a kind that exists and a kind with no records at all both give
  // kDeviceDataNotFound, which is distinct from the kDeviceDataBad of broken data.
  EXPECT_EQ(FindDeviceDataObject(1, &pair.ddd, &pair.cdd, 18, 3, record), kDeviceDataNotFound);
  EXPECT_EQ(FindDeviceDataObject(1, &pair.ddd, &pair.cdd, 2, 1, record), kDeviceDataNotFound);
  pair.Load(18, 3, kDeviceDataNotFound);
}

TEST(DeviceDataReaderTest, ModeZeroLeavesBulkyPartsOut) {
  DeviceDataWriter writer({});
  writer.AddRecord(12, 1, DeviceDataBytes().U8(1).U16(0).U16(0).U16(0).U32(15).Raw(std::vector<uint8_t>(15, 3)));
  Pair pair(writer);
  auto image = pair.Load(12, 1, kDeviceDataDone, 0);
  EXPECT_TRUE(image->fields[4].bytes.empty());
  // The length is still reported without the data: 15 bytes less the 14 of the file header leave
  // 1.
  EXPECT_EQ(image->fields[4].number, 1u);
}

// Body of a setting, in the layout of the kind 3 entry in EveryKind. The first array holds the
// keys of the options in order; the other two arrays stay empty.
DeviceDataBytes SettingBody(std::initializer_list<uint16_t> options) {
  DeviceDataBytes keys;
  for (uint16_t key : options) keys.U16(key);
  return DeviceDataBytes()
      .Text("setting")
      .U8(0)
      .U16(0)
      .U16(0)
      .Array(static_cast<uint16_t>(options.size()), keys)
      .Array(0, {})
      .Array(0, {})
      .U16(0)
      .Text("");
}

// Body of an option, in the layout of kind 13. The callback has to write exactly one value, since
// the reader expects it between the two arrays and the last number.
DeviceDataBytes OptionBody(const std::string& name, const std::function<void(DeviceDataBytes&)>& value) {
  DeviceDataBytes option;
  option.Text(name).U16(0).U16(0).U16(0).Array(0, {}).Array(0, {});
  value(option);
  return option.U16(0);
}

TEST(DeviceDataReaderTest, SettingsFindTheirRecordsAndOptionsByValue) {
  DeviceDataWriter writer({});
  AddPairs(writer);
  writer.AddRecord(10, 9, PaperBody(false));
  writer.AddRecord(3, 4200, SettingBody({31, 32, 33}));
  // The options get keys 31 to 33 and the values 1 to 3, so looking up the value 2 in setting 4200
  // must lead to key 32.
  for (uint16_t v : {1, 2, 3})
    writer.AddRecord(13, static_cast<uint16_t>(30 + v),
                     OptionBody("n" + std::to_string(v), [v](auto& b) { b.NumberValue(5, 4, v); }));
  writer.AddRecord(4, 274, SettingBody({41, 42}));
  writer.AddRecord(14, 41, OptionBody("off", [](auto& b) { b.TextValue("Off"); }));
  writer.AddRecord(14, 42, OptionBody("on", [](auto& b) { b.TextValue("On"); }));
  writer.AddRecord(4, 4129, SettingBody({}));
  Pair pair(writer);
  // The type 5 matches the one the options were written with.
  auto number = [](uint32_t n) {
    DeviceDataValue v;
    v.type = 5;
    v.number = n;
    return v;
  };
  DeviceDataValue on;
  on.type = 6;
  on.text = u"On";
  const DeviceDataValue two = number(2), four = number(4), nine = number(9);
  // With a value, a lookup gives the option that carries it; with a null value it gives the
  // setting itself. The ids 276 and 277 both lead to setting 274, and 0x8001 leads to a paper
  // record instead of an option. The kind and key of the rows that find nothing are not compared.
  struct Case {
    uint16_t id;
    const DeviceDataValue* value;
    uint16_t status, kind, key;
  } cases[] = {
      {4200, &two, kDeviceDataDone, 13, 32},     {4200, &four, kDeviceDataNotFound, 13, 0},
      {4200, nullptr, kDeviceDataDone, 3, 4200}, {276, nullptr, kDeviceDataDone, 4, 274},
      {277, &on, kDeviceDataDone, 14, 42},       {0x8001, &nine, kDeviceDataDone, 10, 9},
      {4129, nullptr, kDeviceDataDone, 4, 4129}, {275, &four, kDeviceDataNotFound, 14, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    uint16_t kind = 0;
    std::unique_ptr<DeviceDataRecord> record;
    ASSERT_EQ(CreateDeviceDataRecord(1, &pair.ddd, &pair.cdd, c.id, c.value, kind, record), c.status);
    if (c.status != kDeviceDataDone) continue;
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(record->type, c.kind);
    EXPECT_EQ(record->key, c.key);
  }
  struct OptionCase {
    uint16_t kind, key;
    // n counts options from 1, so 3 picks key 33 out of 31, 32, 33. One past the end, or the first
    // of an empty setting, is not found.
    int n;
    uint16_t status, option_key;
  } options[] = {{3, 4200, 3, kDeviceDataDone, 33},
                 {3, 4200, 4, kDeviceDataNotFound, 0},
                 {4, 274, 1, kDeviceDataDone, 41},
                 {4, 4129, 1, kDeviceDataNotFound, 0}};
  for (const OptionCase& c : options) {
    std::unique_ptr<DeviceDataRecord> option;
    ASSERT_EQ(LoadDeviceDataSection(1, &pair.ddd, &pair.cdd, c.kind, c.key, option, c.n), c.status) << c.key;
    if (c.status == kDeviceDataDone) {
      EXPECT_EQ(option->key, c.option_key);
    }
  }
  uint16_t kind = 0;
  std::unique_ptr<DeviceDataRecord> header;
  // This id needs no record of its own: it gives the header as a record of kind 1, here with the
  // text of the writer's default header.
  ASSERT_EQ(CreateDeviceDataRecord(1, &pair.ddd, &pair.cdd, 259, nullptr, kind, header), kDeviceDataDone);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(header->fields[0].text, u"QV sample printer");
}

TEST(DeviceDataReaderTest, ListEntriesOfFontsAndKind22) {
  DeviceDataWriter writer({});
  DeviceDataBytes font;
  // The 65535 bytes of font data are the most a record may hold; RecordsPastTheirLimitsAreRefused
  // uses one byte more.
  font.Text("F").Text("G").U16(0).U16(0).U16(0).U32(65535).Raw(std::vector<uint8_t>(65535, 1)).U16(0);
  font.U16(2).U16(1).NumberValue(10, 4, 11).U16(2).TextValue("two");
  writer.AddRecord(11, 1, font);
  writer.AddRecord(22, 1,
                   DeviceDataBytes().U16(0).U16(0).U8(1).U16(4).U8(0).U16(0).U16(0).Array(0, {}).Array(
                       1, DeviceDataBytes().NumberValue(4, 4, 77)));
  Pair pair(writer);
  auto read = pair.Load(11, 1);  // font data of exactly the limit is taken
  ASSERT_TRUE(read);
  // Entries are asked for from 1, so 0 gives null just as the index after the last one does.
  EXPECT_EQ(GetRecordListEntry(read.get(), 0), nullptr);
  EXPECT_EQ(GetRecordListEntry(read.get(), 1)->number, 11u);
  EXPECT_EQ(GetRecordListEntry(read.get(), 2)->text, u"two");
  EXPECT_EQ(GetRecordListEntry(read.get(), 3), nullptr);
  auto list = pair.Load(22, 1);
  // For kind 22 the entries are the elements of its second array, which carry no numbers of their
  // own, so 1 means the first element.
  EXPECT_EQ(GetRecordListEntry(list.get(), 1)->number, 77u);
  EXPECT_EQ(GetRecordListEntry(list.get(), 2), nullptr);
}

// Strings that name a resource string are read from the modules of header
// field 35 beside the plug-in; what cannot be resolved stands as plain text.
TEST(DeviceDataReaderTest, ResourceReferencesReadTheirModulesStrings) {
  // Both modules are copies of one resource file under different names, placed in the plug-in's
  // folder where the reader looks for them.
  qvtest::PluginFolder plugin;
  for (const char16_t* name : {u"qvrstr.dll", u"qvrstr2.dll"})
    std::filesystem::copy_file(QV_RESOURCE_FIXTURE_DIR "/render_strings.res", plugin.Posix(plugin.folder() + name));
  DeviceDataWriter writer({});
  // A selector counts these names from 1. Selector 3 names a module with a path and must not
  // resolve, and 4 lies past the end of the list.
  writer.SetFieldTexts(35, {"qvrstr.dll", "qvrstr2.dll", "..\\qvrstr.dll"});
  struct Case {
    uint16_t selector, id;
    bool resolved;
    const char16_t* text;
  } cases[] = {{1, 26102, true, u"Eigene"}, {2, 8308, true, u"81"},   {3, 26102, false, nullptr},
               {4, 26102, false, nullptr},  {1, 999, false, nullptr}, {1, 0, false, nullptr}};
  uint16_t key = 1;
  for (const Case& c : cases)
    writer.AddRecord(25, key++, DeviceDataBytes().ResourceRef(c.selector, c.id).Text("v"), false);
  writer.AddRecord(25, key, DeviceDataBytes().Text("plain").Text("v"));
  DeviceDataReader ddd(writer.Ddd(), DeviceDataLayout::kFileDdd, u"qv.ddd");
  DeviceDataReader cdd(writer.Cdd(), DeviceDataLayout::kFileCdd, u"qv.cdd");
  // The records with references are in the second file, so its reader is given the first as
  // partner. Pair does not do this, which is why the readers are set up by hand here.
  cdd.SetPartner(&ddd);
  ASSERT_TRUE(ddd.Open() && cdd.Open());
  key = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(key);
    std::unique_ptr<DeviceDataRecord> record;
    ASSERT_EQ(LoadDeviceDataSection(1, &ddd, &cdd, 25, key++, record), kDeviceDataDone);
    if (c.resolved) {
      EXPECT_EQ(record->fields[0].text, c.text);
    } else {
      // The text of an unresolved reference is left open; it just must not be the module's string.
      // The load itself still succeeds, and the field after it reads correctly.
      EXPECT_NE(record->fields[0].text, u"Eigene");
    }
    EXPECT_EQ(record->fields[1].text, u"v");
  }
  std::unique_ptr<DeviceDataRecord> plain;
  // The loop has moved key through 1 to 6, so it is 7 again, the key the plain record was written
  // with.
  ASSERT_EQ(LoadDeviceDataSection(1, &ddd, &cdd, 25, key, plain), kDeviceDataDone);
  EXPECT_EQ(plain->fields[0].text, u"plain");
}

// Records that break a limit or name bytes the file does not have.
TEST(DeviceDataReaderTest, RecordsPastTheirLimitsAreRefused) {
  DeviceDataBytes big_font;
  // One byte over the limit, with all 65536 bytes present, so the refusal comes from the limit and
  // not from missing data.
  big_font.Text("f").Text("g").U16(0).U16(0).U16(0).U32(65536).Raw(std::vector<uint8_t>(65536, 0)).U16(0).U16(0);
  DeviceDataBytes many_names;
  many_names.Text("f").Text("g").U16(8192);
  // A size is written for all 8192 names, each 0, so the count is the only thing wrong with this
  // record.
  for (int i = 0; i < 8192; ++i) many_names.U16(0);
  many_names.U16(0).U16(0).U32(0).U16(0).U16(0);
  // The image rows separate two causes: form 3 comes with a full 14 bytes of header, while the
  // short bitmap has a form that is otherwise accepted but only 4 bytes.
  struct Case {
    const char* what;
    uint16_t kind;
    DeviceDataBytes body;
  } cases[] = {
      {"font data over 65535 bytes", 11, big_font},
      {"name count over 8191", 11, many_names},
      {"image form 3", 12, DeviceDataBytes().U8(3).U16(0).U16(0).U16(0).U32(14).Raw(std::vector<uint8_t>(14, 0))},
      {"bitmap shorter than its file header", 12, DeviceDataBytes().U8(1).U16(0).U16(0).U16(0).U32(4).U32(0)},
      {"string past the end", 25, DeviceDataBytes().U16(500)},
      {"array count past the end", 23, DeviceDataBytes().U32(0).U16(60000)},
      {"data block past the end", 18, DeviceDataBytes().U16(9).U8(1)},
      {"matrix past the end", 20, DeviceDataBytes().U16(0).U8(0).U16(300).U32(0).U16(300)},
      {"paper naming a missing pair", 10, PaperBody(false)},
  };
  for (const Case& c : cases) {
    // Each body gets a file pair to itself. AddPairs is left out on purpose for the last row,
    // whose paper then names areas that do not exist; that makes the paper bad, not missing.
    DeviceDataWriter writer({});
    writer.AddRecord(c.kind, 1, c.body);
    Pair pair(writer);
    SCOPED_TRACE(c.what);
    pair.Load(c.kind, 1, kDeviceDataBad);
  }
}

// Every cut of a good pair is refused or read, never read past.
TEST(DeviceDataReaderTest, TruncatedFilesAreRefused) {
  DeviceDataWriter writer({});
  AddPairs(writer);
  writer.AddRecord(10, 9, PaperBody(true));
  writer.SetFieldTexts(35, {"qvres.dll"});
  const std::vector<uint8_t> whole = writer.Ddd();
  // The cuts run from an empty file to one byte short of the whole.
  for (size_t size = 0; size < whole.size(); ++size) {
    DeviceDataReader ddd(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size)),
                         DeviceDataLayout::kFileDdd, u"cut.ddd");
    // Some cuts are refused at opening already, which is as good a result; the rest go on to the
    // record and the field table.
    if (!ddd.Open()) continue;
    std::unique_ptr<DeviceDataRecord> record;
    EXPECT_EQ(LoadDeviceDataSection(1, &ddd, nullptr, 10, 9, record), kDeviceDataBad) << size;
    // The result is dropped because what matters is that reading the field from a cut file stays
    // within its bytes.
    GetDeviceDataFieldObject(&ddd, 35, 0);
  }
}

TEST(DeviceDataReaderTest, ClosedReaderAndBadArgumentsAreRefused) {
  DeviceDataReader closed({}, DeviceDataLayout::kFileDdd, u"none.ddd");
  // An empty file cannot be opened, and the reads that follow must be refused by the reader's
  // state alone.
  EXPECT_FALSE(closed.Open());
  uint8_t byte = 0;
  EXPECT_EQ(ReadDeviceDataBytes(&closed, &byte, 1), kDeviceDataBad);
  DeviceDataWriter writer({});
  Pair pair(writer);
  // On an open reader a null buffer and a length of 0 are refused as bad arguments; the
  // zero-length read does not count as a success.
  EXPECT_EQ(ReadDeviceDataBytes(&pair.ddd, nullptr, 1), kDeviceDataBad);
  EXPECT_EQ(ReadDeviceDataBytes(&pair.ddd, &byte, 0), kDeviceDataBad);
  std::unique_ptr<DeviceDataRecord> record;
  EXPECT_EQ(LoadDeviceDataSection(1, &closed, nullptr, 10, 1, record), kDeviceDataBad);
  EXPECT_EQ(ReadDeviceDataObject(1, &pair.ddd, &pair.ddd, nullptr, 2, record), kDeviceDataBad);
}

}  // namespace
}  // namespace Qvpf
