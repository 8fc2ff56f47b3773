// Description features whose current option is derived from other settings or
// from the administrator's choices, and the margin shift, which no
// customization locks.
#include "framework/model/features/feature_derived_kinds.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "framework/base/result_code.h"
#include "framework/description/pre_config_info.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/paper_info.h"

namespace Qvpf {

namespace {

constexpr SHORT kFormSourceBin = 15;  // DMBIN_FORMSOURCE

// Whether the DEVMODE holds its paper source within both the size it
// claims and the size its owner vouches for, and that source is the form's.
bool IsFormSource(const DEVMODEW* devmode, DWORD vouchedSize) {
  constexpr DWORD kSizeEnd = offsetof(DEVMODEW, dmSize) + sizeof(WORD);
  constexpr DWORD kSourceEnd = offsetof(DEVMODEW, dmDefaultSource) + sizeof(SHORT);
  // dmSize itself must lie within the vouched bytes before it may be read in the next test.
  if (!devmode || vouchedSize < kSizeEnd) return false;
  // The smaller size wins, so neither a short buffer nor a short claim is read past its end. The
  // source ends at byte 90: a DEVMODE that claims 220 bytes in a buffer of 80 is turned down.
  if (std::min<DWORD>(vouchedSize, devmode->dmSize) < kSourceEnd) return false;
  SHORT source = 0;
  std::memcpy(&source, reinterpret_cast<const BYTE*>(devmode) + offsetof(DEVMODEW, dmDefaultSource), sizeof source);
  return source == kFormSourceBin;
}

// The manager's public DEVMODE, whose size is what it says it is.
bool IsPublicFormSource(CDeviceModelMgr* manager) {
  const DEVMODEW* devmode = manager ? manager->GetPublicDevmode() : nullptr;
  return devmode && IsFormSource(devmode, devmode->dmSize);
}

// One test of a finishing rule: the setting reads and equals (or, with
// `equal` false, differs from) the value. An unread setting never matches.
struct Condition {
  const char* feature;
  const char* value;
  // False turns the test into "differs from", which suits settings where one value means "nothing
  // chosen".
  bool equal;
};
// A rule applies when both of its conditions hold. Leaving out the second one zero-initializes it,
// and its null feature then passes in Holds.
struct FinishingRule {
  Condition all[2];  // an unused second condition has no feature
  const char* function;
};
// The order matters, because the first matching rule wins. The pair of offset and punch has to
// stand before the two single rules: with both settings away from "None", "FS_Offset" would
// otherwise be chosen and "FS_Punch_Offset" never reached. In the same way a staple setting other
// than "Off" outranks the folding rules.
constexpr FinishingRule kFinishingRules[] = {
    {{{"Stacker", "False", false}}, "FS_HCStacker"},
    {{{"OffsetStacking", "None", false}, {"PunchHoleInMenu", "None", false}}, "FS_Punch_Offset"},
    {{{"OffsetStacking", "None", false}}, "FS_Offset"},
    {{{"PunchHoleInMenu", "None", false}}, "FS_Punch"},
    {{{"StapleInMenu", "Off", false}}, "FS_Staple"},
    {{{"FoldingType", "BiFoldAndStapleMultiple", true}}, "FS_SaddleStaple"},
    {{{"FoldingType", "BiFoldSingleInside", true}}, "FS_BiFold"},
    {{{"FoldingType", "BiFoldSingleOutside", true}}, "FS_BiFold"},
    {{{"FoldingType", "BiFoldMutiple", true}}, "FS_BiFold"},
    {{{"FoldingType", "CTriFoldSingleInside", true}}, "FS_CFold"},
    {{{"FoldingType", "CTriFoldSingleOutside", true}}, "FS_CFold"},
    {{{"FoldingType", "ZTriFoldSingleInside", true}}, "FS_ZFold"},
    {{{"FoldingType", "ZTriFoldSingleOutside", true}}, "FS_ZFold"},
    {{{"AddFrontCover", "On", true}, {"FrontCoverTray", "Interposer", true}}, "FS_Interposer"},
    {{{"AddBackCover", "On", true}, {"BackCoverTray", "Interposer", true}}, "FS_Interposer"},
    {{{"InsertSeparators", "True", true}, {"SeparatorTray", "Interposer", true}}, "FS_Interposer"},
};
constexpr char kDefaultFunction[] = "FS_Default";

// The manager must not be null here; DoGetCurrentOption checks it before the first rule is tried.
bool Holds(CDeviceModelMgr* manager, const Condition& condition) {
  if (!condition.feature) return true;
  std::string current;
  // Failing here also for the "differs" tests keeps a device without a "Stacker" setting from
  // being taken for one whose stacker is not "False".
  if (FAILED(manager->GetCurrentOptionA(condition.feature, current))) return false;
  // With `equal` false and the value "None", a current "None" gives true == false and fails, while
  // another option gives false == false and holds.
  return (current == condition.value) == condition.equal;
}

}  // namespace

// ---------------------------------------------------------------------------
// CFeature_DefaultSource

CFeature_DefaultSource::CFeature_DefaultSource(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                               const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// A form source in the public DEVMODE overrides the option that the base class would report. A
// null `option` is left to the base class to answer.
HRESULT CFeature_DefaultSource::DoGetCurrentOption(LPCSTR* option) {
  if (!option || !IsPublicFormSource(m_pManager)) return CFeature_PlugIn::DoGetCurrentOption(option);
  *option = m_formSourceText.data();
  return S_OK;
}

HRESULT CFeature_DefaultSource::DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  // A DEVMODE from the caller decides alone, checked against the caller's size; the manager's
  // public one is consulted only when none is passed.
  const bool formSource = devmode ? IsFormSource(devmode, devmodeSize) : IsPublicFormSource(m_pManager);
  if (!option || !formSource) return CFeature_PlugIn::DoGetCurrentOptionEx(devmode, devmodeSize, option);
  *option = m_formSourceText.data();
  return S_OK;
}

// ---------------------------------------------------------------------------
// CFeature_FunctionSettings

CFeature_FunctionSettings::CFeature_FunctionSettings(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                     LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// The option is derived entirely from other settings and the base class is not asked for it. The
// default is put in place first, so a missing manager or a set of rules without a match still
// succeeds with "FS_Default".
HRESULT CFeature_FunctionSettings::DoGetCurrentOption(LPCSTR* option) {
  if (!option) return E_INVALIDARG;
  *option = kDefaultFunction;
  if (!m_pManager) return S_OK;
  for (const FinishingRule& rule : kFinishingRules) {
    if (!Holds(m_pManager, rule.all[0]) || !Holds(m_pManager, rule.all[1])) continue;
    *option = rule.function;
    break;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------
// CFeature_SpecifyZoomValue

CFeature_SpecifyZoomValue::CFeature_SpecifyZoomValue(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                     LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// Shared by both readers below. While "ApplicationZoom" is not "Off" it returns S_FALSE and leaves
// `option` untouched, and this test comes before the null check. Otherwise the scale is computed
// from the current document and output paper sizes.
HRESULT CFeature_SpecifyZoomValue::FitToPaperText(LPCSTR* option) {
  if (!IsOptionEqual(m_pManager, "ApplicationZoom", "Off")) return S_FALSE;
  if (!option) return E_INVALIDARG;
  std::string document, output;
  if (FAILED(m_pManager->GetCurrentOptionA(feature::kPaperSize, document)) ||
      FAILED(m_pManager->GetCurrentOptionA(feature::kOutputPaperSize, output)))
    return E_FAIL;
  // The cast drops a fraction of the scale, and the text is cut to the buffer if it is too long.
  // The buffer is a member rewritten on each call, so a pointer from an earlier call shows the
  // newer number.
  std::snprintf(m_zoomText.data(), m_zoomText.size(), "%d",
                static_cast<int>(ComputeFitToPaperScale(m_pManager, document, output)));
  *option = m_zoomText.data();
  return S_OK;
}

HRESULT CFeature_SpecifyZoomValue::DoGetCurrentOption(LPCSTR* option) {
  const HRESULT fitted = FitToPaperText(option);
  return IsRefused(fitted) ? CFeature_PlugIn::DoGetCurrentOption(option) : fitted;
}

// The fitted scale comes from the manager's settings even when a DEVMODE is passed; that DEVMODE
// counts only if the base class ends up answering.
HRESULT CFeature_SpecifyZoomValue::DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  const HRESULT fitted = FitToPaperText(option);
  return IsRefused(fitted) ? CFeature_PlugIn::DoGetCurrentOptionEx(devmode, devmodeSize, option) : fitted;
}

// ---------------------------------------------------------------------------
// CFeature_IndependentScaling

CFeature_IndependentScaling::CFeature_IndependentScaling(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                         LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// Goes through the other reader with no DEVMODE, so that the display rule is written in one place.
HRESULT CFeature_IndependentScaling::DoGetCurrentOption(LPCSTR* option) {
  return DoGetCurrentOptionEx(nullptr, 0, option);
}

// A feature that the configuration does not display reads as "Off", whatever option is stored for
// it. The same answer is given without a manager, since the display state cannot then be looked
// up.
HRESULT CFeature_IndependentScaling::DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  if (!option) return E_INVALIDARG;
  if (m_pManager && CPreConfigInfo(m_pManager->GetPrinter(), nullptr).IsDisplayed(m_keyword))
    return CFeature_PlugIn::DoGetCurrentOptionEx(devmode, devmodeSize, option);
  *option = "Off";
  return S_OK;
}

// ---------------------------------------------------------------------------
// CFeature_MarginShiftPosition

CFeature_MarginShiftPosition::CFeature_MarginShiftPosition(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                           LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// Calls the inner reader directly, so nothing that the inherited GetCurrentOption does around it
// applies to the margin shift. SetCurrentOption below does the same for writing, and the two
// should stay alike, or a value could be written that does not read back.
HRESULT CFeature_MarginShiftPosition::GetCurrentOption(LPCSTR* option) { return DoGetCurrentOption(option); }

HRESULT CFeature_MarginShiftPosition::SetCurrentOption(LPCSTR option, DWORD_PTR context) {
  return DoSetCurrentOption(option, context);
}

}  // namespace Qvpf
