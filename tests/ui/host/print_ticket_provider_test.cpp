// The print-ticket provider with the core driver's real helpers and the
// platform's DOM over small hand-written tickets and capabilities.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <win/objbase.h>
#include <win/prcomoem.h>

#include "support/core_helpers.h"
#include "support/xml_documents.h"
#include "ui/host/print_ticket_provider.h"

namespace {

using Qvpf::CPrintTicketProvider;
using Qvpf::kPrivatePrintSchemaNs;
using qvtest::ComPtr;

// Passes small XML documents through the provider and judges it by the document's text, by feature
// counts and by the option the Unidrv helper holds afterwards. A helper has to be published before
// a conversion can have an effect: without one, or with the PostScript one, the calls still
// succeed and leave the documents alone. Both helpers are built over one shared feature table.
// This function joins the configured fixture directory with the file's name.
std::string Fixture(const std::string& name) { return std::string(QV_TEST_FIXTURES) + "/printschema/" + name; }

// A DEVMODE with a private part, in one block as the core driver keeps it.
struct DevmodeBlock {
  // The private bytes must stay directly behind the DEVMODE, so that dmSize plus dmDriverExtra
  // spans the whole block, as readers of a DEVMODE expect.
  DEVMODEW devmode{};
  BYTE privatePart[64] = {};
  DevmodeBlock() {
    devmode.dmSize = sizeof(DEVMODEW);
    devmode.dmDriverExtra = sizeof privatePart;
  }
  // Copies the whole object, public and private bytes alike, so that two snapshots can be compared
  // to find any write.
  std::vector<BYTE> Bytes() const {
    const auto* start = reinterpret_cast<const BYTE*>(this);
    return {start, start + sizeof(DevmodeBlock)};
  }
};

// The core drivers' tables of this test: the Unidrv core knows the feature
// the provider sets, the PostScript core does not.
constexpr char kCoreTable[] =
    "core gpd\nfeature IsSetByPrintTicket False\noption False\noption True\n"
    "core ppd\nfeature PageSize A4\noption A4\n";

// The table is parsed on the first call and then kept until the process ends, so the helpers can
// be given a reference to it. If parsing fails, the parser's message is reported first and value()
// then throws.
const qvhost::CoreFeatureTable& CoreTable() {
  static const std::optional<qvhost::CoreFeatureTable> table = [] {
    std::string error;
    std::optional<qvhost::CoreFeatureTable> parsed = qvhost::CoreFeatureTable::Parse(kCoreTable, error);
    EXPECT_TRUE(parsed) << error;
    return parsed;
  }();
  return table.value();
}

// Each test starts with a provider that has no helper yet, and with one helper of each kind ready
// to publish.
class PrintTicketProvider : public testing::Test {
 protected:
  // S_OK is required and not just success: CoInitialize answers S_FALSE when COM is already open
  // on the thread, so each TearDown must have closed what its SetUp opened.
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }

  std::u16string Xml(IXMLDOMDocument2* document) { return qvtest::XmlOf(document); }
  // Asks the Unidrv helper for its current option without passing a DEVMODE. A null option becomes
  // an empty string, which equals neither "True" nor "False".
  std::u16string IsSetByPrintTicket() {
    LPCSTR option = nullptr;
    EXPECT_EQ(uni_->GetOption(nullptr, 0, "IsSetByPrintTicket", &option), S_OK);
    return option ? std::u16string(option, option + std::strlen(option)) : u"";
  }

  ComPtr<CPrintTicketProvider> provider_{new CPrintTicketProvider};
  qvtest::UniHelper uni_{qvhost::CoreHelperUni::Create(CoreTable())};
  qvtest::PsHelper ps_{qvhost::CoreHelperPS::Create(CoreTable())};
};

