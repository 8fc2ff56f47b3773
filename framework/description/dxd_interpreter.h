// Answers the layout reader's questions about one entry: its children, the
// feature it is bound to, its attributes and resource references. Lookups of
// features and attributes follow the "*Switch:" blocks of the entry by the
// current settings at every call.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"
#include "framework/description/layout_type.h"

namespace Qvpf {

class CDXDLayoutAccess;
class CLayoutInfo;
class ICurrentOptionSource;

class CDXDInterpreter {
 public:
  // Both are borrowed; without current options no switch has a branch.
  CDXDInterpreter(CDXDLayoutAccess& access, ICurrentOptionSource* options) : m_access(access), m_pOptions(options) {}
  virtual ~CDXDInterpreter() = default;
  CDXDInterpreter(const CDXDInterpreter&) = delete;
  CDXDInterpreter& operator=(const CDXDInterpreter&) = delete;

  // The level-2 and level-3 statements directly in the entry's block.
  virtual bool EnumChildren(const CLayoutInfo& entry, LayoutNames& names, bool ordered);
  // Kinds "Resource", "Title", "Name", "SubResource", "FavoriteName"; another
  // kind throws std::invalid_argument. `id` is 0 unless the reference is
  // found and parses.
  virtual bool GetResource(const CLayoutInfo& entry, const std::string& kind, std::u16string& module, UINT& id);
  virtual bool GetFeature(const CLayoutInfo& entry, std::string& feature);
  // The features of the block, or else of every branch of its switches,
  // whatever the settings; sorted, without duplicates.
  virtual bool GetFeatures(const CLayoutInfo& entry, LayoutNames& features);
  // Empty when the entry has no such attribute.
  virtual std::string& GetAttribute(std::string& text, const std::string& keyword, const CLayoutInfo& entry);
  virtual bool CanInterpret(const CLayoutInfo& entry) const;
  // The entry and every entry that holds it.
  virtual int GetLevel(const CLayoutInfo& entry) const;

 protected:
  CDXDLayoutAccess& Access() { return m_access; }

 private:
  bool LookUp(const DDNodeRef& block, const char* keyword, std::string& value);
  bool SelectBranch(const DDNodeRef& switchNode, DDNodeRef& branch);
  void CollectFeatures(const DDNodeRef& block, std::vector<std::string>& features);

  CDXDLayoutAccess& m_access;
  ICurrentOptionSource* m_pOptions;
};

}  // namespace Qvpf
