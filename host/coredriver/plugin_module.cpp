// Loading a plug-in module as the core driver does.
#include "host/coredriver/plugin_module.h"

#include <cstdio>

#include "framework/base/com_ref.h"
#include "framework/base/text_convert.h"

namespace qvhost {

std::string HexResult(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// On success the caller owns the object and the module, and must release the object before
// `library` unloads the code it runs on. When a step after loading fails, the module stays loaded
// in `library` until the caller resets it.
bool LoadPluginModule(const std::u16string& path, const PluginModuleIds& ids, Qvpf::UniqueModule& library,
                      void** object, std::string& error) {
  const std::string name = std::string("The ") + ids.kind + " plug-in " + Qvpf::WideToUtf8(path);
  *object = nullptr;
  // Any module `library` held before is unloaded by this.
  library.reset(LoadLibraryW(path.c_str()));
  if (!library) {
    error = name + " cannot be loaded (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  const auto get_class =
      reinterpret_cast<LPFNGETCLASSOBJECT>(reinterpret_cast<void*>(GetProcAddress(library.get(), "DllGetClassObject")));
  if (!get_class) {
    error = name + " has no export DllGetClassObject";
    return false;
  }
  IClassFactory* factory = nullptr;
  // A success code with no factory is treated as a failure as well.
  if (const HRESULT result = get_class(ids.classId, IID_IClassFactory, reinterpret_cast<void**>(&factory));
      FAILED(result) || !factory) {
    error = name + " has no class object of the " + ids.kind + " plug-in class (" +
            HexResult(static_cast<DWORD>(result)) + ")";
    return false;
  }
  const HRESULT created = Qvpf::ComRef<IClassFactory>(factory)->CreateInstance(nullptr, ids.interfaceId, object);
  // The output is set back to null, so a caller never sees a pointer left by a failed
  // CreateInstance.
  if (FAILED(created) || !*object) {
    *object = nullptr;
    error = name + " made no " + ids.interfaceName + " object (" + HexResult(static_cast<DWORD>(created)) + ")";
    return false;
  }
  return true;
}

}  // namespace qvhost
