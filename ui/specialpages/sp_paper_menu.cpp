// The paper menus of the special-page dialogs.
#include "ui/specialpages/sp_paper_menu.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "framework/constraints/cst_message.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"
#include "ui/specialpages/sp_cover_paper.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

namespace {

// Turns a menu choice into writes to the special-page settings and reads its check marks back from
// them. A paper item lets the base class apply the option, switches the inserters off, rereads its
// display info and then, with one paper for both covers, copies to the other one. A tray item
// clears the no-change flags and writes its paper to one cover or both. The no-change action uses
// the same flags, so choosing it and choosing a paper undo each other. The classes are built by
// name through the control factory, where RegisterSpecialPagesMenus enters them.
constexpr char kNoChange[] = "NoChange";
constexpr DWORD kMenuStateChecked = 5;
constexpr DWORD kMenuStateDisabled = 6;
// Index 0 is the first cover's inserter and index 1 the second's; ApplyTrayPaper relies on this
// order.
constexpr const char* kInserters[] = {"SPTray8Inserter", "SPTray8Inserter2nd"};

constexpr std::string_view kFrontItems[] = {"MI_CoverPaperSize", "MI_CoverPaperColor", "MI_CoverPaperType"};
constexpr std::string_view kBackItems[] = {"MI_BackCoverPaperSize", "MI_BackCoverPaperColor", "MI_BackCoverPaperType"};

bool IsEditable(const CCtrlBase& control) {
  // A control without UI info counts as editable.
  return control.GetUIInfo() == nullptr || control.GetUIInfo()->IsEditable();
}

std::u16string FeatureCaption(const CCtrlBase& control) {
  std::u16string name;
  control.GetDataMgr()->GetFeatureDisplayNameW(control.GetKeyword(), name);
  return control.NormalizeText(name);
}

// One factory function serves the menu classes, which must therefore all accept these five
// constructor arguments.
template <class Entry>
std::unique_ptr<CCtrlBase> MakeSPMenuEntry(const CCtrlArgs& args) {
  return std::make_unique<Entry>(args.info, args.dataMgr, args.dialog, args.name, args.menuId);
}

}  // namespace

// ---------------------------------------------------------- CMenuItems_SPPaper

bool CMenuItems_SPPaper::IsNoChangeMode() { return FindSpecialPagesData(GetSpecialPagesRegistry(), 0).IsMultiEdit(); }

std::unique_ptr<CDspInfo> CMenuItems_SPPaper::CreateDspInfo() {
  if (IsNoChangeMode()) return std::make_unique<CDspInfo_NoChange>(GetDataMgr(), nullptr);
  return std::make_unique<CDspInfo_Select>(GetDataMgr(), nullptr);
}

void CMenuItems_SPPaper::Prepare() {
  // The display info is built anew at each preparation, so the entries follow a switch between
  // editing one element and several. It has to be in place before the base lays out the items,
  // since HasSeparatorAfter asks it for keywords.
  SetDspInfo(CreateDspInfo());
  CMenuItems::Prepare();
}

bool CMenuItems_SPPaper::HasSeparatorAfter(int index) { return GetDspInfo()->GetOptionKeyword(index) == kNoChange; }

// The separator after "NoChange" takes an id of its own.
int CMenuItems_SPPaper::IdToIndex(UINT id) const {
  const int index = CMenuItems::IdToIndex(id);
  // With "NoChange" at 0 and the separator at 1, the first paper has position 2 but is option 1.
  // Position 0 and negative results stay as they are.
  return IsNoChangeMode() && index > 0 ? index - 1 : index;
}

bool CMenuItems_SPPaper::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  CMenuItems::OnCommand(id);
  CDataMgr& data = *GetDataMgr();
  // Runs after the base has applied the choice and before the covers are copied, so the copy,
  // which includes the inserter, carries "Off" and not an old "On".
  SwitchSPInsertersOff(data);
  GetDspInfo()->ReadValue();
  if (!IsFeatureValue(data, "CoverOptions", "Both")) return true;
  // The item's name gives the direction: "MI_BackCoverPaperSize" copies back to front,
  // "MI_CoverPaperSize" front to back. An item in neither table copies nothing.
  if (std::ranges::find(kBackItems, GetName()) != std::end(kBackItems)) CopySPCoverPaper(data, false, true);
  if (std::ranges::find(kFrontItems, GetName()) != std::end(kFrontItems)) CopySPCoverPaper(data, true, true);
  return true;
}

// -------------------------------------------------- CMenuItems_SPPaperInDevice

void CMenuItems_SPPaperInDevice::SetTargetKeywords() {
  if (IsSecond())
    SetTargets("SPPaperSize2nd", "SPPaperColor2nd", "SPPaperType2nd");
  else
    SetTargets("SPPaperSize", "SPPaperColor", "SPPaperType");
}

bool CMenuItems_SPPaperInDevice::IsTraySelected(const TrayPaperRecord& record) {
  // One flag that is on is enough to leave each tray unchecked, even one whose paper matches the
  // current settings.
  for (const char* flag : kSPNoChangeFlags)
    if (IsFeatureValue(*GetDataMgr(), flag, "On")) return false;
  return CMenuItems_PaperInDevice::SelectPaper(record);
}

