// The DOM's document object: the tree's root, the maker of its nodes and
// the parser of XML text.
#pragma once

#include "xml/dom_node.h"

namespace qvplat {

class DomDocument final : public DomNode<IXMLDOMDocument2> {
 public:
  // An empty document.
  DomDocument();
  // Another object of a document's own tree.
  explicit DomDocument(const XmlTreeRef& tree);

  HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** root) override;
  HRESULT STDMETHODCALLTYPE createNode(VARIANT type, BSTR name, BSTR namespace_uri, IXMLDOMNode** node) override;
  HRESULT STDMETHODCALLTYPE loadXML(BSTR xml, VARIANT_BOOL* loaded) override;

 private:
  bool Answers(REFIID riid) const override {
    return IsEqualIID(riid, IID_IXMLDOMDocument) || IsEqualIID(riid, IID_IXMLDOMDocument2);
  }
  xmlNodePtr NewElement(const std::string& prefix, const std::string& local, const std::string& uri);
  xmlNodePtr NewAttribute(const std::string& prefix, const std::string& local, const std::string& uri);
  // From now on the object stands for this tree.
  void Adopt(XmlTreeRef tree);
};

}  // namespace qvplat
