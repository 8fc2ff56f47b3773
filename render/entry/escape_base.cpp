// The first look at every escape.
#include "render/entry/escape_base.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "framework/base/qv_file.h"
#include "framework/base/unaligned.h"
#include "framework/description/private_temp_folder.h"
#include "framework/jobcontrol/job_info_file.h"
#include "framework/jobcontrol/render_data_block.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_data_parser.h"
#include "render/job/escape_dispatcher.h"

namespace Qvpf {

namespace {

constexpr ULONG kQueryEscapeSupport = 8;  // QUERYESCSUPPORT

// The surface's dhpdev holds the core driver's device object, and the plug-in's own device hangs
// off its pdevOEM. A null surface gives null here, and PdevOf carries that null on.
DEVOBJ* DevobjOf(SURFOBJ* surface) { return surface ? reinterpret_cast<DEVOBJ*>(surface->dhpdev) : nullptr; }

COemPDEVUni* PdevOf(SURFOBJ* surface) {
  DEVOBJ* devobj = DevobjOf(surface);
  return devobj ? static_cast<COemPDEVUni*>(devobj->pdevOEM) : nullptr;
}

// Writes the 32-bit value into an output of at least 8 bytes; answers 8.
ULONG AnswerFlag(DWORD value, ULONG outputSize, PVOID output) {
  // The reply is two 32-bit values, the flag and then a zero. The size 8 is answered even when
  // nothing was written, so a caller with a null or short buffer still learns how much room is
  // needed.
  if (output && outputSize >= 8) {
    const std::array<DWORD, 2> reply{value, 0};
    std::memcpy(output, reply.data(), sizeof reply);
  }
  return 8;
}

// Where the core driver's private part keeps its own length: the Unidrv
// core's at byte 8, the PostScript core's at byte 114.
constexpr size_t kUnidrvLengthAt = 8;
constexpr size_t kPostScriptLengthAt = 114;

struct DevmodePart {
  const BYTE* data = nullptr;
  size_t size = 0;
};

// Half-open range test: begin is inside, end is not. The addresses are compared as integers
// because ordering pointers into unrelated blocks is not defined by the language.
bool Inside(const BYTE* at, const BYTE* begin, const BYTE* end) {
  const auto address = reinterpret_cast<UINT_PTR>(at);
  return address >= reinterpret_cast<UINT_PTR>(begin) && address < reinterpret_cast<UINT_PTR>(end);
}

// The plug-in's private part: the held copy, else the one in the device
// object's DEVMODE (whose driver extra spans [extra, end)). Its size is its
// own first 32-bit value, taken only when the part holds that many bytes.
bool PluginDevmodePart(COemPDEVUni& pdev, const DEVOBJ& devobj, const BYTE* extra, const BYTE* end, DevmodePart& part) {
  part = {pdev.GetOemDevmode(), pdev.GetOemDevmodeSize()};
  if (!part.data) {
    const auto* own = static_cast<const BYTE*>(devobj.pOEMDM);
    // When the part lies in the DEVMODE, its upper bound is all that remains of the driver extra;
    // a pointer outside gives an empty part, which the size test below refuses.
    part = Inside(own, extra, end) ? DevmodePart{own, static_cast<size_t>(end - own)} : DevmodePart{};
  }
  if (part.size < sizeof(DWORD)) return false;
  // The part's own length may shrink it but not grow it: with 100 bytes held, a stored 64 gives a
  // 64-byte part, while a stored 2 or 101 is refused.
  const DWORD size = LoadDword(part.data);
  if (size < sizeof(DWORD) || size > part.size) return false;
  part.size = size;
  return true;
}

// The job DEVMODE whole: the public part, the core driver's part of the
// length it keeps at lengthAt, the plug-in's part. Refused when a part's
// length runs past the bytes that hold it.
ULONG AnswerJobDevmode(COemPDEVUni& pdev, const DEVOBJ& devobj, size_t lengthAt, ULONG outputSize, PVOID output) {
  // The total is returned whether or not the parts were copied, so a call without output asks for
  // the size. For example, parts of 220, 1000 and 64 bytes answer 1284, and a 1283-byte buffer is
  // left untouched.
  const DEVMODEW* devmode = pdev.GetPublicDevmode();
  if (!devmode) return kEscapeRefused;
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  const BYTE* extra = bytes + devmode->dmSize;
  const size_t extraSize = devmode->dmDriverExtra;
  WORD coreSize = 0;
  // A driver extra too short for the length field leaves coreSize at 0, so the core part is empty
  // instead of refused. With lengthAt 8 the length is read only from 11 bytes of extra upwards.
  // The copy by memcpy avoids an unaligned read.
  if (extraSize > lengthAt + sizeof coreSize) std::memcpy(&coreSize, extra + lengthAt, sizeof coreSize);
  if (coreSize > extraSize) return kEscapeRefused;
  std::array<DevmodePart, 3> parts{{{bytes, devmode->dmSize}, {extra, coreSize}, {}}};
  if (!PluginDevmodePart(pdev, devobj, extra, extra + extraSize, parts[2])) return kEscapeRefused;
  size_t total = 0;
  for (const DevmodePart& part : parts) total += part.size;
  if (output && outputSize >= total) {
    auto* at = static_cast<BYTE*>(output);
    for (const DevmodePart& part : parts) at = std::copy_n(part.data, part.size, at);
  }
  return static_cast<ULONG>(total);
}

}  // namespace

// Two dots in a row are refused anywhere, so "a..b" fails as well as "..", while "job.tmp" passes.
bool IsPlainFileName(const std::u16string& name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string::npos &&
         name.find(u"..") == std::u16string::npos;
}

ULONG CEscapeBase::PreFilterEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize,
                                   PVOID output) {
  COemPDEVUni* pdev = PdevOf(surface);
  if (!pdev) return 0;
  // A null input counts as empty whatever size came with it, so the handlers' size checks also
  // keep them from reading through a null pointer.
  if (!input) inputSize = 0;
  switch (escape) {
    case kQueryEscapeSupport: return QueryPrivateEscape(inputSize, input);
    case kEscapeKPDj: return OnDataBlock(*pdev, surface, inputSize, input, outputSize, output);
    case kEscapeKPDl: return OnStartDocNotice(*pdev, inputSize, input);
    // A non-null pdev was reached through the device object, so DevobjOf cannot give null here.
    case kEscapeKPDm: return OnDespoolMode(*pdev, *DevobjOf(surface), inputSize, input, outputSize, output);
    case kEscapeKPDn: return OnOpenStreamFile(*pdev, inputSize, input);
    case kEscapeQVPV: return OnJobInfoBlob(*pdev, inputSize, input);
    default: return 0;  // KPDo too: the PostScript core's rendering side takes it
  }
}

