// The steps of `qvhost sheet`, run as a person would take them on the sheet
// and on each dialog a step opens: the steps after the one that opened a
// modal dialog run on that dialog, until a step closes it (--ok, --cancel
// or a button of its own); the following steps go back to the window below.
// A --menu step chooses an item of the popup menu that the step before it
// opens (a right click with --rclick, or a button's menu).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

#include "host/coreui/sheet_lint.h"

namespace qvhost {

struct SheetStep {
  std::string name;   // "--type"
  std::string value;  // "SPN_T013_Copies=12"; empty for --ok and --cancel
};

// The step names and whether each takes a value.
bool IsSheetStep(const std::string& name, bool& takes_value);

// The kind `item` is asked with, followed by an option keyword, for the
// radio button of that option in the named group.
inline constexpr char kOptionItemKind[] = "Option=";

class SheetSteps {
 public:
  // `item` answers the dialog item of a layout name and kind ("Resource",
  // "SubResource", or kOptionItemKind and an option keyword), 0 for none; `page` the tab index of a page's layout
  // name, -1 for none. Both may be empty.
  // `option_text` answers the text a control shows for one of its
  // feature's option keywords, empty for none; it may be empty too.
  SheetSteps(std::vector<SheetStep> steps, std::function<UINT(const std::string&, const char*)> item,
             std::function<int(const std::string&)> page, std::ostream& out, std::ostream& err,
             std::function<std::u16string(const std::string&, const std::string&)> option_text = {});

  // The keywords the layout check of --png finds shown where a display
  // name belongs.
  void set_named_keywords(NamedKeywords keywords) { keywords_ = std::move(keywords); }

  // Runs the steps that are left on the window (a sheet or a dialog).
  void RunOn(HWND window);
  bool failed() const { return failed_; }
  // The first step that could not run because the window it was meant for
  // had closed; null when every step ran.
  const SheetStep* left_over() const { return next_ < steps_.size() ? &steps_[next_] : nullptr; }

 private:
  bool Run(HWND window, const SheetStep& step, std::string& why);
  bool ShowPage(HWND window, const std::string& name, std::string& why);
  bool TypeInto(HWND control, const std::string& text);
  HWND Find(HWND window, const std::string& name, const char* kind = "Resource");
  // The list item of that text, else of the option keyword's text.
  bool SelectListItem(HWND control, const std::string& name, const std::string& value);
  void ArmForDialog();
  // Whether a popup menu opened after the log held `menus_before` and had
  // an item chosen.
  bool ChoseFromMenu(size_t menus_before, std::string& why);

  std::vector<SheetStep> steps_;
  size_t next_ = 0;
  std::function<UINT(const std::string&, const char*)> item_;
  std::function<int(const std::string&)> page_;
  std::function<std::u16string(const std::string&, const std::string&)> option_text_;
  NamedKeywords keywords_;
  std::ostream& out_;
  std::ostream& err_;
  bool failed_ = false;
  bool armed_ = false;  // a dialog script waits for the next modal window
};

}  // namespace qvhost
