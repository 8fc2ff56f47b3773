// The calling thread's active context as the window manager and the common
// dialogs see it.
#include "ui/activation_context.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <win/actctxapi.h>
#include <win/libloaderapi.h>
#include <win/resourceapi.h>

#include "base/fail.h"

namespace {

// Keeps activation contexts as reference-counted entries in a table shared by the threads, and the
// activated ones on a stack of each thread. CreateActCtxW reads a manifest resource, reduces it to
// whether it names the version 6 common controls, and has Hold enter the result under a new
// handle. ActivateActCtx pushes that result with a cookie, DeactivateActCtx unwinds by cookie, and
// ActiveCommonControlsVersion reads the top. The table needs its lock; the stacks are thread_local
// and need none.
struct Context {
  bool common_controls_6 = false;
};

struct Contexts {
  std::mutex lock;
  ULONG_PTR next = 0x7AC0;
  std::map<HANDLE, std::pair<unsigned, std::shared_ptr<const Context>>> held;  // references, context
};

Contexts& Table() {
  // Not deleted, so the table stays usable while static destructors run at exit.
  static Contexts* contexts = new Contexts;
  return *contexts;
}

struct Activation {
  ULONG_PTR cookie;
  HANDLE handle;
  std::shared_ptr<const Context> context;  // alive while active even when released
};

thread_local std::vector<Activation> active;
// Starts at 1, so a cookie of 0 matches no activation. Threads count separately, so a cookie has
// meaning only on the thread that got it.
thread_local ULONG_PTR next_cookie = 1;

bool IsElement(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool AttributeIs(xmlNode* node, const char* name, const char* value) {
  // xmlGetProp returns a copy the caller must free, or null for a missing attribute, which counts
  // as no match.
  xmlChar* text = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  const bool same = text && std::strcmp(reinterpret_cast<const char*>(text), value) == 0;
  xmlFree(text);
  return same;
}

// A dependency on the common controls of version 6: <dependency>
// <dependentAssembly><assemblyIdentity name=... version="6.0.0.0"/>.
bool NamesCommonControls6(xmlNode* node) {
  for (; node; node = node->next) {
    if (!IsElement(node, "assemblyIdentity")) {
      if (NamesCommonControls6(node->children)) return true;
      continue;
    }
    if (node->parent && IsElement(node->parent, "dependentAssembly") &&
        AttributeIs(node, "name", "Microsoft.Windows.Common-Controls") && AttributeIs(node, "version", "6.0.0.0"))
      return true;
  }
  return false;
}

// Null when the manifest is not an assembly document.
std::shared_ptr<const Context> ParseManifest(const BYTE* bytes, DWORD size) {
  xmlDoc* document = xmlReadMemory(reinterpret_cast<const char*>(bytes), static_cast<int>(size), "manifest.xml",
                                   nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!document) return nullptr;
  std::shared_ptr<Context> context;
  xmlNode* root = xmlDocGetRootElement(document);
  if (root && IsElement(root, "assembly")) {
    // An assembly without the dependency still gets a context, with the flag false; null is kept
    // for input that is no assembly.
    context = std::make_shared<Context>();
    context->common_controls_6 = NamesCommonControls6(root->children);
  }
  xmlFreeDoc(document);
  return context;
}

// The manifest's context of a module; null with the last error set.
std::shared_ptr<const Context> ContextOfModule(HMODULE module, LPCWSTR resource_name) {
  HRSRC resource = FindResourceW(module, resource_name, RT_MANIFEST);
  // FindResourceW's own error stays set here; a resource that cannot be loaded or parsed gets the
  // error below.
  if (!resource) return nullptr;
  const DWORD size = SizeofResource(module, resource);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  auto context = bytes ? ParseManifest(bytes, size) : nullptr;
  if (!context) SetLastError(ERROR_SXS_CANT_GEN_ACTCTX);
  return context;
}

HANDLE Hold(std::shared_ptr<const Context> context) {
  Contexts& t = Table();
  std::lock_guard guard(t.lock);
  HANDLE handle = reinterpret_cast<HANDLE>(t.next);
  // Handles are numbers, not pointers: 0x7AC0, then 0x7AC4. They are not handed out again, so a
  // released handle cannot come to name a later context.
  t.next += 4;
  t.held[handle] = {1, std::move(context)};
  return handle;
}

std::shared_ptr<const Context> Held(HANDLE handle) {
  Contexts& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.held.find(handle);
  // The returned copy keeps the context alive after the lock is dropped, even if another thread
  // releases the handle.
  return it == t.held.end() ? nullptr : it->second.second;
}

// The fields a request's flags use must lie within its size: older callers
// pass the shorter structures of their time.
bool IsWellSized(const ACTCTXW& request) {
  // The offset of the member after the last one needed is the smallest size accepted.
  const auto has = [&](size_t end) { return request.cbSize >= end; };
  return has(offsetof(ACTCTXW, wProcessorArchitecture)) &&
         (!(request.dwFlags & ACTCTX_FLAG_RESOURCE_NAME_VALID) || has(offsetof(ACTCTXW, lpApplicationName))) &&
         (!(request.dwFlags & ACTCTX_FLAG_HMODULE_VALID) || has(sizeof(ACTCTXW)));
}

}  // namespace

HANDLE CreateActCtxW(PCACTCTXW act_ctx) {
  if (!act_ctx || !IsWellSized(*act_ctx)) return qvplat::Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  const bool by_handle = (act_ctx->dwFlags & ACTCTX_FLAG_HMODULE_VALID) != 0;
  if (by_handle ? !act_ctx->hModule : !act_ctx->lpSource)
    return qvplat::Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  LPCWSTR name = (act_ctx->dwFlags & ACTCTX_FLAG_RESOURCE_NAME_VALID)
                     ? act_ctx->lpResourceName
                     : MAKEINTRESOURCEW(CREATEPROCESS_MANIFEST_RESOURCE_ID);
  HMODULE module = by_handle ? act_ctx->hModule : LoadLibraryExW(act_ctx->lpSource, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return INVALID_HANDLE_VALUE;
  auto context = ContextOfModule(module, name);
  // The context holds nothing of the module's memory, so the module can go. FreeLibrary may change
  // the last error, hence saving it around the call.
  if (!by_handle) {
    const DWORD error = GetLastError();
    FreeLibrary(module);
    SetLastError(error);
  }
  return context ? Hold(std::move(context)) : INVALID_HANDLE_VALUE;
}

void AddRefActCtx(HANDLE act_ctx) {
  Contexts& t = Table();
  std::lock_guard guard(t.lock);
  if (auto it = t.held.find(act_ctx); it != t.held.end()) ++it->second.first;
}

void ReleaseActCtx(HANDLE act_ctx) {
  Contexts& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.held.find(act_ctx);
  // Dropping the last reference removes the handle only; activations own a share of the context.
  if (it != t.held.end() && !--it->second.first) t.held.erase(it);
}

BOOL ActivateActCtx(HANDLE act_ctx, ULONG_PTR* cookie) {
  if (!cookie || act_ctx == INVALID_HANDLE_VALUE) return qvplat::FailWith(ERROR_INVALID_PARAMETER);
  // A null handle is valid and pushes an activation without a context, which hides the outer ones
  // until it is deactivated.
  auto context = act_ctx ? Held(act_ctx) : nullptr;
  if (act_ctx && !context) return qvplat::FailWith(ERROR_INVALID_PARAMETER);
  *cookie = next_cookie++;
  active.push_back({*cookie, act_ctx, std::move(context)});
  return TRUE;
}

BOOL DeactivateActCtx(DWORD flags, ULONG_PTR cookie) {
  auto it = active.begin();
  while (it != active.end() && it->cookie != cookie) ++it;
  if (it == active.end()) return qvplat::FailWith(ERROR_SXS_INVALID_DEACTIVATION);
  if (it + 1 != active.end() && !(flags & DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION))
    return qvplat::FailWith(ERROR_SXS_EARLY_DEACTIVATION);
  // Takes everything above the found activation too: with cookies 1, 2, 3 active, forcing out 2
  // leaves only 1.
  active.erase(it, active.end());
  return TRUE;
}

BOOL GetCurrentActCtx(HANDLE* act_ctx) {
  if (!act_ctx) return qvplat::FailWith(ERROR_INVALID_PARAMETER);
  *act_ctx = nullptr;
  if (active.empty() || !active.back().context) return TRUE;
  const Activation& top = active.back();
  Contexts& t = Table();
  std::lock_guard guard(t.lock);
  // If the handle was released while active, this makes a fresh entry with count 0; the next line
  // raises it to 1 and restores the context. Either way the caller gets a reference to release.
  auto& entry = t.held[top.handle];
  if (!entry.first++) entry.second = top.context;
  *act_ctx = top.handle;
  return TRUE;
}

namespace qvplat::ui {

DWORD ActiveCommonControlsVersion() {
  return !active.empty() && active.back().context && active.back().context->common_controls_6 ? 6 : 5;
}

}  // namespace qvplat::ui
