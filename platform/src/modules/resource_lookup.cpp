// FindResourceW and its kin over the resource modules.
#include <optional>

#include <win/resourceapi.h>

#include "modules/resource_module.h"

namespace {

using qvplat::ResourceEntry;
using qvplat::ResourceId;

// An integer id, "#<decimal>" (an integer id written as text) or a name.
std::optional<ResourceId> IdOfArgument(LPCWSTR argument) {
  if (!argument) return std::nullopt;
  // An integer id travels in the pointer itself, with every bit above the low 16 zero, so it must
  // be recognised before the argument is read as a string.
  if (IS_INTRESOURCE(argument)) return ResourceId::Ordinal(LOWORD(reinterpret_cast<ULONG_PTR>(argument)));
  const std::u16string_view text(argument);
  if (text.size() < 2 || text[0] != u'#') return ResourceId::Text(std::u16string(text));
  DWORD value = 0;
  for (char16_t c : text.substr(1)) {
    if (c < u'0' || c > u'9') return ResourceId::Text(std::u16string(text));
    value = value * 10 + (c - u'0');
    // Checking after each digit keeps the value from overflowing: it never exceeds 65535 * 10 + 9.
    // "#0016" gives ordinal 16, while "#65536" stays a name.
    if (value > 0xFFFF) return ResourceId::Text(std::u16string(text));
  }
  return ResourceId::Ordinal(static_cast<WORD>(value));
}

HRSRC Find(HMODULE module, LPCWSTR type, LPCWSTR name, std::optional<WORD> language) {
  const auto resources = qvplat::FindResourceModule(module);
  if (!resources) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  const auto type_id = IdOfArgument(type);
  const auto name_id = IdOfArgument(name);
  if (!type_id || !name_id) {
    // When both arguments are null, the type's error is the one reported.
    SetLastError(!type_id ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  const ResourceEntry* entry = resources->Find(*type_id, *name_id, language, &error);
  if (!entry) {
    SetLastError(error);
    return nullptr;
  }
  // The entry stays where it is for as long as the module is loaded.
  return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

// The entry behind a handle that `module` handed out; null otherwise.
const ResourceEntry* EntryOf(const qvplat::ResourceModule* resources, HRSRC resource) {
  const auto* entry = reinterpret_cast<const ResourceEntry*>(resource);
  // The handle is only compared by address with the module's own entries before anything is read
  // through it, so a handle from another module gives null.
  return resources && resources->Owns(entry) ? entry : nullptr;
}

}  // namespace

// The name comes before the type here, but after it in FindResourceExW and Find.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) { return Find(module, type, name, std::nullopt); }

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  // The neutral language asks for the search by preference, not for an exact match on a neutral
  // entry.
  const bool any = language == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  return Find(module, type, name, any ? std::nullopt : std::optional<WORD>(language));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const auto resources = qvplat::FindResourceModule(module);
  const ResourceEntry* entry = EntryOf(resources.get(), resource);
  if (!entry) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // This points into the module's own bytes, not a copy, so it is valid only while the module
  // stays loaded.
  return const_cast<BYTE*>(resources->DataOf(*entry).data());
}

// LoadResource already returned the address of the bytes, so there is nothing left to lock.
LPVOID LockResource(HGLOBAL resource_data) { return resource_data; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const auto resources = qvplat::FindResourceModule(module);
  const ResourceEntry* entry = EntryOf(resources.get(), resource);
  if (!entry) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return entry->size;
}

// LoadResource allocates nothing, so nothing is released; FALSE is this function's answer for
// success.
BOOL FreeResource(HGLOBAL) { return FALSE; }
