// Readers of the compiled device data.
#include "render/context/device_data_reader.h"

#include <win/windows.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "framework/base/printer_module.h"
#include "render/context/plugin_module.h"

namespace Qvpf {
namespace {

namespace L = DeviceDataLayout;

// The forms a record's fields take in the file.
enum class Form : uint8_t {
  Byte,
  Word,
  String,
  Value,
  Array,      // u32 byte length, u16 count, elements of the step's type
  Block,      // u16 length and the bytes
  Skipped,    // u16 length and bytes not kept
  Names,      // u16 count p, p u16 lengths, p strings of those lengths
  FontData,   // u32 size and the font bytes
  Bitmap,     // u32 size and a bitmap file whose file header is dropped
  Entries,    // u16 count, entries {u16 id; typed value}
  TypedList,  // u32 byte length, then as Entries
  Matrix,     // u16 width, 4 bytes unused, u16 height, width x height bytes
};

// A step that the level leaves out adds no field at all. In the tables below such steps stand at
// the end of a kind, with thresholds that never fall, so a field has the same index on every level
// that has it. Keep that order when adding steps: later code picks fields by fixed index.
struct Step {
  Form form;
  uint16_t element = 0;  // arrays: the element type
  uint32_t above = 0;    // present only when the level is above this (0: always)
  bool bulky = false;    // kept only in mode 1
};

using Schema = std::span<const Step>;

constexpr Step kS{Form::String}, kB{Form::Byte}, kW{Form::Word}, kV{Form::Value};
// A bulky array still takes its place among the fields when it is not kept, so the indexes after
// it do not move between modes.
constexpr Step Arr(uint16_t element, bool bulky = false) { return {Form::Array, element, 0, bulky}; }
// Works on its own copy, so the shared kS, kB and kW stay unconditional. The test is strict:
// Above(kS, 1023) is present from level 1024 on.
constexpr Step Above(Step step, uint32_t level) {
  step.above = level;
  return step;
}

constexpr Step kKeyElementSteps[] = {kW};
constexpr Step kEntryElementSteps[] = {kW, kB, kW, kV};
constexpr Step kTripleElementSteps[] = {kW, kW, kW};
constexpr Step kPairElementSteps[] = {kW, kW};
constexpr Step kStringElementSteps[] = {kS};
constexpr Step kFlaggedEntryElementSteps[] = {kW, kB, kW, kV, kB};
constexpr Step kValueElementSteps[] = {kV};

// The record kinds whose use the plug-in leaves to others are named by
// their fields: entries flagged or plain, names (strings), triples.
constexpr Step kSetting[] = {kS, kB, kW, kW, Arr(kElementKey), Arr(kElementKey), Arr(kElementKey), kW, Above(kS, 1023)};
// Field 1 is the key of a kind-17 record; ResolveReferences turns it into area 0.
constexpr Step kSourceMedia[] = {kS, kW, kW, Arr(kElementKey), Arr(kElementKey), Above(kB, 511), Above(kS, 1023)};
constexpr Step kEntryListsRecord[] = {kW, kB, kW, kV, kW, kS, Arr(kElementFlaggedEntry), Arr(kElementEntry)};
constexpr Step kFlaggedListTripleRecord[] = {Arr(kElementFlaggedEntry), kW, kW, kW};
// Fields 2, 3, 4 and 8 are keys of kind-17 records, which ResolveReferences follows by these
// indexes. Field 8 exists only above level 511.
constexpr Step kPaper[] = {kS, kB, kW, kW, kW, kW, kW, Above(kB, 511), Above(kW, 511), Above(kW, 1279)};
// The entries are the eighth step, so a font record has eight fields when it has them and seven
// otherwise. GetRecordListEntry relies on that count.
constexpr Step kFont[] = {kS,
                          kS,
                          {Form::Names},
                          {Form::Names},
                          {Form::Skipped},
                          {Form::FontData, 0, 0, true},
                          kW,
                          Above({Form::Entries}, 1023)};
// Field 0 must be 1 or 2, or ReadDeviceDataObject refuses the record.
constexpr Step kImage[] = {kB, kW, kW, {Form::Skipped}, {Form::Bitmap, 0, 0, true}};
// Field 6 is the value that CreateDeviceDataRecord compares to find the option in force. It can be
// read in any mode, because the two arrays before it keep their places even when they are passed
// over.
constexpr Step kOption[] = {kS, kW, kW, kW, Arr(kElementKey, true), Arr(kElementKey, true), kV, kW};
constexpr Step kFlaggedListNamesRecord[] = {kW, Arr(kElementFlaggedEntry), kS, kS, Above(kW, 1279)};
constexpr Step kFlaggedListBlockRecord[] = {Arr(kElementFlaggedEntry), kB, kB, {Form::Block}};
// The four words that ResolveArea copies into an area, in the same order. None depends on the
// level, so a record that was read has all four.
constexpr Step kPair[] = {kW, kW, kW, kW};
constexpr Step kBlock[] = {{Form::Block}};
constexpr Step kNameByteRecord[] = {kS, kB, Above(kS, 1023)};
constexpr Step kMatrix[] = {kW, kB, {Form::Matrix}};
constexpr Step kTypedList[] = {kS, {Form::TypedList}};
// Field 8, the array of values, is the list that GetRecordListEntry serves for this kind.
constexpr Step kTypedValueListsRecord[] = {kW, kW, kB, kW, kB, kW, kW, Arr(kElementString), Arr(kElementValue)};
constexpr Step kFlaggedTripleListsRecord[] = {Arr(kElementFlaggedEntry), Arr(kElementTriple2)};
constexpr Step kNamePairRecord[] = {kS, kS};

// from_level is inclusive, unlike Step::above: kind 19 can be read at level 512 itself.
struct KindSchema {
  uint16_t kind;
  uint32_t from_level;  // kinds that exist only from this level on
  Schema steps;
};
constexpr KindSchema kKinds[] = {
    {3, 0, kSetting},
    {4, 0, kSetting},
    {5, 0, kSourceMedia},
    {6, 0, kSourceMedia},
    {7, 0, kEntryListsRecord},
    {8, 0, kEntryListsRecord},
    {9, 0, kFlaggedListTripleRecord},
    {10, 0, kPaper},
    {11, 0, kFont},
    {12, 0, kImage},
    {13, 0, kOption},
    {14, 0, kOption},
    {15, 0, kFlaggedListNamesRecord},
    {16, 0, kFlaggedListBlockRecord},
    {17, 0, kPair},
    {18, 0, kBlock},
    {19, 512, kNameByteRecord},
    {20, 0, kMatrix},
    {21, 0, kTypedList},
    {22, 0, kTypedValueListsRecord},
    {23, 0, kFlaggedTripleListsRecord},
    {24, 0, kTypedList},
    {25, 8192, kNamePairRecord},
};

struct ElementSchema {
  uint16_t type;
  Schema steps;
};
constexpr ElementSchema kElements[] = {
    {kElementKey, kKeyElementSteps},        {kElementEntry, kEntryElementSteps},
    {kElementTriple, kTripleElementSteps},  {kElementPair, kPairElementSteps},
    {kElementString, kStringElementSteps},  {kElementFlaggedEntry, kFlaggedEntryElementSteps},
    {kElementTriple2, kTripleElementSteps}, {kElementValue, kValueElementSteps},
};

// Null for a kind without a schema, which ReadRecord refuses. Kind 1 is among these, since its
// record is built from the header and not read through steps.
const KindSchema* KindFor(uint16_t kind) {
  auto it = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindSchema& k) { return k.kind == kind; });
  return it == std::end(kKinds) ? nullptr : &*it;
}

