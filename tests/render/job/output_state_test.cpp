/*
 * Checks the buffered output layer that carries print data to the spooler or to a file. Small
 * writes collect in a 2048-byte buffer, and longer runs go out in pieces of at most a million
 * bytes. A replacement for WritePrinter logs the size of each call, can cut one short and passes
 * the data on, so tests can compare both the calls made and the bytes the job ends up with. The
 * log and the index of the short call are globals, because the hook is a plain function, and must
 * be reset before they are used again.
 */
#include "render/pclxl/output_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "job_output_fixture.h"

namespace {

using Qvpf::OutputState;

// Sizes of the WritePrinter calls the output layer made, passed on to the
// real spooler; the call whose index is `g_shortCall` writes one byte less.
std::vector<DWORD> g_calls;
// Calls count from 0, so -1 matches none of them.
int g_shortCall = -1;

// The size of the log before the push is the index of this call. The log keeps the count that was
// asked for, so a shortened call still shows its full size.
BOOL RecordingWritePrinter(HANDLE printer, LPVOID data, DWORD count, LPDWORD written) {
  const bool cut = int(g_calls.size()) == g_shortCall;
  g_calls.push_back(count);
  return WritePrinter(printer, data, cut ? count - 1 : count, written);
}

// Byte i holds i modulo 256: the values wrap after 255, so long runs repeat every 256 bytes.
std::vector<unsigned char> Counting(size_t count) {
  std::vector<unsigned char> bytes(count);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

class OutputStateTest : public ::testing::Test {
 protected:
  // job_ is a member and already built at this point, so the hook goes in after the job's own
  // setup.
  void SetUp() override {
    g_calls.clear();
    g_shortCall = -1;
    Qvpf::SetWritePrinterForTest(RecordingWritePrinter);
  }
  int Run(const std::vector<unsigned char>& bytes) {
    return Qvpf::OutBytes(job_.state(), DWORD(bytes.size()), bytes.data());
  }
  qvtest::JobOutput job_;
};

// The case first buffers `buffered` bytes and then makes one write. `calls` lists the expected
// spooler calls, including the one that empties the buffer at the end.
struct BufferCase {
  const char* name;
  size_t buffered;
  std::function<int(Qvpf::RenderContext*, OutputState*)> write;
  std::vector<DWORD> calls;
  size_t total;
};

// A write that would pass 2048 bytes first sends out what is buffered. 2047 + 4 is too much, so
// the calls are 2047 and 4; 2046 + 2 fits exactly and leaves as one call of 2048.
TEST_F(OutputStateTest, SmallValuesCollectAndRunsThatDoNotFitGoStraightThrough) {
  const std::vector<BufferCase> cases = {
      {"2049th byte", 2048, [](auto* c, auto*) { return Qvpf::OutByte(Qvpf::OutputOf(c), 7); }, {2048, 1}, 2049},
      {"dword after 2047",
       2047,
       [](auto* c, auto*) { return Qvpf::OutDword(Qvpf::OutputOf(c), 0x01020304); },
       {2047, 4},
       2051},
      {"word fits", 2046, [](auto* c, auto*) { return Qvpf::OutWord(Qvpf::OutputOf(c), 0x0102); }, {2048}, 2048},
      {"run of 10 after 2045",
       2045,
       [](auto*, auto* s) { return Qvpf::OutBytes(s, 10, Counting(10).data()) == 10 ? 0 : -1; },
       {2045, 10},
       2055},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new job gives every case an empty buffer, and the hook is installed again after it is
    // built.
    qvtest::JobOutput job;
    Qvpf::SetWritePrinterForTest(RecordingWritePrinter);
    g_calls.clear();
    const auto prefix = Counting(c.buffered);
    ASSERT_EQ(Qvpf::OutBytes(job.state(), DWORD(prefix.size()), prefix.data()), int(prefix.size()));
    EXPECT_EQ(c.write(job.context(), job.state()), 0);
    // The calls are compared only after Finish, because the last bytes may still be waiting in the
    // buffer.
    const auto bytes = job.Finish();
    EXPECT_EQ(g_calls, c.calls);
    ASSERT_EQ(bytes.size(), c.total);
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin()));
  }
}

