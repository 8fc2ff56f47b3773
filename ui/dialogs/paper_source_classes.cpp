// The registration of the paper menu's dialogs and their controls with the
// factories.
#include "ui/dialogs/paper_source_classes.h"

#include "ui/controls/advanced_tray_selection_dialog.h"
#include "ui/controls/input_bin_combo.h"
#include "ui/controls/paper_size_controls.h"
#include "ui/dialogs/finishing_bitmap.h"
#include "ui/dialogs/mix_bitmap_mrq.h"
#include "ui/dialogs/mixed_size_dialog.h"
#include "ui/dialogs/separators_dialog.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/dsp_creator.h"

namespace Qvpf {
namespace {

// Ties names to maker functions in two tables, one for dialogs and one for controls, because the
// two factories take different maker types. A single call walks both tables, handing dialogs to
// CDspCreator first and controls to CCtrCreator after them.
struct PaperSourceDialog {
  const char* name;
  CDspCreator::DialogMaker maker;
};
// Both mixed-size names share one maker, so the same dialog class serves the two. The other
// dialogs get their maker from MakeAs, which is told the class to build.
constexpr PaperSourceDialog kPaperSourceDialogs[] = {
    {"DLG_D066_AdvancedTraySelection", &CDlgAdvancedTraySelection::MakeAs<CDlgAdvancedTraySelection>},
    {"DLG_D008_SeparatorsCovers", &CDlgSeparatorsCovers::MakeAs<CDlgSeparatorsCovers>},
    {"DLG_D010_MixedSizeSettings", &CDlgMixedSizeSettings::Make},
    {"DLG_D010_MixedSizeSettings_Second", &CDlgMixedSizeSettings::Make},
};

struct PaperSourceControl {
  const char* name;
  CCtrCreator::ControlMaker maker;
};
// Here the first and second mixed-size previews have makers of their own, unlike the dialogs
// above. A control added to these dialogs needs a row with its exact class name.
constexpr PaperSourceControl kPaperSourceControls[] = {
    {"CComboBox_PaperSize", &CComboBox_PaperSize::Make},
    {"CComboBox_InputBinAndPaperInfo", &CComboBox_InputBinAndPaperInfo::Make},
    {"CStaticText_ZoomInfo_AdvancePaperSelection", &CStaticText_ZoomInfo_AdvancePaperSelection::Make},
    {"CEditBox_SeparatorLocations", &CEditBox_SeparatorLocations::Make},
    {"CStaticText_MixPageSize", &CStaticText_MixPageSize::Make},
    {"CStaticText_MixPageInfo", &CStaticText_MixPageInfo::Make},
    {"CBitmapCtrl_MixBitmap", &CBitmapCtrl_MixBitmap::Make},
    {"CBitmapCtrl_MixBitmap_Second", &CBitmapCtrl_MixBitmap_Second::Make},
    {"CBitmapCtrl_MixBitmap_MRQ", &CBitmapCtrl_MixBitmap_MRQ::Make},
    {"CFinishingBitmap", &CFinishingBitmap::Make},
};

}  // namespace

void RegisterPaperSourceClasses() {
  for (const PaperSourceDialog& entry : kPaperSourceDialogs) CDspCreator::RegisterDialog(entry.name, entry.maker);
  for (const PaperSourceControl& entry : kPaperSourceControls)
    CCtrCreator::RegisterControlClass(entry.name, entry.maker);
}

}  // namespace Qvpf
