// The steps a document takes once the spooler has made its job: the last
// check of form jobs on shared network printers, the job information's
// job id, output destination and account record, the hand-over to the
// document monitor, and the accounting web page.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDocEvent;
class IDeviceModelMgr;

// Asks the renderer to take a form job a shared network printer prints;
// input a 32-bit 1.
inline constexpr ULONG kEscapeSharedFormJob = 0x502B;

// False refuses the document: a form job on a shared network printer the
// user did not confirm, or one the PDL cannot print there.
bool CheckJobAtStartDocPost(CDocEvent& event);
// The description keyword "*" + name + ":" reads exactly "True".
bool IsKeywordTrue(IDeviceModelMgr& manager, const std::string& name);
// A "Form" job on a shared network printer whose renderer holds the document.
bool IsSharedFormJob(CDocEvent& event);
// Job id, output destination, the settings' fields and, after the credential
// tool, its answers in the account record. Always true.
bool FillJobInfoFields(CDocEvent& event, DWORD jobId);
// Field 11: mailbox, form, output method or output bin. Always true.
bool SetOutputDestinationInfo(CDocEvent& event);
// Field 25 and the mailbox bin from the "OutputMethod" of the user's own
// default DEVMODE of the printer. Always true.
bool SetMailboxTrayOutputMethod(CDocEvent& event);
// Hands the job to the document monitor where the device and the settings
// ask for it; its failures are the monitor's and never the job's.
void NotifyJobscope(CDocEvent& event);
bool IsJobscopeAllowed(CDocEvent& event);
// Opens the accounting page for the job's user in the browser; true when the
// browser was started. Only an http or https address is opened.
bool LaunchAccountingPage(CDocEvent& event);
// An absolute http or https address, the only kind a web page is opened at.
bool IsWebAddress(const std::string& address);

}  // namespace Qvpf
