// The UI plug-in object in this process over the sample printer's real
// stores and description: the core's interfaces, the DEVMODE requests and
// the data manager the sheet calls bind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/devmode_paper.h>
#include <win/prcomoem.h>
#include <win/windows.h>
#include <win/winsplp.h>

#include "core_ui_recorder.h"
#include "framework/base/printer_data.h"
#include "framework/devmode/plugin_info.h"
#include "host/coreui/core_ui_services.h"
#include "support/core_helpers.h"
#include "support/sample_printer.h"
#include "ui/host/oem_ui.h"

namespace {

// Drives the plug-in object through its COM entry points: a core helper is published first,
// DevMode calls size and fill a private part, and a sheet call then binds the data manager to the
// printer and that part. The settings tests repeat this order before they touch the data manager.
// One sample printer and one pair of public DEVMODEs are shared by the calls of a test. The object
// is reference counted, so the smart pointer gives it back through Release and not through delete.
struct ReleasePlugin {
  void operator()(Qvpf::IOemUI* plugin) const { plugin->Release(); }
};
using OemUiPtr = std::unique_ptr<Qvpf::IOemUI, ReleasePlugin>;

// Members go away in reverse order, so machine_, declared first, keeps the printer alive until the
// plug-in has been released.
class OemUiTest : public testing::Test {
 protected:
  // Only dmSize is filled in. The member initializers leave the rest zero, so no dmFields bit is
  // set until a test sets one.
  OemUiTest() : plugin_(new Qvpf::IOemUI), helper_(qvtest::MakeUniHelper()) {
    public_in_.dmSize = sizeof(DEVMODEW);
    public_out_.dmSize = sizeof(DEVMODEW);
  }

  // Builds the parameter block for one DevMode request. It carries plain pointers: the private
  // buffers belong to the caller and must outlive the request, and both public DEVMODEs are the
  // fixture's, so a test can prepare them beforehand. cbBufSize works both ways: it gives the size
  // of the buffer, and a size request writes the needed size there.
  OEMDMPARAM Param(void* in, void* out, DWORD size) {
    OEMDMPARAM param{};
    param.cbSize = sizeof(param);
    param.hPrinter = machine_.printer();
    param.pPublicDMIn = &public_in_;
    param.pPublicDMOut = &public_out_;
    param.pOEMDMIn = in;
    param.pOEMDMOut = out;
    param.cbBufSize = size;
    return param;
  }

  // The private part the plug-in asks for, filled with its default.
  std::vector<BYTE> DefaultPart() {
    // With no buffers and a size of 0 the request only reports the bytes it needs, in cbBufSize.
    // The vector is then made exactly that long, which is why the two requests cannot change
    // places.
    OEMDMPARAM size = Param(nullptr, nullptr, 0);
    EXPECT_EQ(plugin_->DevMode(OEMDM_SIZE, &size), S_OK);
    std::vector<BYTE> part(size.cbBufSize);
    OEMDMPARAM param = Param(nullptr, part.data(), static_cast<DWORD>(part.size()));
    EXPECT_EQ(plugin_->DevMode(OEMDM_DEFAULT, &param), S_OK);
    return part;
  }

  // The document sheet's call as the core driver makes it, which binds the
  // data manager to this printer and private part.
  void OpenDocumentSheet(std::vector<BYTE>& part) {
    // The parameter blocks live only during this call, but the private part and public_in_ stay in
    // use afterwards, so the caller must keep its vector alive and unresized while it works with
    // the data manager. Reason stays zero, which is PROPSHEETUI_REASON_INIT. The return value is
    // not checked, because callers depend on the binding alone.
    OEMUIPSPARAM ui_param{};
    ui_param.cbSize = sizeof(ui_param);
    ui_param.hPrinter = machine_.printer();
    ui_param.pPublicDM = &public_in_;
    ui_param.pOEMDM = part.data();
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(info);
    info.lParamInit = reinterpret_cast<LPARAM>(&ui_param);
    plugin_->DocumentPropertySheets(&info, 0);
  }

