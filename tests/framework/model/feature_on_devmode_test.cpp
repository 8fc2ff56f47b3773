// Feature values kept in binary form in a data area: their text forms, the
// typed accessors, the area's bounds, pick-one option numbers, and the
// description lookups of the default option and the DMOrder layout.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/description/compile_description.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_tree.h"
#include "framework/devmode/stores/feature_on_devmode.h"
#include "support/machine_root.h"

namespace {

using Qvpf::CFeatureOnDevmode_any;
using Qvpf::CFeatureOnDevmode_pickOne;
using Qvpf::FeatureDataCacheEntry;
using Type = Qvpf::FeatureDataType;

// Builds a cache entry with no description behind it. Type and flags share one byte, so they are
// joined with OR. The feature index and the two positions are not set here; EntryOf fills them in
// for entries that are looked up in a description.
FeatureDataCacheEntry Entry(Type type, WORD count, BYTE width, WORD offset = 0, BYTE flags = 0) {
  FeatureDataCacheEntry entry;
  entry.count = count;
  entry.offset = offset;
  entry.width = width;
  entry.typeAndFlags = static_cast<BYTE>(static_cast<BYTE>(type) | flags);
  return entry;
}

// Returns a copy of the value's text, or "(refused)" when the read fails, so a refusal fits the
// same expected column as a text and is not confused with an empty one.
std::string ReadText(CFeatureOnDevmode_any& value, const std::vector<BYTE>& area) {
  LPCSTR text = nullptr;
  if (!value.GetValueText(area.data(), static_cast<DWORD>(area.size()), &text)) return "(refused)";
  return text;
}

// Writes a text into a zeroed area, then reads the value back whether or not the write was
// accepted. A refused row therefore shows how zero bytes read: "12x" for a SHORT gives "0", a
// refused FLOAT gives "0.000000". The BIT row refuses the read as well.
TEST(FeatureOnDevmode, TextFormsByType) {
  // Too long for the 16-character entry it is written to, so 15 characters and the terminator are
  // kept.
  const std::string twenty(20, 'x');
  const std::string long_text(1500, 'q');
  // The text read back may differ from an accepted one. Hex digits return in lower case with the
  // missing bytes as zeros, so "0A0B" in four bytes reads "0a0b0000"; a BOOL given "false" reads
  // "True", because the spelling counts.
  const struct {
    Type type;
    WORD count;
    BYTE width;
    std::string text;
    bool accepted;
    std::string read;
  } cases[] = {
      {Type::kChar, 16, 1, "abc", true, "abc"},
      {Type::kChar, 16, 1, twenty, true, std::string(15, 'x')},
      // Longer than any fixed buffer: the value's own size holds it.
      {Type::kChar, 2000, 1, long_text, true, long_text},
      {Type::kShort, 1, 2, "-1", true, "-1"},
      {Type::kShort, 1, 2, "12x", false, "0"},
      {Type::kLong, 1, 4, "-2147483648", true, "-2147483648"},
      {Type::kWord, 1, 2, "-1", false, "0"},
      {Type::kDword, 1, 4, "4294967295", true, "4294967295"},
      {Type::kFloat, 1, 4, "2.5", true, "2.500000"},
      {Type::kDouble, 1, 8, " 0.125", true, "0.125000"},
      {Type::kFloat, 1, 4, "abc", false, "0.000000"},
      {Type::kDouble, 1, 8, "", false, "0.000000"},
      {Type::kFloat, 1, 4, "1e300", false, "0.000000"},
      {Type::kDouble, 1, 8, "1e20", true, "100000000000000000000.000000"},
      {Type::kBool, 1, 1, "false", true, "True"},
      {Type::kBool, 1, 1, "False", true, "False"},
      {Type::kByte, 1, 1, "200", true, "200"},
      {Type::kByte, 4, 1, "0a0b0c0d", true, "0a0b0c0d"},
      {Type::kByte, 4, 1, "0A0B", true, "0a0b0000"},
      {Type::kByte, 2, 1, "0a0b0c", false, "0000"},
      {Type::kStr, 9, 2, "h\xc3\xa9llo", true, "h\xc3\xa9llo"},
      {Type::kStr, 4, 2, "abcdef", true, "abc"},
      {Type::kBit, 1, 0, "1", false, "(refused)"},
  };
  for (const auto& c : cases) {
    // The text is cut to 20 characters so that the 1500-character row does not flood a failure
    // message.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.text.substr(0, 20));
    // Offset 2 puts two spare bytes before the value, and the area adds two behind it. A 16-byte
    // CHAR value thus lies at bytes 2 to 17 of a 20-byte area, and a write that strays by a byte
    // or two hits a spare one.
    CFeatureOnDevmode_any value(nullptr, Entry(c.type, c.count, c.width, 2));
    std::vector<BYTE> area(2 + value.GetSize() + 2, 0);
    EXPECT_EQ(value.SetValueText(area.data(), static_cast<DWORD>(area.size()), c.text.c_str()), c.accepted);
    EXPECT_EQ(ReadText(value, area), c.read);
    // Nothing outside the value is touched.
    EXPECT_EQ(area[0] | area[1] | area[area.size() - 2] | area[area.size() - 1], 0);
  }

  // A number's text is as long as it takes.
  CFeatureOnDevmode_any huge(nullptr, Entry(Type::kDouble, 1, 8));
  std::vector<BYTE> area(8, 0);
  ASSERT_TRUE(huge.SetValueText(area.data(), 8, "1e300"));
  const std::string text = ReadText(huge, area);
  // 1e300 has 301 digits before the point; the point and six decimals make the other 7.
  EXPECT_EQ(text.size(), 301u + 7u);
  // The leading digits are enough to compare: a double holds 1e300 inexactly, so its later digits
  // are not all zeros.
  EXPECT_EQ(text.substr(0, 16), "1000000000000000");
}

// A value of 3 is stored first, so that a kept value can be told from a cleared one.
TEST(FeatureOnDevmode, RefusedTextsKeepTheStoredValue) {
  for (const Type type : {Type::kFloat, Type::kDouble, Type::kShort, Type::kDword}) {
    CFeatureOnDevmode_any value(nullptr, Entry(type, 1, type == Type::kDouble ? 8 : 4));
    std::vector<BYTE> area(8, 0);
    ASSERT_TRUE(value.SetValueText(area.data(), 8, "3"));
    // All eight bytes are compared, which also catches a conversion that writes part of its result
    // before it refuses.
    const std::vector<BYTE> before = area;
    EXPECT_FALSE(value.SetValueText(area.data(), 8, "three"));
    EXPECT_EQ(area, before);
    EXPECT_FALSE(value.SetValueText(area.data(), 8, nullptr));
  }
}

TEST(FeatureOnDevmode, NothingIsReadOrWrittenOutsideTheArea) {
  // A LONG at offset 6 of an area that ends 2 bytes into it.
  CFeatureOnDevmode_any value(nullptr, Entry(Type::kLong, 1, 4, 6));
  // The buffer is larger than the size handed to the calls, so an access past the area would still
  // land in memory the test owns, and a stray write would change the 0xAA pattern.
  std::vector<BYTE> buffer(16, 0xAA);
  // The value covers bytes 6 to 9, so an area of 8 holds its first half.
  const DWORD areaSize = 8;
  LONG number = 5;
  DWORD unsigned_number = 5;
  BYTE bytes[4] = {};
  LPCSTR text = nullptr;
  EXPECT_FALSE(value.SetInt(buffer.data(), areaSize, 1));
  EXPECT_FALSE(value.WriteBytes(buffer.data(), areaSize, bytes, 4));
  EXPECT_FALSE(value.SetValueText(buffer.data(), areaSize, "1"));
  EXPECT_FALSE(value.GetInt(buffer.data(), areaSize, &number));
  EXPECT_FALSE(value.ReadBytes(buffer.data(), areaSize, bytes, 4));
  EXPECT_FALSE(value.GetValueText(buffer.data(), areaSize, &text));
  EXPECT_EQ(buffer, std::vector<BYTE>(16, 0xAA));
  // A refused read leaves the caller's variable as it was.
  EXPECT_EQ(number, 5);

  // The area's exact end is still inside.
  EXPECT_TRUE(value.SetInt(buffer.data(), 10, -2));
  EXPECT_TRUE(value.GetInt(buffer.data(), 10, &number));
  EXPECT_EQ(number, -2);

  // No area at all.
  EXPECT_FALSE(value.SetInt(nullptr, 100, 1));
  EXPECT_FALSE(value.GetInt(nullptr, 100, &number));
  // GetInt accepts this same area and size; it is the signed LONG type that rules out the unsigned
  // accessor.
  EXPECT_FALSE(value.GetUnsigned(buffer.data(), 10, &unsigned_number));  // another family
  EXPECT_FALSE(value.GetValueText(nullptr, 100, &text));
}

TEST(FeatureOnDevmode, TypedAccessorsKeepTheElementWidth) {
  std::vector<BYTE> area(8, 0);
  CFeatureOnDevmode_any shortValue(nullptr, Entry(Type::kShort, 1, 2));
  // The number is cut to the element's two bytes: 0x5678 is stored low byte first as 78 56, and
  // the upper half is dropped without a refusal or a spill into the next bytes.
  ASSERT_TRUE(shortValue.SetInt(area.data(), 8, 0x12345678));
  EXPECT_EQ(area, (std::vector<BYTE>{0x78, 0x56, 0, 0, 0, 0, 0, 0}));
  // The bytes FE FF form 0xFFFE, which is -2 when sign-extended as a SHORT and 65534 as the WORD
  // read further down.
  area[1] = 0xFF;
  area[0] = 0xFE;
  LONG number = 0;
  ASSERT_TRUE(shortValue.GetInt(area.data(), 8, &number));
  EXPECT_EQ(number, -2);
  EXPECT_FALSE(shortValue.SetUnsigned(area.data(), 8, 1));
  EXPECT_FALSE(shortValue.SetDouble(area.data(), 8, 1.0));

  CFeatureOnDevmode_any wordValue(nullptr, Entry(Type::kWord, 1, 2));
  DWORD unsigned_number = 0;
  ASSERT_TRUE(wordValue.GetUnsigned(area.data(), 8, &unsigned_number));
  EXPECT_EQ(unsigned_number, 0xFFFEu);

  // Arrays have no scalar value.
  CFeatureOnDevmode_any pair(nullptr, Entry(Type::kShort, 2, 2));
  EXPECT_FALSE(pair.SetInt(area.data(), 8, 1));
  EXPECT_FALSE(pair.GetInt(area.data(), 8, &number));

  // A short write clears the rest of the value; a long read clears the rest
  // of the buffer.
  CFeatureOnDevmode_any bytes(nullptr, Entry(Type::kByte, 4, 1, 2));
  // A non-zero fill makes both effects visible: bytes 2 to 5 belong to the value and are written
  // or cleared, while the bytes around them keep 0xAA.
  std::fill(area.begin(), area.end(), BYTE{0xAA});
  const BYTE two[] = {1, 2};
  ASSERT_TRUE(bytes.WriteBytes(area.data(), 8, two, 2));
  EXPECT_EQ(area, (std::vector<BYTE>{0xAA, 0xAA, 1, 2, 0, 0, 0xAA, 0xAA}));
  BYTE out[6];
  // Six bytes are asked of a four-byte value. The 0x55 fill proves that the last two are cleared
  // and not merely left alone.
  std::memset(out, 0x55, sizeof out);
  ASSERT_TRUE(bytes.ReadBytes(area.data(), 8, out, sizeof out));
  EXPECT_EQ(std::vector<BYTE>(out, out + 6), (std::vector<BYTE>{1, 2, 0, 0, 0, 0}));
  // An empty write is refused; it does not count as a short write that clears the whole value.
  EXPECT_FALSE(bytes.WriteBytes(area.data(), 8, two, 0));
  EXPECT_TRUE(bytes.IsBinary());
  EXPECT_FALSE(bytes.SetWideText(area.data(), 8, two, 2));  // only STR values take wide text
}

TEST(FeatureOnDevmode, FlagsAndState) {
  CFeatureOnDevmode_any secret(nullptr, Entry(Type::kStr, 9, 2, 4, FeatureDataCacheEntry::kEncrypted));
  EXPECT_TRUE(secret.IsProtected());
  EXPECT_FALSE(secret.IsBinary());
  EXPECT_FALSE(secret.IsPickOne());
  // Nine elements of two bytes each.
  EXPECT_EQ(secret.GetSize(), 18u);
  EXPECT_EQ(secret.GetOffset(), 4);
  EXPECT_EQ(secret.GetType(), Type::kStr);
  EXPECT_FALSE(secret.HasState());
  // Zero is a state like others, so "no state" needs its own marker, kNoState, to which ResetState
  // returns.
  secret.SetState(0);
  EXPECT_TRUE(secret.HasState());
  secret.ResetState();
  EXPECT_EQ(secret.GetState(), Qvpf::CFeatureOnDevmode::kNoState);
}

// ---------------------------------------------------------------------------
// Over a description

class SmallDescription {
 public:
  // Takes the text through the whole path: it is written as a file below the temporary machine
  // root, read as a tree by its C: path, and compiled into the description that the features
  // query.
  explicit SmallDescription(const std::string& text) {
    std::filesystem::create_directories(root_.c_drive("desc"));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the tree reads it.
    std::ofstream(root_.c_drive("desc/small.dxd"), std::ios::binary) << text;
    const Qvpf::CDxdTree tree(u"C:\\desc\\small.dxd");
    description_ = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(tree));
  }

