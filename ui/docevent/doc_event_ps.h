// The document-event object under the PostScript core: at every page start
// it hands the page's watermark program to the core's rendering side.
#pragma once

#include <vector>

#include "ui/docevent/doc_event.h"

namespace Qvpf {

class CDocEventPS : public CDocEvent {
 public:
  explicit CDocEventPS(HANDLE printer) : CDocEvent(printer, kDocEventPostScript) {}

  int OnStartPage(ULONG inSize, PVOID in, ULONG outSize, PVOID out) override;
  void FindOemDevMode() override;
  WORD GetCoreExtraSize(const DEVMODEW* devmode) const override;
  int GetDevModeQuerySelector(bool keepPrivate) const override;

  // Sends the page's watermark blocks; false when there is no watermark or
  // the paper's imageable area cannot be read.
  bool RunWatermarkPass();
  SHORT PageCounter() const { return m_PageCounter; }

 private:
  SHORT m_PageCounter = 0;
  std::vector<BYTE> m_BlockBuffer;  // one watermark block, made on first use
};

}  // namespace Qvpf
