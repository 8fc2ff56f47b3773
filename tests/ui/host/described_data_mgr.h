// A data manager over a small text description with its layout and
// constraints, for tests of what reads and writes settings through it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/constraints/cst_handler.h"
#include "framework/description/layout_handler.h"
#include "support/model_managers.h"
#include "ui/host/data_mgr.h"

class DescribedDataMgrTest : public testing::Test {
 protected:
  explicit DescribedDataMgrTest(const std::string& description) : model_(description) {
    EXPECT_TRUE(layout_.Initialize(model_.description(), &model_.manager()));
    dataMgr_.SetDeviceModelMgr(&model_.manager());
    dataMgr_.SetLayoutHandler(&layout_);
    dataMgr_.SetCstHandler(cst_.get());
  }

  // Sets a setting and re-reads which options the constraints leave.
  void Set(const std::string& feature, const std::string& option) {
    ASSERT_EQ(dataMgr_.SetCurrentOptionA(feature, option), S_OK) << feature;
    dataMgr_.RefreshConstrainedOptions();
  }

  qvtest::TextModelManager model_;
  Qvpf::CLayoutHandler layout_;
  std::unique_ptr<Qvpf::ICstHandler> cst_ = Qvpf::CreateCstHandler(model_.description(), &model_.manager());
  Qvpf::CDataMgr dataMgr_;
};
