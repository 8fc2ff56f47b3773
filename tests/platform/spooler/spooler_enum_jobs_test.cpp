// Listing a printer's jobs: which jobs a range of places answers, what each
// level tells of them, and the calls that are refused.
#include <cstdio>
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

// Gives the new job's id, or 0 when the document could not be started; SetUp relies on that 0 to
// notice a failure.
DWORD StartDocumentJob(HANDLE printer, const char16_t* document) {
  DOC_INFO_1W doc{const_cast<LPWSTR>(document), nullptr, nullptr};
  return StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
}

// A failed assertion in here leaves only this function. The calling SetUp goes on, although the
// test is already marked as failed.
void WritePage(HANDLE printer, const std::string& text) {
  DWORD written = 0;
  ASSERT_TRUE(StartPagePrinter(printer));
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &written));
  ASSERT_TRUE(EndPagePrinter(printer));
}

class SpoolerEnumJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files_.Add()) << GetLastError();
    // The user is set before the first document starts, since the jobs are later expected to carry
    // "alice" as their owner.
    qvtest::SetUserName(u"alice");
    office_ = AddTestPrinter(u"Office");
    lobby_ = AddTestPrinter(u"Lobby");
    ASSERT_TRUE(office_ && lobby_);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &writer_, nullptr));
    // Office: "letter" (2 pages, ended), "memo" (ended), "draft" (still
    // being written on a second handle); Lobby: "poster" between them.
    ids_.push_back(StartDocumentJob(office_, u"letter"));
    WritePage(office_, "page 1");
    WritePage(office_, "page 2");
    ASSERT_TRUE(EndDocPrinter(office_));
    // Lobby's job starts between two Office jobs and its id is not kept in ids_. It would show up
    // as an extra entry or a shifted place if the jobs of both printers were counted together.
    ASSERT_NE(StartDocumentJob(lobby_, u"poster"), 0u);
    ASSERT_TRUE(EndDocPrinter(lobby_));
    ids_.push_back(StartDocumentJob(office_, u"memo"));
    WritePage(office_, "memo");
    ASSERT_TRUE(EndDocPrinter(office_));
    // There is deliberately no EndDocPrinter for this one, so the job is still spooling while the
    // tests run.
    ids_.push_back(StartDocumentJob(writer_, u"draft"));
    WritePage(writer_, "dra");
    // Checked once all jobs exist. ids_ follows the order of Office's jobs, so ids_[n] is the job
    // at place n, counted from 0.
    for (DWORD id : ids_) ASSERT_NE(id, 0u);
  }
  void TearDown() override {
    for (HANDLE printer : {office_, lobby_, writer_}) ClosePrinter(printer);
  }

  std::vector<BYTE> Enum(DWORD first, DWORD count, DWORD level, DWORD* returned) {
    return ReadInfo([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
      return EnumJobsW(office_, first, count, level, buffer, size, needed, returned);
    });
  }

  qvtest::TempMachineRoot root_;
  spooler_test::DriverFiles files_{root_};
  HANDLE office_ = nullptr, lobby_ = nullptr, writer_ = nullptr;
  std::vector<DWORD> ids_;
};

TEST_F(SpoolerEnumJobs, RangesOfPlacesAnswerThoseJobsInOrder) {
  // first counts from 0 and count is an upper limit, so asking for 10 jobs gives the 3 there are.
  // In the fourth row 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so an end computed by plain addition
  // would lose both jobs.
  const struct {
    DWORD first, count;
    std::vector<std::u16string> documents;
  } cases[] = {
      {0, 10, {u"letter", u"memo", u"draft"}},
      {0, 3, {u"letter", u"memo", u"draft"}},
      {1, 1, {u"memo"}},
      {1, 0xFFFFFFFFu, {u"memo", u"draft"}},
      {2, 5, {u"draft"}},
  };
  for (const auto& c : cases) {
    for (DWORD level : {1u, 2u}) {
      DWORD returned = 0;
      const std::vector<BYTE> answer = Enum(c.first, c.count, level, &returned);
      ASSERT_EQ(returned, c.documents.size()) << c.first << "+" << c.count << " level " << level;
      for (DWORD i = 0; i < returned; ++i) {
        // The step from one job to the next is the size of the level's structure, so only the
        // pointer that matches the level is read below.
        const auto* one = reinterpret_cast<const JOB_INFO_1W*>(answer.data()) + i;
        const auto* two = reinterpret_cast<const JOB_INFO_2W*>(answer.data()) + i;
        const DWORD id = level == 1 ? one->JobId : two->JobId;
        const DWORD position = level == 1 ? one->Position : two->Position;
        EXPECT_EQ(Text(answer, level == 1 ? one->pDocument : two->pDocument), c.documents[i]) << "level " << level;
        EXPECT_EQ(id, ids_[c.first + i]) << "level " << level;
        // Positions start at 1: "memo", asked for with first 1, has position 2, although Lobby's
        // "poster" was started before it.
        EXPECT_EQ(position, c.first + i + 1) << "places count the printer's own jobs only";
      }
    }
  }
}