  // This object keeps ownership and must outlive the features built on the pointer.
  Qvpf::CDeviceDescription_PlugIn* get() const { return description_.get(); }

  // A pick-one BYTE entry of the named feature.
  FeatureDataCacheEntry EntryOf(const char* feature, BYTE defaultPosition = 0, BYTE dmOrderPosition = 0) const {
    Qvpf::DDNodeRef node;
    // The check does not stop the test; the feature's name in the message tells which lookup
    // failed.
    EXPECT_EQ(description_->FindConstruct(nullptr, &node, "*Feature:", feature), S_OK) << feature;
    FeatureDataCacheEntry entry = Entry(Type::kByte, 1, 1, 0, FeatureDataCacheEntry::kPickOne);
    entry.featureIndex = node.index;
    // Positions count the lines of the feature's block from zero, as the default option and
    // DMOrder tests use them.
    entry.defaultOptionPosition = defaultPosition;
    entry.dmOrderPosition = dmOrderPosition;
    return entry;
  }

 private:
  // Declared before the description, so the temporary root is removed after the description is
  // gone.
  qvtest::TempMachineRoot root_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
};

// "Plain" has no *Value lines, "Numbered" mixes options with and without them. DefaultOptionText
// relies on the order of the lines at the top of "Numbered"; a line inserted there shifts its
// positions.
constexpr char kOptions[] =
    "*Feature: Plain\n{\n*DMOrder: 2\n*Option: A\n*Option: B\n}\n"
    "*Feature: Numbered\n{\n*InputType: PickOne\n*DMOrder: 10\n*DefaultOption: B\n"
    "*Option: A\n{\n*Value: 0\n}\n*Option: B\n*Option: C\n{\n*Value: 10\n}\n*Option: D\n"
    "*Option: E\n{\n*Value: 1\n}\n}\n";

