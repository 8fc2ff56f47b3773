// Typed reads and writes of printer data under the printer's
// "PrinterDriverData" key (or a subkey of it, when the subkey is not empty),
// and the printer's identity value "PRNID".
#include "framework/base/printer_data.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "framework/base/driver_info.h"
#include "framework/base/full_access_printer.h"

namespace Qvpf {

namespace {

constexpr char16_t kPrinterDriverData[] = u"PrinterDriverData";
constexpr char16_t kPrinterIdValue[] = u"PRNID";

std::u16string PrinterDataKey(const std::u16string& subkey) {
  if (subkey.empty()) return kPrinterDriverData;
  return std::u16string(kPrinterDriverData) + u"\\" + subkey;
}

// Room for the values the driver keeps (texts, feature data caches): most
// are read in one call, a larger one costs a second with the size the first
// reported.
constexpr DWORD kCommonValueBytes = 2048;

// The value's type and bytes; a value of no bytes is not one we read. The
// first call reads into room on the stack, so a common value costs no
// buffer of that size.
bool ReadWholeValue(HANDLE printer, const std::u16string& key, LPCWSTR value, DWORD& type, std::vector<BYTE>& bytes) {
  BYTE common[kCommonValueBytes];
  DWORD needed = 0;
  DWORD status = GetPrinterDataExW(printer, key.c_str(), value, &type, common, kCommonValueBytes, &needed);
  if (status == ERROR_SUCCESS) {
    bytes.assign(common, common + std::min(needed, kCommonValueBytes));
    return !bytes.empty();
  }
  if (status != ERROR_MORE_DATA || needed <= kCommonValueBytes) return false;
  bytes.resize(needed);
  status = GetPrinterDataExW(printer, key.c_str(), value, &type, bytes.data(), needed, &needed);
  if (status != ERROR_SUCCESS) return false;
  bytes.resize(std::min<std::size_t>(needed, bytes.size()));
  return !bytes.empty();
}

// The value of that type as UTF-16 units with zeros after its bytes (at
// least one whole zero unit), so a text without its NUL ends at its size.
bool ReadWideValue(HANDLE printer, const std::u16string& key, const std::u16string& value, DWORD expectedType,
                   std::vector<WCHAR>& units) {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (!ReadWholeValue(printer, key, value.c_str(), type, bytes) || type != expectedType) return false;
  units.assign(bytes.size() / sizeof(WCHAR) + 2, u'\0');
  std::memcpy(units.data(), bytes.data(), bytes.size());
  return true;
}

// What a call without a buffer reports. The spooler answers it with an error
// (normally ERROR_MORE_DATA) and the type and size; a value it can answer
// without a buffer is not one we read.
struct ValueSize {
  DWORD status = ERROR_SUCCESS;
  DWORD type = REG_NONE;
  DWORD size = 0;
};

ValueSize QueryValueSize(HANDLE printer, const std::u16string& key, LPCWSTR value) {
  ValueSize answer;
  answer.status = GetPrinterDataExW(printer, key.c_str(), value, &answer.type, nullptr, 0, &answer.size);
  return answer;
}

bool HasReadableValue(const ValueSize& answer, DWORD type) {
  return answer.status != ERROR_SUCCESS && answer.type == type && answer.size > 0;
}

// Reads the value into the buffer; `read` gets the bytes the spooler wrote.
bool ReadValue(HANDLE printer, const std::u16string& key, LPCWSTR value, void* buffer, DWORD size, DWORD& read) {
  DWORD type = REG_NONE;
  read = 0;
  if (GetPrinterDataExW(printer, key.c_str(), value, &type, static_cast<LPBYTE>(buffer), size, &read) != ERROR_SUCCESS)
    return false;
  if (read > size) read = size;
  return true;
}

bool WriteValue(HANDLE printer, const std::u16string& key, LPCWSTR value, DWORD type, const void* data,
                std::size_t size) {
  if (size > std::numeric_limits<DWORD>::max()) return false;
  auto* bytes = static_cast<LPBYTE>(const_cast<void*>(data));
  const DWORD status = SetPrinterDataExW(printer, key.c_str(), value, type, bytes, static_cast<DWORD>(size));
  // The spooler answers its error rather than setting it: the caller's
  // message reads it as any failed call's.
  SetLastError(status);
  return status == ERROR_SUCCESS;
}

}  // namespace

bool GetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                          std::u16string& text) {
  std::vector<WCHAR> units;
  if (!ReadWideValue(printer, PrinterDataKey(subkey), value, REG_SZ, units)) return false;
  text = units.data();
  return true;
}

bool GetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                           std::vector<std::u16string>& list) {
  list.clear();
  std::vector<WCHAR> units;
  if (!ReadWideValue(printer, PrinterDataKey(subkey), value, REG_MULTI_SZ, units)) return false;
  for (std::size_t at = 0; at < units.size() && units[at]; at += list.back().size() + 1) list.emplace_back(&units[at]);
  return true;
}

bool GetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& value, DWORD& number) {
  DWORD read = 0;
  DWORD answer = 0;
  if (!ReadValue(printer, PrinterDataKey(subkey), value.c_str(), &answer, sizeof(answer), read)) return false;
  number = answer;
  return true;
}

