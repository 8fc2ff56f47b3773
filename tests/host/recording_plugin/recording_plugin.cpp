// The recording render plug-in of recording_plugin.h.
#include "recording_plugin.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include <win/prcomoem.h>
#include <win/winddi.h>
#include <win/winspool.h>

namespace {

using recording_plugin::GuidText;
using recording_plugin::kFailVariable;
using recording_plugin::kRecordVariable;

// Pads to eight digits, so 1 becomes "0x00000001". The buffer also holds the sixteen digits of a
// 64-bit unsigned long.
std::string Hex(unsigned long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08lX", value);
  return text;
}

// With size 0 the pointer is not read, so null is allowed then. The bytes 1B 45 give "1b45".
std::string BytesText(const void* bytes, size_t size) {
  std::string text;
  char pair[4];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", static_cast<const unsigned char*>(bytes)[i]);
    text += pair;
  }
  return text;
}

// UTF-16 as UTF-8 for the code points a printer or document name uses here.
std::string Narrow(const WCHAR* text) {
  // A null pointer gives an empty string, like an empty name. Each UTF-16 unit is encoded on its
  // own.
  std::string out;
  for (; text && *text; ++text) {
    const unsigned c = *text;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// One record line, written whole when it goes.
class Line {
 public:
  // Meant to be used as a temporary: the destructor runs at the end of the full expression, so the
  // record is in the file before the next statement of the calling method. A named Line would be
  // written only at the end of its scope.
  explicit Line(std::string_view call) : text_(call) {}
  Line& Add(std::string_view name, const std::string& value) {
    text_ += '\t';
    text_ += name;
    text_ += '=';
    text_ += value;
    return *this;
  }
  Line& Add(std::string_view name, unsigned long value) { return Add(name, std::to_string(value)); }
  // The variable is read for each line, so a test may switch the record file between calls.
  // Opening in append mode and closing again each time lets a reader see every finished line while
  // the plug-in is still loaded.
  ~Line() {
    // Static, hence shared by all lines in the process: records from several threads do not
    // interleave.
    static std::mutex lock;
    const char* path = std::getenv(kRecordVariable);
    if (!path || !*path) return;
    std::lock_guard<std::mutex> guard(lock);
    if (FILE* file = std::fopen(path, "a")) {
      std::fprintf(file, "%s\n", text_.c_str());
      std::fclose(file);
    }
  }

 private:
  std::string text_;
};

// Compares the whole name, so one setting makes one call fail. With the variable unset, nothing
// fails.
bool Failing(std::string_view call) {
  const char* failing = std::getenv(kFailVariable);
  return failing && call == failing;
}

// Counts RecordingUni3 objects, up in the constructor and down at the last Release;
// DllCanUnloadNow reads it.
std::atomic<long> g_live_objects{0};
// Starts at 1 because 0 in a record stands for "no PDEV".
std::atomic<unsigned> g_next_pdev{1};
// An owned reference, set by PublishDriverInterface and dropped with the plug-in object. It is
// global because the DDI hooks are free functions that get a surface but no plug-in object.
IPrintOemDriverUni* g_services = nullptr;

// The plug-in's PDEV.
struct RecordingPdev {
  // Taken from g_next_pdev when the PDEV is enabled; it ties the record lines of one PDEV
  // together.
  unsigned id = 0;
  // Pages started so far in the document: DrvStartPage raises it, DrvStartDoc and DrvEndDoc set it
  // to 0, ResetPDEV carries it over.
  unsigned page = 0;
  // Owned by the PDEV and deleted in DisablePDEV.
  HPALETTE palette = nullptr;
  // Kept from DrvStartDoc, since DrvEndDoc gets no job id and may need one to mark the job.
  DWORD job = 0;
};

// A core driver's surface carries the DEVOBJ in dhpdev, and the plug-in's own PDEV hangs off that.
// These lookups pass null along, so a hook can record its call before it checks for a PDEV.
DEVOBJ* DevobjOf(SURFOBJ* surface) { return surface ? reinterpret_cast<DEVOBJ*>(surface->dhpdev) : nullptr; }
RecordingPdev* PdevOf(DEVOBJ* devobj) { return devobj ? static_cast<RecordingPdev*>(devobj->pdevOEM) : nullptr; }
RecordingPdev* PdevOf(SURFOBJ* surface) { return PdevOf(DevobjOf(surface)); }
unsigned IdOf(RecordingPdev* pdev) { return pdev ? pdev->id : 0; }

// Writes through the core driver, so that the bytes take their place in the order of the job's
// other output. Before the services are published, nothing is written.
void Spool(SURFOBJ* surface, const void* bytes, size_t size) {
  DWORD written = 0;
  if (g_services)
    g_services->DrvWriteSpoolBuf(DevobjOf(surface), const_cast<void*>(bytes), static_cast<DWORD>(size), &written);
}

// Shared tail of the drawing hooks. Nothing is rendered; TRUE tells the engine that the drawing is
// done, so it does not fall back to drawing by itself.
BOOL Drawn(const char* hook, SURFOBJ* surface) {
  Line(hook).Add("pdev", IdOf(PdevOf(surface)));
  return TRUE;
}

BOOL APIENTRY DrvAlphaBlend(SURFOBJ* dst, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, BLENDOBJ*) {
  return Drawn("DrvAlphaBlend", dst);
}
BOOL APIENTRY DrvBitBlt(SURFOBJ* dst, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                        POINTL*, ROP4) {
  return Drawn("DrvBitBlt", dst);
}
BOOL APIENTRY DrvCopyBits(SURFOBJ* dst, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
  return Drawn("DrvCopyBits", dst);
}
// Asks GDI to use a solid colour, so there is no dither pattern to fill in. The call leaves no
// record.
ULONG APIENTRY DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) { return DCR_SOLID; }
BOOL APIENTRY DrvFillPath(SURFOBJ* dst, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
  return Drawn("DrvFillPath", dst);
}
// Asks for glyphs as bitmaps, in keeping with a device that offers no fonts of its own.
ULONG APIENTRY DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }
BOOL APIENTRY DrvGradientFill(SURFOBJ* dst, CLIPOBJ*, XLATEOBJ*, TRIVERTEX*, ULONG, PVOID, ULONG, RECTL*, POINTL*,
                              ULONG) {
  return Drawn("DrvGradientFill", dst);
}
BOOL APIENTRY DrvLineTo(SURFOBJ* dst, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX) {
  return Drawn("DrvLineTo", dst);
}
BOOL APIENTRY DrvPlgBlt(SURFOBJ* dst, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, POINTFIX*,
                        RECTL*, POINTL*, ULONG) {
  return Drawn("DrvPlgBlt", dst);
}
// No device fonts: the font queries answer none.
BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG) { return FALSE; }
PVOID APIENTRY DrvQueryFont(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR* id) {
  // The id is cleared as well, so the caller is not left with a stale value to hand back later.
  if (id) *id = 0;
  return nullptr;
}
LONG APIENTRY DrvQueryFontData(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
  // This query signals failure with DDI_ERROR, not with 0.
  return static_cast<LONG>(DDI_ERROR);
}
PVOID APIENTRY DrvQueryFontTree(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR* id) {
  if (id) *id = 0;
  return nullptr;
}
BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
  // GDI owns this memory and frees it with the brush. Its content does not matter here, because
  // the drawing hooks ignore the brush they are given.
  BRUSHOBJ_pvAllocRbrush(brush, sizeof(ULONG));
  return Drawn("DrvRealizeBrush", target);
}
BOOL APIENTRY DrvStretchBlt(SURFOBJ* dst, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                            RECTL*, POINTL*, ULONG) {
  return Drawn("DrvStretchBlt", dst);
}
BOOL APIENTRY DrvStretchBltROP(SURFOBJ* dst, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                               RECTL*, POINTL*, ULONG, BRUSHOBJ*, ROP4) {
  return Drawn("DrvStretchBltROP", dst);
}
BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* dst, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                   POINTL*, MIX, FLONG) {
  return Drawn("DrvStrokeAndFillPath", dst);
}
BOOL APIENTRY DrvStrokePath(SURFOBJ* dst, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  return Drawn("DrvStrokePath", dst);
}
BOOL APIENTRY DrvTextOut(SURFOBJ* dst, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*,
                         MIX) {
  return Drawn("DrvTextOut", dst);
}
BOOL APIENTRY DrvTransparentBlt(SURFOBJ* dst, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, ULONG, ULONG) {
  return Drawn("DrvTransparentBlt", dst);
}

