// The device data store over a printer's installed files: the sample
// printer's compiled pair with its special settings, pairs compiled or
// written for drivers of the tests' own, and files that must not load.
#include "render/context/device_data_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/base/text_convert.h"
#include "host/devdata/device_data_source.h"
#include "host/devdata/device_data_writer.h"
#include "render/context/render_trace.h"
#include "support/test_driver.h"
#include "tests/render/entry/plugin_folder.h"

namespace Qvpf {
namespace {

using Qvhost::DeviceDataBytes;
using Qvhost::DeviceDataWriter;

// Lets a unique_ptr free a store through UnloadDeviceData, so a store is still released when an
// ASSERT ends a test early. unique_ptr skips its deleter on null, so a load that failed needs no
// special handling.
struct StoreUnloader {
  void operator()(DeviceDataStore* store) const { UnloadDeviceData(store); }
};
using StorePtr = std::unique_ptr<DeviceDataStore, StoreUnloader>;

// Reads one record through both readers of the store and checks the status on the way. A failed
// load is reported but does not stop the caller, so callers that go on to use the record first
// ASSERT that the pointer is set.
std::unique_ptr<DeviceDataRecord> Load(const DeviceDataStore& store, uint16_t kind, uint16_t key,
                                       uint16_t expect = kDeviceDataDone) {
  std::unique_ptr<DeviceDataRecord> record;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns one.
  EXPECT_EQ(LoadDeviceDataSection(1, store.ddd.get(), store.cdd.get(), kind, key, record), expect)
      << "kind " << kind << " key " << key;
  return record;
}

using Bytes = std::vector<uint8_t>;
// The name is a bare file name; InstallDataPrinter joins it to a source folder named after the
// driver.
struct DataFile {
  std::u16string name;
  Bytes bytes;
};

// A printer of a driver of its own whose dependent files are the given
// files, which the spooler copies into the driver folder beside the
// plug-in's.
HANDLE InstallDataPrinter(const qvtest::PluginFolder& plugin, const std::u16string& driver,
                          const std::vector<DataFile>& files) {
  // A source folder for each driver name keeps the files of drivers installed in the same plug-in
  // folder tree apart.
  std::filesystem::create_directories(plugin.Posix(u"C:\\devdata\\" + driver));
  qvtest::TestDriver info{driver, u"data.cfg", u"qvrend.so", u"qvui.so", {}, u"Windows x64"};
  for (const DataFile& file : files) {
    const std::u16string path = u"C:\\devdata\\" + driver + u"\\" + file.name;
    // The stream is a temporary, so the file is closed and its bytes are on disk at the end of
    // this statement, before the driver is added. With no bytes to write the file is still
    // created, at length zero, which the "Empty" case depends on.
    std::ofstream(plugin.Posix(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    // The driver gets the Windows path; the Posix form serves only to write the file from the
    // test.
    info.dependent_files.push_back(path);
  }
  // Both steps only record a failure, so a null handle can be returned. The callers hand the
  // result to a ScopedPrinter.
  EXPECT_TRUE(qvtest::AddTestDriver(info)) << GetLastError();
  HANDLE printer = qvtest::AddTestPrinter(driver + u" printer", driver);
  EXPECT_NE(printer, nullptr) << GetLastError();
  return printer;
}

// Builds a minimal pair holding one A4 paper and the two area records it uses. Level and version
// are parameters so that a test can pair files that differ in just one of them.
DeviceDataWriter PaperWriter(uint32_t level = 8192, const char* version = "QV:1.2.3") {
  DeviceDataWriter writer({"Device data", version, level, "QV test"});
  writer.AddRecord(17, 1, DeviceDataBytes().U16(2100).U16(2970).U16(0).U16(0));
  writer.AddRecord(17, 2, DeviceDataBytes().U16(2016).U16(2886).U16(42).U16(42), false);
  DeviceDataBytes paper;
  // The values follow the field order that the sample papers are checked by: name, custom flag 0,
  // three keys of the kind 17 areas above, then paper number 9 as field 5 and media size 2 as
  // field 6.
  paper.Text("A4").U8(0).U16(1).U16(1).U16(2).U16(9).U16(2);
  // The record's length depends on the level. At 511 it stops after field 6, above 511 it gains
  // the duplex flag and field 8, and above 1279 it gains the feed flag as field 9. The default of
  // 8192 therefore writes the full ten fields.
  if (level > 511) paper.U8(1).U16(0);
  if (level > 1279) paper.U16(0);
  writer.AddRecord(10, 9, paper, false);
  return writer;
}

// Works on its own copy, so the caller's bytes stay whole for the next case. The min keeps resize
// from padding the data with zeros when the size asked for is larger than the data.
Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

// The member order matters: the plug-in folder must exist before the store is loaded from its
// printer, and reverse destruction unloads the store before the folder and printer go.
struct SampleMachine {
  qvtest::PluginFolder plugin;
  StorePtr store{LoadDeviceData(plugin.printer())};
};

TEST(DeviceDataStoreTest, SamplePrinterLoadsItsInstalledPairAndSpecialSettings) {
  SampleMachine sample;
  ASSERT_TRUE(sample.store);
  const DeviceDataStore& store = *sample.store;
  // These are asserted because the lines below read through both readers without further checks.
  ASSERT_TRUE(store.ddd && store.ddd->IsOpen() && store.cdd && store.cdd->IsOpen());
  DeviceDataHeader header;
  ASSERT_EQ(ReadDeviceDataHeader(store.ddd.get(), header), kDeviceDataDone);
  EXPECT_EQ(header.product, u"QV Color MFP 5500");
  // The header of the .ddd names its companion, the .cdd file, and not itself.
  EXPECT_EQ(header.file_name, u"qvcm5500.cdd");
  EXPECT_EQ(store.ddd->level(), 8192u);
  EXPECT_EQ(store.cdd->version(), store.ddd->version());
  EXPECT_EQ(GetDeviceDataFieldObject(store.ddd.get(), 35, 0), u"qvstr.dll");

  // No section is named after the model: the default one speaks, and the
  // framework's option names ("duplex_long") are no values of its own.
  ASSERT_TRUE(store.special);
  // The tuples are id, value and marks. Comparing whole lists also fails on an extra override or a
  // changed order.
  const std::vector<std::tuple<uint16_t, uint32_t, uint16_t>> expected = {
      {4099, 1, kMarkDefault}, {4103, 1, kMarkDefault}, {270, 0, kMarkShown}};
  std::vector<std::tuple<uint16_t, uint32_t, uint16_t>> overrides;
  for (const SpecialOverride& o : store.special->overrides) overrides.emplace_back(o.id, o.value, o.marks);
  EXPECT_EQ(overrides, expected);
  EXPECT_TRUE(store.special->switches.empty());
  ASSERT_TRUE(store.emulation);
  EXPECT_NE(store.emulation->present, 0u);
}

// What models/sample/qvcm5500.devdata says of each paper, as the store reads
// it from either file.
TEST(DeviceDataStoreTest, SamplePapersReadBackTheirSource) {
  SampleMachine sample;
  ASSERT_TRUE(sample.store);
  using Area = std::array<uint16_t, 4>;
  // Areas are in tenths of a millimetre. The sheet is width and height; the printable area adds
  // its left and top offsets, so A4 gives 2100 - 2 * 42 = 2016 by 2970 - 2 * 42 = 2886. The range
  // is the smallest size and then the largest, which are equal for a fixed paper, while the custom
  // one runs from 900 by 1480 to 3200 by 4800. The papers without duplex have a back area of
  // zeros.
  struct Case {
    uint16_t key;
    const char16_t* name;
    uint8_t file;
    Area sheet, printable, range, back;
    uint32_t custom, mediasize, duplex, feed;
  } cases[] = {
      {9,
       u"A4",
       DeviceDataLayout::kFileDdd,
       {2100, 2970, 0, 0},
       {2016, 2886, 42, 42},
       {2100, 2970, 2100, 2970},
       {2016, 2886, 42, 42},
       0,
       2,
       1,
       1},
      {1,
       u"Letter",
       DeviceDataLayout::kFileCdd,
       {2159, 2794, 0, 0},
       {2075, 2710, 42, 42},
       {2159, 2794, 2159, 2794},
       {2075, 2710, 42, 42},
       0,
       0,
       1,
       1},
      {20,
       u"Env10",
       DeviceDataLayout::kFileDdd,
       {1048, 2413, 0, 0},
       {964, 2329, 42, 42},
       {1048, 2413, 1048, 2413},
       {},
       0,
       6,
       0,
       0},
      {27,
       u"DL",
       DeviceDataLayout::kFileCdd,
       {1100, 2200, 0, 0},
       {1016, 2116, 42, 42},
       {1100, 2200, 1100, 2200},
       {},
       0,
       9,
       0,
       0},
      {262,
       u"Custom Paper 1",
       DeviceDataLayout::kFileDdd,
       {2100, 2970, 0, 0},
       {2016, 2886, 42, 42},
       {900, 1480, 3200, 4800},
       {},
       1,
       96,
       0,
       0},
  };
  for (const Case& c : cases) {
    auto paper = Load(*sample.store, 10, c.key);
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->fields[0].text, c.name);
    // The cases are split between the .ddd and the .cdd, so a lookup that searched only one of the
    // two files would fail here.
    EXPECT_EQ(paper->file, c.file) << c.key;
    EXPECT_EQ(paper->areas[0], c.sheet) << c.key;
    EXPECT_EQ(paper->areas[1], c.printable) << c.key;
    EXPECT_EQ(paper->areas[2], c.range) << c.key;
    EXPECT_EQ(paper->areas[3], c.back) << c.key;
    // The picks are custom flag, paper number, media size, duplex and feed, in the order of the
    // expected array below; a change to one list needs the same change in the other.
    const std::array<uint32_t, 5> numbers = {paper->fields[1].number, paper->fields[5].number, paper->fields[6].number,
                                             paper->fields[7].number, paper->fields[9].number};
    // The custom paper names itself 0xFFFF.
    const uint32_t dmpaper = c.custom ? 0xFFFFu : c.key;
    EXPECT_EQ(numbers, (std::array<uint32_t, 5>{c.custom, dmpaper, c.mediasize, c.duplex, c.feed})) << c.key;
  }
}

TEST(DeviceDataStoreTest, SampleSourcesMediaAndSettingsReadBackTheirSource) {
  SampleMachine sample;
  ASSERT_TRUE(sample.store);
  const DeviceDataStore& store = *sample.store;
  // Width and length are bounded separately. The envelope medium takes papers 20 (1048 by 2413)
  // and 27 (1100 by 2200), so its largest size is 1100 by 2413 and its smallest 1048 by 2200,
  // neither of which is a real sheet.
  struct Case {
    uint16_t kind, key;
    const char16_t* name;
    std::array<uint16_t, 4> sizes;  // largest, then smallest
    uint32_t code;
    std::vector<uint32_t> takes, refuses;
    uint32_t duplex;
    const char16_t* language;
  } cases[] = {
      {5, 1, u"Tray 1", {2159, 3556, 1480, 2100}, 4, {9, 1, 5, 11}, {20, 27, 262}, 1, u"TRAY1"},
      {5, 4, u"Bypass Tray", {3200, 4800, 900, 1480}, 3, {9, 8, 1, 5, 11, 20, 27, 262}, {}, 0, u"MPTRAY"},
      {6, 3, u"Envelope", {1100, 2413, 1048, 2200}, 3, {20, 27}, {9, 1, 5, 11, 262}, 0, u"ENVELOPE"},
  };
  // Reduces a list field to the paper keys that are the first member of its elements. The order is
  // kept, so the comparisons below also check the order in the source.
  const auto keys = [](const DeviceDataField& field) {
    std::vector<uint32_t> out;
    for (const auto& element : field.elements) out.push_back(element[0].number);
    return out;
  };
  for (const Case& c : cases) {
    auto record = Load(store, c.kind, c.key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->fields[0].text, c.name);
    EXPECT_EQ(record->areas[0], c.sizes) << c.key;
    EXPECT_EQ(record->fields[2].number, c.code) << c.key;
    EXPECT_EQ(keys(record->fields[3]), c.takes) << c.key;
    EXPECT_EQ(keys(record->fields[4]), c.refuses) << c.key;
    EXPECT_EQ(record->fields[5].number, c.duplex) << c.key;
    EXPECT_EQ(record->fields[6].text, c.language);
  }
  // A setting's value names its option.
  DeviceDataValue gray;
  // The value is put together by hand, as a caller holding only a setting's number would do it:
  // setting 270 with the value 1 must lead to the option "Gray".
  gray.type = 3;
  gray.length = 2;
  gray.number = 1;
  // Starts at 0 so that the 14 checked below, the kind of an option record, can only come from the
  // call.
  uint16_t kind = 0;
  std::unique_ptr<DeviceDataRecord> option;
  ASSERT_EQ(CreateDeviceDataRecord(1, store.ddd.get(), store.cdd.get(), 270, &gray, kind, option), kDeviceDataDone);
  EXPECT_EQ(kind, 14);
  EXPECT_EQ(option->fields[0].text, u"Gray");
  // Passes the last argument that the Load helper leaves at its default; with it, asking for
  // setting 4103 gives back an option. The record replaces the one held in option, so "Gray" must
  // be checked before this line.
  ASSERT_EQ(LoadDeviceDataSection(1, store.ddd.get(), store.cdd.get(), 3, 4103, option, 2), kDeviceDataDone);
  EXPECT_EQ(option->fields[0].text, u"Installed");
  EXPECT_EQ(option->fields[6].value.number, 1u);
}

// The fixture source holds a record of every kind the source format has;
// compiled and installed for a driver, each reads back through the store.
TEST(DeviceDataStoreTest, CompiledFixtureReadsBackThroughTheStore) {
  qvtest::PluginFolder plugin;
  // The string module has to be in the plug-in folder before records are read, since the name
  // "Eigene" checked below is looked up in a module and is not stored in the record. copy_file
  // throws if the source is missing or the target exists, which ends the test.
  std::filesystem::copy_file(QV_RESOURCE_FIXTURE_DIR "/render_strings.res",
                             plugin.Posix(plugin.folder() + u"qvrstr.dll"));
  std::unique_ptr<DeviceDataWriter> writer;
  std::string error;
  ASSERT_TRUE(Qvhost::CompileDeviceDataFile(QV_TEST_FIXTURES "/devdata/every_kind.devdata", writer, error)) << error;
  // Declared before the store, so the store is unloaded before the printer goes away.
  qvtest::ScopedPrinter printer(
      InstallDataPrinter(plugin, u"Kinds", {{u"kinds.ddd", writer->Ddd()}, {u"kinds.cdd", writer->Cdd()}}));
  StorePtr store(LoadDeviceData(printer.get()));
  ASSERT_TRUE(store);
  // No "kinds.cfg" beside the plug-in: no side tables.
  EXPECT_EQ(store->special, nullptr);
  EXPECT_EQ(store->emulation, nullptr);
  // 1280 is the lowest level at which a paper record carries its feed flag, which the custom
  // paper's field 9 below relies on.
  EXPECT_EQ(store->ddd->level(), 1280u);

  auto custom = Load(*store, 10, 256);
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->fields[0].text, u"Own size");
  // The range of a custom size: at least 1000 by 1480, at most 3000 by 4800.
  EXPECT_EQ(custom->areas[2], (std::array<uint16_t, 4>{1000, 1480, 3000, 4800}));
  EXPECT_EQ(custom->fields[9].number, 1u);

  auto source = Load(*store, 5, 1);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->fields[0].text, u"Tray #1");
  // Together with the medium below, which comes from the .cdd, this shows that records of one
  // store are drawn from both files.
  EXPECT_EQ(source->file, DeviceDataLayout::kFileDdd);

