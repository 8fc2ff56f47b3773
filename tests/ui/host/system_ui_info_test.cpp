// The UI information of the sheets and print-time dialogs over the sample
// printer: the printer, the editable flag and how the sheet was opened.
#include <gtest/gtest.h>

#include <win/prcomoem.h>

#include <string>

#include "support/sample_printer.h"
#include "ui/host/system_ui_info.h"

namespace {

TEST(PrintingUIInfo, APrintTimeDialogKnowsThePrinterByItsHandleAlone) {
  qvtest::SamplePrinterMachine machine;
  Qvpf::CPrintingUIInfo info(machine.printer());
  EXPECT_EQ(info.GetPrinter(), machine.printer());
  EXPECT_EQ(info.GetPrinterName(), machine.printer_name());
  EXPECT_TRUE(info.IsEditable());
  EXPECT_EQ(info.GetSheetKind(), Qvpf::kSheetDocument);
  EXPECT_EQ(info.GetParams(), nullptr);
  DWORD extra = 99;
  EXPECT_EQ(info.GetUIHostKind(nullptr, &extra), Qvpf::kHostNoParameters);
  EXPECT_EQ(extra, 0u);
}

TEST(SystemUIInfo, TheHostKindFollowsTheSheetKindAndTheUserDefaultFlagAndIsKeptOnceKnown) {
  qvtest::SamplePrinterMachine machine;
  std::u16string name = u"Sample";
  OEMUIPSPARAM params{};
  params.cbSize = sizeof(params);
  params.hPrinter = machine.printer();
  params.pPrinterName = name.data();
  params.dwFlags = 0;
  Qvpf::CSystemUIInfo application(nullptr, &params, nullptr, Qvpf::kSheetDocument);
  EXPECT_EQ(application.GetUIHostKind(nullptr, nullptr), Qvpf::kHostApplication);
  Qvpf::CSystemUIInfo device(nullptr, &params, nullptr, Qvpf::kSheetDevice);
  EXPECT_EQ(device.GetUIHostKind(nullptr, nullptr), Qvpf::kHostDeviceProperties);
  params.dwFlags = Qvpf::kDocumentUserDefault;
  Qvpf::CSystemUIInfo preferences(nullptr, &params, nullptr, Qvpf::kSheetDocument);
  const DWORD kind = preferences.GetUIHostKind(nullptr, nullptr);
  EXPECT_TRUE(kind == Qvpf::kHostPrintingPreferences || kind == Qvpf::kHostPrintingDefaults) << kind;
  // The parameters were copied: later changes of the caller's block do not
  // reach the sheet.
  params.dwFlags = Qvpf::kDocumentNoPermission;
  EXPECT_TRUE(preferences.IsEditable());
  EXPECT_EQ(preferences.GetParams()->dwFlags, Qvpf::kDocumentUserDefault);
  EXPECT_EQ(preferences.GetPrinterName(), u"Sample");
}

}  // namespace
