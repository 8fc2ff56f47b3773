#include "framework/description/layout_handler.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "framework/description/dxd_access.h"
#include "framework/description/resource_handler.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {
namespace {

struct LayoutType {
  const char* keyword;
  int typeId;
  int level;
};

// The order matters where the reader walks the table.
constexpr std::array<LayoutType, 33> kLayoutTypes = {{
    {"Root", 0, 0},
    {"*Tab:", 1, 1},
    {"*Dialog:", 2, 1},
    {"*PropSheet:", 3, 1},
    {"*PropPage:", 4, 1},
    {"*Menu:", 24, 1},
    {"*Tree:", 27, 1},
    {"*Menu:", 24, 2},
    {"*MenuItem:", 25, 2},
    {"*MenuSeparator:", 26, 2},
    {"*Tree:", 27, 2},
    {"*Node:", 28, 2},
    {"*RadioButtons:", 15, 2},
    {"*RadioButtonsWithGroup:", 16, 2},
    {"*StaticTextWithGroup:", 6, 2},
    {"*StaticText:", 5, 3},
    {"*StaticTextTitle:", 7, 3},
    {"*StaticTextDescription:", 8, 3},
    {"*ComboBox:", 9, 3},
    {"*IconicComboBox:", 10, 3},
    {"*ListBox:", 11, 3},
    {"*EditBox:", 12, 3},
    {"*EditComboBox:", 13, 3},
    {"*PushButton:", 14, 3},
    {"*RadioButton:", 17, 3},
    {"*CheckBox:", 18, 3},
    {"*SpinEditBox:", 19, 3},
    {"*Bitmap:", 20, 3},
    {"*ClickBitmap:", 21, 3},
    {"*DateTime:", 22, 3},
    {"*Slider:", 23, 3},
    {"*SubNode:", 29, 3},
    {"*StaticControl:", 30, 3},
}};
constexpr int kFirstLevel1 = 1, kLastLevel1 = 6, kFirstLevel2 = 7, kLastLevel2 = 14, kFirstLevel3 = 15,
              kLastLevel3 = 32;

struct Sheet {
  const char* name;
  int kind;
};
constexpr std::array<Sheet, 2> kSheets = {{{"DOCPROP", 1}, {"DEVPROP", 2}}};

struct ResourceKind {
  const char* kind;
  const char* keyword;
};
constexpr std::array<ResourceKind, 5> kResourceKinds = {{{"Resource", "*Resource:"},
                                                         {"Title", "*Title:"},
                                                         {"Name", "*rcNameID:"},
                                                         {"SubResource", "*SubResource:"},
                                                         {"FavoriteName", "*FavoriteName:"}}};

void SortUnique(LayoutNames& names) {
  names.sort();
  names.unique();
}

}  // namespace

void CLayoutInfo::GetTypeInfo(int& typeId, int& level) const {
  typeId = kLayoutTypes[m_row].typeId;
  level = kLayoutTypes[m_row].level;
}

CLayoutHandler::CLayoutHandler() = default;
CLayoutHandler::~CLayoutHandler() = default;

std::vector<DDNodeRef> CLayoutHandler::Statements(const DDNodeRef* node, const char* keyword) {
  std::vector<DDNodeRef> nodes;
  DDNodeRef found{};
  for (DWORD n = 0; m_pAccess->FindNode(node, keyword, n, &found); ++n) nodes.push_back(found);
  return nodes;
}

void CLayoutHandler::AddEntries(std::vector<std::unique_ptr<CLayoutInfo>>& list, const CLayoutInfo* parent, int first,
                                int last) {
  for (int row = first; row <= last; ++row) {
    for (const DDNodeRef& node : Statements(parent ? &parent->GetNode() : nullptr, kLayoutTypes[row].keyword)) {
      std::string name;
      m_pAccess->GetNodeValue(&node, name);
      list.push_back(std::make_unique<CLayoutInfo>(node, parent, row, name));
    }
  }
}

bool CLayoutHandler::Initialize(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) {
  m_pAccess = std::make_unique<CDXDAccess>(description);
  m_pManager = manager;
  std::vector<std::unique_ptr<CLayoutInfo>> list;
  AddEntries(list, nullptr, kFirstLevel1, kLastLevel1);
  // Breadth first; entries appended during a walk are walked too.
  for (size_t i = 0; i < list.size(); ++i) AddEntries(list, list[i].get(), kFirstLevel2, kLastLevel2);
  for (size_t i = 0; i < list.size(); ++i) AddEntries(list, list[i].get(), kFirstLevel3, kLastLevel3);
  // The first entry of a name wins; later ones go, with the entries they
  // hold keeping their place under the surviving owners' names.
  std::vector<std::unique_ptr<CLayoutInfo>> dropped;
  for (auto& entry : list) {
    const std::string name = entry->GetName();
    if (m_entries.count(name))
      dropped.push_back(std::move(entry));
    else
      m_entries.emplace(name, std::move(entry));
  }
  m_dropped = std::move(dropped);
  if (m_hierarchy.empty()) {
    for (const Sheet& sheet : kSheets) {
      DDNodeRef node{};
      if (m_pAccess->FindConstruct(nullptr, "*LayoutHierarchy:", sheet.name, &node))
        AddHierarchy(node, "Root", sheet.kind);
    }
  }
  return true;
}

