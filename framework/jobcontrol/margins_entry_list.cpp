// The margins entries that the private data escape reads and changes.
#include "framework/jobcontrol/margins_entry_list.h"

#include "framework/constraints/option_rules.h"
#include "framework/jobcontrol/data_escape.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

constexpr char kOtherSize[] = "_OtherSize";
constexpr char kPaperSizeSuffix[] = "_PaperSize";
constexpr char kNotDefined[] = "NotDefined";

bool IsOtherSizeEntry(const std::string& keyword) { return keyword.find(kOtherSize) != std::string::npos; }
bool IsPaperSizeEntry(const std::string& keyword) { return keyword.find(kPaperSizeSuffix) != std::string::npos; }

std::string MarginsPrefix(const std::string& keyword) {
  return IsOtherSizeEntry(keyword) ? "Margins" : keyword.substr(0, keyword.find(kPaperSizeSuffix));
}

// The paper number of a used entry; empty for a free one or a keyword that
// is no entry.
std::string PaperNumberOf(IDeviceModelMgr& manager, const std::string& keyword) {
  if (IsOtherSizeEntry(keyword)) return "0";
  if (!IsPaperSizeEntry(keyword)) return {};
  const std::string option = CurrentOptionOf(manager, keyword);
  if (option.empty() || option == kNotDefined) return {};
  return GetDmPaperSizeOfOption(manager, option);
}

// The settings that hold left, top, right and bottom of the value: turned
// a quarter when the page is not upright.
std::array<std::string, 4> MarginSettings(IDeviceModelMgr& manager, const std::string& keyword) {
  const std::string prefix = MarginsPrefix(keyword);
  if (CurrentOptionOf(manager, "Orientation") == "Portrait")
    return {prefix + "_Left", prefix + "_Top", prefix + "_Right", prefix + "_Bottom"};
  return {prefix + "_Bottom", prefix + "_Left", prefix + "_Top", prefix + "_Right"};
}

LONG WriteMargins(IDeviceModelMgr& manager, const std::string& keyword, const MarginsValue& margins) {
  const std::array<std::string, 4> settings = MarginSettings(manager, keyword);
  for (size_t i = 0; i < settings.size(); ++i)
    if (FAILED(manager.SetCurrentOptionInt(settings[i], margins[i]))) return kDataEscapeFailure;
  return kDataEscapeDone;
}

}  // namespace

void CMarginsEntryList::Read(IDeviceModelMgr& manager) {
  m_keywords.clear();
  if (FAILED(manager.GetOptionKeywords("MarginsEntryList", m_keywords, 0))) m_keywords.clear();
}

std::string CMarginsEntryList::PaperList(IDeviceModelMgr& manager) const {
  std::string list;
  for (const std::string& keyword : m_keywords) {
    if (IsOtherSizeEntry(keyword)) continue;
    const std::string paper = PaperNumberOf(manager, keyword);
    if (!paper.empty()) list += paper + '\0';
  }
  return list + std::string("0\0\0", 3);
}

std::string CMarginsEntryList::FindEntry(IDeviceModelMgr& manager, const std::string& paper) const {
  for (const std::string& keyword : m_keywords)
    if (PaperNumberOf(manager, keyword) == paper) return keyword;
  return {};
}

LONG CMarginsEntryList::Load(IDeviceModelMgr& manager, const std::string& paper, MarginsValue& margins) const {
  const std::string keyword = FindEntry(manager, paper);
  if (keyword.empty()) return kDataEscapeFailure;
  const std::array<std::string, 4> settings = MarginSettings(manager, keyword);
  MarginsValue read{};
  for (size_t i = 0; i < settings.size(); ++i) {
    int value = 0;
    if (FAILED(manager.GetCurrentOptionInt(settings[i], value))) return kDataEscapeFailure;
    read[i] = static_cast<WORD>(value);
  }
  margins = read;
  return kDataEscapeDone;
}

LONG CMarginsEntryList::Store(IDeviceModelMgr& manager, const std::string& paper, const MarginsValue& margins) const {
  const std::string keyword = FindEntry(manager, paper);
  if (!keyword.empty()) return WriteMargins(manager, keyword, margins);
  for (const std::string& free : m_keywords) {
    if (!IsPaperSizeEntry(free) || CurrentOptionOf(manager, free) != kNotDefined) continue;
    const std::string option = GetPaperSizeOptionOfDmPaperSize(manager, paper);
    if (option == kNotDefined) return kDataEscapeNoPaperSize;
    if (FAILED(manager.SetCurrentOptionA(free, option))) return kDataEscapeFailure;
    return WriteMargins(manager, free, margins);
  }
  return kDataEscapeFailure;
}

LONG CMarginsEntryList::Free(IDeviceModelMgr& manager, const std::string& paper) const {
  const std::string keyword = FindEntry(manager, paper);
  if (keyword.empty() || FAILED(manager.SetCurrentOptionA(keyword, kNotDefined))) return kDataEscapeFailure;
  return kDataEscapeDone;
}

}  // namespace Qvpf
