// What a user or an application sets reaches the page: on a freshly
// installed sample printer, a setting made through `qvhost options`,
// through an application's DEVMODE handed to CreateDCW, or through
// `qvhost print -o`, is found in the decoded job, and every such job renders
// in an independent interpreter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <win/devmode_paper.h>
#include <win/testing.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "framework/base/text_convert.h"
#include "host/coredriver/core_driver.h"
#include "host/coreui/core_ui_document_event.h"
#include "host/machine/options.h"
#include "host/machine/sample_printer.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

// The lines of a decoded job that carry settings: PJL and the page
// operators, without their attribute dumps.
struct DecodedJob {
  std::vector<std::string> pjl;
  // Each page's lines, from the end of the page before to its EndPage: the
  // page's start comments, BeginPage and what it draws.
  std::vector<std::string> pages;
  std::string session;  // the BeginSession line
  std::string text;     // the whole decoding

  bool HasPjl(const std::string& line) const {
    for (const std::string& pjl_line : pjl)
      if (pjl_line == line) return true;
    return false;
  }
  // The PJL lines, for a failure's message.
  std::string Pjl() const {
    std::string all;
    for (const std::string& line : pjl) all += line + "\n";
    return all;
  }
};

// The page attributes of the settings, as the decoder prints them. A page
// starts upright (Orientation 0) and the driver turns a landscape page
// itself, saying so in the page's rotation comment.
constexpr char kLandscapePage[] = "ubyte_array(\"QVDD=03\")";
constexpr char kA3Page[] = "MediaSize=ubyte(5)";
constexpr char kTray2Page[] = "MediaSource=ubyte(5)";

std::string AfterOffset(const std::string& line) {
  const size_t space = line.find(' ');
  return space == std::string::npos ? std::string{} : line.substr(space + 1);
}

DecodedJob Decode(const std::string& root, const std::string& job) {
  const ProgramRun run = RunQvhost(root, {"decode", job});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  DecodedJob decoded;
  decoded.text = run.out;
  std::istringstream lines(run.out);
  std::string page;
  for (std::string line; std::getline(lines, line);) {
    const std::string body = AfterOffset(line);
    if (body.starts_with("PJL ")) decoded.pjl.push_back(body.substr(4));
    if (body.starts_with("BeginSession")) {
      decoded.session = body;
      page.clear();
      continue;
    }
    page += body + "\n";
    if (!body.starts_with("EndPage")) continue;
    decoded.pages.push_back(page);
    page.clear();
  }
  return decoded;
}

