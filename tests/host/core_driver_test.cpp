// The core driver with the recording render plug-in, through printer DCs of
// the real engine: the calls a document makes in order with their arguments,
// escapes passed through unchanged, the bytes of DrvWriteSpoolBuf in the
// spooler job, and failures that leave a clear message and no job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/printer_data.h"
#include "host/coredriver/core_driver.h"
#include "recording_plugin.h"
#include "recording_plugin_install.h"
#include "support/sample_printer.h"

namespace {

using recording_plugin::Call;
using recording_plugin::GuidText;

// Gives "0x" and eight upper-case digits, so 1 becomes "0x00000001". The result is compared as
// text with recorded arguments, so padding and case both count. Ten characters and the terminator
// fit the 16 bytes.
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The calls a core driver makes itself; the rest are the drawing hooks.
const std::set<std::string> kDriverCalls = {"DllGetClassObject", "CreateInstance",    "PublishDriverInterface",
                                            "GetInfo",           "DevMode",           "EnableDriver",
                                            "EnablePDEV",        "GetPDEVAdjustment", "DriverDMS",
                                            "DrvStartDoc",       "DrvStartPage",      "DrvSendPage",
                                            "DrvEscape",         "DrvEndDoc",         "ResetPDEV",
                                            "DisablePDEV",       "DisableDriver",     "Release"};

// A set's count is 0 or 1, so one comparison selects either the listed driver calls or everything
// else. Order and repeats are kept, which lets the tests compare whole sequences.
std::vector<std::string> Names(const std::vector<Call>& calls, bool driver_calls) {
  std::vector<std::string> names;
  for (const Call& call : calls)
    if (kDriverCalls.count(call.name) == (driver_calls ? 1u : 0u)) names.push_back(call.name);
  return names;
}

// Returns the first call of that name, or null when it was not recorded. The pointer leads into
// the caller's vector, so that vector must outlive it and stay unchanged.
const Call* Find(const std::vector<Call>& calls, const std::string& name) {
  for (const Call& call : calls)
    if (call.name == name) return &call;
  return nullptr;
}

class CoreDriverTest : public recording_plugin::PrinterTest {
 protected:
  // No DEVMODE is passed, so no application settings take part. The caller owns the DC and ends it
  // with DeleteDC; after a null result the tests take the reason from LastCoreDriverError.
  HDC Open() { return CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, nullptr); }
};

// Two pages with drawing on each, from CreateDCW to DeleteDC.
int PrintTwoPages(HDC dc) {
  // Only StartDocW to EndDoc happens here; the caller opens the DC and deletes it. The checks are
  // EXPECTs because gtest's fatal ASSERTs need a function returning void, so callers test the
  // returned job number themselves.
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = u"Two pages";
  const int job = StartDocW(dc, &doc);
  for (int page = 0; page < 2; ++page) {
    EXPECT_GT(StartPage(dc), 0);
    // The three calls are matched by the three hooks the sequence test looks for:
    // DrvStrokeAndFillPath, DrvBitBlt and DrvTextOut. Both pages must draw the same, since that
    // test compares their hook lists. The 8 is the length of "Recorded" in characters.
    EXPECT_TRUE(Rectangle(dc, 100, 100, 900, 600));
    EXPECT_TRUE(PatBlt(dc, 1000, 100, 300, 300, BLACKNESS));
    EXPECT_TRUE(TextOutW(dc, 100, 800, u"Recorded", 8));
    EXPECT_GT(EndPage(dc), 0);
  }
  EXPECT_GT(EndDoc(dc), 0);
  return job;
}

