// A namespace-aware helper over one XML document of the platform's DOM:
// qualified names formed with the prefixes the document itself declares,
// elements counted, made, found and taken out by qualified tag.
#pragma once

#include <win/msxml6.h>
#include <win/prcomoem.h>

#include "framework/base/com_ref.h"

namespace Qvpf {

// Where a parent may be missing, the document element stands in. Strings
// handed out are the caller's to free (SysFreeString); elements handed out
// carry a reference of their own.
class CXmlDom {
 public:
  CXmlDom() = default;
  CXmlDom(const CXmlDom&) = delete;
  CXmlDom& operator=(const CXmlDom&) = delete;
  virtual ~CXmlDom() = default;

  // Keeps the document and its root and makes the namespace manager through
  // the core driver's helper; on failure keeps nothing.
  virtual HRESULT Attach(IXMLDOMDocument2* document, IPrintCoreHelper* helper);
  // "prefix:name" with the prefix the root declares for the namespace; the
  // bare name without a namespace or for the default namespace. A part
  // longer than 10,000 characters is E_INVALIDARG.
  virtual HRESULT MakeQName(LPCWSTR ns, LPCWSTR name, BSTR* qname);
  virtual HRESULT CountElements(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, LONG* count);
  // A new element appended as the parent's last child; handed out when
  // `element` is given.
  virtual HRESULT CreateElement(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
  // Sets the attribute whose value is the qualified name of the value's
  // namespace and local name.
  virtual HRESULT SetQNameAttribute(IXMLDOMElement* element, LPCWSTR attributeNs, LPCWSTR attributeName,
                                    LPCWSTR valueNs, LPCWSTR valueName, IXMLDOMAttribute** attribute);
  virtual HRESULT GetRootElement(IXMLDOMElement** root);
  // The descendant at the index of those with the qualified tag; S_FALSE
  // and null past the last.
  virtual HRESULT GetElementByIndex(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, LONG index,
                                    IXMLDOMElement** element);
  // S_FALSE and null when the element has no such attribute.
  virtual HRESULT GetAttributeNode(IXMLDOMElement* element, LPCWSTR name, IXMLDOMAttribute** attribute);
  virtual HRESULT GetElementsByTagName(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMNodeList** list);
  // S_OK and the first element of the list whose attribute has exactly the
  // text; S_FALSE (not found) at the end of the list, at the first element
  // without the attribute, or when an element cannot be read.
  virtual HRESULT FindElementByAttribute(IXMLDOMNodeList* list, LPCWSTR attributeName, LPCWSTR text,
                                         IXMLDOMElement** element);
  // Takes the child out of the parent; on success the caller's reference to
  // the child is taken over and released.
  virtual HRESULT RemoveChild(IXMLDOMElement* parent, IXMLDOMNode* child);
  // The namespace URI of the qualified name's prefix in the node's scope.
  virtual HRESULT GetNamespaceOfQName(IXMLDOMNode* context, LPCWSTR qname, BSTR* ns);
  virtual HRESULT GetLocalPart(LPCWSTR qname, BSTR* local);
  virtual HRESULT GetPrefixPart(LPCWSTR qname, BSTR* prefix);
  // The first prefix the root has in scope for the namespace ("" for the
  // default namespace); a failure when it has none.
  HRESULT GetPrefixOfNamespace(LPCWSTR ns, BSTR* prefix);

 private:
  IXMLDOMElement* ParentOrRoot(IXMLDOMElement* parent) const { return parent ? parent : m_pRoot.get(); }
  // The namespace manager's text for a query run with the node's scope pushed.
  template <typename Query>
  HRESULT AskInScope(IXMLDOMNode* node, Query query, BSTR* text);

  ComRef<IXMLDOMDocument2> m_pDocument;
  ComRef<IXMLDOMElement> m_pRoot;
  ComRef<IMXNamespaceManager> m_pNsManager;
};

}  // namespace Qvpf
