// One named entry of the layout description: its block, the entry whose
// block holds it and its row of the type table.
#pragma once

#include <string>

#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CLayoutInfo {
 public:
  // `parent` is null for an entry of the outermost statements; it must
  // outlive this entry.
  CLayoutInfo(const DDNodeRef& node, const CLayoutInfo* parent, int row, const std::string& name)
      : m_node(node), m_pParent(parent), m_row(row), m_name(name) {}
  virtual ~CLayoutInfo() = default;

  // The type id and the level of the entry's keyword.
  virtual void GetTypeInfo(int& typeId, int& level) const;
  virtual const std::string& GetName() const { return m_name; }
  const DDNodeRef& GetNode() const { return m_node; }
  const CLayoutInfo* GetParent() const { return m_pParent; }

 private:
  DDNodeRef m_node;
  const CLayoutInfo* m_pParent;
  int m_row;
  std::string m_name;
};

}  // namespace Qvpf
