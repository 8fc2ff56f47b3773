// Where the saved settings (favorites) of a printer live in the user's
// registry: one sub-key of the printer key's "Favorite" key per setting,
// named by the hexadecimal form of the setting's name (HexEncodeWide).
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

// "Favorite\<hex name>": the sub-key of one saved setting for the
// per-printer operations.
std::u16string MakeFavoriteSubKey(const std::u16string& name);
// The full path of the printer's "Favorite" key; empty when the printer has
// no identity.
std::u16string GetFavoriteKeyPath(HANDLE printer);
// The decoded names of the sub-keys in enumeration order; a name that does
// not decode gives an empty entry, an unreadable key an empty list.
void EnumFavorites(const std::u16string& favoritesKeyPath, std::vector<std::u16string>& names);

}  // namespace Qvpf
