// The recording render plug-in: a library the tests build that answers the
// core driver as a render plug-in does (DllGetClassObject with the render
// class id, an IPrintOemUni3 object, a hook table of 25 hooks) and records
// every call it gets, so that a test reads back what the core driver did.
//
// Switches, by environment variable of the process that loads it:
//   QV_RECORDING_PLUGIN_RECORD  the file each call is appended to (none: no
//                               record is kept)
//   QV_RECORDING_PLUGIN_FAIL    the name of a call that fails: "EnablePDEV",
//                               "DrvStartDoc", "DrvSendPage", "ResetPDEV";
//                               "Signature" answers a GetInfo signature other
//                               than the one of its private DEVMODE part
//   QV_RECORDING_PLUGIN_ADJUST  "1": GetPDEVAdjustment corrects the surface
//                               to kAdjusted* (see below)
// A second build, recording_plugin_noentry, lacks the DllGetClassObject
// export.
//
// Record file: one line per call, the call's name, then its arguments as
// "name=value" fields, each after one tab; values hold no tab or newline.
// Numbers are decimal unless they start with "0x"; GUIDs are
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}; bytes are lower-case hex pairs.
// The calls and their fields, in the order a core driver makes them:
//   DllGetClassObject   clsid iid
//   CreateInstance      iid
//   PublishDriverInterface  driver_services=1|0 core_helper=1|0 (the
//                       interfaces the published object answered)
//   GetInfo             mode size
//   DevMode             mode size (cbBufSize on entry)
//   EnableDriver        version size hooks (the count it gave) indexes
//                       (the DDI indexes, comma-separated, in table order)
//   EnablePDEV          pdev (1 for the first PDEV, then 2, ...) devobj_size
//                       printer patterns gdiinfo_size devinfo_size
//                       core_hooks (the count of the core's table)
//                       engine=1|0 hprinter=1|0 public_dm (its dmSize)
//                       orientation (its dmOrientation)
//                       oem_dm_signature (of the private part's header)
//   GetPDEVAdjustment   pdev type size
//   DriverDMS           pdev size
//   DrvStartDoc         pdev job document
//   DrvStartPage        pdev page (1-based, of the document)
//   <drawing hook>      pdev  (DrvBitBlt, DrvFillPath, DrvTextOut, ...)
//   DrvSendPage         pdev page
//   DrvEscape           pdev code in (its bytes) out_size
//   DrvEndDoc           pdev flags
//   ResetPDEV           old new (PDEV numbers)
//   DisablePDEV         pdev
//   DisableDriver
//   Release             (the plug-in object's last release)
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <win/types.h>

namespace recording_plugin {

// A GUID as the record writes it.
inline std::string GuidText(const GUID& guid) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

inline constexpr char kRecordVariable[] = "QV_RECORDING_PLUGIN_RECORD";
inline constexpr char kFailVariable[] = "QV_RECORDING_PLUGIN_FAIL";
inline constexpr char kAdjustVariable[] = "QV_RECORDING_PLUGIN_ADJUST";

// The signature of GetInfo and of the private DEVMODE part's header ("QVRC"),
// the part's version and size.
inline constexpr unsigned kSignature = 0x51565243;
inline constexpr unsigned kVersion = 1;
inline constexpr unsigned kPrivateSize = 32;

// The GDIINFO it reports: a page of kPageWidth x kPageHeight pixels at
// kResolution dots per inch, the paper kPaperWidth x kPaperHeight.
inline constexpr unsigned kResolution = 600;
inline constexpr unsigned kPageWidth = 4760;
inline constexpr unsigned kPageHeight = 6814;
inline constexpr unsigned kPaperWidth = 4960;
inline constexpr unsigned kPaperHeight = 7016;
// With the adjustment switched on: the printable size that type 8 and the
// paper size that type 16 of GetPDEVAdjustment answer when the buffer
// (paper width and height, printable width and height) holds other values.
inline constexpr unsigned kAdjustedPageWidth = 4700;
inline constexpr unsigned kAdjustedPageHeight = 6800;
inline constexpr unsigned kAdjustedPaperWidth = 5100;
inline constexpr unsigned kAdjustedPaperHeight = 7200;

// DrvEscape answers kEscapeResult and fills the output buffer with the
// input's bytes, each one's complement, as far as both go.
inline constexpr int kEscapeResult = 7;

// The bytes written with DrvWriteSpoolBuf: at DrvStartDoc, for each page at
// DrvSendPage, and at DrvEndDoc without ED_ABORTDOC.
inline std::string DocumentStartBytes(unsigned job) { return "QVREC START " + std::to_string(job) + "\n"; }
// Large enough to cross the spooler's buffers: 70000 bytes that name the page.
inline std::vector<unsigned char> PageBytes(unsigned page) {
  std::vector<unsigned char> bytes(70000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>((i * 7 + page * 13) & 0xFF);
  return bytes;
}
inline std::string DocumentEndBytes(unsigned pages) { return "QVREC END " + std::to_string(pages) + "\n"; }

// The whole job of a document of `pages` pages.
inline std::vector<unsigned char> JobBytes(unsigned job, unsigned pages) {
  const std::string start = DocumentStartBytes(job), end = DocumentEndBytes(pages);
  std::vector<unsigned char> bytes(start.begin(), start.end());
  for (unsigned page = 1; page <= pages; ++page) {
    const std::vector<unsigned char> block = PageBytes(page);
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  bytes.insert(bytes.end(), end.begin(), end.end());
  return bytes;
}

}  // namespace recording_plugin
