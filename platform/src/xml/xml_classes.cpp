// The DOM's creatable classes, which CoCreateInstance serves as the system
// serves its own XML classes.
#include "xml/xml_classes.h"

#include <new>

#include "xml/dom_document.h"
#include "xml/namespace_manager.h"

namespace qvplat {

namespace {

struct XmlClass {
  const CLSID* clsid;
  IUnknown* (*make)();  // null when memory runs out
};

constexpr XmlClass kXmlClasses[] = {
    {&CLSID_DOMDocument60,
     []() -> IUnknown* { return static_cast<IXMLDOMDocument2*>(new (std::nothrow) DomDocument); }},
    {&CLSID_MXNamespaceManager60, []() -> IUnknown* { return new (std::nothrow) NamespaceManager; }},
};

}  // namespace

HRESULT CreateXmlObject(REFCLSID clsid, REFIID iid, void** object) {
  *object = nullptr;
  for (const XmlClass& entry : kXmlClasses) {
    if (!IsEqualGUID(clsid, *entry.clsid)) continue;
    IUnknown* made = entry.make();
    if (!made) return E_OUTOFMEMORY;
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
  }
  return REGDB_E_CLASSNOTREG;
}

}  // namespace qvplat
