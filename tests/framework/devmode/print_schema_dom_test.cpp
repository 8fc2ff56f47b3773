// The PrintSchema document helper over small hand-written tickets and
// capabilities documents, with the core driver's real helper making the
// namespace manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <win/objbase.h>

#include "framework/devmode/print_schema/print_schema_node.h"
#include "support/core_helpers.h"
#include "support/xml_documents.h"

namespace {

using Qvpf::BstrRef;
using Qvpf::CPrintSchemaDom;
using Qvpf::CPrintSchemaFeature;
using Qvpf::CPrintSchemaOption;
using Qvpf::CPrintSchemaProperty;
using Qvpf::CPrintSchemaValue;
using Qvpf::CPrintTicketDocument;
using Qvpf::kPrintSchemaFrameworkNs;
using Qvpf::kPrintSchemaKeywordsNs;
using qvtest::ComPtr;

// The fixtures bind this namespace to different prefixes, qv in capabilities.xml and d in
// other_prefixes.xml, while default_keywords.xml does not declare it.
constexpr WCHAR kDriverNs[] = u"urn:example:qv-driver:printschema";

std::string Fixture(const std::string& name) { return std::string(QV_TEST_FIXTURES) + "/printschema/" + name; }

// Loads a fixture either under the bare DOM helper, with Attach, or under the ticket wrapper, with
// Wrap. Both pass raw pointers to document_ and helper_, which the fixture keeps for the whole
// test; a second call replaces document_.
class PrintSchemaDom : public testing::Test {
 protected:
  // S_OK is required, not just success: S_FALSE would mean that COM was already initialised on
  // this thread, by a call that has not been balanced.
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }

  // A DOM helper attached to the fixture, which stays in document_.
  std::unique_ptr<CPrintSchemaDom> Attach(const std::string& fixture) {
    document_ = qvtest::LoadXmlFile(Fixture(fixture));
    // Null tells the caller that the fixture could not be loaded, so tests check the result before
    // using it.
    if (!document_) return nullptr;
    auto dom = std::make_unique<CPrintSchemaDom>();
    EXPECT_EQ(dom->Attach(document_.get(), helper_.get()), S_OK);
    return dom;
  }
  // The wrapper's constructor returns no result, so unlike Attach there is nothing to check here
  // beyond the loading.
  std::unique_ptr<CPrintTicketDocument> Wrap(const std::string& fixture) {
    document_ = qvtest::LoadXmlFile(Fixture(fixture));
    if (!document_) return nullptr;
    return std::make_unique<CPrintTicketDocument>(document_.get(), helper_.get());
  }
  static std::u16string NameOf(IXMLDOMElement* element) {
    IXMLDOMAttribute* attribute = nullptr;
    // Compared with S_OK because a missing attribute gives S_FALSE, which SUCCEEDED would accept
    // while the pointer is null.
    if (element->getAttributeNode(qvtest::MakeBstr(u"name").get(), &attribute) != S_OK) return u"<none>";
    const ComPtr<IXMLDOMAttribute> owned(attribute);
    BSTR text = nullptr;
    EXPECT_EQ(attribute->get_text(&text), S_OK);
    return qvtest::TakeBstr(text);
  }
  static std::u16string OptionName(CPrintSchemaOption* option) {
    WCHAR buffer[64] = {};
    DWORD count = 64;
    return option && option->GetName(buffer, &count) ? buffer : u"<none>";
  }
  // Text of the whole document, for comparing its state before and after a call.
  std::u16string Xml() { return qvtest::XmlOf(document_.get()); }

  qvtest::UniHelper helper_ = qvtest::MakeUniHelper();
  ComPtr<IXMLDOMDocument2> document_;
};