const ElementSchema* ElementFor(uint16_t type) {
  auto it =
      std::find_if(std::begin(kElements), std::end(kElements), [&](const ElementSchema& e) { return e.type == type; });
  return it == std::end(kElements) ? nullptr : &*it;
}

// A bounded cursor over a reader: every read checks what is left.
class Cursor {
 public:
  // The cursor has no position of its own: it moves the reader's. ReadString can therefore open a
  // second cursor on the same reader in the middle of a record, and the first goes on behind the
  // string.
  explicit Cursor(DeviceDataReader& reader) : reader_(reader) {}
  // Zero bytes count as success here because ReadBytes refuses n = 0; without this an empty block
  // would spoil its whole record.
  bool Bytes(void* out, uint32_t n) { return n == 0 || reader_.ReadBytes(out, n) == kDeviceDataDone; }
  // Whether n more bytes are left: counts are checked against it before
  // anything is allocated for them.
  bool Holds(uint64_t n) const { return n <= reader_.size() - reader_.position(); }
  // The position never passes the size, so the subtraction cannot wrap, while adding n to the
  // position first could.
  bool Skip(uint32_t n) {
    if (n > reader_.size() - reader_.position()) return false;
    return reader_.Seek(reader_.position() + n) == kDeviceDataDone;
  }
  // Builds the number from single bytes, lowest first, so neither alignment nor the host's byte
  // order matters: the bytes 34 12 give 0x1234. On failure value keeps what it had.
  template <typename T>
  bool Number(T& value) {
    uint8_t raw[sizeof(T)];
    if (!Bytes(raw, sizeof(T))) return false;
    value = 0;
    for (size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | raw[i]);
    return true;
  }
  // The length is checked before the resize, so a false length in the file cannot cause a large
  // allocation.
  bool Data(uint32_t n, std::vector<uint8_t>& out) {
    if (n > reader_.size() - reader_.position()) return false;
    out.resize(n);
    return Bytes(out.data(), n);
  }
  DeviceDataReader& reader() { return reader_; }

 private:
  DeviceDataReader& reader_;
};

// A value starts with a u8 type and a u16 length. With length 0 nothing follows, and the value
// keeps its type with number, text and bytes at their defaults.
bool ReadValue(Cursor& in, DeviceDataValue& value) {
  if (!in.Number(value.type) || !in.Number(value.length)) return false;
  if (value.length == 0) return true;
  if (value.type == 1) {
    uint8_t on = 0;
    if (!in.Number(on)) return false;
    value.number = on != 0;
    return true;
  }
  if (value.type == 6) return in.reader().ReadString(value.length, value.text) == kDeviceDataDone;
  if (value.type == 10) return in.Number(value.number);
  if (!in.Data(value.length, value.bytes)) return false;
  // Up to four leading bytes are also offered as a number, lowest first: 2C 01 gives 1, then 1 *
  // 256 + 0x2C = 300. SameValue compares this number for most types.
  for (size_t i = std::min<size_t>(4, value.bytes.size()); i-- > 0;)
    value.number = (value.number << 8) | value.bytes[i];
  return true;
}

