// The job-owner helper binding over a real device model manager whose
// description names a fake helper in the driver folder: which entry each
// owner-name mode calls, with what, and where a module may come from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_module_support.h"
#include "framework/jobcontrol/companion_module.h"
#include "framework/jobcontrol/dh_module.h"

namespace {

using namespace Qvpf;

std::string DhModuleDescription(const std::string& dh_line) {
  return dh_line + R"(
*Feature: SpecifyJobOwnerName_User
{
    *DefaultOption: LoginName
    *Option: LoginName
    {
    }
    *Option: EnterName
    {
    }
    *Option: Off
    {
    }
}
*Feature: JobOwnerName_User
{
    *InputType: Text
    *DataType: STR(33)
    *DefaultOption: ""
}
)";
}

// The sample printer's driver folder holds the fake helper as "QVDH.dll".
class HelperModels : public jobcontrol_test::ModelsWithModule {
 public:
  // The fake is installed as QVDH.dll whatever dh_line says, so a path that points elsewhere is
  // tested with a loadable module present in the driver folder.
  explicit HelperModels(const std::string& dh_line = "*DHDLL: \"QVDH.dll\"")
      : ModelsWithModule(DhModuleDescription(dh_line), QV_FAKE_DH_MODULE, u"QVDH.dll") {
    EXPECT_TRUE(installed());
  }
};

TEST(DhModule, EachOwnerNameModeAsksItsEntry) {
  const struct {
    const char* mode;
    const char* owner;
    bool answer;
    const char* text;
    // The size 64 in the log is the caller's buffer size passed through. With Off the module is
    // loaded but none of its entries is called.
    std::vector<std::string> calls;
  } cases[] = {
      {"LoginName", "", true, "OWNER:login", {"load", "FromUserHostName 5 1 0 size 64"}},
      {"EnterName", "Ann", true, "OWNER:Ann", {"load", "FromInputW 5 OWNER:Ann 1 0 size 64"}},
      {"Off", "Ann", false, "", {"load"}},
  };
  for (const auto& c : cases) {
    jobcontrol_test::FakeModuleLog log;
    HelperModels models;
    models.Set("SpecifyJobOwnerName_User", c.mode);
    models.Set("JobOwnerName_User", c.owner);
    DhModuleRecord record(models.manager());
    ASSERT_TRUE(LoadDhModule(record)) << c.mode;
    // The log expects a single "load", so a repeated call must succeed without loading the module
    // again.
    EXPECT_TRUE(LoadDhModule(record)) << "already loaded";
    // Starts with old text so that the Off case proves the buffer is emptied even when the answer
    // is false.
    char buffer[64] = "stale";
    EXPECT_EQ(GetJobOwnerByHelper(record, buffer, sizeof buffer), c.answer) << c.mode;
    EXPECT_STREQ(buffer, c.text) << c.mode;
    EXPECT_EQ(log.Calls(), c.calls) << c.mode;
  }
}

TEST(DhModule, HelperTextIsEndedWithinTheBuffer) {
  jobcontrol_test::FakeModuleLog log;
  HelperModels models;
  models.Set("SpecifyJobOwnerName_User", "EnterName");
  models.Set("JobOwnerName_User", "fill");
  DhModuleRecord record(models.manager());
  ASSERT_TRUE(LoadDhModule(record));
  // One byte larger than the size passed on, and zeroed, so if the binding failed to end the text
  // the string would stop at 16 characters and fail the comparison instead of reading past the
  // array. The expected result is 15 characters and a null in byte 16.
  char buffer[17];
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_TRUE(GetJobOwnerByHelper(record, buffer, 16));
  EXPECT_EQ(std::string(buffer), std::string(15, 'F')) << "the module filled every byte it was given";
}

TEST(DhModule, HostAddressEntryAndRelease) {
  jobcontrol_test::FakeModuleLog log;
  HelperModels models;
  DhModuleRecord record(models.manager());
  ASSERT_TRUE(LoadDhModule(record));
  ASSERT_NE(record.host_address, nullptr);
  // An entry the module lacks leaves its pointer null and does not fail the load, so callers must
  // check each pointer before using it.
  EXPECT_EQ(record.is_valid_owner, nullptr) << "the fake has no such entry";
  char buffer[32] = {};
  WORD size = sizeof buffer;
  EXPECT_NE(record.host_address(buffer, &size, 0), 0);
  EXPECT_STREQ(buffer, "HOST:10.0.0.5");
  // The record is still in scope when the log is read, so "unload" comes from this call and not
  // from a destructor. The entry pointer must be cleared with it, since it would otherwise point
  // into unloaded code.
  ReleaseDhModule(record);
  EXPECT_FALSE(record.module.IsLoaded());
  EXPECT_EQ(record.host_address, nullptr);
  const std::vector<std::string> expected = {"load", "HostAddress size 32 0", "unload"};
  EXPECT_EQ(log.Calls(), expected);
}

TEST(DhModule, OnlyABareNameInTheDriverFolderIsLoaded) {
  // Parent, subfolder, drive-relative and absolute paths are refused, as are an empty line and a
  // bare "..". Missing.dll is the one well-formed name, and it fails because no such file was
  // installed.
  for (const char* line : {"", "*DHDLL: \"..\\QVDH.dll\"", "*DHDLL: \"sub\\QVDH.dll\"", "*DHDLL: \"C:QVDH.dll\"",
                           "*DHDLL: \"/tmp/QVDH.dll\"", "*DHDLL: \"..\"", "*DHDLL: \"Missing.dll\""}) {
    jobcontrol_test::FakeModuleLog log;
    HelperModels models(line);
    DhModuleRecord record(models.manager());
    EXPECT_FALSE(LoadDhModule(record)) << line;
    char buffer[16] = "stale";
    // The mode is left at its default, LoginName, which would ask the helper; the false answer
    // therefore comes from the module not being loaded, and the old text must still be cleared.
    EXPECT_FALSE(GetJobOwnerByHelper(record, buffer, sizeof buffer)) << line;
    EXPECT_STREQ(buffer, "") << line;
    EXPECT_TRUE(log.Calls().empty()) << line;
  }
}

}  // namespace
