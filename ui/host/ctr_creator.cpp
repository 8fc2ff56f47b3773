// The control factory that turns a layout entry's name into the control
// object driving its dialog item.
#include "ui/host/ctr_creator.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "framework/constraints/final_solutions_info.h"
#include "ui/host/control_names.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/menu_classes.h"
#include "ui/host/menu_entry.h"

namespace Qvpf {
namespace {

// The layout types the factory reads rules for.
constexpr int kTypeEditBox = 12;
constexpr int kTypeClickBitmap = 21;

// The kind value of a family that takes none from the factory: the edit,
// value, combo-box, list-box and picture families fix 3 themselves.
constexpr int kFamilyOwnKind = 3;

struct FamilyKind {
  std::string_view prefix;
  int kind;
};
// The families that take their kind from the factory, with its usual value.
constexpr FamilyKind kFamilyKinds[] = {
    {"CStaticText", 0}, {"CButton", 0}, {"CCheckBox", 0}, {"CSliderCtrl", 0}, {"CRadioButtons", 3},
};

// A kind of zero or more is taken as given; only -1 asks for the family's value. "CButton_DOT"
// with -1 gives 0, while "CSpinEditBox_Density" matches no family and gives 3.
int KindOf(std::string_view className, int kind) {
  if (kind >= 0) return kind;
  for (const FamilyKind& family : kFamilyKinds) {
    // Prefixes match derived names too: "CStaticTextTitle_FoldingType" counts as "CStaticText" and
    // would get 0 if its row did not say 3. For a name shorter than the prefix, substr returns the
    // whole name and the comparison simply fails.
    if (className.substr(0, family.prefix.size()) == family.prefix) return family.kind;
  }
  return kFamilyOwnKind;
}

struct TypeEntry {
  int type;
  std::string_view className;
  int kind;  // -1: the family's own
};
// The generic class of each control type; types 12 and 21 follow the bound
// feature (below), every other type makes nothing.
constexpr TypeEntry kControlTypes[] = {
    {5, "CStaticText", 0},
    {6, "CStaticTextWithGroup", 0},
    {7, "CStaticTextTitle", 3},
    {8, "CStaticTextDescription", 0},
    {9, "CComboBox", -1},
    {10, "CIconicComboBox", -1},
    {11, "CListBox", -1},
    {13, "CEditComboBox", -1},
    {14, "CButton", 0},
    {15, "CRadioButtons", 3},
    {16, "CRadioButtons_withGroupBox", 0},
    {18, "CCheckBox", 0},
    {19, "CSpinEditBox", -1},
    {20, "CBitmapCtrl", -1},
    {22, "CTimeCtrl", 3},
    {23, "CSliderCtrl", 3},
    {27, "CTreeView", 3},
    {30, "CStaticControl", 3},
};

struct MenuEntryName {
  std::string_view name;
  std::string_view className;
};
// Menus of their own class, whatever the constraints.
constexpr MenuEntryName kMenuNames[] = {
    {"MN_CoverSelectPaper", "CMenu_SPSelectPaper"},
    {"MN_BackCoverSelectPaper", "CMenu_SPSelectPaper"},
    {"MN_InsertSelectPaper", "CMenu_SPSelectPaper"},
    {"MN_ExceptionSelectPaper", "CMenu_SPSelectPaper"},
};
// Menu entries of their own class, unless their feature is hidden.
constexpr MenuEntryName kMenuItemNames[] = {
    {"MI_PaperSize", "CMenuItems_PaperSize"},
    {"MI_InputBin", "CMenuItems_InputBin"},
    {"MI_TransparencySeparators", "CMenuAction_TransparencySeparators"},
    {"MI_MixedSizeSettings", "CMenuAction_MixedSizeSettings"},
    {"MI_SeparatorsCovers", "CMenuAction_SeparatorsCovers"},
    {"MI_PaperInDevice", "CMenuItems_PaperInDevice"},
    {"MI_SPPaperInDevice", "CMenuItems_SPPaperInDevice"},
    {"MI_SPPaperInDevice2nd", "CMenuItems_SPPaperInDevice"},
    {"MI_SPNoChange", "CMenuAction_SPNoChange"},
    {"MI_SPTray8Inserter", "CMenuAction_SPTray8Inserter"},
    {"MI_SPTray8Inserter2nd", "CMenuAction_SPTray8Inserter"},
    {"MI_CoverPaperSize", "CMenuItems_SPPaper"},
    {"MI_CoverPaperColor", "CMenuItems_SPPaper"},
    {"MI_CoverPaperType", "CMenuItems_SPPaper"},
    {"MI_BackCoverPaperSize", "CMenuItems_SPPaper"},
    {"MI_BackCoverPaperColor", "CMenuItems_SPPaper"},
    {"MI_BackCoverPaperType", "CMenuItems_SPPaper"},
    {"MI_InsertPaperSize", "CMenuItems_SPPaper"},
    {"MI_InsertPaperColor", "CMenuItems_SPPaper"},
    {"MI_InsertPaperType", "CMenuItems_SPPaper"},
    {"MI_ExceptionPaperSize", "CMenuItems_SPPaper"},
    {"MI_ExceptionPaperColor", "CMenuItems_SPPaper"},
    {"MI_ExceptionPaperType", "CMenuItems_SPPaper"},
    {"MI_Watermark", "CMenuItems_Watermark"},
    {"MI_NewWatermark", "CMenuAction_NewWM"},
    {"MI_EditWatermark", "CMenuAction_EditWM"},
    {"MI_DeleteWatermark", "CMenuAction_DelWM"},
};

// An empty result means the name is not listed, which CreateMenuEntryByName takes as the signal to
// leave the entry to its type.
template <size_t Size>
std::string_view FindMenuClass(const MenuEntryName (&names)[Size], const std::string& name) {
  for (const MenuEntryName& entry : names) {
    if (entry.name == name) return entry.className;
  }
  return {};
}

// The map is created on first use, so a registration that runs while another source file is being
// initialised can't reach it too early.
std::map<std::string, CCtrCreator::ControlMaker, std::less<>>& Makers() {
  static std::map<std::string, CCtrCreator::ControlMaker, std::less<>> makers;
  return makers;
}

// Whether the name may be made by name with this creation context, and the
// context its control keeps.
bool ContextAllows(CtrlContextRule rule, void* context, void*& kept) {
  // Set even when the answer is false. For kRequiredNotKept the kept pointer is null although a
  // context was given and the name is allowed.
  kept = rule == CtrlContextRule::kRequired || rule == CtrlContextRule::kKept ? context : nullptr;
  return context != nullptr || rule == CtrlContextRule::kNone || rule == CtrlContextRule::kKept;
}

// The first value of a feature attribute; false when it cannot be read.
bool ReadAttribute(CDataMgr& dataMgr, const std::string& feature, const char* attribute,
                   std::vector<std::string>& values) {
  // Only S_OK counts; another success code such as S_FALSE is treated as unreadable.
  return dataMgr.GetTextEntryAttributes(feature, attribute, values) == S_OK;
}

// A control without a bound feature gives an empty name, which callers pass on to their queries
// unchanged.
std::string BoundFeature(CDataMgr& dataMgr, const std::string& name) {
  std::string feature;
  if (!dataMgr.GetFeature(name, feature)) feature.clear();
  return feature;
}

}  // namespace

// Returns false for a null maker or a class that is already registered, and the first maker stays.
// Make can therefore call a stored maker without testing it.
bool CCtrCreator::RegisterControlClass(const std::string& className, ControlMaker maker) {
  return maker != nullptr && Makers().emplace(className, maker).second;
}

std::unique_ptr<CCtrlBase> CCtrCreator::Make(const std::string& className, const CCtrlArgs& args,
                                             bool menuEntry) const {
  const auto& makers = Makers();
  const auto found = makers.find(className);
  if (!menuEntry)
    // A class not built yet: the plain control base of the entry's kind
    // stands in for it.
    return found != makers.end()
               ? found->second(args)
               : std::make_unique<CCtrlBase>(args.info, args.dataMgr, args.dialog, args.name, args.textId);
  // A registered class first, else the menu classes of this folder; a menu
  // entry class not built yet has no stand-in. Entries build their items
  // as they are made.
  std::unique_ptr<CCtrlBase> made = found != makers.end() ? found->second(args) : MakeMenuEntryClass(className, args);
  // The cast gives null both for a missing object and for a class that is not a CMenuEntry, so
  // neither is prepared.
  if (auto* entry = dynamic_cast<CMenuEntry*>(made.get())) entry->Prepare();
  return made;
}

// Fills what controls and menu entries share; callers add their own values before Make. Menu
// entries pass their parent window as the dialog and an empty window name.
CCtrlArgs CCtrCreator::CommonArgs(const std::string& name, HWND dialog, const std::string& windowName) const {
  CCtrlArgs args;
  args.info = m_pUIInfo;
  args.dataMgr = m_pDataMgr;
  args.dialog = dialog;
  args.name = name;
  args.windowName = windowName;
  return args;
}

std::unique_ptr<CCtrlBase> CCtrCreator::CreateControl(const std::string& name, HWND dialog,
                                                      const std::string& windowName, void* context) {
  // A name the layout does not hold is the absence of that control: the
  // window goes on without it.
  try {
    // Null here covers an unlisted name as well as one refused for lack of a context; both go on
    // to the layout type.
    if (auto control = CreateControlByName(name, dialog, windowName, context)) return control;
    return CreateControlByType(name, dialog, windowName);
  } catch (const std::invalid_argument&) {
    return nullptr;
  }
}

std::unique_ptr<CCtrlBase> CCtrCreator::CreateControlByName(const std::string& name, HWND dialog,
                                                            const std::string& windowName, void* context) {
  const CtrlNameEntry* entry = FindControlName(name);
  if (entry == nullptr) return nullptr;
  CCtrlArgs args = CommonArgs(name, dialog, windowName);
  // Checked before the class is chosen, so a refused name reads no settings.
  if (!ContextAllows(entry->context, context, args.context)) return nullptr;
  const std::string className(entry->chooseClass ? entry->chooseClass(*m_pDataMgr) : entry->className);
  // The kind value travels in the textId field.
  args.textId = KindOf(className, entry->kind);
  args.decimalPlaces = entry->decimalPlaces;
  args.scale = entry->scale;
  args.unitFlag = entry->unitFlag;
  args.autoDetail = entry->autoDetail;
  args.tabName = entry->tabName;
  args.summaryName = entry->summaryName;
  return Make(className, args, false);
}

std::unique_ptr<CCtrlBase> CCtrCreator::CreateControlByType(const std::string& name, HWND dialog,
                                                            const std::string& windowName) {
  const int type = m_pDataMgr->GetLayoutTypeID(name);
  CCtrlArgs args = CommonArgs(name, dialog, windowName);
  std::string className;
  if (type == kTypeEditBox) {
    std::vector<std::string> input;
    // An attribute that is readable but has no values must stop here too, since front() needs at
    // least one element.
    if (!ReadAttribute(*m_pDataMgr, BoundFeature(*m_pDataMgr, name), "*InputType:", input) || input.empty())
      return nullptr;
    if (input.front() == "Text") {
      className = "CEditBox";
    } else if (input.front() == "Integer") {
      className = "CEditBox_Value";
      args.valueKind = 1;
    } else {
      return nullptr;
    }
  } else if (type == kTypeClickBitmap) {
    const std::string feature = BoundFeature(*m_pDataMgr, name);
    std::vector<std::string> values;
    // Exactly two values make an action picture; with one or three the option keywords decide. The
    // list is emptied before that second query, so leftover action values can't pass for keywords.
    if (ReadAttribute(*m_pDataMgr, feature, "*Action:", values) && values.size() == 2) {
      className = "CActionBitmap";
    } else if (m_pDataMgr->GetOptionKeywords(feature, values = {}) == S_OK && !values.empty()) {
      className = "CSelectOptionBitmap";
    } else {
      className = "CClickBitmap";
    }
  } else {
    const auto* entry = std::find_if(std::begin(kControlTypes), std::end(kControlTypes),
                                     [type](const TypeEntry& candidate) { return candidate.type == type; });
    if (entry == std::end(kControlTypes)) return nullptr;
    className = entry->className;
    // The table's kind wins over the prefix: type 16 gives 0 although "CRadioButtons" alone would
    // give 3, and type 23 gives 3 where "CSliderCtrl" would give 0.
    args.textId = KindOf(className, entry->kind);
    return Make(className, args, false);
  }
  // Reached by types 12 and 21 only. None of their five classes matches a family prefix, so the
  // kind is 3.
  args.textId = KindOf(className, -1);
  return Make(className, args, false);
}

std::unique_ptr<CCtrlBase> CCtrCreator::CreateMenuEntry(HWND parent, int type, const std::string& name, WORD menuId) {
  try {
    if (auto entry = CreateMenuEntryByName(parent, type, name, menuId)) return entry;
    return CreateMenuEntryByType(parent, type, name, menuId);
  } catch (const std::invalid_argument&) {
    return nullptr;
  }
}

std::unique_ptr<CCtrlBase> CCtrCreator::CreateMenuEntryByName(HWND parent, int type, const std::string& name,
                                                              WORD menuId) {
  std::string_view className;
  if (type == kTypeMenu) {
    className = FindMenuClass(kMenuNames, name);
  } else if (type == kTypeMenuItem) {
    // A hidden feature stops the entry before its name is looked up. CreateMenuEntry then still
    // tries the type, which is why CreateMenuEntryByType repeats this test; without it the entry
    // would return as a generic one.
    if (m_pDataMgr->GetConstrainedOptionList(BoundFeature(*m_pDataMgr, name)) == kCstHide) return nullptr;
    className = FindMenuClass(kMenuItemNames, name);
  }
  // Covers unlisted names and types other than menu and menu item, separators among them.
  if (className.empty()) return nullptr;
  CCtrlArgs args = CommonArgs(name, parent, {});
  args.menuId = menuId;
  return Make(std::string(className), args, true);
}

std::unique_ptr<CCtrlBase> CCtrCreator::CreateMenuEntryByType(HWND parent, int type, const std::string& name,
                                                              WORD menuId) {
  std::string className;
  if (type == kTypeMenu) {
    className = "CMenu";
  } else if (type == kTypeMenuSeparator) {
    className = "CMenuSeparator";
  } else if (type == kTypeMenuItem) {
    const std::string feature = BoundFeature(*m_pDataMgr, name);
    if (m_pDataMgr->GetConstrainedOptionList(feature) == kCstHide) return nullptr;
    std::vector<std::string> action;
    // Being able to read the attribute is enough here, whatever the number of values, unlike the
    // two that a click picture needs.
    className = ReadAttribute(*m_pDataMgr, feature, "*Action:", action) ? "CMenuAction" : "CMenuItems";
  } else {
    return nullptr;
  }
  CCtrlArgs args = CommonArgs(name, parent, {});
  args.menuId = menuId;
  return Make(className, args, true);
}

}  // namespace Qvpf
