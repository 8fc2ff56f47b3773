// Answers the layout reader's questions about one entry.
#include "framework/description/dxd_interpreter.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "framework/description/current_option_source.h"
#include "framework/description/dxd_layout_access.h"
#include "framework/description/layout_info.h"
#include "framework/description/statement_keywords.h"

namespace Qvpf {
namespace {

// Answers come from the entry's own block first, and for features and attributes from the switches
// in it as well. LookUp walks the switches depth-first and asks SelectBranch which branch the
// current options choose, while CollectFeatures visits the branches without regard to the options.
// Resource references take another path: the table here turns the kind into a keyword, and the
// reference found under it is resolved through the outermost RESDLL feature.
struct ResourceKind {
  const char* kind;
  const char* keyword;
};
constexpr std::array<ResourceKind, 5> kResourceKinds = {{{"Resource", "*Resource:"},
                                                         {"Title", "*Title:"},
                                                         {"Name", "*rcNameID:"},
                                                         {"SubResource", "*SubResource:"},
                                                         {"FavoriteName", "*FavoriteName:"}}};

constexpr char kResourcePrefix[] = "RESDLL.";
// sizeof counts the closing null, so the length is 8 - 1 = 7.
constexpr size_t kResourcePrefixLength = sizeof kResourcePrefix - 1;

}  // namespace

bool CDXDInterpreter::EnumChildren(const CLayoutInfo& entry, LayoutNames& names, bool ordered) {
  m_access.EnumValuesOfLevel(&entry.GetNode(), 2, names, true, ordered);
  return true;
}

bool CDXDInterpreter::GetResource(const CLayoutInfo& entry, const std::string& kind, std::u16string& module, UINT& id) {
  id = 0;
  const auto row =
      std::find_if(kResourceKinds.begin(), kResourceKinds.end(), [&](const ResourceKind& r) { return kind == r.kind; });
  if (row == kResourceKinds.end()) throw std::invalid_argument("CDXDInterpreter::GetResource");
  // "RESDLL." + module key + "." + decimal string id.
  std::string reference;
  if (!m_access.GetKeywordValue(&entry.GetNode(), row->keyword, 0, reference)) return false;
  if (reference.compare(0, kResourcePrefixLength, kResourcePrefix) != 0) return false;
  // For "RESDLL.Main.120" the prefix takes 7 characters and this dot stands at 11, so the key is
  // "Main" and the number text "120".
  const size_t dot = reference.find('.', kResourcePrefixLength);
  if (dot == std::string::npos) return false;
  const std::string key = reference.substr(kResourcePrefixLength, dot - kResourcePrefixLength);
  DDNodeRef feature{}, option{};
  DWORD number = 0;
  if (!m_access.FindConstruct(nullptr, kFeatureStatement, "RESDLL", &feature) ||
      !m_access.FindConstruct(&feature, "*Option:", key.c_str(), &option) ||
      !ParseUnsignedDecimal(reference.c_str() + dot + 1, number))
    return false;
  std::string moduleName;
  if (m_access.GetKeywordValue(&option, "*Name:", 0, moduleName)) module = Utf8ToWide(moduleName);
  id = number;
  return true;
}

// The switch's value names a feature, and the current option of that feature picks the "*Case:".
// An option without a case of its own falls back to the first "*Default:", but when no current
// option can be had, no branch is taken at all.
bool CDXDInterpreter::SelectBranch(const DDNodeRef& switchNode, DDNodeRef& branch) {
  std::string feature, option;
  if (!m_access.GetNodeValue(&switchNode, feature) || !m_pOptions ||
      m_pOptions->GetCurrentOptionA(feature, option) != S_OK)
    return false;
  return m_access.FindConstruct(&switchNode, "*Case:", option.c_str(), &branch) ||
         m_access.FindNode(&switchNode, "*Default:", 0, &branch);
}

// A value directly in the block wins over those in switches. Otherwise the first switch whose
// chosen branch yields the keyword decides; the recursion follows switches nested in that branch.
bool CDXDInterpreter::LookUp(const DDNodeRef& block, const char* keyword, std::string& value) {
  if (m_access.GetKeywordValue(&block, keyword, 0, value)) return true;
  for (const DDNodeRef& switchNode : m_access.Statements(&block, "*Switch:")) {
    DDNodeRef branch{};
    if (SelectBranch(switchNode, branch) && LookUp(branch, keyword, value)) return true;
  }
  return false;
}

bool CDXDInterpreter::GetFeature(const CLayoutInfo& entry, std::string& feature) {
  return LookUp(entry.GetNode(), kFeatureStatement, feature);
}

void CDXDInterpreter::CollectFeatures(const DDNodeRef& block, std::vector<std::string>& features) {
  const size_t before = features.size();
  m_access.GetValueVector(&block, kFeatureStatement, features, false);
  // One feature named directly in the block is enough to leave the switches out. Sizes are
  // compared because `features` may already hold names from other branches.
  if (features.size() != before) return;
  for (const DDNodeRef& switchNode : m_access.Statements(&block, "*Switch:")) {
    for (const char* branchKeyword : {"*Case:", "*Default:"}) {
      for (const DDNodeRef& branch : m_access.Statements(&switchNode, branchKeyword)) CollectFeatures(branch, features);
    }
  }
}

bool CDXDInterpreter::GetFeatures(const CLayoutInfo& entry, LayoutNames& features) {
  std::vector<std::string> found;
  CollectFeatures(entry.GetNode(), found);
  features.insert(features.end(), found.begin(), found.end());
  SortUniqueNames(features);
  return true;
}

std::string& CDXDInterpreter::GetAttribute(std::string& text, const std::string& keyword, const CLayoutInfo& entry) {
  // A failed look-up leaves the text as it was, so without clearing it an earlier attribute would
  // show through.
  if (!LookUp(entry.GetNode(), keyword.c_str(), text)) text.clear();
  return text;
}

bool CDXDInterpreter::CanInterpret(const CLayoutInfo&) const { return false; }

int CDXDInterpreter::GetLevel(const CLayoutInfo& entry) const {
  int level = 0;
  // Counting starts with the entry itself, so one without a parent has level 1.
  for (const CLayoutInfo* holder = &entry; holder; holder = holder->GetParent()) ++level;
  return level;
}

}  // namespace Qvpf
