// The core printer driver's interfaces with its plug-ins: the helper
// interfaces the plug-ins call (the features and options of the core
// driver's own printer description, its font substitution table and, under
// the PostScript core, the typed attributes of that description), the
// rendering plug-in's interface the core calls (IPrintOemUni3 and its
// bases, in one slot order shared by both sides), the driver services the
// core publishes to it, the device object that names a PDEV, and the
// user-interface plug-in's interface (IPrintOemUI2) with the core's UI
// services (IPrintCoreUI2) and the blocks the sheet calls hand over.
#pragma once

#include <cstddef>

#include "compstui.h"
#include "oleauto.h"
#include "types.h"
#include "unknwn.h"
#include "winddi.h"
#include "winerror.h"
#include "wingdi.h"

struct IStream;
struct IXMLDOMDocument2;

// The core driver's DEVMODE requests to a plug-in (IOemUI::DevMode and the
// rendering plug-in's own entry).
#define OEMDM_SIZE 1u
#define OEMDM_DEFAULT 2u
#define OEMDM_CONVERT 3u
#define OEMDM_MERGE 4u

// The spooler's printer events a UI plug-in's PrinterEvent is given.
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4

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

// ---- The rendering plug-in's interface -------------------------------------

// The class the core asks a rendering plug-in's DllGetClassObject for.
// {6D6ABF26-9F38-11D1-882A-00C04FB961EC}
inline constexpr CLSID CLSID_OEMRENDER = {0x6D6ABF26, 0x9F38, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
// {4E4A7747-BC76-4AED-ACC8-C76AF22AAD43}
inline constexpr IID IID_IPrintOemUni3 = {0x4E4A7747, 0xBC76, 0x4AED, {0xAC, 0xC8, 0xC7, 0x6A, 0xF2, 0x2A, 0xAD, 0x43}};
// {D67EBBF1-78BF-11D1-9480-00A0C90640B8}
inline constexpr IID IID_IPrintOemDriverUni = {
    0xD67EBBF1, 0x78BF, 0x11D1, {0x94, 0x80, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};

// GetInfo modes.
#define OEMGI_GETSIGNATURE 1u
#define OEMGI_GETINTERFACEVERSION 2u
#define OEMGI_GETVERSION 3u
#define OEMGI_GETPUBLISHERINFO 4u
#define OEMGI_GETREQUESTEDHELPERINTERFACES 5u
// Bits of the requested helper interfaces (OEMGI_GETREQUESTEDHELPERINTERFACES).
#define OEMPUBLISH_DEFAULT 0u
#define OEMPUBLISH_IPRINTCOREHELPER 1u

// GetPDEVAdjustment types: the printable size at the buffer's third and
// fourth 32-bit values, the paper size at its first and second.
#define PDEV_ADJUST_PAPER_MARGIN_TYPE 8u
#define PDEV_ADJUST_PHYSICAL_PAPER_SIZE_TYPE 16u
// The interface version the core hands EnableDriver and a plug-in writes
// into the enable data's driver version.
#define PRINTER_OEMINTF_VERSION 0x00010000u

// The head of a plug-in's private DEVMODE part: its size, the plug-in's
// signature (GetInfo OEMGI_GETSIGNATURE) and its version.
struct OEM_DMEXTRAHEADER {
  DWORD dwSize;
  DWORD dwSignature;
  DWORD dwVersion;
};
static_assert(sizeof(OEM_DMEXTRAHEADER) == 12);

// The core's own procedures; this core hands none (null), its services are
// IPrintOemDriverUni.
struct DRVPROCS;
using PDRVPROCS = DRVPROCS*;
using PDEVOEM = PVOID;

// The core driver's device object of one PDEV, as it hands it to the
// plug-in: the plug-in's own PDEV (from EnablePDEV), the engine's device,
// the printer, and the job's DEVMODE with the plug-in's private part. The
// device surface's dhpdev points at it.
struct DEVOBJ {
  DWORD dwSize;
  PDEVOEM pdevOEM;
  HANDLE hEngine;
  HANDLE hPrinter;
  HANDLE hOEM;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;
  PDRVPROCS pDrvProcs;
};
using PDEVOBJ = DEVOBJ*;
static_assert(sizeof(DEVOBJ) == 64 && offsetof(DEVOBJ, pdevOEM) == 8 && offsetof(DEVOBJ, hEngine) == 16 &&
              offsetof(DEVOBJ, hPrinter) == 24 && offsetof(DEVOBJ, hOEM) == 32 && offsetof(DEVOBJ, pPublicDM) == 40 &&
              offsetof(DEVOBJ, pOEMDM) == 48 && offsetof(DEVOBJ, pDrvProcs) == 56);

// Structures of the callbacks a rendering plug-in of this package does not
// implement; only their pointers cross.
struct IPPARAMS;
struct OEMMEMORYUSAGE;
struct UNIFONTOBJ;
struct FINVOCATION;
using PIPPARAMS = IPPARAMS*;
using POEMMEMORYUSAGE = OEMMEMORYUSAGE*;
using PUNIFONTOBJ = UNIFONTOBJ*;
using PFINVOCATION = FINVOCATION*;

// Slots 4-5 of the plug-in's table.
struct IPrintOemCommon : IUnknown {
  // Signature, version or requested helpers into a 4-byte buffer; *needed
  // the size it takes.
  virtual HRESULT STDMETHODCALLTYPE GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) = 0;
  // The plug-in's private DEVMODE part: OEMDM_SIZE, _DEFAULT, _CONVERT, _MERGE.
  virtual HRESULT STDMETHODCALLTYPE DevMode(DWORD mode, POEMDMPARAM param) = 0;

 protected:
  ~IPrintOemCommon() = default;
};

// Slots 6-10.
struct IPrintOemEngine : IPrintOemCommon {
  // The plug-in's hooks into `enable_data` (its own table, valid until DisableDriver).
  virtual HRESULT STDMETHODCALLTYPE EnableDriver(DWORD driver_version, DWORD size, PDRVENABLEDATA enable_data) = 0;
  virtual HRESULT STDMETHODCALLTYPE DisableDriver() = 0;
  // The plug-in's PDEV of a device object into *pdev_oem; it fills the
  // GDIINFO and DEVINFO. `enable_data` is the core's own hook table.
  virtual HRESULT STDMETHODCALLTYPE EnablePDEV(PDEVOBJ devobj, PWSTR printer_name, ULONG pattern_count, HSURF* patterns,
                                               ULONG gdiinfo_size, GDIINFO* gdiinfo, ULONG devinfo_size,
                                               DEVINFO* devinfo, DRVENABLEDATA* enable_data, PDEVOEM* pdev_oem) = 0;
  virtual HRESULT STDMETHODCALLTYPE DisablePDEV(PDEVOBJ devobj) = 0;
  // Carries a running job from the old PDEV to the new; the old one is
  // disabled after.
  virtual HRESULT STDMETHODCALLTYPE ResetPDEV(PDEVOBJ old_devobj, PDEVOBJ new_devobj) = 0;

 protected:
  ~IPrintOemEngine() = default;
};

// Slots 11-26.
struct IPrintOemUni : IPrintOemEngine {
  // The core's services (IPrintOemDriverUni) or its helper (IPrintCoreHelperUni).
  virtual HRESULT STDMETHODCALLTYPE PublishDriverInterface(IUnknown* unknown) = 0;
  // S_OK when the plug-in implements the named optional method.
  virtual HRESULT STDMETHODCALLTYPE GetImplementedMethod(PSTR method_name) = 0;
  // The HOOK_* flags of the device-managed surface (a DWORD).
  virtual HRESULT STDMETHODCALLTYPE DriverDMS(PVOID devobj, PVOID buffer, DWORD size, PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE CommandCallback(PDEVOBJ devobj, DWORD callback_id, DWORD count, PDWORD params,
                                                    INT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE ImageProcessing(PDEVOBJ devobj, PBYTE source, PBITMAPINFOHEADER header,
                                                    PBYTE color_table, DWORD callback_id, PIPPARAMS params,
                                                    PBYTE* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FilterGraphics(PDEVOBJ devobj, PBYTE buffer, DWORD length) = 0;
  virtual HRESULT STDMETHODCALLTYPE Compression(PDEVOBJ devobj, PBYTE in, PBYTE out, DWORD in_length, DWORD out_length,
                                                INT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE HalftonePattern(PDEVOBJ devobj, PBYTE pattern, DWORD pattern_x, DWORD pattern_y,
                                                    DWORD pattern_count, DWORD callback_id, PBYTE resource,
                                                    DWORD resource_size) = 0;
  virtual HRESULT STDMETHODCALLTYPE MemoryUsage(PDEVOBJ devobj, POEMMEMORYUSAGE usage) = 0;
  virtual HRESULT STDMETHODCALLTYPE TTYGetInfo(PDEVOBJ devobj, DWORD info_index, PVOID output, DWORD size,
                                               DWORD* needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE DownloadFontHeader(PDEVOBJ devobj, PUNIFONTOBJ font, DWORD* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DownloadCharGlyph(PDEVOBJ devobj, PUNIFONTOBJ font, HGLYPH glyph, PDWORD width,
                                                      DWORD* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE TTDownloadMethod(PDEVOBJ devobj, PUNIFONTOBJ font, DWORD* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE OutputCharStr(PDEVOBJ devobj, PUNIFONTOBJ font, DWORD type, DWORD count,
                                                  PVOID glyphs) = 0;
  virtual HRESULT STDMETHODCALLTYPE SendFontCmd(PDEVOBJ devobj, PUNIFONTOBJ font, PFINVOCATION invocation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TextOutAsBitmap(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                                                    RECTL* extra, RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back,
                                                    POINTL* origin, MIX mix) = 0;

 protected:
  ~IPrintOemUni() = default;
};

// Slots 27-29.
struct IPrintOemUni2 : IPrintOemUni {
  // Bytes the core would send to the spooler, offered to the plug-in first.
  virtual HRESULT STDMETHODCALLTYPE WritePrinter(PDEVOBJ devobj, PVOID buffer, DWORD size, PDWORD written) = 0;
  virtual HRESULT STDMETHODCALLTYPE DownloadPattern(PDEVOBJ devobj, SURFOBJ* pattern, DWORD pattern_id,
                                                    DWORD* result) = 0;
  // Corrects the surface the core would make: PDEV_ADJUST_* types; *done
  // TRUE when the plug-in changed the buffer.
  virtual HRESULT STDMETHODCALLTYPE GetPDEVAdjustment(PDEVOBJ devobj, DWORD adjust_type, PVOID buffer, DWORD size,
                                                      BOOL* done) = 0;

 protected:
  ~IPrintOemUni2() = default;
};

// Slot 30: the last.
struct IPrintOemUni3 : IPrintOemUni2 {
  virtual HRESULT STDMETHODCALLTYPE DownloadPatternEx(PDEVOBJ devobj, SURFOBJ* pattern, DWORD pattern_id, DWORD flags,
                                                      DWORD* result) = 0;

 protected:
  ~IPrintOemUni3() = default;
};

// ---- The core driver's services to the rendering plug-in --------------------

struct IPrintOemDriverUni : IUnknown {
  // A setting of the core's own description by feature keyword.
  virtual HRESULT STDMETHODCALLTYPE DrvGetDriverSetting(PVOID driver_object, PCSTR feature, PVOID output, DWORD size,
                                                        PDWORD needed, PDWORD options_returned) = 0;
  // Bytes to the spooler job of the PDEV's document; *result the bytes taken.
  virtual HRESULT STDMETHODCALLTYPE DrvWriteSpoolBuf(PDEVOBJ devobj, PVOID buffer, DWORD size, DWORD* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DrvXMoveTo(PDEVOBJ devobj, INT x, DWORD flags, INT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DrvYMoveTo(PDEVOBJ devobj, INT y, DWORD flags, INT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DrvGetStandardVariable(PDEVOBJ devobj, DWORD index, PVOID buffer, DWORD size,
                                                           PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE DrvGetGPDData(PDEVOBJ devobj, DWORD type, PVOID input, PVOID buffer, DWORD size,
                                                  PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE DrvUniTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                                                  RECTL* extra, RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back,
                                                  POINTL* origin, MIX mix) = 0;
  // Bytes to the job when it is being aborted; `wait` milliseconds between pieces.
  virtual HRESULT STDMETHODCALLTYPE DrvWriteAbortBuf(PDEVOBJ devobj, PVOID buffer, DWORD size, DWORD wait) = 0;

 protected:
  ~IPrintOemDriverUni() = default;
};

// ---- The user-interface plug-in's interface --------------------------------

// The classes a user-interface plug-in's DllGetClassObject serves: the plug-in
// object and the print-ticket provider.
// {ABCE80D7-9F46-11D1-882A-00C04FB961EC}
inline constexpr CLSID CLSID_OEMUI = {0xABCE80D7, 0x9F46, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
// {91723892-45D2-48E2-9EC6-562379DAF992}
inline constexpr CLSID CLSID_OEMPTPROVIDER = {
    0x91723892, 0x45D2, 0x48E2, {0x9E, 0xC6, 0x56, 0x23, 0x79, 0xDA, 0xF9, 0x92}};
// {C6A7A9D0-774C-11D1-947F-00A0C90640B8}
inline constexpr IID IID_IPrintOemUI = {0xC6A7A9D0, 0x774C, 0x11D1, {0x94, 0x7F, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};
// {292515F9-B54B-489B-9275-BAB56821395E}
inline constexpr IID IID_IPrintOemUI2 = {0x292515F9, 0xB54B, 0x489B, {0x92, 0x75, 0xBA, 0xB5, 0x68, 0x21, 0x39, 0x5E}};
// {085CCFCA-3ADF-4C9E-B491-D851A6EDC997}
inline constexpr IID IID_IPrintCoreUI2 = {0x085CCFCA, 0x3ADF, 0x4C9E, {0xB4, 0x91, 0xD8, 0x51, 0xA6, 0xED, 0xC9, 0x97}};

// CommonUIProp modes: the document or the printer property pages.
#define OEMCUIP_DOCPROP 1u
#define OEMCUIP_PRNPROP 2u

// IPrintCoreUI2::SetOptions flags.
#define SETOPTIONS_FLAG_RESOLVE_CONFLICT 1u
#define SETOPTIONS_FLAG_KEEP_CONFLICT 2u

// The core driver's UI object of one sheet; the plug-in hands it back to
// the core's UI services.
struct OEMUIPROCS;
struct OEMUIOBJ {
  DWORD cbSize;
  OEMUIPROCS* pOemUIProcs;
};
using POEMUIOBJ = OEMUIOBJ*;
static_assert(sizeof(OEMUIOBJ) == 16 && offsetof(OEMUIOBJ, pOemUIProcs) == 8);

struct OEMCUIPPARAM;
using POEMCUIPPARAM = OEMCUIPPARAM*;
using OEMCUIPCALLBACK = LONG(CALLBACK*)(PCPSUICBPARAM, POEMCUIPPARAM);

// The block of CommonUIProp: the core's own items and the plug-in's.
struct OEMCUIPPARAM {
  DWORD cbSize;
  POEMUIOBJ poemuiobj;
  HANDLE hPrinter;
  PWSTR pPrinterName;
  HANDLE hModule;
  HANDLE hOEMHeap;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;
  DWORD dwFlags;
  POPTITEM pDrvOptItems;
  DWORD cDrvOptItems;
  POPTITEM pOEMOptItems;
  DWORD cOEMOptItems;
  PVOID pOEMUserData;
  OEMCUIPCALLBACK OEMCUIPCallback;
};
static_assert(sizeof(OEMCUIPPARAM) == 120 && offsetof(OEMCUIPPARAM, pPublicDM) == 48 &&
              offsetof(OEMCUIPPARAM, dwFlags) == 64 && offsetof(OEMCUIPPARAM, pOEMOptItems) == 88 &&
              offsetof(OEMCUIPPARAM, cOEMOptItems) == 96 && offsetof(OEMCUIPPARAM, OEMCUIPCallback) == 112);

// The init parameter of the sheet calls' PROPSHEETUI_INFO.
struct OEMUIPSPARAM {
  DWORD cbSize;
  POEMUIOBJ poemuiobj;
  HANDLE hPrinter;
  PWSTR pPrinterName;
  HANDLE hModule;
  HANDLE hOEMHeap;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;
  PVOID pOEMUserData;
  DWORD dwFlags;
  PVOID pOemEntry;
};
using POEMUIPSPARAM = OEMUIPSPARAM*;
static_assert(sizeof(OEMUIPSPARAM) == 88 && offsetof(OEMUIPSPARAM, hPrinter) == 16 &&
              offsetof(OEMUIPSPARAM, pPublicDM) == 48 && offsetof(OEMUIPSPARAM, pOEMDM) == 56 &&
              offsetof(OEMUIPSPARAM, dwFlags) == 72 && offsetof(OEMUIPSPARAM, pOemEntry) == 80);

struct DEVQUERYPRINT_INFO;
using PDEVQUERYPRINT_INFO = DEVQUERYPRINT_INFO*;

// Slots 4-18 of the plug-in's table (slots 4-5 are IPrintOemCommon's).
struct IPrintOemUI : IPrintOemCommon {
  // The core's helper (IPrintCoreHelperPS or IPrintCoreHelperUni), then its
  // UI services (IPrintCoreUI2).
  virtual HRESULT STDMETHODCALLTYPE PublishDriverInterface(IUnknown* unknown) = 0;
  virtual HRESULT STDMETHODCALLTYPE CommonUIProp(DWORD mode, POEMCUIPPARAM param) = 0;
  virtual LRESULT STDMETHODCALLTYPE DocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) = 0;
  virtual LRESULT STDMETHODCALLTYPE DevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) = 0;
  virtual HRESULT STDMETHODCALLTYPE DevQueryPrintEx(POEMUIOBJ uiobj, PDEVQUERYPRINT_INFO info, PDEVMODEW public_dm,
                                                    PVOID oem_dm) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeviceCapabilities(POEMUIOBJ uiobj, HANDLE printer, PWSTR device_name,
                                                       WORD capability, PVOID output, PDEVMODEW public_dm, PVOID oem_dm,
                                                       DWORD old_result, DWORD* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE UpgradePrinter(DWORD level, PBYTE driver_upgrade_info) = 0;
  virtual HRESULT STDMETHODCALLTYPE PrinterEvent(PWSTR printer_name, INT driver_event, DWORD flags, LPARAM lparam) = 0;
  virtual HRESULT STDMETHODCALLTYPE DriverEvent(DWORD driver_event, DWORD level, LPBYTE driver_info, LPARAM lparam) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryColorProfile(HANDLE printer, POEMUIOBJ uiobj, PDEVMODEW public_dm,
                                                      PVOID oem_dm, ULONG query_mode, VOID* profile_data,
                                                      ULONG* profile_size, FLONG* profile_flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE FontInstallerDlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
  virtual HRESULT STDMETHODCALLTYPE UpdateExternalFonts(HANDLE printer, HANDLE heap, PWSTR cartridges) = 0;

 protected:
  ~IPrintOemUI() = default;
};

// Slots 19-21: the last.
struct IPrintOemUI2 : IPrintOemUI {
  // `attribute_info` is the spooler's ATTRIBUTE_INFO_ block of `level`.
  virtual HRESULT STDMETHODCALLTYPE QueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level,
                                                       LPBYTE attribute_info) = 0;
  virtual HRESULT STDMETHODCALLTYPE HideStandardUI(DWORD mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE DocumentEvent(HANDLE printer, HDC hdc, INT escape, ULONG in_size, PVOID in,
                                                  ULONG out_size, PVOID out, INT* result) = 0;

 protected:
  ~IPrintOemUI2() = default;
};

// ---- The print-ticket provider ------------------------------------------------

// {BCF5E011-F60A-49FF-AB2F-E06F4ABDF281}
inline constexpr IID IID_IPrintOemPrintTicketProvider = {
    0xBCF5E011, 0xF60A, 0x49FF, {0xAB, 0x2F, 0xE0, 0x6F, 0x4A, 0xBD, 0xF2, 0x81}};

// BindPrinter's options for the core driver.
enum OEMPTOPTS : DWORD {
  OEMPT_DEFAULT = 0,
  OEMPT_NOSNAPSHOT = 1,
};
using POEMPTOPTS = OEMPTOPTS*;

// ValidatePrintTicket: the ticket holds no conflict.
#define S_PT_NO_CONFLICT (static_cast<HRESULT>(0x00040001L))
// BindPrinter: a print-schema version the provider does not speak.
#define E_VERSION_NOT_SUPPORTED (static_cast<HRESULT>(0x80040001L))

// The plug-in's part in turning print tickets into DEVMODEs and back. The
// documents belong to the core driver; the arrays and strings handed out
// are the caller's (CoTaskMemFree, SysFreeString).
struct IPrintOemPrintTicketProvider : IUnknown {
  // The print-schema versions the provider speaks, in a CoTaskMemAlloc array.
  virtual HRESULT STDMETHODCALLTYPE GetSupportedVersions(HANDLE printer, INT* versions[], INT* count) = 0;
  // Binds the provider to the printer for one version; answers the options
  // and the private namespaces it declares.
  virtual HRESULT STDMETHODCALLTYPE BindPrinter(HANDLE printer, INT version, POEMPTOPTS options, INT* namespace_count,
                                                BSTR** namespaces) = 0;
  // The core driver's helper (IPrintCoreHelperUni or IPrintCoreHelperPS).
  virtual HRESULT STDMETHODCALLTYPE PublishPrintTicketHelperInterface(IUnknown* helper) = 0;
  // The namespace of the driver's private features.
  virtual HRESULT STDMETHODCALLTYPE QueryDeviceDefaultNamespace(BSTR* default_namespace) = 0;
  // The provider's part of a DEVMODE the core built from the ticket.
  virtual HRESULT STDMETHODCALLTYPE ConvertPrintTicketToDevMode(IXMLDOMDocument2* ticket, ULONG devmode_size,
                                                                PDEVMODEW devmode, ULONG private_size,
                                                                PVOID private_part) = 0;
  // The provider's part of a ticket the core built from the DEVMODE.
  virtual HRESULT STDMETHODCALLTYPE ConvertDevModeToPrintTicket(ULONG devmode_size, PDEVMODEW devmode,
                                                                ULONG private_size, PVOID private_part,
                                                                IXMLDOMDocument2* ticket) = 0;
  // The provider's part of the capabilities the core built for the ticket.
  virtual HRESULT STDMETHODCALLTYPE CompletePrintCapabilities(IXMLDOMDocument2* ticket,
                                                              IXMLDOMDocument2* capabilities) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExpandIntentOptions(IXMLDOMDocument2* ticket) = 0;
  // S_PT_NO_CONFLICT, or the kind of conflict the ticket holds.
  virtual HRESULT STDMETHODCALLTYPE ValidatePrintTicket(IXMLDOMDocument2* ticket) = 0;

 protected:
  ~IPrintOemPrintTicketProvider() = default;
};

// ---- The core driver's services to the user-interface plug-in ---------------

// Option lists cross as multi-strings of feature and option keywords; the
// sizes are in bytes and count the closing zero bytes.
struct IPrintCoreUI2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE DrvGetDriverSetting(PVOID driver_object, PCSTR feature, PVOID output, DWORD size,
                                                        PDWORD needed, PDWORD options_returned) = 0;
  virtual HRESULT STDMETHODCALLTYPE DrvUpgradeRegistrySetting(HANDLE printer, PCSTR feature, PCSTR option) = 0;
  virtual HRESULT STDMETHODCALLTYPE DrvUpdateUISetting(PVOID driver_object, PVOID opt_item, DWORD prev_selection,
                                                       DWORD mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR features_requested,
                                               DWORD requested_size, PSTR output, DWORD size, PDWORD needed) = 0;
  // `options` holds feature/option pairs; *result a SETOPTIONS_RESULT_ code.
  virtual HRESULT STDMETHODCALLTYPE SetOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR options, DWORD size,
                                               PDWORD result) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumConstrainedOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PSTR output,
                                                           DWORD size, PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE WhyConstrained(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PCSTR option,
                                                   PSTR output, DWORD size, PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetGlobalAttribute(POEMUIOBJ uiobj, DWORD flags, PCSTR attribute, PDWORD type,
                                                       PBYTE data, DWORD size, PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFeatureAttribute(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PCSTR attribute,
                                                        PDWORD type, PBYTE data, DWORD size, PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetOptionAttribute(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PCSTR option,
                                                       PCSTR attribute, PDWORD type, PBYTE data, DWORD size,
                                                       PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumFeatures(POEMUIOBJ uiobj, DWORD flags, PSTR output, DWORD size,
                                                 PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PSTR output, DWORD size,
                                                PDWORD needed) = 0;
  virtual HRESULT STDMETHODCALLTYPE QuerySimulationSupport(HANDLE printer, DWORD mode, PBYTE caps, DWORD size,
                                                           PDWORD needed) = 0;

 protected:
  ~IPrintCoreUI2() = default;
};
