#include "render/entry/escape_base.h"

#include <array>
#include <cstring>
#include <memory>

#include "framework/base/qv_file.h"
#include "framework/description/private_temp_folder.h"
#include "framework/jobcontrol/render_data_block.h"
#include "render/entry/oem_pdev.h"
#include "render/entry/pending_cores.h"
#include "render/entry/render_data_parser.h"

namespace Qvpf {

namespace {

constexpr ULONG kQueryEscapeSupport = 8;  // QUERYESCSUPPORT

DWORD ReadDword(const void* data) {
  DWORD value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

COemPDEVUni* PdevOf(SURFOBJ* surface) {
  auto* devobj = surface ? reinterpret_cast<DEVOBJ*>(surface->dhpdev) : nullptr;
  return devobj ? static_cast<COemPDEVUni*>(devobj->pdevOEM) : nullptr;
}

// Writes the 32-bit value into an output of at least 8 bytes; answers 8.
ULONG AnswerFlag(DWORD value, ULONG outputSize, PVOID output) {
  if (output && outputSize >= 8) {
    const std::array<DWORD, 2> reply{value, 0};
    std::memcpy(output, reply.data(), sizeof reply);
  }
  return 8;
}

}  // namespace

bool IsPlainFileName(const std::u16string& name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string::npos &&
         name.find(u"..") == std::u16string::npos;
}

ULONG CEscapeBase::PreFilterEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize,
                                   PVOID output) {
  COemPDEVUni* pdev = PdevOf(surface);
  if (!pdev) return 0;
  if (!input) inputSize = 0;
  switch (escape) {
    case kQueryEscapeSupport: return QueryPrivateEscape(inputSize, input);
    case kEscapeKPDj: return OnDataBlock(*pdev, surface, inputSize, input, outputSize, output);
    case kEscapeKPDl: return OnStartDocNotice(*pdev, inputSize, input);
    case kEscapeKPDm: return OnDespoolMode(*pdev, inputSize, input, outputSize, output);
    case kEscapeKPDn: return OnOpenStreamFile(*pdev, inputSize, input);
    case kEscapeQVPV: return OnJobInfoBlob(*pdev, inputSize, input);
    default: return 0;  // KPDo too: the PostScript core's rendering side takes it
  }
}

ULONG CEscapeBase::QueryPrivateEscape(ULONG inputSize, const void* input) {
  if (inputSize < sizeof(DWORD)) return 0;
  const DWORD code = ReadDword(input);
  for (ULONG known : {kEscapeQVPV, kEscapeKPDj, kEscapeKPDm, kEscapeKPDl, kEscapeKPDn})
    if (code == known) return 1;
  return 0;
}

ULONG CEscapeBase::OnJobInfoBlob(COemPDEVUni& pdev, ULONG inputSize, const void* input) {
  DocumentInfoBase* document = pdev.GetDocumentInfo();
  if (document && inputSize >= sizeof(DWORD) && ReadDword(input) == kJobInfoBlobTag)
    document->JobInfo.Deserialize(static_cast<const BYTE*>(input) + sizeof(DWORD), inputSize - sizeof(DWORD));
  return 1;
}

ULONG CEscapeBase::OnDataBlock(COemPDEVUni& pdev, SURFOBJ* surface, ULONG inputSize, const void* input,
                               ULONG outputSize, PVOID output) {
  if (pdev.DriverMadeJob && pdev.StreamFile) {
    if (pdev.StreamFile->Write(input, inputSize) != inputSize) return kEscapeRefused;
    pdev.StreamFile->Close();
    pdev.StreamFile.reset();
    return 1;
  }
  DocumentInfoBase* document = pdev.GetDocumentInfo();
  if (!document) return 1;
  const RecordEscape escape = [surface](ULONG code, ULONG size, const void* data) {
    return static_cast<LONG>(DispatchEscape(surface, code, size, const_cast<void*>(data), 0, nullptr));
  };
  if (ParseRenderData(*document, pdev.GetDeviceModel(), inputSize, input, escape) != static_cast<LONG>(inputSize))
    return kEscapeRefused;
  if (!document->PendingEscape) return 1;
  const ULONG replayed =
      DispatchEscape(surface, document->PendingEscapeCode, static_cast<ULONG>(document->PendingEscapeData.size()),
                     document->PendingEscapeData.data(), outputSize, output);
  return replayed == kEscapeRefused ? kEscapeRefused : 1;
}

ULONG CEscapeBase::OnDespoolMode(COemPDEVUni& pdev, ULONG inputSize, const void* input, ULONG outputSize,
                                 PVOID output) {
  if (inputSize != 8) return kEscapeRefused;
  switch (ReadDword(input)) {
    case 2: return AnswerFlag(pdev.StartDocState == 1 ? 2 : 0, outputSize, output);
    case 5: {
      const DocumentInfoBase* document = pdev.GetDocumentInfo();
      if (!document) return 0;
      const std::vector<BYTE>& options = document->deviceOptions;
      if (output && outputSize >= options.size()) std::memcpy(output, options.data(), options.size());
      return static_cast<ULONG>(options.size());
    }
    case 6: return AnswerFlag(pdev.StartDocState == 2 || pdev.StartDocState == 3 ? 1 : 0, outputSize, output);
    default: return kEscapeRefused;
  }
}

ULONG CEscapeBase::OnStartDocNotice(COemPDEVUni& pdev, ULONG inputSize, const void* input) {
  if (inputSize < 8 || ReadDword(input) != 1) return kEscapeRefused;
  pdev.StartDocState = 1;
  return 1;
}

ULONG CEscapeBase::OnOpenStreamFile(COemPDEVUni& pdev, ULONG inputSize, const void* input) {
  if (!pdev.DriverMadeJob || inputSize < sizeof(WCHAR)) return 1;
  std::u16string name(static_cast<const char16_t*>(input), inputSize / sizeof(WCHAR));
  name.resize(std::char_traits<char16_t>::length(name.c_str()));
  std::u16string folder;
  if (!IsPlainFileName(name) || !GetPrivateTempFolder(folder)) return 1;
  auto file = std::make_unique<CQvFile>();
  if (file->Open(folder + name, CQvFile::kModeWrite)) pdev.StreamFile = std::move(file);
  return 1;
}

ULONG PreFilterEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize, PVOID output) {
  CEscapeBase filter;
  return filter.PreFilterEscape(surface, escape, inputSize, input, outputSize, output);
}

}  // namespace Qvpf
