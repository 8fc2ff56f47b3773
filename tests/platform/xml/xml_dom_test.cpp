// The XML DOM: parsing, namespaces in scope, selection by qualified names,
// and nodes made, moved and taken out while objects refer to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/msxml6.h>
#include <win/objbase.h>

#include "support/xml_documents.h"

namespace {

using qvtest::ComPtr;
using qvtest::MakeBstr;
using qvtest::TakeBstr;
using qvtest::XmlOf;

// Loads XML through the DOM's COM interfaces, selects, makes, moves and removes nodes, and
// compares what is left as XML text or as attribute values. The fixture's helpers check each
// call's result and hand the pointer it gives to a ComPtr. The tests of selecting and changing
// nodes share this document: its prefixes p and x both stand for urn:p, so a search by prefix and
// a search by namespace would give different answers. The name attributes 1 to 4 number the F
// elements in document order, with 2 nested inside 1, and p:G has none.
constexpr char kNested[] = R"(<p:root xmlns:p="urn:p" xmlns:x="urn:p" xmlns="urn:d" xmlns:xsi="urn:xsi">)"
                           R"(<p:F name="1"><p:F name="2"/></p:F><x:F name="3"/><p:G/><p:F name="4"/></p:root>)";

class XmlDom : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  // The tests keep their ComPtrs in local variables, so these are gone before COM is closed here.
  // A pointer held in the fixture would outlive it.
  void TearDown() override { CoUninitialize(); }

  // Gives a second reference to the same object under another interface. When the query fails, out
  // stays null and the result is empty, so a later use must expect that.
  template <typename T>
  static ComPtr<T> As(IUnknown* object, REFIID iid) {
    void* out = nullptr;
    EXPECT_EQ(object->QueryInterface(iid, &out), S_OK);
    return ComPtr<T>(static_cast<T*>(out));
  }
  static ComPtr<IXMLDOMElement> Root(IXMLDOMDocument2* document) {
    IXMLDOMElement* root = nullptr;
    EXPECT_EQ(document->get_documentElement(&root), S_OK);
    return ComPtr<IXMLDOMElement>(root);
  }
  // Finds descendants at any depth, but not the parent itself.
  static ComPtr<IXMLDOMNodeList> Tagged(IXMLDOMElement* parent, const std::u16string& name) {
    IXMLDOMNodeList* list = nullptr;
    EXPECT_EQ(parent->getElementsByTagName(MakeBstr(name).get(), &list), S_OK);
    return ComPtr<IXMLDOMNodeList>(list);
  }
  // Expects the item to exist. A test that looks past the end calls get_item itself, since S_FALSE
  // would count as a failure here.
  static ComPtr<IXMLDOMNode> Item(IXMLDOMNodeList* list, LONG index) {
    IXMLDOMNode* item = nullptr;
    EXPECT_EQ(list->get_item(index, &item), S_OK);
    return ComPtr<IXMLDOMNode>(item);
  }
  static std::u16string Text(IXMLDOMNode* node) {
    BSTR text = nullptr;
    EXPECT_EQ(node->get_text(&text), S_OK);
    return TakeBstr(text);
  }
  static std::u16string AttributeText(IXMLDOMElement* element, const std::u16string& name) {
    IXMLDOMAttribute* attribute = nullptr;
    if (element->getAttributeNode(MakeBstr(name).get(), &attribute) != S_OK) return u"<none>";
    const ComPtr<IXMLDOMAttribute> owned(attribute);
    return Text(attribute);
  }
  // The "name" attribute of each item.
  static std::vector<std::u16string> Names(IXMLDOMNodeList* list) {
    std::vector<std::u16string> names;
    LONG length = 0;
    EXPECT_EQ(list->get_length(&length), S_OK);
    for (LONG i = 0; i < length; ++i) {
      const ComPtr<IXMLDOMNode> item = Item(list, i);
      // The ComPtr made by As lasts until the end of the statement, so the plain pointer taken
      // from it is still good while the attribute is read.
      names.push_back(AttributeText(As<IXMLDOMElement>(item.get(), IID_IXMLDOMElement).get(), u"name"));
    }
    return names;
  }
  // The expected result is a parameter so that refused calls can go through the same helper; those
  // callers drop the returned pointer.
  static ComPtr<IXMLDOMNode> Create(IXMLDOMDocument2* document, DOMNodeType type, const std::u16string& name,
                                    const std::u16string& uri, HRESULT expected = S_OK) {
    VARIANT kind;
    VariantInit(&kind);
    // createNode takes the node type as a variant, so the enumeration value is stored as a 32-bit
    // integer.
    kind.vt = VT_I4;
    kind.lVal = type;
    IXMLDOMNode* node = nullptr;
    EXPECT_EQ(document->createNode(kind, MakeBstr(name).get(), MakeBstr(uri).get(), &node), expected) << "name";
    return ComPtr<IXMLDOMNode>(node);
  }
  static ComPtr<IXMLDOMDocument2> EmptyDocument() {
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2, &object),
              S_OK);
    return ComPtr<IXMLDOMDocument2>(static_cast<IXMLDOMDocument2*>(object));
  }
  static ComPtr<IMXNamespaceManager> Manager() {
    void* object = nullptr;
    EXPECT_EQ(
        CoCreateInstance(CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER, IID_IMXNamespaceManager, &object),
        S_OK);
    return ComPtr<IMXNamespaceManager>(static_cast<IMXNamespaceManager*>(object));
  }
};

