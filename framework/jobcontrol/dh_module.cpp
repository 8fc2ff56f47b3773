// The job-owner helper.
#include "framework/jobcontrol/dh_module.h"

#include <string>

#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

constexpr WORD kOwnerKind = 5;
constexpr WORD kOwnerMode = 1;

}  // namespace

// A record that is already loaded returns at once and keeps its entries. After a failed load on a
// fresh record the entries stay null, so GetJobOwnerByHelper answers false.
bool LoadDhModule(DhModuleRecord& record) {
  if (record.module.IsLoaded()) return true;
  record.module = CCompanionModule(BuildCompanionModulePath(*record.manager, "*DHDLL:"));
  if (!record.module.IsLoaded()) return false;
  const CCompanionModule& m = record.module;
  record.is_valid_owner = m.Entry<FARPROC>("DHIsValidJobOwnerStringCodeAndLengthW");
  record.owner_from_input = m.Entry<DhOwnerFromInputWProc>("DHGetVJCLStringOfJobOwnerFromInputW");
  record.owner_from_user_host = m.Entry<DhOwnerFromUserHostNameProc>("DHGetVJCLStringOfJobOwnerStringFromUserHostName");
  record.host_address = m.Entry<DhHostAddressProc>("DHGetVJCLStringOfHostAddress");
  record.nup = m.Entry<FARPROC>("DHGetVJCLStringOfNup");
  return true;
}

bool GetJobOwnerByHelper(DhModuleRecord& record, char* buffer, WORD size) {
  if (!buffer || size == 0) return false;
  buffer[0] = '\0';
  std::string mode;
  // The administrator's mode wins whenever it can be read; the user's is asked for only when that
  // read fails, not when the value is an unknown mode.
  if (FAILED(record.manager->GetCurrentOptionA(feature::kSpecifyJobOwnerNameAdmin, mode)))
    record.manager->GetCurrentOptionA(feature::kSpecifyJobOwnerNameUser, mode);
  WORD room = size;
  WORD result = 0;
  int answer = 0;
  if (mode == "LoginName") {
    if (!record.owner_from_user_host) return false;
    answer = record.owner_from_user_host(kOwnerKind, kOwnerMode, 0, buffer, &room, &result);
  } else if (mode == "EnterName") {
    std::u16string owner;
    if (FAILED(record.manager->GetCurrentOptionW(feature::kJobOwnerNameUser, owner)) || !record.owner_from_input)
      return false;
    answer = record.owner_from_input(kOwnerKind, owner.c_str(), kOwnerMode, 0, buffer, &room, &result);
  } else {
    return false;
  }
  // Done whatever the entry answered; with a size of 1 the result is therefore an empty text.
  buffer[size - 1] = '\0';
  return answer != 0;
}

// Assigning a fresh record drops the module and nulls its entry pointers in one step, so no
// pointer outlives the module. The manager is kept, so LoadDhModule can run again.
void ReleaseDhModule(DhModuleRecord& record) { record = DhModuleRecord(*record.manager); }

}  // namespace Qvpf
