// A thin reader over the device description that turns its pointer-and-code
// results into strings, lists and booleans. Made on the stack over a
// description the caller holds; it owns nothing.
#pragma once

#include <list>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;

// Every node argument may be null for the outermost statements. A missing
// keyword gives false (or 0) and leaves the out argument as it was; list
// readers then append nothing and still answer true.
class CDXDAccess {
 public:
  explicit CDXDAccess(CDeviceDescription_PlugIn* description) : m_pDescription(description) {}
  virtual ~CDXDAccess() = default;

  // For each value of the keyword under the node, the statement with that
  // keyword and value (index 0 when there is none); answers the count appended.
  virtual DWORD GetConstructVector(const DDNodeRef* node, LPCSTR keyword, std::vector<DDNodeRef>& constructs);
  virtual DWORD GetConstructList(const DDNodeRef* node, LPCSTR keyword, std::list<DDNodeRef>& constructs);
  // Appends the keyword's values in list order; false only when the
  // description refuses the request.
  virtual bool GetValueVector(const DDNodeRef* node, LPCSTR keyword, std::vector<std::string>& values, bool prefix);
  virtual bool GetValueList(const DDNodeRef* node, LPCSTR keyword, std::list<std::string>& values, bool prefix);
  virtual bool FindConstruct(const DDNodeRef* node, LPCSTR keyword, LPCSTR name, DDNodeRef* found);
  // The n-th (from 0) statement with the keyword.
  virtual bool FindNode(const DDNodeRef* node, LPCSTR keyword, DWORD n, DDNodeRef* found);
  // False for a null node.
  virtual bool GetNodeValue(const DDNodeRef* node, std::string& value);
  virtual bool GetKeywordValue(const DDNodeRef* node, LPCSTR keyword, DWORD n, std::string& value);

  CDeviceDescription_PlugIn* GetDescription() const { return m_pDescription; }

 private:
  template <typename Container>
  DWORD AppendConstructs(const DDNodeRef* node, LPCSTR keyword, Container& constructs);
  template <typename Container>
  bool AppendValues(const DDNodeRef* node, LPCSTR keyword, Container& values, bool prefix);

  CDeviceDescription_PlugIn* m_pDescription = nullptr;
};

}  // namespace Qvpf
