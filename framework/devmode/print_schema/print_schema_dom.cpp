// The PrintSchema layer of the XML helper.
#include "framework/devmode/print_schema/print_schema_dom.h"

#include <win/winnls.h>

namespace Qvpf {

namespace {

// Builds and searches PrintSchema elements on top of the general XML operations of CXmlDom.
// Features, properties and scored properties are made by CreateNamed, while options and values
// have their own code because their attributes are optional. The named finds meet in FindNamed,
// which compares the "name" attribute with a qualified name built for the document. New elements
// are held by a local reference until their attributes and text are set, and only then handed to
// the caller.
constexpr WCHAR kName[] = u"name";

}  // namespace

HRESULT CPrintSchemaDom::CreateNamed(IXMLDOMElement* parent, LPCWSTR kind, LPCWSTR ns, LPCWSTR name,
                                     IXMLDOMElement** element) {
  // Cleared before any check, so a caller that ignores the result still finds null after a
  // failure.
  if (element) *element = nullptr;
  if (!name) return E_INVALIDARG;
  IXMLDOMElement* root = nullptr;
  if (!parent) {
    // A null parent stands for the root element, whose reference is held until the new element is
    // made.
    const HRESULT rooted = GetRootElement(&root);
    if (FAILED(rooted)) return rooted;
  }
  const ComRef<IXMLDOMElement> ownedRoot(root);
  IXMLDOMElement* made = nullptr;
  HRESULT result = CreateElement(parent ? parent : root, kPrintSchemaFrameworkNs, kind, &made);
  if (FAILED(result)) return result;
  ComRef<IXMLDOMElement> ownedMade(made);
  result = SetQNameAttribute(made, nullptr, kName, ns, name, nullptr);
  // The caller receives the reference and must release it. When element is null the reference is
  // dropped on return.
  if (SUCCEEDED(result) && element) *element = ownedMade.release();
  return result;
}

HRESULT CPrintSchemaDom::CreateFeature(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element) {
  return CreateNamed(parent, u"Feature", ns, name, element);
}

HRESULT CPrintSchemaDom::CreateProperty(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element) {
  return CreateNamed(parent, u"Property", ns, name, element);
}

HRESULT CPrintSchemaDom::CreateScoredProperty(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name,
                                              IXMLDOMElement** element) {
  if (element) *element = nullptr;
  // Stricter than CreateFeature and CreateProperty: a scored property never falls back to the
  // root, and its namespace must be given.
  if (!parent || !ns) return E_INVALIDARG;
  return CreateNamed(parent, u"ScoredProperty", ns, name, element);
}

HRESULT CPrintSchemaDom::CreateOption(IXMLDOMElement* parent, LPCWSTR nameNs, LPCWSTR name, LPCWSTR constrainedNs,
                                      LPCWSTR constrained, IXMLDOMElement** element) {
  if (element) *element = nullptr;
  if (!parent) return E_INVALIDARG;
  IXMLDOMElement* made = nullptr;
  HRESULT result = CreateElement(parent, kPrintSchemaFrameworkNs, u"Option", &made);
  if (FAILED(result)) return result;
  ComRef<IXMLDOMElement> ownedMade(made);
  // An option may have neither attribute. When setting "name" fails, "constrained" is not tried
  // and the first error is returned.
  if (name) result = SetQNameAttribute(made, nullptr, kName, nameNs, name, nullptr);
  if (SUCCEEDED(result) && constrained)
    result = SetQNameAttribute(made, nullptr, u"constrained", constrainedNs, constrained, nullptr);
  if (SUCCEEDED(result) && element) *element = ownedMade.release();
  return result;
}

HRESULT CPrintSchemaDom::CreateValue(IXMLDOMElement* parent, LPCWSTR typeNs, LPCWSTR typeName, LPCWSTR text,
                                     IXMLDOMElement** element) {
  if (element) *element = nullptr;
  if (!parent || !text) return E_INVALIDARG;
  IXMLDOMElement* made = nullptr;
  HRESULT result = CreateElement(parent, kPrintSchemaFrameworkNs, u"Value", &made);
  if (FAILED(result)) return result;
  ComRef<IXMLDOMElement> ownedMade(made);
  // The type attribute needs both parts; with either one null the value is left untyped, and that
  // is no error.
  if (typeNs && typeName) result = SetQNameAttribute(made, kXmlSchemaInstanceNs, u"type", typeNs, typeName, nullptr);
  const BstrRef content(SysAllocString(text));
  // A null BSTR here means the allocation failed, because text was checked above. An earlier error
  // is kept rather than overwritten.
  if (SUCCEEDED(result)) result = content ? made->put_text(content.get()) : E_OUTOFMEMORY;
  if (SUCCEEDED(result) && element) *element = ownedMade.release();
  return result;
}

HRESULT CPrintSchemaDom::CreateIntegerValue(IXMLDOMElement* parent, LPCWSTR typeNs, LPCWSTR typeName, LONG value,
                                            IXMLDOMElement** element) {
  if (element) *element = nullptr;
  BSTR text = nullptr;
  // The locale flag keeps the user's own regional overrides out of the text, so -5 becomes "-5"
  // whatever negative sign the user has set.
  const HRESULT converted = VarBstrFromI4(value, LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &text);
  if (FAILED(converted)) return converted;
  const BstrRef ownedText(text);
  // CreateValue makes its own copy of the text, so ownedText may free this one on return.
  return CreateValue(parent, typeNs, typeName, text, element);
}

HRESULT CPrintSchemaDom::FindNamed(IXMLDOMElement* parent, LPCWSTR kind, LPCWSTR ns, LPCWSTR name,
                                   IXMLDOMElement** element) {
  if (element) *element = nullptr;
  // Unlike in the create methods, element is required here, since the found element is the whole
  // answer.
  if (!ns || !name || !element) return E_INVALIDARG;
  BSTR wanted = nullptr;
  // The name is compared as one qualified text, so the namespace must first be turned into the
  // form MakeQName gives it.
  HRESULT result = MakeQName(ns, name, &wanted);
  if (FAILED(result)) return result;
  const BstrRef ownedWanted(wanted);
  IXMLDOMNodeList* list = nullptr;
  result = GetElementsByTagName(parent, kPrintSchemaFrameworkNs, kind, &list);
  if (FAILED(result)) return result;
  const ComRef<IXMLDOMNodeList> ownedList(list);
  // No match gives S_FALSE, which SUCCEEDED accepts; callers have to compare with S_OK or test the
  // element.
  return FindElementByAttribute(list, kName, wanted, element);
}

HRESULT CPrintSchemaDom::FindFeature(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element) {
  return FindNamed(parent, u"Feature", ns, name, element);
}

HRESULT CPrintSchemaDom::FindProperty(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element) {
  return FindNamed(parent, u"Property", ns, name, element);
}

HRESULT CPrintSchemaDom::FindOption(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element) {
  if (element) *element = nullptr;
  // A null parent is refused here and in FindScoredProperty, while FindFeature and FindProperty
  // pass it on to the search.
  if (!parent) return E_INVALIDARG;
  return FindNamed(parent, u"Option", ns, name, element);
}

HRESULT CPrintSchemaDom::FindScoredProperty(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name,
                                            IXMLDOMElement** element) {
  if (element) *element = nullptr;
  if (!parent) return E_INVALIDARG;
  return FindNamed(parent, u"ScoredProperty", ns, name, element);
}

HRESULT CPrintSchemaDom::GetFirstOption(IXMLDOMElement* parent, IXMLDOMElement** element) {
  // Goes by position and ignores the name, so an option without a "name" attribute can be found
  // too.
  return GetElementByIndex(parent, kPrintSchemaFrameworkNs, u"Option", 0, element);
}

HRESULT CPrintSchemaDom::GetFirstValue(IXMLDOMElement* parent, IXMLDOMElement** element) {
  return GetElementByIndex(parent, kPrintSchemaFrameworkNs, u"Value", 0, element);
}

}  // namespace Qvpf
