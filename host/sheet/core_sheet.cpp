// The core driver's printing-preferences sheet.
#include "host/sheet/core_sheet.h"

#include <cstring>

#include <win/prcomoem.h>

#include "framework/base/text_convert.h"

namespace qvhost {

namespace {

// The attribute's wide text ("DisplayName"), else the keyword.
std::u16string DisplayName(const CoreAttributes& attributes, const std::string& keyword) {
  const auto it = attributes.find("DisplayName");
  // A value too short for one UTF-16 unit also falls back to the keyword, so the copy below has at
  // least one unit to read.
  if (it == attributes.end() || it->second.type != kADT_UNICODE || it->second.data.size() < sizeof(char16_t))
    return Qvpf::Utf8ToWide(keyword);
  std::u16string text(it->second.data.size() / sizeof(char16_t), u'\0');
  std::memcpy(text.data(), it->second.data.data(), text.size() * sizeof(char16_t));
  // The text ends at the first NUL; with none, find gives npos and substr keeps it all. A value
  // holding just a NUL yields an empty name, not the keyword.
  return text.substr(0, text.find(u'\0'));
}

}  // namespace

CoreSheet::CoreSheet(const CoreDescription& description, std::u16string printer_name)
    : title_(printer_name + u" Printing Preferences"), top_(printer_name + u" Document Settings") {
  for (const CoreFeature& core : description.features) {
    // A feature without options gets no entry, so indexes in features_ can differ from those in
    // the description.
    if (core.options.empty()) continue;
    Feature& feature = features_.emplace_back();
    feature.keyword = core.keyword;
    feature.name = DisplayName(core.attributes, core.keyword);
    for (const CoreOption& option : core.options) {
      // The size before the push is this option's index: a default in third place gives 2. If no
      // option matches, current stays 0, the first option.
      if (option.keyword == core.default_option) feature.current = static_cast<LONG>(feature.options.size());
      feature.options.push_back(option.keyword);
      feature.option_names.push_back(DisplayName(option.attributes, option.keyword));
    }
    // Pointers to the names are taken once option_names is complete, because a push_back that
    // reallocates would leave them dangling. The same holds for params, whose address is taken
    // after this loop.
    for (std::u16string& name : feature.option_names) {
      OPTPARAM& param = feature.params.emplace_back();
      param.cbSize = sizeof param;
      param.pData = name.data();
    }
    feature.type.cbSize = sizeof feature.type;
    feature.type.Type = TVOT_COMBOBOX;
    feature.type.Count = static_cast<WORD>(feature.params.size());
    feature.type.pOptParam = feature.params.data();
  }
  // Items are added in the order of features_, so items_[i] belongs to features_[i]; TakeResult
  // relies on that pairing.
  for (Feature& feature : features_) {
    OPTITEM& item = items_.emplace_back();
    item.cbSize = sizeof item;
    item.pName = feature.name.data();
    item.Sel = feature.current;
    item.pOptType = &feature.type;
  }
  page_.cbSize = sizeof page_;
  page_.pTabName = tab_.data();
  page_.DlgTemplateID = DP_STD_TREEVIEWPAGE;
  ui_.cbSize = sizeof ui_;
  ui_.Flags = CPSUIF_UPDATE_PERMISSION;
  ui_.pOptItem = items_.data();
  ui_.cOptItem = static_cast<WORD>(items_.size());
  ui_.pDlgPage = &page_;
  ui_.cDlgPage = 1;
  ui_.pOptItemName = top_.data();
  ui_.CallerVersion = ui_.OptItemVersion = 0x0100;
}

LONG CoreSheet::Run(HWND owner, DWORD* result) {
  applied_.clear();
  // The object's address travels as the LPARAM and comes back to SheetFunction as lParamInit.
  return CommonPropertySheetUIW(owner, SheetFunction, reinterpret_cast<LPARAM>(this), result);
}

LONG CALLBACK CoreSheet::SheetFunction(PPROPSHEETUI_INFO info, LPARAM lparam) {
  auto* self = reinterpret_cast<CoreSheet*>(info->lParamInit);
  return self ? self->Answer(*info, lparam) : -1;
}

LONG CoreSheet::Answer(PROPSHEETUI_INFO& info, LPARAM lparam) {
  switch (info.Reason) {
    case PROPSHEETUI_REASON_INIT: {
      LONG pages = 0;
      const LONG_PTR page = info.pfnComPropSheet(info.hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                                 reinterpret_cast<LPARAM>(&ui_), reinterpret_cast<LPARAM>(&pages));
      return page ? 1 : -1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam)->pTitle = title_.data();
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      // Any result other than CPSUI_OK leaves the current options and applied_ as they were.
      if (reinterpret_cast<const SETRESULT_INFO*>(lparam)->Result == CPSUI_OK) TakeResult();
      return 1;
  }
  return 1;
}

// The options the page holds become the current ones.
void CoreSheet::TakeResult() {
  for (size_t i = 0; i < items_.size(); ++i) {
    Feature& feature = features_[i];
    const LONG chosen = items_[i].Sel;
    // The range check guards the index into options: with four options, a Sel of -1 or 4 is
    // skipped.
    if (chosen == feature.current || chosen < 0 || chosen >= static_cast<LONG>(feature.options.size())) continue;
    // Later results are compared with this choice. Going from 0 to 2 and then back to 0 in two
    // applies records two entries, while applying 2 twice records one.
    feature.current = chosen;
    applied_.emplace_back(feature.keyword, feature.options[chosen]);
  }
}

}  // namespace qvhost