// The values take 1 + 2 + 4 + 4 = 11 bytes with no padding. 1.0f is 0x3F800000, which is written
// as 00 00 80 3F.
TEST_F(OutputStateTest, ValuesAreLittleEndian) {
  ASSERT_EQ(Qvpf::OutByte(job_.state(), 0xAB), 0);
  ASSERT_EQ(Qvpf::OutWord(job_.state(), 0x1234), 0);
  ASSERT_EQ(Qvpf::OutDword(job_.state(), 0x89ABCDEF), 0);
  ASSERT_EQ(Qvpf::OutReal32(job_.state(), 1.0f), 0);
  EXPECT_EQ(job_.Finish(), (std::vector<unsigned char>{0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0, 0, 0x80, 0x3F}));
}

TEST_F(OutputStateTest, LargeRunReachesTheSpoolerInMillionBytePieces) {
  const auto run = Counting(2500001);
  ASSERT_EQ(Run(run), 2500001);
  // Compared before Finish: a run this long does not wait in the buffer.
  EXPECT_EQ(g_calls, (std::vector<DWORD>{1000000, 1000000, 500001}));
  EXPECT_EQ(job_.Finish(), run);
}

// A short piece ends the run at once, so with call 0 cut the log holds a single entry. The result
// is -1 even when earlier pieces have already gone out. All cases share one job, which must still
// accept a write after a failure.
TEST_F(OutputStateTest, ShortSpoolerWriteFailsTheWrite) {
  struct ShortCase {
    const char* name;
    size_t size;
    int shortCall;
    std::vector<DWORD> calls;
  };
  const std::vector<ShortCase> cases = {
      {"inside the piece loop", 2500001, 0, {1000000}},
      {"the last piece", 2500001, 2, {1000000, 1000000, 500001}},
      {"a run written through", 3000, 0, {3000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    g_shortCall = c.shortCall;
    EXPECT_EQ(Run(Counting(c.size)), -1);
    EXPECT_EQ(g_calls, c.calls);
  }
}

// The run splits into 1000000, 1000000 and 1, and the second piece is cut. The count comes back as
// 0 although the first piece went through; starting at 123 proves that it was stored.
TEST_F(OutputStateTest, WritePrinterAllReportsNothingWrittenOnAShortPiece) {
  g_shortCall = 1;
  const auto run = Counting(2000001);
  DWORD written = 123;
  EXPECT_FALSE(Qvpf::WritePrinterAll(job_.machine().printer(), run.data(), DWORD(run.size()), &written));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(Qvpf::WritePrinterAll(job_.machine().printer(), run.data(), 0, &written));
  EXPECT_EQ(written, 0u);
}

// The failed bytes are not kept for another try, so the second flush finds an empty buffer and
// succeeds.
TEST_F(OutputStateTest, FailedFlushDropsTheBufferedBytes) {
  ASSERT_EQ(Run(Counting(10)), 10);
  g_shortCall = 0;
  EXPECT_EQ(Qvpf::FlushOutput(job_.state()), -1);
  EXPECT_EQ(job_.state()->bufferedCount, 0u);
  EXPECT_EQ(Qvpf::FlushOutput(job_.state()), 0);
}

// An empty run succeeds while the output is open but fails once it is closed, which shows that the
// mode is tested first.
TEST_F(OutputStateTest, ClosedOutputRefusesEveryWriteBeforeLookingAtTheCount) {
  EXPECT_EQ(Qvpf::OutBytes(job_.state(), 0, nullptr), 0);
  EXPECT_EQ(Qvpf::OutBytes(job_.state(), 1, nullptr), -1);
  ASSERT_EQ(Qvpf::SetOutputMode(job_.state(), Qvpf::kOutputClosed), 0);
  EXPECT_EQ(Qvpf::OutBytes(job_.state(), 0, nullptr), -1);
  EXPECT_EQ(Qvpf::OutByte(job_.state(), 1), -1);
  EXPECT_EQ(Qvpf::FlushOutput(job_.state()), -1);
  EXPECT_EQ(Qvpf::OutBytes(nullptr, 1, "x"), -1);
}

TEST_F(OutputStateTest, CorruptedModeIsNotChanged) {
  job_.state()->mode = 9;
  EXPECT_EQ(Qvpf::SetOutputMode(job_.state(), Qvpf::kOutputPrinter), -1);
  EXPECT_EQ(job_.state()->mode, 9);
}

TEST_F(OutputStateTest, FileModeWithoutAFileShowsTheFailureBoxAndEmptiesTheBuffer) {
  ASSERT_EQ(Run(Counting(10)), 10);
  // Setting the mode directly skips OpenOutputFile, so there is no file to write to. The answer to
  // the box has to be queued before the flush that shows it.
  job_.state()->mode = Qvpf::kOutputFile;
  qvtest::ui::AnswerNextMessageBox(IDOK);
  EXPECT_EQ(Qvpf::FlushOutput(job_.state()), -1);
  EXPECT_EQ(job_.state()->bufferedCount, 0u);
  const auto boxes = qvtest::ui::MessageBoxLog();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().type, UINT(MB_SETFOREGROUND | MB_ICONINFORMATION));
}

// Opening the file first flushes the 5 buffered bytes to the printer, where they belong. The 7
// that follow go to the file alone, so the printer job still ends with 5.
TEST_F(OutputStateTest, OutputFileTakesTheBytesAndCloseReturnsToThePrinter) {
  const std::u16string path = u"C:\\out.prn";
  ASSERT_EQ(Run(Counting(5)), 5);
  ASSERT_EQ(Qvpf::OpenOutputFile(job_.state(), path.c_str()), 0);
  EXPECT_EQ(g_calls, std::vector<DWORD>{5});
  ASSERT_EQ(Run(Counting(7)), 7);
  ASSERT_EQ(Qvpf::CloseOutputFile(job_.state()), 0);
  EXPECT_EQ(job_.state()->mode, Qvpf::kOutputPrinter);
  EXPECT_EQ(Qvpf::CloseOutputFile(job_.state()), -1);
  HANDLE file = Qvpf::OpenJobFile(path.c_str(), Qvpf::kJobFileReadOnly);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Qvpf::SeekFileEnd(file), 7);
  CloseHandle(file);
  EXPECT_EQ(job_.Finish(), Counting(5));
}

