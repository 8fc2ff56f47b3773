// The namespace manager: the declarations in scope at the nodes pushed on
// it, kept as text so that it refers to no document.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <win/msxml6.h>

#include "modules/com_object.h"

namespace qvplat {

class NamespaceManager final : public ComObject<IMXNamespaceManager> {
 public:
  NamespaceManager() : ComObject(IID_IMXNamespaceManager) {}

  HRESULT STDMETHODCALLTYPE pushNodeContext(IXMLDOMNode* node, VARIANT_BOOL deep) override;
  HRESULT STDMETHODCALLTYPE popContext() override;
  HRESULT STDMETHODCALLTYPE getPrefix(const WCHAR* namespace_uri, LONG index, WCHAR* prefix, INT* count) override;
  HRESULT STDMETHODCALLTYPE getURI(const WCHAR* prefix, IXMLDOMNode* node, WCHAR* uri, INT* count) override;

  // Prefix and URI of each declaration, innermost first; "" for a default
  // namespace.
  using Context = std::vector<std::pair<std::u16string, std::u16string>>;

 private:
  std::vector<Context> m_contexts;
};

}  // namespace qvplat
