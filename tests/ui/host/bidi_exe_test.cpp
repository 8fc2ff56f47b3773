// The device-status program of the sample printer and the per-user key it
// reads: which program is started, the values written for it, and the
// count of open sheets.
#include <gtest/gtest.h>

#include <string>

#include "framework/description/device_description_plugin.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_mgr.h"
#include "ui/host/bidi_exe.h"
#include "ui/host/prop_sheet.h"
#include "ui/host/sample_sheet.h"

namespace {

class BidiTool : public qvtest::SampleSheet {
 protected:
  Qvpf::CBidiKeyHolder Key() {
    Qvpf::CBidiKeyHolder key;
    key.printer = data().GetPrinter();
    return key;
  }
  std::u16string Text(const char16_t* name) {
    std::u16string text;
    Qvpf::GetPrinterUserString(data().GetPrinter(), u"Printer Bidi", name, text);
    return text;
  }
  // 99 for a value that cannot be read.
  DWORD Number(const char16_t* name) {
    DWORD value = 99;
    return Qvpf::GetPrinterUserDword(data().GetPrinter(), u"Printer Bidi", name, value) ? value : 99;
  }
};

TEST_F(BidiTool, TheToolIsTheDriverFoldersProgramStartedForThePrinter) {
  Qvpf::CBidiExe tool;
  ASSERT_TRUE(Qvpf::FindBidiTool(tool, data()));
  EXPECT_EQ(tool.GetPrinterName(), u"QV Color MFP 5500");
  const std::u16string folder = data().GetDeviceModelMgr()->GetDescription()->GetFolder();
  EXPECT_EQ(tool.GetToolPath(), folder + u"qvstatus.exe");
  // The installed stand-in runs and ends well, with and without " -u".
  EXPECT_TRUE(tool.Run(false));
  EXPECT_TRUE(tool.Run(true));
  // Without a tool found nothing starts.
  EXPECT_FALSE(Qvpf::CBidiExe().Run(false));
}

TEST_F(BidiTool, RegisteringWritesTheValuesTheToolReads) {
  Set("NetworkAddress", "192.0.2.5");
  Set("CommunityName", "private");
  ASSERT_TRUE(Qvpf::RegisterBidiSettings(Key(), data()));
  const struct {
    const char16_t* name;
    std::u16string text;
  } written[] = {{u"DeviceAddress", u"192.0.2.5"},
                 {u"SNMPCNString", u"private"},
                 {u"DataFileName", u"qvcm5500bidi.dat"},
                 {u"TarvosFileName", u"qvcm5500dev.dll"},
                 {u"HelpFileID", u"qvcm5500.chm,11250"}};
  for (const auto& value : written) EXPECT_EQ(Text(value.name), value.text) << std::string(value.name, value.name + 4);
  EXPECT_EQ(Number(u"PollingInterval"), 10u);
}

TEST_F(BidiTool, TheOpenSheetCountNeverGoesBelowZero) {
  const Qvpf::CBidiKeyHolder key = Key();
  EXPECT_FALSE(Qvpf::DecrementBidiReference(key));
  EXPECT_EQ(Number(u"ReferenceCounter"), 99u) << "nothing written";
  ASSERT_TRUE(Qvpf::IncrementBidiReference(key));
  ASSERT_TRUE(Qvpf::IncrementBidiReference(key));
  ASSERT_TRUE(Qvpf::DecrementBidiReference(key));
  EXPECT_EQ(Number(u"ReferenceCounter"), 1u);
  ASSERT_TRUE(Qvpf::DecrementBidiReference(key));
  EXPECT_FALSE(Qvpf::DecrementBidiReference(key));
  EXPECT_EQ(Number(u"ReferenceCounter"), 0u);
}

// The counter is 1 while the printing-preferences sheet shows and 0 once it
// has closed.
TEST_F(BidiTool, TheSheetCountsItselfOpenWhileItShows) {
  DWORD whileOpen = 99;
  RunSheet(true, Qvpf::kDocumentUserDefault, [&](HWND sheet) {
    whileOpen = Number(u"ReferenceCounter");
    qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL));
  });
  EXPECT_EQ(whileOpen, 1u);
  EXPECT_EQ(Number(u"ReferenceCounter"), 0u);
}

}  // namespace
