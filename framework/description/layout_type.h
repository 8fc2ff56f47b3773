// The keywords of the layout description. Each names a type of entry (the id
// by which the user interface picks a control class) at a level: 1 pages,
// dialogs, sheets and top menus and trees, 2 groups, menus and trees inside
// them, 3 controls. Readers walk the table in its order, so the order of its
// rows decides the order of grouped answers.
#pragma once

#include <array>
#include <list>
#include <string>

namespace Qvpf {

struct LayoutType {
  const char* keyword;
  int typeId;
  int level;
};

inline constexpr std::array<LayoutType, 33> kLayoutTypes = {{
    {"Root", 0, 0},
    {"*Tab:", 1, 1},
    {"*Dialog:", 2, 1},
    {"*PropSheet:", 3, 1},
    {"*PropPage:", 4, 1},
    {"*Menu:", 24, 1},
    {"*Tree:", 27, 1},
    {"*Menu:", 24, 2},
    {"*MenuItem:", 25, 2},
    {"*MenuSeparator:", 26, 2},
    {"*Tree:", 27, 2},
    {"*Node:", 28, 2},
    {"*RadioButtons:", 15, 2},
    {"*RadioButtonsWithGroup:", 16, 2},
    {"*StaticTextWithGroup:", 6, 2},
    {"*StaticText:", 5, 3},
    {"*StaticTextTitle:", 7, 3},
    {"*StaticTextDescription:", 8, 3},
    {"*ComboBox:", 9, 3},
    {"*IconicComboBox:", 10, 3},
    {"*ListBox:", 11, 3},
    {"*EditBox:", 12, 3},
    {"*EditComboBox:", 13, 3},
    {"*PushButton:", 14, 3},
    {"*RadioButton:", 17, 3},
    {"*CheckBox:", 18, 3},
    {"*SpinEditBox:", 19, 3},
    {"*Bitmap:", 20, 3},
    {"*ClickBitmap:", 21, 3},
    {"*DateTime:", 22, 3},
    {"*Slider:", 23, 3},
    {"*SubNode:", 29, 3},
    {"*StaticControl:", 30, 3},
}};

// The two property sheets whose "*LayoutHierarchy:" blocks list their
// entries.
struct LayoutSheet {
  const char* name;
  int kind;
};

inline constexpr std::array<LayoutSheet, 2> kLayoutSheets = {{{"DOCPROP", 1}, {"DEVPROP", 2}}};

using LayoutNames = std::list<std::string>;

inline void SortUniqueNames(LayoutNames& names) {
  names.sort();
  names.unique();
}

}  // namespace Qvpf
