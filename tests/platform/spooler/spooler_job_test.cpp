// Print jobs: what GetJobW tells of a job while it is written and once it
// ended, the bytes each job keeps, and what is left of a job that was not
// ended.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winspool.h>

#include "spooler_test_support.h"

namespace {

using spooler_test::AddTestPrinter;
using spooler_test::ReadInfo;
using spooler_test::Text;

// SYSTEMTIME puts the day of the week third, ahead of the day of the month, so 2 is Tuesday and 17
// the day. The submit time is compared with this byte for byte, weekday and milliseconds included.
constexpr SYSTEMTIME kSubmitted{2026, 3, 2, 17, 9, 41, 7, 250};

std::vector<BYTE> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Answers the new job's id, or 0 with the reason in GetLastError. The null in the middle is the
// output file, which the spooler refuses when it is given. A null datatype leaves the choice to
// the spooler, which then reports RAW.
DWORD StartJob(HANDLE printer, const char16_t* document, const char16_t* datatype = nullptr) {
  DOC_INFO_1W doc{const_cast<LPWSTR>(document), nullptr, const_cast<LPWSTR>(datatype)};
  return StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
}

BOOL Write(HANDLE printer, const std::string& text) {
  DWORD written = 0;
  const BOOL ok = WritePrinter(printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &written);
  // After a failed call the count is compared with itself and cannot fail; only a successful write
  // must report the full size, which is 0 for an empty text.
  EXPECT_EQ(written, ok ? text.size() : written);
  return ok;
}

class SpoolerJobs : public ::testing::Test {
 protected:
  // The driver files go in before the printer is added. Clock, user and computer name are fixed
  // before a test starts a job, because a job's record is checked against them. A fatal failure
  // here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(files_.Add()) << GetLastError();
    qvtest::SetClock(kSubmitted);
    qvtest::SetUserName(u"alice");
    qvtest::SetComputerName(u"PC-7");
    printer_ = AddTestPrinter(u"Office");
    ASSERT_NE(printer_, nullptr) << GetLastError();
  }
  void TearDown() override { ClosePrinter(printer_); }

  // The answer is the raw buffer GetJobW filled, with the JOB_INFO struct at its front and its
  // texts behind. The struct's pointers lead into that buffer, so the vector must be kept while
  // they are read. Without a printer argument the fixture's own handle asks.
  std::vector<BYTE> JobInfo(DWORD id, DWORD level, HANDLE printer = nullptr) {
    return ReadInfo([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
      return GetJobW(printer ? printer : printer_, id, level, buffer, size, needed);
    });
  }

