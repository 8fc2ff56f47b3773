// The Defaults command of the special-page dialogs.
#include "ui/specialpages/sp_default_command.h"

#include <algorithm>
#include <vector>

#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"
#include "ui/specialpages/sp_cover_paper.h"
#include "ui/specialpages/sp_list_view_display_info.h"
#include "ui/specialpages/sp_nochange.h"

namespace Qvpf {

namespace {

// Restores the defaults of a special-page dialog. The command gathers the features of the dialog's
// entries and filters out those it must not reset; the button runs it for its page and then
// repairs settings that belong together. In a multi-edit the no-change flags are switched back on,
// and otherwise one cover's paper may be copied to the other. The refresh is posted last, once the
// settings are final.
constexpr const char* kAdvancedPaperActions[] = {"OpenAdvancedPaperSelection", "OpenSPAdvancedPaperSelection",
                                                 "OpenSPAdvancedPaperSelection2nd"};
constexpr const char* kEditedPageLists[] = {"InsertPages", "ExceptionPages"};

// The array size is deduced, so a name added to a table is dropped without a count to update.
template <size_t N>
void Drop(FeatureList& features, const char* const (&names)[N]) {
  std::erase_if(features, [&](const std::string& feature) {
    return std::find(std::begin(names), std::end(names), feature) != std::end(names);
  });
}

// Looks the page up among the tabs of both property sheets; a sheet whose tabs cannot be listed is
// passed over.
bool IsSheetPage(CDataMgr& data, const std::string& name) {
  for (const char* sheet : {"DOCPROP", "DEVPROP"}) {
    LayoutNames pages;
    if (data.EnumTabs(sheet, pages) && std::find(pages.begin(), pages.end(), name) != pages.end()) return true;
  }
  return false;
}

// The answer comes from special-pages data set 0, not from the dialog that asks.
bool IsMultiEdit() { return FindSpecialPagesData(GetSpecialPagesRegistry(), 0).IsMultiEdit(); }

}  // namespace

void CUICmd_Default_SP::CollectFeatures(FeatureList& features) {
  FeatureList names;
  BuildDialogMap(GetName(), names);
  for (const std::string& name : names) CollectEntryFeatures(name, features);
  // This filter applies only to pages that are tabs of a property sheet; the filters after it
  // apply to every page.
  if (IsSheetPage(*GetDataMgr(), GetName())) FilterExternalFeatures(*this, features);
  FilterPrinterPropertyFeatures(*this, features);
  DropNoDataFeatures(features);
  Drop(features, kAdvancedPaperActions);
  // With several elements edited together, the page lists are left as they are instead of being
  // reset.
  if (IsMultiEdit()) Drop(features, kEditedPageLists);
}

std::unique_ptr<CCtrlBase> CButton_DefaultSPPaper::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_DefaultSPPaper>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

LRESULT CButton_DefaultSPPaper::OnCommand(CMsgInfo* message) {
  if (message == nullptr || !message->IsButtonClick()) return 0;
  CDataMgr& data = *GetDataMgr();
  // Without user-interface information the command runs as for the document sheet.
  const DWORD sheet = GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : kSheetDocument;
  CUICmd_Default_SP(&data, sheet, GetPageName()).Execute();
  if (IsMultiEdit()) {
    // Defaults should not be forced on all edited elements, so a flag that is "Off" returns to
    // "On" and each element keeps its own value. A flag that cannot be read or holds another value
    // is left alone.
    std::vector<const char*> flags(std::begin(kSPNoChangeFlags), std::end(kSPNoChangeFlags));
    // Only the exceptions dialog's button adds the flag for the sides.
    if (GetName() == "BTN_D037_Defaults") flags.push_back(kSPDuplexNoChangeFlag);
    for (const char* flag : flags) {
      std::string value;
      if (data.GetCurrentOptionA(flag, value) == S_OK && value == "Off") data.SetCurrentOptionA(flag, "On");
    }
  } else if (GetName() == "BTN_D039_Defaults" || GetName() == "BTN_D039_Defaults2nd") {
    std::string covers;
    // Under one paper for both covers the side whose defaults were taken
    // gives them to the other; each side keeps its inserter.
    if (data.GetCurrentOptionA("CoverOptions", covers) == S_OK && covers == "Both")
      CopySPCoverPaper(data, GetName() == "BTN_D039_Defaults", false);
  }
  // Posted after the flags and the copied paper are set, so that the refresh comes after the last
  // change made here.
  message->PostRefreshOnce();
  return 1;
}

}  // namespace Qvpf
