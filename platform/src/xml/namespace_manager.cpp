// The namespace manager.
#include "xml/namespace_manager.h"

#include <algorithm>

#include "text/utf.h"
#include "xml/dom_node.h"

namespace qvplat {

namespace {

// The declarations of the node and, when deep, of its ancestors that no
// nearer declaration of the same prefix hides.
NamespaceManager::Context DeclarationsOf(xmlNodePtr node, bool deep) {
  NamespaceManager::Context context;
  // A document stands for its root element; without a root the node is null and the context stays
  // empty.
  if (node->type == XML_DOCUMENT_NODE) node = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(node));
  // The climb ends at the document node, which is not an element. A start node of another type,
  // such as text, gives an empty context.
  for (; node && node->type == XML_ELEMENT_NODE; node = deep ? node->parent : nullptr) {
    for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
      std::u16string prefix = Utf8ToUtf16(ToView(ns->prefix));
      // The walk goes outward, so a prefix already listed was declared nearer. With a bound to u1
      // on the node and to u2 on its parent, only u1 is kept.
      const bool hidden =
          std::any_of(context.begin(), context.end(), [&](const auto& known) { return known.first == prefix; });
      if (!hidden) context.emplace_back(std::move(prefix), Utf8ToUtf16(ToView(ns->href)));
    }
  }
  return context;
}

// The text into the caller's buffer under the count rule of the interface.
HRESULT CopyOut(const std::u16string& text, WCHAR* buffer, INT* count) {
  const INT needed = static_cast<INT>(text.size() + 1);
  const bool fits = *count >= needed;
  // The caller's size must be read before the needed one replaces it.
  const INT room = *count;
  *count = needed;
  // A null buffer only asks for the size: "ab" sets the count to 3.
  if (!buffer) return S_OK;
  if (!fits || room < 0) return E_OUTOFMEMORY;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return S_OK;
}

}  // namespace

HRESULT NamespaceManager::pushNodeContext(IXMLDOMNode* node, VARIANT_BOOL deep) {
  NodeAccess* access = AccessOf(node);
  if (!access) return E_INVALIDARG;
  m_contexts.push_back(DeclarationsOf(access->XmlNode(), deep != VARIANT_FALSE));
  return S_OK;
}

HRESULT NamespaceManager::popContext() {
  if (m_contexts.empty()) return E_FAIL;
  m_contexts.pop_back();
  return S_OK;
}

HRESULT NamespaceManager::getPrefix(const WCHAR* namespace_uri, LONG index, WCHAR* prefix, INT* count) {
  if (!namespace_uri || !count || index < 0) return E_INVALIDARG;
  if (m_contexts.empty()) return E_FAIL;
  // Only the context pushed last is searched. The index goes down on a URI match alone: with a=u,
  // b=v, c=u, index 1 for u gives c.
  for (const auto& [declared, uri] : m_contexts.back())
    if (uri == namespace_uri && index-- == 0) return CopyOut(declared, prefix, count);
  return E_FAIL;
}

HRESULT NamespaceManager::getURI(const WCHAR* prefix, IXMLDOMNode* node, WCHAR* uri, INT* count) {
  if (!prefix || !count) return E_INVALIDARG;
  Context scope;
  // A given node takes the place of the pushed contexts and brings in its ancestors' declarations.
  // With neither, the scope is empty and the lookup fails.
  if (node) {
    NodeAccess* access = AccessOf(node);
    if (!access) return E_INVALIDARG;
    scope = DeclarationsOf(access->XmlNode(), true);
  } else if (!m_contexts.empty()) {
    scope = m_contexts.back();
  }
  for (const auto& [declared, bound] : scope)
    if (declared == prefix) return CopyOut(bound, uri, count);
  return E_FAIL;
}

}  // namespace qvplat
