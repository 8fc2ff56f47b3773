// The registration of the paper/output page's controls and of the Basic
// page with the factories.
#include "ui/dialogs/paper_output_classes.h"

#include "ui/dialogs/finisher_summary_bitmap.h"
#include "ui/dialogs/load_setting_button.h"
#include "ui/dialogs/paper_menu_items.h"
#include "ui/dialogs/paper_summaries.h"
#include "ui/host/basic_page.h"
#include "ui/host/ctr_creator.h"

namespace Qvpf {
namespace {

// Ties class names to the functions that make the controls, and hands each pair to the control
// factory before registering the Basic page.
struct PaperOutputClass {
  const char* name;
  CCtrCreator::ControlMaker maker;
};
// The name is the key a maker is registered under. A new control of this page needs a row here,
// and its Make must fit the ControlMaker type.
constexpr PaperOutputClass kPaperOutputClasses[] = {
    {"CEditBox_PaperSummary", &CEditBox_PaperSummary::Make},
    {"CEditBox_FinishingSummary", &CEditBox_FinishingSummary::Make},
    {"CMenuItems_PaperSize", &CMenuItems_PaperSize::Make},
    {"CMenuItems_InputBin", &CMenuItems_InputBin::Make},
    {"CBitmapCtrl_FinisherSummaryA", &CBitmapCtrl_FinisherSummaryA::Make},
    {"CBitmapCtrl_FinisherSummaryB", &CBitmapCtrl_FinisherSummaryB::Make},
    {"CButton_OpenLoadSetting", &CButton_OpenLoadSetting::Make},
};

}  // namespace

// Each call registers the whole table again.
void RegisterPaperOutputClasses() {
  for (const PaperOutputClass& entry : kPaperOutputClasses) CCtrCreator::RegisterControlClass(entry.name, entry.maker);
  RegisterBasicPage();
}

}  // namespace Qvpf
