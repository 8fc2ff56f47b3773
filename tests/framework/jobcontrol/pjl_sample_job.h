// The sample printer as a print job finds it: the printer's settings
// loaded, the staple, punch, offset and fold choices a user leaves, and the machine's
// user ("alice"), computer ("WS-0042") and clock (8:30 local time on
// 15 December 2026, one hour ahead of UTC) fixed.
#pragma once

#include <gtest/gtest.h>
#include <win/testing.h>
#include <win/windows.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/base/settings_kind.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/pjl_maker.h"
#include "support/model_managers.h"

namespace qvtest {

using PjlSettings = std::vector<std::pair<std::string, std::string>>;

// Public: the tables of the tests reach it from lambdas.
class PjlSampleJob : public testing::Test {
 public:
  PjlSampleJob() {
    SetUserName(u"alice");
    SetComputerName(u"WS-0042");
    SYSTEMTIME utc{};
    utc.wYear = 2026;
    utc.wMonth = 12;
    utc.wDay = 15;
    utc.wDayOfWeek = 2;
    utc.wHour = 7;
    utc.wMinute = 30;
    SetClock(utc, 60);
    model_.manager().LoadSettings(model_.printer(), Qvpf::SettingsKind::kPrinterDefault, false, false);
    Set({{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"}, {"OffsetStacking", "None"}, {"FoldingType", "Off"}});
    block_.Reset();
  }

  void Set(const PjlSettings& settings) {
    for (const auto& [feature, option] : settings)
      ASSERT_EQ(model_.manager().SetCurrentOptionA(feature, option), S_OK) << feature << "=" << option;
  }
  std::string Header(const int* bookletSheets = nullptr) {
    Qvpf::CPjlMaker maker(model_.manager(), block_, bookletSheets);
    std::string header;
    EXPECT_TRUE(maker.WriteHeader(header));
    return header;
  }

  SampleModelManager model_;
  Qvpf::CJobInfoBlock block_;
};

}  // namespace qvtest
