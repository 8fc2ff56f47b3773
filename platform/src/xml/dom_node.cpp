// The DOM's node objects over libxml2 nodes.
#include "xml/dom_node.h"

#include <limits>
#include <memory>

#include "xml/dom_document.h"
#include "xml/dom_node_list.h"

namespace qvplat {

namespace {

bool IsAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node) {
  for (; node; node = node->parent)
    if (node == candidate) return true;
  return false;
}

bool HasElementChild(xmlNodePtr node) {
  for (xmlNodePtr child = node->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE) return true;
  return false;
}

// The node of `object` when it is a node of `tree`; null otherwise.
xmlNodePtr NodeOfTree(IUnknown* object, const XmlTree* tree) {
  // Nodes of another document are refused by comparing tree pointers, so the editing methods never
  // link nodes across trees.
  NodeAccess* access = AccessOf(object);
  return access && access->Tree() == tree ? access->XmlNode() : nullptr;
}

}  // namespace

NodeAccess* AccessOf(IUnknown* object) {
  void* access = nullptr;
  if (!object || FAILED(object->QueryInterface(kIidNodeAccess, &access))) return nullptr;
  // The access rides on the caller's own reference.
  auto* node = static_cast<IXMLDOMNode*>(access);
  // QueryInterface answers this id with the object's DOM interface pointer, not a NodeAccess
  // pointer, so the dynamic cast has to cross over to the other base.
  auto* result = dynamic_cast<NodeAccess*>(node);
  node->Release();
  return result;
}

// Makes a new object on each call, so two objects for one node differ as pointers; compare
// XmlNode() to tell whether they mean the same node.
IXMLDOMNode* WrapNode(const XmlTreeRef& tree, xmlNodePtr node) {
  switch (node->type) {
    case XML_ELEMENT_NODE: return new (std::nothrow) DomElement(tree, node);
    case XML_ATTRIBUTE_NODE: return new (std::nothrow) DomAttribute(tree, node);
    case XML_DOCUMENT_NODE: return new (std::nothrow) DomDocument(tree);
    default: return new (std::nothrow) DomPlainNode(tree, node);
  }
}

xmlAttrPtr FindAttribute(xmlNodePtr element, std::string_view name) {
  // Compares the whole qualified name, so "a:id" and "id" are different attributes.
  for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next)
    if (QualifiedName(reinterpret_cast<xmlNodePtr>(attribute)) == name) return attribute;
  return nullptr;
}

template <typename Interface>
HRESULT DomNode<Interface>::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // kIidNodeAccess is accepted here for AccessOf; Answers adds the interfaces particular to the
  // derived class.
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IXMLDOMNode) && !IsEqualIID(riid, kIidNodeAccess) &&
      !Answers(riid))
    return E_NOINTERFACE;
  *object = static_cast<Interface*>(this);
  AddRef();
  return S_OK;
}

template <typename Interface>
HRESULT DomNode<Interface>::get_nodeName(BSTR* name) {
  switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return HandOut(QualifiedName(m_node), name);
    case XML_DOCUMENT_NODE: return HandOut("#document", name);
    default: return HandOut("#text", name);
  }
}

template <typename Interface>
HRESULT DomNode<Interface>::get_nodeType(DOMNodeType* type) {
  if (!type) return E_INVALIDARG;
  switch (m_node->type) {
    case XML_ELEMENT_NODE: *type = NODE_ELEMENT; break;
    case XML_ATTRIBUTE_NODE: *type = NODE_ATTRIBUTE; break;
    case XML_DOCUMENT_NODE: *type = NODE_DOCUMENT; break;
    default: *type = NODE_TEXT;
  }
  return S_OK;
}

template <typename Interface>
HRESULT DomNode<Interface>::get_namespaceURI(BSTR* uri) {
  // The type is tested before ns is read, because a document's struct has other contents past the
  // fields it shares with nodes.
  const bool named = m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE;
  return HandOut(named && m_node->ns ? ToView(m_node->ns->href) : "", uri);
}

