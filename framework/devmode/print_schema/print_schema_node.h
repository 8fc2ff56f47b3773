// Light wrappers over the elements of a PrintSchema document: the document,
// its features, options, properties (and scored properties) and values. A
// wrapper owns its element; only the document wrapper owns the DOM helper,
// which the others share. Wrappers handed out are new and the caller's;
// none comes back when the operation fails.
#pragma once

#include <memory>

#include "framework/devmode/print_schema/print_schema_dom.h"

namespace Qvpf {

class CPrintSchemaFeature;
class CPrintSchemaOption;
class CPrintSchemaProperty;
class CPrintSchemaValue;

class CPrintSchemaNode {
 public:
  // Takes over the reference to the node (which may be null).
  CPrintSchemaNode(CPrintSchemaDom* dom, IXMLDOMElement* node) : m_pDom(dom), m_pNode(node) {}
  CPrintSchemaNode(const CPrintSchemaNode&) = delete;
  CPrintSchemaNode& operator=(const CPrintSchemaNode&) = delete;
  virtual ~CPrintSchemaNode() = default;

  // The qualified name into the buffer of *count characters; when it does
  // not fit with its NUL, *count becomes the size it needs and the answer
  // is false.
  virtual bool GetQName(LPCWSTR ns, LPCWSTR name, WCHAR* buffer, DWORD* count);
  // No new reference.
  virtual IXMLDOMElement* GetNode() { return m_pNode.get(); }
  virtual CPrintSchemaDom* GetDom() { return m_pDom; }

 protected:
  // What a document and a feature do below their own element.
  CPrintSchemaFeature* AddFeatureBelow(LPCWSTR ns, LPCWSTR name);
  CPrintSchemaFeature* FindFeatureBelow(LPCWSTR ns, LPCWSTR name);
  bool RemoveFeatureBelow(LPCWSTR ns, LPCWSTR name);
  bool AppendChildBelow(CPrintSchemaNode* child);
  // Takes out what a find or first-of answered; false when it found nothing.
  bool RemoveFound(HRESULT found, IXMLDOMElement* element);
  // The text of the element's "name" attribute; null when it has none.
  BstrRef NameText();
  // Gives the existing "name" attribute the qualified name.
  bool ReplaceNameText(LPCWSTR ns, LPCWSTR name);

  CPrintSchemaDom* m_pDom;
  ComRef<IXMLDOMElement> m_pNode;
};

class CPrintSchemaDocument : public CPrintSchemaNode {
 public:
  // Attaches a DOM helper of its own to the document with the core
  // driver's helper and takes the root as its node; without the root every
  // operation fails.
  CPrintSchemaDocument(IXMLDOMDocument2* document, IPrintCoreHelper* helper);
  ~CPrintSchemaDocument() override = default;

  virtual CPrintSchemaFeature* AddFeature(LPCWSTR ns, LPCWSTR name) { return AddFeatureBelow(ns, name); }
  virtual CPrintSchemaFeature* FindFeature(LPCWSTR ns, LPCWSTR name) { return FindFeatureBelow(ns, name); }
  // Finds the feature at any depth but takes it out only from the node's
  // own children.
  virtual bool RemoveFeature(LPCWSTR ns, LPCWSTR name) { return RemoveFeatureBelow(ns, name); }
  virtual bool AppendChild(CPrintSchemaNode* child) { return AppendChildBelow(child); }

 private:
  CPrintSchemaDocument(std::unique_ptr<CPrintSchemaDom> dom, IXMLDOMDocument2* document, IPrintCoreHelper* helper);

  std::unique_ptr<CPrintSchemaDom> m_pOwnedDom;
};

class CPrintTicketDocument final : public CPrintSchemaDocument {
 public:
  using CPrintSchemaDocument::CPrintSchemaDocument;
  ~CPrintTicketDocument() override = default;
};

class CPrintSchemaFeature final : public CPrintSchemaNode {
 public:
  using CPrintSchemaNode::CPrintSchemaNode;

  // Replaces the text of the "name" attribute; false without one.
  virtual bool SetName(LPCWSTR ns, LPCWSTR name);
  virtual CPrintSchemaFeature* AddFeature(LPCWSTR ns, LPCWSTR name) { return AddFeatureBelow(ns, name); }
  virtual CPrintSchemaFeature* FindFeature(LPCWSTR ns, LPCWSTR name) { return FindFeatureBelow(ns, name); }
  virtual bool RemoveFeature(LPCWSTR ns, LPCWSTR name) { return RemoveFeatureBelow(ns, name); }
  virtual bool AppendChild(CPrintSchemaNode* child) { return AppendChildBelow(child); }
  virtual CPrintSchemaProperty* AddProperty(LPCWSTR ns, LPCWSTR name);
  virtual CPrintSchemaOption* AddOption(LPCWSTR nameNs, LPCWSTR name, LPCWSTR constrainedNs, LPCWSTR constrained);
  virtual CPrintSchemaOption* FindOption(LPCWSTR ns, LPCWSTR name);
  virtual CPrintSchemaOption* GetFirstOption();
  virtual bool RemoveOption(LPCWSTR ns, LPCWSTR name);
  virtual bool RemoveFirstOption();
};

class CPrintSchemaOption final : public CPrintSchemaNode {
 public:
  using CPrintSchemaNode::CPrintSchemaNode;

  virtual CPrintSchemaProperty* AddScoredProperty(LPCWSTR ns, LPCWSTR name);
  virtual CPrintSchemaProperty* FindScoredProperty(LPCWSTR ns, LPCWSTR name);
  virtual bool RemoveScoredProperty(LPCWSTR ns, LPCWSTR name);
  // The "name" attribute's text or else the first value of the
  // "OptionName" scored property, under the count rule of GetQName.
  virtual bool GetName(WCHAR* buffer, DWORD* count);
  // The namespace and local name of the "name" attribute; both null on failure.
  virtual bool GetNameParts(BSTR* ns, BSTR* name);
  // Names the option by attribute: a new "name" replaces the "OptionName"
  // scored property; an existing one gets the new text.
  virtual bool SetName(LPCWSTR ns, LPCWSTR name);

 private:
  CPrintSchemaProperty* FindOptionName();
};

class CPrintSchemaProperty final : public CPrintSchemaNode {
 public:
  using CPrintSchemaNode::CPrintSchemaNode;

  virtual CPrintSchemaValue* AddStringValue(LPCWSTR text);
  virtual CPrintSchemaValue* AddQNameValue(LPCWSTR ns, LPCWSTR name);
  virtual CPrintSchemaValue* AddIntegerValue(LONG value);
  virtual CPrintSchemaValue* GetFirstValue();
  virtual bool RemoveFirstValue();
};

class CPrintSchemaValue final : public CPrintSchemaNode {
 public:
  using CPrintSchemaNode::CPrintSchemaNode;

  // The element's text under the count rule of GetQName.
  virtual bool GetText(WCHAR* buffer, DWORD* count);
};

}  // namespace Qvpf
