/*
 * Parses UTF-8 text or files into DOM documents and reads back their XML and element counts. Text
 * is widened to UTF-16 and passed as a BSTR, and the references and strings that come back are put
 * under owners that free them.
 */
#include "support/xml_documents.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <win/objbase.h>
#include <win/winnls.h>

namespace qvtest {

namespace {

std::u16string Widen(const std::string& utf8) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered before the
  // call.
  if (utf8.empty()) return {};
  // The first call only measures and the second fills. With the byte count given, no terminating
  // null is counted: the two bytes of "é" become one unit.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(length), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

}  // namespace

OwnedBstr MakeBstr(const std::u16string& text) {
  return OwnedBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

std::u16string TakeBstr(BSTR text) {
  const OwnedBstr owned(text);
  // The stored length is used, so nulls inside the text are kept. A null BSTR has length 0 and
  // gives an empty string. The owner frees the BSTR only after the copy is made.
  return std::u16string(text ? text : u"", SysStringLen(text));
}

ComPtr<IXMLDOMDocument2> LoadXmlDocument(const std::string& utf8) {
  void* object = nullptr;
  const HRESULT made =
      CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2, &object);
  EXPECT_EQ(made, S_OK);
  ComPtr<IXMLDOMDocument2> document(static_cast<IXMLDOMDocument2*>(object));
  if (!document) return nullptr;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // The temporary BSTR lives until the end of this statement, so it outlasts the parse.
  EXPECT_EQ(document->loadXML(MakeBstr(Widen(utf8)).get(), &loaded), S_OK) << utf8;
  return loaded == VARIANT_TRUE ? std::move(document) : nullptr;
}

ComPtr<IXMLDOMDocument2> LoadXmlFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  std::ostringstream text;
  text << file.rdbuf();
  return LoadXmlDocument(text.str());
}

std::u16string XmlOf(IXMLDOMNode* node) {
  BSTR xml = nullptr;
  EXPECT_EQ(node->get_xml(&xml), S_OK);
  return TakeBstr(xml);
}

long CountTagged(IXMLDOMDocument2* document, const std::u16string& name) {
  IXMLDOMElement* root = nullptr;
  // Here -1 means the count could not be made, as for a document without a root element, while 0
  // means that nothing carries the name.
  if (document->get_documentElement(&root) != S_OK) return -1;
  // Each reference gets its owner as soon as it arrives, so the early return below releases the
  // root too.
  const ComPtr<IXMLDOMElement> owned_root(root);
  IXMLDOMNodeList* list = nullptr;
  if (root->getElementsByTagName(MakeBstr(name).get(), &list) != S_OK) return -1;
  const ComPtr<IXMLDOMNodeList> owned_list(list);
  LONG length = -1;
  list->get_length(&length);
  return length;
}

}  // namespace qvtest
