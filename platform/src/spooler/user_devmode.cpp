// The per-user default device mode of a printer (GetPrinterW and SetPrinterW
// level 9), kept under the user's own registry key so that each user of the
// machine root sees only their own.
#include "spooler/user_devmode.h"

#include "registry/reg_key.h"
#include "spooler/printer_record.h"

namespace qvplat {

namespace {

constexpr char16_t kUserDevModesPath[] = u"Printers\\DevModePerUser";

// Whether the bytes hold exactly the device mode their header describes.
bool IsWholeDevMode(const std::vector<BYTE>& bytes) {
  return bytes.size() >= kDevModeHeaderBytes && DevModeBytes(bytes.data()) == bytes.size();
}

}  // namespace

LONG LoadUserDevMode(const std::u16string& printer, std::vector<BYTE>& bytes) {
  bytes.clear();
  RegKey key;
  LONG rc = key.Open(HKEY_CURRENT_USER, kUserDevModesPath, KEY_READ);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  DWORD type = REG_NONE;
  rc = key.Read(printer, type, bytes);
  if (rc == ERROR_FILE_NOT_FOUND || (rc == ERROR_SUCCESS && !IsWholeDevMode(bytes))) {
    bytes.clear();
    return ERROR_SUCCESS;
  }
  return rc;
}

LONG StoreUserDevMode(const std::u16string& printer, const DEVMODEW* devmode) {
  std::vector<BYTE> bytes;
  if (devmode && !CopyDevMode(devmode, bytes)) return ERROR_INVALID_PARAMETER;
  RegKey key;
  if (LONG rc = key.Create(HKEY_CURRENT_USER, kUserDevModesPath, KEY_ALL_ACCESS); rc != ERROR_SUCCESS) return rc;
  if (devmode) return key.Write(printer, REG_BINARY, bytes.data(), bytes.size());
  const LONG rc = RegDeleteValueW(key.get(), printer.c_str());
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

}  // namespace qvplat