ULONG CEscapeBase::QueryPrivateEscape(ULONG inputSize, const void* input) {
  if (inputSize < sizeof(DWORD)) return 0;
  const DWORD code = LoadDword(input);
  // This list has to match the private cases of the switch in PreFilterEscape; a code added in one
  // place only would be answered but not announced, or the reverse.
  for (ULONG known : {kEscapeQVPV, kEscapeKPDj, kEscapeKPDm, kEscapeKPDl, kEscapeKPDn})
    if (code == known) return 1;
  return 0;
}

ULONG CEscapeBase::OnJobInfoBlob(COemPDEVUni& pdev, ULONG inputSize, const void* input) {
  DocumentInfoBase* document = pdev.GetDocumentInfo();
  // The leading tag is stripped before the blob is read. Input without the tag, or a device
  // without a document, is ignored but still answers 1, so the escape does not go on to the
  // dispatcher.
  if (document && inputSize >= sizeof(DWORD) && LoadDword(input) == kJobInfoBlobTag)
    ReadJobInfoBlob(document->JobInfo, static_cast<const BYTE*>(input) + sizeof(DWORD), inputSize - sizeof(DWORD));
  return 1;
}

ULONG CEscapeBase::OnDataBlock(COemPDEVUni& pdev, SURFOBJ* surface, ULONG inputSize, const void* input,
                               ULONG outputSize, PVOID output) {
  // An open stream file takes one block whole and is then closed and dropped, so the next block is
  // parsed as render data below. After a short write the file stays open and the escape is
  // refused.
  if (pdev.DriverMadeJob && pdev.StreamFile) {
    if (pdev.StreamFile->Write(input, inputSize) != inputSize) return kEscapeRefused;
    pdev.StreamFile->Close();
    pdev.StreamFile.reset();
    return 1;
  }
  DocumentInfoBase* document = pdev.GetDocumentInfo();
  if (!document) return 1;
  // The parser must consume exactly the bytes given; any other count refuses the block before a
  // pending escape is looked at.
  if (ParseRenderData(*document, pdev.GetDeviceModel(), inputSize, input, SurfaceRecordEscape(surface)) !=
      static_cast<LONG>(inputSize))
    return kEscapeRefused;
  if (!document->PendingEscape) return 1;
  // The pending escape runs within this call and writes to this caller's output. Its own result is
  // reduced to refused for -1 and 1 for the rest, since a 0 would pass the outer escape on.
  const LONG replayed =
      DispatchEscape(surface, document->PendingEscapeCode, static_cast<ULONG>(document->PendingEscapeData.size()),
                     document->PendingEscapeData.data(), outputSize, output);
  return replayed == -1 ? kEscapeRefused : 1;
}

