// Where the plug-in module lies, read once from its file name and kept until
// the module is set again.
#include "render/context/plugin_module.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "framework/base/file_query.h"
#include "framework/base/framework_log.h"

namespace Qvpf {

namespace {

struct ModuleState {
  // Guards both fields below; a new module and the clearing of the old folder are seen together.
  std::mutex lock;
  HMODULE module = nullptr;
  std::u16string folder;  // with its trailing backslash; empty until computed
};

ModuleState& Module() {
  static ModuleState state;
  return state;
}

// The caller holds state.lock. A failure stores nothing, so the next call asks Windows again.
std::u16string ModuleFolderLocked(ModuleState& state) {
  if (!state.folder.empty()) return state.folder;
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(state.module, path, MAX_PATH);
  // GetModuleFileNameW answers the full buffer size when it had to cut the name, so 260 counts as
  // a failure.
  if (length == 0 || length >= MAX_PATH) return {};
  const std::u16string file(path, length);
  const size_t slash = file.rfind(u'\\');
  if (slash == std::u16string::npos) return {};
  state.folder = file.substr(0, slash + 1);
  return state.folder;
}

}  // namespace

void SetPluginModule(HMODULE module) {
  ModuleState& state = Module();
  std::lock_guard guard(state.lock);
  state.module = module;
  state.folder.clear();
}

int GetDriverDirectory(LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  ModuleState& state = Module();
  std::lock_guard guard(state.lock);
  const std::u16string folder = ModuleFolderLocked(state);
  if (folder.empty()) return 0;
  // One place stays free for the terminator: a size of 4 takes three characters, and a cut folder
  // still answers 1.
  const size_t count = std::min<size_t>(folder.size(), size - 1);
  std::copy_n(folder.begin(), count, buffer);
  buffer[count] = 0;
  return 1;
}

int EnsureDebugLogFolder(LPWSTR buffer) {
  if (!buffer) return 0;
  const std::u16string base = CLog::GetLogFolder();
  if (base.empty() || base.back() != u'\\') return 0;
  const std::u16string folder = base + u"WIN2000";
  // Room for the backslash and the terminator: the longest folder accepted has 258 characters, 258
  // + 1 + 1 = 260.
  if (folder.size() + 1 >= MAX_PATH) return 0;
  // A plain file of that name makes CreateDirectoryW fail, and the answer is 0.
  if (!IsRealFolder(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) return 0;
  std::copy(folder.begin(), folder.end(), buffer);
  buffer[folder.size()] = u'\\';
  buffer[folder.size() + 1] = 0;
  return 1;
}

}  // namespace Qvpf
