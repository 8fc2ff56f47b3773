// The UI plug-in's print-ticket provider: it declares the driver's private
// print-schema namespace, marks every DEVMODE the core driver builds from a
// print ticket as set by a ticket, and takes two features the driver does
// not offer out of the tickets and capabilities documents the core driver
// builds.
#pragma once

#include <win/msxml6.h>
#include <win/prcomoem.h>

#include "framework/base/com_ref.h"
#include "framework/base/plugin_object.h"

namespace Qvpf {

// The namespace of the driver's private features ("JobIsSetByPrintTicket").
inline constexpr WCHAR kPrivatePrintSchemaNs[] = u"urn:example:qv-driver:printschema";

class CPrintTicketProvider final
    : public CPluginObject<IPrintOemPrintTicketProvider, IID_IPrintOemPrintTicketProvider> {
 public:
  CPrintTicketProvider();

  // The providers alive in the module, for DllCanUnloadNow.
  static LONG LiveObjects();

  // Version 1 only.
  HRESULT STDMETHODCALLTYPE GetSupportedVersions(HANDLE printer, INT* versions[], INT* count) override;
  // Keeps the printer; the private namespace is the one declared.
  HRESULT STDMETHODCALLTYPE BindPrinter(HANDLE printer, INT version, POEMPTOPTS options, INT* namespace_count,
                                        BSTR** namespaces) override;
  // The first helper given stays.
  HRESULT STDMETHODCALLTYPE PublishPrintTicketHelperInterface(IUnknown* helper) override;
  HRESULT STDMETHODCALLTYPE QueryDeviceDefaultNamespace(BSTR* default_namespace) override;
  // Sets "IsSetByPrintTicket" to "True" through the core driver's helper;
  // the ticket is not read.
  HRESULT STDMETHODCALLTYPE ConvertPrintTicketToDevMode(IXMLDOMDocument2* ticket, ULONG devmode_size, PDEVMODEW devmode,
                                                        ULONG private_size, PVOID private_part) override;
  // Under the Unidrv core, takes the two hidden features out of the ticket.
  HRESULT STDMETHODCALLTYPE ConvertDevModeToPrintTicket(ULONG devmode_size, PDEVMODEW devmode, ULONG private_size,
                                                        PVOID private_part, IXMLDOMDocument2* ticket) override;
  // Under the Unidrv core, takes the two hidden features out of the capabilities.
  HRESULT STDMETHODCALLTYPE CompletePrintCapabilities(IXMLDOMDocument2* ticket,
                                                      IXMLDOMDocument2* capabilities) override;
  HRESULT STDMETHODCALLTYPE ExpandIntentOptions(IXMLDOMDocument2* ticket) override;
  HRESULT STDMETHODCALLTYPE ValidatePrintTicket(IXMLDOMDocument2* ticket) override;

 private:
  ~CPrintTicketProvider();
  // "JobNUpAllDocumentsContiguously" and "JobIsSetByPrintTicket" out of the
  // document's root; the document is left as it is where either is absent.
  void RemoveHiddenFeatures(IXMLDOMDocument2* document);

  HANDLE m_hPrinter = nullptr;
  ComRef<IPrintCoreHelper> m_pCoreHelper;
  DWORD m_bPostScript = 0;
};

}  // namespace Qvpf
