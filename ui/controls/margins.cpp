// The margins store: its seven entries read and written at once, so the
// dialog works on one consistent copy.
#include "ui/controls/margins.h"

#include <memory>
#include <vector>

#include "framework/model/forms/form.h"
#include "framework/model/paper_info.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {
namespace {

// Loads the margin settings once into a map keyed by entry number and answers lookups from that
// copy, while resets go straight to the data manager. The constructor fills the map, and
// ResetEntryToDefaults writes default options without touching it. CheckMarginEntries ties the two
// together: it takes a snapshot, compares each paper-bound entry with its paper's size in tenths
// of a millimetre, and resets the entries that do not fit. A CMargins holds a bare pointer to the
// data manager, which must stay alive for as long as resets are called.
constexpr char kOtherSizesPaper[] = "dummy";
constexpr const char* kMarginSides[] = {"_Left", "_Right", "_Top", "_Bottom"};

LONG ReadMargin(CDataMgr& dataMgr, const std::string& feature) {
  int value = 0;
  if (dataMgr.GetCurrentOptionInt(feature, value) != S_OK) value = 0;
  return value;
}

}  // namespace

// Adding 50 before the integer division rounds sizes of zero and above to the nearest tenth: 4230
// gives 4280 / 100 = 42, and 4250 gives 43.
LONG MicrometresToTenths(LONG micrometres) { return (micrometres + 50) / 100; }

std::string CMargins::EntryPrefix(int number) {
  return number <= kMarginsEntryCount ? "MarginsEntry" + std::to_string(number) : std::string("Margins");
}

CMargins::CMargins(CDataMgr* dataMgr) : m_pDataMgr(dataMgr) {
  for (int number = 1; number <= kMarginsOtherSizesEntry; ++number) {
    const std::string prefix = EntryPrefix(number);
    Entry entry;
    if (number == kMarginsOtherSizesEntry) {
      entry.paper = kOtherSizesPaper;
    } else if (dataMgr->GetCurrentOptionA(prefix + "_PaperSize", entry.paper) != S_OK) {
      entry.paper.clear();
    }
    // The braces follow RECT's member order (left, top, right, bottom), which is not the order of
    // kMarginSides; mixing them up would swap top and right.
    entry.margins = {ReadMargin(*dataMgr, prefix + "_Left"), ReadMargin(*dataMgr, prefix + "_Top"),
                     ReadMargin(*dataMgr, prefix + "_Right"), ReadMargin(*dataMgr, prefix + "_Bottom")};
    m_entries.emplace(number, std::move(entry));
  }
}

bool CMargins::FindEntry(int number, RECT& margins) const {
  const auto found = m_entries.find(number);
  if (found == m_entries.end()) return false;
  margins = found->second.margins;
  return true;
}

std::string CMargins::GetEntry(int number) const {
  const auto found = m_entries.find(number);
  return found == m_entries.end() ? std::string() : found->second.paper;
}

// Each side is read and written on its own, so a side without a default
// can never shift another side's default onto it.
void CMargins::ResetEntryToDefaults(int number) const {
  const std::string prefix = EntryPrefix(number);
  for (const char* side : kMarginSides) {
    std::vector<std::string> defaults;
    if (m_pDataMgr->GetTextEntryAttributes(prefix + side, "DefaultOption", defaults) != S_OK || defaults.empty())
      continue;
    m_pDataMgr->SetCurrentOptionA(prefix + side, defaults.front());
  }
}

void CheckMarginEntries(CDataMgr& dataMgr) {
  std::string pdl;
  if (dataMgr.GetCurrentOptionA("PDLKind", pdl) == S_OK && pdl == "PS") return;
  IDeviceModelMgr* manager = dataMgr.GetDeviceModelMgr();
  if (CForm* forms = CForm::GetInstance(manager)) forms->ReloadForms();
  const CMargins margins(&dataMgr);
  for (int number = 1; number <= kMarginsEntryCount; ++number) {
    const std::string paper = margins.GetEntry(number);
    RECT entry{};
    if (paper.empty() || paper == kMarginsNotDefined || !margins.FindEntry(number, entry)) continue;
    const std::unique_ptr<CPaperInfo> info = CPaperInfo::Create(manager, paper);
    if (!info || info->width <= 0 || info->length <= 0) continue;
    // Equal counts as too large, since nothing would be left to print on: a width of 210000 is
    // 2100 tenths, so 1000 + 1100 is reset and 1000 + 1099 stays. One failing direction resets all
    // four sides.
    if (entry.left + entry.right >= MicrometresToTenths(info->width) ||
        entry.top + entry.bottom >= MicrometresToTenths(info->length))
      margins.ResetEntryToDefaults(number);
  }
}

}  // namespace Qvpf