template <typename Interface>
HRESULT DomNode<Interface>::get_attributes(IXMLDOMNamedNodeMap** attributes) {
  if (!attributes) return E_INVALIDARG;
  *attributes = nullptr;
  if (m_node->type != XML_ELEMENT_NODE) return S_FALSE;
  *attributes = new (std::nothrow) DomAttributeMap(m_tree, m_node);
  return *attributes ? S_OK : E_OUTOFMEMORY;
}

template <typename Interface>
HRESULT DomNode<Interface>::appendChild(IXMLDOMNode* child, IXMLDOMNode** appended) {
  if (appended) *appended = nullptr;
  xmlNodePtr node = NodeOfTree(child, m_tree.get());
  // Only elements can be appended, and not one that contains this node or is this node, which
  // would close the tree into a loop.
  if (!node || node->type != XML_ELEMENT_NODE || IsAncestorOrSelf(node, m_node)) return E_INVALIDARG;
  // A document holds one root element. With root A present, appending B fails, while appending A
  // again passes because it is already this document's child.
  if (m_node->type == XML_DOCUMENT_NODE && HasElementChild(m_node) && node->parent != m_node) return E_FAIL;
  if (m_node->type != XML_DOCUMENT_NODE && m_node->type != XML_ELEMENT_NODE) return E_INVALIDARG;
  // An element that already has a place is moved, not copied, so it leaves its old parent first.
  xmlUnlinkNode(node);
  xmlAddChild(m_node, node);
  if (appended) {
    child->AddRef();
    *appended = child;
  }
  return S_OK;
}

template <typename Interface>
HRESULT DomNode<Interface>::removeChild(IXMLDOMNode* child, IXMLDOMNode** removed) {
  if (removed) *removed = nullptr;
  xmlNodePtr node = NodeOfTree(child, m_tree.get());
  // An attribute's parent is its element too, so the parent test alone would let attributes
  // through.
  if (!node || node->type == XML_ATTRIBUTE_NODE || node->parent != m_node) return E_INVALIDARG;
  xmlUnlinkNode(node);
  // The node is out of the document but objects may still refer to it, so the tree keeps it.
  m_tree->KeepDetached(node);
  if (removed) {
    child->AddRef();
    *removed = child;
  }
  return S_OK;
}

template <typename Interface>
HRESULT DomNode<Interface>::get_text(BSTR* text) {
  // Joins the text of all descendants: an element holding "x" and a child element holding "y"
  // gives "xy". The returned string is a copy that must be freed.
  const XmlOwned<xmlChar> content(xmlNodeGetContent(m_node));
  return HandOut(ToView(content.get()), text);
}