  auto font = Load(*store, 11, 3);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->fields[0].text, u"Mono");
  EXPECT_EQ(font->fields[1].text, u"Mono Regular");
  EXPECT_EQ(font->fields[2].texts, (std::vector<std::u16string>{u"Mono", u"MonoR"}));
  EXPECT_EQ(font->fields[3].texts, (std::vector<std::u16string>{u"Typewriter"}));
  EXPECT_EQ(font->fields[5].bytes, (Bytes{0x01, 0x02, 0xAB, 0xFF}));
  EXPECT_EQ(font->fields[6].number, 7u);
  // Asserted because the entry is dereferenced two lines on. The two entries differ in form: the
  // first holds a number, the second a text.
  ASSERT_NE(GetRecordListEntry(font.get(), 2), nullptr);
  EXPECT_EQ(GetRecordListEntry(font.get(), 1)->number, 12u);
  EXPECT_EQ(GetRecordListEntry(font.get(), 2)->text, u"bold");

  auto media = Load(*store, 6, 2);
  ASSERT_TRUE(media);
  EXPECT_EQ(media->file, DeviceDataLayout::kFileCdd);
  EXPECT_EQ(media->fields[6].text, u"Eigene");  // a string of the module of header field 35

  auto setting = Load(*store, 4, 300);
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->fields[0].text, u"Toner save");
  EXPECT_EQ(setting->fields[1].number, 8u);
  EXPECT_EQ(setting->fields[2].number, 1u);
  EXPECT_EQ(setting->fields[8].text, u"TonerSave");
  ASSERT_EQ(setting->fields[4].elements.size(), 2u);
  auto option = Load(*store, 14, 3002);
  ASSERT_TRUE(option);
  EXPECT_EQ(option->fields[0].text, u"On");
  EXPECT_EQ(option->fields[6].value.type, 8);
  EXPECT_EQ(option->fields[6].value.number, 1u);
  // The last two checks read header fields straight from the .ddd reader, without loading a
  // record.
  EXPECT_EQ(GetDeviceDataFieldValue(store->ddd.get(), 27, 2, 1), 8u);
  EXPECT_EQ(GetDeviceDataFieldObject(store->ddd.get(), 28, 1), u"Fax");
}

