// The interpreter of the layout's root.
#include "framework/description/root_interpreter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "framework/description/dxd_layout_access.h"
#include "framework/description/layout_info.h"
#include "framework/description/resource_handler.h"
#include "framework/description/statement_keywords.h"

namespace Qvpf {

bool CRootInterpreter::CanInterpret(const CLayoutInfo& entry) const {
  int typeId = 0, level = 0;
  entry.GetTypeInfo(typeId, level);
  return typeId == 0;
}

bool CRootInterpreter::EnumResourceModules(LayoutNames& modules) {
  DDNodeRef feature{};
  if (!Access().FindConstruct(nullptr, kFeatureStatement, "RESDLL", &feature)) return false;
  // An option without "*Name:" adds nothing, so "RESDLL" with no named option answers true and
  // leaves the list without new names.
  for (const DDNodeRef& option : Access().Statements(&feature, kOptionStatement)) {
    std::string name;
    if (Access().GetKeywordValue(&option, "*Name:", 0, name)) modules.push_back(name);
  }
  // Sorts the whole list, names the caller had already put into it included.
  SortUniqueNames(modules);
  return true;
}

bool CRootInterpreter::GetDefaultResourceModule(const std::string& kind, std::u16string& module) {
  return GetDefaultResourceDllName(Access(), kind, module);
}

bool CRootInterpreter::FindHierarchy(const std::string& sheet, const char* operation, DDNodeRef& node) {
  // A sheet name outside kLayoutSheets is a mistake of the calling code and throws, with the
  // operation's name as the exception text. A known sheet that the description leaves out is an
  // ordinary false.
  const bool known =
      std::any_of(kLayoutSheets.begin(), kLayoutSheets.end(), [&](const LayoutSheet& s) { return sheet == s.name; });
  if (!known) throw std::invalid_argument(operation);
  return Access().FindConstruct(nullptr, "*LayoutHierarchy:", sheet.c_str(), &node);
}

bool CRootInterpreter::EnumTopLevels(const std::string& sheet, LayoutNames& names) {
  DDNodeRef hierarchy{};
  if (!FindHierarchy(sheet, "CRootInterpreter::EnumTopLevels", hierarchy)) return false;
  std::vector<DDNodeRef> nodes;
  // Starts the work list with the entries under the hierarchy itself. The loop appends what it
  // finds under each entry and ends when the index catches up with the list.
  Access().CollectChildrenOfLevel(&hierarchy, 1, nodes, false);
  // Nodes found during the walk are walked too.
  for (size_t i = 0; i < nodes.size(); ++i) {
    names.push_back(Access().NodeValue(nodes[i]));
    // Copied because the call appends to the same vector: when the vector grows it moves its
    // elements, and a pointer into it would dangle.
    const DDNodeRef node = nodes[i];
    Access().CollectChildrenOfLevel(&node, 1, nodes, false);
  }
  SortUniqueNames(names);
  return true;
}

bool CRootInterpreter::EnumTabs(const std::string& sheet, LayoutNames& names) {
  DDNodeRef hierarchy{};
  if (!FindHierarchy(sheet, "CRootInterpreter::EnumTabs", hierarchy)) return false;
  // Not sorted, unlike the names of EnumTopLevels, because the order of the tabs carries meaning
  // for the caller.
  for (const DDNodeRef& tab : Access().Statements(&hierarchy, "*Tab:")) names.push_back(Access().NodeValue(tab));
  return true;
}

}  // namespace Qvpf
