// The core printer driver's helper interfaces, as the plug-ins call them:
// the features and options of the core driver's own printer description,
// its font substitution table and, under the PostScript core, the typed
// attributes of that description.
#pragma once

#include "types.h"
#include "unknwn.h"
#include "winerror.h"
#include "wingdi.h"

struct IStream;

// The core driver's DEVMODE requests to a plug-in (IOemUI::DevMode and the
// rendering plug-in's own entry).
#define OEMDM_SIZE 1u
#define OEMDM_DEFAULT 2u
#define OEMDM_CONVERT 3u
#define OEMDM_MERGE 4u

// The request block of a DEVMODE request: the public DEVMODEs are the
// core's whole ones; the private parts are the plug-in's own, cbBufSize
// bytes at pOEMDMOut.
struct OEMDMPARAM {
  DWORD cbSize;
  PVOID pdriverobj;
  HANDLE hPrinter;
  HANDLE hModule;
  PDEVMODEW pPublicDMIn;
  PDEVMODEW pPublicDMOut;
  PVOID pOEMDMIn;
  PVOID pOEMDMOut;
  DWORD cbBufSize;
};
using POEMDMPARAM = OEMDMPARAM*;
static_assert(sizeof(OEMDMPARAM) == 72);

// A feature keyword and one of its option keywords (narrow text).
struct PRINT_FEATURE_OPTION {
  LPCSTR pszFeature;
  LPCSTR pszOption;
};
using PPRINT_FEATURE_OPTION = PRINT_FEATURE_OPTION*;

// The data type of an attribute value.
enum EATTRIBUTE_DATATYPE : DWORD {
  kADT_BOOL = 1,     // one byte, 1 true, 0 false
  kADT_INT = 2,      // 4-byte signed
  kADT_DWORD = 4,    // 4-byte unsigned
  kADT_ASCII = 5,    // narrow text; the size counts the terminating NUL
  kADT_UNICODE = 6,  // wide text; size in bytes, counting the terminating NUL
  kADT_BINARY = 7,   // bytes; the size has no terminator
  kADT_SIZE = 8,     // two 4-byte signed values: width, height
  kADT_RECT = 9,     // four 4-byte signed values: left, top, right, bottom
};

// Result code of SetOptions: every pair was set without a conflict.
#define SETOPTIONS_RESULT_NO_CONFLICT 0u

// {A89EC53E-3905-49C6-9C1A-C0A88117FDB6}
inline constexpr IID IID_IPrintCoreHelper = {
    0xA89EC53E, 0x3905, 0x49C6, {0x9C, 0x1A, 0xC0, 0xA8, 0x81, 0x17, 0xFD, 0xB6}};
// {7E8E51D6-E5EE-4426-817B-958B9444EB79}
inline constexpr IID IID_IPrintCoreHelperUni = {
    0x7E8E51D6, 0xE5EE, 0x4426, {0x81, 0x7B, 0x95, 0x8B, 0x94, 0x44, 0xEB, 0x79}};
// {C2C14F6F-95D3-4D63-96CF-6BD9E6C907C2}
inline constexpr IID IID_IPrintCoreHelperPS = {
    0xC2C14F6F, 0x95D3, 0x4D63, {0x96, 0xCF, 0x6B, 0xD9, 0xE6, 0xC9, 0x07, 0xC2}};

struct IPrintCoreHelper : IUnknown {
  // The current option of a feature; the keyword belongs to the core driver
  // and stays valid while the helper lives.
  virtual HRESULT STDMETHODCALLTYPE GetOption(const DEVMODEW* devmode, DWORD devmode_size, LPCSTR feature,
                                              LPCSTR* option) = 0;
  // Sets the pairs (with the core driver resolving conflicts when asked);
  // answers how many pairs were written and a SETOPTIONS_RESULT_ code.
  virtual HRESULT STDMETHODCALLTYPE SetOptions(DEVMODEW* devmode, DWORD devmode_size, BOOL resolve_conflicts,
                                               const PRINT_FEATURE_OPTION* pairs, DWORD pair_count,
                                               DWORD* pairs_written, DWORD* result) = 0;
  // The options of a feature that the current settings rule out.
  virtual HRESULT STDMETHODCALLTYPE EnumConstrainedOptions(const DEVMODEW* devmode, DWORD devmode_size, LPCSTR feature,
                                                           LPCSTR** options, DWORD* count) = 0;
  // The current settings that rule out an option.
  virtual HRESULT STDMETHODCALLTYPE WhyConstrained(const DEVMODEW* devmode, DWORD devmode_size, LPCSTR feature,
                                                   LPCSTR option, const PRINT_FEATURE_OPTION** constraints,
                                                   DWORD* count) = 0;
  // The feature keywords; the array belongs to the core driver.
  virtual HRESULT STDMETHODCALLTYPE EnumFeatures(LPCSTR** features, DWORD* count) = 0;
  // The option keywords of a feature; the array belongs to the core driver.
  virtual HRESULT STDMETHODCALLTYPE EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count) = 0;
  // The device font that replaces a TrueType face, null when none does.
  virtual HRESULT STDMETHODCALLTYPE GetFontSubstitution(LPCWSTR truetype_font, LPCWSTR* device_font) = 0;
  // Replaces a TrueType face by a device font; a null device font removes
  // the substitution.
  virtual HRESULT STDMETHODCALLTYPE SetFontSubstitution(LPCWSTR truetype_font, LPCWSTR device_font) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateInstanceOfMSXMLObject(REFCLSID clsid, IUnknown* outer, DWORD context,
                                                                REFIID riid, void** object) = 0;

 protected:
  ~IPrintCoreHelper() = default;
};

struct IPrintCoreHelperUni : IPrintCoreHelper {
  virtual HRESULT STDMETHODCALLTYPE CreateGDLSnapshot(DEVMODEW* devmode, DWORD devmode_size, DWORD flags,
                                                      IStream** snapshot) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateDefaultGDLSnapshot(DWORD flags, IStream** snapshot) = 0;

 protected:
  ~IPrintCoreHelperUni() = default;
};

// The attribute getters copy the value into the caller's buffer: *needed is
// the value's size; E_OUTOFMEMORY when data is null or size is smaller.
struct IPrintCoreHelperPS : IPrintCoreHelper {
  virtual HRESULT STDMETHODCALLTYPE GetGlobalAttribute(LPCSTR attribute, DWORD* type, BYTE* data, DWORD size,
                                                       DWORD* needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, BYTE* data,
                                                        DWORD size, DWORD* needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                                       BYTE* data, DWORD size, DWORD* needed) = 0;

 protected:
  ~IPrintCoreHelperPS() = default;
};
