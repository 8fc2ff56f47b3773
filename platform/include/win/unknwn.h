// The root interface of the component object model: identity by interface
// identifier and lifetime by reference count.
#pragma once

#include "types.h"
#include "winerror.h"

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
  // S_OK and a new reference in *object when the object has the interface;
  // E_NOINTERFACE and null otherwise; E_POINTER for a null object.
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  // The new reference count.
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  // The new reference count; the object is gone when it reaches 0.
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The maker of a class's objects, as an in-process server hands it out.
struct IClassFactory : IUnknown {
  // A new object of the class in *object, asked for `riid`;
  // CLASS_E_NOAGGREGATION with an outer object.
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  // Keeps the server loaded while locked.
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The class-object export of an in-process server.
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);
// Its unload query: S_OK when no object and no lock is left.
using LPFNCANUNLOADNOW = HRESULT (*)();
