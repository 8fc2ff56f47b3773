// The node list of a search and the attribute map of an element.
#pragma once

#include <vector>

#include <win/msxml6.h>

#include "modules/com_object.h"
#include "xml/xml_tree.h"

namespace qvplat {

// Two COM objects serve libxml2 nodes: a list fixed at construction, and a map that searches its
// element again at each lookup. Both hold an XmlTreeRef, so the tree stays alive as long as they
// do; the raw node pointers beside it own nothing.
class DomNodeList final : public ComObject<IXMLDOMNodeList> {
 public:
  DomNodeList(XmlTreeRef tree, std::vector<xmlNodePtr> nodes)
      : ComObject(IID_IXMLDOMNodeList), m_tree(std::move(tree)), m_nodes(std::move(nodes)) {}

  HRESULT STDMETHODCALLTYPE get_length(LONG* length) override;
  // An index below 0 or past the end becomes a null node for HandOutNode.
  HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** item) override;

 private:
  XmlTreeRef m_tree;
  std::vector<xmlNodePtr> m_nodes;
};

class DomAttributeMap final : public ComObject<IXMLDOMNamedNodeMap> {
 public:
  DomAttributeMap(XmlTreeRef tree, xmlNodePtr element)
      : ComObject(IID_IXMLDOMNamedNodeMap), m_tree(std::move(tree)), m_element(element) {}

  HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** item) override;

 private:
  XmlTreeRef m_tree;
  xmlNodePtr m_element;
};

}  // namespace qvplat
