// The layout of the user interface as the description gives it: the pages,
// dialogs, sheets, menus and trees of the two property sheets, the controls
// each holds, the feature a control is bound to and where its texts come
// from. Entries are named and looked up by name; statements inside a
// "*Switch:" block follow the current settings at every query.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CDXDAccess;
class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

// One named entry: its block, the entry that holds it and its layout type.
class CLayoutInfo {
 public:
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

using LayoutNames = std::list<std::string>;

class ILayoutHandler {
 public:
  virtual ~ILayoutHandler() = default;
  virtual bool Initialize(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) = 0;
  virtual bool EnumResourceModules(LayoutNames& modules) = 0;
  virtual bool GetDefaultResourceModule(const std::string& kind, std::u16string& module) = 0;
  // Sheet kinds "DOCPROP" and "DEVPROP"; another kind throws
  // std::invalid_argument.
  virtual bool EnumTopLevels(const std::string& sheet, LayoutNames& names) = 0;
  virtual bool EnumTabs(const std::string& sheet, LayoutNames& names) = 0;
  virtual bool EnumDescendants(const std::string& name, LayoutNames& names, bool sort) = 0;
  // The operations below throw std::invalid_argument for an unknown entry.
  virtual bool EnumLayout(const std::string& name, LayoutNames& names, bool ordered) = 0;
  // Kinds "Resource", "Title", "Name", "SubResource", "FavoriteName".
  virtual bool GetResource(const std::string& name, const std::string& kind, std::u16string& module, UINT& id) = 0;
  virtual bool GetFeature(const std::string& name, std::string& feature) = 0;
  virtual bool GetFeatures(const std::string& name, LayoutNames& features) = 0;
  virtual int GetLayoutTypeID(const std::string& name) = 0;
  // Empty when the entry has no such attribute.
  virtual std::string& GetLayoutAttrID(std::string& text, const std::string& keyword, const std::string& name) = 0;
  virtual int GetLayoutLevel(const std::string& name) = 0;
};

class CLayoutHandler : public ILayoutHandler {
 public:
  CLayoutHandler();
  ~CLayoutHandler() override;
  CLayoutHandler(const CLayoutHandler&) = delete;
  CLayoutHandler& operator=(const CLayoutHandler&) = delete;

  bool Initialize(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) override;
  bool EnumResourceModules(LayoutNames& modules) override;
  bool GetDefaultResourceModule(const std::string& kind, std::u16string& module) override;
  bool EnumTopLevels(const std::string& sheet, LayoutNames& names) override;
  bool EnumTabs(const std::string& sheet, LayoutNames& names) override;
  bool EnumDescendants(const std::string& name, LayoutNames& names, bool sort) override;
  bool EnumLayout(const std::string& name, LayoutNames& names, bool ordered) override;
  bool GetResource(const std::string& name, const std::string& kind, std::u16string& module, UINT& id) override;
  bool GetFeature(const std::string& name, std::string& feature) override;
  bool GetFeatures(const std::string& name, LayoutNames& features) override;
  int GetLayoutTypeID(const std::string& name) override;
  std::string& GetLayoutAttrID(std::string& text, const std::string& keyword, const std::string& name) override;
  int GetLayoutLevel(const std::string& name) override;
  // The hierarchy walk behind EnumDescendants, unsorted.
  virtual void EnumChildrenByParent(const std::string& name, LayoutNames& names);

 private:
  struct HierarchyRecord {
    std::string name;
    std::string parent;
    int sheet;
  };

  std::vector<DDNodeRef> Statements(const DDNodeRef* node, const char* keyword);
  // Appends entries for the statements of the rows [first, last] in `block`.
  void AddEntries(std::vector<std::unique_ptr<CLayoutInfo>>& list, const CLayoutInfo* parent, int first, int last);
  void AddHierarchy(const DDNodeRef& node, const std::string& parent, int sheet);
  bool FindHierarchy(const std::string& sheet, const char* operation, DDNodeRef& node);
  const CLayoutInfo& Entry(const std::string& name, const char* operation) const;
  bool LookUp(const DDNodeRef& block, const char* keyword, std::string& value);
  bool SelectBranch(const DDNodeRef& switchNode, DDNodeRef& branch);
  void CollectFeatures(const DDNodeRef& block, std::vector<std::string>& features);

  std::unique_ptr<CDXDAccess> m_pAccess;
  IDeviceModelMgr* m_pManager = nullptr;
  std::map<std::string, std::unique_ptr<CLayoutInfo>> m_entries;
  // Entries whose name an earlier one took; kept while entries they hold
  // name them as their owner.
  std::vector<std::unique_ptr<CLayoutInfo>> m_dropped;
  std::vector<HierarchyRecord> m_hierarchy;
};

}  // namespace Qvpf
