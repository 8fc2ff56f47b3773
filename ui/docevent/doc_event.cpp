// The document-event object's steps over one device context, from its
// creation to its deletion.
#include "ui/docevent/doc_event.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include <win/winddi.h>

#include "framework/base/settings_kind.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/option_rules.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/outside_devmode.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/jobcontrol/data_escape.h"
#include "framework/jobcontrol/render_data_block.h"
#include "framework/model/paper_info.h"
#include "framework/model/process_environment.h"
#include "framework/model/slw_info.h"
#include "ui/dialogs/job_owner_dialogs.h"
#include "ui/docevent/job_info_print.h"
#include "ui/docevent/job_prompts.h"
#include "ui/docevent/print_time_data_mgr.h"
#include "ui/docevent/render_send_data.h"
#include "ui/docevent/watermark_list.h"

namespace Qvpf {

namespace {

// KPDm selectors this object sends itself.
constexpr int kQueryHandOver = 2;
// The answer to this selector is the option list that FetchRendererSettings hands to
// SetOptionsFromMultiString.
constexpr int kQueryRendererSettings = 5;
constexpr int kQueryDocumentRunning = 6;
// The first answered word of selector 2 when the renderer was announced the
// document, and of selector 6 when it already runs it.
constexpr LONG kRendererAnnounced = 2;
constexpr LONG kRendererRunning = 1;
// The core driver's part of a DEVMODE names its size in a word of its own;
// no core's part comes near this.
constexpr DWORD kLargestCorePart = 8192;

// Input block of both the KPDm queries and the KPDl announcement at STARTDOC; both senders set the
// second word to zero.
struct DespoolQuery {
  LONG selector;
  LONG reserved;
};

// A failed read becomes an empty text, so the checks below treat an option that cannot be read
// like one that is not set.
std::u16string CurrentWide(IDeviceModelMgr& manager, const std::string& feature) {
  std::u16string option;
  if (FAILED(manager.GetCurrentOptionW(feature, option))) option.clear();
  return option;
}

// Zero stands both for a job the driver did not make and for a failed read. A caller that must
// tell them apart passes `read`, as OnResetDCPost does.
int DriverMadeJobType(IDeviceModelMgr& manager, HRESULT* read = nullptr) {
  int value = 0;
  const HRESULT result = manager.GetCurrentOptionInt("DocEventCreateJobType", value);
  if (read) *read = result;
  return SUCCEEDED(result) ? value : 0;
}

// The accounting values a job without a print-time prompt must carry; the
// message that names the first one missing, or none.
JobDetailMessage MissingAccountingDetail(IDeviceModelMgr& manager, std::string& passwordSetting, LONG& minimum) {
  const bool admin = CurrentOptionOf(manager, "AccountMode") == "Administrator";
  // The test is against Off alone: with another value, even an empty one, the job counts as
  // prompting and nothing is reported missing.
  if (CurrentOptionOf(manager, admin ? "AccountPopup_Admin" : "AccountPopup_User") != "Off")
    return JobDetailMessage::kNone;
  const char* specify = admin ? "SpecifyJobOwnerName_Admin" : "SpecifyJobOwnerName_User";
  const char* named = admin ? "JobOwnerName_Admin" : "JobOwnerName_User";
  const std::string ownerSetting = CurrentOptionOf(manager, specify) == "EnterName" ? named : "JobOwnerName_LoginName";
  const std::string selection = CurrentOptionOf(manager, "AccountIDSelection");
  const std::string accountingId = CurrentOptionOf(manager, "SelectAccountingID");
  // An empty owner name is excused when the selection is BillingID or the accounting ID is
  // AccountID or None; the three tests must all hold before the message is chosen.
  if (CurrentWide(manager, ownerSetting).empty() && selection != "BillingID" && accountingId != "AccountID" &&
      accountingId != "None")
    return JobDetailMessage::kOwnerName;
  // The password matters only beside a billing ID, so an empty ID ends the check here.
  if (selection == "UserID_AccountID" || CurrentOptionOf(manager, admin ? "BillingID_Admin" : "BillingID_User").empty())
    return JobDetailMessage::kNone;
  passwordSetting = admin ? "BillingIDPassword_Admin" : "BillingIDPassword_User";
  const std::string minimumText = CurrentOptionOf(manager, "MinDigitPasscode");
  // atol skips leading blanks and gives 0 for a text without a number, which lets a password of
  // any length pass. With a minimum of "4", a password of three UTF-16 units fails 3 >= 4, and the
  // caller gets kBillingPassword with `minimum` 4.
  minimum = std::atol(minimumText.c_str());
  if (static_cast<LONG>(CurrentWide(manager, passwordSetting).size()) >= minimum || minimumText == " 0")
    return JobDetailMessage::kNone;
  return JobDetailMessage::kBillingPassword;
}

}  // namespace

// The job type's own details come before the accounting ones, and the first gap found ends the
// search. The two output values are meaningful only with kBillingPassword; the earlier returns
// leave them as they came in.
JobDetailMessage FindMissingJobDetail(IDeviceModelMgr& manager, const std::string& jobType, bool jobTypeFixed,
                                      std::string& passwordSetting, LONG& minimum) {
  if (jobType == "SaveToMailBox") {
    // The test is for the text 0, not for an empty text as in the name checks that follow.
    if (CurrentWide(manager, "MailboxNumber") == u"0") return JobDetailMessage::kMailboxNumber;
    if (CurrentOptionOf(manager, "RetrieveDocType") == "Manual" && CurrentWide(manager, "RetrieveDocName").empty())
      return JobDetailMessage::kRetrieveName;
  }
  if (jobType == "Form" && jobTypeFixed && CurrentWide(manager, "FormName").empty()) return JobDetailMessage::kFormName;
  return MissingAccountingDetail(manager, passwordSetting, minimum);
}

// Defined here because the header only forward-declares the context type; the function that
// destroys it comes from data_escape.h.
void EscapeContextDeleter::operator()(CDataEscapeContext* context) const { DestroyEscapeContext(context); }

CDocEvent::CDocEvent(HANDLE printer, int kind) : m_hPrinter(printer), m_Kind(kind) {}

CDocEvent::~CDocEvent() = default;

// Runs one event from the spooler's numbering. The device context is stored first because the
// private escapes of the handlers go to it, and a changed core helper is bound into the device
// model before any handler can read settings.
int CDocEvent::Dispatch(int event, HDC hdc, ULONG inSize, PVOID in, ULONG outSize, PVOID out, IUnknown* coreHelper) {
  using Handler = int (CDocEvent::*)(ULONG, PVOID, ULONG, PVOID);
  // The order must follow the DOCUMENTEVENT numbers, which start at 1, since the event less one is
  // the index: ENDPAGE is 7 and takes entry 6, OnEndPage.
  static constexpr std::array<Handler, DOCUMENTEVENT_STARTDOCPOST> kHandlers = {
      &CDocEvent::OnCreateDCPre, &CDocEvent::OnCreateDCPost, &CDocEvent::OnResetDCPre, &CDocEvent::OnResetDCPost,
      &CDocEvent::OnStartDoc,    &CDocEvent::OnStartPage,    &CDocEvent::OnEndPage,    &CDocEvent::OnEndDoc,
      &CDocEvent::OnAbortDoc,    &CDocEvent::OnDeleteDC,     &CDocEvent::OnEscape,     &CDocEvent::OnEndDocPost,
      &CDocEvent::OnStartDocPost};
  m_hDC = hdc;
  if (coreHelper != m_pCoreHelper) {
    // Stored before the call below, which reads the member to bind the helper.
    m_pCoreHelper = coreHelper;
    PrepareDeviceModel();
  }
  if (event < DOCUMENTEVENT_FIRST || event > DOCUMENTEVENT_STARTDOCPOST) return kDocEventUnsupported;
  // Without the printer's description no event can be served: the context
  // fails where it is made instead of running on without its settings.
  if (!Description()) return kDocEventFailure;
  return (this->*kHandlers[event - 1])(inSize, in, outSize, out);
}

// Goes to the device context of the latest Dispatch, so it has a target only once an event has
// arrived.
int CDocEvent::SendPrivateEscape(ULONG escape, const void* in, size_t inSize, void* out, size_t outSize) const {
  return ExtEscape(m_hDC, static_cast<int>(escape), static_cast<int>(inSize), static_cast<LPCSTR>(in),
                   static_cast<int>(outSize), static_cast<LPSTR>(out));
}

// Called without an output buffer it asks for the size of the answer; QueryJobDevMode and
// FetchRendererSettings then repeat the selector with a buffer of that size.
int CDocEvent::SendDespoolQuery(int selector, void* out, size_t outSize) const {
  const DespoolQuery query{selector, 0};
  return SendPrivateEscape(kEscapeKPDm, &query, sizeof query, out, outSize);
}

int CDocEvent::OnCreateDCPre(ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  if (!in || inSize < sizeof(DOCEVENT_CREATEDCPRE)) return kDocEventSuccess;
  const DEVMODEW* devmode = static_cast<DOCEVENT_CREATEDCPRE*>(in)->pdm;
  // Without a driver extra there are no driver settings to take, and a public part shorter than
  // this DEVMODEW is not read further. The DC is still made.
  if (!devmode || devmode->dmDriverExtra == 0 || devmode->dmSize < sizeof(DEVMODEW)) return kDocEventSuccess;
  // The application gives no size with its DEVMODE: one that claims more
  // than this driver's own DEVMODE holds cannot be read safely, and the DC
  // is refused.
  if (!DevmodeBytesWithin(devmode, LargestUnsizedDevmode())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kDocEventFailure;
  }
  // Must run before the copy below is stored, because it uses m_JobDevmode as its working copy and
  // empties it when done.
  AnswerNamedWatermark(devmode, outSize, out);
  // The application's copy has no private part the renderer vouched for:
  // the pointer stays empty until the renderer's copy arrives.
  StoreJobDevMode(devmode, true);
  return kDocEventSuccess;
}

// A watermark chosen by its name alone, outside the sheet whose list writes
// the whole definition, reaches the renderer with that definition: the DC is
// made from a copy of the DEVMODE that carries it. The renderer decides from
// its own DEVMODE whether a page gets a mark.
void CDocEvent::AnswerNamedWatermark(const DEVMODEW* devmode, ULONG outSize, PVOID out) {
  if (!out || outSize < sizeof(DEVMODEW*)) return;
  // Stored without keepPrivate so that the private part is searched for at once; the test below
  // depends on that pointer.
  StoreJobDevMode(devmode, false);
  PrepareDeviceModel();
  if (m_pPrivatePart && HasWatermarkName(m_DeviceModelMgr)) {
    ApplyNamedWatermark(m_DeviceModelMgr);
    // Copied after the definition is applied, into a member of its own: the pointer answered
    // through `out` must stay valid after this call, while the working copy is cleared just below.
    m_NamedWatermarkDevmode = m_JobDevmode;
    *static_cast<DEVMODEW**>(out) = reinterpret_cast<DEVMODEW*>(m_NamedWatermarkDevmode.data());
  }
  m_JobDevmode.clear();
  m_pPrivatePart = nullptr;
  // Binds the manager again so that it drops its pointers into the copy just cleared.
  PrepareDeviceModel();
}

DWORD CDocEvent::LargestUnsizedDevmode() {
  // With a DEVMODEW of 220 bytes the first two terms give 220 + 8192 = 8412, to which the private
  // part's size is added.
  return sizeof(DEVMODEW) + kLargestCorePart + CDevmodeHandler(m_hPrinter, Description()).GetSize();
}

int CDocEvent::OnCreateDCPost(ULONG, PVOID, ULONG, PVOID) { return kDocEventSuccess; }
int CDocEvent::OnResetDCPre(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }

int CDocEvent::OnResetDCPost(ULONG, PVOID, ULONG, PVOID) {
  // Inside a document the new DEVMODE is not fetched here; the flag leaves that to the next
  // RefreshAfterReset, which OnEndPage calls.
  if (m_Started) {
    m_Refresh = true;
  } else {
    std::array<LONG, 2> running{};
    const bool isRunning =
        SendDespoolQuery(kQueryDocumentRunning, running.data(), sizeof running) > 0 && running[0] == kRendererRunning;
    if (isRunning) {
      // The renderer already runs a document whose STARTDOC this object did not record, so its
      // state is brought level with the renderer's.
      m_Started = true;
      m_HandOverMode = kHandOverAnnounced;
    }
    // A running document's DEVMODE is taken whole with its private part; before a document, the
    // plug-in's part of the current copy is kept where it fits.
    QueryJobDevMode(!isRunning);
    PrepareDeviceModel();
  }
  // What follows repeats the hand-over of a document whose STARTDOCPOST succeeded; earlier than
  // that there is nothing to repeat.
  if (!m_PostDone) return kDocEventSuccess;
  int result = kDocEventSuccess;
  if (m_HandOverMode == kHandOverAnnounced && !IsPrintHost()) {
    HRESULT read = S_OK;
    const int driverMade = DriverMadeJobType(m_DeviceModelMgr, &read);
    // A failed read marks the event as failed but does not return, so the shared-form step below
    // still runs.
    if (FAILED(read)) result = kDocEventFailure;
    if (SUCCEEDED(read) && driverMade == 0 && CollectRenderData() == kDocEventFailure) return kDocEventFailure;
  }
  if (CurrentOptionOf(m_DeviceModelMgr, "PDLKind") != "PCL" && IsSharedFormJob(*this)) {
    const LONG take = 1;
    if (SendPrivateEscape(kEscapeSharedFormJob, &take, sizeof take) <= 0) result = kDocEventFailure;
  }
  return result;
}

int CDocEvent::OnStartDoc(ULONG, PVOID, ULONG, PVOID) {
  // Cleared for the new document: a reset before its STARTDOCPOST must not repeat the hand-over,
  // and the renderer's settings have to be fetched anew.
  m_PostDone = false;
  m_SettingsFetched = false;
  m_Refresh = false;
  m_Started = true;
  CDocPropFile(m_hPrinter).PurgeStaleEntries();
  const DespoolQuery announce{1, 0};
  SendPrivateEscape(kEscapeKPDl, &announce, sizeof announce);
  m_HandOverMode = kHandOverStarted;
  // Asked after the announcement, and taken whole, so that the prompts below work on the
  // renderer's copy instead of the application's.
  QueryJobDevMode(false);
  int result = PrepareDeviceModel();
  m_JobInfo.SetDeviceModelMgr(&m_DeviceModelMgr);
  // A job the driver made itself gets no job type step and no prompts; its result is that of
  // preparing the model.
  if (DriverMadeJobType(m_DeviceModelMgr) != 0) return result;
  SetJobTypeInfo(*this);
  result = RunJobPrompts();
  // Checked after the prompts, since they may supply the missing details, and skipped when a
  // prompt has already failed the event.
  if (result == kDocEventSuccess) result = PromptJobDetails();
  return result;
}

int CDocEvent::OnStartDocPost(ULONG inSize, PVOID in, ULONG, PVOID) {
  std::array<LONG, 2> handOver{};
  const bool announced =
      SendDespoolQuery(kQueryHandOver, handOver.data(), sizeof handOver) > 0 && handOver[0] == kRendererAnnounced;
  // The renderer's answer replaces the mode set at STARTDOC. Only the announced mode lets a later
  // reset send the render data again.
  m_HandOverMode = announced ? kHandOverAnnounced : kHandOverEscape;
  // Copied by bytes because the input is an untyped buffer; without a whole LONG the earlier job
  // number stays.
  if (in && inSize >= sizeof(LONG)) std::memcpy(&m_JobId, in, sizeof(LONG));
  if (DriverMadeJobType(m_DeviceModelMgr) == 0) {
    if (!CheckJobAtStartDocPost(*this)) return kDocEventFailure;
    // The job fields are filled before the render data is collected, which includes a job
    // information record.
    FillJobInfoFields(*this, static_cast<DWORD>(m_JobId));
    NotifyJobscope(*this);
    if (CollectRenderData() == kDocEventFailure) return kDocEventFailure;
    if (CurrentOptionOf(m_DeviceModelMgr, "LaunchWebBrowser") == "On") LaunchAccountingPage(*this);
  }
  // Reached only on success: after a failed check or hand-over the flag stays false, and a later
  // reset stops before its own hand-over.
  m_PostDone = true;
  return kDocEventSuccess;
}

int CDocEvent::OnStartPage(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }

int CDocEvent::OnEndPage(ULONG, PVOID, ULONG, PVOID) {
  RefreshAfterReset();
  return kDocEventSuccess;
}

int CDocEvent::OnEscape(ULONG inSize, PVOID in, ULONG, PVOID) {
  if (!in || inSize < sizeof(DOCEVENT_ESCAPE)) return kDocEventUnsupported;
  const auto* escape = static_cast<const DOCEVENT_ESCAPE*>(in);
  const ULONG dataSize = escape->cjInput > 0 ? static_cast<ULONG>(escape->cjInput) : 0;
  // The first escape only creates the context, from its own code and data; later escapes are
  // handled with that context. When creation fails the pointer stays empty, and the next escape
  // tries again.
  if (!m_pEscapeContext) {
    m_pEscapeContext.reset(CreateEscapeContext(m_hPrinter, m_pCoreHelper, escape->iEscape, escape->pvInData, dataSize));
    return m_pEscapeContext ? kDocEventSuccess : kDocEventUnsupported;
  }
  const bool postScript = m_Kind == kDocEventPostScript;
  return HandleDataEscape(m_pEscapeContext.get(), m_pCoreHelper, escape->iEscape, escape->pvInData, dataSize,
                          postScript)
             ? kDocEventSuccess
             : kDocEventUnsupported;
}
int CDocEvent::OnAbortDoc(ULONG, PVOID, ULONG, PVOID) {
  ForgetPopupPasswords();
  return kDocEventUnsupported;
}

int CDocEvent::OnEndDoc(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }

int CDocEvent::OnEndDocPost(ULONG, PVOID, ULONG, PVOID) {
  ForgetPopupPasswords();
  return kDocEventUnsupported;
}

// The next document of this DC asks for its own passwords: the ones typed
// for this job stay with this job alone.
void CDocEvent::ForgetPopupPasswords() {
  for (const char* password : kPopupPasswordFeatures) m_DeviceModelMgr.SetCurrentOptionW(password, u"");
}
int CDocEvent::OnDeleteDC(ULONG, PVOID, ULONG, PVOID) { return kDocEventUnsupported; }

// Makes one attempt for each pending reset. When the renderer gives no usable DEVMODE the old copy
// stays, the model is prepared from it, and the flag is cleared all the same.
void CDocEvent::RefreshAfterReset() {
  if (!m_Refresh) return;
  QueryJobDevMode(false);
  PrepareDeviceModel();
  m_Refresh = false;
}

// Builds the records in a fixed order and sends them. This version answers success whatever the
// steps return; callers still test for failure because a derived class may override it.
int CDocEvent::CollectRenderData() {
  CRenderSendData builder;
  AddJobInfoRecord(builder);
  AddDeviceOptionsRecord(builder);
  AddFaxCoverSheetRecord(builder);
  SendRenderData(builder);
  return kDocEventSuccess;
}

// Points the manager at the current description, core helper and DEVMODE copy. It must run after
// each change of m_JobDevmode or m_pPrivatePart, since the manager is given raw pointers into that
// copy.
int CDocEvent::PrepareDeviceModel() {
  if (!m_Bound) {
    // The manager is never bound without a description; the next call tries again.
    if (!Description()) return kDocEventFailure;
    m_DeviceModelMgr.SetDescription(m_pDescription);
    m_DeviceModelMgr.SetPrinter(m_hPrinter);
  }
  if (m_pCoreHelper && m_Kind == kDocEventPostScript)
    m_DeviceModelMgr.SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(m_pCoreHelper));
  if (m_pCoreHelper && m_Kind != kDocEventPostScript)
    m_DeviceModelMgr.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(m_pCoreHelper));
  // Both are handed on even when empty, so that the manager never keeps a
  // pointer into a copy replaced since.
  m_DeviceModelMgr.SetPublicDevmode(JobDevmode());
  m_DeviceModelMgr.SetPrivateDevmode(reinterpret_cast<BYTE*>(m_pPrivatePart));
  HRESULT initialized = S_OK;
  // Without both parts there is nothing to initialise, and the answer is still success.
  if (JobDevmode() && m_pPrivatePart) {
    initialized = m_DeviceModelMgr.Initialize(true, 0, 0);
    // Settings are loaded only while the manager carries no load mark, so repeated preparation
    // does not load them over again.
    if (SUCCEEDED(initialized) && !m_DeviceModelMgr.IsLoadMarked()) {
      m_DeviceModelMgr.LoadSettings(m_hPrinter, SettingsKind::kJobPopup, true, false);
      if (CSlwInfo* secureMarking = m_DeviceModelMgr.GetSlwInfo())
        secureMarking->Load(m_hPrinter, SettingsKind::kJobPopup);
    }
  }
  m_Bound = true;
  return FAILED(initialized) ? kDocEventFailure : kDocEventSuccess;
}