  qvtest::SamplePrinterMachine machine_;
  OemUiPtr plugin_;
  qvtest::UniHelper helper_;
  qvtest::CoreUIRecorder core_ui_;
  DEVMODEW public_in_{};
  DEVMODEW public_out_{};
};

TEST_F(OemUiTest, TakesTheCoreHelperThenItsUIServicesOnce) {
  // The core driver's own UI services, as its UI side hands them over.
  OEMUIOBJ uiobj{sizeof(OEMUIOBJ), nullptr};
  IPrintCoreUI2* services = qvhost::CoreUiServices::Create(helper_.get(), &uiobj);
  // The rows run in order on one plug-in and build on each other: the same services pointer is
  // taken in the third row and refused in the fourth, because the place is filled by then.
  // Reordering the rows changes the expected results.
  const struct {
    IUnknown* offered;
    HRESULT result;
  } steps[] = {
      {plugin_.get(), E_FAIL},  // neither a helper nor the UI services
      {helper_.get(), S_OK},   {services, S_OK}, {services, E_FAIL}, {nullptr, E_FAIL},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << (&step - steps));
    EXPECT_EQ(plugin_->PublishDriverInterface(step.offered), step.result);
  }
  // The core kind is read through a free function and not from the plug-in, and it must already
  // reflect the helper taken in the second row.
  EXPECT_EQ(Qvpf::GetUiCoreKind(), Qvpf::kUiCoreUnidrv);
  // Release returns the count that is left, so a matched AddRef and Release reads the count
  // without changing it: with two references it goes to 3, back to 2, and 2 is returned.
  const auto references = [&] {
    services->AddRef();
    return services->Release();
  };
  // One reference is the test's own from Create and the other is the plug-in's. The refused second
  // offer must not have added a third.
  EXPECT_EQ(references(), 2u) << "one reference held";
  plugin_.reset();
  EXPECT_EQ(references(), 1u) << "released with the object";
  // Gives back the reference from Create, so services must not be used after this.
  services->Release();
}

TEST_F(OemUiTest, CommonUIPropAddsNoItems) {
  OEMCUIPPARAM param{};
  param.cOEMOptItems = 5;
  for (DWORD mode : {OEMCUIP_DOCPROP, OEMCUIP_PRNPROP}) {
    // Set again in each round, since the first mode leaves 0 behind and the second would then pass
    // without writing anything.
    param.cOEMOptItems = 5;
    EXPECT_EQ(plugin_->CommonUIProp(mode, &param), S_OK);
    EXPECT_EQ(param.cOEMOptItems, 0u);
  }
  // Cleared first, so that the error code checked below can only come from the refused mode.
  SetLastError(0);
  EXPECT_EQ(plugin_->CommonUIProp(3, &param), E_FAIL);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(plugin_->HideStandardUI(OEMCUIP_DOCPROP), S_OK);
}

TEST_F(OemUiTest, DevModeSizesBuildsTheDefaultAndMergesIt) {
  ASSERT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
  std::vector<BYTE> part = DefaultPart();
  // The copy below reads a whole header from the buffer, so a shorter part has to end the test
  // here.
  ASSERT_GE(part.size(), sizeof(OEM_DMEXTRAHEADER));
  OEM_DMEXTRAHEADER header{};
  std::memcpy(&header, part.data(), sizeof(header));
  // dwSize counts the whole private part, header included, and not just the header.
  EXPECT_EQ(header.dwSize, part.size());
  EXPECT_EQ(header.dwSignature, Qvpf::kPluginSignature);
  DWORD version = 0;
  DWORD needed = 0;
  // The version is asked from the plug-in and not written as a number here, so the test holds when
  // the version changes, as long as header and GetInfo agree.
  ASSERT_EQ(plugin_->GetInfo(OEMGI_GETVERSION, &version, sizeof(version), &needed), S_OK);
  EXPECT_EQ(header.dwVersion, version);

  // A DEVMODE member counts only when its dmFields bit is set, so the paper size is given together
  // with DM_PAPERSIZE.
  public_out_.dmFields = DM_PAPERSIZE;
  public_out_.dmPaperSize = 9;
  // Merging goes into a separate buffer that starts as zeros, so an equal header shows that the
  // request wrote it.
  std::vector<BYTE> merged(part.size());
  OEMDMPARAM merge = Param(part.data(), merged.data(), static_cast<DWORD>(merged.size()));
  EXPECT_EQ(plugin_->DevMode(OEMDM_MERGE, &merge), S_OK);
  // Only the header is compared. The settings behind it are left out of the check.
  EXPECT_EQ(std::memcmp(merged.data(), part.data(), sizeof(OEM_DMEXTRAHEADER)), 0);

  OEMDMPARAM other = Param(nullptr, nullptr, 0);
  // A request number the plug-in does not know still succeeds, while a missing parameter block
  // fails even for a known request.
  EXPECT_EQ(plugin_->DevMode(99, &other), S_OK);
  EXPECT_EQ(plugin_->DevMode(OEMDM_SIZE, nullptr), E_FAIL);
}

