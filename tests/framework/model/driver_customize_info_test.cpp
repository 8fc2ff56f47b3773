// The customized-driver state: worked out once from the description, kept in
// printer data for code without a description, and the words of
// "*CustomizeFlag:".
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <win/windows.h>

#include "framework/base/printer_data.h"
#include "framework/model/customize_info.h"
#include "framework/model/driver_customize_info.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CCustomizeState;
using Qvpf::CDriverCustomizeInfo;

// The tests read and write this value past the class under test, so the name has to match the one
// the class uses. With a different name, StoredState would find nothing after a store.
constexpr char16_t kValue[] = u"CustomizedDriver";

// Keeps a value that cannot be read apart from a stored 0, which is the regular result for a
// description without customization.
std::optional<DWORD> StoredState(HANDLE printer) {
  DWORD state = 0;
  if (!Qvpf::GetPrinterDataDword(printer, u"", kValue, state)) return std::nullopt;
  return state;
}

// The description's two statements, each given as the text of its value
// (quoted where a blank belongs to it) or left out.
std::string CustomizationText(const std::optional<std::string>& productId,
                              const std::optional<std::string>& customizedDriver) {
  std::string text;
  // The text goes in as given, so a case brings its own quotes: "\"\"" gives a statement with an
  // empty quoted value, while nullopt leaves the statement out.
  if (productId) text += "*PDCTID: " + *productId + "\n";
  if (customizedDriver) text += "*CustomizedDriver: " + *customizedDriver + "\n";
  return text;
}

// The state is the number expected in printer data: 1 when a product id decides, 2 when the
// CustomizedDriver word does, 0 for neither. The yes-or-no answer is true for both 1 and 2.
struct DescriptionCase {
  std::optional<std::string> productId;
  std::optional<std::string> customizedDriver;
  DWORD state;
};

class CustomizedDriverFromDescription : public testing::TestWithParam<DescriptionCase> {};

TEST_P(CustomizedDriverFromDescription, DetectedOnceStoredAndReadBackWithoutDescription) {
  qvtest::TextModelManager settings(CustomizationText(GetParam().productId, GetParam().customizedDriver));

  CDriverCustomizeInfo info(&settings.manager(), settings.printer());
  // Starts as the opposite of what is expected, so a call that leaves it untouched fails the test.
  bool known = false;
  EXPECT_EQ(info.IsCustomizedDriver(&known), GetParam().state != 0);
  EXPECT_TRUE(known);
  EXPECT_EQ(info.IsCustomizedDriver(), GetParam().state != 0);
  info.StoreCustomizedDriverFlag();
  EXPECT_EQ(StoredState(settings.printer()), GetParam().state);

  // Has the printer but no manager, so its answer depends on the value stored just before.
  CDriverCustomizeInfo stored(settings.printer());
  known = false;
  EXPECT_EQ(stored.IsCustomizedDriver(&known), GetParam().state != 0);
  EXPECT_TRUE(known);
}

// The first row shows the order of the checks: "ABC-01" gives 1 although the word is "False". The
// id is taken as text, so "0" counts as one.
INSTANTIATE_TEST_SUITE_P(States, CustomizedDriverFromDescription,
                         testing::Values(DescriptionCase{"ABC-01", "False", 1},          // any product id wins
                                         DescriptionCase{"0", std::nullopt, 1},          //
                                         DescriptionCase{std::nullopt, "True", 2},       //
                                         DescriptionCase{"\"\"", "True", 2},             // an empty id is none
                                         DescriptionCase{std::nullopt, "true", 0},       // the word is exact
                                         DescriptionCase{std::nullopt, "\"True \"", 0},  //
                                         DescriptionCase{std::nullopt, std::nullopt, 0}));

TEST(CustomizedDriverWithoutSource, UnknownWithoutTheStoredValueAndNothingIsWritten) {
  qvtest::SamplePrinterMachine machine;
  CDriverCustomizeInfo info(machine.printer());
  bool known = true;
  EXPECT_FALSE(info.IsCustomizedDriver(&known));
  EXPECT_FALSE(known);
  EXPECT_FALSE(info.DetectCustomizedDriver());
  // Storing an unknown state must leave printer data alone; a written 0 would later read as a
  // known "not customized".
  info.StoreCustomizedDriverFlag();
  EXPECT_EQ(StoredState(machine.printer()), std::nullopt);
  std::string value;
  EXPECT_EQ(info.GetGlobalValue("*PDCTID:", value), E_FAIL);
}

TEST(CustomizedDriverWithoutSource, ReadsAStoredValueWrittenLater) {
  qvtest::SamplePrinterMachine machine;
  CDriverCustomizeInfo info(machine.printer());
  EXPECT_FALSE(info.IsCustomizedDriver());
  // Written after the first question on purpose: had that question fixed its answer, the next one
  // would still be false.
  ASSERT_TRUE(Qvpf::SetPrinterDataDword(machine.printer(), u"", kValue, 2));
  bool known = false;
  EXPECT_TRUE(info.IsCustomizedDriver(&known)) << "an unknown state is worked out again";
  EXPECT_TRUE(known);
}

struct FlagCase {
  WORD before;
  const char* word;
  WORD after;
};

class CustomizeFlagWord : public testing::TestWithParam<FlagCase> {};

TEST_P(CustomizeFlagWord, ChangesTheFlags) {
  CCustomizeState state;
  // The flags are preset because the words change what is already there instead of starting
  // afresh.
  state.SetFlags(GetParam().before);
  Qvpf::ParseCustomizeFlag(state, GetParam().word);
  EXPECT_EQ(state.GetFlags(), GetParam().after);
}

// "DefaultOption" adds 0x2, so 0x1 becomes 0x3; "NotChange" turns 0 into 0x6; "None" turns 0x6
// into 0x1. The text is compared whole, so two words, another case or a trailing blank leave the
// flags as they were.
INSTANTIATE_TEST_SUITE_P(Words, CustomizeFlagWord,
                         testing::Values(FlagCase{0, "DefaultOption", 0x2}, FlagCase{0, "NotChange", 0x6},
                                         FlagCase{0x6, "None", 0x1}, FlagCase{0x1, "DefaultOption", 0x3},
                                         FlagCase{0x2, "DefaultOption NotChange", 0x2}, FlagCase{0x2, "notchange", 0x2},
                                         FlagCase{0x4, "", 0x4}, FlagCase{0, "None ", 0}));

}  // namespace