DWORD CDocEvent::StoreJobDevMode(const DEVMODEW* devmode, bool keepPrivate) {
  if (!devmode) return 0;
  // The callers checked the sum against the buffer the DEVMODE came in. It
  // is taken whole: a copy cut to 16 bits would leave the manager reading
  // past it.
  const DWORD size = DWORD{devmode->dmSize} + devmode->dmDriverExtra;
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  std::vector<BYTE> copy(bytes, bytes + size);
  // Splices the old driver extra behind the new public part. Each side uses its own dmSize as
  // offset, because the public parts may differ in length; the equal driver-extra sizes keep the
  // copy within both buffers.
  if (!m_JobDevmode.empty() && m_pPrivatePart && keepPrivate && JobDevmode()->dmDriverExtra == devmode->dmDriverExtra) {
    // Only the public part is taken: the plug-in's own settings survive.
    std::memcpy(copy.data() + devmode->dmSize, m_JobDevmode.data() + JobDevmode()->dmSize, devmode->dmDriverExtra);
    // Cleared so that the function goes on to the search below, which finds the surviving private
    // part at its place in the new copy.
    keepPrivate = false;
  }
  m_JobDevmode = std::move(copy);
  // The old pointer led into the buffer just replaced and must not outlive it.
  m_pPrivatePart = nullptr;
  // Still set here means that no earlier private part could be kept; the copy stands without a
  // pointer until a later store searches for one.
  if (keepPrivate) return size;
  // A driver extra no longer than the core driver's part has no room for a private part.
  if (JobDevmode()->dmDriverExtra > GetCoreExtraSize(JobDevmode())) FindOemDevMode();
  return size;
}

