// The UI plug-in's print-ticket provider and its private print-schema
// namespace.
#include "ui/host/print_ticket_provider.h"

#include <atomic>
#include <memory>
#include <new>
#include <string_view>

#include <win/objbase.h>
#include <win/windows.h>

#include "framework/devmode/print_schema/print_schema_node.h"

namespace Qvpf {

namespace {

// Serves the core driver's print-ticket calls on top of one core helper, which has to be published
// before the conversions have any effect. The helper's interface also decides the flag that
// separates PostScript from Unidrv, and only Unidrv documents lose the hidden features. Without a
// helper the conversions still succeed but change nothing. This counter is shared by all providers
// and is atomic because objects may be created and released on different threads.
std::atomic<LONG> g_liveProviders{0};

constexpr INT kPrintTicketVersion = 1;

// The private namespace as a system string of exactly its characters; null
// when memory runs out.
BSTR NewNamespaceString() {
  // The view built from the array stops at the terminator, so its size leaves the null out;
  // SysAllocStringLen adds one of its own.
  constexpr std::u16string_view uri = kPrivatePrintSchemaNs;
  static_assert(uri.size() < 10000);
  return SysAllocStringLen(uri.data(), static_cast<UINT>(uri.size()));
}

}  // namespace

CPrintTicketProvider::CPrintTicketProvider() { ++g_liveProviders; }

CPrintTicketProvider::~CPrintTicketProvider() { --g_liveProviders; }

LONG CPrintTicketProvider::LiveObjects() { return g_liveProviders.load(); }

HRESULT CPrintTicketProvider::GetSupportedVersions(HANDLE, INT* versions[], INT* count) {
  if (!versions || !count) return E_INVALIDARG;
  *versions = static_cast<INT*>(CoTaskMemAlloc(sizeof(INT)));
  // On this failure `*versions` is null and `*count` has not been written.
  if (!*versions) return E_OUTOFMEMORY;
  (*versions)[0] = kPrintTicketVersion;
  *count = 1;
  return S_OK;
}

HRESULT CPrintTicketProvider::BindPrinter(HANDLE printer, INT version, POEMPTOPTS options, INT* namespace_count,
                                          BSTR** namespaces) {
  if (!printer || !options || !namespace_count || !namespaces) return E_INVALIDARG;
  *namespaces = nullptr;
  *namespace_count = 0;
  // The outputs are cleared before this test, so a refused version, such as 2, leaves a null array
  // and a count of 0.
  if (version != kPrintTicketVersion) return E_VERSION_NOT_SUPPORTED;
  m_hPrinter = printer;
  *options = OEMPT_DEFAULT;
  auto* array = static_cast<BSTR*>(CoTaskMemAlloc(sizeof(BSTR)));
  if (!array) return E_OUTOFMEMORY;
  array[0] = NewNamespaceString();
  // The array is not yet in the caller's hands here, so it must be freed or it would leak.
  if (!array[0]) {
    CoTaskMemFree(array);
    return E_OUTOFMEMORY;
  }
  // The count names what the array holds, so it is set only with the array.
  *namespaces = array;
  *namespace_count = 1;
  return S_OK;
}

HRESULT CPrintTicketProvider::PublishPrintTicketHelperInterface(IUnknown* helper) {
  if (!helper) return E_INVALIDARG;
  // A repeated call succeeds without replacing the helper, which keeps the PostScript flag in step
  // with the helper held.
  if (m_pCoreHelper) return S_OK;
  // The reference gained by the query moves into the member, so it outlives this call.
  if (ComRef<IPrintCoreHelperUni> uni = QueryAs<IPrintCoreHelperUni>(helper, IID_IPrintCoreHelperUni)) {
    m_pCoreHelper.reset(uni.release());
    m_bPostScript = 0;
    return S_OK;
  }
  if (ComRef<IPrintCoreHelperPS> ps = QueryAs<IPrintCoreHelperPS>(helper, IID_IPrintCoreHelperPS)) {
    m_pCoreHelper.reset(ps.release());
    m_bPostScript = 1;
    return S_OK;
  }
  // With neither interface the member stays empty, and a later call may still supply a helper.
  return E_FAIL;
}

HRESULT CPrintTicketProvider::QueryDeviceDefaultNamespace(BSTR* default_namespace) {
  if (!default_namespace) return E_INVALIDARG;
  *default_namespace = NewNamespaceString();
  return *default_namespace ? S_OK : E_OUTOFMEMORY;
}

HRESULT CPrintTicketProvider::ConvertPrintTicketToDevMode(IXMLDOMDocument2* ticket, ULONG devmode_size,
                                                          PDEVMODEW devmode, ULONG private_size, PVOID private_part) {
  if (!ticket || devmode_size == 0 || !devmode || private_size == 0 || !private_part) return E_INVALIDARG;
  // A missing helper is not an error: the DEVMODE stays as the core built it.
  if (!m_pCoreHelper) return S_OK;
  const PRINT_FEATURE_OPTION pair = {"IsSetByPrintTicket", "True"};
  DWORD written = 0;
  DWORD result = 0;
  // What the core makes of the pair does not change the conversion's answer.
  m_pCoreHelper->SetOptions(devmode, devmode_size, TRUE, &pair, 1, &written, &result);
  return S_OK;
}

HRESULT CPrintTicketProvider::ConvertDevModeToPrintTicket(ULONG devmode_size, PDEVMODEW devmode, ULONG private_size,
                                                          PVOID private_part, IXMLDOMDocument2* ticket) {
  if (devmode_size == 0 || !devmode || private_size == 0 || !private_part || !ticket) return E_INVALIDARG;
  // The flag is also 0 before a helper is published; RemoveHiddenFeatures then returns at its own
  // helper check.
  if (!m_bPostScript) RemoveHiddenFeatures(ticket);
  return S_OK;
}

HRESULT CPrintTicketProvider::CompletePrintCapabilities(IXMLDOMDocument2*, IXMLDOMDocument2* capabilities) {
  // The ticket is not used, so a null one is accepted.
  if (!capabilities) return E_INVALIDARG;
  if (!m_bPostScript) RemoveHiddenFeatures(capabilities);
  return S_OK;
}

HRESULT CPrintTicketProvider::ExpandIntentOptions(IXMLDOMDocument2*) { return S_OK; }

HRESULT CPrintTicketProvider::ValidatePrintTicket(IXMLDOMDocument2* ticket) {
  // The ticket's content is not examined; one that is not null is reported as free of conflicts.
  return ticket ? S_PT_NO_CONFLICT : E_INVALIDARG;
}

void CPrintTicketProvider::RemoveHiddenFeatures(IXMLDOMDocument2* document) {
  if (!m_pCoreHelper) return;
  // The nothrow form gives null when memory runs out, where an exception would otherwise leave
  // through a COM method. The wrapper gets the helper as a plain pointer and is gone before this
  // function returns.
  const std::unique_ptr<CPrintTicketDocument> wrapper(new (std::nothrow)
                                                          CPrintTicketDocument(document, m_pCoreHelper.get()));
  // The document then keeps both features, and the calling method still returns S_OK.
  if (!wrapper) return;
  // Either may be missing; the other still goes.
  wrapper->RemoveFeature(kPrintSchemaKeywordsNs, u"JobNUpAllDocumentsContiguously");
  wrapper->RemoveFeature(kPrivatePrintSchemaNs, u"JobIsSetByPrintTicket");
}

}  // namespace Qvpf
