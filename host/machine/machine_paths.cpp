// The machine the host works in.
#include "host/machine/machine_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "framework/base/text_convert.h"

namespace qvhost {

bool UseMachineRoot(const std::string& posix_root, bool create) {
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::absolute(posix_root, ec);
  if (ec) return false;
  // A new machine has its Windows folder and, as every machine has, the
  // public documents folder where drivers keep their shared data.
  if (create) std::filesystem::create_directories(root / "c" / "Windows" / "Temp", ec);
  if (create && !ec) std::filesystem::create_directories(root / "c" / "Users" / "Public" / "Documents", ec);
  if (ec || !std::filesystem::is_directory(root, ec)) return false;
  return setenv("QV_MACHINE_ROOT", root.c_str(), 1) == 0;
}

std::u16string HostPathToWindows(const std::string& posix_path) {
  std::u16string path = u"Z:" + Qvpf::Utf8ToWide(posix_path);
  for (char16_t& c : path)
    if (c == u'/') c = u'\\';
  return path;
}

}  // namespace qvhost