  // The names of every file the spool folder holds.
  std::vector<std::string> SpoolFiles() const {
    std::vector<std::string> names;
    std::error_code missing;
    // With the error_code a spool folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(SpoolFolder(), missing))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::string SpoolFolder() const { return root_.c_drive("Windows/System32/spool/PRINTERS"); }

  // files_ is built from root_, so root_ must stay declared first; it is then also destroyed last.
  qvtest::TempMachineRoot root_;
  spooler_test::DriverFiles files_{root_};
  HANDLE printer_ = nullptr;
};

TEST_F(SpoolerJobs, EndedJobKeepsItsBytesAndFacts) {
  const DWORD id = StartJob(printer_, u"Quarterly report");
  ASSERT_NE(id, 0u) << GetLastError();
  // Two pages of 15 and 8 bytes, which gives the page count of 2 and the size of 23 checked below.
  for (const char* page : {"\x1b%-12345X@PJL\r\n", "page two"}) {
    ASSERT_TRUE(StartPagePrinter(printer_)) << GetLastError();
    ASSERT_TRUE(Write(printer_, page));
    // A write of no bytes succeeds and adds nothing to the job.
    ASSERT_TRUE(Write(printer_, ""));
    ASSERT_TRUE(EndPagePrinter(printer_)) << GetLastError();
  }
  // The user changes between start and end, so a job that took its user only when it ended would
  // show SYSTEM below.
  qvtest::SetUserName(u"SYSTEM");
  ASSERT_TRUE(EndDocPrinter(printer_)) << GetLastError();

  // The printer was added as "Office"; asking for "office" shows that the case of its name does
  // not matter.
  EXPECT_EQ(qvtest::ReadJobBytes(u"office", id), Bytes("\x1b%-12345X@PJL\r\npage two"));
  const auto level1 = JobInfo(id, 1);
  ASSERT_FALSE(level1.empty());
  const auto* info1 = reinterpret_cast<const JOB_INFO_1W*>(level1.data());
  EXPECT_EQ(info1->JobId, id);
  EXPECT_EQ(Text(level1, info1->pPrinterName), u"Office");
  EXPECT_EQ(Text(level1, info1->pMachineName), u"\\\\PC-7");
  EXPECT_EQ(Text(level1, info1->pUserName), u"alice") << "the submitter, not the process's later user";
  EXPECT_EQ(Text(level1, info1->pDocument), u"Quarterly report");
  EXPECT_EQ(Text(level1, info1->pDatatype), u"RAW");
  EXPECT_EQ(info1->pStatus, nullptr);
  EXPECT_EQ(info1->Status, JOB_STATUS_PRINTED);
  EXPECT_EQ(info1->Priority, DEF_PRIORITY);
  // Places count from 1, and an ended job still holds one.
  EXPECT_EQ(info1->Position, 1u);
  EXPECT_EQ(info1->TotalPages, 2u);
  EXPECT_EQ(info1->PagesPrinted, 2u);
  EXPECT_EQ(std::memcmp(&info1->Submitted, &kSubmitted, sizeof kSubmitted), 0);

  const auto level2 = JobInfo(id, 2);
  ASSERT_FALSE(level2.empty());
  const auto* info2 = reinterpret_cast<const JOB_INFO_2W*>(level2.data());
  EXPECT_EQ(info2->JobId, id);
  EXPECT_EQ(Text(level2, info2->pUserName), u"alice");
  // Nobody was named to be notified, so the submitter stands here too.
  EXPECT_EQ(Text(level2, info2->pNotifyName), u"alice");
  EXPECT_EQ(Text(level2, info2->pMachineName), u"\\\\PC-7");
  EXPECT_EQ(Text(level2, info2->pDocument), u"Quarterly report");
  EXPECT_EQ(Text(level2, info2->pDriverName), u"Test Driver");
  EXPECT_EQ(Text(level2, info2->pPrintProcessor), u"winprint");
  EXPECT_EQ(info2->pDevMode, nullptr) << "the printer has no device mode";
  EXPECT_EQ(info2->Status, JOB_STATUS_PRINTED);
  EXPECT_EQ(info2->Size, 23u);
  EXPECT_EQ(info2->TotalPages, 2u);
  EXPECT_EQ(info2->PagesPrinted, 2u);
  EXPECT_EQ(std::memcmp(&info2->Submitted, &kSubmitted, sizeof kSubmitted), 0);
}

TEST_F(SpoolerJobs, JobBeingWrittenShowsWhatItHasSoFar) {
  const DWORD id = StartJob(printer_, u"Draft", u"NT EMF 1.008");
  ASSERT_NE(id, 0u) << GetLastError();
  ASSERT_TRUE(StartPagePrinter(printer_));
  ASSERT_TRUE(Write(printer_, "12345"));
  // The first page was never ended. Starting another is accepted all the same and counts as a
  // second page.
  ASSERT_TRUE(StartPagePrinter(printer_));
  HANDLE reader = nullptr;
  // A second handle that started no job asks, so the answer cannot come from state held by the
  // writing handle alone.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &reader, nullptr));

  const auto level2 = JobInfo(id, 2, reader);
  ASSERT_FALSE(level2.empty());
  const auto* info2 = reinterpret_cast<const JOB_INFO_2W*>(level2.data());
  EXPECT_EQ(info2->Status, JOB_STATUS_SPOOLING);
  EXPECT_EQ(Text(level2, info2->pDatatype), u"NT EMF 1.008");
  EXPECT_EQ(info2->TotalPages, 2u) << "every page started so far";
  EXPECT_EQ(info2->PagesPrinted, 0u);
  EXPECT_EQ(info2->Size, 5u);
  // Facts about an open job can be asked for, but its bytes are given only once it has ended.
  EXPECT_EQ(qvtest::ReadJobBytes(u"Office", id), std::nullopt);
  ClosePrinter(reader);
}

// The job goes through SetJobW twice, once while it is written and once after it ended. In both
// states the caller can change the error bit, while the spooling and printed bits follow the job's
// own progress.
TEST_F(SpoolerJobs, ErrorStatusSetWhileWrittenStaysWithTheEndedJob) {
  const DWORD id = StartJob(printer_, u"Failed end");
  ASSERT_NE(id, 0u) << GetLastError();
  ASSERT_TRUE(Write(printer_, "partial"));
  // Read, changed and given back as a driver does; the spooler's own bits
  // asked for (PRINTED, COMPLETE) are not taken.
  auto level1 = JobInfo(id, 1);
  ASSERT_FALSE(level1.empty());
  auto* info = reinterpret_cast<JOB_INFO_1W*>(level1.data());
  info->Status |= JOB_STATUS_ERROR | JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE;
  // This value tells SetJobW to leave the job's place in the queue as it is; the place read above
  // would otherwise be sent back as a request.
  info->Position = JOB_POSITION_UNSPECIFIED;
  ASSERT_TRUE(SetJobW(printer_, id, 1, level1.data(), 0)) << GetLastError();
  // The buffer JobInfo returns is a temporary that lives to the end of this statement, long enough
  // for Status to be read from it.
  EXPECT_EQ(reinterpret_cast<const JOB_INFO_1W*>(JobInfo(id, 1).data())->Status,
            JOB_STATUS_SPOOLING | JOB_STATUS_ERROR);
  ASSERT_TRUE(EndDocPrinter(printer_)) << GetLastError();
  const auto ended = JobInfo(id, 2);
  ASSERT_FALSE(ended.empty());
  // Ending the job swaps SPOOLING for PRINTED and carries ERROR over.
  EXPECT_EQ(reinterpret_cast<const JOB_INFO_2W*>(ended.data())->Status, JOB_STATUS_PRINTED | JOB_STATUS_ERROR);
  EXPECT_EQ(qvtest::ReadJobBytes(u"Office", id), Bytes("partial"));

  // An ended job's status is stored in its record; clearing the bit clears it.
  auto level2 = ended;
  // The copied struct still points at the texts inside the buffer of "ended", so that vector has
  // to outlive the SetJobW call.
  auto* info2 = reinterpret_cast<JOB_INFO_2W*>(level2.data());
  // Zero asks for every bit to go; ERROR does, but PRINTED stays because it is the spooler's own.
  info2->Status = 0;
  info2->Position = JOB_POSITION_UNSPECIFIED;
  ASSERT_TRUE(SetJobW(printer_, id, 2, level2.data(), 0)) << GetLastError();
  EXPECT_EQ(reinterpret_cast<const JOB_INFO_1W*>(JobInfo(id, 1).data())->Status, JOB_STATUS_PRINTED);
}

TEST_F(SpoolerJobs, WrongArgumentsAreRefused) {
  DWORD written = 7;
  char byte = 'x';
  // The second field names an output file; printing to a file is answered as not supported.
  DOC_INFO_1W to_file{const_cast<LPWSTR>(u"doc"), const_cast<LPWSTR>(u"C:\\out.prn"), nullptr};
  EXPECT_EQ(StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&to_file)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), nullptr, nullptr};
  EXPECT_EQ(StartDocPrinterW(printer_, 2, reinterpret_cast<LPBYTE>(&doc)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  EXPECT_EQ(StartDocPrinterW(printer_, 1, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // The write checks below need an open job. Without one WritePrinter fails with
  // ERROR_SPL_NO_STARTDOC, and the bad pointers would not be what is tested.
  const DWORD id = StartJob(printer_, u"doc");
  ASSERT_NE(id, 0u);
  EXPECT_EQ(StartJob(printer_, u"second"), 0u) << "one job at a time on a handle";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_STATE));
  EXPECT_FALSE(WritePrinter(printer_, &byte, 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WritePrinter(printer_, nullptr, 1, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  DWORD needed = 0;
  // An id not given out yet and the id 0 are both invalid parameters. The last row has a good id,
  // so only its level can be the cause of the error.
  const struct {
    DWORD id;
    DWORD level;
    DWORD error;
  } queries[] = {{id + 1, 1, ERROR_INVALID_PARAMETER}, {0, 1, ERROR_INVALID_PARAMETER}, {id, 3, ERROR_INVALID_LEVEL}};
  for (const auto& q : queries) {
    EXPECT_FALSE(GetJobW(printer_, q.id, q.level, nullptr, 0, &needed)) << q.id << " level " << q.level;
    EXPECT_EQ(GetLastError(), q.error) << q.id << " level " << q.level;
  }
  // The refused second start and the refused writes left the first job open, so it can still be
  // ended.
  EXPECT_TRUE(EndDocPrinter(printer_));
}

TEST_F(SpoolerJobs, RefusedCallsSetTheirErrors) {
  DWORD written = 0;
  char byte = 'x';
  // Lambdas without captures convert to plain function pointers, so five calls with different
  // parameters fit one signature and ignore what they don't need.
  struct Case {
    const char* call;
    BOOL (*run)(HANDLE, char*, DWORD*);
    DWORD error;
  };
  const Case cases[] = {
      {"StartPagePrinter", [](HANDLE p, char*, DWORD*) { return StartPagePrinter(p); }, ERROR_SPL_NO_STARTDOC},
      {"EndPagePrinter", [](HANDLE p, char*, DWORD*) { return EndPagePrinter(p); }, ERROR_SPL_NO_STARTDOC},
      {"WritePrinter", [](HANDLE p, char* b, DWORD* w) { return WritePrinter(p, b, 1, w); }, ERROR_SPL_NO_STARTDOC},
      {"EndDocPrinter", [](HANDLE p, char*, DWORD*) { return EndDocPrinter(p); }, ERROR_SPL_NO_STARTDOC},
      {"AbortPrinter", [](HANDLE p, char*, DWORD*) { return AbortPrinter(p); }, ERROR_SPL_NO_STARTDOC},
  };
  for (const Case& c : cases) {
    // The last error is cleared before each call; otherwise a value left by the call before could
    // satisfy the check.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.run(printer_, &byte, &written)) << c.call;
    EXPECT_EQ(GetLastError(), c.error) << c.call;
    SetLastError(ERROR_SUCCESS);
    // On a null handle the answer is about the handle and not about the missing job, although both
    // are wrong.
    EXPECT_FALSE(c.run(nullptr, &byte, &written)) << c.call << " on no handle";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.call << " on no handle";
  }
}

TEST_F(SpoolerJobs, UnendedJobsLeaveNothing) {
  const struct {
    const char* how;
    BOOL (*drop)(HANDLE);
  } ways[] = {{"AbortPrinter", AbortPrinter}, {"ClosePrinter", ClosePrinter}};
  for (const auto& way : ways) {
    // Each round opens its own handle, since one of the ways closes it. The fixture's printer_
    // stays open to ask about the job afterwards.
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &printer, nullptr));
    const DWORD id = StartJob(printer, u"dropped");
    ASSERT_NE(id, 0u) << way.how;
    ASSERT_TRUE(StartPagePrinter(printer));
    ASSERT_TRUE(Write(printer, "half a page"));
    EXPECT_TRUE(way.drop(printer)) << way.how;
    DWORD needed = 0;
    EXPECT_FALSE(GetJobW(printer_, id, 1, nullptr, 0, &needed)) << way.how;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << way.how;
    EXPECT_EQ(qvtest::ReadJobBytes(u"Office", id), std::nullopt) << way.how;
    EXPECT_TRUE(SpoolFiles().empty()) << way.how;
    // AbortPrinter drops the job but leaves the handle open, so it is closed here; after
    // ClosePrinter the handle is already gone.
    if (way.drop != ClosePrinter) ClosePrinter(printer);
  }
}

TEST_F(SpoolerJobs, JobsOfAPrinterCountTheirPlaces) {
  HANDLE other = AddTestPrinter(u"Lobby");
  ASSERT_NE(other, nullptr);
  std::vector<DWORD> ids;
  // Office, Lobby, Office: the ids rise across both printers, while places are counted for each
  // printer alone, so the third job is second in Office.
  for (HANDLE printer : {printer_, other, printer_}) {
    ids.push_back(StartJob(printer, u"doc"));
    ASSERT_NE(ids.back(), 0u);
    // The id is already in the list, so the jobs hold "1", "2" and "3"; this is why the Lobby job
    // reads back as "2".
    ASSERT_TRUE(Write(printer, std::to_string(ids.size())));
    ASSERT_TRUE(EndDocPrinter(printer));
  }
  EXPECT_LT(ids[0], ids[1]);
  EXPECT_LT(ids[1], ids[2]);
  const auto third = JobInfo(ids[2], 1);
  ASSERT_FALSE(third.empty());
  EXPECT_EQ(reinterpret_cast<const JOB_INFO_1W*>(third.data())->Position, 2u) << "the other printer's job is not ahead";
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(printer_, ids[1], 1, nullptr, 0, &needed)) << "a job of another printer";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(qvtest::ReadJobBytes(u"Office", ids[1]), std::nullopt);
  EXPECT_EQ(qvtest::ReadJobBytes(u"Lobby", ids[1]), Bytes("2"));
  ClosePrinter(other);
}

// A job's bytes copied into a file are the bytes ReadJobBytes gives; a job
// still written, one of another printer and a file that cannot be made are
// refused, each with its own answer and without a file left behind.
TEST_F(SpoolerJobs, EndedJobBytesAreCopiedIntoAFile) {
  const DWORD ended = StartJob(printer_, u"copied");
  ASSERT_NE(ended, 0u) << GetLastError();
  // 15 + 300000 + 3 = 300018 bytes, so the copy is also checked on a job far larger than the few
  // bytes other tests write.
  const std::string body = "\x1b%-12345X@PJL\r\n" + std::string(300000, 'x') + "end";
  ASSERT_TRUE(Write(printer_, body));
  ASSERT_TRUE(EndDocPrinter(printer_)) << GetLastError();
  const std::string copy = root_.path() + "/copy.pxl";
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the copy starts and has to be replaced by it.
  std::ofstream(copy) << "what was there before";
  unsigned long long size = 0;
  ASSERT_EQ(qvtest::CopyJobBytes(u"office", ended, copy, &size), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(size, body.size());
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);

  const DWORD running = StartJob(printer_, u"still written");
  ASSERT_NE(running, 0u) << GetLastError();
  ASSERT_TRUE(Write(printer_, "partial"));
  const std::string refused = root_.path() + "/refused.pxl";
  EXPECT_EQ(qvtest::CopyJobBytes(u"Office", running, refused, &size), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(qvtest::CopyJobBytes(u"Lobby", ended, refused, &size), DWORD(ERROR_INVALID_PARAMETER));
  // Both refused calls were given this same path, so one check covers them.
  EXPECT_FALSE(std::filesystem::exists(refused));
  // The job itself can be copied here; only the target's folder is missing, and the error tells
  // that apart from a job that is refused.
  EXPECT_EQ(qvtest::CopyJobBytes(u"Office", ended, root_.path() + "/no/such/folder/job.pxl", &size),
            DWORD(ERROR_PATH_NOT_FOUND));
  ASSERT_TRUE(EndDocPrinter(printer_));
}

TEST_F(SpoolerJobs, SpoolFolderIsTheUsersAlone) {
  const DWORD id = StartJob(printer_, u"doc");
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(EndDocPrinter(printer_));
  // The word struct is needed because stat is also the name of the function called below.
  struct stat st;
  ASSERT_EQ(stat(SpoolFolder().c_str(), &st), 0);
  // st_mode also carries the file type, which the mask drops. The folder is open to its owner
  // alone, and the files in it can be read and written by the owner only.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const std::string& name : SpoolFiles()) {
    ASSERT_EQ(stat((SpoolFolder() + "/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

TEST_F(SpoolerJobs, CorruptRecordIsAnErrorAndStays) {
  const DWORD id = StartJob(printer_, u"a document name");
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Write(printer_, "bytes"));
  ASSERT_TRUE(EndDocPrinter(printer_));
  // Id 1 gives "/00001.SHD". The largest DWORD has ten digits and needs 15 characters and the
  // terminator, which just fills the 16.
  char name[16];
  std::snprintf(name, sizeof name, "/%05u.SHD", static_cast<unsigned>(id));
  const std::string record_path = SpoolFolder() + name;
  // The intact record is kept in memory: every corruption is made from it, and it is written back
  // at the end.
  std::string record;
  {
    std::ifstream in(record_path, std::ios::binary);
    record.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The edits below touch bytes 8 and 49 and cut pieces off, so the record must be long enough for
  // them.
  ASSERT_GT(record.size(), 60u);
  std::string huge_text = record;
  huge_text[49] = '\x10';  // the printer name's length, now past the end
  std::string wrong_id = record;
  // Flipping one bit always gives a different value, whatever id the job got.
  wrong_id[8] ^= 1;
  const struct {
    const char* what;
    std::string bytes;
  } corruptions[] = {
      {"empty", ""},
      {"header only", record.substr(0, 8)},
      {"cut in a text", record.substr(0, record.size() - 3)},
      {"one byte more", record + "!"},
      {"other magic", "XXXX" + record.substr(4)},
      {"text length past the end", huge_text},
      {"another job's id", wrong_id},
  };
  for (const auto& c : corruptions) {
    // Each round replaces the whole file, so corruptions do not add up, and the stream is closed
    // before GetJobW reads the record.
    std::ofstream(record_path, std::ios::binary | std::ios::trunc) << c.bytes;
    DWORD needed = 0;
    // Even a call that only asks for the size has to report the damage, and not that the job is
    // unknown.
    EXPECT_FALSE(GetJobW(printer_, id, 2, nullptr, 0, &needed)) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CORRUPT)) << c.what;
    EXPECT_EQ(qvtest::ReadJobBytes(u"Office", id), std::nullopt) << c.what;
    EXPECT_TRUE(std::filesystem::exists(record_path)) << c.what;
  }
  // With the good record back the job's bytes are readable again, so the failed reads did not
  // remove them.
  std::ofstream(record_path, std::ios::binary | std::ios::trunc) << record;
  EXPECT_EQ(qvtest::ReadJobBytes(u"Office", id), Bytes("bytes"));
}

}  // namespace
