// Settings a dialog keeps beyond the features its layout binds to its
// controls: the separator pages' twenty page numbers behind one text box,
// the watermark editor's font and colour, the special-page rule flags that
// leaving the special-pages page sets. The defaults button and the
// sheet's record of what it stored both count them.
#pragma once

#include <span>
#include <string_view>

#include "ui/specialpages/sp_rule_flags.h"

namespace Qvpf {

inline constexpr const char* kSeparatorLocationSettings[] = {
    "SeparatorLocation01", "SeparatorLocation02", "SeparatorLocation03", "SeparatorLocation04", "SeparatorLocation05",
    "SeparatorLocation06", "SeparatorLocation07", "SeparatorLocation08", "SeparatorLocation09", "SeparatorLocation10",
    "SeparatorLocation11", "SeparatorLocation12", "SeparatorLocation13", "SeparatorLocation14", "SeparatorLocation15",
    "SeparatorLocation16", "SeparatorLocation17", "SeparatorLocation18", "SeparatorLocation19", "SeparatorLocation20",
};
inline constexpr const char* kWatermarkEditorSettings[] = {"wmLogfont", "wmColor", "wmBitmap"};
inline constexpr const char* kWatermarkFormSettings[] = {"wmName", "UniversalEmphasisPrint"};
inline constexpr const char* kHeaderFooterSettings[] = {"HFUserNameToPrint",    "HFUserIDToPrint",  "HFDocNameToPrint",
                                                        "HFPageNumberToPrint",  "HFDateToPrint",    "HFTimeToPrint",
                                                        "HFUserNamePosition",   "HFUserIDPosition", "HFDocNamePosition",
                                                        "HFPageNumberPosition", "HFDatePosition",   "HFTimePosition"};

struct DialogKeptSettings {
  std::string_view dialog;
  std::span<const char* const> settings;
};
inline constexpr DialogKeptSettings kDialogKeptSettings[] = {
    {"DLG_D008_SeparatorsCovers", kSeparatorLocationSettings}, {"DLG_D026_EditWatermark", kWatermarkEditorSettings},
    {"TAB_T014_WatermarkForm", kWatermarkFormSettings},        {"TAB_T010_SpecialPages", kSPRuleFlags},
    {"DLG_D056_HeaderFooter", kHeaderFooterSettings},
};

// The settings the dialog keeps beyond its controls' features; none for
// most.
inline std::span<const char* const> KeptSettingsOf(std::string_view dialog) {
  for (const DialogKeptSettings& entry : kDialogKeptSettings)
    if (entry.dialog == dialog) return entry.settings;
  return {};
}

}  // namespace Qvpf
