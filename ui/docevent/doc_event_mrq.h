// The document-event object under the Unidrv core: it carries the renderer's
// state blocks back in the render-data block and brackets the page marks
// the renderer asks for.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/jobcontrol/render_data_block.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/header_footer.h"

namespace Qvpf {

// The numbered private escapes of this kind.
inline constexpr ULONG kEscapePageMarks = 0x5001;             // PageMarkReply for the page
inline constexpr ULONG kEscapeWatermarkDrawing = 0x5003;      // 1 before, 0 after a page watermark
inline constexpr ULONG kEscapeHeaderFooterInfo = 0x5007;      // the 768-byte HeaderFooterInfo
inline constexpr ULONG kEscapeRendererState = 0x5028;         // the 12-byte renderer state
inline constexpr ULONG kEscapeSecureMarkExtra = 0x502E;       // size, then the secure-marking extra data
inline constexpr ULONG kEscapeRendererHeaderFooter = 0x5034;  // size, then the renderer's block
inline constexpr ULONG kEscapeMarkPage = 0x5044;              // 1 after StartPage, 0 after EndPage

class CDocEventPCLMRQ : public CDocEvent {
 public:
  explicit CDocEventPCLMRQ(HANDLE printer) : CDocEvent(printer, kDocEventUnidrv) {}

  int OnResetDCPost(ULONG inSize, PVOID in, ULONG outSize, PVOID out) override;
  int OnStartDoc(ULONG inSize, PVOID in, ULONG outSize, PVOID out) override;
  int OnStartDocPost(ULONG inSize, PVOID in, ULONG outSize, PVOID out) override;
  int OnEndPage(ULONG inSize, PVOID in, ULONG outSize, PVOID out) override;
  int OnEndDoc(ULONG inSize, PVOID in, ULONG outSize, PVOID out) override;
  void FindOemDevMode() override;
  WORD GetCoreExtraSize(const DEVMODEW* devmode) const override;
  int CollectRenderData() override;
  int GetDevModeQuerySelector(bool keepPrivate) const override;

  // Draws the marks the renderer asks for on the page, at the end of the
  // document on an extra page; 1 when nothing was to be drawn.
  int StampPageMarks(bool endOfDocument);
  // A job printed through the application print host whose renderer does
  // not run the document cannot carry its page marks.
  bool MustRefuseHostJob();

  HeaderFooterContext* HeaderFooter() const { return m_pHeaderFooter.get(); }
  const std::array<BYTE, 12>& RendererState() const { return m_RendererState; }
  const std::vector<BYTE>& SecureMarkingExtra() const { return m_SecureMarkingExtra; }
  const std::vector<BYTE>& RendererHeaderFooter() const { return m_RendererHeaderFooter; }

 private:
  HeaderFooterContext& EnsureHeaderFooter();
  // The context's references to this job's manager, description, DEVMODE
  // and printer.
  void RefreshHeaderFooter(HeaderFooterContext& context);
  // The data of one of the renderer's two-step blocks; false, `data` left
  // alone, when the renderer has none.
  bool QueryRendererBlock(ULONG escape, std::vector<BYTE>& data) const;
  int DrawPageWatermark(const PageMarkReply& reply);

  std::unique_ptr<HeaderFooterContext> m_pHeaderFooter;
  std::array<BYTE, 12> m_RendererState{};
  std::vector<BYTE> m_SecureMarkingExtra;
  std::vector<BYTE> m_RendererHeaderFooter;
};

}  // namespace Qvpf