// Reads the job's current information first, because SetJob at level 1 takes a whole structure and
// not the status alone. If GetJob fails, for instance because the data exceeds the buffer, the job
// stays as it is.
void MarkJobInError(HANDLE printer, DWORD job) {
  // The strings of JOB_INFO_1W are stored behind the structure in the same buffer, hence its size;
  // the alignment permits the cast below.
  alignas(JOB_INFO_1W) BYTE buffer[4096] = {};
  DWORD needed = 0;
  if (!GetJobW(printer, job, 1, buffer, sizeof buffer, &needed)) return;
  auto* info = reinterpret_cast<JOB_INFO_1W*>(buffer);
  // Added to the status bits already set, so that they survive.
  info->Status |= JOB_STATUS_ERROR;
  // Keeps the job's place in the queue; the position that was read would otherwise be applied as a
  // request.
  info->Position = JOB_POSITION_UNSPECIFIED;
  SetJobW(printer, job, 1, buffer, 0);
}

BOOL APIENTRY DrvStartDoc(SURFOBJ* surface, LPWSTR document, DWORD job) {
  RecordingPdev* pdev = PdevOf(surface);
  // Recorded before the checks, so a call that is made to fail still shows up in the record.
  Line("DrvStartDoc").Add("pdev", IdOf(pdev)).Add("job", job).Add("document", Narrow(document));
  if (!pdev || Failing("DrvStartDoc")) return FALSE;
  // DrvStartPage increments before it records, so the first page of each document is number 1.
  pdev->page = 0;
  pdev->job = job;
  // For job 12 this is "QVREC START 12" and a newline.
  const std::string bytes = recording_plugin::DocumentStartBytes(job);
  Spool(surface, bytes.data(), bytes.size());
  return TRUE;
}

