// A reader bound to one statement of the device description.
#include "framework/description/dd_attribute.h"

#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/resource_handler.h"
#include "framework/description/resource_ref.h"

namespace Qvpf {

// Each reader forwards a lookup to the bound description, passing Node() as the parent, and copies
// the texts it gets into the caller's own strings. GetStringList builds on GetResourceStringList,
// which builds on GetValueList, so a failure there passes up unchanged with nothing appended.
// Attach must come first: until it has bound a description, lookups return E_FAIL.
CDDAttribute::CDDAttribute() = default;

// Defined here, where CResourceHandler is complete, because the unique_ptr member has to be able
// to delete it.
CDDAttribute::~CDDAttribute() = default;

void CDDAttribute::Attach(CDeviceDescription_PlugIn* description, const DDNodeRef* node) {
  m_pDescription = description;
  m_bOutermost = node == nullptr;
  // The reference is copied, so the caller's may be a local, as it is in GetChild.
  m_Node = node ? *node : DDNodeRef{};
  m_pResources = description ? std::make_unique<CResourceHandler>(description->GetFolder()) : nullptr;
}

HRESULT CDDAttribute::GetChild(LPCSTR keyword, CDDAttribute& child) {
  if (!keyword || !m_pDescription) return E_FAIL;
  DDNodeRef found{};
  const HRESULT result = m_pDescription->FindNode(Node(), &found, keyword, 0);
  if (result == S_OK) child.Attach(m_pDescription, &found);
  return result;
}

HRESULT CDDAttribute::GetString(LPCSTR keyword, std::string& value) {
  if (!keyword || !m_pDescription) return E_FAIL;
  LPCSTR text = nullptr;
  DWORD length = 0;
  const HRESULT result = m_pDescription->GetKeywordValue(Node(), &text, &length, keyword, 0);
  if (result == S_OK && text) value = text;
  return result;
}

HRESULT CDDAttribute::GetValueList(LPCSTR keyword, std::vector<std::string>& values) {
  if (!keyword || !m_pDescription) return E_FAIL;
  LPCSTR* found = nullptr;
  DWORD count = 0;
  const HRESULT result = m_pDescription->GetValues(Node(), &found, &count, keyword, false);
  if (result != S_OK) return result;
  for (DWORD i = 0; found && i < count; ++i)
    if (found[i]) values.emplace_back(found[i]);
  return S_OK;
}

HRESULT CDDAttribute::GetStringList(LPCSTR keyword, std::vector<std::string>& values) {
  std::vector<std::u16string> strings;
  const HRESULT result = GetResourceStringList(keyword, strings);
  for (const std::u16string& text : strings) values.push_back(WideToUtf8(text));
  return result;
}

HRESULT CDDAttribute::GetResourceStringList(LPCSTR keyword, std::vector<std::u16string>& values) {
  std::vector<std::string> found;
  const HRESULT result = GetValueList(keyword, found);
  if (result != S_OK) return result;
  for (const std::string& value : found) {
    std::u16string module;
    DWORD id = 0;
    std::u16string text;
    // m_pResources is set here: values are found only with a description bound, and Attach creates
    // both together.
    if (ParseResourceRef(m_pDescription, value.c_str(), module, id) && m_pResources->LoadString(module, id, text))
      values.push_back(std::move(text));
  }
  // S_OK even when no value could be resolved, so callers must look at the list itself.
  return S_OK;
}

}  // namespace Qvpf
