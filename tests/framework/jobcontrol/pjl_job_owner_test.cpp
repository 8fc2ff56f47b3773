// The job owner of the header's LUNA and JOAU lines when the process that
// makes the header runs as the system account: the spooler job's user.
#include <gtest/gtest.h>
#include <win/testing.h>
#include <win/windows.h>

#include <string>

#include "tests/framework/jobcontrol/pjl_sample_job.h"

namespace {

using PjlJobOwner = qvtest::PjlSampleJob;

TEST_F(PjlJobOwner, AJobSubmittedWhileRunningAsTheSystemIsOwnedByTheSpoolerJobsUser) {
  // The registry's default user is anyone's to set; it names no owner.
  HKEY winlogon = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &winlogon, nullptr),
            ERROR_SUCCESS);
  const std::u16string mallory = u"mallory";
  ASSERT_EQ(RegSetValueExW(winlogon, u"DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(mallory.c_str()),
                           static_cast<DWORD>((mallory.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(winlogon);
  Set({{"PDLKind", "PS"}});
  // alice submits the job; the header is made by a process of the system.
  DOC_INFO_1W document{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW")};
  const DWORD job = StartDocPrinterW(model_.printer(), 1, reinterpret_cast<LPBYTE>(&document));
  ASSERT_NE(job, 0u);
  qvtest::SetUserName(u"SYSTEM");
  block_.SetDeviceModelMgr(&model_.manager());
  ASSERT_TRUE(block_.SetFieldData(Qvpf::kJobInfoJobId, &job, sizeof(job)));
  block_.FillFromSettings(model_.printer());
  const std::string header = Header();
  EXPECT_TRUE(EndDocPrinter(model_.printer()));

  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@LUNA=alice\"\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@JOAU=alice\"\r\n"), std::string::npos) << header;
  EXPECT_EQ(header.find("mallory"), std::string::npos);
  EXPECT_EQ(header.find("SYSTEM"), std::string::npos);
}

}  // namespace