// Treats the single stored byte as the whole data area and names the option it stands for, or
// "(none)".
std::string Option(CFeatureOnDevmode_pickOne& value, BYTE stored) {
  LPCSTR keyword = nullptr;
  if (!value.GetOption(&stored, 1, &keyword)) return "(none)";
  return keyword;
}

TEST(FeatureOnDevmodePickOne, OptionsAreNumberedInDescriptionOrder) {
  SmallDescription description(kOptions);
  CFeatureOnDevmode_pickOne plain(description.get(), description.EntryOf("Plain"));
  // Without a *Value the numbering starts at 1, which leaves 0 naming no option.
  EXPECT_EQ(Option(plain, 1), "A");
  EXPECT_EQ(Option(plain, 2), "B");
  EXPECT_EQ(Option(plain, 0), "(none)");

  CFeatureOnDevmode_pickOne numbered(description.get(), description.EntryOf("Numbered"));
  // A restarts at 0; B follows it; C restarts at 10, D follows; E claims 1,
  // which B keeps.
  EXPECT_EQ(Option(numbered, 0), "A");
  EXPECT_EQ(Option(numbered, 1), "B");
  EXPECT_EQ(Option(numbered, 10), "C");
  EXPECT_EQ(Option(numbered, 11), "D");
  // E is not moved on to the next free number, so 2 stays unused.
  EXPECT_EQ(Option(numbered, 2), "(none)");

  // Starts from a number that belongs to no option, so the first successful set is sure to change
  // it.
  BYTE stored = 7;
  EXPECT_TRUE(numbered.SetOption(&stored, 1, "D"));
  EXPECT_EQ(stored, 11);
  // E has no number of its own, and unknown options are refused; the stored
  // number stays.
  EXPECT_FALSE(numbered.SetFromText(&stored, 1, "E"));
  EXPECT_FALSE(numbered.SetOption(&stored, 1, "Z"));
  EXPECT_FALSE(numbered.SetOption(&stored, 1, nullptr));
  EXPECT_FALSE(numbered.SetOption(&stored, 0, "A"));  // no room
  EXPECT_EQ(stored, 11);
  EXPECT_TRUE(numbered.SetFromText(&stored, 1, "B"));
  EXPECT_EQ(stored, 1);
}