TEST_F(PrintTicketProvider, SupportsVersionOneOnly) {
  INT* versions = nullptr;
  INT count = 0;
  // Each output pointer is required on its own, so each is left out once.
  EXPECT_EQ(provider_->GetSupportedVersions(nullptr, nullptr, &count), E_INVALIDARG);
  EXPECT_EQ(provider_->GetSupportedVersions(nullptr, &versions, nullptr), E_INVALIDARG);
  ASSERT_EQ(provider_->GetSupportedVersions(nullptr, &versions, &count), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(versions[0], 1);
  // The provider allocates the array and the caller frees it with the COM allocator.
  CoTaskMemFree(versions);
}

TEST_F(PrintTicketProvider, BindPrinterDeclaresThePrivateNamespace) {
  // A made-up handle is enough: binding asks for one that is not null and succeeds with this one.
  HANDLE printer = reinterpret_cast<HANDLE>(0x51);
  OEMPTOPTS options = OEMPT_NOSNAPSHOT;
  // The outputs start with values that are neither zero nor null, so the checks after the refused
  // version show that the call cleared them.
  INT count = 7;
  BSTR* namespaces = reinterpret_cast<BSTR*>(0x1);
  EXPECT_EQ(provider_->BindPrinter(printer, 2, &options, &count, &namespaces), E_VERSION_NOT_SUPPORTED);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(namespaces, nullptr);
  // Each row leaves out exactly one argument and keeps the version valid, so the refusal can only
  // be due to that argument.
  const struct {
    HANDLE printer;
    POEMPTOPTS options;
    INT* count;
    BSTR** namespaces;
  } missing[] = {{nullptr, &options, &count, &namespaces},
                 {printer, nullptr, &count, &namespaces},
                 {printer, &options, nullptr, &namespaces},
                 {printer, &options, &count, nullptr}};
  for (const auto& m : missing) {
    SCOPED_TRACE(testing::Message() << "case " << (&m - missing));
    EXPECT_EQ(provider_->BindPrinter(m.printer, 1, m.options, m.count, m.namespaces), E_INVALIDARG);
  }

  ASSERT_EQ(provider_->BindPrinter(printer, 1, &options, &count, &namespaces), S_OK);
  // The options work both ways: the caller's OEMPT_NOSNAPSHOT must be replaced by the provider's
  // own choice.
  EXPECT_EQ(options, OEMPT_DEFAULT);
  ASSERT_EQ(count, 1);
  ASSERT_NE(namespaces, nullptr);
  // The string holds the URI and nothing after it.
  EXPECT_EQ(qvtest::TakeBstr(namespaces[0]), kPrivatePrintSchemaNs);
  // The string is taken out before the array that holds its pointer is freed.
  CoTaskMemFree(namespaces);

  BSTR uri = nullptr;
  EXPECT_EQ(provider_->QueryDeviceDefaultNamespace(nullptr), E_INVALIDARG);
  ASSERT_EQ(provider_->QueryDeviceDefaultNamespace(&uri), S_OK);
  // The length comes from the BSTR's own prefix, so a terminator counted into the string would
  // show here.
  EXPECT_EQ(SysStringLen(uri), std::char_traits<char16_t>::length(kPrivatePrintSchemaNs));
  EXPECT_EQ(qvtest::TakeBstr(uri), kPrivatePrintSchemaNs);
}

TEST_F(PrintTicketProvider, TicketToDevmodeMarksTheDevmodeThroughTheFirstHelper) {
  const ComPtr<IXMLDOMDocument2> ticket = qvtest::LoadXmlFile(Fixture("other_prefixes.xml"));
  ASSERT_NE(ticket, nullptr);
  DevmodeBlock block;
  // Taken before the first call, so that the comparison further down covers all conversions on
  // this block.
  const std::vector<BYTE> before = block.Bytes();
  const ULONG size = sizeof(DEVMODEW);
  // Each row spoils one argument, either with a zero size or with a null pointer. No helper is
  // published yet, so the arguments are checked even when there would be nothing to set.
  const struct {
    IXMLDOMDocument2* ticket;
    ULONG devmodeSize;
    PDEVMODEW devmode;
    ULONG privateSize;
    PVOID privatePart;
  } missing[] = {{nullptr, size, &block.devmode, 64, block.privatePart},
                 {ticket.get(), 0, &block.devmode, 64, block.privatePart},
                 {ticket.get(), size, nullptr, 64, block.privatePart},
                 {ticket.get(), size, &block.devmode, 0, block.privatePart},
                 {ticket.get(), size, &block.devmode, 64, nullptr}};
  for (const auto& m : missing) {
    SCOPED_TRACE(testing::Message() << "case " << (&m - missing));
    EXPECT_EQ(provider_->ConvertPrintTicketToDevMode(m.ticket, m.devmodeSize, m.devmode, m.privateSize, m.privatePart),
              E_INVALIDARG);
  }
  // Without a helper nothing is set.
  EXPECT_EQ(provider_->ConvertPrintTicketToDevMode(ticket.get(), size, &block.devmode, 64, block.privatePart), S_OK);
  // "False" is the option the table gives this feature at the start, so the successful call above
  // has changed nothing.
  EXPECT_EQ(IsSetByPrintTicket(), u"False");

  // A null pointer and an object of the wrong kind get different errors, and neither must take the
  // place of the first real helper.
  EXPECT_EQ(provider_->PublishPrintTicketHelperInterface(nullptr), E_INVALIDARG);
  EXPECT_EQ(provider_->PublishPrintTicketHelperInterface(ticket.get()), E_FAIL);  // neither kind of helper
  ASSERT_EQ(provider_->PublishPrintTicketHelperInterface(uni_.get()), S_OK);
  EXPECT_EQ(provider_->PublishPrintTicketHelperInterface(ps_.get()), S_OK);  // the first one stays
  EXPECT_EQ(provider_->ConvertPrintTicketToDevMode(ticket.get(), size, &block.devmode, 64, block.privatePart), S_OK);
  // Read from the Unidrv helper, which also shows that publishing the PostScript one afterwards
  // did not replace it.
  EXPECT_EQ(IsSetByPrintTicket(), u"True");
  EXPECT_EQ(block.Bytes(), before);                               // the core's helper keeps the options
  EXPECT_EQ(qvtest::CountTagged(ticket.get(), u"f:Feature"), 3);  // the ticket is not read

  // The PostScript core has no such feature: its refusal is not the answer.
  const ComPtr<CPrintTicketProvider> postScript(new CPrintTicketProvider);
  ASSERT_EQ(postScript->PublishPrintTicketHelperInterface(ps_.get()), S_OK);
  // The helper is first asked directly and must refuse the pair. Without that, the success of the
  // conversion below would not show that the refusal is swallowed.
  const PRINT_FEATURE_OPTION pair = {"IsSetByPrintTicket", "True"};
  DWORD written = 0;
  DWORD result = 0;
  ASSERT_TRUE(FAILED(ps_->SetOptions(&block.devmode, size, TRUE, &pair, 1, &written, &result)));
  EXPECT_EQ(postScript->ConvertPrintTicketToDevMode(ticket.get(), size, &block.devmode, 64, block.privatePart), S_OK);
}

TEST_F(PrintTicketProvider, TakesTheTwoHiddenFeaturesOutOfTicketsAndCapabilities) {
  ASSERT_EQ(provider_->PublishPrintTicketHelperInterface(uni_.get()), S_OK);
  DevmodeBlock block;
  const ComPtr<IXMLDOMDocument2> ticket = qvtest::LoadXmlFile(Fixture("other_prefixes.xml"));
  ASSERT_NE(ticket, nullptr);
  // Refused calls must leave the ticket alone, which the count of three features after them
  // confirms.
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(0, &block.devmode, 64, block.privatePart, ticket.get()),
            E_INVALIDARG);
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(sizeof(DEVMODEW), &block.devmode, 64, block.privatePart, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(qvtest::CountTagged(ticket.get(), u"f:Feature"), 3);
  ASSERT_EQ(
      provider_->ConvertDevModeToPrintTicket(sizeof(DEVMODEW), &block.devmode, 64, block.privatePart, ticket.get()),
      S_OK);
  // Searched without a prefix, because this ticket binds the namespaces to prefixes of its own and
  // a prefixed search could miss a feature that is still there.
  EXPECT_EQ(Xml(ticket.get()).find(u"JobNUpAllDocumentsContiguously"), std::u16string::npos);
  EXPECT_EQ(Xml(ticket.get()).find(u"JobIsSetByPrintTicket"), std::u16string::npos);
  // A feature that is not hidden must survive, so emptying the ticket would not pass.
  EXPECT_NE(Xml(ticket.get()).find(uR"(<f:Feature name="k:PageMediaSize">)"), std::u16string::npos);

  // In the capabilities the keyword feature at the root goes; the private
  // one is found first nested in another feature, so neither of its two
  // copies goes.
  const ComPtr<IXMLDOMDocument2> capabilities = qvtest::LoadXmlFile(Fixture("capabilities.xml"));
  ASSERT_NE(capabilities, nullptr);
  EXPECT_EQ(provider_->CompletePrintCapabilities(nullptr, nullptr), E_INVALIDARG);
  // Only the capabilities are required. The ticket may be null, as it is here.
  ASSERT_EQ(provider_->CompletePrintCapabilities(nullptr, capabilities.get()), S_OK);
  EXPECT_EQ(Xml(capabilities.get()).find(u"psk:JobNUpAllDocumentsContiguously"), std::u16string::npos);
  EXPECT_EQ(Xml(capabilities.get()).find(u"psk:PresentationDirection"), std::u16string::npos);
  EXPECT_EQ(qvtest::CountTagged(capabilities.get(), u"psf:Feature"), 3);

  // Documents that declare neither namespace, or have no root, stay as they are.
  const ComPtr<IXMLDOMDocument2> foreign = qvtest::LoadXmlDocument(R"(<t xmlns="urn:other"><Feature/></t>)");
  ASSERT_NE(foreign, nullptr);
  // The whole text is compared, since an untouched document must come back the same in every
  // character.
  const std::u16string foreignBefore = Xml(foreign.get());
  EXPECT_EQ(provider_->CompletePrintCapabilities(nullptr, foreign.get()), S_OK);
  EXPECT_EQ(Xml(foreign.get()), foreignBefore);
}

TEST_F(PrintTicketProvider, LeavesDocumentsAloneWithoutAHelperOrUnderThePostScriptCore) {
  DevmodeBlock block;
  // Both rounds expect the same outcome for different reasons: in the first no helper was
  // published, and in the second the helper belongs to a core for which nothing is removed.
  for (bool postScript : {false, true}) {
    SCOPED_TRACE(postScript ? "PostScript core" : "no helper");
    ComPtr<CPrintTicketProvider> provider(new CPrintTicketProvider);
    if (postScript) {
      ASSERT_EQ(provider->PublishPrintTicketHelperInterface(ps_.get()), S_OK);
    }
    // Loaded again in each round, so a change made in the first cannot hide in the second round's
    // starting text.
    const ComPtr<IXMLDOMDocument2> ticket = qvtest::LoadXmlFile(Fixture("other_prefixes.xml"));
    const ComPtr<IXMLDOMDocument2> capabilities = qvtest::LoadXmlFile(Fixture("capabilities.xml"));
    ASSERT_NE(ticket, nullptr);
    ASSERT_NE(capabilities, nullptr);
    const std::u16string ticketBefore = Xml(ticket.get());
    const std::u16string capabilitiesBefore = Xml(capabilities.get());
    EXPECT_EQ(
        provider->ConvertDevModeToPrintTicket(sizeof(DEVMODEW), &block.devmode, 64, block.privatePart, ticket.get()),
        S_OK);
    EXPECT_EQ(provider->CompletePrintCapabilities(ticket.get(), capabilities.get()), S_OK);
    EXPECT_EQ(Xml(ticket.get()), ticketBefore);
    EXPECT_EQ(Xml(capabilities.get()), capabilitiesBefore);
  }
}

TEST_F(PrintTicketProvider, AnswersNoConflictAndOnlyItsOwnInterfaces) {
  const ComPtr<IXMLDOMDocument2> ticket = qvtest::LoadXmlFile(Fixture("other_prefixes.xml"));
  ASSERT_NE(ticket, nullptr);
  // No conflict has its own success code, so comparing with S_OK would fail here. None of these
  // three calls needs a helper.
  EXPECT_EQ(provider_->ValidatePrintTicket(ticket.get()), S_PT_NO_CONFLICT);
  EXPECT_EQ(provider_->ValidatePrintTicket(nullptr), E_INVALIDARG);
  EXPECT_EQ(provider_->ExpandIntentOptions(ticket.get()), S_OK);

  const struct {
    const IID* iid;
    HRESULT result;
  } cases[] = {{&IID_IUnknown, S_OK},
               {&IID_IPrintOemPrintTicketProvider, S_OK},
               {&IID_IPrintOemUI2, E_NOINTERFACE},
               {&IID_IPrintCoreHelper, E_NOINTERFACE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // Starts as a pointer that is not null, so a refused interface passes only if the call sets it
    // to null.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(provider_->QueryInterface(*c.iid, &object), c.result);
    // Both supported interfaces are expected at the provider's own address, and a refused one must
    // not be.
    EXPECT_EQ(object == provider_.get(), c.result == S_OK);
    if (c.result == S_OK) {
      // A successful query adds a reference that the caller has to give back. A count of 1 shows
      // that it added exactly one to provider_'s own.
      EXPECT_EQ(provider_->Release(), 1u);
    } else {
      EXPECT_EQ(object, nullptr);
    }
  }
  EXPECT_EQ(provider_->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

}  // namespace
