// The values each job type needs before a page may be left: a mailbox
// number and, for a manual retrieval, the document's name; the user id of
// a sample or held job and the passcode's minimum length; the name of a
// background form. A missing value is explained by its message and its
// job type's dialog opens on the field to fill.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDataMgr;
class IDataMgr;
class CSystemUIInfo;

// True when nothing is missing; at most one message and one dialog per call.
bool CheckJobTypeSettings(CDataMgr& dataMgr, CSystemUIInfo* info, HWND* owner);

// Shows the job type's dialog modally with the focus on the control.
void OpenJobTypeDialog(CDataMgr& dataMgr, CSystemUIInfo* info, HWND* owner, const std::string& dialog,
                       const std::string& focusControl);

// The minimum passcode length "MinDigitPasscode" gives: "0" to "12" exactly,
// anything else (or an unreadable setting) 0.
int CheckPasscodeMinDigits(IDataMgr& dataMgr);

}  // namespace Qvpf
