// The node list of a search and the attribute map of an element.
#include "xml/dom_node_list.h"

#include "xml/dom_node.h"

namespace qvplat {

HRESULT DomNodeList::get_length(LONG* length) {
  if (!length) return E_INVALIDARG;
  *length = static_cast<LONG>(m_nodes.size());
  return S_OK;
}

HRESULT DomNodeList::get_item(LONG index, IXMLDOMNode** item) {
  const bool inside = index >= 0 && static_cast<size_t>(index) < m_nodes.size();
  return HandOutNode(m_tree, inside ? m_nodes[index] : nullptr, IID_IXMLDOMNode, item);
}

HRESULT DomAttributeMap::getNamedItem(BSTR name, IXMLDOMNode** item) {
  xmlNodePtr found = reinterpret_cast<xmlNodePtr>(FindAttribute(m_element, ToUtf8(name)));
  return HandOutNode(m_tree, found, IID_IXMLDOMNode, item);
}

}  // namespace qvplat
