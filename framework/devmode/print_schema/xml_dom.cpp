// A namespace-aware helper over one XML document of the platform's DOM.
#include "framework/devmode/print_schema/xml_dom.h"

#include <string>
#include <string_view>

namespace Qvpf {

namespace {

// The longest prefix or local name a qualified name is formed of.
constexpr size_t kMaxNamePart = 10000;

// The text's length, or kMaxNamePart + 1 for a longer one.
size_t BoundedLength(LPCWSTR text) {
  // The count stops one past the limit, so a text of 50,000 characters answers 10,001 and its tail
  // is never read; callers compare the answer with kMaxNamePart.
  size_t length = 0;
  while (length <= kMaxNamePart && text[length] != u'\0') ++length;
  return length;
}

// Empty text still yields an allocated string of length zero, so a null *out always means that
// memory ran out.
HRESULT HandOut(std::u16string_view text, BSTR* out) {
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A system string of the text, for the DOM's methods; null when memory runs out.
BstrRef Bstr(LPCWSTR text) { return BstrRef(SysAllocString(text ? text : u"")); }

// The DOM's createNode takes the node type as a VARIANT. A VT_I4 holds no resource, so callers
// need not clear it.
VARIANT NodeType(DOMNodeType type) {
  VARIANT variant;
  VariantInit(&variant);
  variant.vt = VT_I4;
  variant.lVal = type;
  return variant;
}

// The node's scope pushed on the namespace manager for one lookup; popped
// on leaving even when the lookup failed.
class PushedContext {
 public:
  // m_manager is a plain pointer without a reference, so the manager must outlive this object.
  PushedContext(IMXNamespaceManager* manager, IXMLDOMNode* node)
      : m_manager(manager), m_pushed(manager->pushNodeContext(node, VARIANT_TRUE)) {}
  PushedContext(const PushedContext&) = delete;
  PushedContext& operator=(const PushedContext&) = delete;
  ~PushedContext() {
    // Pops only what was pushed and not yet popped by Pop(), so pushes and pops stay balanced on
    // an early return.
    if (SUCCEEDED(m_pushed) && !m_popped) m_manager->popContext();
  }

  HRESULT Pushed() const { return m_pushed; }
  HRESULT Pop() {
    // Marked before the call so that the destructor does not pop a second time when popContext
    // fails. Callers use Pop() when they need that result, which a destructor cannot report.
    m_popped = true;
    return m_manager->popContext();
  }

 private:
  IMXNamespaceManager* m_manager;
  HRESULT m_pushed;
  bool m_popped = false;
};

}  // namespace

HRESULT CXmlDom::Attach(IXMLDOMDocument2* document, IPrintCoreHelper* helper) {
  if (!document || !helper) return E_INVALIDARG;
  m_pRoot.reset();
  m_pNsManager.reset();
  // The reference is taken before the reset, which drops the old one: attaching the document
  // already held must not release it in between.
  document->AddRef();
  m_pDocument.reset(document);
  void* manager = nullptr;
  HRESULT result =
      helper->CreateInstanceOfMSXMLObject(CLSID_MXNamespaceManager60, nullptr, 0, IID_IMXNamespaceManager, &manager);
  m_pNsManager.reset(SUCCEEDED(result) ? static_cast<IMXNamespaceManager*>(manager) : nullptr);
  IXMLDOMElement* root = nullptr;
  if (SUCCEEDED(result)) result = document->get_documentElement(&root);
  m_pRoot.reset(root);
  // A document without a root element answers with a success code and a null root. It becomes a
  // failure here because prefix lookups and missing parents both rely on m_pRoot.
  if (SUCCEEDED(result) && !root) result = E_FAIL;
  if (SUCCEEDED(result)) return S_OK;
  // All three go together, so a failed attach leaves no half-usable helper: later prefix lookups
  // and element creation answer E_FAIL.
  m_pRoot.reset();
  m_pNsManager.reset();
  m_pDocument.reset();
  return result;
}

HRESULT CXmlDom::MakeQName(LPCWSTR ns, LPCWSTR name, BSTR* qname) {
  if (!name || !qname) return E_INVALIDARG;
  *qname = nullptr;
  const size_t nameLength = BoundedLength(name);
  if (nameLength > kMaxNamePart) return E_INVALIDARG;
  // Only a null namespace skips the prefix lookup; an empty string is still looked up below.
  if (!ns) return HandOut({name, nameLength}, qname);
  BSTR prefix = nullptr;
  const HRESULT found = GetPrefixOfNamespace(ns, &prefix);
  // A namespace the root has no prefix for fails the whole call instead of falling back to the
  // bare name.
  if (FAILED(found)) return found;
  const BstrRef ownedPrefix(prefix);
  const size_t prefixLength = BoundedLength(prefix);
  if (prefixLength > kMaxNamePart) return E_INVALIDARG;
  if (prefixLength == 0) return HandOut({name, nameLength}, qname);
  // With prefix "psk" and name "PageSize" the text becomes "psk:PageSize".
  std::u16string text(prefix, prefixLength);
  text.append(u":").append(name, nameLength);
  return HandOut(text, qname);
}

HRESULT CXmlDom::CountElements(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, LONG* count) {
  if (count) *count = 0;
  // The parent is required here, although GetElementsByTagName would let the root stand in for a
  // null one.
  if (!parent || !ns || !name || !count) return E_INVALIDARG;
  IXMLDOMNodeList* list = nullptr;
  const HRESULT listed = GetElementsByTagName(parent, ns, name, &list);
  if (FAILED(listed)) return listed;
  const ComRef<IXMLDOMNodeList> ownedList(list);
  return list->get_length(count);
}

HRESULT CXmlDom::CreateElement(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element) {
  if (element) *element = nullptr;
  if (!parent || !name) return E_INVALIDARG;
  if (!m_pDocument) return E_FAIL;
  BSTR qname = nullptr;
  HRESULT result = MakeQName(ns, name, &qname);
  if (FAILED(result)) return result;
  const BstrRef ownedQName(qname);
  // The DOM wants the namespace URI next to the qualified name, since the prefix alone does not
  // bind the node. A null namespace becomes an empty URI.
  const BstrRef uri = Bstr(ns);
  if (!uri) return E_OUTOFMEMORY;
  IXMLDOMNode* node = nullptr;
  result = m_pDocument->createNode(NodeType(NODE_ELEMENT), qname, uri.get(), &node);
  if (FAILED(result)) return result;
  const ComRef<IXMLDOMNode> ownedNode(node);
  // The tree takes its own reference to the node, so ownedNode can release ours on leaving.
  result = parent->appendChild(node, nullptr);
  if (FAILED(result) || !element) return result;
  ComRef<IXMLDOMElement> made = QueryAs<IXMLDOMElement>(node, IID_IXMLDOMElement);
  if (!made) return E_NOINTERFACE;
  *element = made.release();
  return S_OK;
}

HRESULT CXmlDom::SetQNameAttribute(IXMLDOMElement* element, LPCWSTR attributeNs, LPCWSTR attributeName, LPCWSTR valueNs,
                                   LPCWSTR valueName, IXMLDOMAttribute** attribute) {
  if (attribute) *attribute = nullptr;
  if (!element || !attributeName || !valueName) return E_INVALIDARG;
  if (!m_pDocument) return E_FAIL;
  BSTR text = nullptr;
  HRESULT result = MakeQName(attributeNs, attributeName, &text);
  if (FAILED(result)) return result;
  SysFreeString(text);  // only its success counts
  result = MakeQName(valueNs, valueName, &text);
  if (FAILED(result)) return result;
  const BstrRef value(text);
  const BstrRef name = Bstr(attributeName);
  const BstrRef uri = Bstr(attributeNs);
  if (!name || !uri) return E_OUTOFMEMORY;
  IXMLDOMNode* node = nullptr;
  result = m_pDocument->createNode(NodeType(NODE_ATTRIBUTE), name.get(), uri.get(), &node);
  if (FAILED(result)) return result;
  const ComRef<IXMLDOMNode> ownedNode(node);
  ComRef<IXMLDOMAttribute> made = QueryAs<IXMLDOMAttribute>(node, IID_IXMLDOMAttribute);
  if (!made) return E_NOINTERFACE;
  // The text is set while the attribute is still detached, so a failure here leaves the element as
  // it was.
  result = made->put_text(value.get());
  IXMLDOMAttribute* replaced = nullptr;
  if (SUCCEEDED(result)) result = element->setAttributeNode(made.get(), &replaced);
  // setAttributeNode hands back an attribute of the same name that it displaced, with a reference
  // to release; it is null when there was none.
  const ComRef<IXMLDOMAttribute> ownedReplaced(replaced);
  if (FAILED(result)) return result;
  if (attribute) *attribute = made.release();
  return S_OK;
}

HRESULT CXmlDom::GetRootElement(IXMLDOMElement** root) {
  if (!root) return E_INVALIDARG;
  *root = m_pRoot.get();
  if (!*root) return E_FAIL;
  // m_pRoot keeps its own reference, so the caller gets a second one to release.
  m_pRoot->AddRef();
  return S_OK;
}

HRESULT CXmlDom::GetElementByIndex(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, LONG index,
                                   IXMLDOMElement** element) {
  if (element) *element = nullptr;
  if (!parent || !ns || !name || !element) return E_INVALIDARG;
  IXMLDOMNodeList* list = nullptr;
  HRESULT result = GetElementsByTagName(parent, ns, name, &list);
  if (FAILED(result)) return result;
  const ComRef<IXMLDOMNodeList> ownedList(list);
  IXMLDOMNode* item = nullptr;
  result = list->get_item(index, &item);
  // The list answers an index past its end with S_FALSE and a null item, so success must be tested
  // as S_OK; SUCCEEDED alone would let a null item through.
  if (result != S_OK || !item) return FAILED(result) ? result : S_FALSE;
  const ComRef<IXMLDOMNode> ownedItem(item);
  ComRef<IXMLDOMElement> found = QueryAs<IXMLDOMElement>(item, IID_IXMLDOMElement);
  if (!found) return E_NOINTERFACE;
  *element = found.release();
  return S_OK;
}

HRESULT CXmlDom::GetAttributeNode(IXMLDOMElement* element, LPCWSTR name, IXMLDOMAttribute** attribute) {
  if (attribute) *attribute = nullptr;
  if (!element || !name || !attribute) return E_INVALIDARG;
  const BstrRef text = Bstr(name);
  if (!text) return E_OUTOFMEMORY;
  return element->getAttributeNode(text.get(), attribute);
}

HRESULT CXmlDom::GetElementsByTagName(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMNodeList** list) {
  if (list) *list = nullptr;
  // Fails for a null parent only when no root is attached either.
  if (!name || !list || !ParentOrRoot(parent)) return E_INVALIDARG;
  BSTR qname = nullptr;
  const HRESULT result = MakeQName(ns, name, &qname);
  if (FAILED(result)) return result;
  const BstrRef ownedQName(qname);
  // The search covers descendants at any depth and goes by the qualified tag, so it relies on the
  // prefix that the root declares for the namespace.
  return ParentOrRoot(parent)->getElementsByTagName(qname, list);
}

HRESULT CXmlDom::FindElementByAttribute(IXMLDOMNodeList* list, LPCWSTR attributeName, LPCWSTR text,
                                        IXMLDOMElement** element) {
  if (element) *element = nullptr;
  if (!list || !attributeName || !text || !element) return E_INVALIDARG;
  const BstrRef name = Bstr(attributeName);
  if (!name) return E_OUTOFMEMORY;
  LONG length = 0;
  const HRESULT listed = list->get_length(&length);
  if (FAILED(listed)) return listed;
  for (LONG index = 0; index < length; ++index) {
    IXMLDOMNode* item = nullptr;
    // From here on, trouble with an item ends the search as "not found" instead of passing on an
    // error code, so callers cannot tell the two apart.
    if (list->get_item(index, &item) != S_OK || !item) return S_FALSE;
    ComRef<IXMLDOMNode> ownedItem(item);
    IXMLDOMNamedNodeMap* attributes = nullptr;
    if (item->get_attributes(&attributes) != S_OK || !attributes) return S_FALSE;
    const ComRef<IXMLDOMNamedNodeMap> ownedAttributes(attributes);
    IXMLDOMNode* attribute = nullptr;
    if (attributes->getNamedItem(name.get(), &attribute) != S_OK || !attribute) return S_FALSE;
    const ComRef<IXMLDOMNode> ownedAttribute(attribute);
    BSTR value = nullptr;
    if (FAILED(attribute->get_text(&value))) return S_FALSE;
    const BstrRef ownedValue(value);
    // The comparison is exact, including case and prefix: "psk:A4" does not match "ns1:A4", even
    // if both prefixes name one namespace. A null value counts as empty text.
    if (std::u16string_view(value ? value : u"", SysStringLen(value)) != std::u16string_view(text)) continue;
    ComRef<IXMLDOMElement> found = QueryAs<IXMLDOMElement>(item, IID_IXMLDOMElement);
    if (!found) return S_FALSE;
    *element = found.release();
    return S_OK;
  }
  return S_FALSE;
}

// The child must be a direct child of the parent, or the DOM refuses. On failure the caller still
// owns its reference; on success it must not use or release the pointer again.
HRESULT CXmlDom::RemoveChild(IXMLDOMElement* parent, IXMLDOMNode* child) {
  if (!child || !ParentOrRoot(parent)) return E_INVALIDARG;
  IXMLDOMNode* removed = nullptr;
  const HRESULT result = ParentOrRoot(parent)->removeChild(child, &removed);
  if (FAILED(result)) return result;
  // removeChild returns the removed node with a reference of its own, released here apart from the
  // caller's on the next line.
  ComRef<IXMLDOMNode>(removed).reset();
  ComRef<IXMLDOMNode>(child).reset();
  return result;
}

// Runs the query twice within the pushed scope: first without a buffer to learn the size, then to
// fill one of that size. The query must therefore accept a null buffer and give the same answer
// both times. On success the caller owns *text.
template <typename Query>
HRESULT CXmlDom::AskInScope(IXMLDOMNode* node, Query query, BSTR* text) {
  if (!m_pNsManager || !node) return E_FAIL;
  PushedContext context(m_pNsManager.get(), node);
  if (FAILED(context.Pushed())) return context.Pushed();
  INT count = 0;
  HRESULT result = query(nullptr, &count);
  // At least one character, so that the second call has a real buffer even when the reported count
  // is zero.
  std::u16string buffer(count > 0 ? static_cast<size_t>(count) : 1, u'\0');
  if (SUCCEEDED(result)) result = query(buffer.data(), &count);
  // Passing c_str() cuts the text at its first NUL: a buffer of 4 holding "psk" and a NUL hands
  // out 3 characters.
  if (SUCCEEDED(result)) result = HandOut(buffer.c_str(), text);
  const HRESULT popped = context.Pop();
  // A failed query takes precedence over a failed pop. When only the pop failed, the text already
  // made is freed so that a failure never hands out a string.
  if (FAILED(result) || SUCCEEDED(popped)) return result;
  SysFreeString(*text);
  *text = nullptr;
  return popped;
}

HRESULT CXmlDom::GetNamespaceOfQName(IXMLDOMNode* context, LPCWSTR qname, BSTR* ns) {
  if (!context || !qname || !ns) return E_INVALIDARG;
  *ns = nullptr;
  BSTR prefix = nullptr;
  // "psk:A4" gives the prefix "psk"; a name without a colon gives an empty prefix, which asks for
  // the default namespace.
  const HRESULT split = GetPrefixPart(qname, &prefix);
  if (FAILED(split)) return split;
  const BstrRef ownedPrefix(prefix);
  // The null second argument of getURI makes the manager use its current context, which is the
  // scope AskInScope has just pushed.
  return AskInScope(
      context, [&](WCHAR* buffer, INT* count) { return m_pNsManager->getURI(prefix, nullptr, buffer, count); }, ns);
}

HRESULT CXmlDom::GetLocalPart(LPCWSTR qname, BSTR* local) {
  if (!qname || !local) return E_INVALIDARG;
  const std::u16string_view text(qname);
  // Splits at the first colon, as GetPrefixPart does, so the two halves always fit together:
  // "a:b:c" gives "b:c" here and "a" there. Without a colon the whole text is the local name.
  const size_t colon = text.find(u':');
  return HandOut(colon == text.npos ? text : text.substr(colon + 1), local);
}

HRESULT CXmlDom::GetPrefixPart(LPCWSTR qname, BSTR* prefix) {
  if (!qname || !prefix) return E_INVALIDARG;
  const std::u16string_view text(qname);
  const size_t colon = text.find(u':');
  return HandOut(colon == text.npos ? std::u16string_view() : text.substr(0, colon), prefix);
}

HRESULT CXmlDom::GetPrefixOfNamespace(LPCWSTR ns, BSTR* prefix) {
  if (!ns || !prefix) return E_INVALIDARG;
  *prefix = nullptr;
  // Only declarations in the root's scope count; a prefix declared further down is not found.
  // Without an attached root AskInScope answers E_FAIL.
  return AskInScope(
      m_pRoot.get(), [&](WCHAR* buffer, INT* count) { return m_pNsManager->getPrefix(ns, 0, buffer, count); }, prefix);
}

}  // namespace Qvpf
