// COM references that release themselves, and XML documents of the
// platform's DOM made from text or from a fixture file.
#pragma once

#include <memory>
#include <string>

#include <win/msxml6.h>
#include <win/oleauto.h>

namespace qvtest {

template <typename T>
struct ComReleaser {
  void operator()(T* object) const { object->Release(); }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComReleaser<T>>;

struct BstrFree {
  void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using OwnedBstr = std::unique_ptr<OLECHAR, BstrFree>;

OwnedBstr MakeBstr(const std::u16string& text);
// The string's whole stored text, then frees it.
std::u16string TakeBstr(BSTR text);

// A document of CLSID_DOMDocument60 holding the text parsed (the calling
// thread's COM initialised); a test failure and null when it does not parse.
ComPtr<IXMLDOMDocument2> LoadXmlDocument(const std::string& utf8);
// The same from a UTF-8 file.
ComPtr<IXMLDOMDocument2> LoadXmlFile(const std::string& path);

// The node's XML text.
std::u16string XmlOf(IXMLDOMNode* node);
// How many descendants of the document element carry the qualified name.
long CountTagged(IXMLDOMDocument2* document, const std::u16string& name);

}  // namespace qvtest