// The closed mode is not final: opening again with the printer restored succeeds.
TEST_F(OutputStateTest, OpenJobOutputWithoutAPrinterClosesTheOutput) {
  job_.context()->printer = nullptr;
  EXPECT_EQ(Qvpf::OpenJobOutput(job_.context()), -1);
  EXPECT_EQ(job_.state()->mode, Qvpf::kOutputClosed);
  job_.context()->printer = job_.machine().printer();
  EXPECT_EQ(Qvpf::OpenJobOutput(job_.context()), 0);
}

// A failed read still sets the count, here from 5 to 0. Writing zero bytes succeeds even on the
// invalid handle, while one byte fails.
TEST_F(OutputStateTest, FileHelpersRefuseNullsAndTheInvalidHandle) {
  DWORD done = 5;
  EXPECT_EQ(Qvpf::OpenJobFile(nullptr, 0), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(Qvpf::ReadFromFile(INVALID_HANDLE_VALUE, &done, 1, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(Qvpf::WriteToFile(INVALID_HANDLE_VALUE, nullptr, 0, &done));
  EXPECT_FALSE(Qvpf::WriteToFile(INVALID_HANDLE_VALUE, nullptr, 1, &done));
  EXPECT_EQ(Qvpf::SeekFileEnd(INVALID_HANDLE_VALUE), -1);
}

}  // namespace

namespace {

TEST(OutputStateRawJob, OpensASecondRawJobOnTheSamePrinter) {
  qvtest::SamplePrinterMachine machine;
  HANDLE job = Qvpf::OpenRawPrinterJob(machine.printer(), u"second");
  ASSERT_NE(job, nullptr);
  EXPECT_NE(job, machine.printer());
  DWORD written = 0;
  EXPECT_TRUE(Qvpf::WritePrinterAll(job, "abc", 3, &written));
  EXPECT_EQ(written, 3u);
  // No page or document was started here, so these calls succeed only because OpenRawPrinterJob
  // has already started both. They are closed from the inside out: page, document, handle.
  EXPECT_TRUE(EndPagePrinter(job));
  EXPECT_TRUE(EndDocPrinter(job));
  EXPECT_TRUE(ClosePrinter(job));
}

}  // namespace
