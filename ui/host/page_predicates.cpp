// Small questions about the settings that many pages, dialogs and controls
// ask, answered once here.
#include "ui/host/page_predicates.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/option_rules.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {
namespace {

// Answers questions about the current settings by comparing option text, read through the data
// manager, with fixed strings. The functions keep nothing between calls, so an answer holds only
// for the settings as they stood when asked. Reads that fail turn into false or empty text here,
// so callers get no error code to handle.
constexpr UINT kSideTrayOffsetString = 352501;

}  // namespace

bool IsFeatureValue(IDataMgr& dataMgr, const std::string& feature, const std::string& option) {
  return IsOptionSelected(dataMgr, feature, option);
}

bool IsFavoriteFeature(const std::string& feature) {
  constexpr std::string_view kNeverReported[] = {"DocProp", "PrintPositionBitmap", "PJLOutputBin",
                                                 "OpenAdvancedPaperSelection", "PageLayout_Poster"};
  // The match is on exact bytes, so "DocProp" gives false while "docprop" gives true.
  return std::find(std::begin(kNeverReported), std::end(kNeverReported), feature) == std::end(kNeverReported);
}

bool IsMixSizePrintActive(IDataMgr& dataMgr) {
  return IsFeatureValue(dataMgr, "pfsst_MixSizeSettingPattern", "Second") &&
         IsFeatureValue(dataMgr, "FitToOrientation", "On") && IsFeatureValue(dataMgr, "EnableMixSizePrint", "True");
}

bool IsBidiCommunicationOn(IDataMgr& dataMgr) {
  // Tested first, so that a protected process gets its answer without the tray feature being
  // looked up.
  if (IsFeatureValue(dataMgr, "IsIEProtectedProcess", "True")) return false;
  std::string feature;
  if (GetTrayInfoFeatureName(dataMgr, feature) != S_OK) return false;
  return IsFeatureValue(dataMgr, feature, "On");
}

bool ReadSideTrayOutputLimits(CDataMgr& dataMgr, std::pair<int, int>& offset) {
  offset = {0, 0};
  if (IsFeatureValue(dataMgr, "PDLKind", "MRQ")) return false;
  // An unreadable "Finisher" reads as empty, not as "None", and so ends in false; an unreadable
  // "CoilPunch" or "pfsst_FeatureSet" does not stop the move.
  const bool noFinisher = ReadOptionText(dataMgr, "Finisher") == "None";
  const bool coilPunch = ReadOptionText(dataMgr, "CoilPunch") == "True";
  const bool featureSetQv = ReadOptionText(dataMgr, "pfsst_FeatureSet") == "QV";
  if (!noFinisher || featureSetQv || coilPunch) return false;
  std::u16string text;
  // A missing string does not change the answer: the function still returns true, with the amount
  // converted from empty text.
  if (!dataMgr.GetModelResourceString(kSideTrayOffsetString, text)) text.clear();
  offset.second = static_cast<int>(DecimalOf(WideToUtf8(text)));
  return true;
}

std::string ReadOptionText(IDataMgr& dataMgr, const std::string& feature) {
  std::string option;
  if (dataMgr.GetCurrentOptionA(feature, option) != S_OK) option.clear();
  return option;
}

bool GetFirstAttribute(CDataMgr& dataMgr, const std::string& feature, const std::string& attribute,
                       std::string& value) {
  std::vector<std::string> values;
  // A successful read may still give an empty list, on which front() would be undefined; `value`
  // is left untouched on false.
  if (dataMgr.GetTextEntryAttributes(feature, attribute, values) != S_OK || values.empty()) return false;
  value = values.front();
  return true;
}

}  // namespace Qvpf
