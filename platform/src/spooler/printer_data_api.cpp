// Printer data: typed values under keys of the printer's registry key, kept
// with the printer and shared by every user of it.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include <win/winspool.h>

#include "base/string_out.h"
#include "registry/key_handles.h"
#include "registry/reg_key.h"
#include "spooler/info_packer.h"
#include "spooler/printer_handles.h"
#include "spooler/spool_layout.h"

using qvplat::RegKey;

namespace {

// Reading needs an open handle; changing needs the right to administer.
constexpr ACCESS_MASK kChangeAccess = PRINTER_ACCESS_ADMINISTER;

// The key `key_name` below the printer's key, opened (or created) with
// `key_access`. An empty key name is the printer's own key, and only where
// `allow_printer_key` says so.
DWORD OpenDataKey(HANDLE printer, LPCWSTR key_name, ACCESS_MASK needed, REGSAM key_access, bool create,
                  bool allow_printer_key, RegKey& key) {
  // A null key name is refused in either case. An empty one passes for EnumPrinterKeyW, which may
  // list the keys directly below the printer, but not for the calls that touch values.
  if (!key_name || (!*key_name && !allow_printer_key)) return ERROR_INVALID_PARAMETER;
  qvplat::PrinterHandle handle;
  RegKey printer_key;
  // The right to create subkeys is asked for only when the data key may have to be made; reading
  // and deleting values do without it.
  const REGSAM printer_access = create ? KEY_READ | KEY_CREATE_SUB_KEY : KEY_READ;
  if (DWORD rc = qvplat::OpenPrinterKey(printer, needed, printer_access, handle, printer_key); rc != ERROR_SUCCESS)
    return rc;
  // A missing data key comes back as ERROR_FILE_NOT_FOUND, distinct from a missing printer, which
  // OpenPrinterKey has already reported as ERROR_INVALID_PRINTER_NAME.
  const LONG rc =
      create ? key.Create(printer_key.get(), key_name, key_access) : key.Open(printer_key.get(), key_name, key_access);
  return static_cast<DWORD>(rc);
}

// The buffer protocol of the printer-data calls: ERROR_MORE_DATA, not
// ERROR_INSUFFICIENT_BUFFER, when the buffer is too small.
DWORD AnswerData(const qvplat::InfoPacker& packer, LPBYTE buffer, DWORD size, LPDWORD needed) {
  const DWORD rc = packer.CopyOut(buffer, size, needed);
  return rc == ERROR_INSUFFICIENT_BUFFER ? ERROR_MORE_DATA : rc;
}

}  // namespace

DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                        LPDWORD pcbNeeded) {
  // A null buffer is allowed with size 0, which is how a caller asks for the size alone.
  if (!pValueName || !pcbNeeded || (!pData && nSize) || !pKeyName || !*pKeyName) return ERROR_INVALID_PARAMETER;
  std::u16string printer;
  if (DWORD rc = qvplat::FindPrinterName(hPrinter, 0, printer); rc != ERROR_SUCCESS) return rc;
  // The printer's key, the data key and the value in one registry read: a
  // driver reads its settings this way many times per job.
  std::u16string path = qvplat::PrinterKeyPath(printer);
  // The number of keys in the printer's own path, counted before the data key is appended. It is
  // one more than the backslashes: a path like A\B\Lab has two, so the depth is 3.
  const auto printer_depth = static_cast<std::size_t>(std::count(path.begin(), path.end(), u'\\') + 1);
  path.append(1, u'\\').append(pKeyName);
  qvplat::RegValueData value;
  std::size_t resolved = 0;
  const LONG rc = qvplat::ReadValueAt(HKEY_LOCAL_MACHINE, path.c_str(), pValueName, value, resolved);
  // `resolved` tells how far down the path the read came. For A\B\Lab\Data, stopping at 2 means
  // that the printer is gone; at 3 the printer is there and the data key is missing, so
  // ERROR_FILE_NOT_FOUND is kept.
  if (rc == ERROR_FILE_NOT_FOUND && resolved < printer_depth) return ERROR_INVALID_PRINTER_NAME;
  if (rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  // Type and size are given before the size check, so a call answered with ERROR_MORE_DATA still
  // learns both.
  if (pType) *pType = value.type;
  *pcbNeeded = static_cast<DWORD>(value.bytes.size());
  if (value.bytes.size() > nSize) return ERROR_MORE_DATA;
  // An empty value skips the copy, since the buffer may be null then.
  if (!value.bytes.empty()) std::memcpy(pData, value.bytes.data(), value.bytes.size());
  return ERROR_SUCCESS;
}

// Creates the data key when it is missing, so a caller need not make it first. Null data with a
// count of 0 is accepted and writes a value without bytes.
DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  if (!pValueName || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
  RegKey key;
  if (DWORD rc = OpenDataKey(hPrinter, pKeyName, kChangeAccess, KEY_SET_VALUE, true, false, key); rc != ERROR_SUCCESS)
    return rc;
  return static_cast<DWORD>(key.Write(pValueName, Type, pData, cbData));
}

DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
  if (!pValueName) return ERROR_INVALID_PARAMETER;
  RegKey key;
  // Opened without creating: deleting from a key that does not exist fails instead of leaving an
  // empty key behind.
  if (DWORD rc = OpenDataKey(hPrinter, pKeyName, kChangeAccess, KEY_SET_VALUE, false, false, key); rc != ERROR_SUCCESS)
    return rc;
  return static_cast<DWORD>(RegDeleteValueW(key.get(), pValueName));
}

