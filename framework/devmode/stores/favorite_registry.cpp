// Where the saved settings (favorites) of a printer live in the user's
// registry.
#include "framework/devmode/stores/favorite_registry.h"

#include "framework/base/encodings.h"
#include "framework/base/printer_data.h"
#include "framework/base/scoped_reg_key.h"
#include "framework/description/user_registry_root.h"

namespace Qvpf {

namespace {

// Builds the registry paths of saved settings and lists their names by decoding the sub-keys found
// there. MakeFavoriteSubKey gives a relative path and GetFavoriteKeyPath one below
// HKEY_CURRENT_USER, the form EnumFavorites expects.
constexpr char16_t kFavoriteKey[] = u"Favorite";
constexpr DWORD kFavoriteNameChars = 255;

}  // namespace

std::u16string MakeFavoriteSubKey(const std::u16string& name) {
  // Hexadecimal digits hold no backslash, so a name that contains one stays a single key level
  // instead of making two.
  return std::u16string(kFavoriteKey) + u"\\" + HexEncodeWide(name);
}

std::u16string GetFavoriteKeyPath(HANDLE printer) {
  std::u16string id;
  if (!GetOrCreatePrinterId(printer, &id)) return {};
  return GetUserRegistryRoot(printer) + u"\\" + id + u"\\" + kFavoriteKey;
}

void EnumFavorites(const std::u16string& favoritesKeyPath, std::vector<std::u16string>& names) {
  names.clear();
  // An empty path would name HKEY_CURRENT_USER itself.
  if (favoritesKeyPath.empty()) return;
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, favoritesKeyPath, KEY_READ)) return;
  WCHAR name[kFavoriteNameChars];
  for (DWORD index = 0;; ++index) {
    // The call overwrites the length with that of the name found, so the full buffer size is set
    // anew for each key.
    DWORD length = kFavoriteNameChars;
    if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(HexDecodeWide(std::u16string(name, length)));
  }
}

}  // namespace Qvpf