// A printer of its own on a fresh machine, installed as the user does.
class PrintMatrixTest : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = RunQvhost(root_.path(), {"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }

  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  // A text file of two pages (a form feed between them).
  std::string TwoPageDocument(const std::string& name) const {
    const std::string path = Path(name);
    std::ofstream(path) << "The first page of the document.\n\fThe second page.\n";
    return path;
  }

  // The user's stored DEVMODE of the printer, as the spooler keeps it.
  DEVMODEW StoredUserDevmode() const {
    HANDLE printer = nullptr;
    DEVMODEW devmode{};
    if (!OpenPrinterW(qvhost::kSamplePrinterName, &printer, nullptr)) {
      ADD_FAILURE() << "the printer does not open";
      return devmode;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 9, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed && GetPrinterW(printer, 9, buffer.data(), needed, &needed)) {
      if (const DEVMODEW* user = reinterpret_cast<const PRINTER_INFO_9W*>(buffer.data())->pDevMode) devmode = *user;
    }
    ClosePrinter(printer);
    EXPECT_EQ(devmode.dmSize, sizeof(DEVMODEW)) << "no stored DEVMODE of the user";
    return devmode;
  }

  // Two pages of drawing printed by this process as an application does:
  // CreateDCW with `devmode` (or none), StartDocW, two pages, EndDoc. The
  // job's bytes go to `job`; false with the driver's message on failure.
  bool PrintAsApplication(const DEVMODEW* devmode, const std::string& job, std::string& error,
                          const std::u16string& document = u"Application document") const {
    qvhost::InstallCoreDriver();
    qvhost::InstallCoreUiDocumentEvents();
    HDC dc = CreateDCW(nullptr, qvhost::kSamplePrinterName, nullptr, devmode);
    if (!dc) {
      error = "CreateDCW: " + qvhost::LastCoreDriverError() + " (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    const DOCINFOW doc{sizeof(DOCINFOW), document.c_str(), nullptr, nullptr, 0};
    const int id = StartDocW(dc, &doc);
    bool printed = id > 0;
    for (int page = 0; printed && page < 2; ++page) {
      printed = StartPage(dc) > 0 && Rectangle(dc, 300, 300, 2400, 1800) && TextOutW(dc, 300, 2400, u"Page", 4) &&
                EndPage(dc) > 0;
    }
    printed = printed && EndDoc(dc) > 0;
    if (!printed) error = "the document did not print: " + qvhost::LastCoreDriverError();
    DeleteDC(dc);
    if (!printed) return false;
    const auto bytes = qvtest::ReadJobBytes(qvhost::kSamplePrinterName, static_cast<DWORD>(id));
    if (!bytes) {
      error = "the spooler holds no finished job";
      return false;
    }
    std::ofstream(job, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    return true;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(PrintMatrixTest, AnApplicationsDuplexAndCopiesReachTheJob) {
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  devmode.dmFields = DM_COPIES | DM_DUPLEX;
  devmode.dmCopies = 2;
  devmode.dmDuplex = 2;
  const std::string job = Path("application.pxl");
  std::string error;
  ASSERT_TRUE(PrintAsApplication(&devmode, job, error)) << error;
  const DecodedJob decoded = Decode(root_.path(), job);
  EXPECT_TRUE(decoded.HasPjl("@PJL SET DUPLEX=ON")) << decoded.Pjl();
  EXPECT_TRUE(decoded.HasPjl("@PJL SET QTY=2")) << decoded.Pjl();
  EXPECT_EQ(decoded.pages.size(), 2u);
}

// The option `qvhost options` marks current for the feature; empty when the
// feature is not listed.
std::string ListedOption(const std::string& listing, const std::string& feature) {
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(feature + "/")) continue;
    const size_t mark = line.find(" *");
    return mark == std::string::npos ? std::string{} : line.substr(mark + 2, line.find(' ', mark + 2) - mark - 2);
  }
  return {};
}

TEST_F(PrintMatrixTest, StoredSettingsReachEveryPageAndTheListingMatchesTheStoredDevmode) {
  struct Stored {
    const char* feature;
    const char* option;
    short DEVMODEW::*field;
    short value;
  };
  const Stored stored[] = {
      {"Duplex", "DuplexLongEdge", &DEVMODEW::dmDuplex, 2},
      {"Copies", "3", &DEVMODEW::dmCopies, 3},
      {"PaperSize", "A3", &DEVMODEW::dmPaperSize, 8},
      {"InputBin", "Tray2", &DEVMODEW::dmDefaultSource, 2},
      {"Orientation", "Landscape", &DEVMODEW::dmOrientation, 2},
  };
  std::vector<std::string> options = {"options"};
  for (const Stored& setting : stored)
    options.insert(options.end(), {"-o", std::string(setting.feature) + "=" + setting.option});
  const ProgramRun set = Run(options);
  ASSERT_EQ(set.exit_code, 0) << set.err;
  const std::string job = Path("stored.pxl");
  const ProgramRun print = Run({"print", "--output", job, TwoPageDocument("stored.txt")});
  ASSERT_EQ(print.exit_code, 0) << print.err;

  const DecodedJob decoded = Decode(root_.path(), job);
  for (const char* line : {"@PJL SET DUPLEX=ON", "@PJL SET BINDING=LONGEDGE", "@PJL SET QTY=3"})
    EXPECT_TRUE(decoded.HasPjl(line)) << line << "\n" << decoded.Pjl();
  ASSERT_EQ(decoded.pages.size(), 2u);
  for (const std::string& page : decoded.pages)
    for (const char* part : {kA3Page, kTray2Page, kLandscapePage}) EXPECT_THAT(page, HasSubstr(part)) << part;

  const ProgramRun listed = Run({"options"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  const DEVMODEW devmode = StoredUserDevmode();
  for (const Stored& setting : stored) {
    EXPECT_EQ(ListedOption(listed.out, setting.feature), setting.option) << setting.feature;
    EXPECT_EQ(devmode.*setting.field, setting.value) << setting.feature;
  }
}

// How a row's setting is made.
enum class Way {
  kOptions,      // `qvhost options -o`, then `qvhost print`
  kApplication,  // an application's DEVMODE handed to CreateDCW
  kPrintOption,  // `qvhost print -o`
};

// The public fields an application sets for a setting (dmFields bit, field
// and value); an application that sets a driver's own setting hands over the
// DEVMODE the driver gave it with that setting made.
struct PublicValue {
  DWORD bit = 0;
  short DEVMODEW::*field = nullptr;
  short value = 0;
};

struct MatrixRow {
  std::string name;
  std::vector<std::string> settings;  // FEATURE=OPTION
  Way way;
  std::vector<PublicValue> fields;       // the application's, when it sets public fields
  std::vector<std::string> pjl;          // lines the job carries ("~" first: a part of a line)
  std::vector<std::string> pages;        // parts of every BeginPage line
  std::vector<std::string> absent = {};  // parts no PJL line may hold
  std::string session = {};              // a part of the BeginSession line
  std::string document = "matrix.txt";   // the document's name
};
void PrintTo(const MatrixRow& row, std::ostream* out) { *out << row.name; }

// Rows whose jobs the interpreter cannot render for a fault outside these
// settings: the driver leaves page 2 of some jobs without its graphics
// state, which is mended apart; their rendering is still checked and
// reported, and a row leaves this list once it renders.
const std::vector<std::string> kKnownPageTwoFailures = {};

class PrintMatrix : public PrintMatrixTest, public testing::WithParamInterface<MatrixRow> {
 protected:
  // The job of the row, printed the row's way; its path.
  std::string PrintRow(const MatrixRow& row) {
    const std::string job = Path("matrix.pxl");
    if (row.way == Way::kApplication) {
      std::string error;
      std::vector<BYTE> devmode;
      if (row.fields.empty()) {
        qvhost::SettingChanges changes;
        for (const std::string& setting : row.settings) {
          const size_t equals = setting.find('=');
          changes.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
        }
        std::ostringstream err;
        EXPECT_TRUE(qvhost::MakeJobDevmode(qvhost::kSamplePrinterName, changes, devmode, err)) << err.str();
      } else {
        devmode.assign(sizeof(DEVMODEW), 0);
        auto* application = reinterpret_cast<DEVMODEW*>(devmode.data());
        application->dmSize = sizeof(DEVMODEW);
        for (const PublicValue& value : row.fields) {
          application->dmFields |= value.bit;
          if (value.field) application->*value.field = value.value;
        }
      }
      EXPECT_TRUE(PrintAsApplication(reinterpret_cast<const DEVMODEW*>(devmode.data()), job, error,
                                     Qvpf::Utf8ToWide(row.document)))
          << error;
      return job;
    }
    std::vector<std::string> print = {"print", "--output", job};
    if (row.way == Way::kOptions) {
      std::vector<std::string> options = {"options"};
      for (const std::string& setting : row.settings) options.insert(options.end(), {"-o", setting});
      const ProgramRun set = Run(options);
      EXPECT_EQ(set.exit_code, 0) << set.err;
    } else {
      for (const std::string& setting : row.settings) print.insert(print.end(), {"-o", setting});
    }
    print.push_back(TwoPageDocument(row.document));
    const ProgramRun run = Run(print);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return job;
  }
};

bool PjlMatches(const DecodedJob& job, const std::string& expected) {
  if (!expected.starts_with("~")) return job.HasPjl(expected);
  for (const std::string& line : job.pjl)
    if (line.find(expected.substr(1)) != std::string::npos) return true;
  return false;
}

TEST_P(PrintMatrix, TheSettingReachesTheJobAndEveryPageRenders) {
  const MatrixRow& row = GetParam();
  const std::string job = PrintRow(row);
  if (HasFailure()) return;
  const DecodedJob decoded = Decode(root_.path(), job);
  for (const std::string& line : row.pjl) EXPECT_TRUE(PjlMatches(decoded, line)) << line << "\n" << decoded.Pjl();
  for (const std::string& part : row.absent)
    for (const std::string& line : decoded.pjl) EXPECT_EQ(line.find(part), std::string::npos) << line;
  ASSERT_EQ(decoded.pages.size(), 2u) << decoded.Pjl();
  for (const std::string& page : decoded.pages)
    for (const std::string& part : row.pages) EXPECT_THAT(page, HasSubstr(part)) << part;
  EXPECT_THAT(decoded.session, HasSubstr(row.session));

  if (qvtest::PclxlInterpreter().empty()) {
    std::cout << "[ SKIPPED  ] rendering: no PCL XL interpreter (set QV_PCLXL_INTERPRETER)\n";
    return;
  }
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, Path("pages"), 50);
  const bool known =
      std::find(kKnownPageTwoFailures.begin(), kKnownPageTwoFailures.end(),
                testing::UnitTest::GetInstance()->current_test_info()->name()) != kKnownPageTwoFailures.end();
  EXPECT_TRUE(rendered.Succeeded() && rendered.pages.size() == 2u)
      << (known ? "[known page-2 fault] " : "") << rendered.messages;
}

constexpr short DEVMODEW::*kCopies = &DEVMODEW::dmCopies;
constexpr short DEVMODEW::*kDuplex = &DEVMODEW::dmDuplex;
constexpr short DEVMODEW::*kPaper = &DEVMODEW::dmPaperSize;
constexpr short DEVMODEW::*kPaperWidthField = &DEVMODEW::dmPaperWidth;
constexpr short DEVMODEW::*kLength = &DEVMODEW::dmPaperLength;
constexpr short DEVMODEW::*kSource = &DEVMODEW::dmDefaultSource;
constexpr short DEVMODEW::*kOrientation = &DEVMODEW::dmOrientation;
constexpr short DEVMODEW::*kColor = &DEVMODEW::dmColor;
constexpr short DEVMODEW::*kQuality = &DEVMODEW::dmPrintQuality;

constexpr Way kAllWays[] = {Way::kOptions, Way::kApplication, Way::kPrintOption};
constexpr Way kOneJobWays[] = {Way::kApplication, Way::kPrintOption};

// One setting made each of `ways`, with what the job must carry.
std::vector<MatrixRow> Ways(const std::string& name, std::span<const Way> ways, std::vector<std::string> settings,
                            std::vector<PublicValue> fields, std::vector<std::string> pjl,
                            std::vector<std::string> pages, std::vector<std::string> absent = {},
                            std::string session = {}) {
  static constexpr const char* kSuffixes[] = {"_options", "_application", "_print_o"};
  std::vector<MatrixRow> rows;
  for (const Way way : ways)
    rows.push_back({name + kSuffixes[static_cast<int>(way)], settings, way, fields, pjl, pages, absent, session});
  return rows;
}

std::vector<MatrixRow> ThreeWays(const std::string& name, std::vector<std::string> settings,
                                 std::vector<PublicValue> fields, std::vector<std::string> pjl,
                                 std::vector<std::string> pages, std::vector<std::string> absent = {},
                                 std::string session = {}) {
  return Ways(name, kAllWays, settings, fields, pjl, pages, absent, session);
}

std::vector<MatrixRow> MatrixRows() {
  std::vector<std::vector<MatrixRow>> settings = {
      ThreeWays("copies", {"Copies=3"}, {{DM_COPIES, kCopies, 3}}, {"@PJL SET QTY=3"}, {}),
      ThreeWays("duplex_long_edge", {"Duplex=DuplexLongEdge"}, {{DM_DUPLEX, kDuplex, 2}},
                {"@PJL SET DUPLEX=ON", "@PJL SET BINDING=LONGEDGE"}, {}),
      ThreeWays("duplex_short_edge", {"Duplex=DuplexShortEdge"}, {{DM_DUPLEX, kDuplex, 3}},
                {"@PJL SET DUPLEX=ON", "@PJL SET BINDING=SHORTEDGE"}, {}),
      ThreeWays("paper_a4", {"PaperSize=A4"}, {{DM_PAPERSIZE, kPaper, 9}}, {"~SIZE[210.0X297.0]"},
                {"MediaSize=ubyte(2)"}),
      ThreeWays("paper_a3", {"PaperSize=A3"}, {{DM_PAPERSIZE, kPaper, 8}}, {"~SIZE[297.0X420.0]"}, {kA3Page}),
      ThreeWays("paper_letter", {"PaperSize=Letter"}, {{DM_PAPERSIZE, kPaper, 1}}, {"~SIZE[215.9X279.4]"},
                {"MediaSize=ubyte(0)"}),
      ThreeWays("paper_a5", {"PaperSize=A5"}, {{DM_PAPERSIZE, kPaper, 11}}, {"~SIZE[148.0X210.0]"},
                {"MediaSize=ubyte(16)"}),
      // A size of the user's own: the application gives DMPAPER_USER with
      // its dimensions in tenths of a millimetre.
      ThreeWays("paper_custom", {"CustomPageWidth=1500", "CustomPageLength=2000", "PaperSize=SpecifySize"},
                {{DM_PAPERSIZE, kPaper, DMPAPER_USER},
                 {DM_PAPERWIDTH, kPaperWidthField, 1500},
                 {DM_PAPERLENGTH, kLength, 2000}},
                {"~SIZE[*150.0X200.0]"}, {"CustomMediaSize=real32_xy(150, 200) CustomMediaSizeUnits=ubyte(1)"}),
      // Its dimensions changed after the size was chosen still reach the page.
      Ways("paper_custom_dimensions_last", std::array{Way::kOptions, Way::kPrintOption},
           {"PaperSize=SpecifySize", "CustomPageWidth=1600", "CustomPageLength=2200"}, {}, {"~SIZE[*160.0X220.0]"},
           {"CustomMediaSize=real32_xy(160, 220)"}),
      ThreeWays("tray_1", {"InputBin=Tray1"}, {{DM_DEFAULTSOURCE, kSource, 1}}, {"~INTRAY[1]"},
                {"MediaSource=ubyte(4)"}),
      ThreeWays("tray_2", {"InputBin=Tray2"}, {{DM_DEFAULTSOURCE, kSource, 2}}, {"~INTRAY[3]"}, {kTray2Page}),
      ThreeWays("bypass_tray", {"InputBin=Bypass"}, {{DM_DEFAULTSOURCE, kSource, 4}}, {"~INTRAY[5]"},
                {"MediaSource=ubyte(3)"}),
      ThreeWays("landscape", {"Orientation=Landscape"}, {{DM_ORIENTATION, kOrientation, 2}}, {}, {kLandscapePage}),
      ThreeWays("colour", {"OutputColor=Color"}, {}, {}, {}, {"RENDERMODE=GRAYSCALE"}),
      ThreeWays("grey", {"OutputColor=Gray"}, {}, {"@PJL SET RENDERMODE=GRAYSCALE"}, {}),
      // An application that asks for monochrome alone prints grey.
      Ways("application_monochrome", std::array{Way::kApplication}, {}, {{DM_COLOR, kColor, DMCOLOR_MONOCHROME}},
           {"@PJL SET RENDERMODE=GRAYSCALE"}, {}),
      ThreeWays("toner_save", {"TonerSave=On"}, {}, {"@PJL SET ECONOMODE=ON"}, {}),
      ThreeWays("resolution_600", {"Resolution=600dpi"}, {{DM_PRINTQUALITY, kQuality, 600}},
                {"@PJL SET RESOLUTION=600"}, {}, {}, "UnitsPerMeasure=uint16_xy(600, 600)"),
      ThreeWays("resolution_1200", {"Resolution=1200dpi"}, {{DM_PRINTQUALITY, kQuality, 1200}},
                {"@PJL SET RESOLUTION=1200"}, {}, {}, "UnitsPerMeasure=uint16_xy(1200, 1200)"),
      // The user id and passcode come first: the job type needs them.
      ThreeWays("secure_print", {"SecurePrintUserID=owner", "SecurePrintPasscode=2468", "JobType=SecurePrint"}, {},
                {"@PJL SET HOLD=STORE", "@PJL SET HOLDTYPE=PRIVATE", "~@PJL SET HOLDENCRYPTKEY=\"",
                 "@PJL SET USERNAME=\"owner\""},
                {}, {"2468"}),
      // A quote would end the PJL value early: the user name's line is left out.
      // A tab would break the PJL value as a quote ends it: the line is left out.
      ThreeWays("secure_print_tab_user",
                {"SecurePrintUserID=o\twner", "SecurePrintPasscode=2468", "JobType=SecurePrint"}, {},
                {"@PJL SET HOLD=STORE"}, {}, {"USERNAME=", "wner"}),
      // A user id beyond ASCII goes in the printer's code page (1252).
      ThreeWays("secure_print_non_ascii_user",
                {"SecurePrintUserID=j\xC3\xBCrgen", "SecurePrintPasscode=2468", "JobType=SecurePrint"}, {},
                {"@PJL SET HOLD=STORE",
                 "@PJL SET USERNAME=\"j\xFC"
                 "rgen\""},
                {}),
      // One-job settings: an application's document sheet gives them to its
      // document, print -o to its job; nothing stores them.
      Ways("mailbox", kOneJobWays, {"MailboxNumber=4711", "MailboxPassword=b0xpass", "JobType=SaveToMailBox"}, {},
           {"@PJL SET HOLD=BOXSTORE", "@PJL SET HOLDTYPE=PRIVATE", "~@PJL SET BOXENCRYPTKEY=\"",
            "@PJL SET BOXNUMBER=4711"},
           {}, {"b0xpass"}),
      // 14:30 (14 x 256 + 30), on the day of the job or the next.
      Ways("delayed_print", kOneJobWays, {"DelayedPrintTime=3614", "JobType=DelayedPrint"}, {},
           {"~@PJL SET JOBATTR=\"@PRTM=", "~:14:30\""}, {}, {"HOLD="}),
      Ways("job_id", kOneJobWays, {"JobID=job-77"}, {}, {"@PJL SET JOBATTR=\"@JCID=job-77\""}, {}),
      ThreeWays("secure_print_quoted_user",
                {"SecurePrintUserID=o\"wner", "SecurePrintPasscode=2468", "JobType=SecurePrint"}, {},
                {"@PJL SET HOLD=STORE"}, {}, {"USERNAME=", "wner"}),
  };
  std::vector<MatrixRow> rows;
  for (auto& group : settings) rows.insert(rows.end(), group.begin(), group.end());
  // A document's name is no setting: an application names its document,
  // `print` names the job after the file.
  const auto named = [&rows](const std::string& name, const std::string& document, std::vector<std::string> pjl,
                             std::vector<std::string> absent) {
    for (const Way way : {Way::kApplication, Way::kPrintOption}) {
      MatrixRow row{name + (way == Way::kApplication ? "_application" : "_print"), {}, way, {}, pjl, {}, absent};
      row.document = document;
      rows.push_back(row);
    }
  };
  named("job_name_plain", "Quarterly report.txt",
        {"@PJL COMMENT DNAME=Quarterly report.txt", "@PJL SET JOBATTR=\"@ACNA=Quarterly report.txt\""}, {});
  // Quotes and tabs would end or break a PJL value: those lines are left out.
  named("job_name_quotes_tabs", "say \"hi\"\tthere.txt", {}, {"DNAME=", "@ACNA=", "say"});
  // Text the PJL code page cannot hold is left out, never sent as '?'.
  named("job_name_non_ansi", "r\xC3\xA9sum\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", {},
        {"DNAME=", "@ACNA=", "?"});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Settings, PrintMatrix, testing::ValuesIn(MatrixRows()),
                         [](const testing::TestParamInfo<MatrixRow>& info) { return info.param.name; });

struct RefusedValue {
  const char* setting;
  const char* message;
};

TEST_F(PrintMatrixTest, ValuesOutsideTheirRangeOrFieldAreRefusedAndNothingIsStored) {
  ASSERT_EQ(Run({"options", "-o", "Copies=4", "-o", "LightnessAll=10", "-o", "SecurePrintUserID=owner"}).exit_code, 0);
  const RefusedValue refused[] = {
      {"Copies=99999", "Copies takes a whole number from 1 to 999"},
      {"Copies=abc", "Copies takes a whole number from 1 to 999; \"abc\" is not one"},
      {"Copies=0", "Copies takes a whole number from 1 to 999"},
      {"Copies=1000", "Copies takes a whole number from 1 to 999"},
      {"LightnessAll=40000", "LightnessAll takes a whole number from -100 to 100"},
      {"SecurePrintUserID=abcdefghijabcdefghijabcdefghijabcdefghij", "SecurePrintUserID takes at most 32 characters"},
      {"SecurePrintUserID=j\xC3\xBCrgen\xE6\x97\xA5\xE6\x9C\xAC",
       "SecurePrintUserID takes only characters of the printer's code page"},
  };
  for (const RefusedValue& value : refused) {
    const ProgramRun run = Run({"options", "-o", value.setting});
    EXPECT_NE(run.exit_code, 0) << value.setting;
    EXPECT_THAT(run.err, HasSubstr(value.message)) << value.setting;
    const ProgramRun print = Run({"print", "-o", value.setting, "--output", Path("refused.pxl")});
    EXPECT_NE(print.exit_code, 0) << value.setting;
    EXPECT_THAT(print.err, HasSubstr(value.message)) << value.setting;
  }
  const ProgramRun listed = Run({"options"});
  EXPECT_THAT(listed.out, HasSubstr("Copies/Copies: *4\n"));
  EXPECT_THAT(listed.out, HasSubstr("LightnessAll/Lightness: *10\n"));
  EXPECT_THAT(listed.out, HasSubstr("SecurePrintUserID/Secure Print User ID: *owner\n"));
}

// The listing names each feature once, under its name, and says which
// settings hold for one job; those are refused where they would be kept,
// and given to one job they hold for that job alone.
TEST_F(PrintMatrixTest, OptionsListEachFeatureOnceAndOneJobSettingsHoldForOneJob) {
  const ProgramRun listed = Run({"options"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  std::istringstream lines(listed.out);
  int mediaTypes = 0;
  for (std::string line; std::getline(lines, line);) mediaTypes += line.starts_with("MediaType/") ? 1 : 0;
  EXPECT_EQ(mediaTypes, 1);
  EXPECT_THAT(listed.out, HasSubstr("\nColorMode/Color Mode: Mono *Color\n"));
  EXPECT_THAT(listed.out, HasSubstr("\nMailboxNumber/Mailbox Number: * (for one job only)\n"));

  const ProgramRun stored = Run({"options", "-o", "MailboxNumber=12"});
  EXPECT_NE(stored.exit_code, 0);
  EXPECT_THAT(stored.err, HasSubstr("MailboxNumber holds for one job only and is not stored; give it to the job with "
                                    "qvhost print -o MailboxNumber="));
  EXPECT_THAT(stored.out, Not(HasSubstr("set ")));

  const std::string first = Path("first.pxl");
  const ProgramRun given = Run({"print", "-o", "MailboxNumber=12", "-o", "MailboxPassword=b0xpass", "-o",
                                "JobType=SaveToMailBox", "--output", first, TwoPageDocument("first.txt")});
  ASSERT_EQ(given.exit_code, 0) << given.err;
  EXPECT_THAT(given.out + given.err, Not(HasSubstr("b0xpass")));
  EXPECT_TRUE(Decode(root_.path(), first).HasPjl("@PJL SET BOXNUMBER=12"));
  const ProgramRun after = Run({"options"});
  EXPECT_THAT(after.out, HasSubstr("\nMailboxNumber/Mailbox Number: * (for one job only)\n"));
  EXPECT_THAT(after.out, Not(HasSubstr("b0xpass")));
  // The next job, given nothing, has none of them.
  const std::string next = Path("next.pxl");
  ASSERT_EQ(Run({"print", "-o", "JobType=SaveToMailBox", "--output", next, TwoPageDocument("next.txt")}).exit_code, 0);
  const DecodedJob decoded = Decode(root_.path(), next);
  EXPECT_TRUE(decoded.HasPjl("@PJL SET HOLD=BOXSTORE")) << decoded.Pjl();
  for (const std::string& line : decoded.pjl) {
    EXPECT_THAT(line, Not(HasSubstr("BOXNUMBER")));
    EXPECT_THAT(line, Not(HasSubstr("BOXENCRYPTKEY")));
  }
}

}  // namespace
