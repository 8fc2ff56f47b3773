// Who a job belongs to and the forms a device keeps, as a person meets them
// through `qvhost`: the secure-print dialog's user id and passcode (masked,
// at least the device's minimum, cleared with the user id), the user-details
// dialog an accounting printer asks at print time, and registering a form
// file from the Watermark/Form page, which sends its page data as a form
// job or, for a file that is no form job, says so and sends nothing.
#include <gtest/gtest.h>

#include <win/testing.h>
#include <win/winspool.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "framework/base/driver_info.h"
#include "host/machine/sample_printer.h"
#include "support/fake_slw_install.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

constexpr char kLetterhead[] = "C:\\Users\\Public\\Documents\\letterhead.prn";

class JobOwnerForms : public qvtest::SheetFixture {
 protected:
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
  // The job type's dialog opened from the Basic page with the steps in it;
  // the job type chosen by its option keyword, as a combo box also takes it.
  std::string JobTypeDialog(const std::string& jobType, const std::vector<std::string>& steps) const {
    std::vector<std::string> all = {
        "--page", "Basic", "--select", "CMB_T013_JobType=" + jobType, "--click", "BTN_T013_JobTypeSetup"};
    all.insert(all.end(), steps.begin(), steps.end());
    return Sheet(all);
  }
  std::string SecurePrint(const std::vector<std::string>& steps) const { return JobTypeDialog("SecurePrint", steps); }
  void WriteFile(const std::string& windows, const std::string& bytes) const {
    const std::string path = root_.c_drive(windows.substr(3));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A job printed on a machine of its own, so that this one's spooler holds
  // none: a printed job kept in a file is what a form file is.
  std::string PrintedElsewhere() const {
    std::string bytes;
    {
      const qvtest::TempMachineRoot other;
      EXPECT_EQ(qvtest::RunQvhost(other.path(), {"install"}).exit_code, 0);
      const std::string file = other.path() + "/job.pxl";
      EXPECT_EQ(qvtest::RunQvhost(other.path(), {"print", "--output", file}).exit_code, 0);
      bytes = ReadAll(file);
    }
    qvtest::SetMachineRoot(root_.path());
    return bytes;
  }
  // The ids `qvhost jobs` lists.
  std::vector<unsigned> JobIds() const {
    std::vector<unsigned> ids;
    std::istringstream lines(Run({"jobs"}).out);
    for (std::string line; std::getline(lines, line);) {
      unsigned id = 0;
      char status[32] = {};
      if (std::sscanf(line.c_str(), " %u %31s", &id, status) == 2) ids.push_back(id);
    }
    return ids;
  }
  std::string Decoded(const std::string& file) const {
    const ProgramRun decoded = Run({"decode", file});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }
  // The printer's own data type for jobs that name none, as an
  // administrator sets it.
  static void SetPrinterDatatype(const std::u16string& datatype) {
    const std::u16string key =
        u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + std::u16string(qvhost::kSamplePrinterName);
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &opened), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(opened, u"Datatype", 0, REG_SZ, reinterpret_cast<const BYTE*>(datatype.c_str()),
                             static_cast<DWORD>((datatype.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(opened);
  }
  static std::u16string JobDatatype(unsigned id) {
    HANDLE printer = nullptr;
    std::u16string name = qvhost::kSamplePrinterName;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return u"?";
    DWORD needed = 0;
    GetJobW(printer, id, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    std::u16string type = u"?";
    if (GetJobW(printer, id, 2, buffer.data(), needed, &needed))
      type = reinterpret_cast<const JOB_INFO_2W*>(buffer.data())->pDatatype;
    ClosePrinter(printer);
    return type;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
};

// A passcode shorter than the device's minimum keeps the dialog open with
// the minimum's message; a long enough one is stored, never shown.
TEST_F(JobOwnerForms, ASecurePrintPasscodeNeedsTheMinimumAndIsNeverShown) {
  const std::string picture = Path("d002.png");
  const std::string shortCode = SecurePrint({"--type", "EDT_D002_SecurePrintUserID=alice", "--type",
                                             "EDT_D002_SecurePrintPasscode=12", "--png", picture, "--ok"});
  EXPECT_EQ(Count(shortCode, "message: Enter at least 4 characters for \"Secure Print Passcode\".\n"), 1u) << shortCode;
  EXPECT_EQ(shortCode.find("stored SecurePrint"), std::string::npos) << shortCode;
  EXPECT_TRUE(std::filesystem::exists(picture));

  const std::string kept = SecurePrint(
      {"--type", "EDT_D002_SecurePrintUserID=alice", "--type", "EDT_D002_SecurePrintPasscode=1234", "--ok", "--ok"});
  EXPECT_NE(kept.find("stored SecurePrintUserID=alice\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("stored SecurePrintPasscode=(hidden)\n"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("1234"), std::string::npos) << kept;
}

// Erasing the user id disables the passcode box and its caption and clears
// the passcode: with a user id typed again, the passcode must be entered
// anew.
TEST_F(JobOwnerForms, ErasingTheUserIdClearsAndDisablesThePasscode) {
  ASSERT_NE(SecurePrint({"--type", "EDT_D002_SecurePrintUserID=alice", "--type", "EDT_D002_SecurePrintPasscode=1234",
                         "--ok", "--ok"})
                .find("stored SecurePrintPasscode=(hidden)\n"),
            std::string::npos);
  const std::string with = Path("with-user.png");
  const std::string without = Path("without-user.png");
  const std::string erased = Sheet({"--page", "Basic", "--click", "BTN_T013_JobTypeSetup", "--png", with, "--type",
                                    "EDT_D002_SecurePrintUserID=", "--png", without, "--ok", "--ok"});
  EXPECT_NE(erased.find("stored SecurePrintUserID=\n"), std::string::npos) << erased;
  EXPECT_NE(erased.find("stored SecurePrintPasscode=(hidden)\n"), std::string::npos) << erased;
  EXPECT_EQ(Count(erased, "message: "), 0u) << erased;
  EXPECT_NE(ReadAll(with), ReadAll(without)) << "the greyed passcode and caption";

  const std::string again = Sheet({"--page", "Basic", "--click", "BTN_T013_JobTypeSetup", "--type",
                                   "EDT_D002_SecurePrintUserID=bob", "--ok", "--cancel", "--cancel"});
  EXPECT_EQ(Count(again, "message: Enter at least 4 characters for \"Secure Print Passcode\".\n"), 1u) << again;
}

// An accounting printer that asks at print time opens the user-details
// dialog; the owner typed there is the job's owner.
TEST_F(JobOwnerForms, TheOwnerTypedAtPrintTimeIsTheJobsOwner) {
  const ProgramRun options = Run({"options", "-o", "AccountPopup_User=On"});
  ASSERT_EQ(options.exit_code, 0) << options.err;
  const std::string job = Path("owner.job");
  const ProgramRun print = Run({"print", "--answer", "owner=carol", "--answer", "account=1234", "--output", job});
  ASSERT_EQ(print.exit_code, 0) << print.err;
  const std::string pjl = Decoded(job);
  EXPECT_NE(pjl.find("@JOAU=carol"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@DAID=1234"), std::string::npos) << pjl;
}

// The owner's password typed at print time goes with that job alone: the
// job sends it to the device, no other file of the machine keeps it in the
// clear, and the next job, where none is typed, sends none.
TEST_F(JobOwnerForms, ThePrintTimePasswordGoesWithItsJobAlone) {
  ASSERT_EQ(Run({"options", "-o", "AccountPopup_User=On"}).exit_code, 0);
  const std::string password = "Wq7ZsecretPw";
  const std::string first = Path("first.job");
  const ProgramRun print = Run({"print", "--answer", "owner=carol", "--answer", "ownerpassword=" + password, "--answer",
                                "account=1234", "--output", first});
  ASSERT_EQ(print.exit_code, 0) << print.err;
  EXPECT_EQ((print.out + print.err).find(password), std::string::npos);
  EXPECT_EQ(Decoded(first).find("@JOEP=\""), std::string::npos) << "the first job sends its password";
  std::string wide;
  for (const char c : password) wide += std::string{c, '\0'};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path())) {
    // The spooled jobs are what goes to the device.
    if (!entry.is_regular_file() || entry.path().extension() == ".SPL" || entry.path() == first) continue;
    const std::string bytes = ReadAll(entry.path().string());
    EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find(wide), std::string::npos) << entry.path();
  }

  const std::string second = Path("second.job");
  ASSERT_EQ(Run({"print", "--answer", "owner=dave", "--answer", "account=1234", "--output", second}).exit_code, 0);
  const std::string next = Decoded(second);
  EXPECT_NE(next.find("@JOAU=dave"), std::string::npos) << next;
  EXPECT_NE(next.find("@JOEP=\""), std::string::npos) << next;
}

// A printed job kept in a file is a form: registering it sends its page
// data between a form job's own header and trailer, and OK on the
// completed message keeps its name as the overlay.
TEST_F(JobOwnerForms, ARegisteredFormIsSentAsAFormJobAndNamesTheOverlay) {
  const std::string printed = PrintedElsewhere();
  ASSERT_NE(printed.find("@PJL ENTER LANGUAGE=PCLXL"), std::string::npos);
  WriteFile(kLetterhead, printed);
  // A printer that takes another data type by default still gets the form
  // as the raw bytes it is.
  SetPrinterDatatype(u"NT EMF 1.008");

  const std::string out = Sheet({"--page", "Watermark/Form", "--click", "BTN_T014_RegisterForm", "--file", kLetterhead,
                                 "--answer", "ok", "--ok"});
  EXPECT_NE(out.find("file dialog OK button: Register\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored FormOverlayName=letterhead\n"), std::string::npos) << out;
  const std::vector<unsigned> ids = JobIds();
  ASSERT_EQ(ids.size(), 1u) << Run({"jobs"}).out;
  EXPECT_EQ(JobDatatype(ids[0]), u"RAW");
  const auto bytes = qvtest::ReadJobBytes(qvhost::kSamplePrinterName, ids[0]);
  ASSERT_TRUE(bytes.has_value());
  const std::string form = Path("form.job");
  std::ofstream(form, std::ios::binary) << std::string(bytes->begin(), bytes->end());
  const std::string decoded = Decoded(form);
  // The form job's own header: named after the form, without the print
  // job's finishing, and the file's header left out.
  EXPECT_NE(decoded.find("@PJL COMMENT DNAME=letterhead"), std::string::npos) << decoded;
  EXPECT_NE(printed.find("@PJL SET FINISH"), std::string::npos);
  EXPECT_EQ(decoded.find("@PJL SET FINISH"), std::string::npos) << decoded;
  EXPECT_EQ(Count(decoded, "@PJL ENTER LANGUAGE=PCLXL"), 1u) << decoded;
  // The page data, and the file's job end after it.
  EXPECT_NE(decoded.find("BeginPage"), std::string::npos) << decoded;
  EXPECT_NE(decoded.find("@PJL EOJ"), std::string::npos) << decoded;
}

// A file without a language switch line is no form job: the user is told,
// nothing is left with the spooler and the overlay stays as it was.
TEST_F(JobOwnerForms, AFileThatIsNoFormJobIsRefusedAndSendsNothing) {
  WriteFile(kLetterhead, "@PJL JOB NAME=\"x\"\r\nno language switch\r\n\x1B%-12345X");
  const std::string out =
      Sheet({"--page", "Watermark/Form", "--click", "BTN_T014_RegisterForm", "--file", kLetterhead, "--ok"});
  EXPECT_NE(out.find("message: "), std::string::npos) << out;
  EXPECT_NE(out.find("could not be sent"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored FormOverlayName"), std::string::npos) << out;
  EXPECT_TRUE(JobIds().empty()) << Run({"jobs"}).out;
}

// A form job whose page or document the spooler does not end is no job
// the printer gets: it is aborted, the user is told, and the overlay stays
// as it was.
TEST_F(JobOwnerForms, AFormJobTheSpoolerDoesNotEndIsAbortedAndSaidSo) {
  WriteFile(kLetterhead, PrintedElsewhere());
  Keep({"FormOverlayName=older"});
  for (const char* call : {"EndPagePrinter", "EndDocPrinter"}) {
    setenv("QV_SPOOLER_FAIL", call, 1);
    const std::string out = Sheet({"--page", "Watermark/Form", "--click", "BTN_T014_RegisterForm", "--file",
                                   kLetterhead, "--answer", "ok", "--ok"});
    unsetenv("QV_SPOOLER_FAIL");
    EXPECT_NE(out.find("could not be sent"), std::string::npos) << call << "\n" << out;
    EXPECT_EQ(out.find("stored FormOverlayName"), std::string::npos) << call << "\n" << out;
    EXPECT_TRUE(JobIds().empty()) << call << "\n" << Run({"jobs"}).out;
  }
  std::istringstream lines(Run({"options"}).out);
  std::string overlay;
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("FormOverlayName/")) overlay = line;
  EXPECT_NE(overlay.find("older"), std::string::npos) << overlay;
}

// The secure-marking settings button on the Watermark/Form page shows only
// where the module is installed and opens the module's dialog; settings it
// accepts turn secure marking on.
TEST_F(JobOwnerForms, TheSecureMarkingSettingsButtonOpensTheModulesDialog) {
  qvtest::SetMachineRoot(root_.path());
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(qvhost::kSamplePrinterName), &printer, &access));
  const std::u16string driver = Qvpf::GetPrinterDriverName(printer);
  ClosePrinter(printer);
  const ProgramRun hidden = Run({"sheet", "--page", "Watermark/Form", "--dump", "BTN_T014_OpenSealwiseSettings"});
  EXPECT_NE((hidden.out + hidden.err).find("no such control is shown"), std::string::npos) << hidden.out << hidden.err;
  ASSERT_TRUE(qvtest::InstallFakeSlwModule(QV_FAKE_SLW_MODULE, driver));
  EXPECT_NE(Sheet({"--page", "Watermark/Form", "--dump", "BTN_T014_OpenSealwiseSettings", "--ok"}).find("shown=1"),
            std::string::npos);
  const auto marking = [&] {
    std::istringstream lines(Run({"options"}).out);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("Sealwise/")) return line;
    return std::string();
  };
  EXPECT_NE(marking().find("*Off"), std::string::npos) << marking();
  Sheet({"--page", "Watermark/Form", "--click", "BTN_T014_OpenSealwiseSettings", "--ok"});
  EXPECT_NE(marking().find("*On"), std::string::npos) << marking();
}

// The setup button opens the chosen job type's own dialog: a sample print
// asks for the user id and document name it is held under, and stores what
// is typed.
TEST_F(JobOwnerForms, TheSamplePrintDialogStoresTheUserItIsHeldUnder) {
  // A sample print is one copy to check before the rest.
  ASSERT_EQ(Run({"options", "-o", "Copies=2"}).exit_code, 0);
  const std::string kept = JobTypeDialog("SamplePrint", {"--type", "EDT_D003_SecurePrintUserID=bob", "--type",
                                                         "EDT_D003_RetrieveDocName=report", "--ok", "--ok"});
  EXPECT_NE(kept.find("stored JobType=SamplePrint\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("stored SecurePrintUserID=bob\n"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("message:"), std::string::npos) << kept;

  // Without a user the job type's rule refuses the sample print and keeps
  // what was stored.
  const std::string empty = JobTypeDialog("SamplePrint", {"--type", "EDT_D003_SecurePrintUserID=", "--ok", "--ok"});
  EXPECT_NE(empty.find("message: The setting \"Job Type: Sample Print\" cannot be used together with the following "
                       "settings:     Secure Print User ID: (no user ID entered)"),
            std::string::npos)
      << empty;
  EXPECT_EQ(empty.find("stored "), std::string::npos) << empty;
}

// The form a form-creation job writes is picked from the form files: a
// file whose name the device cannot take is refused and the file dialog
// comes again; the accepted one names the form by all before its last dot.
TEST_F(JobOwnerForms, TheBackgroundFormIsPickedFromTheFormFiles) {
  ASSERT_EQ(Run({"options", "-o", "FormFolder=C:\\QV Forms"}).exit_code, 0);
  WriteFile("C:\\QV Forms\\Brief\xE2\x98\x83.prn", "x");
  WriteFile("C:\\QV Forms\\letter.head.prn", "x");
  const std::string picked =
      JobTypeDialog("Form", {"--click", "BTN_D047_Browse", "--file", "C:\\QV Forms\\Brief\xE2\x98\x83.prn", "--file",
                             "C:\\QV Forms\\letter.head.prn", "--dump", "EDT_D047_FormName", "--ok", "--ok"});
  EXPECT_EQ(Count(picked, "file dialog: Select a Form File in C:\\QV Forms\n"), 2u) << picked;
  EXPECT_EQ(Count(picked, "message: Folder names must be"), 1u) << picked;
  EXPECT_NE(picked.find("dump EDT_D047_FormName: text=\"letter.head\""), std::string::npos) << picked;
  for (const char* stored :
       {"stored FormName=letter.head\n", "stored FormFolder=C:\\QV Forms\\\n", "stored JobType=Form\n"})
    EXPECT_NE(picked.find(stored), std::string::npos) << stored << "\n" << picked;

  // Cancelled after a refusal, the form stays as it was.
  Keep({"JobType=NormalPrint"});
  const std::string cancelled =
      JobTypeDialog("Form", {"--click", "BTN_D047_Browse", "--file", "C:\\QV Forms\\Brief\xE2\x98\x83.prn", "--file",
                             "", "--cancel", "--ok"});
  EXPECT_EQ(Count(cancelled, "message: Folder names must be"), 1u) << cancelled;
  EXPECT_EQ(cancelled.find("stored Form"), std::string::npos) << cancelled;
  EXPECT_NE(cancelled.find("stored JobType=Form\n"), std::string::npos) << cancelled;
}

// The overlay later jobs print with is picked the same way from the
// Advanced page's overlay switch.
TEST_F(JobOwnerForms, TheFormOverlayIsPickedFromTheFormFiles) {
  WriteFile(kLetterhead, "x");
  const std::string out = Sheet({"--page", "Advanced", "--select", "Overlay Form=On", "--click", "BTN_D053_Browse",
                                 "--file", kLetterhead, "--ok", "--ok"});
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  for (const char* stored : {"stored FormOverlayName=letterhead\n",
                             "stored FormFolder=C:\\Users\\Public\\Documents\\\n", "stored Overlay=On\n"})
    EXPECT_NE(out.find(stored), std::string::npos) << stored << "\n" << out;
}

}  // namespace