void CLayoutHandler::AddHierarchy(const DDNodeRef& node, const std::string& parent, int sheet) {
  for (int row = kFirstLevel1; row <= kLastLevel1; ++row) {
    for (const DDNodeRef& child : Statements(&node, kLayoutTypes[row].keyword)) {
      std::string name;
      m_pAccess->GetNodeValue(&child, name);
      m_hierarchy.push_back({name, parent, sheet});
      AddHierarchy(child, name, sheet);
    }
  }
}

bool CLayoutHandler::EnumResourceModules(LayoutNames& modules) {
  DDNodeRef feature{};
  if (!m_pAccess->FindConstruct(nullptr, "*Feature:", "RESDLL", &feature)) return false;
  for (const DDNodeRef& option : Statements(&feature, "*Option:")) {
    std::string name;
    if (m_pAccess->GetKeywordValue(&option, "*Name:", 0, name)) modules.push_back(name);
  }
  SortUnique(modules);
  return true;
}

bool CLayoutHandler::GetDefaultResourceModule(const std::string& kind, std::u16string& module) {
  return GetDefaultResourceDllName(*m_pAccess, kind, module);
}

bool CLayoutHandler::FindHierarchy(const std::string& sheet, const char* operation, DDNodeRef& node) {
  const bool known = std::any_of(kSheets.begin(), kSheets.end(), [&](const Sheet& s) { return sheet == s.name; });
  if (!known) throw std::invalid_argument(operation);
  return m_pAccess->FindConstruct(nullptr, "*LayoutHierarchy:", sheet.c_str(), &node);
}

bool CLayoutHandler::EnumTopLevels(const std::string& sheet, LayoutNames& names) {
  DDNodeRef hierarchy{};
  if (!FindHierarchy(sheet, "CRootInterpreter::EnumTopLevels", hierarchy)) return false;
  std::vector<DDNodeRef> nodes{hierarchy};
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (int row = kFirstLevel1; row <= kLastLevel1; ++row) {
      for (const DDNodeRef& child : Statements(&nodes[i], kLayoutTypes[row].keyword)) {
        std::string name;
        m_pAccess->GetNodeValue(&child, name);
        names.push_back(name);
        nodes.push_back(child);
      }
    }
  }
  SortUnique(names);
  return true;
}

bool CLayoutHandler::EnumTabs(const std::string& sheet, LayoutNames& names) {
  DDNodeRef hierarchy{};
  if (!FindHierarchy(sheet, "CRootInterpreter::EnumTabs", hierarchy)) return false;
  for (const DDNodeRef& tab : Statements(&hierarchy, "*Tab:")) {
    std::string name;
    m_pAccess->GetNodeValue(&tab, name);
    names.push_back(name);
  }
  return true;
}

void CLayoutHandler::EnumChildrenByParent(const std::string& name, LayoutNames& names) {
  for (const HierarchyRecord& record : m_hierarchy) {
    if (record.parent != name) continue;
    names.push_back(record.name);
    // A name listed under itself would never end.
    if (record.name != name) EnumChildrenByParent(record.name, names);
  }
}

bool CLayoutHandler::EnumDescendants(const std::string& name, LayoutNames& names, bool sort) {
  EnumChildrenByParent(name, names);
  if (sort) SortUnique(names);
  return true;
}

const CLayoutInfo& CLayoutHandler::Entry(const std::string& name, const char* operation) const {
  const auto found = m_entries.find(name);
  if (found == m_entries.end()) throw std::invalid_argument(operation);
  return *found->second;
}

bool CLayoutHandler::EnumLayout(const std::string& name, LayoutNames& names, bool ordered) {
  const CLayoutInfo& entry = Entry(name, "CLayoutHandler::GetInterpreter()");
  std::vector<std::string> grouped;
  for (int row = kFirstLevel2; row <= kLastLevel3; ++row)
    m_pAccess->GetValueVector(&entry.GetNode(), kLayoutTypes[row].keyword, grouped, false);
  if (!ordered) {
    names.insert(names.end(), grouped.begin(), grouped.end());
    return true;
  }
  std::vector<std::string> all;
  m_pAccess->GetValueVector(&entry.GetNode(), "*", all, true);
  const std::multiset<std::string> children(grouped.begin(), grouped.end());
  for (const std::string& value : all) {
    if (children.count(value)) names.push_back(value);
  }
  return true;
}

