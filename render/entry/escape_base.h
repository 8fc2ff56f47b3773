// The first look at every escape: the private escapes the user-interface
// plug-in sends on the job's device context are answered here; any other
// escape goes on to the dispatcher.
#pragma once

#include <string>

#include <win/prcomoem.h>
#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

class COemPDEVUni;

// DrvEscape's answer of a refused private escape.
inline constexpr ULONG kEscapeRefused = static_cast<ULONG>(-1);

// Non-zero when the private escape was handled here.
ULONG PreFilterEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize, PVOID output);

class CEscapeBase {
 public:
  virtual ~CEscapeBase() = default;

  // Non-zero when the escape was handled here; 0 lets it go on. A surface
  // without a device object answers 0.
  virtual ULONG PreFilterEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize,
                                PVOID output);
  // 1 when the code at the start of the input is one of the private escapes
  // answered here.
  virtual ULONG QueryPrivateEscape(ULONG inputSize, const void* input);
  virtual ULONG OnJobInfoBlob(COemPDEVUni& pdev, ULONG inputSize, const void* input);
  virtual ULONG OnDataBlock(COemPDEVUni& pdev, SURFOBJ* surface, ULONG inputSize, const void* input, ULONG outputSize,
                            PVOID output);
  // KPDm: the document's hand-over state, the job DEVMODE or the kept
  // device options by the input's selector; the answer is the size of the
  // reply, which is written only when the output holds it whole.
  virtual ULONG OnDespoolMode(COemPDEVUni& pdev, const DEVOBJ& devobj, ULONG inputSize, const void* input,
                              ULONG outputSize, PVOID output);
  virtual ULONG OnStartDocNotice(COemPDEVUni& pdev, ULONG inputSize, const void* input);
  virtual ULONG OnOpenStreamFile(COemPDEVUni& pdev, ULONG inputSize, const void* input);
};

// True for a plain file name: no folder separator, drive colon or
// parent-folder component.
bool IsPlainFileName(const std::u16string& name);

}  // namespace Qvpf
