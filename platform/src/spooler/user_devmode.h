// The per-user default device mode of a printer (GetPrinterW and
// SetPrinterW level 9), kept under the user's own registry key so that each
// user of the machine root sees only their own.
#pragma once

#include <string>
#include <vector>

#include <win/winspool.h>

namespace qvplat {

// The calling user's device mode of the printer; empty when the user set
// none or what is stored does not hold a whole device mode.
LONG LoadUserDevMode(const std::u16string& printer, std::vector<BYTE>& bytes);
// Stores the device mode, or removes the user's one for null.
// ERROR_INVALID_PARAMETER for a device mode whose sizes do not fit a DEVMODEW.
LONG StoreUserDevMode(const std::u16string& printer, const DEVMODEW* devmode);

}  // namespace qvplat
