// The DOM's document object.
#include "xml/dom_document.h"

#include <limits>

#include <libxml/parser.h>

namespace qvplat {

namespace {

// Documents carry no document type: its declarations are where entity
// expansion and outside fetches come from, so the parse stops at one.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  // The parser hands itself over as the context, as libxml2 does by default. Stopping it leaves
  // XML_ERR_USER_STOP in errNo, which Parse looks for.
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Returns a document the caller must free or hand to a tree, or null for text that is too long,
// malformed, stopped at a document type or without a root element.
xmlDocPtr Parse(const std::string& text) {
  // libxml2 takes the length as an int, so longer text is turned away before the cast below could
  // change its value.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
  xmlInitParser();
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), &xmlFreeParserCtxt);
  if (!parser) return nullptr;
  parser->sax->internalSubset = &RefuseDocumentType;
  // No XML_PARSE_NOENT (entities stay references) and no DTD loading;
  // XML_PARSE_NONET keeps the parser off the network whatever the text says.
  constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlDocPtr document =
      xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", kOptions);
  // A stopped parse may still hand out what it read before the stop.
  if (document && (parser->errNo == XML_ERR_USER_STOP || !xmlDocGetRootElement(document))) {
    xmlFreeDoc(document);
    return nullptr;
  }
  return document;
}

// The namespace `uri` declared at the document element under the prefix
// (any prefix for null); null when it is not.
xmlNsPtr RootNamespace(xmlDocPtr document, const std::string* prefix, const std::string& uri) {
  xmlNodePtr root = xmlDocGetRootElement(document);
  if (!root) return nullptr;
  // Only the array is owned here; the namespaces it points to belong to the tree, so returning one
  // after the array is freed is fine.
  const XmlOwned<xmlNsPtr> list(xmlGetNsList(document, root));
  for (xmlNsPtr* entry = list.get(); entry && *entry; ++entry) {
    const xmlNsPtr ns = *entry;
    if (ToView(ns->href) != uri) continue;
    // Without a given prefix the default namespace is passed over, since an attribute without a
    // prefix is never in it.
    if (prefix ? ToView(ns->prefix) == *prefix : ns->prefix != nullptr) return ns;
  }
  return nullptr;
}

}  // namespace

DomDocument::DomDocument() : DomDocument(std::make_shared<XmlTree>(nullptr)) {}

// libxml2's document struct begins with the same fields as a node, type and children among them,
// so the base class can read those through the cast pointer.
DomDocument::DomDocument(const XmlTreeRef& tree) : DomNode(tree, reinterpret_cast<xmlNodePtr>(tree->Document())) {}

void DomDocument::Adopt(XmlTreeRef tree) {
  // Read before the move below, which leaves the parameter empty.
  m_node = reinterpret_cast<xmlNodePtr>(tree->Document());
  m_tree = std::move(tree);
}

HRESULT DomDocument::get_documentElement(IXMLDOMElement** root) {
  return HandOutNode(m_tree, xmlDocGetRootElement(m_tree->Document()), IID_IXMLDOMElement, root);
}

xmlNodePtr DomDocument::NewElement(const std::string& prefix, const std::string& local, const std::string& uri) {
  xmlDocPtr document = m_tree->Document();
  xmlNodePtr element = xmlNewDocNode(document, nullptr, BAD_CAST local.c_str(), nullptr);
  if (!element || uri.empty()) return element;
  xmlNsPtr ns = RootNamespace(document, &prefix, uri);
  // No matching declaration at the root, so the element carries its own; an empty prefix makes it
  // the default namespace.
  if (!ns) ns = xmlNewNs(element, BAD_CAST uri.c_str(), prefix.empty() ? nullptr : BAD_CAST prefix.c_str());
  xmlSetNs(element, ns);
  return element;
}

xmlNodePtr DomDocument::NewAttribute(const std::string& prefix, const std::string& local, const std::string& uri) {
  xmlNsPtr ns = nullptr;
  if (!uri.empty()) {
    ns = RootNamespace(m_tree->Document(), prefix.empty() ? nullptr : &prefix, uri);
    // An attribute cannot hold a declaration itself, so its namespace must already be declared at
    // the document element. createNode reports this case as E_FAIL.
    if (!ns) return nullptr;
  }
  xmlAttrPtr attribute = xmlNewDocProp(m_tree->Document(), BAD_CAST local.c_str(), nullptr);
  if (attribute) attribute->ns = ns;
  return reinterpret_cast<xmlNodePtr>(attribute);
}

HRESULT DomDocument::createNode(VARIANT type, BSTR name, BSTR namespace_uri, IXMLDOMNode** node) {
  if (!node) return E_INVALIDARG;
  *node = nullptr;
  const bool element = type.vt == VT_I4 && type.lVal == NODE_ELEMENT;
  const bool attribute = type.vt == VT_I4 && type.lVal == NODE_ATTRIBUTE;
  const std::string qualified = ToUtf8(name);
  const std::string uri = ToUtf8(namespace_uri);
  // Splits at the first colon: "a:b" gives prefix "a" and local "b". The test below refuses "a:",
  // ":b" and a prefixed name without a namespace URI.
  const size_t colon = qualified.find(':');
  const std::string prefix = colon == std::string::npos ? "" : qualified.substr(0, colon);
  const std::string local = colon == std::string::npos ? qualified : qualified.substr(colon + 1);
  if ((!element && !attribute) || local.empty() || (colon != std::string::npos && (prefix.empty() || uri.empty())))
    return E_INVALIDARG;
  xmlNodePtr made = element ? NewElement(prefix, local, uri) : NewAttribute(prefix, local, uri);
  if (!made) return attribute && !uri.empty() ? E_FAIL : E_OUTOFMEMORY;
  // The new node has no parent, so the tree takes charge of it before wrapping, and it is not lost
  // if the wrapper cannot be allocated.
  m_tree->KeepDetached(made);
  *node = WrapNode(m_tree, made);
  return *node ? S_OK : E_OUTOFMEMORY;
}

HRESULT DomDocument::loadXML(BSTR xml, VARIANT_BOOL* loaded) {
  if (loaded) *loaded = VARIANT_FALSE;
  xmlDocPtr parsed = Parse(ToUtf8(xml));
  auto tree = std::make_shared<XmlTree>(parsed);
  // The old tree is replaced even when parsing failed, so a failed load does not leave the earlier
  // content in place. Node objects made earlier hold their own reference to the old tree.
  Adopt(std::move(tree));
  if (!parsed) return S_FALSE;
  if (loaded) *loaded = VARIANT_TRUE;
  return S_OK;
}

}  // namespace qvplat
