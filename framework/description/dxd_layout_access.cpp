// The description access of the layout reader.
#include "framework/description/dxd_layout_access.h"

#include <set>

namespace Qvpf {

// Finds the children of a block by going through the layout type table and querying the
// description for the keyword of each row whose level fits. This walk is shared by the methods
// that collect nodes and names. Its results come grouped by table row, so EnumValuesOfLevel needs
// a second query over the whole list to give description order.
void CDXDLayoutAccess::ForEachChildOfLevel(const DDNodeRef* node, int level, bool deeper,
                                           const std::function<void(int row, const DDNodeRef& child)>& visit) {
  for (int row = 0; row < static_cast<int>(kLayoutTypes.size()); ++row) {
    const int rowLevel = kLayoutTypes[row].level;
    if (rowLevel != level && !(deeper && rowLevel > level)) continue;
    for (const DDNodeRef& child : Statements(node, kLayoutTypes[row].keyword)) visit(row, child);
  }
}

DWORD CDXDLayoutAccess::CollectChildrenOfLevel(const DDNodeRef* node, int level, std::vector<DDNodeRef>& nodes,
                                               bool deeper) {
  const size_t before = nodes.size();
  ForEachChildOfLevel(node, level, deeper, [&](int, const DDNodeRef& child) { nodes.push_back(child); });
  return static_cast<DWORD>(nodes.size() - before);
}

void CDXDLayoutAccess::EnumValuesOfLevel(const DDNodeRef* node, int level, LayoutNames& names, bool deeper,
                                         bool ordered) {
  LayoutNames grouped;
  ForEachChildOfLevel(node, level, deeper, [&](int, const DDNodeRef& child) { grouped.push_back(NodeValue(child)); });
  if (!ordered) {
    names.splice(names.end(), grouped);
    return;
  }
  // The prefix "*" matches the keywords that start with a star, whose values come in list order;
  // keeping those the walk found gives the names in that order.
  std::vector<std::string> all;
  GetValueVector(node, "*", all, true);
  const std::multiset<std::string> children(grouped.begin(), grouped.end());
  for (const std::string& value : all) {
    if (children.count(value)) names.push_back(value);
  }
}

std::vector<DDNodeRef> CDXDLayoutAccess::Statements(const DDNodeRef* node, const char* keyword) {
  std::vector<DDNodeRef> nodes;
  DDNodeRef found{};
  // The position counts matching statements, so the first one not found ends the list.
  for (DWORD n = 0; FindNode(node, keyword, n, &found); ++n) nodes.push_back(found);
  return nodes;
}

std::string CDXDLayoutAccess::NodeValue(const DDNodeRef& node) {
  std::string value;
  GetNodeValue(&node, value);
  return value;
}

}  // namespace Qvpf