// A feature is matched by namespace and local name, and the name found shows the prefix the
// document itself uses, or none for a default namespace. S_FALSE means that the namespace is
// declared but the feature is not reached; E_FAIL means that the document does not declare the
// namespace.
TEST_F(PrintSchemaDom, FindsFeaturesByQualifiedNameWhateverThePrefix) {
  const struct {
    const char* fixture;
    const WCHAR* ns;
    const WCHAR* name;
    HRESULT result;
    std::u16string found;
  } cases[] = {
      {"capabilities.xml", kPrintSchemaKeywordsNs, u"PageMediaSize", S_OK, u"psk:PageMediaSize"},
      {"other_prefixes.xml", kPrintSchemaKeywordsNs, u"PageMediaSize", S_OK, u"k:PageMediaSize"},
      {"other_prefixes.xml", kDriverNs, u"JobIsSetByPrintTicket", S_OK, u"d:JobIsSetByPrintTicket"},
      {"default_keywords.xml", kPrintSchemaKeywordsNs, u"JobCopies", S_OK, u"JobCopies"},
      // Any depth, the first in document order.
      {"capabilities.xml", kPrintSchemaKeywordsNs, u"PresentationDirection", S_OK, u"psk:PresentationDirection"},
      {"capabilities.xml", kDriverNs, u"JobIsSetByPrintTicket", S_OK, u"qv:JobIsSetByPrintTicket"},
      {"capabilities.xml", kPrintSchemaKeywordsNs, u"JobCopies", S_FALSE, u""},
      // The walk stops at a feature without a name.
      {"unnamed_feature.xml", kPrintSchemaKeywordsNs, u"JobNUpAllDocumentsContiguously", S_FALSE, u""},
      {"unnamed_feature.xml", kPrintSchemaKeywordsNs, u"PageMediaSize", S_OK, u"psk:PageMediaSize"},
      {"default_keywords.xml", kDriverNs, u"JobIsSetByPrintTicket", E_FAIL, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixture << " case " << (&c - cases));
    const std::unique_ptr<CPrintSchemaDom> dom = Attach(c.fixture);
    ASSERT_NE(dom, nullptr);
    // A pointer that is not null, to prove that the call overwrites its output even when nothing
    // is found. It has to do so before owned takes the pointer over.
    IXMLDOMElement* found = reinterpret_cast<IXMLDOMElement*>(0x1);
    EXPECT_EQ(dom->FindFeature(nullptr, c.ns, c.name, &found), c.result);
    const ComPtr<IXMLDOMElement> owned(found);
    EXPECT_EQ(found != nullptr, c.result == S_OK);
    if (found) {
      EXPECT_EQ(NameOf(found), c.found);
    }
  }
}

