// The activation context of a module's isolation manifest (resource 2 of type
// 24).
#include "framework/base/activation_context.h"

#include <mutex>
#include <new>
#include <utility>

#include <win/libloaderapi.h>
#include <win/resourceapi.h>

namespace Qvpf {

namespace {

struct ModuleContext {
  std::mutex lock;
  CActCtx context;
};

// Built in the module's own storage and never destroyed: loads can run during
// static destruction, and a heap object would outlive the module's last
// pointer to it once the module is unloaded.
ModuleContext& TheModuleContext() {
  alignas(ModuleContext) static unsigned char storage[sizeof(ModuleContext)];
  static ModuleContext* module = new (storage) ModuleContext;
  return *module;
}

}  // namespace

CActCtx::CActCtx(HMODULE module) {
  if (module == nullptr) return;
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
  request.lpSource = path;
  request.lpResourceName = MAKEINTRESOURCEW(ISOLATIONAWARE_MANIFEST_RESOURCE_ID);
  request.hModule = module;
  m_hActCtx = CreateActCtxW(&request);
}

CActCtx::CActCtx(CActCtx&& other) noexcept : m_hActCtx(std::exchange(other.m_hActCtx, INVALID_HANDLE_VALUE)) {}

CActCtx& CActCtx::operator=(CActCtx&& other) noexcept {
  std::swap(m_hActCtx, other.m_hActCtx);
  return *this;
}

CActCtx::~CActCtx() {
  if (IsValid()) ReleaseActCtx(m_hActCtx);
}

CActCtxActivation::CActCtxActivation(HANDLE context)
    : m_active(context != INVALID_HANDLE_VALUE && ActivateActCtx(context, &m_cookie)) {}

CActCtxActivation::~CActCtxActivation() {
  if (m_active) DeactivateActCtx(0, m_cookie);
}

void OfferModuleManifest(HMODULE module) {
  ModuleContext& m = TheModuleContext();
  std::lock_guard guard(m.lock);
  if (!m.context.IsValid()) m.context = CActCtx(module);
}

HANDLE ModuleActCtx() {
  ModuleContext& m = TheModuleContext();
  std::lock_guard guard(m.lock);
  return m.context.Get();
}

HMODULE LoadLibraryInModuleActCtx(LPCWSTR file_name, DWORD flags) {
  CActCtxActivation activation(ModuleActCtx());
  return LoadLibraryExW(file_name, nullptr, flags);
}

}  // namespace Qvpf
