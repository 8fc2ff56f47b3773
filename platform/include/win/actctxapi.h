// Activation contexts: the side-by-side assemblies a module's manifest names,
// made active on a thread around the calls that load modules or create
// windows. The only assembly that changes anything is version 6.0.0.0 of the
// common controls: windows created while a context that names it is active are
// version-6 controls.
#pragma once

#include <cstddef>

#include "types.h"
#include "winbase.h"

#define ACTCTX_FLAG_PROCESSOR_ARCHITECTURE_VALID 0x00000001
#define ACTCTX_FLAG_LANGID_VALID 0x00000002
#define ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID 0x00000004
#define ACTCTX_FLAG_RESOURCE_NAME_VALID 0x00000008
#define ACTCTX_FLAG_SET_PROCESS_DEFAULT 0x00000010
#define ACTCTX_FLAG_APPLICATION_NAME_VALID 0x00000020
#define ACTCTX_FLAG_HMODULE_VALID 0x00000080

#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1
#define ISOLATIONAWARE_MANIFEST_RESOURCE_ID 2

#define DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION 0x00000001

#ifndef ERROR_SXS_CANT_GEN_ACTCTX
#define ERROR_SXS_CANT_GEN_ACTCTX 14001L
#endif
#ifndef ERROR_SXS_EARLY_DEACTIVATION
#define ERROR_SXS_EARLY_DEACTIVATION 14084L
#endif
#ifndef ERROR_SXS_INVALID_DEACTIVATION
#define ERROR_SXS_INVALID_DEACTIVATION 14085L
#endif

// The version a common control answers: 6 when it was created under a
// context naming the common controls of version 6, else 5.
#ifndef CCM_GETVERSION
#define CCM_FIRST 0x2000
#define CCM_GETVERSION (CCM_FIRST + 0x8)
#endif

struct ACTCTXW {
  ULONG cbSize;
  DWORD dwFlags;
  LPCWSTR lpSource;
  USHORT wProcessorArchitecture;
  LANGID wLangId;
  LPCWSTR lpAssemblyDirectory;
  LPCWSTR lpResourceName;
  LPCWSTR lpApplicationName;
  HMODULE hModule;
};
using PACTCTXW = ACTCTXW*;
using PCACTCTXW = const ACTCTXW*;
static_assert(sizeof(ACTCTXW) == 56);
static_assert(offsetof(ACTCTXW, lpSource) == 8 && offsetof(ACTCTXW, wLangId) == 18);
static_assert(offsetof(ACTCTXW, lpResourceName) == 32 && offsetof(ACTCTXW, hModule) == 48);

// A context from the manifest resource of a module: `hModule` with
// ACTCTX_FLAG_HMODULE_VALID, else the module file `lpSource` loaded as data;
// the resource is `lpResourceName` with ACTCTX_FLAG_RESOURCE_NAME_VALID, else
// id 1. INVALID_HANDLE_VALUE with the error of the resource search
// (ERROR_RESOURCE_TYPE_NOT_FOUND for a module without a manifest),
// ERROR_SXS_CANT_GEN_ACTCTX for a manifest that is not well formed, or
// ERROR_INVALID_PARAMETER. The context holds one reference.
HANDLE CreateActCtxW(PCACTCTXW act_ctx);
void AddRefActCtx(HANDLE act_ctx);
// Drops one reference; the context goes with the last one that is neither
// held nor active on a thread.
void ReleaseActCtx(HANDLE act_ctx);
// Pushes the context on the calling thread's stack of active contexts; the
// cookie names this activation. A null context activates the process default.
BOOL ActivateActCtx(HANDLE act_ctx, ULONG_PTR* cookie);
// Pops the activation of `cookie`, which must be the thread's innermost one
// (ERROR_SXS_EARLY_DEACTIVATION otherwise, unless the flag forces the pop of
// the inner ones too); an unknown cookie gives ERROR_SXS_INVALID_DEACTIVATION.
BOOL DeactivateActCtx(DWORD flags, ULONG_PTR cookie);
// The thread's innermost active context with one more reference, or null
// when none is active.
BOOL GetCurrentActCtx(HANDLE* act_ctx);