BOOL APIENTRY DrvStartPage(SURFOBJ* surface) {
  RecordingPdev* pdev = PdevOf(surface);
  if (!pdev) return FALSE;
  // The increment happens while the line is built; DrvSendPage then reports the same number
  // without changing it.
  Line("DrvStartPage").Add("pdev", pdev->id).Add("page", ++pdev->page);
  return TRUE;
}

BOOL APIENTRY DrvSendPage(SURFOBJ* surface) {
  RecordingPdev* pdev = PdevOf(surface);
  if (!pdev) return FALSE;
  Line("DrvSendPage").Add("pdev", pdev->id).Add("page", pdev->page);
  // Fails after the record but before any output, so the job holds no bytes of the failing page.
  if (Failing("DrvSendPage")) return FALSE;
  // The content depends on the page number: page 1 starts with the bytes 13 and 20, page 2 with 26
  // and 33. Lost or swapped pages therefore show in the job.
  const std::vector<unsigned char> bytes = recording_plugin::PageBytes(pdev->page);
  Spool(surface, bytes.data(), bytes.size());
  return TRUE;
}

BOOL APIENTRY DrvEndDoc(SURFOBJ* surface, FLONG flags) {
  RecordingPdev* pdev = PdevOf(surface);
  Line("DrvEndDoc").Add("pdev", IdOf(pdev)).Add("flags", flags);
  if (!pdev) return FALSE;
  // An aborted document gets no end mark. Otherwise the mark holds the page count, "QVREC END 2"
  // after two pages.
  if (flags != ED_ABORTDOC) {
    const std::string bytes = recording_plugin::DocumentEndBytes(pdev->page);
    Spool(surface, bytes.data(), bytes.size());
  }
  // As a render plug-in reports a job whose end it could not write: through
  // the job's status, its answer unchanged.
  if (Failing("DrvEndDoc")) MarkJobInError(DevobjOf(surface)->hPrinter, pdev->job);
  pdev->page = 0;
  return TRUE;
}

