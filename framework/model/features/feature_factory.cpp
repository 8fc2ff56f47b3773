// The feature kinds the device model manager builds for keywords that need more
// than a plain description feature, and the run-time features it adds after all
// others.
#include "framework/model/features/feature_factory.h"

#include <new>

#include "framework/model/device_model_container.h"
#include "framework/model/feature.h"
#include "framework/model/features/feature_custom_size.h"
#include "framework/model/features/feature_default_kinds.h"
#include "framework/model/features/feature_derived_kinds.h"
#include "framework/model/features/feature_input_bin.h"
#include "framework/model/features/feature_kind_support.h"
#include "framework/model/features/feature_log_font.h"
#include "framework/model/features/feature_margins_paper_size.h"
#include "framework/model/features/feature_output_paper_size.h"
#include "framework/model/features/feature_paper_size_common.h"
#include "framework/model/features/feature_paper_size_maker.h"
#include "framework/model/features/feature_system.h"
#include "framework/model/features/feature_warning_displaying.h"
#include "framework/model/features/feature_wm_preview_paper_size.h"
#include "framework/model/regional_paper.h"

namespace Qvpf {

namespace {

using FeatureMaker = std::unique_ptr<CFeature> (*)(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                   LPCSTR keyword, const DDNodeRef* node);

// One row of the table below. A maker may return null even though its keyword matched, and the
// caller then treats the feature as a plain one, exactly as if no row existed.
struct FeatureKind {
  const char* keyword;
  FeatureMaker make;
};

// Gives each kind a plain function address that fits FeatureMaker, so that the table can be
// constexpr. It suits a kind whose four-argument constructor does all the work. A kind that needs
// a further step or a condition gets a maker of its own, as MakeInputBin and
// MakeUnidrvTrueTypeFont do.
template <typename Kind>
std::unique_ptr<CFeature> Make(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                               const DDNodeRef* node) {
  // A failed allocation is not caught here: std::bad_alloc passes through CreateFeatureOfKind to
  // its caller.
  return std::make_unique<Kind>(manager, models, keyword, node);
}

// The bin's map holds the options' core slots even when the feature itself
// names no core counterpart.
std::unique_ptr<CFeature> MakeInputBin(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                       const DDNodeRef* node) {
  // Held by its concrete type until the map is built; the return converts it to the base pointer.
  auto feature = std::make_unique<CFeature_InputBin>(manager, models, keyword, node);
  // Has to run before the feature is handed out, because the bin's reads and writes look up slots
  // in this map.
  feature->BuildOptionMap();
  return feature;
}

// Under the PostScript core "TrueTypeFont" is a plain description feature.
std::unique_ptr<CFeature> MakeUnidrvTrueTypeFont(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                 LPCSTR keyword, const DDNodeRef* node) {
  // Missing models count like the PostScript core and give null. The test covers this keyword
  // alone: "TTOption" builds the same class under either core.
  if (!models || !models->IsUnidrvCore()) return nullptr;
  return Make<CFeature_TrueTypeFont>(manager, models, keyword, node);
}

// The paper-size-like features whose only decision is the regional default.
std::unique_ptr<CFeature> MakeCommonPaper(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                          const DDNodeRef* node) {
  // Leaves out the fifth constructor argument, which CFeature_MarginsPaperSize passes to this same
  // class as true.
  return std::make_unique<CFeature_PaperSize_Common>(manager, models, keyword, node);
}

// Looked up in order; the first keyword that matches decides.
constexpr FeatureKind kFeatureKinds[] = {
    {"AccountingSystem", Make<CFeature_AccountingSystem>},
    {"wmLogfont", Make<CFeature_LogFont>},
    {"FormFolder", Make<CFeature_FormFolder>},
    {"SpecialPagesSummary", Make<CFeature_SpecialPageSummary>},
    {"InputBin", MakeInputBin},
    {"WarningDisplaying", Make<CFeature_WarningDisplaying>},
    {"DefaultSource", Make<CFeature_DefaultSource>},
    {"FunctionSettings", Make<CFeature_FunctionSettings>},
    {"TrueTypeFont", MakeUnidrvTrueTypeFont},
    {"TTOption", Make<CFeature_TrueTypeFont>},
    {"SpecifyZoomValue", Make<CFeature_SpecifyZoomValue>},
    {"IndependentScaling", Make<CFeature_IndependentScaling>},
    {"wmPreviewInColor", Make<CFeature_PreviewInColor>},
    {"Units", Make<CFeature_Units>},
    {"RegionalPaperSetting", Make<CFeature_RegionalPaperSetting>},
    {"SwitchPaperSize", Make<CFeature_SwitchPaperSize>},
    {"MarginShiftPosition", Make<CFeature_MarginShiftPosition>},
    {"PaperSize", MakePaperSizeFeature},
    {"OutputPaperSize", Make<CFeature_OutputPaperSize>},
    {"BookletOutputPaperSize", MakeCommonPaper},
    {"SPPaperSize", MakeCommonPaper},
    {"SPPaperSize2nd", MakeCommonPaper},
    {"MarginsEntry1_PaperSize", Make<CFeature_MarginsPaperSize>},
    {"MarginsEntry2_PaperSize", Make<CFeature_MarginsPaperSize>},
    {"MarginsEntry3_PaperSize", Make<CFeature_MarginsPaperSize>},
    {"MarginsEntry4_PaperSize", Make<CFeature_MarginsPaperSize>},
    {"MarginsEntry5_PaperSize", Make<CFeature_MarginsPaperSize>},
    {"MarginsEntry6_PaperSize", Make<CFeature_MarginsPaperSize>},
    {"wmPreviewPaperSize", Make<CFeature_wmPreviewPaperSize>},
    {"CustomPageWidth", Make<CFeature_CustomSize>},
    {"CustomPageLength", Make<CFeature_CustomSize>},
};

using ComputedMaker = std::unique_ptr<CFeature> (*)(CDeviceModelMgr* manager, CDeviceModelContainer* models);

// The counterpart of Make for features that stem from no description node, so their constructors
// take neither a keyword nor a node.
template <typename Kind>
std::unique_ptr<CFeature> MakeComputed(CDeviceModelMgr* manager, CDeviceModelContainer* models) {
  // May throw std::bad_alloc, which CreateComputedFeatures handles for each feature separately.
  return std::make_unique<Kind>(manager, models);
}

// The order here is the order of the returned vector, which the header promises to callers.
constexpr ComputedMaker kComputedFeatures[] = {
    MakeComputed<CFeature_OSType>,
    MakeComputed<CFeature_CPUType>,
    MakeComputed<CFeature_PluginType>,
};

}  // namespace

// A linear search over kFeatureKinds. The null answer has two sources, an unknown keyword and a
// maker that declined, and the caller cannot tell them apart.
std::unique_ptr<CFeature> CreateFeatureOfKind(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                              const DDNodeRef* node) {
  // The first match ends the search even when its maker returns null. With "TrueTypeFont" under
  // the PostScript core, the row matches, MakeUnidrvTrueTypeFont returns null and no later row is
  // tried. A second row with the same keyword would therefore never be reached.
  for (const FeatureKind& kind : kFeatureKinds)
    if (Equals(keyword, kind.keyword)) return kind.make(manager, models, keyword, node);
  // No row matched, so the keyword needs no special class.
  return nullptr;
}

// Runs each maker in table order and collects what could be built, so running short of memory
// costs single features and not the whole call.
std::vector<std::unique_ptr<CFeature>> CreateComputedFeatures(CDeviceModelMgr* manager, CDeviceModelContainer* models) {
  std::vector<std::unique_ptr<CFeature>> features;
  for (ComputedMaker make : kComputedFeatures) {
    // The try block sits inside the loop so that one failure does not end it. It also covers the
    // growth of the vector: if push_back throws, the new feature is destroyed and the earlier ones
    // stay in place. Exceptions other than std::bad_alloc still leave the function.
    try {
      features.push_back(make(manager, models));
    } catch (const std::bad_alloc&) {
      // That feature stays away; the others are still built.
    }
  }
  // Can hold fewer than three entries, so a position does not identify a feature. If "CPUType"
  // fails, "PluginType" moves from index 2 to index 1.
  return features;
}

}  // namespace Qvpf