// Building a qualified name looks the namespace up among the root's declarations, so the framework
// namespace gives f here and not the usual psf. Without a namespace the name stays bare. An
// undeclared namespace is E_FAIL, whereas a null or overlong name is E_INVALIDARG.
TEST_F(PrintSchemaDom, QualifiedNamesUseTheRootsPrefixes) {
  const std::unique_ptr<CPrintSchemaDom> dom = Attach("other_prefixes.xml");
  ASSERT_NE(dom, nullptr);
  const std::u16string longName(10001, u'a');
  const struct {
    const WCHAR* ns;
    const WCHAR* name;
    HRESULT result;
    std::u16string qname;
  } cases[] = {
      {kPrintSchemaKeywordsNs, u"ISOA4", S_OK, u"k:ISOA4"},
      {kPrintSchemaFrameworkNs, u"Feature", S_OK, u"f:Feature"},
      {nullptr, u"name", S_OK, u"name"},
      {u"urn:undeclared", u"x", E_FAIL, u""},
      {nullptr, longName.c_str(), E_INVALIDARG, u""},
      {kPrintSchemaKeywordsNs, nullptr, E_INVALIDARG, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // Starts as null, so the failing rows, which expect an empty text, also show that no string
    // was made.
    BSTR qname = nullptr;
    EXPECT_EQ(dom->MakeQName(c.ns, c.name, &qname), c.result);
    EXPECT_EQ(qvtest::TakeBstr(qname), c.qname);
  }
  // The split is at the first colon: a:b:c gives a and b:c. Without a colon the prefix is empty
  // and the whole name is the local part.
  const struct {
    const WCHAR* qname;
    std::u16string prefix;
    std::u16string local;
  } parts[] = {{u"k:ISOA4", u"k", u"ISOA4"}, {u"ISOA4", u"", u"ISOA4"}, {u"a:b:c", u"a", u"b:c"}};
  for (const auto& p : parts) {
    BSTR text = nullptr;
    EXPECT_EQ(dom->GetPrefixPart(p.qname, &text), S_OK);
    EXPECT_EQ(qvtest::TakeBstr(text), p.prefix);
    EXPECT_EQ(dom->GetLocalPart(p.qname, &text), S_OK);
    EXPECT_EQ(qvtest::TakeBstr(text), p.local);
  }
  IXMLDOMElement* root = nullptr;
  ASSERT_EQ(dom->GetRootElement(&root), S_OK);
  const ComPtr<IXMLDOMElement> ownedRoot(root);
  LONG count = -1;
  // Counted by namespace and local name below the root, so the f prefix of this document makes no
  // difference.
  EXPECT_EQ(dom->CountElements(root, kPrintSchemaFrameworkNs, u"Option", &count), S_OK);
  EXPECT_EQ(count, 3);
  BSTR ns = nullptr;
  // The opposite direction of MakeQName: the prefix d is resolved at the given element, and the
  // undeclared zz fails.
  EXPECT_EQ(dom->GetNamespaceOfQName(root, u"d:True", &ns), S_OK);
  EXPECT_EQ(qvtest::TakeBstr(ns), kDriverNs);
  EXPECT_EQ(dom->GetNamespaceOfQName(root, u"zz:True", &ns), E_FAIL);
}

// Null arguments are told apart from a document that cannot be used: E_INVALIDARG for the former,
// E_FAIL for one without a root element.
TEST_F(PrintSchemaDom, AttachNeedsADocumentWithARootAndAHelper) {
  CPrintSchemaDom dom;
  const ComPtr<IXMLDOMDocument2> document = qvtest::LoadXmlFile(Fixture("capabilities.xml"));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(dom.Attach(nullptr, helper_.get()), E_INVALIDARG);
  EXPECT_EQ(dom.Attach(document.get(), nullptr), E_INVALIDARG);
  void* object = nullptr;
  // A document that has been created but not loaded has no root element.
  ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2, &object), S_OK);
  const ComPtr<IXMLDOMDocument2> empty(static_cast<IXMLDOMDocument2*>(object));
  EXPECT_EQ(dom.Attach(empty.get(), helper_.get()), E_FAIL);
  // After the failed attempts the helper is still unattached. Asking for the root fails and must
  // clear the output, which starts as a pointer that is not null for that reason.
  IXMLDOMElement* root = reinterpret_cast<IXMLDOMElement*>(0x1);
  EXPECT_EQ(dom.GetRootElement(&root), E_FAIL);
  EXPECT_EQ(root, nullptr);

  // The wrapper of a document without a root does nothing.
  CPrintTicketDocument wrapper(empty.get(), helper_.get());
  // The constructor cannot report the failure, so it shows in the calls that follow: null for a
  // node or a lookup, false for a removal.
  EXPECT_EQ(wrapper.GetNode(), nullptr);
  // Lookups hand over a new object, so even a result expected to be null goes into a unique_ptr.
  EXPECT_EQ(std::unique_ptr<CPrintSchemaFeature>(wrapper.FindFeature(kPrintSchemaKeywordsNs, u"JobCopies")), nullptr);
  EXPECT_FALSE(wrapper.RemoveFeature(kPrintSchemaKeywordsNs, u"JobCopies"));
}

// Follows the option list of one feature from lookup by name, through removal of its first option,
// to the sizes reported for short buffers.
TEST_F(PrintSchemaDom, OptionsByNameOrTheFirst) {
  const std::unique_ptr<CPrintTicketDocument> document = Wrap("capabilities.xml");
  ASSERT_NE(document, nullptr);
  const std::unique_ptr<CPrintSchemaFeature> size(document->FindFeature(kPrintSchemaKeywordsNs, u"PageMediaSize"));
  ASSERT_NE(size, nullptr);
  const std::unique_ptr<CPrintSchemaOption> a4(size->FindOption(kPrintSchemaKeywordsNs, u"ISOA4"));
  EXPECT_EQ(OptionName(a4.get()), u"psk:ISOA4");
  // Another wrapper around the same element as a4, since ISOA4 is the first option.
  const std::unique_ptr<CPrintSchemaOption> first(size->GetFirstOption());
  EXPECT_EQ(OptionName(first.get()), u"psk:ISOA4");
  EXPECT_EQ(std::unique_ptr<CPrintSchemaOption>(size->FindOption(kPrintSchemaKeywordsNs, u"ISOA3")), nullptr);

  BSTR ns = nullptr;
  BSTR local = nullptr;
  // The prefix is resolved to its namespace, so callers can compare names without knowing which
  // prefix the document uses.
  ASSERT_TRUE(a4->GetNameParts(&ns, &local));
  EXPECT_EQ(qvtest::TakeBstr(ns), kPrintSchemaKeywordsNs);
  EXPECT_EQ(qvtest::TakeBstr(local), u"ISOA4");

  // An option named only by its "OptionName" value.
  ASSERT_TRUE(size->RemoveFirstOption());
  const std::unique_ptr<CPrintSchemaOption> postcard(size->GetFirstOption());
  EXPECT_EQ(OptionName(postcard.get()), u"Postcard");
  // Without a name attribute there are no parts to give. Both pointers still hold their old,
  // already released values, so the null checks prove that the call clears them.
  EXPECT_FALSE(postcard->GetNameParts(&ns, &local));
  EXPECT_EQ(ns, nullptr);
  EXPECT_EQ(local, nullptr);

  // A buffer too small says what it takes.
  WCHAR small[4] = {};
  DWORD count = 4;
  EXPECT_FALSE(a4->GetName(small, &count));
  // "psk:ISOA4" has 9 characters and the terminator makes 10.
  EXPECT_EQ(count, 10u);
  // The count is both input and output and now holds 10, so it must be set to the buffer's size
  // again.
  count = 4;
  EXPECT_FALSE(a4->GetQName(kPrintSchemaKeywordsNs, u"Custom", small, &count));
  // "psk:Custom" has 10 characters, 11 with the terminator; the name is only composed and need not
  // exist in the document.
  EXPECT_EQ(count, 11u);
}

