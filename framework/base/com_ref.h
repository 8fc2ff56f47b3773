// Owned COM references and system strings: released and freed when they go
// out of scope, handed over with release().
#pragma once

#include <memory>

#include <win/oleauto.h>
#include <win/unknwn.h>

namespace Qvpf {

template <typename Interface>
struct ComReleaser {
  void operator()(Interface* object) const { object->Release(); }
};
template <typename Interface>
using ComRef = std::unique_ptr<Interface, ComReleaser<Interface>>;

struct BstrFreer {
  void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using BstrRef = std::unique_ptr<OLECHAR, BstrFreer>;

// Releases a held interface, if any, and forgets it.
template <typename Interface>
void ReleaseInterface(Interface*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// The interface `riid` of `object` as `Interface`; null when it has none.
template <typename Interface>
ComRef<Interface> QueryAs(IUnknown* object, REFIID riid) {
  void* answer = nullptr;
  if (!object || FAILED(object->QueryInterface(riid, &answer))) return nullptr;
  return ComRef<Interface>(static_cast<Interface*>(answer));
}

}  // namespace Qvpf
