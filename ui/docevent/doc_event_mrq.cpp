// The document events under the Unidrv core: the renderer's state blocks
// and the page marks.
#include "ui/docevent/doc_event_mrq.h"

#include <algorithm>
#include <cstring>

#include "framework/constraints/cst_message.h"
#include "framework/constraints/option_rules.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/jobcontrol/slw_handler.h"
#include "ui/docevent/print_time_data_mgr.h"
#include "ui/docevent/render_records.h"
#include "ui/docevent/render_send_data.h"
#include "ui/docevent/watermark_list.h"
#include "ui/docevent/watermark_unidrv.h"

namespace Qvpf {

namespace {

// Runs a print job's events under the Unidrv core by trading numbered escapes with the renderer.
// The document start fetches the renderer's state blocks into members, and CollectRenderData later
// packs them with the header and footer record and the job records into one block for sending. At
// each page end and at the document's end, StampPageMarks asks which marks are due and draws them,
// on an extra page if the document is ending. One header and footer context, made on first need,
// serves these steps; its references must be refreshed before it is used for building or drawing.
constexpr size_t kMrqCoreSizeOffset = 8;
constexpr WORD kMrqCoreSizeMinimumExtra = 11;
constexpr int kMrqJobDevmodeSelector = 3;
constexpr size_t kDocumentNameLimit = 260;

// The extra page on which marks still owed at the end of the document are
// drawn; it is closed, and the renderer told so, when the guard goes.
class MarkPage {
 public:
  explicit MarkPage(CDocEvent& event) : m_event(event) {}
  // Closing here covers the early returns of StampPageMarks as well as its normal end, so the
  // extra page stays open until the last mark is drawn.
  ~MarkPage() { Close(); }
  MarkPage(const MarkPage&) = delete;
  MarkPage& operator=(const MarkPage&) = delete;

  bool IsOpen() const { return m_open; }
  // False, with the page closed again, when the renderer does not take it.
  bool Open() {
    StartPage(m_event.DeviceContext());
    m_open = true;
    const LONG begin = 1;
    if (m_event.SendPrivateEscape(kEscapeMarkPage, &begin, sizeof begin) >= 1) return true;
    // A refused page was already started, so it still gets its EndPage and the closing escape.
    Close();
    return false;
  }
  void Close() {
    if (!m_open) return;
    // Cleared before the page is ended, so the destructor's call after a failed Open does nothing.
    m_open = false;
    EndPage(m_event.DeviceContext());
    const LONG end = 0;
    m_event.SendPrivateEscape(kEscapeMarkPage, &end, sizeof end);
  }