// Files that come from outside: what does not make a whole, agreeing pair
// loads nothing; a pair whose records are cut loads and refuses the records.
TEST(DeviceDataStoreTest, BrokenPairsLoadNothingAndCutRecordsAreRefused) {
  qvtest::PluginFolder plugin;
  const DeviceDataWriter good = PaperWriter();
  const Bytes ddd = good.Ddd(), cdd = good.Cdd();
  // Opening a .ddd leaves its reader at byte 160, so a cut at 150 falls inside the header and
  // nothing loads, while a cut at 400 keeps the header and fails only when a record is looked up.
  // Taking 3 bytes off the .cdd likewise spares its header. The level and version cases use files
  // that are whole in themselves but do not agree. The paper status is ignored where loads is
  // false.
  struct Case {
    const char16_t* driver;
    std::vector<DataFile> files;
    bool loads;
    uint16_t paper;  // status of the paper record when it loads
  } cases[] = {
      {u"Whole", {{u"whole.ddd", ddd}, {u"whole.cdd", cdd}}, true, kDeviceDataDone},
      {u"Capitals", {{u"CAPS.DDD", ddd}, {u"CAPS.cdd", cdd}}, true, kDeviceDataDone},
      {u"No companion", {{u"alone.ddd", ddd}}, false, 0},
      {u"No data file", {{u"other.dat", ddd}, {u"other.cdd", cdd}}, false, 0},
      {u"Empty", {{u"empty.ddd", {}}, {u"empty.cdd", cdd}}, false, 0},
      {u"Cut header", {{u"cuthead.ddd", Cut(ddd, 150)}, {u"cuthead.cdd", cdd}}, false, 0},
      {u"Cut companion header", {{u"cutcomp.ddd", ddd}, {u"cutcomp.cdd", Cut(cdd, 90)}}, false, 0},
      {u"Not device data", {{u"noise.ddd", Bytes(400, 0xFF)}, {u"noise.cdd", cdd}}, false, 0},
      {u"Other level", {{u"level.ddd", ddd}, {u"level.cdd", PaperWriter(511).Cdd()}}, false, 0},
      {u"Other version", {{u"version.ddd", ddd}, {u"version.cdd", PaperWriter(8192, "QV:1.2.4").Cdd()}}, false, 0},
      {u"Cut records", {{u"cutrec.ddd", ddd}, {u"cutrec.cdd", Cut(cdd, cdd.size() - 3)}}, true, kDeviceDataBad},
      {u"Cut directory", {{u"cutdir.ddd", Cut(ddd, 400)}, {u"cutdir.cdd", cdd}}, true, kDeviceDataBad},
  };
  for (const Case& c : cases) {
    // Names the driver in failures, including those reported from inside the helpers.
    SCOPED_TRACE(Qvpf::WideToUtf8(c.driver));
    qvtest::ScopedPrinter printer(InstallDataPrinter(plugin, c.driver, c.files));
    StorePtr store(LoadDeviceData(printer.get()));
    ASSERT_EQ(store != nullptr, c.loads);
    // The returned record is dropped on purpose; the status check inside Load is the test.
    if (store) Load(*store, 10, 9, c.paper);
  }
}

