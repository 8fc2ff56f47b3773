// The document events under the PostScript core: the page's watermark
// program at every page start.
#include "ui/docevent/doc_event_ps.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/constraints/option_rules.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "ui/docevent/render_records.h"
#include "ui/docevent/watermark_list.h"
#include "ui/docevent/watermark_ps.h"
#include "ui/docevent/watermark_unidrv.h"

namespace Qvpf {

namespace {

// The core part's size word and the driver extra it needs to count.
constexpr size_t kPsCoreSizeOffset = 114;
constexpr WORD kPsCoreSizeMinimumExtra = 117;
constexpr int kPsJobDevmodeSelector = 4;
constexpr short kLandscapeOrientation = 2;

}  // namespace

// Reset changes and renderer settings are taken in before the watermark is built from them. The
// counter moves on after the pass, so the first page is page 0, and it moves even when no
// watermark was sent. The page start succeeds whatever the pass returns.
int CDocEventPS::OnStartPage(ULONG, PVOID, ULONG, PVOID) {
  RefreshAfterReset();
  FetchRendererSettings();
  RunWatermarkPass();
  ++m_PageCounter;
  return kDocEventSuccess;
}

void CDocEventPS::FindOemDevMode() { FindPrivatePart(kPostScriptCore); }

WORD CDocEventPS::GetCoreExtraSize(const DEVMODEW* devmode) const {
  return CoreExtraSizeAt(devmode, kPsCoreSizeOffset, kPsCoreSizeMinimumExtra);
}

int CDocEventPS::GetDevModeQuerySelector(bool) const { return kPsJobDevmodeSelector; }

bool CDocEventPS::RunWatermarkPass() {
  std::vector<std::string> area;
  // The area is read only if a watermark is named. Elements 0 to 3 are used below, so a true
  // answer must mean at least four strings.
  if (!HasWatermarkName(m_DeviceModelMgr) || !ReadJobImageableArea(m_DeviceModelMgr, JobDevmode(), area)) return false;
  ApplyNamedWatermark(m_DeviceModelMgr);
  const DEVMODEW* devmode = JobDevmode();
  const CWMJobGenerator generator;
  WatermarkPageContext context;
  // The context points at this local generator and at the job's manager and DEVMODE, so it must
  // not be kept beyond this call.
  context.generator = &generator;
  context.nup = NupCount(CurrentOptionOf(m_DeviceModelMgr, "MultipleUp"));
  context.resolution = devmode ? devmode->dmPrintQuality : 0;
  context.manager = &m_DeviceModelMgr;
  context.devmode = devmode;
  context.landscape = devmode && devmode->dmOrientation == kLandscapeOrientation;
  context.paperLength = devmode ? static_cast<WORD>(devmode->dmPaperLength) : 0;
  context.paperWidth = devmode ? static_cast<WORD>(devmode->dmPaperWidth) : 0;
  const auto number = [&](size_t index) { return static_cast<LONG>(std::atol(area[index].c_str())); };
  // Positions 0 and 3 change places: the texts 10, 20, 30, 40 give {40, 20, 30, 10}.
  context.imageable = {number(3), number(1), number(2), number(0)};
  context.printer = m_hPrinter;
  context.pageIndex = static_cast<WORD>(m_PageCounter);
  std::string background, procedure, foreground;
  EmitBackgroundWatermark(context, background);
  // The procedure is built and sent with page 0 only, so this test must match the one before its
  // send. Page 0 sends background, procedure and foreground in that order; later pages send
  // background and foreground.
  if (m_PageCounter == 0) DefinePostScriptWatermarkProc(context, procedure);
  EmitForegroundWatermark(context, foreground);
  const WORD page = static_cast<WORD>(m_PageCounter);
  // The same buffer member is handed to each send, so it can be reused from block to block and
  // page to page.
  SendWatermarkBlocks(*this, m_BlockBuffer, kWatermarkBlockBackground, background, page);
  if (m_PageCounter == 0) SendWatermarkBlocks(*this, m_BlockBuffer, kWatermarkBlockProcedure, procedure, page);
  SendWatermarkBlocks(*this, m_BlockBuffer, kWatermarkBlockForeground, foreground, page);
  return true;
}

}  // namespace Qvpf