TEST(FeatureOnDevmodePickOne, DefaultOptionText) {
  SmallDescription description(kOptions);
  // Positions in the block: *InputType: 0, *DMOrder: 1, *DefaultOption: 2.
  CFeatureOnDevmode_pickOne numbered(description.get(), description.EntryOf("Numbered", 2));
  std::string text;
  numbered.GetDefaultOptionText(text);
  EXPECT_EQ(text, "B");
  numbered.SetDefaultOptionText("C");
  numbered.GetDefaultOptionText(text);
  EXPECT_EQ(text, "C");

  // A position past the end of the block names nothing.
  CFeatureOnDevmode_pickOne beyond(description.get(), description.EntryOf("Plain", 200));
  // Filled beforehand to show that the getter empties the string when it finds no default.
  text = "kept?";
  beyond.GetDefaultOptionText(text);
  EXPECT_EQ(text, "");
}

TEST(FeatureOnDevmode, DmOrderComparesTheTexts) {
  SmallDescription description(
      "*Feature: Two\n{\n*InputType: PickOne\n*DMOrder: 2\n}\n"
      "*Feature: Ten\n{\n*InputType: PickOne\n*DMOrder: 10\n}\n"
      "*Feature: Unordered\n{\n*InputType: PickOne\n}\n");
  // *InputType is at position 0 of the block and *DMOrder at 1.
  const FeatureDataCacheEntry two = description.EntryOf("Two", 0, 1);
  const FeatureDataCacheEntry ten = description.EntryOf("Ten", 0, 1);
  // Position 0 is the *InputType line here, and it is not taken as an order: the text "PickOne"
  // would sort after "10", yet this entry is expected before it.
  const FeatureDataCacheEntry unordered = description.EntryOf("Unordered");
  // As texts "10" comes before "2", since '1' is less than '2'; a numeric comparison would turn
  // both results round.
  EXPECT_TRUE(Qvpf::DmOrderLess(description.get(), ten, two));
  EXPECT_FALSE(Qvpf::DmOrderLess(description.get(), two, ten));
  EXPECT_TRUE(Qvpf::DmOrderLess(description.get(), unordered, ten));
  // An entry is not less than itself, as sorting with this comparison requires.
  EXPECT_FALSE(Qvpf::DmOrderLess(description.get(), two, two));
}

}  // namespace