TEST_F(XmlDom, LoadsOnlyWellFormedTextWithoutADocumentType) {
  // The refused texts are of two kinds: not well formed, or with a document type, even a harmless
  // one. In the last, a is 8 letters, b 64, c 512 and d 4096, so three uses of d would grow to
  // 12288 letters.
  const struct {
    const char* text;
    bool loads;
  } cases[] = {
      {R"(<?xml version="1.0" encoding="UTF-16"?><a b="1">x &amp; y</a>)", true},
      {"<a>", false},
      {"", false},
      {"<a/><b/>", false},
      {R"(<!DOCTYPE a [<!ENTITY e "inner">]><a>&e;</a>)", false},
      {R"(<!DOCTYPE a [<!ENTITY e SYSTEM "file:///etc/hostname">]><a>&e;</a>)", false},
      {R"(<!DOCTYPE a SYSTEM "http://127.0.0.1:9/a.dtd"><a/>)", false},
      {R"(<!DOCTYPE a [<!ENTITY a "aaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">)"
       R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;">]><a>&d;&d;&d;</a>)",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new document for each case, so no root from an earlier text can be mistaken for this
    // one's.
    const ComPtr<IXMLDOMDocument2> document = EmptyDocument();
    const std::string text = c.text;
    // Widening byte by byte works because the texts are plain ASCII. The result is 16-bit text,
    // which agrees with the UTF-16 declaration in the first case.
    const std::u16string wide(text.begin(), text.end());
    // Starts as true so that a failed load has to write false itself.
    VARIANT_BOOL loaded = VARIANT_TRUE;
    // Text that cannot be parsed is S_FALSE, which SUCCEEDED() accepts, so callers have to compare
    // with S_OK or look at the flag.
    EXPECT_EQ(document->loadXML(MakeBstr(wide).get(), &loaded), c.loads ? S_OK : S_FALSE);
    EXPECT_EQ(loaded, c.loads ? VARIANT_TRUE : VARIANT_FALSE);
    // A junk value shows that the call clears the pointer when there is no root. It must be
    // cleared before the ComPtr below takes it, or the junk address would be released.
    IXMLDOMElement* root = reinterpret_cast<IXMLDOMElement*>(0x1);
    EXPECT_EQ(document->get_documentElement(&root), c.loads ? S_OK : S_FALSE);
    const ComPtr<IXMLDOMElement> owned(root);
    if (root) {
      EXPECT_EQ(Text(root), u"x & y");
    }
  }
}

TEST_F(XmlDom, NamespaceManagerAnswersTheDeclarationsInScope) {
  const ComPtr<IXMLDOMDocument2> document = qvtest::LoadXmlDocument(
      R"(<p:root xmlns:p="urn:p" xmlns="urn:d" xmlns:q="urn:q"><p:child xmlns:q="urn:q2" xmlns:r="urn:r"/></p:root>)");
  ASSERT_NE(document, nullptr);
  const ComPtr<IXMLDOMElement> root = Root(document.get());
  const ComPtr<IXMLDOMNode> child = Item(Tagged(root.get(), u"p:child").get(), 0);
  const ComPtr<IMXNamespaceManager> manager = Manager();

  // On input count is the buffer's size in characters, and index 0 asks for the first matching
  // prefix. Failure becomes "<fail>", which no prefix or address can be mistaken for.
  auto prefix_of = [&](const char16_t* uri) -> std::u16string {
    WCHAR buffer[16] = {};
    INT count = 16;
    if (manager->getPrefix(uri, 0, buffer, &count) != S_OK) return u"<fail>";
    return buffer;
  };
  auto uri_of = [&](const char16_t* prefix) -> std::u16string {
    WCHAR buffer[16] = {};
    INT count = 16;
    if (manager->getURI(prefix, nullptr, buffer, &count) != S_OK) return u"<fail>";
    return buffer;
  };
  // The count is required even when no buffer is given, as it is the only way to report the
  // length.
  EXPECT_EQ(manager->getURI(u"p", nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(prefix_of(u"urn:p"), u"<fail>");  // nothing pushed yet
  // VARIANT_TRUE takes in the declarations of the node's ancestors as well as its own.
  ASSERT_EQ(manager->pushNodeContext(root.get(), VARIANT_TRUE), S_OK);
  EXPECT_EQ(prefix_of(u"urn:p"), u"p");
  EXPECT_EQ(prefix_of(u"urn:d"), u"");
  EXPECT_EQ(prefix_of(u"urn:r"), u"<fail>");  // declared below the root
  EXPECT_EQ(uri_of(u"q"), u"urn:q");
  ASSERT_EQ(manager->pushNodeContext(child.get(), VARIANT_TRUE), S_OK);
  EXPECT_EQ(uri_of(u"q"), u"urn:q2");
  // The child gives q a new meaning, so no prefix in scope leads to urn:q any more, though the
  // root still declares it.
  EXPECT_EQ(prefix_of(u"urn:q"), u"<fail>");  // hidden by the nearer declaration
  EXPECT_EQ(prefix_of(u"urn:p"), u"p");
  // VARIANT_FALSE takes the child's own declarations alone, q and r. This context also hides the
  // ones pushed earlier, which is why urn:p is not found.
  ASSERT_EQ(manager->pushNodeContext(child.get(), VARIANT_FALSE), S_OK);
  EXPECT_EQ(prefix_of(u"urn:p"), u"<fail>");
  EXPECT_EQ(prefix_of(u"urn:r"), u"r");
  EXPECT_EQ(manager->popContext(), S_OK);
  // Two pops remove both contexts of the child, and the root's is on top again, so q means urn:q.
  EXPECT_EQ(manager->popContext(), S_OK);
  EXPECT_EQ(uri_of(u"q"), u"urn:q");
  WCHAR buffer[16] = {};
  INT count = 16;
  // With a node given, its own scope is searched and not the pushed contexts: only the root's is
  // left there, and it has no r.
  EXPECT_EQ(manager->getURI(u"r", child.get(), buffer, &count), S_OK);  // a node's own scope
  EXPECT_EQ(std::u16string(buffer), u"urn:r");

  // The length first, then the text.
  count = 0;
  EXPECT_EQ(manager->getPrefix(u"urn:p", 0, nullptr, &count), S_OK);
  // The count includes the terminator: "p" takes 2 characters.
  EXPECT_EQ(count, 2);
  count = 1;
  // Room for 1 is too little, and the count comes back as 2, so a caller can make a larger buffer
  // and try again.
  EXPECT_EQ(manager->getPrefix(u"urn:p", 0, buffer, &count), E_OUTOFMEMORY);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(manager->popContext(), S_OK);
  // Three contexts were pushed and three are now popped, so a fourth pop has nothing to remove.
  EXPECT_EQ(manager->popContext(), E_FAIL);
}

TEST_F(XmlDom, SelectsDescendantsByQualifiedNameInDocumentOrder) {
  const ComPtr<IXMLDOMDocument2> document = qvtest::LoadXmlDocument(kNested);
  ASSERT_NE(document, nullptr);
  const ComPtr<IXMLDOMElement> root = Root(document.get());
  // Element 3 is missing because it is written x:F. The prefix as written decides, not the
  // namespace the two share.
  EXPECT_EQ(Names(Tagged(root.get(), u"p:F").get()), (std::vector<std::u16string>{u"1", u"2", u"4"}));
  EXPECT_EQ(Names(Tagged(root.get(), u"x:F").get()), (std::vector<std::u16string>{u"3"}));
  EXPECT_EQ(Names(Tagged(root.get(), u"F").get()), (std::vector<std::u16string>{}));
  // All five descendants in document order: 2 comes straight after its parent 1, and p:G has no
  // name.
  EXPECT_EQ(Names(Tagged(root.get(), u"*").get()), (std::vector<std::u16string>{u"1", u"2", u"3", u"<none>", u"4"}));
  const ComPtr<IXMLDOMNode> first = Item(Tagged(root.get(), u"p:F").get(), 0);
  // The search starts below the element, so 1 does not find itself.
  EXPECT_EQ(Names(Tagged(As<IXMLDOMElement>(first.get(), IID_IXMLDOMElement).get(), u"p:F").get()),
            (std::vector<std::u16string>{u"2"}));

  const ComPtr<IXMLDOMNodeList> list = Tagged(root.get(), u"p:G");
  IXMLDOMNode* past = reinterpret_cast<IXMLDOMNode*>(0x1);
  // Index 1 is just past a list of one. That is S_FALSE with a null item, not an error.
  EXPECT_EQ(list->get_item(1, &past), S_FALSE);
  EXPECT_EQ(past, nullptr);
  IXMLDOMNamedNodeMap* attributes = nullptr;
  ASSERT_EQ(first->get_attributes(&attributes), S_OK);
  const ComPtr<IXMLDOMNamedNodeMap> owned_attributes(attributes);
  IXMLDOMNode* named = nullptr;
  ASSERT_EQ(attributes->getNamedItem(MakeBstr(u"name").get(), &named), S_OK);
  EXPECT_EQ(Text(ComPtr<IXMLDOMNode>(named).get()), u"1");
  // The same variable still holds the address of the first attribute, so the null checked next
  // proves that the call overwrote it.
  EXPECT_EQ(attributes->getNamedItem(MakeBstr(u"other").get(), &named), S_FALSE);
  EXPECT_EQ(named, nullptr);
}

TEST_F(XmlDom, MadeElementsTakeThePrefixTheDocumentDeclares) {
  const ComPtr<IXMLDOMDocument2> document = qvtest::LoadXmlDocument(kNested);
  ASSERT_NE(document, nullptr);
  const ComPtr<IXMLDOMElement> root = Root(document.get());
  const struct {
    std::u16string name;
    std::u16string uri;
    std::u16string xml;
  } cases[] = {
      {u"p:New", u"urn:p", u"<p:New/>"},
      {u"New", u"urn:d", u"<New/>"},
      {u"z:New", u"urn:z", uR"(<z:New xmlns:z="urn:z"/>)"},
      {u"Bare", u"", u"<Bare/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.name.begin(), c.name.end()));
    const ComPtr<IXMLDOMNode> made = Create(document.get(), NODE_ELEMENT, c.name, c.uri);
    ASSERT_NE(made, nullptr);
    // The element is attached before its text is read, so the root's declarations apply: p:New
    // needs none of its own, while z is unknown there and has to be declared on the element.
    ASSERT_EQ(root->appendChild(made.get(), nullptr), S_OK);
    EXPECT_EQ(XmlOf(made.get()), c.xml);
    BSTR uri = nullptr;
    EXPECT_EQ(made->get_namespaceURI(&uri), S_OK);
    EXPECT_EQ(TakeBstr(uri), c.uri);
  }
  // Only the first case made a p:New; the plain New and z:New must not be counted.
  EXPECT_EQ(qvtest::CountTagged(document.get(), u"p:New"), 1);
  Create(document.get(), NODE_TEXT, u"t", u"", E_INVALIDARG);
  Create(document.get(), NODE_ELEMENT, u"", u"urn:p", E_INVALIDARG);
  Create(document.get(), NODE_ELEMENT, u"z:New", u"", E_INVALIDARG);
}

TEST_F(XmlDom, RemovedNodesLiveOnWhileReferenced) {
  // Neither this pointer nor root is const, because both are let go before the test ends.
  ComPtr<IXMLDOMDocument2> document = qvtest::LoadXmlDocument(kNested);
  ASSERT_NE(document, nullptr);
  ComPtr<IXMLDOMElement> root = Root(document.get());
  const ComPtr<IXMLDOMNodeList> features = Tagged(root.get(), u"p:F");
  const ComPtr<IXMLDOMNode> outer = Item(features.get(), 0);
  const ComPtr<IXMLDOMNode> nested = Item(features.get(), 1);

  // Removal works on direct children only; element 2 sits inside element 1.
  EXPECT_EQ(root->removeChild(nested.get(), nullptr), E_INVALIDARG);  // not the root's child
  IXMLDOMNode* removed = nullptr;
  ASSERT_EQ(root->removeChild(outer.get(), &removed), S_OK);
  // The call hands back the very node that was passed in, with a reference of its own, which the
  // temporary ComPtr releases.
  EXPECT_EQ(ComPtr<IXMLDOMNode>(removed).get(), outer.get());
  // Element 2 left together with its parent, so just 4 remains in the root.
  EXPECT_EQ(Names(Tagged(root.get(), u"p:F").get()), (std::vector<std::u16string>{u"4"}));
  EXPECT_EQ(root->removeChild(outer.get(), nullptr), E_INVALIDARG);

  // Back in, at the end.
  ASSERT_EQ(root->appendChild(outer.get(), nullptr), S_OK);
  // Appending puts the node last, and its nested child comes along: 4, then 1 and 2.
  EXPECT_EQ(Names(Tagged(root.get(), u"p:F").get()), (std::vector<std::u16string>{u"4", u"1", u"2"}));
  ASSERT_EQ(root->removeChild(outer.get(), nullptr), S_OK);

  // The document goes; the nodes taken out of it stay readable.
  root.reset();
  document.reset();
  // Only outer, nested and the node list are still held here. They have to keep the removed nodes
  // alive without help from the document pointer.
  EXPECT_EQ(XmlOf(outer.get()), uR"(<p:F name="1"><p:F name="2"/></p:F>)");
  EXPECT_EQ(XmlOf(nested.get()), uR"(<p:F name="2"/>)");
}

TEST_F(XmlDom, AppendingRefusesCyclesAndForeignNodes) {
  const ComPtr<IXMLDOMDocument2> document = qvtest::LoadXmlDocument(kNested);
  const ComPtr<IXMLDOMDocument2> other = qvtest::LoadXmlDocument("<o/>");
  ASSERT_NE(document, nullptr);
  ASSERT_NE(other, nullptr);
  const ComPtr<IXMLDOMElement> root = Root(document.get());
  const ComPtr<IXMLDOMNode> outer = Item(Tagged(root.get(), u"p:F").get(), 0);
  const ComPtr<IXMLDOMNode> nested = Item(Tagged(root.get(), u"p:F").get(), 1);
  // The root and element 1 both contain element 2, so either append would make a node its own
  // descendant. Appending a node to itself, below, is the shortest such loop.
  EXPECT_EQ(nested->appendChild(root.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(nested->appendChild(outer.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(outer->appendChild(outer.get(), nullptr), E_INVALIDARG);
  // A node belongs to the document that made it and is not taken over by appending. The check at
  // the end shows that the other document kept its root.
  EXPECT_EQ(root->appendChild(Root(other.get()).get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(root->appendChild(nullptr, nullptr), E_INVALIDARG);
  // A document has one root element. The node itself is fine, so the answer is E_FAIL and not
  // E_INVALIDARG.
  EXPECT_EQ(document->appendChild(Create(document.get(), NODE_ELEMENT, u"p:Second", u"urn:p").get(), nullptr), E_FAIL);
  EXPECT_EQ(XmlOf(Root(other.get()).get()), u"<o/>");
}

TEST_F(XmlDom, AttributesAreSetReplacedAndFoundByQualifiedName) {
  const ComPtr<IXMLDOMDocument2> document = qvtest::LoadXmlDocument(kNested);
  ASSERT_NE(document, nullptr);
  const ComPtr<IXMLDOMElement> root = Root(document.get());
  const ComPtr<IXMLDOMElement> element =
      As<IXMLDOMElement>(Create(document.get(), NODE_ELEMENT, u"p:Value", u"urn:p").get(), IID_IXMLDOMElement);
  ASSERT_EQ(root->appendChild(element.get(), nullptr), S_OK);

  // The name has no prefix, only the namespace. The attribute takes xsi from the root's
  // declaration, as the text xsi:type below shows.
  const ComPtr<IXMLDOMNode> type = Create(document.get(), NODE_ATTRIBUTE, u"type", u"urn:xsi");
  ASSERT_NE(type, nullptr);
  ASSERT_EQ(type->put_text(MakeBstr(u"p:string").get()), S_OK);
  const ComPtr<IXMLDOMAttribute> type_attribute = As<IXMLDOMAttribute>(type.get(), IID_IXMLDOMAttribute);
  // A junk start value proves that the call writes null when there was nothing to replace.
  IXMLDOMAttribute* replaced = reinterpret_cast<IXMLDOMAttribute*>(0x1);
  ASSERT_EQ(element->setAttributeNode(type_attribute.get(), &replaced), S_OK);
  EXPECT_EQ(replaced, nullptr);
  EXPECT_EQ(XmlOf(element.get()), uR"(<p:Value xsi:type="p:string"/>)");
  EXPECT_EQ(AttributeText(element.get(), u"xsi:type"), u"p:string");

  // A second one of the same name replaces the first, which lives on.
  const ComPtr<IXMLDOMAttribute> second =
      As<IXMLDOMAttribute>(Create(document.get(), NODE_ATTRIBUTE, u"xsi:type", u"urn:xsi").get(), IID_IXMLDOMAttribute);
  ASSERT_EQ(second->put_text(MakeBstr(u"p:integer").get()), S_OK);
  // The attribute is matched by its qualified name, so the one made as plain "type" is replaced by
  // this one made as "xsi:type".
  ASSERT_EQ(element->setAttributeNode(second.get(), &replaced), S_OK);
  ASSERT_NE(replaced, nullptr);
  // The replaced attribute is off the element but still has its old value, since the caller holds
  // a reference to it.
  EXPECT_EQ(Text(ComPtr<IXMLDOMAttribute>(replaced).get()), u"p:string");
  EXPECT_EQ(XmlOf(element.get()), uR"(<p:Value xsi:type="p:integer"/>)");
  // An attribute can sit on one element at a time, and this one is still on the p:Value element.
  EXPECT_EQ(root->setAttributeNode(second.get(), nullptr), E_INVALIDARG);  // another element's

  const ComPtr<IXMLDOMAttribute> name =
      As<IXMLDOMAttribute>(Create(document.get(), NODE_ATTRIBUTE, u"name", u"").get(), IID_IXMLDOMAttribute);
  ASSERT_EQ(name->put_text(MakeBstr(u"a < b").get()), S_OK);
  ASSERT_EQ(element->setAttributeNode(name.get(), nullptr), S_OK);
  EXPECT_EQ(AttributeText(element.get(), u"name"), u"a < b");
  // The unqualified name does not find xsi:type, although the local name is the same.
  EXPECT_EQ(AttributeText(element.get(), u"type"), u"<none>");
  // An attribute in a namespace needs a prefix to be written with. None is given and none is
  // declared for this one, so it cannot be made.
  Create(document.get(), NODE_ATTRIBUTE, u"type", u"urn:undeclared", E_FAIL);
}

TEST_F(XmlDom, NewTextLeavesTheOldChildrenReadable) {
  const ComPtr<IXMLDOMDocument2> document = qvtest::LoadXmlDocument(kNested);
  ASSERT_NE(document, nullptr);
  const ComPtr<IXMLDOMElement> root = Root(document.get());
  const ComPtr<IXMLDOMNode> outer = Item(Tagged(root.get(), u"p:F").get(), 0);
  // Fetched before the text changes, because afterwards this element can no longer be reached
  // through the tree.
  const ComPtr<IXMLDOMNode> nested = Item(Tagged(root.get(), u"p:F").get(), 1);
  ASSERT_EQ(outer->put_text(MakeBstr(u"5 & 6").get()), S_OK);
  // The plain "&" is escaped when written out and comes back unescaped from Text. The name
  // attribute stays, as only the children are replaced.
  EXPECT_EQ(XmlOf(outer.get()), uR"(<p:F name="1">5 &amp; 6</p:F>)");
  EXPECT_EQ(Text(outer.get()), u"5 & 6");
  // Element 2 was dropped by put_text, but the reference taken earlier keeps it whole.
  EXPECT_EQ(XmlOf(nested.get()), uR"(<p:F name="2"/>)");
  // Text can be set on an element but not on the document node itself.
  EXPECT_EQ(document->put_text(MakeBstr(u"x").get()), E_FAIL);
}

}  // namespace
