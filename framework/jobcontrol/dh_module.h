// The job-owner helper: a companion module ("*DHDLL:") that turns the job
// owner and the host address into the device's job-control-language form.
// Its record lives on the caller's stack for one fill of the job
// information: loaded by LoadDhModule, freed by ReleaseDhModule (or when the
// record ends).
#pragma once

#include <win/windows.h>

#include "framework/jobcontrol/companion_module.h"

namespace Qvpf {

class IDeviceModelMgr;

// The entries' 16-bit arguments come first; each writes narrow text into
// `buffer`, whose byte size it reads through `size`, and answers non-zero
// on success.
using DhOwnerFromUserHostNameProc = int (*)(WORD kind, WORD mode, WORD reserved, char* buffer, WORD* size,
                                            WORD* result);
using DhOwnerFromInputWProc = int (*)(WORD kind, const WCHAR* owner, WORD mode, WORD reserved, char* buffer, WORD* size,
                                      WORD* result);
using DhHostAddressProc = int (*)(char* buffer, WORD* size, WORD reserved);

struct DhModuleRecord {
  explicit DhModuleRecord(IDeviceModelMgr& manager) : manager(&manager) {}

  IDeviceModelMgr* manager;  // borrowed
  CCompanionModule module;
  FARPROC is_valid_owner = nullptr;  // "DHIsValidJobOwnerStringCodeAndLengthW"
  DhOwnerFromInputWProc owner_from_input = nullptr;
  DhOwnerFromUserHostNameProc owner_from_user_host = nullptr;
  DhHostAddressProc host_address = nullptr;
  FARPROC nup = nullptr;  // "DHGetVJCLStringOfNup"
};

// True when the module is (already) loaded; its entries are resolved then,
// a missing one left null.
bool LoadDhModule(DhModuleRecord& record);
// The job owner in the device's form, by the owner-name mode of the
// settings: "LoginName" from the user and host, "EnterName" from
// "JobOwnerName_User"; any other mode empties the buffer. True when the
// entry answered non-zero; the buffer ends with a NUL whatever the module
// wrote.
bool GetJobOwnerByHelper(DhModuleRecord& record, char* buffer, WORD size);
void ReleaseDhModule(DhModuleRecord& record);

}  // namespace Qvpf