bool CMenuItems_SPPaperInDevice::ApplyTrayPaper(const TrayPaperRecord& record) {
  CDataMgr& data = *GetDataMgr();
  // The flags go off before any paper is written, since a tray sets size, colour and type together
  // and none of them may stay on "no change".
  for (const char* flag : {"SPPaperSizeNoChange", "SPPaperTypeNoChange", "SPPaperColorNoChange"})
    data.SetCurrentOptionA(flag, "Off");
  data.SetCurrentOptionA(kInserters[IsSecond() ? 1 : 0], "Off");
  std::string covers;
  // If the cover choice cannot be read, no paper is written, but the flags and this cover's
  // inserter are already off.
  if (data.GetCurrentOptionA("CoverOptions", covers) != S_OK) return false;
  if (covers == "Both") {
    for (const char* inserter : kInserters) data.SetCurrentOptionA(inserter, "Off");
    SetTargets("SPPaperSize", "SPPaperColor", "SPPaperType");
    // The base version is named explicitly. An unqualified call would reach this class's override,
    // which calls ApplyTrayPaper again without end. The base writes to the current targets, so
    // they are set to the first cover here and to the second for the final call.
    CMenuItems_PaperInDevice::ApplyCustomSize(record);
    SetTargets("SPPaperSize2nd", "SPPaperColor2nd", "SPPaperType2nd");
  }
  return CMenuItems_PaperInDevice::ApplyCustomSize(record);
}

// ------------------------------------------------------ CMenuAction_SPNoChange

void CMenuAction_SPNoChange::Init() {
  if (CMenuItems_SPPaper::IsNoChangeMode()) CMenuAction::Init();
}

std::u16string CMenuAction_SPNoChange::GetText() { return FeatureCaption(*this); }

UINT CMenuAction_SPNoChange::GetState() {
  // A page that cannot be edited shows the item disabled and without a check mark, whatever the
  // flags say.
  if (!IsEditable(*this)) return ToMenuState(kMenuStateDisabled);
  return ToMenuState(IsNoChangeSelected() ? kMenuStateChecked : 0);
}

// A flag that cannot be read counts as not "Off".
bool CMenuAction_SPNoChange::IsNoChangeSelected() {
  for (const char* flag : kSPNoChangeFlags) {
    std::string value;
    if (GetDataMgr()->GetCurrentOptionA(flag, value) == S_OK && value == "Off") return false;
  }
  return true;
}

void CMenuAction_SPNoChange::SelectNoChange() {
  // Only flags that read "Off" are written, the same condition that makes IsNoChangeSelected
  // return false.
  for (const char* flag : kSPNoChangeFlags)
    if (IsFeatureValue(*GetDataMgr(), flag, "Off")) GetDataMgr()->SetCurrentOptionA(flag, "On");
}

bool CMenuAction_SPNoChange::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  // Choosing the item while it is checked changes nothing; it is left by choosing a paper, not by
  // a second click.
  if (!IsNoChangeSelected()) SelectNoChange();
  return true;
}

// ------------------------------------------------- CMenuAction_SPTray8Inserter

std::u16string CMenuAction_SPTray8Inserter::GetText() { return FeatureCaption(*this); }

UINT CMenuAction_SPTray8Inserter::GetState() {
  const UINT state = ToMenuState(IsEditable(*this) ? GetDspState() : kMenuStateDisabled);
  // The check mark is added to the state instead of replacing it, so a disabled item still shows
  // that the inserter is on.
  return IsFeatureValue(*GetDataMgr(), GetKeyword(), "On") ? state | MFS_CHECKED : state;
}

bool CMenuAction_SPTray8Inserter::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  CDspInfo* info = GetDspInfo();
  // With the inserter not "Off" the command counts as handled but changes nothing, so the item
  // cannot be used to switch it off.
  if (info == nullptr || !IsFeatureValue(*GetDataMgr(), GetKeyword(), "Off")) return true;
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  // The inserter is treated as a two-option setting: index 0 becomes 1 and 1 becomes 0. ReadValue
  // then brings the display info in line with what was actually stored.
  info->Select(&creator, 1 - info->GetSelectedIndex());
  info->ReadValue();
  return true;
}

void RegisterSpecialPagesMenus() {
  CCtrCreator::RegisterControlClass("CMenu_SPSelectPaper", &MakeSPMenuEntry<CMenu_SPSelectPaper>);
  CCtrCreator::RegisterControlClass("CMenuItems_SPPaper", &MakeSPMenuEntry<CMenuItems_SPPaper>);
  CCtrCreator::RegisterControlClass("CMenuItems_SPPaperInDevice", &MakeSPMenuEntry<CMenuItems_SPPaperInDevice>);
  CCtrCreator::RegisterControlClass("CMenuAction_SPNoChange", &MakeSPMenuEntry<CMenuAction_SPNoChange>);
  CCtrCreator::RegisterControlClass("CMenuAction_SPTray8Inserter", &MakeSPMenuEntry<CMenuAction_SPTray8Inserter>);
}

}  // namespace Qvpf