ULONG APIENTRY DrvEscape(SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  // A null input is recorded as no bytes, whatever size came with it.
  Line("DrvEscape")
      .Add("pdev", IdOf(PdevOf(surface)))
      .Add("code", code)
      .Add("in", BytesText(in, in ? in_size : 0))
      .Add("out_size", out_size);
  // Stops at the shorter of the two buffers and writes nothing if either is null. An input of 0F
  // 41 into a one-byte output leaves F0.
  for (ULONG i = 0; in && out && i < in_size && i < out_size; ++i)
    static_cast<unsigned char*>(out)[i] = static_cast<unsigned char>(~static_cast<const unsigned char*>(in)[i]);
  return recording_plugin::kEscapeResult;
}

// The hooks differ in signature, while the table stores one generic pointer type. The caller picks
// the signature by index, so each row must pair an index with the function of that same hook; the
// compiler cannot check this.
PFN Entry(auto function) { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(function)); }

// In the order of the full table of a render plug-in.
DRVFN kHooks[] = {
    {INDEX_DrvAlphaBlend, Entry(&DrvAlphaBlend)},
    {INDEX_DrvBitBlt, Entry(&DrvBitBlt)},
    {INDEX_DrvCopyBits, Entry(&DrvCopyBits)},
    {INDEX_DrvDitherColor, Entry(&DrvDitherColor)},
    {INDEX_DrvFillPath, Entry(&DrvFillPath)},
    {INDEX_DrvGetGlyphMode, Entry(&DrvGetGlyphMode)},
    {INDEX_DrvGradientFill, Entry(&DrvGradientFill)},
    {INDEX_DrvLineTo, Entry(&DrvLineTo)},
    {INDEX_DrvPlgBlt, Entry(&DrvPlgBlt)},
    {INDEX_DrvQueryAdvanceWidths, Entry(&DrvQueryAdvanceWidths)},
    {INDEX_DrvQueryFont, Entry(&DrvQueryFont)},
    {INDEX_DrvQueryFontData, Entry(&DrvQueryFontData)},
    {INDEX_DrvQueryFontTree, Entry(&DrvQueryFontTree)},
    {INDEX_DrvRealizeBrush, Entry(&DrvRealizeBrush)},
    {INDEX_DrvStretchBlt, Entry(&DrvStretchBlt)},
    {INDEX_DrvStretchBltROP, Entry(&DrvStretchBltROP)},
    {INDEX_DrvStrokeAndFillPath, Entry(&DrvStrokeAndFillPath)},
    {INDEX_DrvStrokePath, Entry(&DrvStrokePath)},
    {INDEX_DrvTextOut, Entry(&DrvTextOut)},
    {INDEX_DrvTransparentBlt, Entry(&DrvTransparentBlt)},
    {INDEX_DrvStartDoc, Entry(&DrvStartDoc)},
    {INDEX_DrvEndDoc, Entry(&DrvEndDoc)},
    {INDEX_DrvStartPage, Entry(&DrvStartPage)},
    {INDEX_DrvSendPage, Entry(&DrvSendPage)},
    {INDEX_DrvEscape, Entry(&DrvEscape)},
};

// The device the plug-in describes: an A4-like page at 600 dpi in 24-bit colour.
GDIINFO DeviceInfo() {
  // Value-initialised, so the fields not set below are reported as 0.
  GDIINFO info{};
  info.ulVersion = 0x400;
  info.ulTechnology = DT_RASPRINTER;
  // Pixels to whole millimetres, with 25.4 written as 254/10 to stay in integers: 4760 * 254 /
  // 6000 gives 201, and 6814 in the next line gives 288. Multiplying first keeps the precision.
  info.ulHorzSize = recording_plugin::kPageWidth * 254 / (recording_plugin::kResolution * 10);
  info.ulVertSize = recording_plugin::kPageHeight * 254 / (recording_plugin::kResolution * 10);
  info.ulHorzRes = recording_plugin::kPageWidth;
  info.ulVertRes = recording_plugin::kPageHeight;
  info.cBitsPixel = 24;
  info.cPlanes = 1;
  info.ulNumColors = 0xFFFFFF;
  info.ulLogPixelsX = info.ulLogPixelsY = recording_plugin::kResolution;
  info.ulAspectX = info.ulAspectY = recording_plugin::kResolution;
  // Centres the page on the paper: (4960 - 4760) / 2 = 100 and (7016 - 6814) / 2 = 101. Changing a
  // page or paper constant means changing these too.
  info.ptlPhysOffset = POINTL{100, 101};
  info.szlPhysSize = SIZEL{recording_plugin::kPaperWidth, recording_plugin::kPaperHeight};
  return info;
}

