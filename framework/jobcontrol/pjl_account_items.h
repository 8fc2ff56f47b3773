// The PJL header's items of the job owner and accounting (JOAU, JOEP, DAID,
// ACNA), of stored jobs (JOBNAME, USERNAME) and of secure, sample, delayed
// and mailbox jobs (HOLD, HOLDTYPE, HOLDENCRYPTKEY, BOXENCRYPTKEY,
// BOXNUMBER, PRTM). Passcodes leave only in their protected form.
#pragma once

#include <string>

#include "framework/jobcontrol/pjl_item.h"

namespace Qvpf {

QV_PJL_ITEM(CPjlJobAuthentication);
QV_PJL_ITEM(CPjlJoepAttr);
QV_PJL_ITEM(CPjlDaidAttr);
QV_PJL_ITEM(CPjlAcnaAttr);
QV_PJL_ITEM(CPjlJobName);
QV_PJL_ITEM(CPjlPrivateUserName);
QV_PJL_ITEM(CPjlProofPrint);

}  // namespace Qvpf