template <typename Interface>
HRESULT DomNode<Interface>::put_text(BSTR text) {
  if (m_node->type == XML_DOCUMENT_NODE) return E_FAIL;
  const std::string content = ToUtf8(text);
  if (content.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return E_OUTOFMEMORY;
  // Text, comments and the like hold their content directly; elements and attributes hold it in
  // child nodes, replaced below.
  if (m_node->type != XML_ELEMENT_NODE && m_node->type != XML_ATTRIBUTE_NODE) {
    xmlNodeSetContentLen(m_node, BAD_CAST content.data(), static_cast<int>(content.size()));
    return S_OK;
  }
  // Made before the old children are removed, so running out of memory leaves the node as it was.
  xmlNodePtr replacement =
      xmlNewDocTextLen(m_tree->Document(), BAD_CAST content.data(), static_cast<int>(content.size()));
  if (!replacement) return E_OUTOFMEMORY;
  // The old children may have objects of their own, so they are kept.
  while (xmlNodePtr old = m_node->children) {
    xmlUnlinkNode(old);
    m_tree->KeepDetached(old);
  }
  // With no children left, xmlAddChild has no neighbouring text node to merge this one into and
  // free.
  xmlAddChild(m_node, replacement);
  return S_OK;
}

template <typename Interface>
HRESULT DomNode<Interface>::get_xml(BSTR* xml) {
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
  if (!buffer) return E_OUTOFMEMORY;
  if (m_node->type == XML_DOCUMENT_NODE) {
    // Writing the children one by one leaves out the XML declaration that saving the whole
    // document would add.
    for (xmlNodePtr child = m_node->children; child; child = child->next)
      xmlNodeDump(buffer.get(), m_tree->Document(), child, 0, 0);
  } else {
    xmlNodeDump(buffer.get(), m_tree->Document(), m_node, 0, 0);
  }
  return HandOut(ToView(xmlBufferContent(buffer.get())), xml);
}

HRESULT DomElement::getElementsByTagName(BSTR name, IXMLDOMNodeList** list) {
  if (!list) return E_INVALIDARG;
  *list = nullptr;
  const std::string wanted = ToUtf8(name);
  std::vector<xmlNodePtr> found;
  // Preorder walk of the descendants, the element itself left out.
  xmlNodePtr node = m_node->children;
  while (node && node != m_node) {
    if (node->type == XML_ELEMENT_NODE && (wanted == "*" || QualifiedName(node) == wanted)) found.push_back(node);
    // Goes down into elements only. The children of an entity reference point to the entity's
    // declaration, and climbing from there would not lead back to this element.
    if (node->type == XML_ELEMENT_NODE && node->children) {
      node = node->children;
      continue;
    }
    while (node != m_node && !node->next) node = node->parent;
    // The climb has stopped at a node with a next sibling, or at the starting element, which ends
    // the walk. For children A (holding B) and C, the order is A, B, up to A, then C.
    if (node != m_node) node = node->next;
  }
  *list = new (std::nothrow) DomNodeList(m_tree, std::move(found));
  return *list ? S_OK : E_OUTOFMEMORY;
}

HRESULT DomElement::getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) {
  // The cast keeps a null result null, which HandOutNode turns into S_FALSE.
  xmlNodePtr found = reinterpret_cast<xmlNodePtr>(FindAttribute(m_node, ToUtf8(name)));
  return HandOutNode(m_tree, found, IID_IXMLDOMAttribute, attribute);
}

HRESULT DomElement::setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) {
  if (replaced) *replaced = nullptr;
  xmlNodePtr node = NodeOfTree(attribute, m_tree.get());
  if (!node || node->type != XML_ATTRIBUTE_NODE) return E_INVALIDARG;
  // Already on this element, so nothing changes and no attribute is reported as replaced.
  if (node->parent == m_node) return S_OK;
  // An attribute in use on another element must be detached there first.
  if (node->parent) return E_INVALIDARG;
  // Matches by local name and namespace, not prefix, so an attribute with the same URI under
  // another prefix is replaced as well.
  xmlAttrPtr old = xmlHasNsProp(m_node, node->name, node->ns ? node->ns->href : nullptr);
  if (old) {
    // libxml2 would free the attribute it replaces, which an object may hold.
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(old));
    m_tree->KeepDetached(reinterpret_cast<xmlNodePtr>(old));
    if (replaced) HandOutNode(m_tree, reinterpret_cast<xmlNodePtr>(old), IID_IXMLDOMAttribute, replaced);
  }
  // For an attribute node, xmlAddChild links it into the element's attribute list, not among its
  // children.
  xmlAddChild(m_node, node);
  return S_OK;
}

// The member templates are defined in this source file, so each interface used with DomNode needs
// a line here; without it, other sources such as the document's would fail to link.
template class DomNode<IXMLDOMNode>;
template class DomNode<IXMLDOMAttribute>;
template class DomNode<IXMLDOMElement>;
template class DomNode<IXMLDOMDocument2>;

}  // namespace qvplat
