// The layout of the user interface as the description gives it.
#include "framework/description/layout_handler.h"

#include <algorithm>
#include <stdexcept>

#include "framework/description/ctrl_interpreter.h"
#include "framework/description/dlg_interpreter.h"
#include "framework/description/dxd_layout_access.h"
#include "framework/description/root_interpreter.h"

namespace Qvpf {
namespace {

// Loads the description's layout statements once into a name-keyed table and a flat list of parent
// and child names, then answers queries by name. Initialize must run first, since it creates the
// access object and the interpreters that the queries go through. Sheet and resource module
// queries go straight to the root interpreter; most queries about a single entry look it up and
// pass it to the first interpreter that accepts it. Descendant queries use the hierarchy records
// alone, so they need no entry of that name.
constexpr char kGetInterpreter[] = "CLayoutHandler::GetInterpreter()";
constexpr int kLevels = 3;

}  // namespace

CLayoutHandler::CLayoutHandler() = default;
CLayoutHandler::~CLayoutHandler() = default;

void CLayoutHandler::AddEntries(std::vector<std::unique_ptr<CLayoutInfo>>& list, const CLayoutInfo* parent, int level) {
  m_pAccess->ForEachChildOfLevel(
      parent ? &parent->GetNode() : nullptr, level, false, [&](int row, const DDNodeRef& node) {
        list.push_back(std::make_unique<CLayoutInfo>(node, parent, row, m_pAccess->NodeValue(node)));
      });
}

// The access object comes first because each interpreter is built on a reference to it.
bool CLayoutHandler::Initialize(CDeviceDescription_PlugIn* description, ICurrentOptionSource* options) {
  m_pAccess = std::make_unique<CDXDLayoutAccess>(description);
  m_pRoot = std::make_unique<CRootInterpreter>(*m_pAccess, options);
  m_pDialogs = std::make_unique<CDlgInterpreter>(*m_pAccess, options);
  m_pControls = std::make_unique<CCtrlInterpreter>(*m_pAccess, options);
  std::vector<std::unique_ptr<CLayoutInfo>> list;
  AddEntries(list, nullptr, 1);
  // Breadth first, level by level; entries appended during a walk are
  // walked too.
  for (int level = 2; level <= kLevels; ++level) {
    // The size is read again on every pass, so a level 2 entry found inside another level 2 entry
    // is searched for level 2 children as well. An index is used because appending may reallocate
    // the list; the parent pointers stay good, as the entries themselves do not move.
    for (size_t i = 0; i < list.size(); ++i) AddEntries(list, list[i].get(), level);
  }
  // The first entry of a name wins; later ones are kept aside, since the
  // entries they hold name them as their owner.
  for (auto& entry : list) {
    const std::string name = entry->GetName();
    if (m_entries.count(name))
      m_dropped.push_back(std::move(entry));
    else
      m_entries.emplace(name, std::move(entry));
  }
  // Filled only while empty, so a repeated call does not add the same records twice.
  if (m_hierarchy.empty()) {
    for (const LayoutSheet& sheet : kLayoutSheets) {
      DDNodeRef node{};
      if (m_pAccess->FindConstruct(nullptr, "*LayoutHierarchy:", sheet.name, &node))
        AddHierarchy(node, "Root", sheet.kind);
    }
  }
  return true;
}

// Stores each child before its own children. A sheet holding A, which holds B, gives the records
// (A, Root) and (B, A).
void CLayoutHandler::AddHierarchy(const DDNodeRef& node, const std::string& parent, int sheet) {
  m_pAccess->ForEachChildOfLevel(&node, 1, false, [&](int, const DDNodeRef& child) {
    const std::string name = m_pAccess->NodeValue(child);
    m_hierarchy.push_back({name, parent, sheet});
    AddHierarchy(child, name, sheet);
  });
}

bool CLayoutHandler::EnumResourceModules(LayoutNames& modules) { return m_pRoot->EnumResourceModules(modules); }

bool CLayoutHandler::GetDefaultResourceModule(const std::string& kind, std::u16string& module) {
  return m_pRoot->GetDefaultResourceModule(kind, module);
}

bool CLayoutHandler::EnumTopLevels(const std::string& sheet, LayoutNames& names) {
  return m_pRoot->EnumTopLevels(sheet, names);
}

bool CLayoutHandler::EnumTabs(const std::string& sheet, LayoutNames& names) { return m_pRoot->EnumTabs(sheet, names); }

void CLayoutHandler::EnumChildrenByParent(const std::string& name, LayoutNames& names) {
  std::vector<std::string> chain;
  EnumChildrenByParent(name, names, chain);
}

// The chain holds the names from the starting one down to the current one. If A lists B and B
// lists A, asking for A yields B, A: the second A is reported but not entered.
void CLayoutHandler::EnumChildrenByParent(const std::string& name, LayoutNames& names,
                                          std::vector<std::string>& chain) {
  chain.push_back(name);
  for (const HierarchyRecord& record : m_hierarchy) {
    if (record.parent != name) continue;
    names.push_back(record.name);
    // A name listed under itself, however deep, would never end.
    if (std::find(chain.begin(), chain.end(), record.name) == chain.end())
      EnumChildrenByParent(record.name, names, chain);
  }
  // Removing the name again lets it be expanded once more under a different branch, so an unsorted
  // result can repeat names.
  chain.pop_back();
}

// Adds to whatever the caller's list already holds, and sorting covers those names too. An unknown
// name adds nothing and still gives true.
bool CLayoutHandler::EnumDescendants(const std::string& name, LayoutNames& names, bool sort) {
  EnumChildrenByParent(name, names);
  if (sort) SortUniqueNames(names);
  return true;
}

// The operation text becomes the exception's message.
const CLayoutInfo& CLayoutHandler::Entry(const std::string& name, const char* operation) const {
  const auto found = m_entries.find(name);
  if (found == m_entries.end()) throw std::invalid_argument(operation);
  return *found->second;
}

CDXDInterpreter& CLayoutHandler::GetInterpreter(const CLayoutInfo& entry) {
  for (CDXDInterpreter* interpreter :
       {static_cast<CDXDInterpreter*>(m_pRoot.get()), static_cast<CDXDInterpreter*>(m_pDialogs.get()),
        static_cast<CDXDInterpreter*>(m_pControls.get())}) {
    if (interpreter->CanInterpret(entry)) return *interpreter;
  }
  throw std::invalid_argument(kGetInterpreter);
}

// The lookup comes before the choice of interpreter, so an unknown name throws first. The
// decltype(auto) return passes a reference through unchanged, which GetLayoutAttrID relies on.
template <typename Question>
decltype(auto) CLayoutHandler::Interpret(const std::string& name, Question question) {
  const CLayoutInfo& entry = Entry(name, kGetInterpreter);
  return question(GetInterpreter(entry), entry);
}

bool CLayoutHandler::EnumLayout(const std::string& name, LayoutNames& names, bool ordered) {
  return Interpret(
      name, [&](CDXDInterpreter& in, const CLayoutInfo& entry) { return in.EnumChildren(entry, names, ordered); });
}

bool CLayoutHandler::GetResource(const std::string& name, const std::string& kind, std::u16string& module, UINT& id) {
  return Interpret(
      name, [&](CDXDInterpreter& in, const CLayoutInfo& entry) { return in.GetResource(entry, kind, module, id); });
}

bool CLayoutHandler::GetFeature(const std::string& name, std::string& feature) {
  return Interpret(name, [&](CDXDInterpreter& in, const CLayoutInfo& entry) { return in.GetFeature(entry, feature); });
}

bool CLayoutHandler::GetFeatures(const std::string& name, LayoutNames& features) {
  return Interpret(name,
                   [&](CDXDInterpreter& in, const CLayoutInfo& entry) { return in.GetFeatures(entry, features); });
}

// Answered by the entry itself, so it works even when no interpreter accepts the entry.
int CLayoutHandler::GetLayoutTypeID(const std::string& name) {
  int typeId = 0, level = 0;
  Entry(name, "CLayoutHandler::GetLayoutTypeID()").GetTypeInfo(typeId, level);
  return typeId;
}

std::string& CLayoutHandler::GetLayoutAttrID(std::string& text, const std::string& keyword, const std::string& name) {
  // Without the explicit return type the lambda would return a copy instead of the caller's own
  // string.
  return Interpret(name, [&](CDXDInterpreter& in, const CLayoutInfo& entry) -> std::string& {
    return in.GetAttribute(text, keyword, entry);
  });
}

int CLayoutHandler::GetLayoutLevel(const std::string& name) {
  return Interpret(name, [&](CDXDInterpreter& in, const CLayoutInfo& entry) { return in.GetLevel(entry); });
}

}  // namespace Qvpf