// First the order of the driver calls is compared by name, then the arguments of single calls. The
// record is read after DeleteDC so that it can hold the closing DisablePDEV, DisableDriver and
// Release.
TEST_F(CoreDriverTest, DocumentMakesTheCallsOfTheSequenceInOrder) {
  HDC dc = Open();
  ASSERT_TRUE(dc) << qvhost::LastCoreDriverError();
  const int job = PrintTwoPages(dc);
  ASSERT_GT(job, 0) << qvhost::LastCoreDriverError();
  EXPECT_TRUE(DeleteDC(dc));

  const std::vector<Call> calls = Record();
  const std::vector<std::string> expected = {"DllGetClassObject",
                                             "CreateInstance",
                                             "PublishDriverInterface",
                                             "GetInfo",
                                             "GetInfo",
                                             "GetInfo",
                                             "PublishDriverInterface",
                                             "DevMode",
                                             "DevMode",
                                             "EnableDriver",
                                             "DevMode",
                                             "DevMode",
                                             "EnablePDEV",
                                             "GetPDEVAdjustment",
                                             "GetPDEVAdjustment",
                                             "DriverDMS",
                                             "DrvStartDoc",
                                             "DrvStartPage",
                                             "DrvSendPage",
                                             "DrvStartPage",
                                             "DrvSendPage",
                                             "DrvEndDoc",
                                             "DisablePDEV",
                                             "DisableDriver",
                                             "Release"};
  // The fixed indexes used below are positions in this list. They hold in the unfiltered record
  // only up to DrvStartPage, because hook calls are mixed in from there on; later calls are looked
  // up by name with Find.
  EXPECT_EQ(Names(calls, true), expected);

  EXPECT_EQ(calls[0]["clsid"], GuidText(CLSID_OEMRENDER));
  EXPECT_EQ(calls[0]["iid"], GuidText(IID_IClassFactory));
  EXPECT_EQ(calls[1]["iid"], GuidText(IID_IPrintOemUni3));
  // The driver services first, then the core helper the plug-in asked for.
  EXPECT_EQ(calls[2]["driver_services"], "1");
  EXPECT_EQ(calls[2]["core_helper"], "0");
  EXPECT_EQ(calls[6]["driver_services"], "0");
  EXPECT_EQ(calls[6]["core_helper"], "1");
  // The three GetInfo calls differ only in their mode: signature, version, then the helper
  // interfaces the plug-in wants. The answer to the third is why a second PublishDriverInterface
  // follows at index 6.
  EXPECT_EQ(calls[3]["mode"], std::to_string(OEMGI_GETSIGNATURE));
  EXPECT_EQ(calls[4]["mode"], std::to_string(OEMGI_GETVERSION));
  EXPECT_EQ(calls[5]["mode"], std::to_string(OEMGI_GETREQUESTEDHELPERINTERFACES));
  // The private DEVMODE part is requested in two steps, its size first and then its defaults, and
  // the second call must carry the size the plug-in states as its own.
  EXPECT_EQ(calls[7]["mode"], std::to_string(OEMDM_SIZE));
  EXPECT_EQ(calls[8]["mode"], std::to_string(OEMDM_DEFAULT));
  EXPECT_EQ(calls[8]["size"], std::to_string(recording_plugin::kPrivateSize));

  const Call& enable_driver = calls[9];
  EXPECT_EQ(enable_driver["version"], Hex(PRINTER_OEMINTF_VERSION));
  EXPECT_EQ(enable_driver["size"], std::to_string(sizeof(DRVENABLEDATA)));
  // The count must agree with the index list on the next line, which has 25 entries. The list is
  // compared as one text, so a hook added, dropped or moved in the plug-in's table changes both or
  // at least the second.
  EXPECT_EQ(enable_driver["hooks"], "25");
  EXPECT_EQ(enable_driver["indexes"], "71,18,19,13,15,37,68,31,70,53,26,28,27,12,20,69,16,14,23,74,35,34,33,32,24");

  const Call& enable_pdev = *Find(calls, "EnablePDEV");
  // Field names and expected texts sit in one table so that the loop below can print the name of
  // the field that differs. Sizes come from sizeof and follow the structures by themselves.
  const std::vector<std::pair<std::string, std::string>> pdev_fields = {
      {"pdev", "1"},
      {"devobj_size", std::to_string(sizeof(DEVOBJ))},
      {"printer", "QV Color MFP 5500"},
      {"patterns", std::to_string(HS_DDI_MAX)},
      {"gdiinfo_size", std::to_string(sizeof(GDIINFO))},
      {"devinfo_size", std::to_string(sizeof(DEVINFO))},
      {"core_hooks", "13"},
      {"engine", "1"},
      {"hprinter", "1"},
      {"public_dm", std::to_string(sizeof(DEVMODEW))},
      {"oem_dm_signature", Hex(recording_plugin::kSignature)},
  };
  for (const auto& [field, value] : pdev_fields) EXPECT_EQ(enable_pdev[field], value) << field;

  // Index 13 is the first of the two GetPDEVAdjustment calls, so adjust + 1 is the second and
  // adjust + 2 is DriverDMS. A call added earlier in the sequence moves all three.
  const size_t adjust = 13;
  EXPECT_EQ(calls[adjust]["type"], std::to_string(PDEV_ADJUST_PAPER_MARGIN_TYPE));
  EXPECT_EQ(calls[adjust + 1]["type"], std::to_string(PDEV_ADJUST_PHYSICAL_PAPER_SIZE_TYPE));
  EXPECT_EQ(calls[adjust + 2]["size"], "4");

  const Call& start = *Find(calls, "DrvStartDoc");
  // The plug-in must see the very job number that StartDocW returned to the application, and the
  // document name from its DOCINFOW.
  EXPECT_EQ(start["job"], std::to_string(job));
  EXPECT_EQ(start["document"], "Two pages");
  EXPECT_EQ((*Find(calls, "DrvEndDoc"))["flags"], "0");
  EXPECT_EQ((*Find(calls, "DisablePDEV"))["pdev"], "1");

  // Each page's drawing reaches the plug-in's hooks between its page calls.
  std::vector<std::string> page_drawing;
  // One list of hook names for each page. A list is emptied at DrvStartPage, filled by calls
  // outside kDriverCalls and stored at DrvSendPage; the two page calls are in that set, so they
  // never enter a list.
  std::vector<std::vector<std::string>> pages;
  for (const Call& call : calls) {
    if (call.name == "DrvStartPage") page_drawing.clear();
    if (!kDriverCalls.count(call.name)) page_drawing.push_back(call.name);
    if (call.name == "DrvSendPage") pages.push_back(page_drawing);
  }
  // Fatal, because the loop below and the last check read pages[0].
  ASSERT_EQ(pages.size(), 2u);
  for (const std::vector<std::string>& drawing : pages) {
    EXPECT_EQ(drawing, pages[0]);
    for (const char* hook : {"DrvStrokeAndFillPath", "DrvBitBlt", "DrvTextOut"})
      EXPECT_NE(std::find(drawing.begin(), drawing.end(), hook), drawing.end()) << hook;
  }
  // Drawing before a start or after a send is lost from the page lists but still counted here.
  // With three hooks a page the total must be 6; a stray seventh call makes the comparison fail.
  EXPECT_EQ(Names(calls, false).size(), pages[0].size() * 2) << "drawing outside a page";
}

