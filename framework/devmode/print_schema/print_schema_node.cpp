// Light wrappers over the elements of a PrintSchema document.
#include "framework/devmode/print_schema/print_schema_node.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace Qvpf {

namespace {

// Wraps PrintSchema elements in small objects that offer adding, finding, removing and naming
// without HRESULTs. CPrintSchemaDocument owns the CPrintSchemaDom and starts at the root element;
// the features, options, properties and values reached from it borrow that same CPrintSchemaDom,
// so the document must outlive them. Most calls ask the CPrintSchemaDom for an element and pass
// the result to Wrap, or to RemoveFound for a removal. Wrappers are allocated with new and belong
// to the caller. Failure shows as null or false.
constexpr WCHAR kOptionName[] = u"OptionName";

// A new wrapper of what an operation handed out; null when it answered
// nothing or the wrapper cannot be had.
template <typename Wrapper>
Wrapper* Wrap(CPrintSchemaDom* dom, HRESULT result, IXMLDOMElement* element) {
  // Takes the reference before any test, so each early return releases it.
  ComRef<IXMLDOMElement> owned(element);
  // Compared with S_OK because a find without a match answers S_FALSE, which is a success code.
  if (result != S_OK || !owned) return nullptr;
  auto* wrapper = new (std::nothrow) Wrapper(dom, owned.get());
  // The wrapper now holds the reference; letting owned release it as well would free the element
  // too early.
  if (wrapper) owned.release();
  return wrapper;
}

// The text into a caller's buffer of *count characters with its NUL.
bool CopyOut(BSTR text, WCHAR* buffer, DWORD* count) {
  if (!text || !count) return false;
  const DWORD length = SysStringLen(text);
  // A null or short buffer reports the size needed, NUL included: for "A4" and a *count of 2,
  // *count becomes 3 and the result is false. On success *count keeps the caller's value.
  if (!buffer || *count < length + 1) {
    *count = length + 1;
    return false;
  }
  std::copy(text, text + length, buffer);
  buffer[length] = u'\0';
  return true;
}

}  // namespace

bool CPrintSchemaNode::GetQName(LPCWSTR ns, LPCWSTR name, WCHAR* buffer, DWORD* count) {
  BSTR qname = nullptr;
  // Needs no element, only m_pDom, which is null when the document could not allocate it.
  if (!m_pDom || FAILED(m_pDom->MakeQName(ns, name, &qname))) return false;
  const BstrRef owned(qname);
  return CopyOut(qname, buffer, count);
}

CPrintSchemaFeature* CPrintSchemaNode::AddFeatureBelow(LPCWSTR ns, LPCWSTR name) {
  // Without this test a null parent would reach CreateNamed, which would quietly add the feature
  // below the root.
  if (!m_pNode) return nullptr;
  IXMLDOMElement* made = nullptr;
  const HRESULT result = m_pDom->CreateFeature(m_pNode.get(), ns, name, &made);
  return Wrap<CPrintSchemaFeature>(m_pDom, result, made);
}

CPrintSchemaFeature* CPrintSchemaNode::FindFeatureBelow(LPCWSTR ns, LPCWSTR name) {
  if (!m_pNode) return nullptr;
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->FindFeature(m_pNode.get(), ns, name, &found);
  return Wrap<CPrintSchemaFeature>(m_pDom, result, found);
}

bool CPrintSchemaNode::RemoveFound(HRESULT found, IXMLDOMElement* element) {
  ComRef<IXMLDOMElement> owned(element);
  // Finding nothing counts as false, so a caller cannot tell an absent element from a failed
  // removal.
  if (found != S_OK || !owned) return false;
  // RemoveChild takes the reference over when it succeeds.
  if (FAILED(m_pDom->RemoveChild(m_pNode.get(), owned.get()))) return false;
  // Given up only after success; on failure owned still releases the reference.
  owned.release();
  return true;
}

bool CPrintSchemaNode::RemoveFeatureBelow(LPCWSTR ns, LPCWSTR name) {
  if (!m_pNode) return false;
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->FindFeature(m_pNode.get(), ns, name, &found);
  return RemoveFound(result, found);
}

bool CPrintSchemaNode::AppendChildBelow(CPrintSchemaNode* child) {
  if (!m_pNode || !child || !child->GetNode()) return false;
  // The DOM moves a node that already has a parent, so a child taken from elsewhere in the
  // document leaves its old place. The child wrapper keeps its own reference and stays the
  // caller's.
  return SUCCEEDED(m_pNode->appendChild(child->GetNode(), nullptr));
}

BstrRef CPrintSchemaNode::NameText() {
  if (!m_pNode) return nullptr;
  IXMLDOMAttribute* attribute = nullptr;
  // A missing attribute gives null, which SetName and GetName of an option use to tell whether the
  // name is stored there.
  if (m_pDom->GetAttributeNode(m_pNode.get(), u"name", &attribute) != S_OK || !attribute) return nullptr;
  const ComRef<IXMLDOMAttribute> owned(attribute);
  BSTR text = nullptr;
  if (FAILED(attribute->get_text(&text))) return nullptr;
  return BstrRef(text);
}

