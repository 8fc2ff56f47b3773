// Readers of the compiled device data: one reader per file holds a copy of
// the whole file and turns its records into DeviceDataRecord values. The
// files come from outside: every read is checked against the copy's size, and
// a record that runs past it or breaks a limit is refused whole.
//
// Statuses: the kDeviceData codes of device_data_file.h (0 done, 1 bad,
// 2 not found, 4 no memory), not the render core's 0 and -1; the field
// readers answer the value, 0 or empty when it cannot be read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "render/context/device_data_file.h"

namespace Qvpf {

// A typed value of the device settings' value types.
struct DeviceDataValue {
  uint8_t type = 0;
  uint16_t length = 0;         // 0: absent
  uint32_t number = 0;         // types 1 and 10, and types of up to four bytes
  std::u16string text;         // type 6
  std::vector<uint8_t> bytes;  // any other type, as stored
};

// One field of a record, in file order. Which members hold the value depends
// on the field's form in its kind's schema.
struct DeviceDataField {
  uint32_t number = 0;
  std::u16string text;
  DeviceDataValue value;
  std::vector<uint8_t> bytes;
  std::vector<std::u16string> texts;
  std::vector<std::pair<uint16_t, DeviceDataValue>> entries;
  // Arrays: the element type and each element as its fields.
  uint16_t element_type = 0;
  std::vector<std::vector<DeviceDataField>> elements;
};

class DeviceDataReader;

struct DeviceDataRecord {
  uint16_t key = 0;
  uint16_t type = 0;  // the kind, 1 for the header
  const DeviceDataReader* reader = nullptr;
  uint8_t file = 0;
  std::vector<DeviceDataField> fields;
  // Papers: areas A, B, C, D; sources and media: area 0. Each area is
  // {size.x, size.y, offset.x, offset.y}; D is zero when the paper has none.
  std::array<std::array<uint16_t, 4>, 4> areas{};
};

struct DeviceDataHeader {
  std::u16string ident;
  uint8_t version_a = 0, version_b = 0;
  uint16_t version_c = 0;
  uint32_t level = 0;
  std::u16string product;
  std::u16string file_name;
};

class DeviceDataReader {
 public:
  // Takes the file's bytes; file is kFileDdd or kFileCdd. Open() fails
  // (false) when the header cannot be read.
  DeviceDataReader(std::vector<uint8_t> bytes, uint8_t file, std::u16string file_name);
  ~DeviceDataReader();
  DeviceDataReader(const DeviceDataReader&) = delete;
  DeviceDataReader& operator=(const DeviceDataReader&) = delete;
  // The ".cdd" reader shares the string modules of its ".ddd" partner.
  void SetPartner(DeviceDataReader* ddd) { partner_ = ddd; }
  bool Open();
  bool IsOpen() const { return open_; }
  uint8_t file() const { return file_; }
  uint32_t version() const { return version_; }
  uint32_t level() const { return level_; }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  uint32_t position() const { return position_; }
  uint16_t Seek(uint32_t position);

  uint16_t ReadBytes(void* buffer, uint32_t n);
  uint16_t ReadHeader(DeviceDataHeader& header);
  // Moves to header field id; status 2 for an id outside 0-41.
  uint16_t SeekField(int id);
  // Reads one record of the given kind at the position; mode 1 also keeps
  // the bulky parts (font data, bitmaps, option arrays).
  uint16_t ReadRecord(int mode, uint16_t kind, DeviceDataRecord& record);
  // The device-data string at the position, of n bytes.
  uint16_t ReadString(uint32_t n, std::u16string& text);

 private:
  // The reader that keeps the string modules: the partner, else this one.
  DeviceDataReader& Owner() { return partner_ ? *partner_ : *this; }
  bool ResolveResource(const std::vector<uint8_t>& raw, std::u16string& text);
  HMODULE LoadStringModule(uint16_t selector);

  std::vector<uint8_t> bytes_;
  uint8_t file_;
  std::u16string file_name_;
  bool open_ = false;
  uint32_t position_ = 0;
  uint32_t version_ = 0;
  uint32_t level_ = 0;
  DeviceDataReader* partner_ = nullptr;
  // Module of selector 1, kept while the reader lives; resource strings stop
  // when it cannot be loaded.
  HMODULE strings_ = nullptr;
  bool resource_strings_ = true;
};

// Parses "<any>:a.b.c"; false when malformed or a number is too large.
bool ParseDeviceDataVersion(const char* text, size_t size, uint8_t& a, uint8_t& b, uint16_t& c);

// The kind of the device data records of the device fonts.
inline constexpr uint16_t kFontRecordKind = 11;

uint16_t ReadDeviceDataBytes(DeviceDataReader* reader, void* buffer, uint32_t n);
uint16_t ReadDeviceDataHeader(DeviceDataReader* reader, DeviceDataHeader& header);
uint32_t GetDeviceDataFieldValue(DeviceDataReader* reader, int field_id, int element_size, int index);
std::u16string GetDeviceDataFieldObject(DeviceDataReader* reader, int field_id, int index);
uint16_t FindDeviceDataObject(int mode, DeviceDataReader* ddd, DeviceDataReader* cdd, uint16_t kind, int index,
                              std::unique_ptr<DeviceDataRecord>& out);
// The record of a kind with a key; for a setting definition (kind 3 or 4) an
// option n above 0 gives its n-th option record instead (kind 13 or 14).
uint16_t LoadDeviceDataSection(int mode, DeviceDataReader* ddd, DeviceDataReader* cdd, uint16_t kind, uint16_t key,
                               std::unique_ptr<DeviceDataRecord>& out, int option = 0);
uint16_t ReadDeviceDataObject(int mode, DeviceDataReader* reader, DeviceDataReader* ddd, DeviceDataReader* cdd,
                              uint16_t kind, std::unique_ptr<DeviceDataRecord>& out);
// The record that describes a device setting (a setting definition, a paper,
// source, media or kind-19 record named by value, or the header's product
// name for ids 1 and 259), or with value the option of the setting that holds
// that value. kind receives the record's kind.
uint16_t CreateDeviceDataRecord(int mode, DeviceDataReader* ddd, DeviceDataReader* cdd, uint16_t setting_id,
                                const DeviceDataValue* value, uint16_t& kind, std::unique_ptr<DeviceDataRecord>& out);
// Entry n (1-based) of a font record's or kind-22 record's typed list; null
// for n = 0, n past the count or another record.
const DeviceDataValue* GetRecordListEntry(const DeviceDataRecord* record, int n);
// Area B of a paper record: size and offset pairs.
uint16_t GetPaperRecordAreas(const DeviceDataRecord* paper, uint16_t size[2], uint16_t offset[2]);

}  // namespace Qvpf
