// Typed reads and writes of printer data under the printer's
// "PrinterDriverData" key (or a subkey of it, when the subkey is not empty),
// and the printer's identity value "PRNID".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

// Readers. Each fails when the value is missing or of another type; a
// failed read leaves the out argument as it was, except that lists and
// vectors are emptied before the read.
bool GetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                          std::u16string& text);
bool GetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                           std::vector<std::u16string>& list);
// Any value of at most 4 bytes, whatever its type.
bool GetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& value, DWORD& number);
bool GetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                          std::vector<BYTE>& bytes);
// A value larger than the capacity stores its size in the capacity and answers
// false (so a null buffer of capacity 0 asks for the size); the capacity is
// otherwise left as it was.
bool GetPrinterDataBytes(HANDLE printer, const std::u16string& subkey, const std::u16string& value, void* buffer,
                         DWORD& capacity);
// A value of any type directly under "PrinterDriverData"; null when it is
// missing or empty. The size is written only on success.
std::unique_ptr<BYTE[]> ReadPrinterDataBlob(HANDLE printer, LPCWSTR value, DWORD& size);

// Writers: true when the spooler stored (or removed) the value.
bool SetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                          const std::u16string& text);
// An empty list is stored as a single NUL.
bool SetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                           const std::vector<std::u16string>& list);
bool SetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& value, DWORD number);
bool SetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& value,
                          const std::vector<BYTE>& bytes);
// Refuses an empty value name, null data and a count of 0.
bool SetPrinterDataBytes(HANDLE printer, const std::u16string& subkey, const std::u16string& value, const void* data,
                         DWORD count);
// REG_BINARY directly under "PrinterDriverData"; refuses a null name, null
// data and a count of 0.
[[nodiscard]] bool WritePrinterDataBlob(HANDLE printer, LPCWSTR value, const void* data, DWORD count);
bool DeletePrinterDataValue(HANDLE printer, const std::u16string& subkey, const std::u16string& value);

// The printer's identity: driver name, ":" and a UUID, kept in "PRNID".
bool StorePrinterId(HANDLE printer, const std::u16string& id);
// An identity names one registry key: not empty, no "\\" and no control
// characters.
bool IsUsablePrinterId(const std::u16string& id);
// Answers the stored identity, or creates and stores one when there is none
// or the stored one is no usable key name.
bool GetOrCreatePrinterId(HANDLE printer, std::u16string* id = nullptr);

}  // namespace Qvpf
