// The PrintSchema layer of the XML helper: features, options, properties,
// scored properties and values made and found by their "name" in print
// tickets and capabilities documents.
#pragma once

#include "framework/devmode/print_schema/xml_dom.h"

namespace Qvpf {

// The published namespaces of the PrintSchema framework and keywords and of
// XML Schema and its instances.
inline constexpr WCHAR kPrintSchemaFrameworkNs[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr WCHAR kPrintSchemaKeywordsNs[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr WCHAR kXmlSchemaNs[] = u"http://www.w3.org/2001/XMLSchema";
inline constexpr WCHAR kXmlSchemaInstanceNs[] = u"http://www.w3.org/2001/XMLSchema-instance";

// Elements are of the framework namespace; their "name" and "constrained"
// attributes carry no prefix, as PrintSchema writes them. A find answers
// S_FALSE and hands out nothing when nothing matches.
class CPrintSchemaDom : public CXmlDom {
 public:
  ~CPrintSchemaDom() override = default;

  // A "Feature" or "Property" below the parent (or the root) named by the
  // qualified name.
  virtual HRESULT CreateFeature(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
  // An "Option", with "name" and "constrained" for those given.
  virtual HRESULT CreateOption(IXMLDOMElement* parent, LPCWSTR nameNs, LPCWSTR name, LPCWSTR constrainedNs,
                               LPCWSTR constrained, IXMLDOMElement** element);
  virtual HRESULT CreateProperty(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
  virtual HRESULT CreateScoredProperty(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
  // A "Value" of the integer's signed decimal text.
  virtual HRESULT CreateIntegerValue(IXMLDOMElement* parent, LPCWSTR typeNs, LPCWSTR typeName, LONG value,
                                     IXMLDOMElement** element);
  // A "Value" of the text, typed by the qualified type name when both type
  // parts are given.
  virtual HRESULT CreateValue(IXMLDOMElement* parent, LPCWSTR typeNs, LPCWSTR typeName, LPCWSTR text,
                              IXMLDOMElement** element);
  // The first descendant (any depth, document order) of the kind whose
  // "name" is the qualified name.
  virtual HRESULT FindFeature(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
  virtual HRESULT FindOption(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
  virtual HRESULT GetFirstOption(IXMLDOMElement* parent, IXMLDOMElement** element);
  virtual HRESULT FindProperty(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
  virtual HRESULT FindScoredProperty(IXMLDOMElement* parent, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
  virtual HRESULT GetFirstValue(IXMLDOMElement* parent, IXMLDOMElement** element);

 private:
  HRESULT CreateNamed(IXMLDOMElement* parent, LPCWSTR kind, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
  HRESULT FindNamed(IXMLDOMElement* parent, LPCWSTR kind, LPCWSTR ns, LPCWSTR name, IXMLDOMElement** element);
};

}  // namespace Qvpf