// Asks for the size, then for the data. Any failed step returns with the current copy and its
// pointer untouched, so callers can prepare the model in either case.
void CDocEvent::QueryJobDevMode(bool keepPrivate) {
  const int selector = GetDevModeQuerySelector(keepPrivate);
  const int size = SendDespoolQuery(selector);
  // The cast keeps the comparison signed; against an unsigned size an answer of -1 would pass as a
  // huge number.
  if (size < static_cast<int>(sizeof(DEVMODEW))) return;
  std::vector<BYTE> buffer(static_cast<size_t>(size));
  // A second answer of another size means the data no longer matches the buffer, and it is
  // dropped.
  if (SendDespoolQuery(selector, buffer.data(), buffer.size()) != size) return;
  const auto* devmode = reinterpret_cast<const DEVMODEW*>(buffer.data());
  // The answer's own sizes must lie within it and name a whole public part.
  if (!DevmodeBytesWithin(devmode, buffer.size())) return;
  StoreJobDevMode(devmode, keepPrivate);
}

void CDocEvent::FetchRendererSettings() {
  // For a caller that comes before any STARTDOC was recorded: the DEVMODE is fetched first, so
  // that the renderer's options are set on a prepared model.
  if (!m_Started) {
    QueryJobDevMode(false);
    PrepareDeviceModel();
    m_Started = true;
  }
  if (m_SettingsFetched) return;
  const int size = SendDespoolQuery(kQueryRendererSettings);
  if (size < 1) return;
  std::vector<char> buffer(static_cast<size_t>(size));
  if (SendDespoolQuery(kQueryRendererSettings, buffer.data(), buffer.size()) != size) return;
  SetOptionsFromMultiString(m_DeviceModelMgr, static_cast<DWORD>(buffer.size()), buffer.data());
  // Set only after a complete answer, so a failed fetch is tried again at the next call; STARTDOC
  // clears it for the next document.
  m_SettingsFetched = true;
}

