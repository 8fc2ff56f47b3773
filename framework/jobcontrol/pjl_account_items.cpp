// The PJL header's items of the job owner and accounting (JOAU, JOEP, DAID,
// ACNA), of stored jobs (JOBNAME, USERNAME) and of secure, sample, delayed and
// mailbox jobs (HOLD, HOLDTYPE, HOLDENCRYPTKEY, BOXENCRYPTKEY, BOXNUMBER,
// PRTM).
#include "framework/jobcontrol/pjl_account_items.h"

#include <cstdio>

#include "framework/base/secure_value.h"
#include "framework/base/text_convert.h"
#include "framework/jobcontrol/check_string_code.h"
#include "framework/jobcontrol/device_code_page.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

constexpr char16_t kUnknownUserName[] = u"UnknownUser";

bool HasLineBreak(const std::u16string& text) { return text.find_first_of(u"\r\n") != std::u16string::npos; }

// Whether the text converts to the device's code page at all.
bool ConvertsToDevicePage(CDeviceModelMgr& manager, const std::u16string& text) {
  return ToDeviceCodePage(&manager, text).has_value();
}

}  // namespace

void CPjlJobAuthentication::Write(std::string& text) {
  if (!IsAccountingSystemOn()) return;
  std::u16string name;
  if (AccountText(kJoauTextField, 65, name)) {
    FormatPjlJobAttrWide(text, "JOAU", name);
    return;
  }
  const JobAccountRecord record = AccountRecord();
  bool login = false;
  if (IsAccountPopupOn()) {
    name = AccountSlot(record.popupJobOwnerName);
  } else if (record.flags & (JobAccountRecord::kFromAccountingTool | JobAccountRecord::kEnterName)) {
    name = AccountSlot(record.jobOwnerName);
  } else {
    login = true;
    if (!FieldWide(kJobInfoUserName, 257, name)) name.clear();
  }
  if (!ApplyDescriptionMaxLength("JOAU", kRuleJobOwner, false)) return;
  const bool billing = ReadOrEmpty("AccountIDSelection") == "BillingID";
  WORD status = 0;
  const bool ok = CheckRuleTextW(kRuleJobOwner, name, status);
  if (login) {
    if (!ok || name == kUnknownUserName) return;
    FormatPjlJobAttrWide(text, "JOAU", billing ? kUnknownUserName : name);
    return;
  }
  const bool valid = ok && !billing && CCheckStringCode(&Manager(), "PJLInfo", "JOAU").IsValidText(name, false);
  FormatPjlJobAttrWide(text, "JOAU", valid ? name : kUnknownUserName);
}

void CPjlJoepAttr::Write(std::string& text) {
  if (!IsAccountingSystemOn()) return;
  std::u16string value;
  if (AccountText(kJoepTextField, 65, value)) {
    FormatPjlJobAttrWide(text, "JOEP", value);
    return;
  }
  if (ReadOrEmpty("AccountIDSelection") != "BillingID") {
    const JobAccountRecord record = AccountRecord();
    const bool popup = IsAccountPopupOn();
    value = AccountSlot(popup ? record.popupJobOwnerPassword : record.jobOwnerPassword);
  }
  FormatPjlJobAttrWide(text, "JOEP", value);
}

void CPjlDaidAttr::Write(std::string& text) {
  if (GetJobType() == kJobForm || !IsAccountingSystemOn()) return;
  std::u16string value;
  if (AccountText(kDaidTextField, 65, value)) {
    FormatPjlJobAttrWide(text, "DAID", value);
    return;
  }
  if (ReadOrEmpty("AccountIDSelection") != "BillingID") {
    const JobAccountRecord record = AccountRecord();
    const bool popup = IsAccountPopupOn();
    value = AccountSlot(popup ? record.popupAccountId : record.accountId);
  }
  FormatPjlJobAttrWide(text, "DAID", value);
}

