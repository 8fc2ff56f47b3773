// What the driver's plug-in modules share of their COM entry.
#include "framework/base/plugin_class_factory.h"

#include <dlfcn.h>

#include <string>

namespace Qvpf {

HMODULE FindOwnModule() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&FindOwnModule), &info) || !info.dli_fname) return nullptr;
  const std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return GetModuleHandleW(std::u16string(name.begin(), name.end()).c_str());
}

}  // namespace Qvpf