bool ReadEntries(Cursor& in, DeviceDataField& field) {
  uint16_t count = 0;
  // An entry takes at least its id and a value's type and length.
  if (!in.Number(count) || !in.Holds(uint64_t{count} * 5)) return false;
  // A count of 0 is valid and leaves the list empty. Order and duplicate ids are kept as stored,
  // since the list is used by position.
  field.entries.resize(count);
  for (auto& [id, value] : field.entries)
    if (!in.Number(id) || !ReadValue(in, value)) return false;
  return true;
}

// All lengths come before the first string, so they are gathered first and then used one by one.
// The count is held both to the limit and to the bytes left before either vector grows.
bool ReadNames(Cursor& in, DeviceDataField& field) {
  uint16_t count = 0;
  if (!in.Number(count) || count > L::kMaxFontNames || !in.Holds(uint64_t{count} * 2)) return false;
  std::vector<uint16_t> lengths(count);
  for (auto& length : lengths)
    if (!in.Number(length)) return false;
  field.texts.resize(count);
  for (size_t i = 0; i < count; ++i)
    if (in.reader().ReadString(lengths[i], field.texts[i]) != kDeviceDataDone) return false;
  return true;
}

// ReadArray and ReadSteps call each other. The recursion ends after one round because no element
// schema contains an array step; an element with an array inside would remove that bound.
bool ReadSteps(Cursor& in, Schema steps, int mode, std::vector<DeviceDataField>& fields);

bool ReadArray(Cursor& in, uint16_t element, bool keep, int mode, DeviceDataField& field) {
  uint32_t length = 0;
  if (!in.Number(length)) return false;
  // The byte length, which does not cover itself, lets an unwanted array be passed over without
  // decoding. The field then has no elements and element_type 0.
  if (!keep) return in.Skip(length);
  uint16_t count = 0;
  const ElementSchema* schema = ElementFor(element);
  // Each element takes at least one byte, so a count above the bytes left is certainly false and
  // is refused before the resize.
  if (!schema || !in.Number(count) || !in.Holds(count)) return false;
  field.element_type = element;
  field.elements.resize(count);
  for (auto& fields : field.elements)
    if (!ReadSteps(in, schema->steps, mode, fields)) return false;
  return true;
}

bool ReadMatrix(Cursor& in, DeviceDataField& field) {
  uint16_t width = 0, height = 0;
  if (!in.Number(width) || !in.Skip(4) || !in.Number(height)) return false;
  // Both sizes share one number: width 3 and height 2 give 0x00030002, with 6 bytes behind it. The
  // largest product, 65535 * 65535, still fits 32 bits, so the byte count cannot wrap.
  field.number = uint32_t{width} << 16 | height;
  return in.Data(uint32_t{width} * height, field.bytes);
}

// number receives the size without the dropped part even when the bytes are not kept, so a caller
// in another mode can still learn how large the data is. With size 1000 and 14 dropped it is 986.
bool ReadSized(Cursor& in, bool keep, uint32_t limit, uint32_t dropped, DeviceDataField& field) {
  uint32_t size = 0;
  // Refusing size < dropped keeps the subtractions below from wrapping to a huge count.
  if (!in.Number(size) || size > limit || size < dropped) return false;
  field.number = size - dropped;
  if (!in.Skip(dropped)) return false;
  return keep ? in.Data(size - dropped, field.bytes) : in.Skip(size - dropped);
}

bool ReadStep(Cursor& in, const Step& step, int mode, DeviceDataField& field) {
  // What is not kept is still stepped over, so the following fields are found at the right place
  // in every mode.
  const bool keep = !step.bulky || mode == 1;
  uint16_t length = 0;
  switch (step.form) {
    case Form::Byte: {
      uint8_t byte = 0;
      if (!in.Number(byte)) return false;
      field.number = byte;
      return true;
    }
    case Form::Word: {
      uint16_t word = 0;
      if (!in.Number(word)) return false;
      field.number = word;
      return true;
    }
    case Form::String: return in.Number(length) && in.reader().ReadString(length, field.text) == kDeviceDataDone;
    case Form::Value: return ReadValue(in, field.value);
    case Form::Array: return ReadArray(in, step.element, keep, mode, field);
    case Form::Block: return in.Number(length) && in.Data(length, field.bytes);
    case Form::Skipped: return in.Number(length) && in.Skip(length);
    case Form::Names: return ReadNames(in, field);
    case Form::FontData: return ReadSized(in, keep, L::kMaxFontData, 0, field);
    case Form::Bitmap: return ReadSized(in, keep, UINT32_MAX, L::kBitmapFileHeaderSize, field);
    case Form::Entries: return ReadEntries(in, field);
    // The byte length in front is passed over, as the entries carry their own count.
    case Form::TypedList: return in.Skip(4) && ReadEntries(in, field);
    case Form::Matrix: return ReadMatrix(in, field);
  }
  // Reached for a form without a case; the record is then refused.
  return false;
}

