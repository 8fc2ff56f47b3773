// What one user keeps for one printer in the user's registry: the printer key
// under the driver's per-user root (GetUserRegistryRoot), named by the
// printer's identity "PRNID", and the clean-up of keys left behind by
// printers that are gone.
//
// The printer key is made on the first write; its default value (REG_BINARY,
// 4 bytes) records the printer's attributes at that time, and only keys whose
// attributes carry PRINTER_ATTRIBUTE_LOCAL are ever purged. Reads never make
// keys, but building the key path may make the printer's identity.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

// GetUserRegistryRoot + "\" + the printer's identity; false when the
// identity can be neither read nor made.
bool GetPrinterUserKeyPath(HANDLE printer, std::u16string& path);

// Reads under printer key + "\" + subKey; false when the key path cannot be
// built or the value cannot be read as that type.
bool GetPrinterUserString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::u16string& text);
bool GetPrinterUserDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name, DWORD& value);
bool GetPrinterUserMultiString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                               std::vector<std::u16string>& list);
// Inserts the bytes at the front of `bytes`; false for a missing value, one
// that is not REG_BINARY and one of size 0.
bool GetPrinterUserBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::vector<BYTE>& bytes);
// The value in a buffer of its own (empty for a value of size 0) and its
// size; null on failure.
std::unique_ptr<BYTE[]> GetPrinterUserBinaryBuffer(HANDLE printer, const std::u16string& subKey,
                                                   const std::u16string& name, DWORD& count);

// Writes make the printer key first (EnsurePrinterUserKey).
bool SetPrinterUserString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          const std::u16string& text);
bool SetPrinterUserDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name, DWORD value);
bool SetPrinterUserMultiString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                               const std::vector<std::u16string>& list);
bool SetPrinterUserBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          const std::vector<BYTE>& bytes);
bool SetPrinterUserBinaryBuffer(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                                const BYTE* data, DWORD count);
bool DeletePrinterUserValue(HANDLE printer, const std::u16string& subKey, const std::u16string& name);

// True when the printer key exists or was made with its attributes value.
// Making it first purges the keys of uninstalled local printers.
bool EnsurePrinterUserKey(HANDLE printer, const std::u16string& keyPath);
// The sub-key names of the per-user root; empty when it cannot be read.
void EnumPrinterUserKeys(HANDLE printer, std::vector<std::u16string>& names);
// Deletes, with everything below them, the named keys of the per-user root
// recorded for local printers. False when a named key recorded a printer that
// is not local (it stays); keys without a readable default value stay too.
bool DeleteLocalPrinterUserKeys(HANDLE printer, const std::vector<std::u16string>& names);
// Deletes the keys of the per-user root that name no installed printer.
void PurgeStalePrinterKeys(HANDLE printer);
// For a printer being deleted: its whole key (when recorded for a local
// printer) and the user's "do not show again" answers for it. False only
// when the printer has no identity.
bool ResetDontShowAgainForPrinter(HANDLE printer);
// The user's watermarks and custom forms, shared by all printers of the driver.
bool DeleteUserWatermarks(HANDLE printer);
bool DeleteUserCustomForms(HANDLE printer);

}  // namespace Qvpf