TEST_F(OemUiTest, DataManagerReadsAndWritesTheBoundSettings) {
  ASSERT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
  std::vector<BYTE> part = DefaultPart();
  OpenDocumentSheet(part);
  Qvpf::CDataMgr& data = plugin_->GetDataMgr();
  // The handlers must be there after the sheet call, so a missing one ends the test before any
  // option is read or written.
  ASSERT_NE(data.GetDeviceModelMgr(), nullptr);
  ASSERT_NE(data.GetLayoutHandler(), nullptr);
  ASSERT_NE(data.GetCstHandler(), nullptr);
  ASSERT_NE(data.GetResourceHandler(), nullptr);
  EXPECT_EQ(data.GetPrinter(), machine_.printer());

  // Writes a value before reading it, so the result does not depend on the sample printer's
  // default.
  ASSERT_EQ(data.SetCurrentOptionA("Duplex", "None"), S_OK);
  std::string option;
  ASSERT_EQ(data.GetCurrentOptionA("Duplex", option), S_OK);
  EXPECT_EQ(option, "None");
  // An unknown feature must fail for reading as well as for writing. What option holds after the
  // failed read is not checked.
  EXPECT_NE(data.GetCurrentOptionA("NoSuchFeature", option), S_OK);
  EXPECT_NE(data.SetCurrentOptionA("NoSuchFeature", "X"), S_OK);

  std::u16string module;
  EXPECT_EQ(data.GetDefaultResourceDllName("String", module), S_OK);
  EXPECT_FALSE(module.empty());
}

TEST_F(OemUiTest, DataManagerAnswersPicturesFromTheDescription) {
  ASSERT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
  std::vector<BYTE> part = DefaultPart();
  OpenDocumentSheet(part);
  Qvpf::CDataMgr& data = plugin_->GetDataMgr();

  // A picture attribute comes back as separate strings, first the module's file name and then the
  // picture's number as text.
  const std::vector<std::string> picture{"qvstr.dll", "100"};
  std::vector<std::string> icon;
  // Attribute names are passed with their leading star and closing colon.
  ASSERT_EQ(data.GetOptionAttributeList("OutputColor", "Color", "*Icon:", icon), S_OK);
  EXPECT_EQ(icon, picture) << "module and picture of the option's resource";
  std::vector<std::string> none;
  // An option without the attribute is a failure and leaves the list empty, so callers can tell it
  // from a picture.
  EXPECT_NE(data.GetOptionAttributeList("OutputColor", "Auto", "*Icon:", none), S_OK);
  EXPECT_TRUE(none.empty());
  std::vector<std::string> tray;
  // This lookup takes only the feature, without an option, and yields the same kind of list.
  ASSERT_EQ(data.GetTextEntryAttributes("OutputColor", "*Bitmap:", tray), S_OK);
  EXPECT_EQ(tray, picture);
}

TEST_F(OemUiTest, DataManagerChangesASettingThroughItsConstraints) {
  ASSERT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
  std::vector<BYTE> part = DefaultPart();
  OpenDocumentSheet(part);
  Qvpf::CDataMgr& data = plugin_->GetDataMgr();
  // Starting from another value makes sure that the value read at the end comes from the change.
  ASSERT_EQ(data.SetCurrentOptionA("Duplex", "None"), S_OK);
  // Unlike SetCurrentOptionA this takes the constraint handler as well, and it reports success as
  // a boolean and not as an HRESULT.
  EXPECT_TRUE(data.ChangeOptionWithCstMessageEx("Duplex", "DuplexShortEdge", data.GetCstHandler()));
  std::string option;
  ASSERT_EQ(data.GetCurrentOptionA("Duplex", option), S_OK);
  EXPECT_EQ(option, "DuplexShortEdge");
}

TEST_F(OemUiTest, PrinterInitializationWritesThePerUserKeyAndStringModule) {
  ASSERT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
  std::u16string name = machine_.printer_name();
  // Event 3 is the initialization. The calls after it read back what it stored on the printer.
  EXPECT_EQ(plugin_->PrinterEvent(name.data(), 3, 0, 0), S_OK);
  std::u16string key;
  ASSERT_TRUE(Qvpf::GetPrinterDataString(machine_.printer(), u"", u"UserEntrySubPath", key));
  std::u16string id;
  ASSERT_TRUE(Qvpf::GetOrCreatePrinterId(machine_.printer(), &id));
  // The key must hold something in front of the backslash and the identifier. With an identifier
  // of 4 characters it needs at least 6, and the last 5 are compared below.
  EXPECT_GT(key.size(), id.size() + 1);
  EXPECT_EQ(key.substr(key.size() - id.size() - 1), u"\\" + id);
  std::u16string module;
  ASSERT_TRUE(Qvpf::GetPrinterDataString(machine_.printer(), u"", u"ResourseStringdll", module));
  EXPECT_FALSE(module.empty());
  // The stored value must be a bare module name, without a comma and further text behind it.
  EXPECT_EQ(module.find(u','), std::u16string::npos);

  std::u16string missing = u"No Such Printer";
  // Events 3 and 4 succeed even for a printer that cannot be found, so a missing printer is not
  // reported as an error. Events without an action of their own, here 1 and 99, answer E_NOTIMPL.
  const struct {
    std::u16string* printer;
    INT event;
    HRESULT result;
  } cases[] = {
      {&missing, 3, S_OK}, {&name, 4, S_OK},      {&name, 2, S_OK},
      {&missing, 4, S_OK}, {&name, 1, E_NOTIMPL}, {&name, 99, E_NOTIMPL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "event " << c.event);
    EXPECT_EQ(plugin_->PrinterEvent(c.printer->data(), c.event, 0, 0), c.result);
  }
}