// The field is appended before it is read, so after a failure the list ends with a half-filled
// one. ReadDeviceDataObject drops the whole record in that case.
bool ReadSteps(Cursor& in, Schema steps, int mode, std::vector<DeviceDataField>& fields) {
  const uint32_t level = in.reader().level();
  for (const Step& step : steps) {
    // The level is that of the file being read. At level 1023 a step above 1023 is left out, at
    // 1024 it is read.
    if (step.above != 0 && level <= step.above) continue;
    if (!ReadStep(in, step, mode, fields.emplace_back())) return false;
  }
  return true;
}

int KindPosition(uint16_t kind) {
  auto it = std::find(std::begin(L::kKindOrder), std::end(L::kKindOrder), kind);
  return it == std::end(L::kKindOrder) ? -1 : static_cast<int>(it - std::begin(L::kKindOrder));
}

// Finds the item of a kind by 1-based index (key < 0) or by key, in the
// directory of the ".ddd" reader.
uint16_t LocateItem(DeviceDataReader& ddd, uint16_t kind, int index, int key, uint8_t& file, uint32_t& offset) {
  // The place of a kind in kKindOrder, not its number, selects its entry in the kind table.
  const int position = KindPosition(kind);
  if (position < 0) return kDeviceDataNotFound;
  Cursor in(ddd);
  uint32_t fields_length = 0, list = 0;
  uint16_t count = 0;
  if (ddd.Seek(L::kFieldsLengthOffset) != kDeviceDataDone || !in.Number(fields_length)) return kDeviceDataBad;
  // The kind table lies behind the variable-length header fields, so its place follows from their
  // stored length. The sum is made in 64 bits, and compared with the size before it is narrowed,
  // because that length comes from the file. The u32 wanted, the offset of the kind's item list,
  // starts 3 bytes into the entry.
  const uint64_t entry =
      uint64_t{L::kFieldsOffset} + fields_length + L::kKindTableGap + uint64_t(position) * L::kKindEntrySize + 3;
  if (entry > ddd.size() || ddd.Seek(static_cast<uint32_t>(entry)) != kDeviceDataDone || !in.Number(list))
    return kDeviceDataBad;
  // Four bytes in front of the item count are passed over. The size is at least 4 here, since a
  // u32 has already been read, so size - 4 cannot wrap, and neither can list + 4.
  if (list > ddd.size() - 4 || ddd.Seek(list + 4) != kDeviceDataDone || !in.Number(count)) return kDeviceDataBad;
  if (key < 0 && (index < 1 || index > count)) return kDeviceDataNotFound;
  // Items are 7 bytes each: u8 file, u16 key, u32 offset. They are read straight into the caller's
  // file and offset, which therefore mean something only when the status is done. Of several items
  // with the same key the first is taken.
  for (int i = 1; i <= count; ++i) {
    uint16_t item_key = 0;
    if (!in.Number(file) || !in.Number(item_key) || !in.Number(offset)) return kDeviceDataBad;
    if (key < 0 ? i == index : item_key == key) return kDeviceDataDone;
  }
  return kDeviceDataNotFound;
}

// Looks the item up in the directory and reads it from the file the directory names. A key of 0 or
// more selects by key and ignores index; a negative one selects by index. The readers are left
// wherever the search and the read ended.
uint16_t ReadFound(int mode, DeviceDataReader* ddd, DeviceDataReader* cdd, uint16_t kind, int index, int key,
                   std::unique_ptr<DeviceDataRecord>& out) {
  out.reset();
  if (!ddd || !ddd->IsOpen()) return kDeviceDataBad;
  uint8_t file = 0;
  uint32_t offset = 0;
  if (uint16_t status = LocateItem(*ddd, kind, index, key, file, offset); status != kDeviceDataDone) return status;
  // The directory is in the \".ddd\" file even for records kept in the other one, so a null cdd
  // fails only for items that are stored there.
  DeviceDataReader* source = file == L::kFileDdd ? ddd : cdd;
  if (!source || !source->IsOpen() || source->Seek(offset) != kDeviceDataDone) return kDeviceDataBad;
  uint16_t status = ReadDeviceDataObject(mode, source, ddd, cdd, kind, out);
  if (out) out->file = source->file();
  return status;
}

// Copies the two pairs of the kind-17 record named by a reference.
uint16_t ResolveArea(DeviceDataReader* ddd, DeviceDataReader* cdd, uint32_t key, std::array<uint16_t, 4>& area) {
  std::unique_ptr<DeviceDataRecord> pair;
  // Mode 0 is enough, as kind 17 has no bulky part. The call leads back through
  // ReadDeviceDataObject but ends there, because kind-17 records refer to nothing further.
  if (uint16_t status = ReadFound(0, ddd, cdd, 17, 0, static_cast<int>(key), pair); status != kDeviceDataDone)
    return status;
  for (size_t i = 0; i < area.size(); ++i) area[i] = static_cast<uint16_t>(pair->fields[i].number);
  return kDeviceDataDone;
}

// The referred records are copied into areas at once, so users of a paper or source need no
// further reads. One reference that cannot be followed fails the record.
uint16_t ResolveReferences(DeviceDataReader* ddd, DeviceDataReader* cdd, DeviceDataRecord& record) {
  if (record.type == 5 || record.type == 6) return ResolveArea(ddd, cdd, record.fields[1].number, record.areas[0]);
  if (record.type != 10) return kDeviceDataDone;
  // Fields 2, 3, 4 name areas A, C, B; field 8 (later levels) names D.
  constexpr std::pair<size_t, size_t> kRefs[] = {{2, 0}, {3, 2}, {4, 1}, {8, 3}};
  for (auto [field, area] : kRefs) {
    // A paper of an earlier level has no field 8, and a 0 there means no area D; both leave D at
    // zero. The other three references have no such exception: a 0 in them is looked up like any
    // key.
    if (field >= record.fields.size() || (area == 3 && record.fields[field].number == 0)) continue;
    if (uint16_t status = ResolveArea(ddd, cdd, record.fields[field].number, record.areas[area]);
        status != kDeviceDataDone)
      return status;
  }
  return kDeviceDataDone;
}