int CDocEvent::PromptJobDetails() {
  std::string passwordSetting;
  LONG minimum = 0;
  const JobDetailMessage missing = FindMissingJobDetail(m_DeviceModelMgr, m_JobInfo.GetFieldText(kJobInfoJobType),
                                                        m_JobTypeFixed, passwordSetting, minimum);
  if (missing == JobDetailMessage::kNone) return kDocEventSuccess;
  CPrintTimeDataMgr dataMgr(m_DeviceModelMgr);
  // Held by reference, so the data manager must live until the message has been shown.
  const std::u16string& module = dataMgr.StringModule();
  HWND owner = GetActiveWindow();
  switch (missing) {
    case JobDetailMessage::kMailboxNumber: CCstMessage_108(&dataMgr, module, owner).Show(); break;
    case JobDetailMessage::kRetrieveName: CCstMessage_109(&dataMgr, module, owner).Show(); break;
    case JobDetailMessage::kFormName: CCstMessage_110(&dataMgr, module, owner).Show(); break;
    case JobDetailMessage::kOwnerName: CCstMessage_75(&dataMgr, module, owner).Show(); break;
    case JobDetailMessage::kBillingPassword:
      CCstMessage_55(&dataMgr, module, owner).ShowWithValues(passwordSetting, minimum);
      break;
    case JobDetailMessage::kNone: break;
  }
  // The message only informs the user; the missing detail still fails STARTDOC.
  return kDocEventFailure;
}

