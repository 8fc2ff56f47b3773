// The custom paper forms dialog of the sample printer: its settings, the
// forms it stores and the rules of its controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/model/forms/form.h"
#include "ui/controls/control_classes.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/sample_sheet.h"
#include "ui/host/system_ui_info.h"

namespace {

class CustomFormFields : public qvtest::SampleSheet {
 protected:
  CustomFormFields() { Qvpf::RegisterBuiltControlClasses(); }
};

TEST_F(CustomFormFields, TheCustomSizeOpensTheDialog) {
  std::vector<std::string> action;
  ASSERT_EQ(data().GetOptionAttributeList("PaperSize", "SpecifySize", "*Action:", action), S_OK);
  EXPECT_EQ(action, (std::vector<std::string>{"OpenDialog", "DLG_D052_CustomForm"}));
  Qvpf::CSystemUIInfo info(nullptr, nullptr, nullptr, Qvpf::kSheetDocument);
  EXPECT_NE(Qvpf::CDspCreator().CreateDialog(&info, &data(), true, "DLG_D052_CustomForm"), nullptr);
}

}  // namespace