TEST_F(OemUiTest, UpgradeCarriesTheSettingsOverOnlyOnceTheyWereLoaded) {
  ASSERT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
  std::u16string name = machine_.printer_name();
  LPWSTR upgrade_info = name.data();  // the upgrade information's first field
  // The plug-in receives the address of the pointer and not of the characters, since it expects a
  // structure that begins with the printer name. Both variables must stay alive through the calls
  // below.
  auto* info = reinterpret_cast<PBYTE>(&upgrade_info);
  // This value is the marker of the test. UpgradePrinter answers E_NOTIMPL in each case here, so
  // only the value's disappearance shows that the upgrade did its work.
  ASSERT_TRUE(Qvpf::SetPrinterDataString(machine_.printer(), u"", u"DeviceFontTable", u"fonts"));
  std::u16string table;

  EXPECT_EQ(plugin_->UpgradePrinter(1, info), E_NOTIMPL);
  EXPECT_TRUE(Qvpf::GetPrinterDataString(machine_.printer(), u"", u"DeviceFontTable", table))
      << "nothing was loaded yet: nothing is done";

  // Initialization loads the settings, the condition for the upgrade below to act.
  ASSERT_EQ(plugin_->PrinterEvent(name.data(), 3, 0, 0), S_OK);
  // Missing upgrade information leaves the marker in place even after the settings were loaded.
  EXPECT_EQ(plugin_->UpgradePrinter(1, nullptr), E_NOTIMPL);
  EXPECT_TRUE(Qvpf::GetPrinterDataString(machine_.printer(), u"", u"DeviceFontTable", table));
  EXPECT_EQ(plugin_->UpgradePrinter(1, info), E_NOTIMPL);
  EXPECT_FALSE(Qvpf::GetPrinterDataString(machine_.printer(), u"", u"DeviceFontTable", table));
}

TEST_F(OemUiTest, SheetCallsRunOnTheSheetMadeOnce) {
  ASSERT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
  std::vector<BYTE> part = DefaultPart();
  OEMUIPSPARAM ui_param{};
  ui_param.cbSize = sizeof(ui_param);
  ui_param.hPrinter = machine_.printer();
  ui_param.pPublicDM = &public_in_;
  ui_param.pOEMDM = part.data();
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof(info);
  info.Version = 0x0100;
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  info.lParamInit = reinterpret_cast<LPARAM>(&ui_param);
  // The second call must work on the sheet the first one left behind. A new header in each round
  // keeps the first title pointer from passing as the answer of the second.
  for (int call = 0; call < 2; ++call) {
    PROPSHEETUI_INFO_HEADER header{};
    plugin_->DocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&header));
    // Building a string from a null pointer is undefined, so a missing title has to stop the test
    // here.
    ASSERT_NE(header.pTitle, nullptr) << "call " << call;
    EXPECT_EQ(std::u16string(header.pTitle), u"OEM UI Page");
  }
  // A new plug-in gets an information block without parameters, so there is no printer to make a
  // sheet for, and the answer is 0.
  PROPSHEETUI_INFO unbound{};
  EXPECT_EQ(OemUiPtr(new Qvpf::IOemUI)->DocumentPropertySheets(&unbound, 0), 0) << "no printer: no sheet";
}

