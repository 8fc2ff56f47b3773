// The secure-marking bridge over the fake module and a manager whose
// description maps the settings the module asks for: which values it
// answers, the dialog's block and switch, the conflict check and the output
// count, each with the module context released again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <win/testing.h>

#include "fake_module_support.h"
#include "framework/base/driver_info.h"
#include "framework/base/text_convert.h"
#include "framework/jobcontrol/companion_module.h"
#include "framework/jobcontrol/slw_handler.h"
#include "framework/model/slw_info.h"
#include "support/fake_slw_install.h"

namespace {

using namespace Qvpf;
using jobcontrol_test::FakeModuleLog;
using jobcontrol_test::ScopedEnv;

// Item 0x0725 is the staple count; 0x0130 reads a text that no integer
// stands for.
constexpr char kDescription[] = R"(
*CapSupport_ENABLE_SLW_INTERACTION: True
*DefaultStringDLL: StringRes
*Feature: RESDLL
{
    *Option: StringRes
    {
        *Name: qvstr.dll
    }
}
*Feature: PDLKind
{
    *InputType: Text
    *DataType: STR(9)
    *MaxLength: 8
    *DefaultOption: "MRQ"
}
*Feature: Sealwise
{
    *DefaultOption: Off
    *Option: Off
    {
    }
    *Option: On
    {
    }
}
*Feature: StapleCount
{
    *InputType: PickOne
    *DataType: BYTE
    *DdmMap: 1829
    *DefaultOption: Two
    *Option: One
    {
        *DdmMap: 1
    }
    *Option: Two
    {
        *DdmMap: 2
    }
}
*Feature: Unnumbered
{
    *InputType: PickOne
    *DataType: BYTE
    *DdmMap: 304
    *DefaultOption: Plain
    *Option: Plain
    {
    }
}
)";

class SlwHandler : public ::testing::Test {
 protected:
  // The fixture makes the printer one that the module serves: the page language is MRQ and the
  // fake module is registered under this printer's own driver name. Tests then take away one of
  // these conditions at a time. The install is checked with EXPECT because a fatal assertion
  // cannot be used in a constructor.
  SlwHandler() {
    const std::u16string folder = GetDriverFolder(models_.printer());
    CopyFileW((folder + u"qvstr.dll").c_str(), u"C:\\desc\\qvstr.dll", FALSE);
    models_.values().Set("PDLKind", "MRQ");
    driver_ = GetPrinterDriverName(models_.printer());
    EXPECT_TRUE(qvtest::InstallFakeSlwModule(QV_FAKE_SLW_MODULE, driver_));
  }

  // Gives the log without its load and unload lines, in the order the calls were made, so that
  // tests can compare the calls into the module by themselves.
  std::vector<std::string> ModuleCalls() {
    std::vector<std::string> calls = log_.Calls();
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const std::string& line) { return line == "load" || line == "unload"; }),
                calls.end());
    return calls;
  }

  qvtest::TextModelManager models_{kDescription};
  FakeModuleLog log_;
  std::u16string driver_;
};

// The same handler is asked twice, with the registration changed in between to name another
// driver. The second answer must follow the registry, so a result kept from the first call would
// fail here.
TEST_F(SlwHandler, IsAvailableOnlyForARegisteredDriverWithTheInteraction) {
  CSlwHandler handler(models_.printer(), &models_.manager());
  EXPECT_TRUE(handler.IsAvailable());
  qvtest::RegisterSlwDrivers(u"TYPE_1", u"\"Another Driver\"");
  EXPECT_FALSE(handler.IsAvailable());
  EXPECT_TRUE(log_.Calls().empty()) << "the module is not loaded to ask";
}

// Item 0x0725 is 1829 in decimal, the DdmMap number of StapleCount in the description. Its option
// Two carries the number 2, so request 0x0151 is answered with 2. The two requests that lead to no
// item get 0 and keep their places in the list.
TEST_F(SlwHandler, RequestsAreAnsweredByTheTranslatedItems) {
  // 0x0151 reads item 0x0725; 0x023A lies in a range without a pair; 0x0001
  // has no adapter.
  const ScopedEnv ids("QV_FAKE_SLW_IDS", "0151,023a,0001");
  models_.values().Set("StapleCount", "Two");
  CSlwHandler handler(models_.printer(), &models_.manager());
  ASSERT_TRUE(handler.IsAvailable());
  // The items are still requested and answered although the conflict check itself is skipped,
  // which is why the records can be read afterwards.
  EXPECT_EQ(handler.CheckConflict(nullptr), 1) << "no stored block: the module is not asked";
  const std::vector<SlwIdRecord>& records = handler.RequestedItems();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].wFuncId, 0x0151);
  EXPECT_EQ(records[0].lValue, 2);
  EXPECT_EQ(records[1].lValue, 0);
  EXPECT_EQ(records[2].lValue, 0);
  EXPECT_EQ(records[0].dwSize, 12u);
  EXPECT_EQ(ModuleCalls()[0].substr(0, 13), "CreateHandle ");
  // The first log line holds the printer's name, which the test does not compare. From the driver
  // name on it is fixed: the setting MRQ reaches the module as QUMAR, and the context it returns
  // is number 1.
  EXPECT_NE(ModuleCalls()[0].find("|" + WideToAnsi(driver_) + "|QUMAR|1033 -> 1"), std::string::npos)
      << ModuleCalls()[0];
  // The context is released before CheckConflict returns, even on the path that does not ask the
  // module.
  EXPECT_EQ(ModuleCalls().back(), "ReleaseHandle 1");
}

