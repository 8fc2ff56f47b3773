// The printer's forms as one read of the spooler's list answers them.
#include "framework/base/printer_forms.h"

#include <gtest/gtest.h>

#include <string>

#include <win/windows.h>

#include "support/sample_printer.h"

namespace {

using Qvpf::CPrinterForms;

TEST(PrinterForms, AreTheSpoolersListInItsOrder) {
  qvtest::SamplePrinterMachine machine;
  CPrinterForms forms;
  ASSERT_TRUE(forms.Read(machine.printer()));
  ASSERT_GT(forms.count(), 9u);
  // The built-in forms start with the numbered paper sizes: 1 Letter, 9 A4.
  EXPECT_EQ(std::u16string(forms.at(1).pName), u"Letter");
  EXPECT_EQ(std::u16string(forms.at(9).pName), u"A4");
  EXPECT_EQ(forms.at(9).Size.cx, 210000);
  EXPECT_EQ(&forms.at(1), forms.forms());
}

TEST(PrinterForms, WithoutAPrinterThereAreNone) {
  qvtest::SamplePrinterMachine machine;
  CPrinterForms forms;
  ASSERT_TRUE(forms.Read(machine.printer()));
  EXPECT_FALSE(forms.Read(nullptr));  // a later failed read forgets the earlier list
  EXPECT_EQ(forms.count(), 0u);
}

}  // namespace