// The destination must hold kPrivateSize bytes. What follows the header is zeroed, so two default
// parts compare equal byte for byte.
void WriteDefaultPart(void* part) {
  const OEM_DMEXTRAHEADER header{recording_plugin::kPrivateSize, recording_plugin::kSignature,
                                 recording_plugin::kVersion};
  std::memset(part, 0, recording_plugin::kPrivateSize);
  std::memcpy(part, &header, sizeof header);
}

bool IsOwnPart(const void* part) {
  if (!part) return false;
  OEM_DMEXTRAHEADER header;
  // Copied out, so the part need not be aligned. The version is not compared: a part with another
  // version number still counts as its own.
  std::memcpy(&header, part, sizeof header);
  return header.dwSize == recording_plugin::kPrivateSize && header.dwSignature == recording_plugin::kSignature;
}

class RecordingUni3 final : public IPrintOemUni3 {
 public:
  // A new object already holds one reference, the creator's, which the creator has to release.
  RecordingUni3() { ++g_live_objects; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The result was set to null before this check, so a refused interface leaves no stale pointer
    // with the caller.
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IPrintOemUni3)) return E_NOINTERFACE;
    *object = static_cast<IPrintOemUni3*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is taken into a local because the object may be gone once the decrement is done;
    // reading the member again would race with another thread's release.
    const ULONG left = --references_;
    if (left) return left;
    Line("Release");
    if (helper_) helper_->Release();
    if (g_services) g_services->Release();
    // Cleared so that Spool and FilterGraphics, which test this pointer, do not call through a
    // released interface.
    g_services = nullptr;
    --g_live_objects;
    // Must stay last: no member may be touched after it.
    delete this;
    return 0;
  }

  HRESULT STDMETHODCALLTYPE GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override {
    Line("GetInfo").Add("mode", mode).Add("size", size);
    // The size is stored before the mode is looked at, so a caller without a buffer learns it even
    // though the call itself returns E_FAIL.
    if (!needed) return E_FAIL;
    *needed = sizeof(DWORD);
    DWORD value = 0;
    switch (mode) {
      // The switch raises the signature by one, to 0x51565244, which then disagrees with the
      // header that WriteDefaultPart writes.
      case OEMGI_GETSIGNATURE: value = recording_plugin::kSignature + (Failing("Signature") ? 1 : 0); break;
      case OEMGI_GETVERSION: value = recording_plugin::kVersion; break;
      // Requests the core helper interface, which PublishDriverInterface then looks for.
      case OEMGI_GETREQUESTEDHELPERINTERFACES: value = OEMPUBLISH_IPRINTCOREHELPER; break;
      default: return E_FAIL;
    }
    if (!buffer || size < sizeof value) return E_FAIL;
    std::memcpy(buffer, &value, sizeof value);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DevMode(DWORD mode, POEMDMPARAM param) override {
    Line("DevMode").Add("mode", mode).Add("size", param ? param->cbBufSize : 0);
    if (!param) return E_INVALIDARG;
    // First step of a two-step protocol: the caller asks for the size, allocates, and calls again
    // with an output buffer.
    if (mode == OEMDM_SIZE) {
      param->cbBufSize = recording_plugin::kPrivateSize;
      return S_OK;
    }
    if (!param->pOEMDMOut || param->cbBufSize < recording_plugin::kPrivateSize) return E_FAIL;
    // Only a convert or merge with a part of its own keeps the input. A default request, a missing
    // input or a part with another size or signature gets the defaults.
    if ((mode == OEMDM_CONVERT || mode == OEMDM_MERGE) && IsOwnPart(param->pOEMDMIn)) {
      // memmove, because the caller may pass the same buffer as input and output.
      std::memmove(param->pOEMDMOut, param->pOEMDMIn, recording_plugin::kPrivateSize);
    } else {
      WriteDefaultPart(param->pOEMDMOut);
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE EnableDriver(DWORD version, DWORD size, PDRVENABLEDATA enable_data) override {
    std::string indexes;
    // The comma goes before each index except the first, so the field neither starts nor ends with
    // one.
    for (const DRVFN& hook : kHooks) indexes += (indexes.empty() ? "" : ",") + std::to_string(hook.iFunc);
    Line("EnableDriver")
        .Add("version", Hex(version))
        .Add("size", size)
        .Add("hooks", std::size(kHooks))
        .Add("indexes", indexes);
    if (!enable_data || size < sizeof(DRVENABLEDATA)) return E_FAIL;
    enable_data->iDriverVersion = PRINTER_OEMINTF_VERSION;
    enable_data->c = static_cast<ULONG>(std::size(kHooks));
    // The core driver gets a pointer and no copy, so the table has to outlive this call; it has
    // static storage.
    enable_data->pdrvfn = kHooks;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DisableDriver() override {
    Line("DisableDriver");
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE EnablePDEV(PDEVOBJ devobj, PWSTR printer_name, ULONG pattern_count, HSURF* patterns,
                                       ULONG gdiinfo_size, GDIINFO* gdiinfo, ULONG devinfo_size, DEVINFO* devinfo,
                                       DRVENABLEDATA* core_table, PDEVOEM* pdev_oem) override {
    // Taken before the checks, so a failed call uses up a number: if the first call fails, the
    // next PDEV is 2.
    const unsigned id = g_next_pdev++;
    // Zeroed, so a missing private part is recorded with the signature 0x00000000.
    OEM_DMEXTRAHEADER part{};
    if (devobj && devobj->pOEMDM) std::memcpy(&part, devobj->pOEMDM, sizeof part);
    Line("EnablePDEV")
        .Add("pdev", id)
        .Add("devobj_size", devobj ? devobj->dwSize : 0)
        .Add("printer", Narrow(printer_name))
        .Add("patterns", pattern_count)
        .Add("gdiinfo_size", gdiinfo_size)
        .Add("devinfo_size", devinfo_size)
        .Add("core_hooks", core_table ? core_table->c : 0)
        .Add("engine", devobj && devobj->hEngine ? 1 : 0)
        .Add("hprinter", devobj && devobj->hPrinter ? 1 : 0)
        .Add("public_dm", devobj && devobj->pPublicDM ? devobj->pPublicDM->dmSize : 0)
        .Add("orientation", devobj && devobj->pPublicDM ? devobj->pPublicDM->dmOrientation : 0)
        .Add("oem_dm_signature", Hex(part.dwSignature));
    if (!pdev_oem) return E_INVALIDARG;
    *pdev_oem = nullptr;
    // Every reason to fail is checked before the palette and the PDEV are created, so this return
    // has nothing to free.
    if (Failing("EnablePDEV") || !devobj || !gdiinfo || !devinfo) return E_FAIL;
    // Null handles mean that the plug-in supplies no halftone patterns of its own.
    for (ULONG i = 0; patterns && i < pattern_count; ++i) patterns[i] = nullptr;
    const GDIINFO device = DeviceInfo();
    // Copies no more than the caller's buffer holds and no more than the structure has, so a
    // caller built with another GDIINFO size works too.
    std::memcpy(gdiinfo, &device, std::min<size_t>(gdiinfo_size, sizeof device));
    // A PAL_BGR palette describes direct colour, so it takes no colour table. The job id stays 0
    // until DrvStartDoc.
    auto* pdev = new RecordingPdev{id, 0, EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0)};
    DEVINFO info{};
    info.flGraphicsCaps = GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL |
                          GCAPS_HALFTONE | GCAPS_OPAQUERECT;
    info.iDitherFormat = BMF_24BPP;
    // GDI only borrows this handle; the PDEV keeps ownership, so it must stay valid until
    // DisablePDEV.
    info.hpalDefault = pdev->palette;
    std::memcpy(devinfo, &info, std::min<size_t>(devinfo_size, sizeof info));
    *pdev_oem = pdev;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DisablePDEV(PDEVOBJ devobj) override {
    RecordingPdev* pdev = PdevOf(devobj);
    Line("DisablePDEV").Add("pdev", IdOf(pdev));
    // No PDEV is not an error: the call is recorded with number 0 and succeeds.
    if (!pdev) return S_OK;
    if (pdev->palette) EngDeletePalette(pdev->palette);
    delete pdev;
    // Later lookups through this DEVOBJ then find no PDEV instead of a deleted one.
    devobj->pdevOEM = nullptr;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE ResetPDEV(PDEVOBJ old_devobj, PDEVOBJ new_devobj) override {
    RecordingPdev *old_pdev = PdevOf(old_devobj), *new_pdev = PdevOf(new_devobj);
    Line("ResetPDEV").Add("old", IdOf(old_pdev)).Add("new", IdOf(new_pdev));
    if (!old_pdev || !new_pdev || Failing("ResetPDEV")) return E_FAIL;
    // Page numbers run on when the device mode changes within a document: after three pages on the
    // old PDEV, the next DrvStartPage on the new one records 4.
    new_pdev->page = old_pdev->page;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE PublishDriverInterface(IUnknown* unknown) override {
    IPrintOemDriverUni* services = nullptr;
    IPrintCoreHelperUni* helper = nullptr;
    if (unknown) {
      // Each successful query returns a counted reference. The results are judged by the pointers,
      // which stay null when an interface is not offered.
      unknown->QueryInterface(IID_IPrintOemDriverUni, reinterpret_cast<void**>(&services));
      unknown->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&helper));
    }
    Line("PublishDriverInterface").Add("driver_services", services ? 1 : 0).Add("core_helper", helper ? 1 : 0);
    if (services) {
      // The old reference is released before it is replaced, so publishing twice does not leak.
      // The new one is taken over without AddRef, since the query already counted it.
      if (g_services) g_services->Release();
      g_services = services;
    }
    if (helper) {
      if (helper_) helper_->Release();
      helper_ = helper;
    }
    // One of the two interfaces is enough.
    return services || helper ? S_OK : E_NOINTERFACE;
  }

  HRESULT STDMETHODCALLTYPE GetImplementedMethod(PSTR) override { return S_FALSE; }

  HRESULT STDMETHODCALLTYPE DriverDMS(PVOID devobj, PVOID buffer, DWORD size, PDWORD needed) override {
    Line("DriverDMS").Add("pdev", IdOf(PdevOf(static_cast<DEVOBJ*>(devobj)))).Add("size", size);
    // A missing or short buffer gets the required size along with the failure code.
    if (!buffer || size < sizeof(DWORD)) {
      if (needed) *needed = sizeof(DWORD);
      return E_NOTIMPL;
    }
    const DWORD hooks = 0x3A5EF;
    std::memcpy(buffer, &hooks, sizeof hooks);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CommandCallback(PDEVOBJ, DWORD, DWORD, PDWORD, INT* result) override {
    if (result) *result = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ImageProcessing(PDEVOBJ, PBYTE, PBITMAPINFOHEADER, PBYTE, DWORD, PIPPARAMS,
                                            PBYTE*) override {
    return E_NOTIMPL;
  }
  // Passes the data on unchanged. Only a complete write counts as success; without services, or
  // after a short write, the answer is S_FALSE.
  HRESULT STDMETHODCALLTYPE FilterGraphics(PDEVOBJ devobj, PBYTE buffer, DWORD length) override {
    DWORD written = 0;
    return g_services && SUCCEEDED(g_services->DrvWriteSpoolBuf(devobj, buffer, length, &written)) && written == length
               ? S_OK
               : S_FALSE;
  }
  // Here and in the methods below that do nothing else, E_NOTIMPL leaves the work to the core
  // driver.
  HRESULT STDMETHODCALLTYPE Compression(PDEVOBJ, PBYTE, PBYTE, DWORD, DWORD, INT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE HalftonePattern(PDEVOBJ, PBYTE, DWORD, DWORD, DWORD, DWORD, PBYTE, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE MemoryUsage(PDEVOBJ, POEMMEMORYUSAGE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TTYGetInfo(PDEVOBJ, DWORD, PVOID, DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DownloadFontHeader(PDEVOBJ, PUNIFONTOBJ, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DownloadCharGlyph(PDEVOBJ, PUNIFONTOBJ, HGLYPH, PDWORD, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE TTDownloadMethod(PDEVOBJ, PUNIFONTOBJ, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OutputCharStr(PDEVOBJ, PUNIFONTOBJ, DWORD, DWORD, PVOID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SendFontCmd(PDEVOBJ, PUNIFONTOBJ, PFINVOCATION) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TextOutAsBitmap(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                            POINTL*, MIX) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE WritePrinter(PDEVOBJ, PVOID, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DownloadPattern(PDEVOBJ, SURFOBJ*, DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPDEVAdjustment(PDEVOBJ devobj, DWORD type, PVOID buffer, DWORD size,
                                              BOOL* done) override {
    Line("GetPDEVAdjustment").Add("pdev", IdOf(PdevOf(devobj))).Add("type", type).Add("size", size);
    const char* adjust = std::getenv(recording_plugin::kAdjustVariable);
    // With the switch off, or without room for four DWORDs, the call succeeds and leaves both the
    // sizes and the flag untouched.
    if (!buffer || !done || size < 4 * sizeof(DWORD) || !adjust || std::string_view(adjust) != "1") return S_OK;
    auto* sizes = static_cast<DWORD*>(buffer);
    const bool printable = type == PDEV_ADJUST_PAPER_MARGIN_TYPE;
    if (!printable && type != PDEV_ADJUST_PHYSICAL_PAPER_SIZE_TYPE) return S_FALSE;
    const DWORD wanted[2] = {
        printable ? recording_plugin::kAdjustedPageWidth : recording_plugin::kAdjustedPaperWidth,
        printable ? recording_plugin::kAdjustedPageHeight : recording_plugin::kAdjustedPaperHeight};
    // The buffer holds paper width and height, then printable width and height, so the margin type
    // starts at index 2. From 4960, 7016, 4760, 6814 it makes 4960, 7016, 4700, 6800.
    DWORD* at = sizes + (printable ? 2 : 0);
    // The flag is raised only for a real change. A caller that asks again with the corrected sizes
    // sees no further change, so repeated asking comes to an end.
    if (at[0] != wanted[0] || at[1] != wanted[1]) {
      at[0] = wanted[0];
      at[1] = wanted[1];
      *done = TRUE;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DownloadPatternEx(PDEVOBJ, SURFOBJ*, DWORD, DWORD, DWORD*) override { return E_NOTIMPL; }

 private:
  // Private, so that the object cannot be put on the stack or deleted from outside; it goes
  // through Release alone.
  ~RecordingUni3() = default;

  std::atomic<ULONG> references_{1};
  // Owned: taken over in PublishDriverInterface and released with the last reference.
  IPrintCoreHelperUni* helper_ = nullptr;
};

// Creates plug-in objects on request. It follows the same reference rules as they do, but its
// release leaves no record.
class RecordingFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    Line("CreateInstance").Add("iid", GuidText(riid));
    if (!object) return E_POINTER;
    *object = nullptr;
    // Aggregation is refused, since the object's QueryInterface answers for itself and knows no
    // outer object.
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* plugin = new RecordingUni3();
    const HRESULT result = plugin->QueryInterface(riid, object);
    // Drops the creator's reference. After a successful query the caller holds the only one left;
    // after a failed one this destroys the object, and the record shows "Release" right after
    // "CreateInstance".
    plugin->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  ~RecordingFactory() = default;
  std::atomic<ULONG> references_{1};
};

}  // namespace

#ifndef QV_RECORDING_PLUGIN_NO_CLASS_OBJECT
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                            void** object) {
  Line("DllGetClassObject").Add("clsid", GuidText(clsid)).Add("iid", GuidText(riid));
  if (!object) return E_POINTER;
  *object = nullptr;
  // Only the render class is served; the failed request is still in the record, written above.
  if (!IsEqualGUID(clsid, CLSID_OEMRENDER)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new RecordingFactory();
  const HRESULT result = factory->QueryInterface(riid, object);
  // Same pattern as in CreateInstance: the factory survives only if the query gave the caller a
  // reference.
  factory->Release();
  return result;
}
#endif

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  // Unloading is refused while a plug-in object lives, because its methods and the hook table are
  // part of this library.
  return g_live_objects == 0 ? S_OK : S_FALSE;
}
