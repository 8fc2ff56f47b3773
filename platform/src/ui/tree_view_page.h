// The standard tree-view page of the common property-sheet UI: a caller's
// OPTITEM records shown as a tree, the chosen item's value controls below
// it, and the caller's callback told of every change, activation and apply.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <win/commctrl.h>
#include <win/compstui.h>

namespace qvplat::ui {

class TreeViewPage {
 public:
  // Hands the page's result on as CPSFUNC_SET_RESULT does; negative when
  // the receiver refuses it.
  using ResultSink = std::function<LONG_PTR(LPARAM result)>;

  // 1 for a structure the page can show; an ERR_CPSUI_ code otherwise.
  static LONG Check(const COMPROPSHEETUI& ui);

  // The structure is copied with its texts; the items stay the caller's,
  // which it may change in its callbacks.
  TreeViewPage(const COMPROPSHEETUI& ui, ResultSink sink);
  TreeViewPage(const TreeViewPage&) = delete;
  TreeViewPage& operator=(const TreeViewPage&) = delete;
  ~TreeViewPage();

  // A property-sheet page of the tree; null with the last error.
  HPROPSHEETPAGE CreatePage();

  INT_PTR Answer(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  OPTITEM* Item(int index) const;
  const OPTPARAM* Param(const OPTITEM& item, int index) const;
  std::u16string ItemText(const OPTITEM& item) const;
  int ImageOf(const OPTITEM& item);
  int ImageOfParam(const OPTPARAM& param);
  int ImageOfKey(const std::pair<bool, ULONG_PTR>& key);
  bool Editable() const { return (ui_.Flags & CPSUIF_UPDATE_PERMISSION) != 0; }

  void Attach(HWND page);
  void Layout();
  HWND AddControl(const char16_t* class_name, DWORD style, int id, RECT dialog_units);
  void Rebuild();
  void ShowValue();
  void ShowChoices(const OPTITEM& item, bool enabled);
  void ShowNumber(const OPTITEM& item, bool enabled);
  void ShowExtension(const OPTITEM& item);

  LONG Call(WORD reason, OPTITEM* item, LONG old_sel, _CPSUICALLBACK callback = nullptr);
  void Act(LONG action);
  void Changed(OPTITEM& item, LONG old_sel);
  void OnTreeSelection(LPARAM item_param);
  void DrawChoice(const DRAWITEMSTRUCT& draw);
  void OnChoice();
  void OnNumber();
  void OnPushButton();
  void OnExtension(bool push);
  LRESULT OnApply();

  COMPROPSHEETUI ui_;
  std::u16string tab_name_;
  std::u16string top_name_;
  std::vector<BYTE> template_;
  ResultSink sink_;
  HWND page_ = nullptr;
  HWND tree_ = nullptr;
  RECT laid_out_{};           // where the page last put the tree
  int focus_ = -1;            // the item whose value controls show; -1 for none
  std::vector<int> choices_;  // the option of each line of the choice list
  bool quiet_ = false;        // the page is filling its own controls
  // The tree's pictures, one per icon shown: a standard icon's number, or
  // a caller's icon handle (flagged), in the order they were added.
  HIMAGELIST images_ = nullptr;
  std::vector<std::pair<bool, ULONG_PTR>> image_keys_;
};

}  // namespace qvplat::ui
