// The layout of the user interface as the description gives it: the pages,
// dialogs, sheets, menus and trees of the two property sheets, the controls
// each holds, the feature a control is bound to and where its texts come
// from. Entries are named and looked up by name; statements inside a
// "*Switch:" block follow the current settings at every query.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"
#include "framework/description/layout_info.h"
#include "framework/description/layout_type.h"

namespace Qvpf {

class CCtrlInterpreter;
class CDeviceDescription_PlugIn;
class CDlgInterpreter;
class CDXDInterpreter;
class CDXDLayoutAccess;
class CRootInterpreter;
class ICurrentOptionSource;

class ILayoutHandler {
 public:
  virtual ~ILayoutHandler() = default;
  virtual bool Initialize(CDeviceDescription_PlugIn* description, ICurrentOptionSource* options) = 0;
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

  bool Initialize(CDeviceDescription_PlugIn* description, ICurrentOptionSource* options) override;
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

  // Appends an entry for every statement of the level directly in the
  // parent's block (the outermost statements without a parent).
  void AddEntries(std::vector<std::unique_ptr<CLayoutInfo>>& list, const CLayoutInfo* parent, int level);
  void AddHierarchy(const DDNodeRef& node, const std::string& parent, int sheet);
  void EnumChildrenByParent(const std::string& name, LayoutNames& names, std::vector<std::string>& chain);
  const CLayoutInfo& Entry(const std::string& name, const char* operation) const;
  // The first interpreter that accepts the entry.
  CDXDInterpreter& GetInterpreter(const CLayoutInfo& entry);
  template <typename Question>
  decltype(auto) Interpret(const std::string& name, Question question);

  std::unique_ptr<CDXDLayoutAccess> m_pAccess;
  std::unique_ptr<CRootInterpreter> m_pRoot;
  std::unique_ptr<CDlgInterpreter> m_pDialogs;
  std::unique_ptr<CCtrlInterpreter> m_pControls;
  std::map<std::string, std::unique_ptr<CLayoutInfo>> m_entries;
  // Entries whose name an earlier one took; kept while entries they hold
  // name them as their owner.
  std::vector<std::unique_ptr<CLayoutInfo>> m_dropped;
  std::vector<HierarchyRecord> m_hierarchy;
};

}  // namespace Qvpf
