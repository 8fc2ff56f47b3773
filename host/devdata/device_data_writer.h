// Writer of compiled device data pairs (".ddd" and ".cdd"): the records are
// composed field by field with DeviceDataBytes and placed in either file; the
// ".ddd" file's directory lists them all. It takes the offsets and tables of
// render/context/device_data_file.h and composes every byte itself, apart from
// the readers' code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Qvhost {

// Little-endian bytes of one record's fields.
class DeviceDataBytes {
 public:
  DeviceDataBytes& U8(uint8_t v);
  DeviceDataBytes& U16(uint16_t v);
  DeviceDataBytes& U32(uint32_t v);
  DeviceDataBytes& Raw(const std::vector<uint8_t>& bytes);
  // Plain text: the ANSI bytes and their NUL, each inverted.
  DeviceDataBytes& Text(const std::string& text);
  // The same text without its u16 length (font name lists keep the lengths
  // apart); TextSize gives that length.
  DeviceDataBytes& TextBody(const std::string& text);
  static uint16_t TextSize(const std::string& text) { return static_cast<uint16_t>(text.size() + 1); }
  // A reference to string id of the module named by selector.
  DeviceDataBytes& ResourceRef(uint16_t selector, uint16_t id);
  // Typed values: a number of the given type and byte length, a text (type
  // 6), or absent (length 0).
  DeviceDataBytes& NumberValue(uint8_t type, uint16_t length, uint32_t value);
  DeviceDataBytes& TextValue(const std::string& text);
  DeviceDataBytes& AbsentValue(uint8_t type);
  // Array: u32 byte length, u16 count, then the elements' bytes.
  DeviceDataBytes& Array(uint16_t count, const DeviceDataBytes& elements);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class DeviceDataWriter {
 public:
  struct Header {
    std::string ident = "Device data";
    std::string version = "QV:1.2.3";
    uint32_t level = 8192;
    std::string product = "QV sample printer";
  };
  explicit DeviceDataWriter(Header header) : header_(std::move(header)) {}

  // Header field elements: numbers of the field's element size, or texts.
  void SetFieldNumbers(int id, std::vector<uint32_t> numbers);
  void SetFieldTexts(int id, std::vector<std::string> texts);
  // Places a record (its bytes after the common start) in the ".ddd" file
  // (in_ddd) or the ".cdd" file; file_byte is what its item says (2 for the
  // ".ddd" file unless a test wants another).
  void AddRecord(uint16_t kind, uint16_t key, const DeviceDataBytes& body, bool in_ddd = true);
  void AddRecordWithFileByte(uint16_t kind, uint16_t key, const DeviceDataBytes& body, bool in_ddd, uint8_t file_byte);

  uint32_t level() const { return header_.level; }
  std::vector<uint8_t> Ddd() const;
  std::vector<uint8_t> Cdd() const;
  // Writes <base>.ddd and <base>.cdd; false when a file cannot be written.
  bool Write(const std::string& base) const;

 private:
  struct Record {
    uint16_t kind, key;
    std::vector<uint8_t> bytes;
    bool in_ddd;
    uint8_t file_byte;
  };
  std::vector<uint8_t> Build(bool ddd, std::vector<uint32_t>* offsets) const;
  std::vector<uint8_t> Fields() const;

  Header header_;
  std::map<int, std::vector<uint32_t>> numbers_;
  std::map<int, std::vector<std::string>> texts_;
  std::vector<Record> records_;
};

}  // namespace Qvhost
