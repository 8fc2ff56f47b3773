// Loading a plug-in module as the core driver does: the module by path, its
// class object of the plug-in's class id, and one object of the interface the
// core speaks. The render and the UI side differ only in those ids and in
// how the messages name the plug-in.
#pragma once

#include <string>

#include <win/objbase.h>
#include <win/windows.h>

#include "framework/base/handles.h"

namespace qvhost {

// "0x" and eight hex digits, as the core's messages show results.
std::string HexResult(DWORD value);

struct PluginModuleIds {
  const char* kind;           // "render", "UI": the messages' "The <kind> plug-in"
  const char* interfaceName;  // the interface the messages name
  REFCLSID classId;
  REFIID interfaceId;
};

// Loads `path` into `library` (kept on failure, for the owner to free) and
// makes the object into `object`; false with `error` set when a step fails.
bool LoadPluginModule(const std::u16string& path, const PluginModuleIds& ids, Qvpf::UniqueModule& library,
                      void** object, std::string& error);

}  // namespace qvhost
