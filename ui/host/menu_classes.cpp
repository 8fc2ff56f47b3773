// The registration of this folder's menu entry classes with the control
// factory.
#include "ui/host/menu_classes.h"

#include <string_view>

#include "ui/host/ctr_creator.h"
#include "ui/host/menu.h"
#include "ui/host/menu_action.h"
#include "ui/host/menu_items.h"
#include "ui/host/menu_items_paper_in_device.h"

namespace Qvpf {
namespace {

// Turns a class name into a menu entry: each table row pairs a name with an instance of one
// template that constructs the class from the factory's arguments, and the lookup calls the row
// that matches.
template <class Entry>
std::unique_ptr<CMenuEntry> MakeEntry(const CCtrlArgs& args) {
  return std::make_unique<Entry>(args.info, args.dataMgr, args.dialog, args.name, args.menuId);
}

struct MenuEntryClass {
  std::string_view name;
  std::unique_ptr<CMenuEntry> (*make)(const CCtrlArgs& args);
};
// A class listed here needs a constructor taking exactly these five arguments; CMenuActionHelp,
// which also wants a topic, cannot go through MakeEntry.
constexpr MenuEntryClass kMenuEntryClasses[] = {
    {"CMenu", &MakeEntry<CMenu>},
    {"CMenuSeparator", &MakeEntry<CMenuSeparator>},
    {"CMenuAction", &MakeEntry<CMenuAction>},
    {"CMenuItems", &MakeEntry<CMenuItems>},
    {"CMenuItems_PaperInDevice", &MakeEntry<CMenuItems_PaperInDevice>},
};

}  // namespace

std::unique_ptr<CMenuEntry> MakeMenuEntryClass(const std::string& className, const CCtrlArgs& args) {
  for (const MenuEntryClass& entry : kMenuEntryClasses)
    if (entry.name == className) return entry.make(args);
  return nullptr;
}

}  // namespace Qvpf
