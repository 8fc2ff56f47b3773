// A thin reader over the device description that turns its pointer-and-code
// results into strings, lists and booleans.
#include "framework/description/dxd_access.h"

#include "framework/description/device_description_plugin.h"

namespace Qvpf {

// Passes requests on to the description and copies an answer out after success, so a failed call
// leaves the caller's variable as it was. The vector and list readers share two templates, which
// append to what the container already holds. One asks for the keyword's values and then looks up
// the statement behind each of them; the other copies the values as strings. Without a description
// the queries answer false or 0.
template <typename Container>
DWORD CDXDAccess::AppendConstructs(const DDNodeRef* node, LPCSTR keyword, Container& constructs) {
  LPCSTR* values = nullptr;
  DWORD count = 0;
  if (!m_pDescription || m_pDescription->GetValues(node, &values, &count, keyword, false) != S_OK || !values) return 0;
  for (DWORD i = 0; i < count; ++i) {
    DDNodeRef found{};
    // A failed look-up still adds a zeroed node, which keeps the nodes in step with the values and
    // the returned count equal to the number appended.
    if (m_pDescription->FindConstruct(node, &found, keyword, values[i]) != S_OK) found = DDNodeRef{};
    constructs.push_back(found);
  }
  return count;
}

template <typename Container>
bool CDXDAccess::AppendValues(const DDNodeRef* node, LPCSTR keyword, Container& values, bool prefix) {
  LPCSTR* found = nullptr;
  DWORD count = 0;
  if (!m_pDescription || m_pDescription->GetValues(node, &found, &count, keyword, prefix) != S_OK) return false;
  // A request that succeeds without a match appends nothing and still gives true.
  for (DWORD i = 0; found && i < count; ++i) values.emplace_back(found[i]);
  return true;
}

DWORD CDXDAccess::GetConstructVector(const DDNodeRef* node, LPCSTR keyword, std::vector<DDNodeRef>& constructs) {
  return AppendConstructs(node, keyword, constructs);
}

DWORD CDXDAccess::GetConstructList(const DDNodeRef* node, LPCSTR keyword, std::list<DDNodeRef>& constructs) {
  return AppendConstructs(node, keyword, constructs);
}

bool CDXDAccess::GetValueVector(const DDNodeRef* node, LPCSTR keyword, std::vector<std::string>& values, bool prefix) {
  return AppendValues(node, keyword, values, prefix);
}

bool CDXDAccess::GetValueList(const DDNodeRef* node, LPCSTR keyword, std::list<std::string>& values, bool prefix) {
  return AppendValues(node, keyword, values, prefix);
}

bool CDXDAccess::FindConstruct(const DDNodeRef* node, LPCSTR keyword, LPCSTR name, DDNodeRef* found) {
  // The look-up fills a local node, so whatever the description writes before failing does not
  // reach the caller.
  DDNodeRef result{};
  if (!m_pDescription || !found || m_pDescription->FindConstruct(node, &result, keyword, name) != S_OK) return false;
  *found = result;
  return true;
}

bool CDXDAccess::FindNode(const DDNodeRef* node, LPCSTR keyword, DWORD n, DDNodeRef* found) {
  DDNodeRef result{};
  if (!m_pDescription || !found || m_pDescription->FindNode(node, &result, keyword, n) != S_OK) return false;
  *found = result;
  return true;
}

bool CDXDAccess::GetNodeValue(const DDNodeRef* node, std::string& value) {
  LPCSTR text = nullptr;
  DWORD length = 0;
  if (!m_pDescription || !node) return false;
  // The result code is passed over because the text pointer, null beforehand, already tells
  // whether a value was set.
  m_pDescription->GetNodeValue(node, &text, &length);
  if (!text) return false;
  value = text;
  return true;
}

bool CDXDAccess::GetKeywordValue(const DDNodeRef* node, LPCSTR keyword, DWORD n, std::string& value) {
  LPCSTR text = nullptr;
  DWORD length = 0;
  if (!m_pDescription || m_pDescription->GetKeywordValue(node, &text, &length, keyword, n) != S_OK || !text)
    return false;
  value = text;
  return true;
}

}  // namespace Qvpf
