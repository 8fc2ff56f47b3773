// The activation context of a module's isolation manifest (resource 2 of type
// 24): the plug-in's module loads and windows run under it so that its
// controls are the common controls of version 6.
#pragma once

#include <win/actctxapi.h>

namespace Qvpf {

// Owns one reference on a context; invalid (INVALID_HANDLE_VALUE) when the
// module has no usable manifest.
class CActCtx {
 public:
  CActCtx() = default;
  // The context of the module's manifest resource 2, read from the module
  // itself and its own file.
  explicit CActCtx(HMODULE module);
  CActCtx(CActCtx&& other) noexcept;
  CActCtx& operator=(CActCtx&& other) noexcept;
  CActCtx(const CActCtx&) = delete;
  CActCtx& operator=(const CActCtx&) = delete;
  ~CActCtx();

  bool IsValid() const { return m_hActCtx != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_hActCtx; }

 private:
  HANDLE m_hActCtx = INVALID_HANDLE_VALUE;
};

// Keeps a context active on this thread for its scope; an invalid context
// leaves the thread's contexts as they are.
class CActCtxActivation {
 public:
  explicit CActCtxActivation(HANDLE context);
  CActCtxActivation(const CActCtxActivation&) = delete;
  CActCtxActivation& operator=(const CActCtxActivation&) = delete;
  ~CActCtxActivation();

 private:
  ULONG_PTR m_cookie = 0;
  bool m_active = false;
};

// The process's context of the plug-in module: made from the first module
// offered that carries the manifest, kept until the process ends.
// INVALID_HANDLE_VALUE before then.
void OfferModuleManifest(HMODULE module);
HANDLE ModuleActCtx();
// LoadLibraryExW under the module's context.
HMODULE LoadLibraryInModuleActCtx(LPCWSTR file_name, DWORD flags);

}  // namespace Qvpf