TEST_F(SpoolerEnumJobs, EachLevelTellsWhatGetJobTells) {
  DWORD returned = 0;
  const std::vector<BYTE> two = Enum(0, 3, 2, &returned);
  ASSERT_EQ(returned, 3u);
  const auto* jobs = reinterpret_cast<const JOB_INFO_2W*>(two.data());
  // Sizes are the bytes written: "page 1" and "page 2" make 12, "memo" 4 and "dra" 3. The draft's
  // one page has been ended and counts in TotalPages, but PagesPrinted stays 0 while the job is
  // spooling.
  const struct {
    DWORD status, pages, printed, size;
  } expected[] = {{JOB_STATUS_PRINTED, 2, 2, 12}, {JOB_STATUS_PRINTED, 1, 1, 4}, {JOB_STATUS_SPOOLING, 1, 0, 3}};
  for (DWORD i = 0; i < 3; ++i) {
    EXPECT_EQ(jobs[i].Status, expected[i].status) << i;
    EXPECT_EQ(jobs[i].TotalPages, expected[i].pages) << i;
    EXPECT_EQ(jobs[i].PagesPrinted, expected[i].printed) << i;
    EXPECT_EQ(jobs[i].Size, expected[i].size) << i;
    EXPECT_EQ(Text(two, jobs[i].pPrinterName), u"Office") << i;
    EXPECT_EQ(Text(two, jobs[i].pUserName), u"alice") << i;
    EXPECT_EQ(Text(two, jobs[i].pDriverName), u"Test Driver") << i;
    const std::vector<BYTE> single = ReadInfo([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
      return GetJobW(office_, jobs[i].JobId, 2, buffer, size, needed);
    });
    ASSERT_FALSE(single.empty()) << i;
    // GetJobW is asked by id and EnumJobsW by place, and both must give the job the same position.
    EXPECT_EQ(reinterpret_cast<const JOB_INFO_2W*>(single.data())->Position, jobs[i].Position) << i;
  }
}

TEST_F(SpoolerEnumJobs, NoJobsInRangeIsAnEmptyAnswer) {
  // Place 3 is the first one past Office's three jobs. The other start wraps when the count is
  // added: 0xFFFFFFFF + 4 is 3 in 32 bits, which must not bring the jobs back into range.
  for (const DWORD first : {3u, 0xFFFFFFFFu}) {
    DWORD needed = 7, returned = 7;
    // With nothing to report no bytes are needed, so the call succeeds even without a buffer. The
    // sevens set above show that both outputs are really written.
    EXPECT_TRUE(EnumJobsW(office_, first, 4, 1, nullptr, 0, &needed, &returned)) << first;
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(returned, 0u);
  }
  DWORD needed = 7, returned = 7;
  EXPECT_TRUE(EnumJobsW(office_, 0, 0, 2, nullptr, 0, &needed, &returned));
  EXPECT_EQ(returned, 0u);
}

TEST_F(SpoolerEnumJobs, UnreadableRecordIsLeftOut) {
  char name[16];
  // The record's file name is the job id padded to five digits, so id 7 would give /00007.SHD.
  std::snprintf(name, sizeof name, "/%05u.SHD", static_cast<unsigned>(ids_[1]));
  // Cuts the middle job's record down to three bytes. The stream is a temporary that closes at the
  // end of the statement, so the text is in the file before the jobs are listed.
  std::ofstream(root_.c_drive("Windows/System32/spool/PRINTERS") + name, std::ios::binary | std::ios::trunc) << "QVJ";
  DWORD returned = 0;
  const std::vector<BYTE> one = Enum(0, 10, 1, &returned);
  ASSERT_EQ(returned, 2u);
  const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(one.data());
  EXPECT_EQ(jobs[0].JobId, ids_[0]);
  EXPECT_EQ(jobs[1].JobId, ids_[2]);
  // "draft" moves up from position 3 to 2: a record that is left out takes up no place.
  EXPECT_EQ(jobs[1].Position, 2u);
}

TEST_F(SpoolerEnumJobs, RefusedCallsSetTheirErrors) {
  // Smaller than a single JOB_INFO_1W, so the last row fails for lack of room although its
  // pointers and level are valid.
  BYTE buffer[16];
  DWORD needed = 0, returned = 0;
  const struct {
    const char* what;
    HANDLE printer;
    DWORD level;
    LPBYTE buffer;
    DWORD size;
    LPDWORD needed;
    LPDWORD returned;
    DWORD error;
  } cases[] = {
      {"level 3", office_, 3, nullptr, 0, &needed, &returned, ERROR_INVALID_LEVEL},
      {"no handle", nullptr, 1, nullptr, 0, &needed, &returned, ERROR_INVALID_HANDLE},
      {"no count out", office_, 1, nullptr, 0, &needed, nullptr, ERROR_INVALID_PARAMETER},
      {"no size out", office_, 1, nullptr, 0, nullptr, &returned, ERROR_INVALID_PARAMETER},
      {"a size without a buffer", office_, 1, nullptr, 4096, &needed, &returned, ERROR_INVALID_PARAMETER},
      {"too small", office_, 1, buffer, sizeof buffer, &needed, &returned, ERROR_INSUFFICIENT_BUFFER},
  };
  for (const auto& c : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(EnumJobsW(c.printer, 0, 10, c.level, c.buffer, c.size, c.needed, c.returned)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    // The count stays 0 in the last row too, where three jobs exist, so a caller never sees a
    // count for a buffer that was not filled.
    EXPECT_EQ(returned, 0u) << c.what;
  }
}

}  // namespace
