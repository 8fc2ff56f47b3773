// Small questions that many pages, dialogs and controls ask the settings:
// whether a setting holds a value, whether the device may be asked about
// itself, and how far the finishing controls move up without a finisher.
// They read through the data manager and change nothing.
#pragma once

#include <string>
#include <utility>

namespace Qvpf {

class IDataMgr;
class CDataMgr;

// True when the feature's current option reads exactly `option` (same bytes,
// case-sensitive); an unreadable setting holds no value.
bool IsFeatureValue(IDataMgr& dataMgr, const std::string& feature, const std::string& option);

// True when the device-communication feature of the feature set is "On";
// never inside a protected browser process.
bool IsBidiCommunicationOn(IDataMgr& dataMgr);

// The move of the finishing controls in dialog units (horizontal, vertical)
// when the device has no finisher: true with the vertical amount from the
// model's string 352501; false, with (0, 0), otherwise.
bool ReadSideTrayOutputLimits(CDataMgr& dataMgr, std::pair<int, int>& offset);

// False for the few settings a saved entry never reports as changed by the
// constraints ("DocProp", "PrintPositionBitmap", "PJLOutputBin",
// "OpenAdvancedPaperSelection", "PageLayout_Poster"); true for any other.
bool IsFavoriteFeature(const std::string& feature);

// True while mixed-size printing of the second pattern fits each page to
// its orientation.
bool IsMixSizePrintActive(IDataMgr& dataMgr);

// The feature's current option; a setting that cannot be read reads as the
// empty text.
std::string ReadOptionText(IDataMgr& dataMgr, const std::string& feature);

// The first value of a feature's attribute ("DefaultOption", "*DataType:",
// ...); false when it has none.
bool GetFirstAttribute(CDataMgr& dataMgr, const std::string& feature, const std::string& attribute, std::string& value);

}  // namespace Qvpf