// RemoveFeature takes the first match in document order and removes it only if it is a direct
// child of the node it was called on. A nested match makes it return false.
TEST_F(PrintSchemaDom, RemovesOnlyFeaturesThatAreChildrenOfTheNode) {
  const std::unique_ptr<CPrintTicketDocument> document = Wrap("capabilities.xml");
  ASSERT_NE(document, nullptr);
  const std::u16string before = Xml();
  // Found first nested inside PageMediaSize, which is not the root's child.
  EXPECT_FALSE(document->RemoveFeature(kDriverNs, u"JobIsSetByPrintTicket"));
  EXPECT_FALSE(document->RemoveFeature(kPrintSchemaKeywordsNs, u"JobCopies"));
  EXPECT_FALSE(document->RemoveFeature(u"urn:undeclared", u"JobCopies"));
  // None of the three refused calls may have altered the document.
  EXPECT_EQ(Xml(), before);

  EXPECT_TRUE(document->RemoveFeature(kPrintSchemaKeywordsNs, u"JobNUpAllDocumentsContiguously"));
  // Three features remain, and the next lookup of the removed one gives null.
  EXPECT_EQ(qvtest::CountTagged(document_.get(), u"psf:Feature"), 3);
  EXPECT_EQ(std::unique_ptr<CPrintSchemaFeature>(
                document->FindFeature(kPrintSchemaKeywordsNs, u"JobNUpAllDocumentsContiguously")),
            nullptr);
  EXPECT_EQ(
      std::unique_ptr<CPrintSchemaFeature>(document->FindFeature(kPrintSchemaKeywordsNs, u"PresentationDirection")),
      nullptr);  // it went with its parent

  // Below a feature the same rule holds.
  const std::unique_ptr<CPrintSchemaFeature> size(document->FindFeature(kPrintSchemaKeywordsNs, u"PageMediaSize"));
  ASSERT_NE(size, nullptr);
  // The feature that the document refused to remove is a direct child of PageMediaSize, so the
  // same call succeeds from there and the count falls from 3 to 2.
  EXPECT_TRUE(size->RemoveFeature(kDriverNs, u"JobIsSetByPrintTicket"));
  EXPECT_EQ(qvtest::CountTagged(document_.get(), u"psf:Feature"), 2);
}

