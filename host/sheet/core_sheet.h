// The core driver's printing-preferences sheet: its function for the common
// property-sheet UI, which names the sheet after the printer and adds the
// core's own tree-view page of the printer description's features (each a
// list of its options), and takes the page's result when the user applies.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <win/compstui.h>

#include "host/coredriver/core_feature_table.h"

namespace qvhost {

class CoreSheet {
 public:
  // The features' current options start at the description's defaults.
  CoreSheet(const CoreDescription& description, std::u16string printer_name);
  CoreSheet(const CoreSheet&) = delete;
  CoreSheet& operator=(const CoreSheet&) = delete;

  // Shows the sheet over `owner` until it closes (CommonPropertySheetUIW's
  // answer; `result` is CPSUI_OK when the user applied).
  LONG Run(HWND owner, DWORD* result);

  // FEATURE=OPTION of each feature the user changed and applied, in the
  // order applied.
  const std::vector<std::pair<std::string, std::string>>& applied() const { return applied_; }

 private:
  struct Feature {
    std::string keyword;
    std::u16string name;
    std::vector<std::string> options;
    std::vector<std::u16string> option_names;
    std::vector<OPTPARAM> params;
    OPTTYPE type{};
    LONG current = 0;
  };

  static LONG CALLBACK SheetFunction(PPROPSHEETUI_INFO info, LPARAM lparam);
  LONG Answer(PROPSHEETUI_INFO& info, LPARAM lparam);
  void TakeResult();

  std::u16string title_;
  std::u16string tab_ = u"Advanced";
  std::u16string top_;
  std::deque<Feature> features_;  // the items point into these
  std::vector<OPTITEM> items_;
  DLGPAGE page_{};
  COMPROPSHEETUI ui_{};
  std::vector<std::pair<std::string, std::string>> applied_;
};

}  // namespace qvhost
