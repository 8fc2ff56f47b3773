// Writer of compiled device data pairs (".ddd" and ".cdd").
#include "host/devdata/device_data_writer.h"

#include <algorithm>
#include <fstream>

#include "render/context/device_data_file.h"

namespace Qvhost {
namespace {

namespace L = Qvpf::DeviceDataLayout;

// Copies at most size - 1 bytes and writes no terminator itself, so it relies on out being
// zero-filled and already long enough. In a field of 8 bytes a longer text keeps its first 7 and
// the last byte stays 0.
void PutText(std::vector<uint8_t>& out, uint32_t at, const std::string& text, uint32_t size) {
  std::copy_n(text.begin(), std::min<size_t>(text.size(), size - 1), out.begin() + at);
}

// Overwrites four bytes that are already in out, low byte first, which lets Build fill in offsets
// after the space for them was reserved.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int b = 0; b < 4; ++b) out[at + b] = static_cast<uint8_t>(value >> (8 * b));
}

}  // namespace

DeviceDataBytes& DeviceDataBytes::U8(uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

DeviceDataBytes& DeviceDataBytes::U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }

DeviceDataBytes& DeviceDataBytes::U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }

DeviceDataBytes& DeviceDataBytes::Raw(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// The stored length counts the terminator, so "AB" becomes 03 00 BE BD FF.
DeviceDataBytes& DeviceDataBytes::Text(const std::string& text) { return U16(TextSize(text)).TextBody(text); }

DeviceDataBytes& DeviceDataBytes::TextBody(const std::string& text) {
  // The inversion happens in int after promotion; the outer cast keeps its low eight bits. The
  // 0xFF that follows is the inverted NUL.
  for (char c : text) U8(static_cast<uint8_t>(~static_cast<uint8_t>(c)));
  return U8(0xFF);
}

DeviceDataBytes& DeviceDataBytes::ResourceRef(uint16_t selector, uint16_t id) {
  // The length 6 counts what follows it: the 0xAA mark, two u16 numbers and the closing zero (1 +
  // 2 + 2 + 1).
  return U16(6).U8(0xAA).U16(selector).U16(id).U8(0);
}

DeviceDataBytes& DeviceDataBytes::NumberValue(uint8_t type, uint16_t length, uint32_t value) {
  U8(type).U16(length);
  // Bytes past the fourth are zero, which also keeps the shift below 32 bits. A length of 2 cuts
  // the value: 0x12345 is written as 45 23.
  for (uint16_t i = 0; i < length; ++i) U8(i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : 0);
  return *this;
}

DeviceDataBytes& DeviceDataBytes::TextValue(const std::string& text) {
  return U8(6).U16(TextSize(text)).TextBody(text);
}

DeviceDataBytes& DeviceDataBytes::AbsentValue(uint8_t type) { return U8(type).U16(0); }

DeviceDataBytes& DeviceDataBytes::Array(uint16_t count, const DeviceDataBytes& elements) {
  // The byte length includes the two bytes of the count but not its own four: three one-byte
  // elements give 5. The count is the caller's and is not compared with the elements.
  return U32(static_cast<uint32_t>(elements.bytes().size() + 2)).U16(count).Raw(elements.bytes());
}

// A second call for the same id replaces the numbers set before.
void DeviceDataWriter::SetFieldNumbers(int id, std::vector<uint32_t> numbers) { numbers_[id] = std::move(numbers); }

void DeviceDataWriter::SetFieldTexts(int id, std::vector<std::string> texts) { texts_[id] = std::move(texts); }

void DeviceDataWriter::AddRecord(uint16_t kind, uint16_t key, const DeviceDataBytes& body, bool in_ddd) {
  AddRecordWithFileByte(kind, key, body, in_ddd, in_ddd ? L::kFileDdd : L::kFileCdd);
}

void DeviceDataWriter::AddRecordWithFileByte(uint16_t kind, uint16_t key, const DeviceDataBytes& body, bool in_ddd,
                                             uint8_t file_byte) {
  DeviceDataBytes record;
  // The length counts itself and the key (4 + 2) as well as the body, so an empty body gives 6.
  // Records keep the order in which they were added, both in the lists and in the file, and a
  // repeated kind and key is kept twice.
  record.U32(static_cast<uint32_t>(body.bytes().size() + 6)).U16(key).Raw(body.bytes());
  records_.push_back({kind, key, record.bytes(), in_ddd, file_byte});
}

// Fields 1-41; each keeps its count when the layout says so, and a field
// left unset holds one zero element (or none when its count is kept).
std::vector<uint8_t> DeviceDataWriter::Fields() const {
  DeviceDataBytes out;
  for (int id = 1; id < L::kFieldCount; ++id) {
    const L::FieldShape shape = L::kFieldShapes[id];
    auto texts = texts_.find(id);
    auto numbers = numbers_.find(id);
    // When an id has both texts and numbers, the texts decide the count.
    size_t count = texts != texts_.end()       ? texts->second.size()
                   : numbers != numbers_.end() ? numbers->second.size()
                                               : 0;
    // Without a stored count exactly one element is written, so elements after the first are
    // dropped.
    if (shape.stored_count)
      out.U16(static_cast<uint16_t>(count));
    else
      count = 1;
    for (size_t i = 0; i < count; ++i) {
      // An element size of 0 marks a text field. A missing text is a bare length of 0, whereas an
      // empty text that was set is 01 00 FF.
      if (shape.element_size == 0) {
        if (texts != texts_.end() && i < texts->second.size())
          out.Text(texts->second[i]);
        else
          out.U16(0);
        continue;
      }
      uint32_t value = numbers != numbers_.end() && i < numbers->second.size() ? numbers->second[i] : 0;
      for (int b = 0; b < shape.element_size; ++b) out.U8(static_cast<uint8_t>(value >> (8 * b)));
    }
  }
  return out.bytes();
}

// Lays out one file: header, fields, kind table, item lists (the ".ddd" file
// lists every record; the ".cdd" file's lists are empty), then its records.
// offsets receives, per record, its offset in the file that holds it.
std::vector<uint8_t> DeviceDataWriter::Build(bool ddd, std::vector<uint32_t>* offsets) const {
  const std::vector<uint8_t> fields = Fields();
  // The fixed header starts zero-filled, which gives the texts put into it their terminators.
  std::vector<uint8_t> out(L::kFieldsOffset, 0);
  PutText(out, L::kIdentOffset, header_.ident, L::kIdentSize);
  PutText(out, L::kVersionOffset, header_.version, L::kVersionSize);
  // The level is stored high byte first, unlike the numbers around it: 8192 is written as 00 00 20
  // 00.
  for (int i = 0; i < 4; ++i) out[L::kLevelOffset + i] = static_cast<uint8_t>(header_.level >> (24 - 8 * i));
  PutText(out, L::kProductOffset, header_.product, L::kProductSize);
  PutU32(out, L::kFieldsLengthOffset, static_cast<uint32_t>(fields.size()));
  out.insert(out.end(), fields.begin(), fields.end());
  out.resize(out.size() + L::kKindTableGap, 0);

  const size_t table = out.size();
  // The table's room is reserved first because the list offsets it holds are known only once the
  // lists are laid out behind it.
  out.resize(table + std::size(L::kKindOrder) * L::kKindEntrySize, 0);
  DeviceDataBytes lists;
  std::vector<uint32_t> list_at;
  for (uint16_t kind : L::kKindOrder) {
    // Offsets count from the start of the file; out already includes the table here, so the bytes
    // gathered in lists so far give the rest.
    list_at.push_back(static_cast<uint32_t>(out.size() + lists.bytes().size()));
    auto listed = [&](const Record& r) { return ddd && r.kind == kind; };
    lists.U32(0).U16(static_cast<uint16_t>(std::count_if(records_.begin(), records_.end(), listed)));
    // An item takes 7 bytes whatever its offset is, and the offsets read here come from an earlier
    // pass.
    for (size_t i = 0; i < records_.size(); ++i)
      if (listed(records_[i])) lists.U8(records_[i].file_byte).U16(records_[i].key).U32((*offsets)[i]);
  }
  for (size_t k = 0; k < list_at.size(); ++k) PutU32(out, table + k * L::kKindEntrySize + 3, list_at[k]);
  out.insert(out.end(), lists.bytes().begin(), lists.bytes().end());
  for (size_t i = 0; i < records_.size(); ++i) {
    // Offsets of the other file's records are left untouched, so one vector can gather the
    // positions of both files over several passes.
    if (records_[i].in_ddd != ddd) continue;
    (*offsets)[i] = static_cast<uint32_t>(out.size());
    out.insert(out.end(), records_[i].bytes.begin(), records_[i].bytes.end());
  }
  return out;
}

std::vector<uint8_t> DeviceDataWriter::Cdd() const {
  std::vector<uint32_t> offsets(records_.size(), 0);
  return Build(false, &offsets);
}

// The ".ddd" directory needs every record's offset: the ".cdd" layout gives
// those of its records, a first pass those of the ".ddd" file (the lists'
// size does not depend on the offsets).
std::vector<uint8_t> DeviceDataWriter::Ddd() const {
  std::vector<uint32_t> offsets(records_.size(), 0);
  Build(false, &offsets);
  // The lists of this pass still hold zeros for the ".ddd" records, so its bytes are dropped and
  // just the offsets are kept for the final pass.
  Build(true, &offsets);
  return Build(true, &offsets);
}

bool DeviceDataWriter::Write(const std::string& base) const {
  // Both images are composed before the first file is opened. When the ".cdd" file fails, the
  // ".ddd" file already written stays.
  for (auto [extension, bytes] : {std::pair{".ddd", Ddd()}, std::pair{".cdd", Cdd()}}) {
    std::ofstream file(base + extension, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) return false;
  }
  return true;
}

}  // namespace Qvhost
