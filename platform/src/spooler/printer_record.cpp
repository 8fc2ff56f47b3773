// One printer as the spooler keeps it.
#include "spooler/printer_record.h"

#include <cstring>

#include "base/string_out.h"

namespace qvplat {

namespace {

// Moves a printer between three forms: the PRINTER_INFO_2W of a caller, the PrinterRecord in
// memory and the values of its registry key. Two tables drive this, one for texts and one for
// numbers, pairing a value name with a record member and a structure offset. A field added to a
// table is thereby read, stored and answered without further code. The device mode is outside the
// tables, because it varies in size and may be missing.
constexpr PrinterTextField kPrinterTextFields[] = {
    {u"Name", &PrinterRecord::name, offsetof(PRINTER_INFO_2W, pPrinterName)},
    {u"Share Name", &PrinterRecord::share_name, offsetof(PRINTER_INFO_2W, pShareName)},
    {u"Port", &PrinterRecord::port, offsetof(PRINTER_INFO_2W, pPortName)},
    {u"Printer Driver", &PrinterRecord::driver, offsetof(PRINTER_INFO_2W, pDriverName)},
    {u"Description", &PrinterRecord::comment, offsetof(PRINTER_INFO_2W, pComment)},
    {u"Location", &PrinterRecord::location, offsetof(PRINTER_INFO_2W, pLocation)},
    {u"Separator File", &PrinterRecord::separator_file, offsetof(PRINTER_INFO_2W, pSepFile)},
    {u"Print Processor", &PrinterRecord::print_processor, offsetof(PRINTER_INFO_2W, pPrintProcessor)},
    {u"Datatype", &PrinterRecord::datatype, offsetof(PRINTER_INFO_2W, pDatatype)},
    {u"Parameters", &PrinterRecord::parameters, offsetof(PRINTER_INFO_2W, pParameters)},
};

constexpr PrinterNumberField kNumberFields[] = {
    {u"Attributes", &PrinterRecord::attributes, offsetof(PRINTER_INFO_2W, Attributes)},
    {u"Priority", &PrinterRecord::priority, offsetof(PRINTER_INFO_2W, Priority)},
    {u"Default Priority", &PrinterRecord::default_priority, offsetof(PRINTER_INFO_2W, DefaultPriority)},
    {u"StartTime", &PrinterRecord::start_time, offsetof(PRINTER_INFO_2W, StartTime)},
    {u"UntilTime", &PrinterRecord::until_time, offsetof(PRINTER_INFO_2W, UntilTime)},
    {u"Status", &PrinterRecord::status, offsetof(PRINTER_INFO_2W, Status)},
};

// Reads a member by its byte offset. T must be the member's own type: a string pointer for the
// text table, a DWORD for the number table.
template <typename T>
T FieldAt(const PRINTER_INFO_2W& info, std::size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&info) + offset, sizeof value);
  return value;
}

constexpr char16_t kDevModeValue[] = u"Default DevMode";

}  // namespace

std::size_t DevModeBytes(const void* devmode) {
  WORD size = 0, extra = 0;
  // Only the header is read here, and by copying, so the pointer needs neither alignment nor a
  // whole DEVMODEW behind it.
  std::memcpy(&size, static_cast<const BYTE*>(devmode) + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, static_cast<const BYTE*>(devmode) + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  // The header is 76 bytes, so a dmSize of 75 gives 0, while 76 with a dmDriverExtra of 100 gives
  // 176. Callers take 0 as the mark of a bad size, which no accepted device mode can produce.
  if (size < kDevModeHeaderBytes || size > sizeof(DEVMODEW)) return 0;
  return std::size_t{size} + extra;
}

bool CopyDevMode(const DEVMODEW* devmode, std::vector<BYTE>& bytes) {
  const std::size_t size = DevModeBytes(devmode);
  if (size == 0) return false;
  const auto* begin = reinterpret_cast<const BYTE*>(devmode);
  // The driver's private bytes directly follow the public part, so one run covers both.
  bytes.assign(begin, begin + size);
  return true;
}

std::span<const PrinterTextField> PrinterTextFields() { return kPrinterTextFields; }
std::span<const PrinterNumberField> PrinterNumberFields() { return kNumberFields; }

DWORD PrinterRecordFromInfo(const PRINTER_INFO_2W& info, PrinterRecord& record) {
  // The texts are copied into the record, which then no longer depends on the caller's memory.
  for (const PrinterTextField& field : kPrinterTextFields)
    record.*field.member = WideArg(FieldAt<LPCWSTR>(info, field.info2_offset));
  for (const PrinterNumberField& field : kNumberFields) record.*field.member = FieldAt<DWORD>(info, field.info2_offset);
  // Cleared first, so a record used before does not keep its old device mode when the caller gives
  // none.
  record.devmode.clear();
  if (info.pDevMode && !CopyDevMode(info.pDevMode, record.devmode)) return ERROR_INVALID_PARAMETER;
  // A printer of this spooler is local, and a new one has no status yet.
  record.attributes = (record.attributes | PRINTER_ATTRIBUTE_LOCAL) & ~PRINTER_ATTRIBUTE_NETWORK;
  record.status = 0;
  return ERROR_SUCCESS;
}

// Stops at the first value that cannot be read, leaving the record partly filled, so callers must
// not use it after an error. Each text and number is required; only the device mode may be
// missing.
LONG LoadPrinterRecord(const RegKey& key, PrinterRecord& record) {
  for (const PrinterTextField& field : kPrinterTextFields) {
    if (LONG rc = key.ReadString(field.value_name, record.*field.member); rc != ERROR_SUCCESS) return rc;
  }
  for (const PrinterNumberField& field : kNumberFields) {
    if (LONG rc = key.ReadDword(field.value_name, record.*field.member); rc != ERROR_SUCCESS) return rc;
  }
  DWORD type = REG_NONE;
  const LONG rc = key.Read(kDevModeValue, type, record.devmode);
  if (rc == ERROR_FILE_NOT_FOUND) record.devmode.clear();
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

// Writes value by value and stops at the first error, with the earlier values already stored;
// CreatePrinter therefore removes the new key when this fails.
LONG StorePrinterRecord(const RegKey& key, const PrinterRecord& record) {
  for (const PrinterTextField& field : kPrinterTextFields) {
    if (LONG rc = key.WriteString(field.value_name, record.*field.member); rc != ERROR_SUCCESS) return rc;
  }
  for (const PrinterNumberField& field : kNumberFields) {
    if (LONG rc = key.WriteDword(field.value_name, record.*field.member); rc != ERROR_SUCCESS) return rc;
  }
  // An empty device mode writes no value; in a new key LoadPrinterRecord then finds none and
  // returns it as empty.
  if (record.devmode.empty()) return ERROR_SUCCESS;
  return key.Write(kDevModeValue, REG_BINARY, record.devmode.data(), record.devmode.size());
}

}  // namespace qvplat