// The expected bytes are computed by JobBytes from the job number and the page count, so the 2
// must match the loop in PrintTwoPages.
TEST_F(CoreDriverTest, SpoolBufferBytesArriveWholeInTheJob) {
  HDC dc = Open();
  ASSERT_TRUE(dc) << qvhost::LastCoreDriverError();
  const int job = PrintTwoPages(dc);
  DeleteDC(dc);
  ASSERT_GT(job, 0);
  const auto bytes = qvtest::ReadJobBytes(machine_.printer_name(), static_cast<DWORD>(job));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, recording_plugin::JobBytes(static_cast<unsigned>(job), 2));
}

// An application's DEVMODE is converted and merged into the job's through
// the plug-in before its PDEV sees it.
TEST_F(CoreDriverTest, ApplicationDevmodeReachesThePdev) {
  // The structure starts zeroed and dmFields names orientation alone, so that is the only public
  // field this application claims to have set.
  DEVMODEW settings{};
  settings.dmSize = sizeof settings;
  settings.dmFields = DM_ORIENTATION;
  settings.dmOrientation = 2;  // landscape
  HDC dc = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, &settings);
  ASSERT_TRUE(dc) << qvhost::LastCoreDriverError();
  DeleteDC(dc);
  const std::vector<Call> calls = Record();
  // The modes are collected up to and including any before the first EnablePDEV, where the loop
  // stops. No document is needed, since creating the DC already enables the PDEV.
  std::vector<std::string> devmode_modes;
  for (const Call& call : calls) {
    if (call.name == "DevMode") devmode_modes.push_back(call["mode"]);
    if (call.name == "EnablePDEV") break;
  }
  // The start's default, then the PDEV's default and the merge over the
  // application's DEVMODE converted (which, without a plug-in part of its
  // own, takes the plug-in's default part and needs no conversion request).
  const std::vector<std::string> expected = {"1", "2", "1", "2", "1", "2", "4"};
  EXPECT_EQ(devmode_modes, expected);
  EXPECT_EQ((*Find(calls, "EnablePDEV"))["orientation"], "2");
}

