// The DOM's node objects over libxml2 nodes. Each object refers to one node
// and keeps its document's tree alive; several objects may refer to the
// same node.
#pragma once

#include <atomic>
#include <new>

#include <win/msxml6.h>

#include "xml/xml_tree.h"

namespace qvplat {

// {3C1D7E20-5A4B-4F61-9E0D-8B2A6C4F1E90}: asked of a node by the objects of
// this DOM to reach its libxml2 node; never a COM interface of its own.
inline constexpr IID kIidNodeAccess = {0x3C1D7E20, 0x5A4B, 0x4F61, {0x9E, 0x0D, 0x8B, 0x2A, 0x6C, 0x4F, 0x1E, 0x90}};

class NodeAccess {
 public:
  virtual xmlNodePtr XmlNode() const = 0;
  virtual XmlTree* Tree() const = 0;

 protected:
  ~NodeAccess() = default;
};

// The node behind a node object of this DOM; null for null or a foreign one.
NodeAccess* AccessOf(IUnknown* object);

// A new object for the node (an element, attribute, document or other node
// object by the node's type), holding one reference; null when memory runs out.
IXMLDOMNode* WrapNode(const XmlTreeRef& tree, xmlNodePtr node);

// Hands the node object out through `out` as its interface `Interface`
// (S_FALSE and null for no node); E_INVALIDARG for a null out.
template <typename Interface>
HRESULT HandOutNode(const XmlTreeRef& tree, xmlNodePtr node, REFIID iid, Interface** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!node) return S_FALSE;
  IXMLDOMNode* object = WrapNode(tree, node);
  if (!object) return E_OUTOFMEMORY;
  const HRESULT result = object->QueryInterface(iid, reinterpret_cast<void**>(out));
  object->Release();
  return result;
}

template <typename Interface>
class DomNode : public Interface, public NodeAccess {
 public:
  DomNode(XmlTreeRef tree, xmlNodePtr node) : m_tree(std::move(tree)), m_node(node) {}
  DomNode(const DomNode&) = delete;
  DomNode& operator=(const DomNode&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override;
  HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributes) override;
  HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* child, IXMLDOMNode** appended) override;
  HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* child, IXMLDOMNode** removed) override;
  HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override;
  HRESULT STDMETHODCALLTYPE put_text(BSTR text) override;
  HRESULT STDMETHODCALLTYPE get_xml(BSTR* xml) override;

  xmlNodePtr XmlNode() const override { return m_node; }
  XmlTree* Tree() const override { return m_tree.get(); }

 protected:
  virtual ~DomNode() = default;
  // Whether the object answers the interface beyond IUnknown and IXMLDOMNode.
  virtual bool Answers(REFIID) const { return false; }

  XmlTreeRef m_tree;
  xmlNodePtr m_node;

 private:
  std::atomic<ULONG> m_references{1};
};

// Text, comments and the other nodes: only what every node does.
class DomPlainNode final : public DomNode<IXMLDOMNode> {
 public:
  using DomNode::DomNode;
};

class DomAttribute final : public DomNode<IXMLDOMAttribute> {
 public:
  using DomNode::DomNode;

 private:
  bool Answers(REFIID riid) const override { return IsEqualIID(riid, IID_IXMLDOMAttribute); }
};

class DomElement final : public DomNode<IXMLDOMElement> {
 public:
  using DomNode::DomNode;

  HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR name, IXMLDOMNodeList** list) override;
  HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) override;
  HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) override;

 private:
  bool Answers(REFIID riid) const override { return IsEqualIID(riid, IID_IXMLDOMElement); }
};

}  // namespace qvplat

namespace qvplat {

// The element's attribute of that qualified name; null for none.
xmlAttrPtr FindAttribute(xmlNodePtr element, std::string_view name);

}  // namespace qvplat