bool GetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                          std::vector<BYTE>& bytes) {
  bytes.clear();
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  if (!ReadWholeValue(printer, PrinterDataKey(subkey), value.c_str(), type, data) || type != REG_BINARY) return false;
  bytes = std::move(data);
  return true;
}

bool GetPrinterDataBytes(HANDLE printer, const std::u16string& subkey, const std::u16string& value, void* buffer,
                         DWORD& capacity) {
  const std::u16string key = PrinterDataKey(subkey);
  const ValueSize answer = QueryValueSize(printer, key, value.c_str());
  if (!HasReadableValue(answer, REG_BINARY)) return false;
  if (answer.size > capacity) {
    capacity = answer.size;
    return false;
  }
  if (!buffer) return false;
  DWORD read = 0;
  return ReadValue(printer, key, value.c_str(), buffer, answer.size, read);
}

std::unique_ptr<BYTE[]> ReadPrinterDataBlob(HANDLE printer, LPCWSTR value, DWORD& size) {
  if (!value) return nullptr;
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (!ReadWholeValue(printer, PrinterDataKey({}), value, type, bytes)) return nullptr;
  auto blob = std::make_unique<BYTE[]>(bytes.size());
  std::memcpy(blob.get(), bytes.data(), bytes.size());
  size = static_cast<DWORD>(bytes.size());
  return blob;
}

bool SetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                          const std::u16string& text) {
  return WriteValue(printer, PrinterDataKey(subkey), value.c_str(), REG_SZ, text.c_str(),
                    (text.size() + 1) * sizeof(WCHAR));
}

bool SetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                           const std::vector<std::u16string>& list) {
  std::u16string data;
  for (const std::u16string& entry : list) {
    data += entry;
    data += u'\0';
  }
  data += u'\0';
  return WriteValue(printer, PrinterDataKey(subkey), value.c_str(), REG_MULTI_SZ, data.data(),
                    data.size() * sizeof(WCHAR));
}

bool SetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& value, DWORD number) {
  return WriteValue(printer, PrinterDataKey(subkey), value.c_str(), REG_DWORD, &number, sizeof(number));
}

bool SetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                          const std::vector<BYTE>& bytes) {
  return WriteValue(printer, PrinterDataKey(subkey), value.c_str(), REG_BINARY, bytes.data(), bytes.size());
}

bool SetPrinterDataBytes(HANDLE printer, const std::u16string& subkey, const std::u16string& value, const void* data,
                         DWORD count) {
  if (value.empty() || !data || count == 0) return false;
  return WriteValue(printer, PrinterDataKey(subkey), value.c_str(), REG_BINARY, data, count);
}

bool WritePrinterDataBlob(HANDLE printer, LPCWSTR value, const void* data, DWORD count) {
  if (!value || !data || count == 0) return false;
  return WriteValue(printer, PrinterDataKey({}), value, REG_BINARY, data, count);
}

bool DeletePrinterDataValue(HANDLE printer, const std::u16string& subkey, const std::u16string& value) {
  if (value.empty()) return false;
  return DeletePrinterDataExW(printer, PrinterDataKey(subkey).c_str(), value.c_str()) == ERROR_SUCCESS;
}

bool StorePrinterId(HANDLE printer, const std::u16string& id) {
  return SetPrinterDataString(printer, {}, kPrinterIdValue, id);
}

namespace {

// A new UUID in the 36-character text form of UuidToStringW.
bool NewUuidText(std::u16string& text) {
  UUID uuid{};
  if (UuidCreate(&uuid) != RPC_S_OK) return false;
  RPC_WSTR uuidText = nullptr;
  if (UuidToStringW(&uuid, &uuidText) != RPC_S_OK || !uuidText) return false;
  text = uuidText;
  RpcStringFreeW(&uuidText);
  return true;
}

}  // namespace

bool IsUsablePrinterId(const std::u16string& id) {
  return !id.empty() &&
         std::none_of(id.begin(), id.end(), [](char16_t c) { return c == u'\\' || c < 0x20 || c == 0x7F; });
}

bool GetOrCreatePrinterId(HANDLE printer, std::u16string* id) {
  std::u16string stored;
  if (GetPrinterDataString(printer, {}, kPrinterIdValue, stored) && IsUsablePrinterId(stored)) {
    if (id) *id = std::move(stored);
    return true;
  }
  std::u16string uuid;
  if (!NewUuidText(uuid)) return false;
  // The driver name goes in only when it keeps the identity one key name.
  const std::u16string driver = GetPrinterDriverName(printer);
  std::u16string created = IsUsablePrinterId(driver) ? driver + u":" + uuid : uuid;
  // A sheet's handle may only read printer data; the identity is the
  // printer's, so it is written through a handle of full access then.
  if (!StorePrinterId(printer, created)) {
    const UniquePrinter full = OpenFullAccessPrinter(printer);
    if (!full || !StorePrinterId(full.get(), created)) return false;
  }
  if (id) *id = std::move(created);
  return true;
}

}  // namespace Qvpf