void CPjlAcnaAttr::Write(std::string& text) {
  if (GetJobType() == kJobForm) return;
  std::u16string name;
  if (AccountText(kAcnaTextField, 261, name)) {
    FormatPjlJobAttrWide(text, "ACNA", name);
    return;
  }
  if (!ApplyDescriptionMaxLength("ACNA", kRuleAcnaName, true)) return;
  if (!FieldWide(kJobInfoDocumentName, 261, name)) return;
  if (!ConvertsToDevicePage(Manager(), name) || HasLineBreak(name)) return;
  WORD status = 0;
  if (!CheckRuleTextW(kRuleAcnaName, name, status)) return;
  if (Is("pfsst_FeatureSet", "QV") &&
      !CCheckStringCode(&Manager(), MaxLengthFeature(true), "ACNA").IsValidText(name, false))
    return;
  FormatPjlJobAttrWide(text, "ACNA", name);
}

void CPjlJobName::Write(std::string& text) {
  const int type = GetJobType();
  if (type != kJobSecurePrint && type != kJobSamplePrint && type != kJobDelayedPrint && type != kJobSaveToMailBox)
    return;
  std::u16string name;
  if (Is("RetrieveDocType", "Manual")) {
    if (Manager().GetCurrentOptionW(feature::kRetrieveDocName, name) != S_OK) return;
    if (!CCheckStringCode(&Manager(), "PJLInfo", "JOBNAME").IsValidText(name, false)) return;
  } else {
    if (!ApplyDescriptionMaxLength("JOBNAME", kRuleJobName, true)) return;
    if (!FieldWide(kJobInfoDocumentName, 261, name)) name.clear();
    WORD status = 0;
    if (!ConvertsToDevicePage(Manager(), name) || !CheckRuleTextW(kRuleJobName, name, status)) name.clear();
    if (Is("pfsst_FeatureSet", "QV") &&
        !CCheckStringCode(&Manager(), MaxLengthFeature(true), "JOBNAME").IsValidText(name, false))
      return;
  }
  if (!name.empty() && !HasLineBreak(name)) FormatPjlSetWide(text, name);
}

void CPjlPrivateUserName::Write(std::string& text) {
  const int type = GetJobType();
  if (type != kJobSecurePrint && type != kJobSamplePrint) return;
  const std::string user = FieldText(kJobInfoSecureUserId);
  if (!user.empty()) FormatPjlSet(text, "USERNAME", user, true);
}

namespace {

// "%4d:%02d:%02d:%02d:%02d" of the next local time at hour:minute, today
// when that has not passed yet.
std::string DelayedPrintTime(int hour, int minute) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  if (hour * 60 + minute < now.wHour * 60 + now.wMinute) {
    FILETIME time{};
    SystemTimeToFileTime(&now, &time);
    const ULONGLONG ticks =
        ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) + 86400ULL * 10000000ULL;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    FileTimeToSystemTime(&time, &now);
  }
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%4d:%02d:%02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, hour, minute);
  return buffer;
}

}  // namespace

void CPjlProofPrint::Write(std::string& text) {
  switch (GetJobType()) {
    case kJobSecurePrint: {
      FormatPjlSet(text, "HOLD", "STORE", false);
      const std::string passcode = FieldText(kJobInfoSecurePasscode);
      if (passcode.empty()) return;
      FormatPjlSet(text, "HOLDTYPE", "PRIVATE", false);
      FormatPjlSet(text, "HOLDENCRYPTKEY", EncodeSecureValue(passcode), true);
      return;
    }
    case kJobSamplePrint: FormatPjlSet(text, "HOLD", "PROOF", false); return;
    case kJobDelayedPrint: {
      int time = 0;
      if (!ReadInt("DelayedPrintTime", time)) return;
      FormatPjlJobAttr(text, "PRTM", DelayedPrintTime((time >> 8) & 0xFF, time & 0xFF));
      return;
    }
    case kJobSaveToMailBox: {
      FormatPjlSet(text, "HOLD", "BOXSTORE", false);
      const std::string password = ReadOrEmpty("MailboxPassword");
      if (!password.empty()) {
        FormatPjlSet(text, "HOLDTYPE", "PRIVATE", false);
        FormatPjlSet(text, "BOXENCRYPTKEY", EncodeSecureValue(password), true);
      }
      const std::string number = ReadOrEmpty("MailboxNumber");
      if (!number.empty()) FormatPjlSet(text, "BOXNUMBER", number, false);
      return;
    }
    default: return;
  }
}

}  // namespace Qvpf
