// Font records of compiled device data: the default substitution table they
// make, the name and symbol set of a record, and which records are offered as
// engine fonts beside the installed TrueType faces.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "host/devdata/device_data_source.h"
#include "render/context/device_data_store.h"
#include "render/pclxl/device_fonts.h"
#include "render/pclxl/font_substitution.h"

namespace {

using namespace Qvpf;

// Font data whose metrics name the face and the family.
std::string MetricsHex(const std::string& face, const std::string& family) {
  // The metrics block starts 6 bytes into the font data, so metrics offset n lies at data[6 + n];
  // the remaining 96 bytes are its fixed fields.
  std::vector<uint8_t> data(6 + 96, 0);
  const uint32_t names = 96;
  // The low byte goes first. The stored 96 counts from the metrics block, not from the data, and
  // so points just behind the fixed fields, where the two names are appended next.
  for (int i = 0; i < 4; ++i) data[6 + 39 + i] = static_cast<uint8_t>(names >> (8 * i));
  // Both zeros are pushed as data, so "Courier" twice adds 16 bytes and gives a font of 118.
  for (char c : face + '\0' + family + '\0') data.push_back(static_cast<uint8_t>(c));
  std::string hex;
  char digits[3];
  for (uint8_t b : data) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    hex += digits;
  }
  return hex;
}

// The names field is pasted into the source unquoted and must bring its own quotes; entries must
// be whole lines, each with its newline, or be empty.
struct FontSource {
  const char* face;
  const char* name;
  const char* names;
  const char* family;
  const char* entries;
};

// Writes a source text, compiles it and opens both halves of the result. A failed compile is
// reported and answers null.
std::unique_ptr<DeviceDataStore> Compile(std::initializer_list<FontSource> fonts) {
  std::string source =
      "[header]\nident = \"QV fixture\"\nversion = \"fixture:1.0.0\"\nlevel = 1280\nproduct = \"QV\"\n";
  // Keys follow the order of the list from 1, and the tests use them as record indexes.
  int key = 1;
  for (const FontSource& f : fonts) {
    source += "[font " + std::to_string(key++) + "]\nface = \"" + f.face + "\"\nname = \"" + f.name +
              "\"\nnames = " + f.names + "\ndata = " + MetricsHex(f.face, f.family) + "\n" + f.entries;
  }
  std::unique_ptr<Qvhost::DeviceDataWriter> writer;
  std::string error;
  EXPECT_TRUE(Qvhost::CompileDeviceDataSource(source, writer, error)) << error;
  if (!writer) return nullptr;
  auto store = std::make_unique<DeviceDataStore>();
  store->ddd = std::make_unique<DeviceDataReader>(writer->Ddd(), DeviceDataLayout::kFileDdd, u"f.ddd");
  store->cdd = std::make_unique<DeviceDataReader>(writer->Cdd(), DeviceDataLayout::kFileCdd, u"f.cdd");
  // The partner is a bare pointer into the same store, set before either reader is opened.
  store->cdd->SetPartner(store->ddd.get());
  EXPECT_TRUE(store->ddd->Open() && store->cdd->Open());
  return store;
}

// Records 1 and 2 share the family Courier, and record 3 carries the name Arial but no entries;
// the tests below depend on these overlaps.
const std::initializer_list<FontSource> kSample = {
    {"Courier", "Courier", "\"Courier New\" \"Courier 10\" \"Lucida Console\"", "Courier",
     "entry = 1 text: \"Courier\"\nentry = 2 word:0\n"},
    {"Courier Bd", "Courier Bold", "\"Courier New Bold\"", "Courier",
     "entry = 1 text: \"CourierBd\"\nentry = 2 word:277\n"},
    {"Helvetica", "Arial", "\"Arial\"", "Helvetica", ""},
};

TEST(DeviceFontRecords, DefaultSubstitutionTablePairsEveryFaceName) {
  auto store = Compile(kSample);
  auto table = BuildDefaultFontSubstitutionTable(store.get());
  ASSERT_NE(table, nullptr);
  constexpr char16_t kPairs[] =
      u"Courier New\0Courier\0Courier 10\0Courier\0Lucida Console\0Courier\0"
      u"Courier New Bold\0Courier Bd\0Arial\0Helvetica\0";  // and the literal's zero closes
  // The explicit length keeps the embedded zeros and counts the literal's own, so the text ends in
  // two: one for Helvetica, one for the table.
  const std::u16string expected(kPairs, std::size(kPairs));
  EXPECT_EQ(std::u16string(table->begin(), table->end()), expected);
  EXPECT_EQ(std::u16string(FindSubstitutePair(*table, u"Courier 10")), u"Courier");
}

TEST(DeviceFontRecords, NameAndSymbolSetFromTypedEntries) {
  auto store = Compile(kSample);
  // Block sizes follow from the names: record 2 has 102 + 11 ("Courier Bd") + 8 ("Courier") = 121,
  // record 3 has 102 + 10 + 10 = 122.
  const struct {
    DWORD index;
    int result;
    const char* name;
    WORD symbolSet;
    size_t blockSize;  // the font data: 6 + 96 bytes, then the two names
  } cases[] = {
      {1, 1, "Courier", kDefaultSymbolSet, 118},  // symbol set 0 means the default
      {2, 1, "CourierBd", 277, 121},
      {3, 1, "untouched", 1, 122},  // no typed entries
      {4, 0, "untouched", 1, 0},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> block;
    // The preset name and symbol set show whether the call wrote them; record 3 loads its data and
    // answers 1 yet leaves both alone.
    CHAR name[16] = "untouched";
    WORD symbolSet = 1;
    EXPECT_EQ(LoadDeviceFontName(store.get(), block, c.index, name, symbolSet), c.result) << c.index;
    EXPECT_STREQ(name, c.name) << c.index;
    EXPECT_EQ(symbolSet, c.symbolSet) << c.index;
    EXPECT_EQ(block.size(), c.blockSize) << c.index;
  }
}

TEST(DeviceFontRecords, EngineFontsSkipInstalledFacesAndRepeatedFamilies) {
  auto store = Compile(kSample);
  const std::vector<WCHAR> installed(u"Arial\0Tahoma\0\0", u"Arial\0Tahoma\0\0" + 14);
  const struct {
    std::vector<WCHAR> installed;
    std::vector<DWORD> a;
  } cases[] = {
      {installed, {1, 0}},  // 2 repeats the family; Arial is installed
      {{0}, {1, 3, 0}},     // nothing installed
  };
  for (const auto& c : cases) {
    std::vector<DWORD> a, b;
    ASSERT_EQ(EnumInstalledFonts(store.get(), c.installed, a, b), 1);
    EXPECT_EQ(a, c.a);
    // The second list is not filtered: it holds the three records in both cases, closed by a zero
    // like the first.
    EXPECT_EQ(b, (std::vector<DWORD>{1, 2, 3, 0}));
  }
  std::vector<DWORD> a, b;
  EXPECT_EQ(EnumInstalledFonts(nullptr, installed, a, b), 0);
}

}  // namespace