// Changes an existing "name" attribute and never adds one; without it the result is false and the
// element stays as it was.
bool CPrintSchemaNode::ReplaceNameText(LPCWSTR ns, LPCWSTR name) {
  if (!m_pNode) return false;
  IXMLDOMAttribute* attribute = nullptr;
  if (m_pDom->GetAttributeNode(m_pNode.get(), u"name", &attribute) != S_OK || !attribute) return false;
  const ComRef<IXMLDOMAttribute> owned(attribute);
  BSTR qname = nullptr;
  // The new text is built before the attribute is written, so a failure here leaves the old name
  // in place.
  if (FAILED(m_pDom->MakeQName(ns, name, &qname))) return false;
  const BstrRef ownedQName(qname);
  return SUCCEEDED(attribute->put_text(qname));
}

CPrintSchemaDocument::CPrintSchemaDocument(IXMLDOMDocument2* document, IPrintCoreHelper* helper)
    : CPrintSchemaDocument(std::unique_ptr<CPrintSchemaDom>(new (std::nothrow) CPrintSchemaDom), document, helper) {}

// The base class is initialised before m_pOwnedDom, so dom.get() is read while dom still owns the
// object. Moving it first would hand the base a null pointer.
CPrintSchemaDocument::CPrintSchemaDocument(std::unique_ptr<CPrintSchemaDom> dom, IXMLDOMDocument2* document,
                                           IPrintCoreHelper* helper)
    : CPrintSchemaNode(dom.get(), nullptr), m_pOwnedDom(std::move(dom)) {
  // A constructor cannot report failure, so m_pNode stays null instead, and the methods that test
  // it then return null or false.
  if (!m_pDom || FAILED(m_pDom->Attach(document, helper))) return;
  IXMLDOMElement* root = nullptr;
  if (SUCCEEDED(m_pDom->GetRootElement(&root))) m_pNode.reset(root);
}

// Works only on a feature that already has a name; unlike an option's SetName it does not create
// the attribute.
bool CPrintSchemaFeature::SetName(LPCWSTR ns, LPCWSTR name) { return ReplaceNameText(ns, name); }

CPrintSchemaProperty* CPrintSchemaFeature::AddProperty(LPCWSTR ns, LPCWSTR name) {
  IXMLDOMElement* made = nullptr;
  // m_pNode is not tested here because Wrap makes a feature only around an element that exists.
  const HRESULT result = m_pDom->CreateProperty(m_pNode.get(), ns, name, &made);
  return Wrap<CPrintSchemaProperty>(m_pDom, result, made);
}

CPrintSchemaOption* CPrintSchemaFeature::AddOption(LPCWSTR nameNs, LPCWSTR name, LPCWSTR constrainedNs,
                                                   LPCWSTR constrained) {
  IXMLDOMElement* made = nullptr;
  // Either name may be null, in which case CreateOption leaves that attribute out.
  const HRESULT result = m_pDom->CreateOption(m_pNode.get(), nameNs, name, constrainedNs, constrained, &made);
  return Wrap<CPrintSchemaOption>(m_pDom, result, made);
}

CPrintSchemaOption* CPrintSchemaFeature::FindOption(LPCWSTR ns, LPCWSTR name) {
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->FindOption(m_pNode.get(), ns, name, &found);
  return Wrap<CPrintSchemaOption>(m_pDom, result, found);
}

CPrintSchemaOption* CPrintSchemaFeature::GetFirstOption() {
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->GetFirstOption(m_pNode.get(), &found);
  return Wrap<CPrintSchemaOption>(m_pDom, result, found);
}

bool CPrintSchemaFeature::RemoveOption(LPCWSTR ns, LPCWSTR name) {
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->FindOption(m_pNode.get(), ns, name, &found);
  // RemoveFound takes over the reference from the find, so nothing is released here.
  return RemoveFound(result, found);
}

bool CPrintSchemaFeature::RemoveFirstOption() {
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->GetFirstOption(m_pNode.get(), &found);
  return RemoveFound(result, found);
}

CPrintSchemaProperty* CPrintSchemaOption::AddScoredProperty(LPCWSTR ns, LPCWSTR name) {
  IXMLDOMElement* made = nullptr;
  const HRESULT result = m_pDom->CreateScoredProperty(m_pNode.get(), ns, name, &made);
  return Wrap<CPrintSchemaProperty>(m_pDom, result, made);
}

CPrintSchemaProperty* CPrintSchemaOption::FindScoredProperty(LPCWSTR ns, LPCWSTR name) {
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->FindScoredProperty(m_pNode.get(), ns, name, &found);
  return Wrap<CPrintSchemaProperty>(m_pDom, result, found);
}

bool CPrintSchemaOption::RemoveScoredProperty(LPCWSTR ns, LPCWSTR name) {
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->FindScoredProperty(m_pNode.get(), ns, name, &found);
  return RemoveFound(result, found);
}