// The trace takes its configuration when a store's special-settings file is
// found, and only then.
TEST(DeviceDataStoreTest, OnlyAStoreWithItsSpecialSettingsSetsUpTheTrace) {
  qvtest::PluginFolder plugin;
  // Written before either store is loaded, so the configuration is there to be found both times
  // and only the special settings make the difference.
  std::ofstream(plugin.Posix(plugin.folder() + u"QVTRACE.CFG")) << "[LOG]\nLog=0x10\n";
  // The trace state outlives a single store, so what earlier tests in the same process left behind
  // must be cleared first.
  ForgetRenderTraceForTest();
  const DeviceDataWriter writer = PaperWriter();
  qvtest::ScopedPrinter printer(
      InstallDataPrinter(plugin, u"Plain", {{u"plain.ddd", writer.Ddd()}, {u"plain.cdd", writer.Cdd()}}));
  StorePtr plain(LoadDeviceData(printer.get()));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->special, nullptr);
  // Has to be checked before the sample store is loaded. In the other order the word would already
  // be 0x10 and would say nothing about the plain store.
  EXPECT_EQ(GetTraceWord(), 0u);
  StorePtr sample(LoadDeviceData(plugin.printer()));
  ASSERT_TRUE(sample);
  EXPECT_NE(sample->special, nullptr);
  EXPECT_EQ(GetTraceWord(), 0x10u);
  // Keeps the 0x10 set here from reaching tests that run later in the process.
  ForgetRenderTraceForTest();
}

