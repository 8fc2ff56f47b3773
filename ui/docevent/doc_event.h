// The per-printer document-event object of the UI plug-in: it follows one
// device context from its creation to its deletion, fetches the job's
// DEVMODE from the rendering plug-in, runs the print-time prompts, fills the
// job information and hands the render-data block over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/jobcontrol/job_info_block.h"
#include "framework/model/device_model_mgr.h"
#include "ui/docevent/credential_prompt.h"

namespace Qvpf {

class CDataEscapeContext;
class CDeviceDescription_PlugIn;
class CRenderSendData;
struct PrivateDevmodePart;

// The plug-in kinds the plug-in object passes.
inline constexpr int kDocEventPostScript = 1;
inline constexpr int kDocEventUnidrv = 3;

// The answers of every handler.
inline constexpr int kDocEventSuccess = 1;
inline constexpr int kDocEventUnsupported = 0;
inline constexpr int kDocEventFailure = -1;

// How the render-data block reaches the renderer, set by the document's events.
inline constexpr BYTE kHandOverNone = 0;
inline constexpr BYTE kHandOverStarted = 1;    // after STARTDOC
inline constexpr BYTE kHandOverEscape = 2;     // STARTDOCPOST, document not announced
inline constexpr BYTE kHandOverAnnounced = 3;  // the renderer runs the document

// Frees a private data escape context with its temporary file.
struct EscapeContextDeleter {
  void operator()(CDataEscapeContext* context) const;
};

// The message a job's missing detail shows at print time.
enum class JobDetailMessage { kNone, kMailboxNumber, kRetrieveName, kFormName, kOwnerName, kBillingPassword };

// The first detail the job type and the accounting settings need that is
// not set; for the billing password, the password's setting and its
// minimum length.
JobDetailMessage FindMissingJobDetail(IDeviceModelMgr& manager, const std::string& jobType, bool jobTypeFixed,
                                      std::string& passwordSetting, LONG& minimum);

// The core driver's part of the DEVMODE's driver extra names its own size
// at `offset`; 0 when the driver extra is shorter than `minimumExtra`.
WORD CoreExtraSizeAt(const DEVMODEW* devmode, size_t offset, WORD minimumExtra);

class CDocEvent {
 public:
  CDocEvent(HANDLE printer, int kind);
  virtual ~CDocEvent();
  CDocEvent(const CDocEvent&) = delete;
  CDocEvent& operator=(const CDocEvent&) = delete;

  int Dispatch(int event, HDC hdc, ULONG inSize, PVOID in, ULONG outSize, PVOID out, IUnknown* coreHelper);

