#include "ui/docevent/doc_event.h"

namespace Qvpf {

CDocEvent::CDocEvent(HANDLE printer, int kind) : m_hPrinter(printer), m_Kind(kind) {}

CDocEvent::~CDocEvent() = default;

int CDocEvent::Dispatch(int, HDC hdc, ULONG, PVOID, ULONG, PVOID, IUnknown* coreHelper) {
  m_hDC = hdc;
  m_pCoreHelper = coreHelper;
  return kDocEventUnsupported;
}

int CDocEvent::OnCreateDCPre(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnCreateDCPost(ULONG, PVOID, ULONG, PVOID) { return kDocEventSuccess; }
int CDocEvent::OnResetDCPre(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnResetDCPost(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnStartDoc(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnStartDocPost(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnStartPage(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnEndPage(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnEscape(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnAbortDoc(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnEndDoc(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnEndDocPost(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::OnDeleteDC(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }
int CDocEvent::CollectRenderData() { return kDocEventUnsupported; }

int CDocEvent::PrepareDeviceModel() { return kDocEventFailure; }
DWORD CDocEvent::StoreJobDevMode(const DEVMODEW*, bool) { return 0; }
void CDocEvent::QueryJobDevMode(bool) {}
void CDocEvent::FetchRendererSettings() {}
int CDocEvent::PromptJobDetails() { return kDocEventFailure; }
CDeviceDescription_PlugIn* CDocEvent::Description() { return m_pDescription; }
bool CDocEvent::IsPrintHost() { return false; }

}  // namespace Qvpf