ULONG CEscapeBase::OnDespoolMode(COemPDEVUni& pdev, const DEVOBJ& devobj, ULONG inputSize, const void* input,
                                 ULONG outputSize, PVOID output) {
  // The input is exactly 8 bytes, of which only the first four, the selector, are read.
  if (inputSize != 8) return kEscapeRefused;
  const DWORD selector = LoadDword(input);
  switch (selector) {
    case 2: return AnswerFlag(pdev.StartDocState == kNoticeBeforeStart ? 2 : 0, outputSize, output);
    case 3:
    case 4:
      return AnswerJobDevmode(pdev, devobj, selector == 3 ? kUnidrvLengthAt : kPostScriptLengthAt, outputSize, output);
    case 5: {
      const DocumentInfoBase* document = pdev.GetDocumentInfo();
      if (!document) return 0;
      const std::vector<BYTE>& options = document->deviceOptions;
      if (output && outputSize >= options.size()) std::memcpy(output, options.data(), options.size());
      return static_cast<ULONG>(options.size());
    }
    case 6: {
      const bool started = pdev.StartDocState == kStartedAfterNotice || pdev.StartDocState == kStartedWithoutNotice;
      return AnswerFlag(started ? 1 : 0, outputSize, output);
    }
    default: return kEscapeRefused;
  }
}

ULONG CEscapeBase::OnStartDocNotice(COemPDEVUni& pdev, ULONG inputSize, const void* input) {
  if (inputSize < 8 || LoadDword(input) != 1) return kEscapeRefused;
  pdev.StartDocState = kNoticeBeforeStart;
  return 1;
}

// Each path answers 1, even when no file was made; success shows only in StreamFile, which
// OnDataBlock tests later. This escape therefore has to come before the data block meant for the
// file.
ULONG CEscapeBase::OnOpenStreamFile(COemPDEVUni& pdev, ULONG inputSize, const void* input) {
  if (!pdev.DriverMadeJob || inputSize < sizeof(WCHAR)) return 1;
  std::u16string name(static_cast<const char16_t*>(input), inputSize / sizeof(WCHAR));
  // Cuts the name at its first terminator, so padding after it is dropped. c_str() supplies a
  // terminator when the input has none, and an odd last byte was already lost in the division: 7
  // bytes give 3 characters.
  name.resize(std::char_traits<char16_t>::length(name.c_str()));
  std::u16string folder;
  if (!IsPlainFileName(name) || !GetPrivateTempFolder(folder)) return 1;
  // Made for the user alone, as the job's reader takes the file only then.
  const std::u16string path = folder + name;
  // Clears away a file of the same name before the new one is created. The result is not checked,
  // as there is usually nothing to delete.
  DeleteFileW(path.c_str());
  auto file = std::make_unique<CJobInfoFile>();
  if (file->CreatePrivate(path)) pdev.StreamFile = std::move(file);
  return 1;
}

ULONG PreFilterEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize, PVOID output) {
  // The filter object holds no state of its own; what must last between escapes is kept in the
  // device.
  CEscapeBase filter;
  return filter.PreFilterEscape(surface, escape, inputSize, input, outputSize, output);
}

}  // namespace Qvpf