CPrintSchemaProperty* CPrintSchemaOption::FindOptionName() {
  // An option without a "name" attribute may carry its name as the value of this scored property;
  // GetName reads it and SetName removes it.
  return FindScoredProperty(kPrintSchemaFrameworkNs, kOptionName);
}

bool CPrintSchemaOption::GetName(WCHAR* buffer, DWORD* count) {
  // The attribute wins over OptionName. When it exists but the buffer is too small, the result is
  // false with the size in *count, and OptionName is not tried.
  if (const BstrRef name = NameText()) return CopyOut(name.get(), buffer, count);
  // The find returns a new wrapper that the caller must delete, hence the unique_ptr here and for
  // the value below.
  const std::unique_ptr<CPrintSchemaProperty> optionName(FindOptionName());
  if (!optionName) return false;
  const std::unique_ptr<CPrintSchemaValue> value(optionName->GetFirstValue());
  return value && value->GetText(buffer, count);
}

// Splits the "name" attribute into its namespace and local part, both BSTRs for the caller to
// free. A name held in OptionName is not looked at and gives false.
bool CPrintSchemaOption::GetNameParts(BSTR* ns, BSTR* name) {
  if (!ns || !name) return false;
  *ns = nullptr;
  *name = nullptr;
  const BstrRef qname = NameText();
  if (!qname) return false;
  BstrRef uri;
  BstrRef local;
  BSTR text = nullptr;
  // The prefix is resolved at this option's element, since a namespace declaration applies from
  // the element that carries it downwards.
  if (FAILED(m_pDom->GetNamespaceOfQName(m_pNode.get(), qname.get(), &text))) return false;
  uri.reset(text);
  // Both parts stay in local owners until this succeeds, so the caller gets either both or two
  // nulls.
  if (FAILED(m_pDom->GetLocalPart(qname.get(), &text))) return false;
  local.reset(text);
  *ns = uri.release();
  *name = local.release();
  return true;
}

bool CPrintSchemaOption::SetName(LPCWSTR ns, LPCWSTR name) {
  if (!m_pNode) return false;
  // An option that already has the attribute keeps it with new text, and its OptionName, if there
  // is one, is left alone.
  if (NameText()) return ReplaceNameText(ns, name);
  if (FAILED(m_pDom->SetQNameAttribute(m_pNode.get(), nullptr, u"name", ns, name, nullptr))) return false;
  // Done only after the attribute is written, so a failure above keeps the old name. The result is
  // ignored because there may be no OptionName to remove.
  RemoveScoredProperty(kPrintSchemaFrameworkNs, kOptionName);
  return true;
}

CPrintSchemaValue* CPrintSchemaProperty::AddStringValue(LPCWSTR text) {
  IXMLDOMElement* made = nullptr;
  // A null text is refused by CreateValue and comes back as a null wrapper.
  const HRESULT result = m_pDom->CreateValue(m_pNode.get(), kXmlSchemaNs, u"string", text, &made);
  return Wrap<CPrintSchemaValue>(m_pDom, result, made);
}

CPrintSchemaValue* CPrintSchemaProperty::AddQNameValue(LPCWSTR ns, LPCWSTR name) {
  BSTR qname = nullptr;
  // Built first, so that a name that cannot be qualified leaves no Value element behind.
  if (FAILED(m_pDom->MakeQName(ns, name, &qname))) return nullptr;
  const BstrRef owned(qname);
  IXMLDOMElement* made = nullptr;
  const HRESULT result = m_pDom->CreateValue(m_pNode.get(), kXmlSchemaNs, u"QName", qname, &made);
  return Wrap<CPrintSchemaValue>(m_pDom, result, made);
}

CPrintSchemaValue* CPrintSchemaProperty::AddIntegerValue(LONG value) {
  IXMLDOMElement* made = nullptr;
  // The number is stored as decimal text, so GetText on the new value returns characters, such as
  // "600" for 600.
  const HRESULT result = m_pDom->CreateIntegerValue(m_pNode.get(), kXmlSchemaNs, u"integer", value, &made);
  return Wrap<CPrintSchemaValue>(m_pDom, result, made);
}

CPrintSchemaValue* CPrintSchemaProperty::GetFirstValue() {
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->GetFirstValue(m_pNode.get(), &found);
  return Wrap<CPrintSchemaValue>(m_pDom, result, found);
}

bool CPrintSchemaProperty::RemoveFirstValue() {
  IXMLDOMElement* found = nullptr;
  const HRESULT result = m_pDom->GetFirstValue(m_pNode.get(), &found);
  return RemoveFound(result, found);
}

bool CPrintSchemaValue::GetText(WCHAR* buffer, DWORD* count) {
  if (!m_pNode) return false;
  BSTR text = nullptr;
  // Reads the content as plain text whatever type the value declares; a caller that wants a number
  // has to convert it.
  if (FAILED(m_pNode->get_text(&text))) return false;
  const BstrRef owned(text);
  return CopyOut(text, buffer, count);
}

}  // namespace Qvpf