TEST_F(OemUiTest, UsedPSMemoryGoesToTheCoreUIServicesOnly) {
  ASSERT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
  // The recorder takes the place of the core's UI services, so option calls end up in
  // core_ui_.calls.
  ASSERT_EQ(plugin_->PublishDriverInterface(&core_ui_), S_OK);
  std::vector<BYTE> part = DefaultPart();
  OEMUIOBJ uiobj{sizeof(OEMUIOBJ), nullptr};
  OEMUIPSPARAM ui_param{};
  ui_param.cbSize = sizeof(ui_param);
  ui_param.poemuiobj = &uiobj;
  ui_param.hPrinter = machine_.printer();
  ui_param.pOEMDM = part.data();
  PROPSHEETUI_INFO info{};
  info.lParamInit = reinterpret_cast<LPARAM>(&ui_param);
  plugin_->DevicePropertySheets(&info, 0);

  Qvpf::CDataMgr& data = plugin_->GetDataMgr();
  std::string before;
  // Kept together with the text, because the read may fail. The test then only asks that the same
  // result and text come back at the end.
  const HRESULT read_before = data.GetCurrentOptionA("UsedPSMemory", before);
  const std::string long_text(80, '7');
  // The expected bytes are the keyword, a zero, the value and two closing zeros: 10 + 2 + 2 = 14
  // for "16", and 10 + 2 = 12 for an empty value. The 80 digits are cut to 52, which makes 10 + 52
  // + 2 = 64. Lengths are given explicitly because the strings contain zeros, and the first
  // literal is split because "\016" would be read as one octal escape.
  const struct {
    std::string option;
    std::string sent;
  } cases[] = {
      {"16", std::string("%PSMemory\0"
                         "16\0\0",
                         14)},
      {"", std::string("%PSMemory\0\0\0", 12)},
      {long_text, std::string("%PSMemory\0", 10) + std::string(52, '7') + std::string(2, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // Emptied for each row, so that the count below belongs to this row's call alone.
    core_ui_.calls.clear();
    EXPECT_EQ(data.SetCurrentOptionA("UsedPSMemory", c.option), S_OK);
    ASSERT_EQ(core_ui_.calls.size(), 1u);
    EXPECT_EQ(core_ui_.calls[0].uiobj, &uiobj);
    EXPECT_EQ(core_ui_.calls[0].flags, SETOPTIONS_FLAG_KEEP_CONFLICT);
    EXPECT_EQ(core_ui_.calls[0].options, c.sent);
  }
  std::string after;
  EXPECT_EQ(data.GetCurrentOptionA("UsedPSMemory", after), read_before);
  EXPECT_EQ(after, before) << "the device model was not written";
}

// The spooler asks a job's attributes: under Unidrv level 4 only marks the
// duplex flag; otherwise the collation check runs, and the sample printer's
// hard disk (installed by its configuration) collates, so the driver keeps
// the job's copies.
TEST_F(OemUiTest, QueryJobAttributesMarksDuplexAndLeavesCollationToTheDisk) {
  // The level decides as well as the core: level 1 succeeds without marking duplex, and an unknown
  // level is refused with the structure's checked fields unchanged.
  const struct {
    const char* name;
    bool postScript;
    DWORD level;
    HRESULT result;
    DWORD duplexFlags;
  } cases[] = {
      {"Unidrv, level 4", false, 4, S_OK, DONT_SEND_EXTRA_PAGES_FOR_DUPLEX},
      {"Unidrv, level 1", false, 1, S_OK, 0},
      {"PostScript, level 4", true, 4, S_OK, DONT_SEND_EXTRA_PAGES_FOR_DUPLEX},
      {"an unknown level", false, 7, E_NOTIMPL, 0},
  };
  const qvtest::PsHelper ps = qvtest::MakePsHelper();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new plug-in for each row, so that no row starts with the helper published by the one
    // before.
    OemUiPtr plugin(new Qvpf::IOemUI);
    // The two helpers have different pointer types, so one branch is cast to IUnknown to give the
    // expression a common type.
    ASSERT_EQ(plugin->PublishDriverInterface(c.postScript ? static_cast<IUnknown*>(ps.get()) : helper_.get()), S_OK);
    ATTRIBUTE_INFO_4 info{};
    // Both counts start at 3. If the copies were taken away from the driver, dwDrvNumberOfCopies
    // would no longer be 3 below.
    info.dwJobNumberOfCopies = 3;
    info.dwDrvNumberOfCopies = 3;
    EXPECT_EQ(plugin->QueryJobAttributes(machine_.printer(), &public_in_, c.level, reinterpret_cast<LPBYTE>(&info)),
              c.result);
    EXPECT_EQ(info.dwDuplexFlags, c.duplexFlags);
    EXPECT_EQ(info.dwDrvNumberOfCopies, 3u);
  }
  // A missing buffer is refused at a known level too, here on a plug-in that has no helper.
  EXPECT_EQ(plugin_->QueryJobAttributes(machine_.printer(), &public_in_, 4, nullptr), E_NOTIMPL);
}

}  // namespace
