// Built-in modules.
#include "modules/builtin_modules.h"

#include <array>

#include "base/case_fold.h"

namespace qvplat {

namespace {

// Keeps one fixed table of built-in modules and uses the address of each entry as its HMODULE.
// FindBuiltInModule turns a name into such an address, and BuiltInModuleOf turns the address back
// into the entry.
const std::array<BuiltInModule, 6>& Modules() {
  static const std::array<BuiltInModule, 6> modules{{
      {u"ws2_32.dll", Ws2Exports()},
      {u"wsock32.dll", Wsock32Exports()},
      {u"iphlpapi.dll", IpHelperExports()},
      {u"inetmib1.dll", MibAgentExports()},
      {u"kernel32.dll", Kernel32Exports()},
      {u"shell32.dll", Shell32Exports()},
  }};
  return modules;
}

// Windows adds ".dll" to a name without extension.
bool Matches(std::u16string_view have, std::u16string_view wanted) {
  constexpr std::u16string_view kExtension = u".dll";
  // The second test drops the last four characters of `have`, which must therefore end in ".dll":
  // "ws2_32.dll" is cut to "ws2_32".
  return EqualsNoCase(have, wanted) || EqualsNoCase(have.substr(0, have.size() - kExtension.size()), wanted);
}

}  // namespace

HMODULE FindBuiltInModule(std::u16string_view file_name) {
  for (const auto& module : Modules())
    if (Matches(module.file_name, file_name)) return reinterpret_cast<HMODULE>(const_cast<BuiltInModule*>(&module));
  return nullptr;
}

// The handle is only compared, never dereferenced, so any value may be passed.
const BuiltInModule* BuiltInModuleOf(HMODULE module) {
  for (const auto& known : Modules())
    if (reinterpret_cast<HMODULE>(const_cast<BuiltInModule*>(&known)) == module) return &known;
  return nullptr;
}

}  // namespace qvplat