TEST_F(CoreDriverTest, ExtEscapeReachesDrvEscapeUnchanged) {
  HDC dc = Open();
  ASSERT_TRUE(dc) << qvhost::LastCoreDriverError();
  struct Case {
    int code;
    std::string in;
    int out_size;
    // The input bytes as two lower-case hex digits each, so "abc" is recorded as 616263.
    std::string recorded_in;
  };
  // The cases cover output as long as the input, longer, absent and shorter. The second gives its
  // length of 3 explicitly, because a string built from the bare literal would end at the leading
  // zero byte.
  const Case cases[] = {
      {0x1071, "abc", 3, "616263"},
      {0x5001, std::string("\0\x01\xFF", 3), 8, "0001ff"},
      {4096, "", 0, ""},
      {0x4B50446A, "KPDj data", 4, "4b50446a2064617461"},
  };
  for (const Case& c : cases) {
    // One byte more than the plug-in is told about serves as a guard. It also keeps
    // out[c.out_size] a valid element when the output size is 0.
    std::vector<char> out(c.out_size + 1, 'x');
    const int result = ExtEscape(dc, c.code, static_cast<int>(c.in.size()), c.in.empty() ? nullptr : c.in.data(),
                                 c.out_size, c.out_size ? out.data() : nullptr);
    EXPECT_EQ(result, recording_plugin::kEscapeResult) << c.code;
    // The plug-in answers with the complement of each input byte, for instance 0x61 gives 0x9E.
    // Only the shorter of the two lengths is compared: four of nine bytes in the last case, three
    // of eight in the second.
    for (size_t i = 0; i < c.in.size() && i < static_cast<size_t>(c.out_size); ++i)
      EXPECT_EQ(static_cast<unsigned char>(out[i]), static_cast<unsigned char>(~c.in[i])) << c.code;
    EXPECT_EQ(out[c.out_size], 'x') << "written beyond the output size of escape " << c.code;
    // The record is read again after each escape, so its last entry belongs to the current case.
    const Call escape = Record().back();
    EXPECT_EQ(escape.name, "DrvEscape");
    EXPECT_EQ(escape["code"], std::to_string(static_cast<unsigned>(c.code)));
    EXPECT_EQ(escape["in"], c.recorded_in);
    EXPECT_EQ(escape["out_size"], std::to_string(c.out_size));
  }
  DeleteDC(dc);
}

TEST_F(CoreDriverTest, DeviceCapsAreThoseThePluginDescribedAndAdjusted) {
  using namespace recording_plugin;
  struct Case {
    bool adjusted;
    std::vector<std::pair<int, int>> caps;
  };
  // The second case lists only the page and paper sizes, the values for which the plug-in has
  // adjusted counterparts.
  const Case cases[] = {
      {false,
       {{HORZRES, kPageWidth},
        {VERTRES, kPageHeight},
        {LOGPIXELSX, kResolution},
        {LOGPIXELSY, kResolution},
        {PHYSICALWIDTH, kPaperWidth},
        {PHYSICALHEIGHT, kPaperHeight},
        {PHYSICALOFFSETX, 100},
        {PHYSICALOFFSETY, 101},
        {BITSPIXEL, 24},
        {TECHNOLOGY, DT_RASPRINTER}}},
      {true,
       {{HORZRES, kAdjustedPageWidth},
        {VERTRES, kAdjustedPageHeight},
        {PHYSICALWIDTH, kAdjustedPaperWidth},
        {PHYSICALHEIGHT, kAdjustedPaperHeight}}},
  };
  for (const Case& c : cases) {
    // Set before the DC is opened, because the adjustment calls are made while the PDEV is being
    // set up. The last argument allows overwriting, without which the second round would keep "0".
    setenv(kAdjustVariable, c.adjusted ? "1" : "0", 1);
    HDC dc = Open();
    ASSERT_TRUE(dc) << qvhost::LastCoreDriverError();
    for (const auto& [index, value] : c.caps) EXPECT_EQ(GetDeviceCaps(dc, index), value) << index << " " << c.adjusted;
    DeleteDC(dc);
  }
}