  virtual int OnCreateDCPre(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnCreateDCPost(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnResetDCPre(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnResetDCPost(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnStartDoc(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnStartDocPost(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnStartPage(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnEndPage(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnEscape(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnAbortDoc(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnEndDoc(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnEndDocPost(ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  virtual int OnDeleteDC(ULONG inSize, PVOID in, ULONG outSize, PVOID out);

  virtual void FindOemDevMode() = 0;
  virtual WORD GetCoreExtraSize(const DEVMODEW* devmode) const = 0;
  virtual int CollectRenderData();
  virtual int GetDevModeQuerySelector(bool keepPrivate) const = 0;

  // The render-data records and their hand-over (ui/docevent/render_records.cpp,
  // ui/docevent/render_hand_over.cpp).
  virtual int AddDeviceOptionsRecord(CRenderSendData& builder);
  virtual int AddJobInfoRecord(CRenderSendData& builder);
  virtual bool SerializeDeviceOptions(std::vector<BYTE>& bytes);
  virtual int AddFaxCoverSheetRecord(CRenderSendData& builder);
  virtual int SendRenderData(CRenderSendData& builder);
  // The print-time prompts (ui/docevent/job_prompts.cpp).
  virtual int RunJobPrompts();

  int PrepareDeviceModel();
  void AnswerNamedWatermark(const DEVMODEW* devmode, ULONG outSize, PVOID out);
  // Copies the DEVMODE's public part and driver extra, whose sizes the
  // caller checked against its buffer; with keepPrivate the plug-in's own
  // part of the current copy survives when both have the same driver-extra
  // size. Answers the copied size.
  DWORD StoreJobDevMode(const DEVMODEW* devmode, bool keepPrivate);
  // The most bytes a DEVMODE handed without its size may span: this
  // driver's own public part, core driver's part and private part.
  DWORD LargestUnsizedDevmode();
  void QueryJobDevMode(bool keepPrivate);
  void FetchRendererSettings();
  int PromptJobDetails();

  // A private escape on the device context of the last event; its answer,
  // of which 0 or less means unanswered.
  int SendPrivateEscape(ULONG escape, const void* in, size_t inSize, void* out = nullptr, size_t outSize = 0) const;
  // KPDm with its selector and no further input.
  int SendDespoolQuery(int selector, void* out = nullptr, size_t outSize = 0) const;

  // What the print-time steps of the other files read and set.
  HANDLE Printer() const { return m_hPrinter; }
  HDC DeviceContext() const { return m_hDC; }
  int Kind() const { return m_Kind; }
  CDeviceModelMgr& DeviceModelMgr() { return m_DeviceModelMgr; }
  // The process's description, or null while it does not load.
  CDeviceDescription_PlugIn* Description();
  CJobInfoBlock& JobInfo() { return m_JobInfo; }
  IUnknown* CoreHelper() const { return m_pCoreHelper; }
  DEVMODEW* JobDevmode() { return m_JobDevmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(m_JobDevmode.data()); }
  PrivateDevmodePart* PrivatePart() const { return m_pPrivatePart; }
  BYTE HandOverMode() const { return m_HandOverMode; }
  bool IsPrintHost();
  bool JobTypeFixed() const { return m_JobTypeFixed; }
  void SetJobTypeFixed(bool fixed) { m_JobTypeFixed = fixed; }
  bool ToolDone() const { return m_ToolDone; }
  void SetToolDone(bool done) { m_ToolDone = done; }
  CredentialRecord& Credentials() { return m_Credentials; }
  std::vector<BYTE>& FaxData() { return m_FaxData; }
  int JobId() const { return m_JobId; }
  bool Started() const { return m_Started; }
  bool PostDone() const { return m_PostDone; }
  bool RefreshPending() const { return m_Refresh; }
  bool SettingsFetched() const { return m_SettingsFetched; }

 protected:
  // A reset during the document asked for the job DEVMODE once more.
  void RefreshAfterReset();
  // The user-details passwords of the job that ended.
  void ForgetPopupPasswords();
  // The private part of the job DEVMODE copy under the core kind, or none.
  void FindPrivatePart(DWORD coreKind);

  PrivateDevmodePart* m_pPrivatePart = nullptr;  // inside m_JobDevmode
  std::vector<BYTE> m_JobDevmode;                // public part and driver extra
  std::vector<BYTE> m_NamedWatermarkDevmode;     // the DC's DEVMODE answered before it is made
  HANDLE m_hPrinter;
  HDC m_hDC = nullptr;
  CDeviceDescription_PlugIn* m_pDescription = nullptr;  // the description cache's, never freed here
  CDeviceModelMgr m_DeviceModelMgr;
  IUnknown* m_pCoreHelper = nullptr;  // the plug-in object's, not owned
  bool m_PostDone = false;
  bool m_Started = false;
  bool m_Refresh = false;
  bool m_JobTypeFixed = false;
  BYTE m_HandOverMode = kHandOverNone;
  BYTE m_PrintHost = 0;  // 0 not asked yet, 1 no, 2 the application print host
  int m_Kind;
  CJobInfoBlock m_JobInfo;
  bool m_ToolDone = false;
  CredentialRecord m_Credentials{};  // the last answers of the credential tool
  std::vector<BYTE> m_FaxData;       // the cover-sheet block of the fax prompt, or empty
  int m_JobId = 0;
  bool m_Bound = false;
  bool m_SettingsFetched = false;
  // Made by the first private data escape.
  std::unique_ptr<CDataEscapeContext, EscapeContextDeleter> m_pEscapeContext;
};

}  // namespace Qvpf