// Item 0x0130 is 304 in decimal, the number of the feature Unnumbered, whose option Plain has no
// DdmMap. Reading it fails and ends the loop. The staple count behind it would read as 2 from its
// default option Two, so its 0 shows that it was not reached.
TEST_F(SlwHandler, AnUnreadableValueEndsTheAnswersWithZero) {
  // 0x0130 maps to item 0x0130, whose option carries no integer.
  const ScopedEnv ids("QV_FAKE_SLW_IDS", "0130,0151");
  CSlwHandler handler(models_.printer(), &models_.manager());
  ASSERT_TRUE(handler.IsAvailable());
  // A stored block is needed for the module to be asked at all. Its three bytes come back as "size
  // 3" in the log.
  models_.manager().GetSlwInfo()->SetData({'B', 'L', 'K'});
  EXPECT_EQ(handler.CheckConflict(nullptr), 1) << "the module's answer";
  EXPECT_EQ(handler.RequestedItems()[1].lValue, 0) << "left unread";
  // The first call is compared with itself, because it holds names that depend on the printer. The
  // rest fixes the order: count, list, check with the answered values, release.
  EXPECT_EQ(ModuleCalls(), (std::vector<std::string>{ModuleCalls()[0], "GetNumOfIDs 1", "GetIDList 1",
                                                     "CheckConflict 1 size 3 0130=0 0151=0", "ReleaseHandle 1"}));
}

// The count is the largest 32-bit signed number. At 12 bytes a record the list would take over 25
// billion bytes, so it must be refused before anything is allocated. The log has no GetIDList
// call, yet the conflict check still runs, with no records.
TEST_F(SlwHandler, AnImpossibleCountOfRequestsAsksForNothing) {
  const ScopedEnv count("QV_FAKE_SLW_ID_COUNT", "2147483647");
  const ScopedEnv ids("QV_FAKE_SLW_IDS", "");
  CSlwHandler handler(models_.printer(), &models_.manager());
  ASSERT_TRUE(handler.IsAvailable());
  models_.manager().GetSlwInfo()->SetData({'B'});
  EXPECT_EQ(handler.CheckConflict(nullptr), 1);
  EXPECT_TRUE(handler.RequestedItems().empty());
  EXPECT_EQ(ModuleCalls(),
            (std::vector<std::string>{ModuleCalls()[0], "GetNumOfIDs 1", "CheckConflict 1 size 1", "ReleaseHandle 1"}));
}

TEST_F(SlwHandler, AcceptedDialogSetsTheSwitchAndKeepsTheBlock) {
  // The dialog text gives the result and then the switch. With result 1 the switch follows the
  // second number and a block of 8 bytes is stored. With result 3 neither is taken over: the
  // switch stays Off although the second number is 1.
  const struct {
    const char* dialog;
    LONG result;
    const char* sealwise;
    size_t block;
  } cases[] = {{"1,1", 1, "On", 8}, {"1,0", 1, "Off", 8}, {"3,1", 3, "Off", 0}};
  for (const auto& c : cases) {
    const ScopedEnv dialog("QV_FAKE_SLW_DIALOG", c.dialog);
    // The switch and block are cleared in each pass because the manager outlives the handler;
    // otherwise the On and the 8 bytes of the first case would still be there in the last.
    models_.values().Set("Sealwise", "Off");
    models_.manager().GetSlwInfo()->SetData({});
    CSlwHandler handler(models_.printer(), &models_.manager());
    ASSERT_TRUE(handler.IsAvailable());
    EXPECT_EQ(handler.DisplayUI(nullptr), c.result) << c.dialog;
    std::string sealwise;
    models_.manager().GetCurrentOptionA("Sealwise", sealwise);
    EXPECT_EQ(sealwise, c.sealwise) << c.dialog;
    EXPECT_EQ(models_.manager().GetSlwInfo()->GetData().size(), c.block) << c.dialog;
  }
}

// Being available does not depend on the page language, so the handler still says yes for PS. Each
// call then gives its own answer for "not asked", and the empty log shows that the module was not
// even loaded.
TEST_F(SlwHandler, OtherLanguagesOpenNoContext) {
  models_.values().Set("PDLKind", "PS");
  CSlwHandler handler(models_.printer(), &models_.manager());
  ASSERT_TRUE(handler.IsAvailable());
  EXPECT_EQ(handler.DisplayUI(nullptr), 2);
  EXPECT_EQ(handler.CheckConflict(nullptr), -1);
  LONG count = 0;
  EXPECT_FALSE(handler.GetOutputCount({}, {}, count));
  EXPECT_TRUE(log_.Calls().empty());
}

TEST_F(SlwHandler, OutputCountComesFromTheModuleGivenBothBlocks) {
  // Three is chosen because the fake answers two when this variable is not set, so the count
  // proves that the value came through the module.
  const ScopedEnv outputs("QV_FAKE_SLW_OUTPUTS", "3");
  CSlwHandler handler(models_.printer(), &models_.manager());
  ASSERT_TRUE(handler.IsAvailable());
  LONG count = 0;
  EXPECT_TRUE(handler.GetOutputCount({'A', 'B'}, {'X'}, count));
  EXPECT_EQ(count, 3);
  // The settings must be handed over before the outputs are counted, and both calls must use the
  // same context, number 1.
  EXPECT_EQ(ModuleCalls(), (std::vector<std::string>{ModuleCalls()[0], "SetSLWSettings 1 2:AB 1", "GetNumOfOutputs 1",
                                                     "ReleaseHandle 1"}));
}

}  // namespace