TEST_F(CoreDriverTest, InstallingAMissingPluginFailsAndKeepsTheInstalledOne) {
  std::string error;
  EXPECT_FALSE(qvhost::InstallRenderPlugin(machine_.printer(), u"Z:\\nowhere\\libnone.so", error));
  EXPECT_NE(error.find("cannot be copied"), std::string::npos) << error;
  std::u16string named;
  EXPECT_TRUE(Qvpf::GetPrinterDataString(machine_.printer(), u"", qvhost::kRenderPluginValue, named));
  EXPECT_EQ(named, u"librecording_plugin.so");
  // The printer value alone could still name a file that is gone; opening a DC shows that the
  // plug-in it names still loads.
  HDC dc = Open();
  EXPECT_TRUE(dc) << qvhost::LastCoreDriverError();
  DeleteDC(dc);
}

// One row of the failure tests. Each non-null pointer, and remove_value when true, is one change
// made to the setup before the DC is opened.
struct OpenFailure {
  const char* name;
  const char* fail;        // the plug-in's failing call, or null
  const char* library;     // installed in place of the recording plug-in, or null
  const char16_t* plugin;  // the printer's RenderPlugin value, or null for the installed library's
  bool remove_value;       // no RenderPlugin value at all
  const char* message;     // a part of the message
};
// gtest finds this by argument-dependent lookup when it prints a parameter; otherwise it would
// dump the bytes of the structure.
void PrintTo(const OpenFailure& failure, std::ostream* out) { *out << failure.name; }

class CoreDriverOpenFailureTest : public CoreDriverTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(CoreDriverOpenFailureTest, FailsWithAClearMessageAndLeavesNoJob) {
  const OpenFailure& failure = GetParam();
  if (failure.fail) setenv(recording_plugin::kFailVariable, failure.fail, 1);
  // In this and the next two checks the right side runs only when the row asks for it, so a row
  // without that change passes and leaves the setup alone.
  ASSERT_TRUE(!failure.library || recording_plugin::Install(machine_.printer(), failure.library));
  ASSERT_TRUE(!failure.plugin ||
              Qvpf::SetPrinterDataString(machine_.printer(), u"", qvhost::kRenderPluginValue, failure.plugin));
  ASSERT_TRUE(!failure.remove_value || DeletePrinterDataExW(machine_.printer(), u"PrinterDriverData",
                                                            qvhost::kRenderPluginValue) == ERROR_SUCCESS);
  EXPECT_EQ(Open(), nullptr);
  EXPECT_NE(qvhost::LastCoreDriverError().find(failure.message), std::string::npos) << qvhost::LastCoreDriverError();
  EXPECT_EQ(JobCount(), 0u);
  // A plug-in that started is shut down again.
  const std::vector<Call> calls = Record();
  // Rows that fail before the plug-in object is made have nothing to release and are let through.
  // Where CreateInstance was recorded the list is not empty, so back() is valid.
  if (Find(calls, "CreateInstance")) {
    EXPECT_EQ(calls.back().name, "Release");
  }
}

// The two path rows must be refused by the form of the name, while libmissing.so passes that check
// and fails only at loading. The lambda makes the row name part of the test name, so names must be
// unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, CoreDriverOpenFailureTest,
    ::testing::Values(OpenFailure{"EnablePDEV", "EnablePDEV", nullptr, nullptr, false, "EnablePDEV"},
                      OpenFailure{"Signature", "Signature", nullptr, nullptr, false, "signature"},
                      OpenFailure{"NoClassObject", nullptr, QV_RECORDING_PLUGIN_NOENTRY, nullptr, false,
                                  "has no export DllGetClassObject"},
                      OpenFailure{"NoPlugin", nullptr, nullptr, nullptr, true, "names no render plug-in"},
                      OpenFailure{"PathOutsideDriverFolder", nullptr, nullptr, u"..\\..\\librecording_plugin.so", false,
                                  "is not a file name of the driver folder"},
                      OpenFailure{"AbsolutePath", nullptr, nullptr, u"Z:\\tmp\\librecording_plugin.so", false,
                                  "is not a file name of the driver folder"},
                      OpenFailure{"MissingFile", nullptr, nullptr, u"libmissing.so", false, "cannot be loaded"}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return std::string(info.param.name); });

}  // namespace
