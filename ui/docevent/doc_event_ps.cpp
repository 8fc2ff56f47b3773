#include "ui/docevent/doc_event_ps.h"

#include <string>
#include <vector>

#include "framework/constraints/option_rules.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "ui/docevent/render_records.h"
#include "ui/docevent/watermark_unidrv.h"

namespace Qvpf {

namespace {

// The core part's size word and the driver extra it needs to count.
constexpr size_t kPsCoreSizeOffset = 114;
constexpr WORD kPsCoreSizeMinimumExtra = 117;
constexpr int kPsJobDevmodeSelector = 4;

}  // namespace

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
  if (!HasWatermarkName(m_DeviceModelMgr) || !ReadJobImageableArea(m_DeviceModelMgr, JobDevmode(), area)) return false;
  // No watermark program yet: the blocks go out with empty texts.
  const std::string background, procedure, foreground;
  const WORD page = static_cast<WORD>(m_PageCounter);
  SendWatermarkBlocks(*this, m_BlockBuffer, kWatermarkBlockBackground, background, page);
  if (m_PageCounter == 0) SendWatermarkBlocks(*this, m_BlockBuffer, kWatermarkBlockProcedure, procedure, page);
  SendWatermarkBlocks(*this, m_BlockBuffer, kWatermarkBlockForeground, foreground, page);
  return true;
}

}  // namespace Qvpf