CDeviceDescription_PlugIn* CDocEvent::Description() {
  if (!m_pDescription) m_pDescription = FindPrinterDescription(m_hPrinter);  // the next call tries again
  return m_pDescription;
}

bool CDocEvent::IsPrintHost() {
  // Asked once per object and then remembered; zero is kept for "not asked", so a negative answer
  // is not asked again either.
  if (m_PrintHost == 0) m_PrintHost = IsPrintHostProcess() ? 2 : 1;
  return m_PrintHost == 2;
}

WORD CoreExtraSizeAt(const DEVMODEW* devmode, size_t offset, WORD minimumExtra) {
  if (!devmode || devmode->dmDriverExtra < minimumExtra) return 0;
  WORD size = 0;
  // `minimumExtra` must cover the offset and the two bytes read. With dmSize 220 and offset 4 the
  // bytes 224 and 225 are read, so it has to be at least 6. The byte copy avoids an unaligned
  // read.
  std::memcpy(&size, reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize + offset, sizeof size);
  return size;
}

void CDocEvent::FindPrivatePart(DWORD coreKind) {
  const DWORD size = static_cast<DWORD>(m_JobDevmode.size());
  // The result points into m_JobDevmode and holds only until that copy is replaced or cleared.
  m_pPrivatePart = reinterpret_cast<PrivateDevmodePart*>(FindPrivateDevmodePart(JobDevmode(), size, coreKind));
}

}  // namespace Qvpf
