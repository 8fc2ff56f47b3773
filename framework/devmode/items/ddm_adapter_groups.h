// The groups of fixed-id adapters that the DEVMODE-bound manager and the
// secure-marking bridge both register, each in its own order around them.
// A group is a type list; ForEachDdmAdapter makes and hands over one
// adapter of each type in list order.
#pragma once

#include <memory>

#include "framework/devmode/items/ddm_items_finishing.h"
#include "framework/devmode/items/ddm_items_job.h"
#include "framework/devmode/items/ddm_items_paper.h"
#include "framework/devmode/items/ddm_items_quality.h"
#include "framework/devmode/items/ddm_multi_ids.h"

namespace Qvpf {

template <typename... Adapters>
struct DdmAdapterGroup {};

// The option-table adapters that follow the description-mapped items.
using DdmOptionTableGroup = DdmAdapterGroup<CDdmAdpt_OffsetCatch, CDdmAdpt_WatermarkOptions, CDdmAdpt_EnableJBA>;
// The job and device items after the versions.
using DdmDeviceItemsGroup =
    DdmAdapterGroup<CDdmAdpt_DMStructVersion, CDdmAdpt_ModelName, CDdmAdpt_StampNameList, CDdmAdpt_StampColor,
                    CDdmAdpt_MixStaple, CDdmAdpt_MixPunch, CDdmAdpt_Password, CDdmAdpt_NetworkAddress, CDdmAdpt_ModelID,
                    CDdmAdpt_DelayedPrintTime, CDdmAdpt_UseTabCoatPaper, CDdmAdpt_DeviceName, CDdmAdpt_SpecVersion,
                    CDdmAdpt_PunchEdge, CDdmAdpt_StapleEdge, CDdmAdpt_MarginEdge, CDdmAdpt_KnowledgeBoxNo,
                    CDdmAdpt_PasswordWithEncrypting, CDdmAdpt_ConfigEnableBidi, CDdmAdpt_TonerSave,
                    CDdmAdpt_ColorTemperature, CDdmAdpt_GammaCorrection>;
// The paper items after the tray module.
using DdmPaperItemsGroup =
    DdmAdapterGroup<CDdmAdpt_PaperInDevice, CDdmAdpt_FixedQuality, CDdmAdpt_CustomPaperSize, CDdmAdpt_CustomPaperName,
                    CDdmAdpt_StampScale, CDdmAdpt_PageComposeType, CDdmAdpt_MixPageOrientation>;
// The items of every language but PostScript, after the output paper size.
using DdmNonPostScriptGroup = DdmAdapterGroup<CDdmAdpt_ProfileInputImage, CDdmAdpt_FewColorPrint, CDdmAdpt_PrintType,
                                              CDdmAdpt_AdjustObject, CDdmAdpt_DefaultFontSize, CDdmAdpt_HeaderLFHeight,
                                              CDdmAdpt_MemorySelect, CDdmAdpt_GradationEnhance>;

// The tray module adapter of the model family.
inline bool IsFixedTrayModuleFamily(WORD family) {
  return family == 0x7B0 || family == 0x7C0 || family == 0x7D0 || family == 0x860;
}

// register(std::unique_ptr<CDdmAdapter>) for a new adapter of each type.
template <typename... Adapters, typename Register>
void ForEachDdmAdapter(DdmAdapterGroup<Adapters...>, CDeviceModelMgr* manager, Register&& registerAdapter) {
  (registerAdapter(std::make_unique<Adapters>(manager)), ...);
}

}  // namespace Qvpf
