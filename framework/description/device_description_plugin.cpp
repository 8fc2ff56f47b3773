// The device description as the rest of the driver reads it.
#include "framework/description/device_description_plugin.h"

#include <string_view>

namespace Qvpf {

namespace {

bool IsItemBlank(char c) { return c == ' ' || c == '\n'; }

}  // namespace

HRESULT CDeviceDescription_PlugIn::FindChildren(const DDNodeRef*, LPCSTR, std::vector<DDNodeRef>&) { return S_OK; }

DWORD CDeviceDescription_PlugIn::GetChildIndex(const DDNodeRef*) { return 0; }

LPCSTR CDeviceDescription_PlugIn::GetValueAt(DWORD) { return nullptr; }

LPCSTR CDeviceDescription_PlugIn::GetNodeText(const DDNodeRef*) { return nullptr; }

bool CDeviceDescription_PlugIn::IsFeatureStatement(DWORD) { return false; }

bool CDeviceDescription_PlugIn::SplitValueList(LPCSTR text, std::vector<std::string>& items) {
  if (!text) return false;
  const std::string_view value(text);
  size_t i = 0;
  while (i < value.size()) {
    size_t start = i;
    while (start < value.size() && IsItemBlank(value[start])) ++start;
    size_t delimiter = value.find_first_of("(,)", start);
    if (delimiter == std::string_view::npos) delimiter = value.size();
    size_t end = delimiter;
    while (end > start && IsItemBlank(value[end - 1])) --end;
    // Items are never empty in the values this is asked about; an empty
    // one (two delimiters in a row) is left out.
    if (end > start) items.emplace_back(value.substr(start, end - start));
    i = delimiter + 1;
  }
  return true;
}

void CDeviceDescription_PlugIn::SetIdentity(DWORD identity) { m_dwIdentity = identity; }

DWORD CDeviceDescription_PlugIn::GetIdentity() const { return m_dwIdentity; }

void CDeviceDescription_PlugIn::SetFolderFromPath(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  if (slash != std::u16string::npos) m_sFolder = path.substr(0, slash + 1);
}

std::u16string CDeviceDescription_PlugIn::GetFolder() const { return m_sFolder; }

}  // namespace Qvpf
