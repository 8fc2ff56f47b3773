// The registration of the watermark pages, editor, controls and menu
// entries with the factories.
#include "ui/dialogs/watermark_classes.h"

#include "ui/dialogs/watermark_editor.h"
#include "ui/dialogs/watermark_menu.h"
#include "ui/dialogs/watermark_preview.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/watermark_page_controls.h"

namespace Qvpf {
namespace {

// Registers the watermark tabs, the editor dialog and the control classes with the two creator
// factories, each under a name and with the function that makes it. RegisterWatermarkClasses is
// the single entry point: it registers the tabs and the dialog directly, walks a constant table
// for the controls, and leaves the remaining page controls to RegisterWatermarkPageControls. The
// template here serves the menu entries, whose constructors take a menu id besides the usual
// arguments.
template <class Entry>
std::unique_ptr<CCtrlBase> MakeWatermarkMenuEntry(const CCtrlArgs& args) {
  return std::make_unique<Entry>(args.info, args.dataMgr, args.dialog, args.name, args.menuId);
}

struct WatermarkControlClass {
  const char* name;
  CCtrCreator::ControlMaker maker;
};
// Each maker must build the class its row names, as nothing here checks the pair. A new watermark
// control needs only a row.
constexpr WatermarkControlClass kWatermarkControls[] = {
    {"CEditBox_WatermarkSummary", &MakeEditBox<CEditBox_WatermarkSummary>},
    {"CMenuItems_Watermark", &MakeWatermarkMenuEntry<CMenuItems_Watermark>},
    {"CMenuAction_NewWM", &MakeWatermarkMenuEntry<CMenuAction_NewWM>},
    {"CMenuAction_EditWM", &MakeWatermarkMenuEntry<CMenuAction_EditWM>},
    {"CMenuAction_DelWM", &MakeWatermarkMenuEntry<CMenuAction_DelWM>},
    {"CEditBox_WmName", &CEditBox_WmName::Make},
    {"CRadioButtons_WmPosition", &CRadioButtons::MakeAs<CRadioButtons_WmPosition>},
    {"CButton_OpenStampFont", &CButton_OpenStampFont::Make},
    {"CButton_OpenStampColor", &CButton_OpenStampColor::Make},
    {"CButton_OpenSelectBitmap", &CButton_OpenSelectBitmap::Make},
    {"CButton_DefaultWatermark", &CButton_DefaultWatermark::Make},
    {"CBitmapCtrl_WatermarkPreview", &CBitmapCtrl_WatermarkPreview::Make},
};

}  // namespace

void RegisterWatermarkClasses() {
  // Tabs and dialogs go to CDspCreator, the controls below to CCtrCreator.
  CDspCreator::RegisterTab("TAB_T006_LayoutWatermark", &CDspCreator::Make<CDspBase, CTabLayoutWatermark>);
  CDspCreator::RegisterTab("TAB_T014_WatermarkForm", &CDspCreator::Make<CDspBase, CTabWatermarkForm>);
  CDspCreator::RegisterDialog("DLG_D026_EditWatermark", &CDlgEditWatermark::Make);
  for (const WatermarkControlClass& entry : kWatermarkControls)
    CCtrCreator::RegisterControlClass(entry.name, entry.maker);
  RegisterWatermarkPageControls();
}

}  // namespace Qvpf