bool CLayoutHandler::GetResource(const std::string& name, const std::string& kind, std::u16string& module, UINT& id) {
  const CLayoutInfo& entry = Entry(name, "CLayoutHandler::GetInterpreter()");
  id = 0;
  const auto row =
      std::find_if(kResourceKinds.begin(), kResourceKinds.end(), [&](const ResourceKind& r) { return kind == r.kind; });
  if (row == kResourceKinds.end()) throw std::invalid_argument("CDXDInterpreter::GetResource");
  std::string reference;
  if (!m_pAccess->GetKeywordValue(&entry.GetNode(), row->keyword, 0, reference)) return false;
  static constexpr char kPrefix[] = "RESDLL.";
  if (reference.compare(0, sizeof kPrefix - 1, kPrefix) != 0) return false;
  const size_t dot = reference.find('.', sizeof kPrefix - 1);
  if (dot == std::string::npos) return false;
  const std::string key = reference.substr(sizeof kPrefix - 1, dot - (sizeof kPrefix - 1));
  DDNodeRef feature{}, option{};
  DWORD number = 0;
  if (!m_pAccess->FindConstruct(nullptr, "*Feature:", "RESDLL", &feature) ||
      !m_pAccess->FindConstruct(&feature, "*Option:", key.c_str(), &option) ||
      !ParseUnsignedDecimal(reference.c_str() + dot + 1, number))
    return false;
  std::string moduleName;
  if (m_pAccess->GetKeywordValue(&option, "*Name:", 0, moduleName)) module = Utf8ToWide(moduleName);
  id = number;
  return true;
}

bool CLayoutHandler::SelectBranch(const DDNodeRef& switchNode, DDNodeRef& branch) {
  std::string feature, option;
  if (!m_pAccess->GetNodeValue(&switchNode, feature) || !m_pManager ||
      m_pManager->GetCurrentOptionA(feature, option) != S_OK)
    return false;
  return m_pAccess->FindConstruct(&switchNode, "*Case:", option.c_str(), &branch) ||
         m_pAccess->FindNode(&switchNode, "*Default:", 0, &branch);
}

bool CLayoutHandler::LookUp(const DDNodeRef& block, const char* keyword, std::string& value) {
  if (m_pAccess->GetKeywordValue(&block, keyword, 0, value)) return true;
  for (const DDNodeRef& switchNode : Statements(&block, "*Switch:")) {
    DDNodeRef branch{};
    if (SelectBranch(switchNode, branch) && LookUp(branch, keyword, value)) return true;
  }
  return false;
}

bool CLayoutHandler::GetFeature(const std::string& name, std::string& feature) {
  return LookUp(Entry(name, "CLayoutHandler::GetInterpreter()").GetNode(), "*Feature:", feature);
}

void CLayoutHandler::CollectFeatures(const DDNodeRef& block, std::vector<std::string>& features) {
  const size_t before = features.size();
  m_pAccess->GetValueVector(&block, "*Feature:", features, false);
  if (features.size() != before) return;
  for (const DDNodeRef& switchNode : Statements(&block, "*Switch:")) {
    for (const DDNodeRef& branch : Statements(&switchNode, "*Case:")) CollectFeatures(branch, features);
    for (const DDNodeRef& branch : Statements(&switchNode, "*Default:")) CollectFeatures(branch, features);
  }
}

bool CLayoutHandler::GetFeatures(const std::string& name, LayoutNames& features) {
  std::vector<std::string> found;
  CollectFeatures(Entry(name, "CLayoutHandler::GetInterpreter()").GetNode(), found);
  features.insert(features.end(), found.begin(), found.end());
  SortUnique(features);
  return true;
}

int CLayoutHandler::GetLayoutTypeID(const std::string& name) {
  int typeId = 0, level = 0;
  Entry(name, "CLayoutHandler::GetLayoutTypeID()").GetTypeInfo(typeId, level);
  return typeId;
}

std::string& CLayoutHandler::GetLayoutAttrID(std::string& text, const std::string& keyword, const std::string& name) {
  const CLayoutInfo& entry = Entry(name, "CLayoutHandler::GetInterpreter()");
  if (!LookUp(entry.GetNode(), keyword.c_str(), text)) text.clear();
  return text;
}

int CLayoutHandler::GetLayoutLevel(const std::string& name) {
  int level = 0;
  for (const CLayoutInfo* entry = &Entry(name, "CLayoutHandler::GetInterpreter()"); entry; entry = entry->GetParent())
    ++level;
  return level;
}

}  // namespace Qvpf
