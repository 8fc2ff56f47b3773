// The XML document object model the print-ticket code edits: documents,
// elements, attributes, node lists and attribute maps, and the namespace
// manager that maps prefixes to namespace URIs in a node's scope. Only the
// methods the product calls are declared; the interface ids are the
// system's own.
#pragma once

#include "oleauto.h"
#include "types.h"
#include "unknwn.h"
#include "winerror.h"

// {88D96A05-F192-11D4-A65F-0040963251E5}
inline constexpr CLSID CLSID_DOMDocument60 = {
    0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// {88D96A11-F192-11D4-A65F-0040963251E5}
inline constexpr CLSID CLSID_MXNamespaceManager60 = {
    0x88D96A11, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};

// {2933BF80-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMNode = {0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF81-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMDocument = {
    0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF82-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMNodeList = {
    0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF83-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMNamedNodeMap = {
    0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF85-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMAttribute = {
    0x2933BF85, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF86-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMElement = {
    0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF95-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMDocument2 = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {C90352F6-643C-4FBC-BB23-E996EB2D51FD}
inline constexpr IID IID_IMXNamespaceManager = {
    0xC90352F6, 0x643C, 0x4FBC, {0xBB, 0x23, 0xE9, 0x96, 0xEB, 0x2D, 0x51, 0xFD}};

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_DOCUMENT = 9,
};

struct IXMLDOMNamedNodeMap;

// Names are qualified names as the document spells them ("psf:Feature").
// Methods that find nothing answer S_FALSE with a null out node; a missing
// out argument is E_INVALIDARG.
struct IXMLDOMNode : IUnknown {
  // The qualified name; "#document" and "#text" for those nodes.
  virtual HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) = 0;
  // The namespace URI, "" for a node in no namespace.
  virtual HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) = 0;
  // The attributes of an element; S_FALSE and null for other nodes.
  virtual HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
  // Moves an element of the same document (from wherever it is) to the end
  // of this node's children; E_INVALIDARG for another kind of node, a node
  // of another document, or this node or one of its ancestors; E_FAIL for a
  // second document element.
  virtual HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* child, IXMLDOMNode** appended) = 0;
  // Takes a child out of the document; E_INVALIDARG when it is not a child
  // of this node. The node lives on while it is referenced.
  virtual HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* child, IXMLDOMNode** removed) = 0;
  // The text of the node and all its descendants.
  virtual HRESULT STDMETHODCALLTYPE get_text(BSTR* text) = 0;
  // Replaces the node's children (an attribute's value) by the text.
  virtual HRESULT STDMETHODCALLTYPE put_text(BSTR text) = 0;
  // The node and its descendants as XML text.
  virtual HRESULT STDMETHODCALLTYPE get_xml(BSTR* xml) = 0;

 protected:
  ~IXMLDOMNode() = default;
};

struct IXMLDOMAttribute : IXMLDOMNode {
 protected:
  ~IXMLDOMAttribute() = default;
};

// A list fixed when it is made, in document order.
struct IXMLDOMNodeList : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_length(LONG* length) = 0;
  // The item at the index from 0; S_FALSE and null past the end.
  virtual HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** item) = 0;

 protected:
  ~IXMLDOMNodeList() = default;
};

// The attributes of one element.
struct IXMLDOMNamedNodeMap : IUnknown {
  // The attribute of that qualified name.
  virtual HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** item) = 0;

 protected:
  ~IXMLDOMNamedNodeMap() = default;
};

struct IXMLDOMElement : IXMLDOMNode {
  // The descendants (any depth, document order) of that qualified name; "*"
  // names every element.
  virtual HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR name, IXMLDOMNodeList** list) = 0;
  // The attribute of that qualified name.
  virtual HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) = 0;
  // Sets an attribute of the same document that belongs to no element,
  // replacing one of the same name and namespace, which is handed out (null
  // when there was none); E_INVALIDARG for an attribute of another element
  // or document.
  virtual HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) = 0;

 protected:
  ~IXMLDOMElement() = default;
};

struct IXMLDOMDocument : IXMLDOMNode {
  // The root element; S_FALSE and null for an empty document.
  virtual HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** root) = 0;
  // A node of the document that is not yet in its tree. `type` (VT_I4)
  // is NODE_ELEMENT or NODE_ATTRIBUTE; the name is a qualified name whose
  // prefix goes with the namespace URI (an element may also take the URI as
  // its default namespace); an attribute named without a prefix in a
  // namespace takes the prefix the document element declares for it.
  // E_INVALIDARG for another type, an empty name, or a prefix without a
  // namespace; E_FAIL for an unprefixed attribute whose namespace has no
  // prefix at the document element.
  virtual HRESULT STDMETHODCALLTYPE createNode(VARIANT type, BSTR name, BSTR namespace_uri, IXMLDOMNode** node) = 0;
  // Replaces the document by the text parsed: S_OK and VARIANT_TRUE, or
  // S_FALSE, VARIANT_FALSE and an empty document when it is not well formed.
  // No entity is expanded and nothing is fetched from the network or a file.
  virtual HRESULT STDMETHODCALLTYPE loadXML(BSTR xml, VARIANT_BOOL* loaded) = 0;

 protected:
  ~IXMLDOMDocument() = default;
};

struct IXMLDOMDocument2 : IXMLDOMDocument {
 protected:
  ~IXMLDOMDocument2() = default;
};

// The namespace declarations in scope, as a stack of contexts. Text comes
// back in the caller's buffer: on entry *count is the buffer's size in
// characters, on return the characters the text takes with its NUL; a null
// buffer only measures, a buffer too small gives E_OUTOFMEMORY. "" is the
// prefix of a default namespace.
struct IMXNamespaceManager : IUnknown {
  // A context of the node's own declarations; `deep` adds those in scope
  // from its ancestors. E_INVALIDARG for a node of another implementation.
  virtual HRESULT STDMETHODCALLTYPE pushNodeContext(IXMLDOMNode* node, VARIANT_BOOL deep) = 0;
  // Back to the context before the last push; E_FAIL when none was pushed.
  virtual HRESULT STDMETHODCALLTYPE popContext() = 0;
  // The prefix at `index` (innermost first) of those that the current
  // context binds to the URI; E_FAIL when there is none.
  virtual HRESULT STDMETHODCALLTYPE getPrefix(const WCHAR* namespace_uri, LONG index, WCHAR* prefix, INT* count) = 0;
  // The URI the prefix is bound to, in the node's scope or, for a null node,
  // the current context; E_FAIL when the prefix is not bound.
  virtual HRESULT STDMETHODCALLTYPE getURI(const WCHAR* prefix, IXMLDOMNode* node, WCHAR* uri, INT* count) = 0;

 protected:
  ~IMXNamespaceManager() = default;
};
