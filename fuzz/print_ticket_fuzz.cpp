// Print tickets and capabilities come from applications through the core
// driver. A text the DOM refuses leaves no document; one it takes survives
// the provider's edits (the two hidden features taken out, features and
// options looked up by name), and what is left parses again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <win/msxml6.h>
#include <win/objbase.h>
#include <win/winnls.h>

#include "framework/devmode/print_schema/print_schema_node.h"
#include "host/coredriver/core_helper_uni.h"

namespace {

constexpr WCHAR kDriverNs[] = u"urn:example:qv-driver:printschema";

qvhost::CoreHelperUni* Helper() {
  // The lambda runs on the first call only, so COM is initialized and the helper created once, and
  // every later input shares them.
  static qvhost::CoreHelperUni* helper = [] {
    CoInitialize(nullptr);
    std::string error;
    // A minimal table, one feature with one option for each of the two cores; a failed parse
    // aborts, since the text is fixed and does not depend on the input.
    static const std::optional<qvhost::CoreFeatureTable> table =
        qvhost::CoreFeatureTable::Parse("core gpd\nfeature A a\noption a\ncore ppd\nfeature B b\noption b\n", error);
    if (!table) std::abort();
    return qvhost::CoreHelperUni::Create(*table);
  }();
  return helper;
}

Qvpf::ComRef<IXMLDOMDocument2> Load(const std::u16string& text) {
  void* object = nullptr;
  if (CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2, &object) != S_OK)
    std::abort();
  Qvpf::ComRef<IXMLDOMDocument2> document(static_cast<IXMLDOMDocument2*>(object));
  // The length is passed explicitly, so a NUL inside the input does not cut the string short here.
  const Qvpf::BstrRef xml(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const HRESULT result = document->loadXML(xml.get(), &loaded);
  // The two answers must agree: S_OK with VARIANT_FALSE, or S_FALSE with VARIANT_TRUE, aborts. A
  // plain refusal gives a null reference.
  if ((result == S_OK) != (loaded == VARIANT_TRUE)) std::abort();
  return loaded == VARIANT_TRUE ? std::move(document) : nullptr;
}

std::u16string XmlOf(IXMLDOMDocument2* document) {
  BSTR xml = nullptr;
  if (document->get_xml(&xml) != S_OK) std::abort();
  const Qvpf::BstrRef owned(xml);
  // A null BSTR has length 0, so it becomes an empty string.
  return std::u16string(xml ? xml : u"", SysStringLen(xml));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvhost::CoreHelperUni* helper = Helper();  // COM first: the DOM is made through it
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // One UTF-16 unit per byte is enough: a four-byte UTF-8 sequence, for example, becomes two
  // units.
  std::u16string text(bytes.size(), u'\0');
  const int length = bytes.empty() ? 0
                                   : MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                         text.data(), static_cast<int>(text.size()));
  // A failed conversion answers 0, which leaves an empty text for the DOM to judge.
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  const Qvpf::ComRef<IXMLDOMDocument2> document = Load(text);
  if (!document) return 0;
  {
    // The ticket works on this same document, so its edits show in the XML taken below; the block
    // ends its life before that.
    Qvpf::CPrintTicketDocument ticket(document.get(), helper);
    ticket.RemoveFeature(Qvpf::kPrintSchemaKeywordsNs, u"JobNUpAllDocumentsContiguously");
    ticket.RemoveFeature(kDriverNs, u"JobIsSetByPrintTicket");
    const std::unique_ptr<Qvpf::CPrintSchemaFeature> feature(
        ticket.FindFeature(Qvpf::kPrintSchemaKeywordsNs, u"PageMediaSize"));
    if (feature) {
      const std::unique_ptr<Qvpf::CPrintSchemaOption> option(feature->GetFirstOption());
      WCHAR name[32];
      DWORD count = 32;
      if (option) option->GetName(name, &count);
    }
  }
  // Load aborts by itself on contradictory answers; here a refusal of the edited XML aborts too.
  if (!Load(XmlOf(document.get()))) std::abort();
  return 0;
}