 private:
  CDocEvent& m_event;
  bool m_open = false;
};

}  // namespace

int CDocEventPCLMRQ::OnResetDCPost(ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  const int result = CDocEvent::OnResetDCPost(inSize, in, outSize, out);
  // The pointer is tested directly instead of calling EnsureHeaderFooter, so a reset before a
  // context exists sends nothing and keeps the base answer.
  if (!m_PostDone || !m_pHeaderFooter) return result;
  HeaderFooterInfo& info = m_pHeaderFooter->info;
  return SendPrivateEscape(kEscapeHeaderFooterInfo, &info, sizeof info) <= 0 ? kDocEventFailure : result;
}

int CDocEventPCLMRQ::OnStartDoc(ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  const int result = CDocEvent::OnStartDoc(inSize, in, outSize, out);
  HeaderFooterContext& context = EnsureHeaderFooter();
  // Cleared first, so a start without a usable DOCINFOW does not keep the name of the document
  // before it.
  context.documentName.clear();
  const auto* doc = static_cast<const DOCINFOW*>(in);
  if (doc && inSize >= sizeof(DOCINFOW) && doc->lpszDocName) {
    const std::u16string_view name(doc->lpszDocName);
    // A name of 300 UTF-16 units keeps its first 260; a shorter one is kept whole.
    context.documentName = name.substr(0, kDocumentNameLimit);
  }
  // The escape's answer is not tested: the result of the start stays that of the base handler.
  SendPrivateEscape(kEscapeRendererState, nullptr, 0, m_RendererState.data(), m_RendererState.size());
  return result;
}

int CDocEventPCLMRQ::OnStartDocPost(ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  // Both blocks are asked for before the base handler runs. CollectRenderData reads these members
  // and does not query them itself, and a query that fails leaves the member as it was.
  QueryRendererBlock(kEscapeSecureMarkExtra, m_SecureMarkingExtra);
  QueryRendererBlock(kEscapeRendererHeaderFooter, m_RendererHeaderFooter);
  const int result = CDocEvent::OnStartDocPost(inSize, in, outSize, out);
  if (result == kDocEventFailure) return result;
  if (!MustRefuseHostJob()) return result;
  CPrintTimeDataMgr dataMgr(m_DeviceModelMgr);
  CCstMessage_111(&dataMgr, dataMgr.StringModule(), GetActiveWindow()).Show();
  return kDocEventFailure;
}

int CDocEventPCLMRQ::OnEndPage(ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  // The base handler's answer is dropped here; the page's result is the one StampPageMarks gives.
  CDocEvent::OnEndPage(inSize, in, outSize, out);
  FetchRendererSettings();
  return StampPageMarks(false);
}

int CDocEventPCLMRQ::OnEndDoc(ULONG, PVOID, ULONG, PVOID) {
  // A document that never counted as started owes no marks, so the renderer is not asked.
  return m_Started ? StampPageMarks(true) : kDocEventSuccess;
}

void CDocEventPCLMRQ::FindOemDevMode() { FindPrivatePart(kUnidrvCore); }

WORD CDocEventPCLMRQ::GetCoreExtraSize(const DEVMODEW* devmode) const {
  return CoreExtraSizeAt(devmode, kMrqCoreSizeOffset, kMrqCoreSizeMinimumExtra);
}

int CDocEventPCLMRQ::GetDevModeQuerySelector(bool) const { return kMrqJobDevmodeSelector; }

int CDocEventPCLMRQ::CollectRenderData() {
  CRenderSendData builder;
  AddJobInfoRecord(builder);
  AddDeviceOptionsRecord(builder);
  AddFaxCoverSheetRecord(builder);
  HeaderFooterContext& context = EnsureHeaderFooter();
  // The build step gets nothing but the context, so the job's current manager, DEVMODE and printer
  // must be in it first.
  RefreshHeaderFooter(context);
  BuildHeaderFooterRenderInfo(context);
  builder.Add(kRecordHeaderFooter, sizeof context.info, &context.info);
  // A marking failure is only remembered here: the remaining records are still added and the block
  // is sent before the failure is returned.
  const int marking = ApplySecureMarking(*this, m_SecureMarkingExtra, builder);
  builder.Add(kRecordRendererState, static_cast<DWORD>(m_RendererState.size()), m_RendererState.data());
  // An empty vector means the renderer gave no such block, and the record is left out. The 12-byte
  // state above goes in even when it is still all zero.
  if (!m_RendererHeaderFooter.empty())
    builder.Add(kRecordRendererHeaderFooter, static_cast<DWORD>(m_RendererHeaderFooter.size()),
                m_RendererHeaderFooter.data());
  SendRenderData(builder);
  return marking == kDocEventFailure ? kDocEventFailure : kDocEventSuccess;
}

// The tests run from the cheapest exclusion to the availability check. A watermark name or an
// active header or footer item refuses the job at once; otherwise only an MRQ job with Sealwise on
// can still be refused.
bool CDocEventPCLMRQ::MustRefuseHostJob() {
  if (!IsPrintHost() || m_HandOverMode == kHandOverAnnounced) return false;
  if (HasWatermarkName(m_DeviceModelMgr) || IsAnyHeaderFooterItemOn(m_DeviceModelMgr)) return true;
  if (CurrentOptionOf(m_DeviceModelMgr, "PDLKind") != "MRQ" || CurrentOptionOf(m_DeviceModelMgr, "Sealwise") != "On")
    return false;
  if (CSlwHandler(m_hPrinter, &m_DeviceModelMgr).IsAvailable()) return true;
  // This test also changes the job: when the handler is not available, the option is turned off
  // and the job goes on without it.
  m_DeviceModelMgr.SetCurrentOptionA("Sealwise", "Off");
  return false;
}

int CDocEventPCLMRQ::StampPageMarks(bool endOfDocument) {
  if (!m_hDC) return kDocEventFailure;
  const LONG flag = endOfDocument ? 1 : 0;
  PageMarkReply reply{};
  // An answer below 1 means there is nothing to stamp and counts as success.
  if (SendPrivateEscape(kEscapePageMarks, &flag, sizeof flag, &reply, sizeof reply) < 1) return kDocEventSuccess;
  MarkPage page(*this);
  int result = kDocEventSuccess;
  if (HasWatermarkName(m_DeviceModelMgr)) {
    if (reply.watermarkOnPage) result = DrawPageWatermark(reply);
    if (reply.watermarkAtEndDoc) {
      // If the extra page is not taken, the mark is skipped and the result so far is returned:
      // success, or that of the watermark just drawn on the page.
      if (endOfDocument && !page.Open()) return result;
      result = DrawPageWatermark(reply);
    }
  }
  if (reply.headerFooter) {
    HeaderFooterContext& context = EnsureHeaderFooter();
    // Both kinds of mark share one extra page. If the reply asks for an end watermark and a
    // header, the watermark opens the page and the header finds it open.
    if (endOfDocument && !page.IsOpen() && !page.Open()) return result;
    RefreshHeaderFooter(context);
    result = StampHeaderFooter(context, m_hDC, reply, endOfDocument);
  }
  return result;
}

int CDocEventPCLMRQ::DrawPageWatermark(const PageMarkReply& reply) {
  LONG bracket = 1;
  DWORD answer = 0;
  const bool opened = SendPrivateEscape(kEscapeWatermarkDrawing, &bracket, sizeof bracket, &answer, sizeof answer) > 0;
  ApplyNamedWatermark(m_DeviceModelMgr);
  // Nothing is drawn unless the renderer took the opening escape, but the closing one is sent in
  // either case. Success needs all three steps.
  const bool drawn = opened && EmitWatermark({&m_DeviceModelMgr, JobDevmode(), m_hDC}, reply);
  bracket = 0;
  const bool closed = SendPrivateEscape(kEscapeWatermarkDrawing, &bracket, sizeof bracket, &answer, sizeof answer) > 0;
  return drawn && closed ? kDocEventSuccess : kDocEventFailure;
}

void CDocEventPCLMRQ::RefreshHeaderFooter(HeaderFooterContext& context) {
  context.manager = &m_DeviceModelMgr;
  context.description = Description();
  context.devmode = JobDevmode();
  context.printer = m_hPrinter;
}

HeaderFooterContext& CDocEventPCLMRQ::EnsureHeaderFooter() {
  // Made once and then kept, so the document name stored at the start is still there when the
  // pages are stamped.
  if (!m_pHeaderFooter) m_pHeaderFooter = std::make_unique<HeaderFooterContext>();
  return *m_pHeaderFooter;
}

// Step 0 asks for the size and step 1 for the data. A size answer of 40, for example, makes a
// 40-byte buffer for the second call; a size of 0 ends the query.
bool CDocEventPCLMRQ::QueryRendererBlock(ULONG escape, std::vector<BYTE>& data) const {
  WORD step = 0;
  DWORD size = 0;
  if (SendPrivateEscape(escape, &step, sizeof step, &size, sizeof size) <= 0 || size == 0) return false;
  std::vector<BYTE> answer(size);
  step = 1;
  if (SendPrivateEscape(escape, &step, sizeof step, answer.data(), answer.size()) <= 0) return false;
  // Replaced only after both steps succeeded, so a failure midway leaves the caller's block whole.
  data = std::move(answer);
  return true;
}

}  // namespace Qvpf
