// A job printed through the application print host whose renderer does not
// run the document cannot carry its page marks there, and is refused.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include <win/testing.h>

#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"
#include "ui/docevent/doc_event_mrq.h"

namespace {

// Description text of a feature with the options Off and On. The default written here does not
// reach the manager's stores, so the test still sets each choice itself.
std::string PickOneFeature(const std::string& name) {
  return "*Feature: " + name + "\n{\n    *DefaultOption: Off\n    *Option: Off\n    {\n    }\n" +
         "    *Option: On\n    {\n    }\n}\n";
}

// A text feature that starts empty. wmName is set only by the watermark row, so the other rows
// have no watermark.
std::string TextFeature(const std::string& name) {
  return "*Feature: " + name + "\n{\n    *InputType: Text\n    *DefaultOption: \"\"\n}\n";
}

// One start of the driver: the process's command line, the settings that differ from all Off and
// PCL, and what the check must leave behind. sealwiseAfter is needed because the check may itself
// switch that setting off.
struct HostCase {
  const char* name;
  const char16_t* commandLine;
  std::map<std::string, std::string> settings;
  bool refused;
  const char* sealwiseAfter;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const HostCase& c, std::ostream* out) { *out << c.name; }

class HostJobCheck : public testing::TestWithParam<HostCase> {};

TEST_P(HostJobCheck, RefusesPageMarksTheHostCannotCarry) {
  const HostCase& c = GetParam();
  qvtest::SamplePrinterMachine machine;
  qvtest::SetCommandLine(c.commandLine);
  const auto description = qvtest::CompileDescriptionText(
      machine.root(),
      qvtest::WithStorageClass(PickOneFeature("HFUserNameToPrint") + PickOneFeature("HFDateToPrint") +
                               PickOneFeature("Sealwise") + TextFeature("wmName") + TextFeature("PDLKind")));
  qvtest::UniHelper uni = qvtest::MakeUniHelper();
  DEVMODEW devmode{};
  qvtest::PrivatePart part;
  Qvpf::CDocEventPCLMRQ object(machine.printer());
  // The settings below go through this manager, so it must be bound to the description first.
  qvtest::BindManager(object.DeviceModelMgr(), machine.printer(), devmode, part.data(), uni.get(), description.get());
  // The model's stores start empty: each choice is set to its first option.
  std::map<std::string, std::string> settings = {
      {"HFUserNameToPrint", "Off"}, {"HFDateToPrint", "Off"}, {"Sealwise", "Off"}, {"PDLKind", "PCL"}};
  // The row's values replace the base ones in the map, so each feature is set once, with its final
  // value.
  for (const auto& [feature, value] : c.settings) settings[feature] = value;
  for (const auto& [feature, value] : settings)
    ASSERT_EQ(object.DeviceModelMgr().SetCurrentOptionA(feature, value), S_OK) << feature << "=" << value;

  EXPECT_EQ(object.MustRefuseHostJob(), c.refused);
  // Stays empty if the option cannot be read, and then matches no row, as each expects Off or On.
  std::string sealwise;
  object.DeviceModelMgr().GetCurrentOptionA("Sealwise", sealwise);
  EXPECT_EQ(sealwise, c.sealwiseAfter);
}

// splwow64.exe is the Windows process that prints on behalf of 32-bit applications. This path is
// what separates the host rows from the application row.
constexpr char16_t kHost[] = u"C:\\Windows\\splwow64.exe 8192";
constexpr char16_t kApplication[] = u"C:\\Program Files\\Office\\writer.exe";

// The same header passes from the application and is refused from the host. Secure marking is not
// refused: with MRQ it is turned off and the job goes on, with PCL it stays On untouched. The
// lambda names the tests, so each name must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostJobCheck,
    testing::Values(
        HostCase{"application_with_header", kApplication, {{"HFUserNameToPrint", "On"}}, false, "Off"},
        HostCase{"host_without_marks", kHost, {}, false, "Off"},
        HostCase{"host_with_header", kHost, {{"HFUserNameToPrint", "On"}}, true, "Off"},
        HostCase{"host_with_date_footer", kHost, {{"HFDateToPrint", "On"}}, true, "Off"},
        HostCase{"host_with_watermark", kHost, {{"wmName", "Draft"}}, true, "Off"},
        HostCase{
            "host_secure_marking_without_its_module", kHost, {{"PDLKind", "MRQ"}, {"Sealwise", "On"}}, false, "Off"},
        HostCase{
            "host_secure_marking_of_another_language", kHost, {{"PDLKind", "PCL"}, {"Sealwise", "On"}}, false, "On"}),
    [](const testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

}  // namespace