// Fills an array of PRINTER_ENUM_VALUESW, one entry per value, with names and data held by the
// same packer. The count stays 0 unless the whole answer fits the buffer.
DWORD EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                         LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
  if (!pcbEnumValues || !pnEnumValues) return ERROR_INVALID_PARAMETER;
  *pnEnumValues = 0;
  RegKey key;
  if (DWORD rc = OpenDataKey(hPrinter, pKeyName, 0, KEY_QUERY_VALUE, false, false, key); rc != ERROR_SUCCESS) return rc;
  std::vector<qvplat::RegNamedValue> values;
  if (LONG rc = key.Values(values); rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  constexpr std::size_t kEntry = sizeof(PRINTER_ENUM_VALUESW);
  qvplat::InfoPacker packer(kEntry * values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t at = i * kEntry;
    packer.PutText(at + offsetof(PRINTER_ENUM_VALUESW, pValueName), values[i].name);
    // In bytes and with the closing null: the name "Model" counts (5 + 1) * 2 = 12.
    packer.Put(at + offsetof(PRINTER_ENUM_VALUESW, cbValueName),
               static_cast<DWORD>((values[i].name.size() + 1) * sizeof(char16_t)));
    packer.Put(at + offsetof(PRINTER_ENUM_VALUESW, dwType), values[i].type);
    packer.PutBytes(at + offsetof(PRINTER_ENUM_VALUESW, pData), values[i].bytes);
    packer.Put(at + offsetof(PRINTER_ENUM_VALUESW, cbData), static_cast<DWORD>(values[i].bytes.size()));
  }
  if (DWORD rc = AnswerData(packer, pEnumValues, cbEnumValues, pcbEnumValues); rc != ERROR_SUCCESS) return rc;
  *pnEnumValues = static_cast<DWORD>(values.size());
  return ERROR_SUCCESS;
}

DWORD EnumPrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName, LPWSTR pSubkey, DWORD cbSubkey, LPDWORD pcbSubkey) {
  RegKey key;
  if (DWORD rc = OpenDataKey(hPrinter, pKeyName, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, false, true, key);
      rc != ERROR_SUCCESS)
    return rc;
  std::vector<std::u16string> names;
  if (LONG rc = key.SubKeyNames(names); rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  // The names one after another, each closed by a null, with one more null at the end: "A" and
  // "BC" take 6 units, or 12 bytes.
  const std::u16string units = qvplat::JoinMultiSz(names);
  // No fixed part here: the answer is the bare text, so it starts at the beginning of the buffer.
  // Sizes are in bytes, not characters.
  qvplat::InfoPacker packer(0);
  packer.Append(units.data(), units.size() * sizeof(char16_t), alignof(char16_t));
  return AnswerData(packer, reinterpret_cast<LPBYTE>(pSubkey), cbSubkey, pcbSubkey);
}

DWORD DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName) {
  // Never the printer's own key: that is DeletePrinter.
  if (!pKeyName || !*pKeyName) return ERROR_INVALID_PARAMETER;
  qvplat::PrinterHandle handle;
  RegKey printer_key;
  if (DWORD rc = qvplat::OpenPrinterKey(hPrinter, kChangeAccess, KEY_ALL_ACCESS, handle, printer_key);
      rc != ERROR_SUCCESS)
    return rc;
  // Removes the named key with everything below it. Given a null name, RegDeleteTreeW would clear
  // the printer's own key instead, hence the check at the top.
  return static_cast<DWORD>(RegDeleteTreeW(printer_key.get(), pKeyName));
}
