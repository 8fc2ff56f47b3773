// Resource modules: resource files mapped by LoadLibraryExW as modules of
// data. A file is read once into memory and parsed whole, so a module's
// resources stay valid until its last FreeLibrary even if the file changes
// or goes. Loading the same file again (by any path) counts a reference on
// the same module.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <win/types.h>

#include "base/handle_table.h"
#include "modules/resource_file.h"

namespace qvplat {

class ResourceModule : public KernelObject {
 public:
  ResourceModule(std::vector<BYTE> bytes, std::vector<ResourceEntry> entries);

  // The resource of the type and name in `language`, or when that is nullopt
  // in the first of: neutral, the user's UI language, its primary language,
  // English (United States), any. Null with the Windows error otherwise.
  const ResourceEntry* Find(const ResourceId& type, const ResourceId& name, std::optional<WORD> language,
                            DWORD* error) const;
  // True for an entry of this module (an HRSRC it handed out).
  bool Owns(const ResourceEntry* entry) const;
  std::span<const BYTE> DataOf(const ResourceEntry& entry) const;

 private:
  std::vector<BYTE> bytes_;
  std::vector<ResourceEntry> entries_;
};

// Reads and parses a resource file without loading it as a module; null with
// ERROR_FILE_NOT_FOUND (or the error of the failed read),
// ERROR_RESOURCE_DATA_NOT_FOUND when it is no resource file, ERROR_BAD_FORMAT
// when its records are not well formed.
std::shared_ptr<ResourceModule> ReadResourceFile(const std::string& posix_path, DWORD* error);

// The hooks of LoadLibraryExW and FreeLibrary.
// True when the file starts as a resource file does.
bool IsResourceFile(const std::string& posix_path);
// A new reference on the module of the file; null with the last error set.
HMODULE LoadResourceModule(const std::string& posix_path);
bool IsResourceModule(HMODULE module);
// Drops one reference; FALSE with ERROR_INVALID_HANDLE for no resource module.
BOOL FreeResourceModule(HMODULE module);

// The loaded module of a handle; null for anything else.
std::shared_ptr<ResourceModule> FindResourceModule(HMODULE module);

}  // namespace qvplat
