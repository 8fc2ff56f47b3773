// The spooler's forms of the installed sample printer as the page geometry
// reads them: by name and by place in the list, rounded to tenths of a
// millimetre, and the statuses of each way a lookup can fail.
#include "render/paper/paper_forms.h"

#include <gtest/gtest.h>

#include <string>

#include <win/winspool.h>

#include "support/sample_printer.h"

namespace Qvpf {
namespace {

// Gives the lookups a printer handle to ask through. GoogleTest builds a new fixture object for
// each test, so each test has its own machine_, and the handle is borrowed from it: no test here
// closes it.
class PaperFormsTest : public testing::Test {
 protected:
  HANDLE printer() const { return machine_.printer(); }

  qvtest::SamplePrinterMachine machine_;
};

TEST_F(PaperFormsTest, FormsByNameAndIndexComeInTenthsOfAMillimetre) {
  // A user's form of 100.049 x 150.051 mm with an area 5.05 mm in from each
  // edge: the thousandths round to the nearest tenth.
  std::u16string name = u"Label 100";
  // The rectangle holds edges, not a size: 95000 and 145001 are the right and bottom. Rounding by
  // hand gives 100049 to 1000, 150051 to 1501, 5050 to 51 and 5049 to 50, so a lookup that
  // truncated would fail on 1501 and 51.
  FORM_INFO_1W label{FORM_USER, name.data(), {100049, 150051}, {5050, 5049, 95000, 145001}};
  ASSERT_TRUE(AddFormW(printer(), 1, reinterpret_cast<LPBYTE>(&label)));
  const struct {
    const char16_t* name;
    DWORD index;
    FormRecord form;
  } cases[] = {
      {u"A4", 0, {2100, 2970, 0, 0, 2100, 2970, u"A4"}},
      {u"envelope #10", 0, {1048, 2413, 0, 0, 1048, 2413, u"Envelope #10"}},
      {nullptr, 9, {2100, 2970, 0, 0, 2100, 2970, u"A4"}},
      {nullptr, 1, {2159, 2794, 0, 0, 2159, 2794, u"Letter"}},
      {u"Label 100", 0, {1000, 1501, 51, 50, 950, 1450, u"Label 100"}},
  };
  // A null name selects the lookup by index, so the 0 beside a name is never used. Places count
  // from one, and a name matches whatever its case, while the record carries the spooler's own
  // spelling.
  for (const auto& c : cases) {
    FormRecord form{};
    ASSERT_EQ(c.name ? GetFormInfo(printer(), c.name, form) : GetFormInfo(printer(), c.index, form), kFormFound);
    EXPECT_EQ(std::tuple(form.width, form.height, form.left, form.top, form.right, form.bottom),
              std::tuple(c.form.width, c.form.height, c.form.left, c.form.top, c.form.right, c.form.bottom));
    EXPECT_EQ(std::u16string(form.name), c.form.name);
  }
  SIZEL size{};
  // Unlike FormRecord, this size stays in thousandths of a millimetre, unrounded. A mere beginning
  // of a name, "Label 10", must not match.
  ASSERT_TRUE(FindFormSize(printer(), u"LABEL 100", size));
  EXPECT_EQ(std::pair(size.cx, size.cy), std::pair(100049, 150051));
  EXPECT_FALSE(FindFormSize(printer(), u"Label 10", size));
}

TEST_F(PaperFormsTest, LookupsThatFindNothingSayWhy) {
  FormRecord form{};
  WCHAR name[kFormNameLength];
  // The lookups run while this array is being initialised; the loop below merely compares the
  // stored statuses and prints the row number on a mismatch.
  const struct {
    int status;
    int expected;
  } cases[] = {
      {GetFormInfo(printer(), u"No such form", form), kFormNotFound},
      {GetFormInfo(printer(), 100000u, form), kFormNotFound},
      {GetFormNameByIndex(printer(), 100000u, name), kFormNotFound},
      {GetFormInfo(printer(), 0u, form), kFormBadArgument},
      {GetFormInfo(nullptr, u"A4", form), kFormBadArgument},
      {GetFormInfo(printer(), static_cast<LPCWSTR>(nullptr), form), kFormBadArgument},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].status, cases[i].expected) << i;
}

TEST_F(PaperFormsTest, BuiltInFormsAreToldFromAddedOnesByIndex) {
  std::u16string added = u"Photo 4x6";
  FORM_INFO_1W photo{FORM_USER, added.data(), {101600, 152400}, {0, 0, 101600, 152400}};
  ASSERT_TRUE(AddFormW(printer(), 1, reinterpret_cast<LPBYTE>(&photo)));
  DWORD needed = 0, count = 0;
  EnumFormsW(printer(), 1, nullptr, 0, &needed, &count);
  ASSERT_GT(needed, 0u);
  // Eight-byte elements keep the buffer aligned for the pointers in FORM_INFO_1W, and the extra
  // element covers a size that is not a multiple of eight.
  std::vector<ULONGLONG> buffer(needed / 8 + 1);
  ASSERT_TRUE(EnumFormsW(printer(), 1, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed, &count));
  WCHAR name[kFormNameLength];
  // The added form comes last in the list, so the count is also its one-based index.
  ASSERT_EQ(GetFormNameByIndex(printer(), count, name), kFormFound);
  EXPECT_EQ(std::u16string(name), added);
  EXPECT_FALSE(IsBuiltInForm(printer(), count));
  ASSERT_EQ(GetFormNameByIndex(printer(), 20, name), kFormFound);
  EXPECT_EQ(std::u16string(name), u"Envelope #10");
  EXPECT_TRUE(IsBuiltInForm(printer(), 20));
  // One past the end there is no form, and the answer is false rather than an error.
  EXPECT_FALSE(IsBuiltInForm(printer(), count + 1));
}

}  // namespace
}  // namespace Qvpf
