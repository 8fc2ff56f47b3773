// The job type a document is really printed with, and the questions asked
// once per document before it prints: the fax destination, the held job's
// user id and passcode, and the user details of an accounting device. Each
// step may refuse the job; a refusal the user chose also leaves
// ERROR_PRINT_CANCELLED as the thread's last error.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDataMgr;
class CDocEvent;
class CJobInfoBlock;
class IDeviceModelMgr;

// The job type of the job information (field 17): the resolved one, or
// "NormalPrint" when it cannot be resolved. Always true.
bool SetJobTypeInfo(CDocEvent& event);
// The administrator's enforced job type, else the current one adjusted to
// what the device can store; sets the object's job-type-fixed flag when the
// job type is enforced or locked. False when the job type cannot be read.
bool ResolveJobType(CDocEvent& event, std::string& jobType);
// A job type the device cannot keep becomes "NormalPrint"; always true.
bool CheckMailboxStorage(CDocEvent& event, std::string& jobType);
bool CheckHeldJobStorage(CDocEvent& event, std::string& jobType);
bool CheckFaxAvailable(CDocEvent& event, std::string& jobType);

// The fax destination from the one-time fax file the settings name, which
// is deleted once taken whole; false when it supplied nothing.
bool LoadOneTimeFaxData(CDocEvent& event, CJobInfoBlock& jobInfo);
// Asks the fax module for the destination; true when it accepted one.
bool PromptFaxDestination(CDocEvent& event, CDataMgr& dataMgr, HWND& owner, CJobInfoBlock& jobInfo, bool& cancelled);
// The user id and passcode a held job needs; false refuses the job. A
// passcode too short for a job type that is not fixed may turn the job into
// a normal print.
bool CheckHeldJobCredentials(CDocEvent& event, CDataMgr& dataMgr, HWND owner);

// Whether the user-details dialog is shown for the job's type.
bool NeedAccountingPromptForJob(CDocEvent& event);
bool NeedAccountingPrompt(IDeviceModelMgr& manager, const std::string& jobType);
// Runs "DLG_D030_EnterUserDetails" modally: IDOK when the user confirmed
// (the settings are then stored for the printer), IDCANCEL when the user
// cancelled or no dialog could be made.
int ShowEnterUserDetailsDialog(CDataMgr& dataMgr, HWND owner);

}  // namespace Qvpf
