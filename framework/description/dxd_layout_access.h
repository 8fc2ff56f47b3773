// The description access of the layout reader: the children of a block by
// the level of their layout keyword.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"
#include "framework/description/dxd_access.h"
#include "framework/description/layout_type.h"

namespace Qvpf {

class CDXDLayoutAccess : public CDXDAccess {
 public:
  using CDXDAccess::CDXDAccess;

  // Appends, row by row of the type table and per row in description order,
  // the statements directly under the node whose keyword has the level (or,
  // with `deeper`, a higher one); answers the number appended.
  virtual DWORD CollectChildrenOfLevel(const DDNodeRef* node, int level, std::vector<DDNodeRef>& nodes, bool deeper);
  // The names of those statements, grouped as above; with `ordered` in
  // description order instead.
  virtual void EnumValuesOfLevel(const DDNodeRef* node, int level, LayoutNames& names, bool deeper, bool ordered);

  // The walk behind both: `visit` gets the row and the node of each child.
  void ForEachChildOfLevel(const DDNodeRef* node, int level, bool deeper,
                           const std::function<void(int row, const DDNodeRef& child)>& visit);
  // The statements of one keyword directly under the node, in description
  // order.
  std::vector<DDNodeRef> Statements(const DDNodeRef* node, const char* keyword);
  // The node's value; empty when it has none.
  std::string NodeValue(const DDNodeRef& node);
};

}  // namespace Qvpf