TEST(DeviceDataStoreTest, OpenRefusesAnotherExtensionAndUnloadTellsWhetherReadersWereOpen) {
  qvtest::PluginFolder plugin;
  std::unique_ptr<DeviceDataReader> ddd, cdd;
  const std::u16string folder = plugin.folder();
  // The file exists in the folder, so the refusal comes from its extension: a pair is opened by
  // naming its .ddd.
  EXPECT_EQ(OpenDeviceDataFile(folder + u"qvcm5500.cdd", ddd, cdd), kDeviceDataBad);
  EXPECT_EQ(OpenDeviceDataFile(folder + u"missing.ddd", ddd, cdd), kDeviceDataBad);
  EXPECT_EQ(ddd, nullptr);
  // Uses the same two pointers as the refused calls, which shows that a failed open leaves them
  // fit for another try.
  ASSERT_EQ(OpenDeviceDataFile(folder + u"qvcm5500.ddd", ddd, cdd), kDeviceDataDone);
  // The reader stands just behind the header it has read.
  EXPECT_EQ(ddd->position(), 160u);
  EXPECT_EQ(FindDeviceDataFileName(plugin.printer()), folder + u"qvcm5500.ddd");

  // Unloading takes over the raw pointer, so nothing here deletes it. The result is 1 only for the
  // store with both readers open; null and the half-filled store below give 0.
  EXPECT_EQ(UnloadDeviceData(LoadDeviceData(plugin.printer())), 1);
  EXPECT_EQ(UnloadDeviceData(nullptr), 0);
  auto* half = new DeviceDataStore;
  // Only the .ddd reader moves into the store. The .cdd reader stays with the local pointer and is
  // closed at the end of the test.
  half->ddd = std::move(ddd);
  EXPECT_EQ(UnloadDeviceData(half), 0);
}

}  // namespace
}  // namespace Qvpf