// Both ends of the range are included. A key of 0 or more is fixed for the whole range: ids 274 to
// 277 all lead to the definition with key 274.
struct SettingRoute {
  uint16_t first, last, kind;
  int key;  // -1: the id itself; -2: the given value
};
// First match wins: 4129 and 4363-4365 stay with kind 4 ahead of the range
// of kind 3.
constexpr SettingRoute kSettingRoutes[] = {
    {4129, 4129, 4, -1},     {4363, 4365, 4, -1},     {1, 1, 1, 0},
    {259, 259, 1, 0},        {274, 277, 4, 274},      {278, 281, 4, 278},
    {282, 285, 4, 282},      {4097, 4371, 3, -1},     {0x8001, 0x8001, 10, -2},
    {0x8002, 0x8002, 5, -2}, {0x8003, 0x8003, 6, -2}, {0x800B, 0x800B, 19, -2},
};

// The option's type decides how to compare; the type of wanted is not looked at.
bool SameValue(const DeviceDataValue& option, const DeviceDataValue& wanted) {
  switch (option.type) {
    case 1:
    case 4:
    case 5:
    case 10: return option.number == wanted.number;
    case 2:
    // The upper half is ignored, so a 16-bit -1 stored as 0xFFFF equals a wanted 0xFFFFFFFF.
    case 3: return (option.number & 0xFFFF) == (wanted.number & 0xFFFF);
    case 8: return (option.number & 0xFF) == (wanted.number & 0xFF);
    case 6: return option.text == wanted.text;
    case 7: {
      // Compared as floats, not as bits: 0x80000000 (-0.0) equals 0, and a NaN equals nothing. The
      // copy is the permitted way to view the same bits as a float.
      float a = 0, b = 0;
      std::memcpy(&a, &option.number, sizeof a);
      std::memcpy(&b, &wanted.number, sizeof b);
      return a == b;
    }
  }
  return false;
}

}  // namespace

DeviceDataReader::DeviceDataReader(std::vector<uint8_t> bytes, uint8_t file, std::u16string file_name)
    : bytes_(std::move(bytes)), file_(file), file_name_(std::move(file_name)) {}

// Only the module of selector 1 is held; ResolveResource frees the others right after use.
DeviceDataReader::~DeviceDataReader() {
  if (strings_) FreeLibrary(strings_);
}

bool DeviceDataReader::Open() {
  // Set before the header is read, because Seek and ReadBytes refuse a closed reader; taken back
  // if the header fails.
  open_ = true;
  DeviceDataHeader header;
  if (ReadHeader(header) != kDeviceDataDone) open_ = false;
  return open_;
}

uint16_t DeviceDataReader::Seek(uint32_t position) {
  // The end itself is a valid position, from which every read then fails. Together with ReadBytes
  // this keeps position_ <= size, which the subtractions in Cursor depend on.
  if (!open_ || position > bytes_.size()) return kDeviceDataBad;
  position_ = position;
  return kDeviceDataDone;
}

// All or nothing: a refused read copies nothing and leaves the position unchanged.
uint16_t DeviceDataReader::ReadBytes(void* buffer, uint32_t n) {
  if (!open_ || !buffer || n == 0 || n > bytes_.size() - position_) return kDeviceDataBad;
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return kDeviceDataDone;
}

// \"x:3.10.2048\" gives 3, 10 and 2048. One character of any kind is stepped over between the
// parts, and a missing part counts as 0, so \"x:5\" gives 5, 0, 0. Without a colon, or with
// nothing behind it, the parse fails.
bool ParseDeviceDataVersion(const char* text, size_t size, uint8_t& a, uint8_t& b, uint16_t& c) {
  const char* end = text + strnlen(text, size);
  const char* at = std::find(text, end, ':');
  if (at == end || ++at == end) return false;
  auto digits = [&](uint32_t limit, uint32_t& value) {
    value = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at) {
      value = value * 10 + static_cast<uint32_t>(*at - '0');
      // Tested after each digit, so a long run of digits stops before the 32-bit value can
      // overflow.
      if (value > limit) return false;
    }
    return true;
  };
  uint32_t va = 0, vb = 0, vc = 0;
  if (!digits(255, va)) return false;
  at = std::min(at + 1, end);
  if (!digits(255, vb)) return false;
  at = std::min(at + 1, end);
  if (!digits(65535, vc)) return false;
  // The results are written after all three parts have passed, so a failed parse leaves the
  // caller's values unchanged.
  a = static_cast<uint8_t>(va);
  b = static_cast<uint8_t>(vb);
  c = static_cast<uint16_t>(vc);
  return true;
}

