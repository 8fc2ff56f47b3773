// One document of the DOM and every node cut from it. libxml2 frees a node
// only with the tree that holds it, so a node taken out of the document (or
// made and never put in) is kept here until the last object that refers to
// the document is gone: an object may outlive its node's place in the tree,
// never the node.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include <libxml/tree.h>

#include <win/oleauto.h>

namespace qvplat {

class XmlTree {
 public:
  // Takes the document over; null makes an empty one.
  explicit XmlTree(xmlDocPtr document);
  XmlTree(const XmlTree&) = delete;
  XmlTree& operator=(const XmlTree&) = delete;
  ~XmlTree();

  xmlDocPtr Document() const { return m_document; }
  // Keeps a node that is not (or no longer) in the tree.
  void KeepDetached(xmlNodePtr node) { m_detached.insert(node); }

 private:
  xmlDocPtr m_document;
  std::unordered_set<xmlNodePtr> m_detached;
};

using XmlTreeRef = std::shared_ptr<XmlTree>;

// Frees what libxml2 allocated for its caller.
struct XmlFree {
  void operator()(void* block) const { xmlFree(block); }
};
template <typename T>
using XmlOwned = std::unique_ptr<T, XmlFree>;

// Text between the DOM's UTF-16 strings and libxml2's UTF-8.
std::string ToUtf8(BSTR text);
std::string ToUtf8(const WCHAR* text);
// A new string; null when memory runs out.
BSTR ToBstr(std::string_view text);
std::string_view ToView(const xmlChar* text);

// "prefix:local", or "local" for a node without a prefix.
std::string QualifiedName(xmlNodePtr node);

// The string handed out through `out`; E_INVALIDARG for a null out,
// E_OUTOFMEMORY when it is not made.
HRESULT HandOut(std::string_view text, BSTR* out);

}  // namespace qvplat
