// Registering a form overlay: the chosen form file's page data goes to the
// printer as a spool job of its own, of job type "Form", framed by a job
// header and trailer made for that job; the user is asked for accounting
// details first when the settings require them. A job that fails at any
// step is aborted, so the printer never receives part of a form.
#pragma once

#include <string>

#include <win/windows.h>

#include "framework/base/handles.h"
#include "framework/jobcontrol/job_info_block.h"
#include "ui/docevent/credential_prompt.h"
#include "ui/host/ui_command.h"

namespace Qvpf {

class CDataMgr;
class CDeviceModelMgr;
class CPjlMaker;
class CQvFormFile;

// The form's name for the settings: the file name cut at its last ".".
std::u16string FormNameOfFile(const std::u16string& fileName);

// Whether the form job is also handed to the document-monitor client.
bool IsJobscopeInUse(CDeviceModelMgr& manager);

class CUICmd_RegisterForm : public CUICommand {
 public:
  CUICmd_RegisterForm(CDataMgr* dataMgr, HWND owner, std::u16string formPath);
  // The credential tool's answers leave memory with the command.
  ~CUICmd_RegisterForm() override;
  CUICmd_RegisterForm(const CUICmd_RegisterForm&) = delete;
  CUICmd_RegisterForm& operator=(const CUICmd_RegisterForm&) = delete;

  // 1 when the form was sent, 0 otherwise.
  LONGLONG Execute() override;
  // False when the job must not be sent: the user cancelled the prompt.
  bool PromptAccounting(CDataMgr& dataMgr, HWND owner);
  // False when the printer information cannot be read.
  bool FillJobInfo(CJobInfoBlock& jobInfo, const std::u16string& documentName);

  // The user cancelled a prompt: nothing failed that needs telling.
  bool WasCancelled() const { return m_cancelled; }
  CJobInfoBlock& GetJobInfo() { return m_jobInfo; }
  HWND GetOwner() const { return m_hOwner; }
  CDataMgr& GetDataMgr() const { return *m_pDataMgr; }

 private:
  void CopyCredentialsIntoAccountRecord(CJobInfoBlock& jobInfo);

  CDataMgr* m_pDataMgr;
  HWND m_hOwner;
  std::u16string m_formPath;
  bool m_credentialsFromTool = false;
  bool m_cancelled = false;
  CJobInfoBlock m_jobInfo;
  CredentialRecord m_credentials{};
};

// The spool job of one form: opened on the printer of the settings, and
// aborted and closed when it goes out of scope before it was completed.
class CFormPrinter {
 public:
  CFormPrinter() = default;
  virtual ~CFormPrinter();
  CFormPrinter(const CFormPrinter&) = delete;
  CFormPrinter& operator=(const CFormPrinter&) = delete;

  // 0 when the whole form reached the spooler, -1 on any failure.
  int Submit(CUICmd_RegisterForm& command, CDeviceModelMgr& manager, CQvFormFile& form);
  // Each true only when every byte reached the spooler.
  bool WriteJobHeader(CPjlMaker& maker);
  bool WriteFormBody(CQvFormFile& form);
  bool WriteJobTrailer(CPjlMaker& maker);

 private:
  bool WriteAll(const void* bytes, DWORD length);
  // Ends the page and the document and closes the printer; false leaves
  // the job to be aborted.
  bool Complete();

  UniquePrinter m_printer;
  bool m_started = false;
};

}  // namespace Qvpf
