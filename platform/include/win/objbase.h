// The component object model's library: per-thread initialisation and the
// creation of objects of registered classes.
#pragma once

#include "types.h"
#include "unknwn.h"
#include "winerror.h"

// Where an object of a class may run; only in-process servers exist here.
enum CLSCTX : DWORD {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10,
};

#ifndef CO_E_NOTINITIALIZED
#define CO_E_NOTINITIALIZED (static_cast<HRESULT>(0x800401F0L))
#endif

// Counted per thread: S_OK for the first call of a thread, S_FALSE for each
// further one. Every successful call is matched by one CoUninitialize.
HRESULT CoInitialize(LPVOID reserved);
// Undoes one CoInitialize of the calling thread; nothing without one.
void CoUninitialize();
// A new object of the class in *object, holding one reference, when the
// class is registered as an in-process server and the object has the
// interface. E_POINTER for a null object; CO_E_NOTINITIALIZED on a thread
// without CoInitialize; CLASS_E_NOAGGREGATION with an outer object;
// REGDB_E_CLASSNOTREG for a class not registered for the context;
// E_NOINTERFACE for an interface the object lacks. *object is null on every
// failure. The XML classes of msxml6.h are always there; the credential
// tool's class (win/credentialtool.h) is there when its program is
// registered as the class's local server; the shell's file dialogs
// (win/shobjidl.h) are always there; no other class is registered
// unless a test registers one (win/testing.h).
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object);

// Memory that one side of a COM call allocates and the other frees: null
// when the size cannot be had (a size of 0 gives a block of its own).
LPVOID CoTaskMemAlloc(SIZE_T size);
// Frees a block of CoTaskMemAlloc; nothing for null.
void CoTaskMemFree(LPVOID block);