uint16_t DeviceDataReader::ReadHeader(DeviceDataHeader& header) {
  // Each buffer has one zero byte more than its field, so text that fills the field is still
  // terminated.
  char ident[L::kIdentSize + 1] = {}, version[L::kVersionSize + 1] = {}, product[L::kProductSize + 1] = {};
  uint8_t level[4] = {};
  // Statuses are used as conditions here: done is 0, so any other status ends the chain.
  if (Seek(0) != kDeviceDataDone || ReadBytes(ident, L::kIdentSize) || ReadBytes(version, L::kVersionSize) ||
      Seek(L::kLevelOffset) || ReadBytes(level, 4) || ReadBytes(product, L::kProductSize))
    return kDeviceDataBad;
  if (!ParseDeviceDataVersion(version, L::kVersionSize, header.version_a, header.version_b, header.version_c))
    return kDeviceDataBad;
  // The level is stored highest byte first, unlike the numbers Cursor reads: 00 00 04 00 is 1024.
  header.level = uint32_t{level[0]} << 24 | uint32_t{level[1]} << 16 | uint32_t{level[2]} << 8 | level[3];
  auto widen = [](const char* text) {
    // The ANSI code page never yields more UTF-16 units than bytes, so a buffer of the byte length
    // is enough.
    std::u16string out(strlen(text), u'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(out.size()), reinterpret_cast<LPWSTR>(out.data()),
                                static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
  };
  header.ident = widen(ident);
  header.product = widen(product);
  header.file_name = file_name_;
  // Packed so that plain integer comparison orders versions: 3.10.2048 becomes 0x030A0800.
  version_ = (uint32_t{header.version_a} * 256 + header.version_b) * 65536 + header.version_c;
  // Every later record read depends on this level to choose its steps, so the header has to come
  // first; Open sees to that.
  level_ = header.level;
  return kDeviceDataDone;
}

uint16_t DeviceDataReader::ReadString(uint32_t n, std::u16string& text) {
  text.clear();
  if (n == 0) return kDeviceDataDone;
  std::vector<uint8_t> raw;
  Cursor in(*this);
  if (!in.Data(n, raw)) return kDeviceDataBad;
  // The bytes are first tried as a reference to a string resource. If they are none, or the
  // resource cannot be loaded, the same bytes are taken as plain text.
  if (Owner().ResolveResource(raw, text)) return kDeviceDataDone;
  std::string plain(raw.size(), '\0');
  // Plain text is stored with every bit inverted: 0xBE stands for 'A' (0x41), and 0xFF for the
  // terminating zero at which the next line cuts.
  std::transform(raw.begin(), raw.end(), plain.begin(), [](uint8_t byte) { return static_cast<char>(~byte); });
  plain.resize(strnlen(plain.data(), plain.size()));
  // An empty string is a valid result, but MultiByteToWideChar fails on length 0, which would be
  // reported as bad data below.
  if (plain.empty()) return kDeviceDataDone;
  text.resize(plain.size());
  int units = MultiByteToWideChar(CP_ACP, 0, plain.data(), static_cast<int>(plain.size()),
                                  reinterpret_cast<LPWSTR>(text.data()), static_cast<int>(text.size()));
  if (units <= 0) return kDeviceDataBad;
  text.resize(static_cast<size_t>(units));
  return kDeviceDataDone;
}

// The module named by element selector - 1 of header field 35, loaded as
// data from the plug-in's folder and only by a bare file name: the name comes
// from the file.
HMODULE DeviceDataReader::LoadStringModule(uint16_t selector) {
  // This runs while a record is being read, and the field lookup moves the reader. Without
  // restoring the position the rest of the record would be read from the wrong place.
  const uint32_t at = position_;
  // The lookup goes through ReadString, which would call ResolveResource and come back here; the
  // flag cuts that loop.
  resource_strings_ = false;  // the names themselves are plain text
  const std::u16string name = GetDeviceDataFieldObject(this, 35, selector - 1);
  resource_strings_ = true;
  position_ = at;
  WCHAR folder[MAX_PATH] = {};
  if (name.empty() || !IsBareFileName(name) || !GetDriverDirectory(folder, MAX_PATH)) return nullptr;
  // Nothing is put between the two, so the folder must already end with its separator.
  const std::u16string path = folder + name;
  if (path.size() >= MAX_PATH) return nullptr;
  // With these flags neither the module's entry point nor its imports are run or loaded. The
  // caller owns the handle.
  return LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
}

// A reference is recognised by its last five bytes: u16 selector, u16 id and a zero. An ending of
// 02 00 65 00 00 means string 101 of the module with selector 2. False sends ReadString on to the
// plain text.
bool DeviceDataReader::ResolveResource(const std::vector<uint8_t>& raw, std::u16string& text) {
  const size_t n = raw.size();
  if (!resource_strings_ || n <= 5 || raw[n - 1] != 0) return false;
  const uint16_t selector = static_cast<uint16_t>(raw[n - 5] | raw[n - 4] << 8);
  const uint16_t id = static_cast<uint16_t>(raw[n - 3] | raw[n - 2] << 8);
  if (selector == 0 || id == 0) return false;
  HMODULE module = selector == 1 ? strings_ : nullptr;
  if (selector == 1 && !module && !(module = strings_ = LoadStringModule(1))) {
    // Stops further attempts for the life of this reader, so a missing module is not searched for
    // again with each string. Failures of other selectors do not have this effect.
    resource_strings_ = false;
    return false;
  }
  if (selector > 1) module = LoadStringModule(selector);
  // LoadStringW cuts longer strings to 511 characters and the terminator.
  WCHAR buffer[512] = {};
  const int units = module ? LoadStringW(module, id, buffer, 512) : 0;
  // The text is already in the buffer, so the module can go before the result is checked.
  if (selector > 1 && module) FreeLibrary(module);
  if (units <= 0) return false;
  text.assign(buffer, static_cast<size_t>(units));
  return true;
}

// Fields vary in length and have no table of offsets, so every field before id is walked. The
// position ends at the start of the field: on its count when the shape stores one, else on its
// first element.
uint16_t DeviceDataReader::SeekField(int id) {
  if (id < 0 || id >= L::kFieldCount) return kDeviceDataNotFound;
  if (Seek(L::kFieldsLengthOffset) != kDeviceDataDone) return kDeviceDataBad;
  Cursor in(*this);
  for (int i = 0; i < id; ++i) {
    const L::FieldShape shape = L::kFieldShapes[i];
    uint16_t count = 1;
    if (shape.stored_count && !in.Number(count)) return kDeviceDataBad;
    for (uint16_t e = 0; e < count; ++e) {
      // A shape with element size 0 means that each element brings its own u16 length.
      uint16_t length = shape.element_size;
      if (shape.element_size == 0 && !in.Number(length)) return kDeviceDataBad;
      if (!in.Skip(length)) return kDeviceDataBad;
    }
  }
  return kDeviceDataDone;
}

uint16_t DeviceDataReader::ReadRecord(int mode, uint16_t kind, DeviceDataRecord& record) {
  const KindSchema* schema = KindFor(kind);
  if (!open_ || !schema || level_ < schema->from_level) return kDeviceDataBad;
  Cursor in(*this);
  record.type = kind;
  // A plain pointer: the record does not keep the reader alive.
  record.reader = this;
  record.file = file_;
  // Four bytes are passed over before the key, then the kind's steps follow.
  return in.Skip(4) && in.Number(record.key) && ReadSteps(in, schema->steps, mode, record.fields) ? kDeviceDataDone
                                                                                                  : kDeviceDataBad;
}

uint16_t ReadDeviceDataBytes(DeviceDataReader* reader, void* buffer, uint32_t n) {
  return reader ? reader->ReadBytes(buffer, n) : kDeviceDataBad;
}

uint16_t ReadDeviceDataHeader(DeviceDataReader* reader, DeviceDataHeader& header) {
  return reader && reader->IsOpen() ? reader->ReadHeader(header) : kDeviceDataBad;
}

uint32_t GetDeviceDataFieldValue(DeviceDataReader* reader, int field_id, int element_size, int index) {
  // SeekField also rejects ids out of range, so it must come before kFieldShapes is indexed with
  // the id below.
  if (!reader || element_size <= 0 || element_size > 4 || reader->SeekField(field_id) != kDeviceDataDone) return 0;
  Cursor in(*reader);
  uint16_t count = 1;
  if (L::kFieldShapes[field_id].stored_count && !in.Number(count)) return 0;
  if (index >= 0 && index < count && !in.Skip(static_cast<uint32_t>(index * element_size))) return 0;
  // Shorter elements fill the low bytes and the rest stay zero, so the result is zero-extended. A
  // stored 0 and a failure look the same to the caller.
  uint8_t raw[4] = {};
  if (!in.Bytes(raw, static_cast<uint32_t>(element_size))) return 0;
  return uint32_t{raw[0]} | uint32_t{raw[1]} << 8 | uint32_t{raw[2]} << 16 | uint32_t{raw[3]} << 24;
}

std::u16string GetDeviceDataFieldObject(DeviceDataReader* reader, int field_id, int index) {
  std::u16string text;
  if (!reader || reader->SeekField(field_id) != kDeviceDataDone) return text;
  Cursor in(*reader);
  uint16_t count = 1, length = 0;
  if (L::kFieldShapes[field_id].stored_count && !in.Number(count)) return text;
  if (index < 0 || index >= count) return text;
  // Elements have their own lengths, so the earlier ones are passed over one at a time. This suits
  // fields whose elements carry a length.
  for (int i = 0; i < index; ++i)
    if (!in.Number(length) || !in.Skip(length)) return text;
  if (in.Number(length)) reader->ReadString(length, text);
  return text;
}

// Reads at the reader's current position, which the caller has set. The record is built aside and
// handed over at the end, so out is null after any failure.
uint16_t ReadDeviceDataObject(int mode, DeviceDataReader* reader, DeviceDataReader* ddd, DeviceDataReader* cdd,
                              uint16_t kind, std::unique_ptr<DeviceDataRecord>& out) {
  out.reset();
  if (!reader || !reader->IsOpen()) return kDeviceDataBad;
  auto record = std::make_unique<DeviceDataRecord>();
  if (uint16_t status = reader->ReadRecord(mode, kind, *record); status != kDeviceDataDone) return status;
  if (kind == 12 && record->fields[0].number != 1 && record->fields[0].number != 2) return kDeviceDataBad;
  // Without a ddd the reader's own directory serves for the references. A missing target is
  // reported as bad, not as not found, because the object itself was there and is the one at
  // fault.
  if (uint16_t status = ResolveReferences(ddd ? ddd : reader, cdd, *record); status != kDeviceDataDone)
    return status == kDeviceDataNoMemory ? status : kDeviceDataBad;
  out = std::move(record);
  return kDeviceDataDone;
}

uint16_t FindDeviceDataObject(int mode, DeviceDataReader* ddd, DeviceDataReader* cdd, uint16_t kind, int index,
                              std::unique_ptr<DeviceDataRecord>& out) {
  // The -1 key makes LocateItem go by the 1-based index.
  return ReadFound(mode, ddd, cdd, kind, index, -1, out);
}

uint16_t LoadDeviceDataSection(int mode, DeviceDataReader* ddd, DeviceDataReader* cdd, uint16_t kind, uint16_t key,
                               std::unique_ptr<DeviceDataRecord>& out, int option) {
  uint16_t status = ReadFound(mode, ddd, cdd, kind, 0, key, out);
  if (status != kDeviceDataDone || option <= 0 || (kind != 3 && kind != 4)) return status;
  // Moved away from out, so that an option past the count returns with out null and not with the
  // definition.
  std::unique_ptr<DeviceDataRecord> definition = std::move(out);
  const auto& options = definition->fields[4].elements;
  if (static_cast<size_t>(option) > options.size()) return kDeviceDataNotFound;
  // Field 4 of a setting lists the keys of its options: option 2 uses element 1, whose single word
  // is the key of the option record.
  return ReadFound(mode, ddd, cdd, kind == 3 ? 13 : 14, 0, static_cast<int>(options[option - 1][0].number), out);
}

uint16_t CreateDeviceDataRecord(int mode, DeviceDataReader* ddd, DeviceDataReader* cdd, uint16_t setting_id,
                                const DeviceDataValue* value, uint16_t& kind, std::unique_ptr<DeviceDataRecord>& out) {
  out.reset();
  if (!ddd || !ddd->IsOpen()) return kDeviceDataBad;
  // Used for ids that no route covers: a kind-4 definition with the id itself as key.
  SettingRoute route{0, 0, 4, -1};
  for (const SettingRoute& r : kSettingRoutes)
    if (setting_id >= r.first && setting_id <= r.last) {
      route = r;
      break;
    }
  kind = route.kind;
  if (route.kind == 1) {
    DeviceDataHeader header;
    if (uint16_t status = ddd->ReadHeader(header); status != kDeviceDataDone) return status;
    auto record = std::make_unique<DeviceDataRecord>();
    record->type = 1;
    record->reader = ddd;
    record->file = ddd->file();
    // The product name becomes field 0, so this made-up record is read like any other.
    record->fields.emplace_back().text = header.product;
    out = std::move(record);
    return kDeviceDataDone;
  }
  const int key = route.key == -1   ? setting_id
                  : route.key == -2 ? (value ? static_cast<int>(value->number) : 0)
                                    : route.key;
  std::unique_ptr<DeviceDataRecord> found;
  // The first record found is already the answer when it was named by value, is not a setting, or
  // no value was given. A failure leaves here too, with out null.
  if (uint16_t status = LoadDeviceDataSection(mode, ddd, cdd, route.kind, static_cast<uint16_t>(key), found);
      status != kDeviceDataDone || route.key == -2 || (route.kind != 3 && route.kind != 4) || !value) {
    out = std::move(found);
    return status;
  }
  const uint16_t option_kind = route.kind == 3 ? 13 : 14;
  // The definition holds only the keys of its options, so each option record is loaded to compare
  // its value. The first match wins, and an option that cannot be loaded ends the search with its
  // status.
  for (const auto& element : found->fields[4].elements) {
    std::unique_ptr<DeviceDataRecord> option;
    if (uint16_t status =
            LoadDeviceDataSection(mode, ddd, cdd, option_kind, static_cast<uint16_t>(element[0].number), option);
        status != kDeviceDataDone)
      return status;
    if (SameValue(option->fields[6].value, *value)) {
      // Replaces the definition's kind set above; when no option matches, kind stays 3 or 4 and
      // out stays null.
      kind = option_kind;
      out = std::move(option);
      return kDeviceDataDone;
    }
  }
  return kDeviceDataNotFound;
}

// The pointer leads into the record and is valid only as long as the record is.
const DeviceDataValue* GetRecordListEntry(const DeviceDataRecord* record, int n) {
  if (!record || n < 1 || (record->type != 11 && record->type != 22) || record->fields.empty()) return nullptr;
  if (record->type == 22) {
    const auto& values = record->fields[8].elements;
    return static_cast<size_t>(n) <= values.size() ? &values[n - 1][0].value : nullptr;
  }
  const auto& entries = record->fields.back().entries;
  // Eight fields mean that the last one is the entry list. In a font record of level 1023 or below
  // the last field is another one, and the size test keeps it from being used.
  return record->fields.size() == 8 && static_cast<size_t>(n) <= entries.size() ? &entries[n - 1].second : nullptr;
}

uint16_t GetPaperRecordAreas(const DeviceDataRecord* paper, uint16_t size[2], uint16_t offset[2]) {
  if (!paper || paper->type != 10 || !size || !offset) return kDeviceDataBad;
  // Area B was filled from field 4 of the paper when the record was read, so no file access is
  // needed here.
  const auto& b = paper->areas[1];
  size[0] = b[0];
  size[1] = b[1];
  offset[0] = b[2];
  offset[1] = b[3];
  return kDeviceDataDone;
}

}  // namespace Qvpf