// Builds one feature step by step, then renames and trims it, and compares the markup at the end.
// The wrappers work on the live document, so a change made through one is seen by the others.
TEST_F(PrintSchemaDom, MakesFeaturesOptionsPropertiesAndTypedValues) {
  const std::unique_ptr<CPrintTicketDocument> document = Wrap("capabilities.xml");
  ASSERT_NE(document, nullptr);
  const std::unique_ptr<CPrintSchemaFeature> feature(document->AddFeature(kPrintSchemaKeywordsNs, u"JobCopies"));
  ASSERT_NE(feature, nullptr);
  // Four nulls give an option with neither a name nor a constrained attribute; it gets its name
  // from a property first.
  const std::unique_ptr<CPrintSchemaOption> option(feature->AddOption(nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(option, nullptr);
  const std::unique_ptr<CPrintSchemaProperty> optionName(
      option->AddScoredProperty(kPrintSchemaFrameworkNs, u"OptionName"));
  ASSERT_NE(optionName, nullptr);
  const std::unique_ptr<CPrintSchemaValue> named(optionName->AddStringValue(u"Several"));
  ASSERT_NE(named, nullptr);
  // With no name attribute, GetName falls back on the value of the OptionName property.
  EXPECT_EQ(OptionName(option.get()), u"Several");
  const std::unique_ptr<CPrintSchemaProperty> copies(option->AddScoredProperty(kPrintSchemaKeywordsNs, u"Copies"));
  const std::unique_ptr<CPrintSchemaValue> minusFive(copies->AddIntegerValue(-5));
  // Appended after the integer, so the property now holds two values and the order matters for
  // GetFirstValue below.
  const std::unique_ptr<CPrintSchemaValue> size(copies->AddQNameValue(kPrintSchemaKeywordsNs, u"ISOA4"));
  ASSERT_NE(minusFive, nullptr);
  ASSERT_NE(size, nullptr);
  // The type attribute follows from the method used, and the namespace of a QName value is turned
  // into the document's prefix.
  EXPECT_EQ(qvtest::XmlOf(minusFive->GetNode()), uR"(<psf:Value xsi:type="xsd:integer">-5</psf:Value>)");
  EXPECT_EQ(qvtest::XmlOf(size->GetNode()), uR"(<psf:Value xsi:type="xsd:QName">psk:ISOA4</psf:Value>)");
  const std::unique_ptr<CPrintSchemaValue> first(copies->GetFirstValue());
  WCHAR text[16] = {};
  DWORD count = 16;
  ASSERT_TRUE(first && first->GetText(text, &count));
  EXPECT_EQ(std::u16string(text), u"-5");
  // Removing the integer brings the qualified name to the front.
  EXPECT_TRUE(copies->RemoveFirstValue());
  const std::unique_ptr<CPrintSchemaValue> left(copies->GetFirstValue());
  // GetText may have changed the count, so it is set again.
  count = 16;
  ASSERT_TRUE(left && left->GetText(text, &count));
  EXPECT_EQ(std::u16string(text), u"psk:ISOA4");

  // Naming by attribute replaces the "OptionName" property.
  ASSERT_TRUE(option->SetName(kPrintSchemaKeywordsNs, u"Two"));
  EXPECT_EQ(OptionName(option.get()), u"psk:Two");
  EXPECT_EQ(std::unique_ptr<CPrintSchemaProperty>(option->FindScoredProperty(kPrintSchemaFrameworkNs, u"OptionName")),
            nullptr);
  // A second SetName replaces the attribute's value; the option keeps one name.
  ASSERT_TRUE(option->SetName(kPrintSchemaKeywordsNs, u"Three"));
  EXPECT_EQ(OptionName(option.get()), u"psk:Three");
  // Renaming may also change the namespace: the prefix goes from psk to qv.
  ASSERT_TRUE(feature->SetName(kDriverNs, u"Copies"));
  EXPECT_EQ(NameOf(feature->GetNode()), u"qv:Copies");
  // The whole subtree confirms the removals: no OptionName property and no -5 are left.
  EXPECT_EQ(
      qvtest::XmlOf(feature->GetNode()),
      uR"(<psf:Feature name="qv:Copies"><psf:Option name="psk:Three"><psf:ScoredProperty name="psk:Copies">)"
      uR"(<psf:Value xsi:type="xsd:QName">psk:ISOA4</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>)");

  // The first pair of arguments gives the name and the second the constrained attribute, each as a
  // namespace and a local name.
  const std::unique_ptr<CPrintSchemaOption> constrained(
      feature->AddOption(kPrintSchemaKeywordsNs, u"One", kPrintSchemaKeywordsNs, u"None"));
  ASSERT_NE(constrained, nullptr);
  EXPECT_EQ(qvtest::XmlOf(constrained->GetNode()), uR"(<psf:Option name="psk:One" constrained="psk:None"/>)");
  EXPECT_TRUE(feature->RemoveOption(kPrintSchemaKeywordsNs, u"One"));
  // The option is already gone, so the second removal finds nothing and returns false.
  EXPECT_FALSE(feature->RemoveOption(kPrintSchemaKeywordsNs, u"One"));
  // A wrapper made without an element has nothing to name, and SetName reports that with false.
  const std::unique_ptr<CPrintSchemaFeature> nameless(new CPrintSchemaFeature(document->GetDom(), nullptr));
  EXPECT_FALSE(nameless->SetName(kDriverNs, u"Copies"));
}

}  // namespace
