// One document of the DOM and every node cut from it.
#include "xml/xml_tree.h"

#include <vector>

#include "text/utf.h"

namespace qvplat {

XmlTree::XmlTree(xmlDocPtr document) : m_document(document ? document : xmlNewDoc(BAD_CAST "1.0")) {}

XmlTree::~XmlTree() {
  // Only the tops of detached pieces are freed: a detached node that was put
  // back into the document, or into another detached piece, goes with it.
  std::vector<xmlNodePtr> tops;
  for (xmlNodePtr node : m_detached)
    if (!node->parent) tops.push_back(node);
  for (xmlNodePtr node : tops) xmlFreeNode(node);
  xmlFreeDoc(m_document);
}

std::string ToUtf8(BSTR text) { return Utf16ToUtf8(std::u16string_view(text ? text : u"", SysStringLen(text))); }

std::string ToUtf8(const WCHAR* text) { return Utf16ToUtf8(text ? text : u""); }

BSTR ToBstr(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string_view ToView(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

std::string QualifiedName(xmlNodePtr node) {
  std::string name(ToView(node->name));
  if (node->ns && node->ns->prefix) name = std::string(ToView(node->ns->prefix)) + ":" + name;
  return name;
}

HRESULT HandOut(std::string_view text, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = ToBstr(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace qvplat
