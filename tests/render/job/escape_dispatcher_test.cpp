// The escape dispatcher on a PDEV of the installed sample printer, in a job
// written to the spooler: the header/footer information stored and given
// back, the page marks of an N-up job, bitmap transfers in parts, the
// application interface's answers, and inputs and outputs of the wrong
// sizes. The job's state (its document started, a sheet and a page open)
// and its page-mark modes and items, which come from watermark and
// header/footer settings the sample does not have, are set on the context
// as a running job leaves them.
#include "render/job/escape_dispatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <win/winddi.h>

#include "framework/jobcontrol/render_data_block.h"
#include "plugin_fixture.h"
#include "render/context/document_info.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/entry/escape_base.h"

namespace Qvpf {
namespace {

class EscapeDispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    pdev_ = fixture_.Enable();
    object_ = static_cast<COemPDEVUni*>(pdev_->devobj.pdevOEM);
    ASSERT_NE(object_, nullptr);
    ASSERT_NE(object_->renderContext, nullptr);
    surface_.dhpdev = reinterpret_cast<DHPDEV>(&pdev_->devobj);
  }
  void TearDown() override {
    context().job.JobState = 0;
    fixture_.Disable(*pdev_);
  }

  RenderContext& context() { return *object_->renderContext; }

  // The state of a job whose output began, with a drawn page open.
  void StartJob(WORD pagesPerSheet = 1) {
    RenderContext& job = context();
    job.HostState |= kDocumentStarted;
    job.JobId = jobId_ = 41;
    job.job.JobState = kJobStarted | kOutputBegun | kSheetOpen | kPageOpen | kPageDrawn;
    job.jobSettings.PagesPerSheet = pagesPerSheet;
  }

  LONG Escape(ULONG code, const void* in, ULONG inSize, void* out = nullptr, ULONG outSize = 0) {
    return DispatchEscape(&surface_, code, inSize, const_cast<void*>(in), outSize, out);
  }
  template <typename In>
  LONG Escape(ULONG code, const In& in) {
    return Escape(code, &in, sizeof in);
  }

  qvtest::RenderPluginFixture fixture_;
  std::unique_ptr<qvtest::TestPdev> pdev_;
  COemPDEVUni* object_ = nullptr;
  SURFOBJ surface_{};
  DWORD jobId_ = 0;
};

HeaderFooterInfo SampleHeaderFooter() {
  HeaderFooterInfo info{};
  std::u16string(u"Alice").copy(info.userName, 63);
  std::u16string(u"u-17").copy(info.userId, 31);
  std::u16string(u"Report.txt").copy(info.documentName, 260);
  info.pageNumber = 5;
  std::u16string(u"2026/12/17").copy(info.date, 10);
  std::u16string(u"07:40").copy(info.time, 6);
  return info;
}

TEST_F(EscapeDispatcher, HeaderFooterInformationComesBackWithTheRunningPageNumber) {
  StartJob();
  context().job.pages.PhysicalPageNumber = 3;
  context().jobSettings.HeaderFooterItems = 1;
  context().jobSettings.HeaderFooterValues = {1, 2, 3, 4, 5, 6};
  HeaderFooterInfo reply{};
  ASSERT_EQ(Escape(0x5006, nullptr, 0, &reply, sizeof reply), -1) << "nothing stored yet";
  const HeaderFooterInfo sent = SampleHeaderFooter();
  ASSERT_EQ(Escape(0x5007, sent), 1);
  ASSERT_EQ(Escape(0x5006, nullptr, 0, &reply, sizeof reply), 1);
  EXPECT_EQ(reply.printed, 1);
  EXPECT_EQ(reply.positions[3], 4);
  EXPECT_EQ(std::u16string(reply.userName), u"Alice");
  EXPECT_EQ(std::u16string(reply.userId), u"u-17");
  EXPECT_EQ(std::u16string(reply.documentName), u"Report.txt");
  EXPECT_EQ(std::u16string(reply.date), u"2026/12/17");
  EXPECT_EQ(std::u16string(reply.time), u"07:40");
  SHORT number = 0;
  std::memcpy(&number, reinterpret_cast<const BYTE*>(&reply) + 730, sizeof number);
  EXPECT_EQ(number, 8) << "the base 5 counted on by the third physical page, at byte 730";
  DWORD answered = 0;
  EXPECT_EQ(Escape(0x500D, nullptr, 0, &answered, sizeof answered), 1);
  EXPECT_EQ(answered, 8u);

  // An item not printed comes back empty.
  context().jobSettings.HeaderFooterValues[0] = -1;
  ASSERT_EQ(Escape(0x5006, nullptr, 0, &reply, sizeof reply), 1);
  EXPECT_EQ(reply.userName[0], u'\0');
  EXPECT_EQ(std::u16string(reply.userId), u"u-17");
}

TEST_F(EscapeDispatcher, HeaderFooterBlocksOfAnotherSizeAreRefused) {
  StartJob();
  std::vector<BYTE> buffer(sizeof(HeaderFooterInfo) + 1, 0xAB);
  EXPECT_EQ(Escape(0x5007, buffer.data(), sizeof(HeaderFooterInfo) - 1), -1);
  EXPECT_EQ(Escape(0x5007, buffer.data(), sizeof(HeaderFooterInfo) + 1), -1);
  EXPECT_EQ(Escape(0x5006, nullptr, 0, buffer.data(), sizeof(HeaderFooterInfo) - 1), -1);
  EXPECT_EQ(buffer[0], 0xAB) << "a short output is not written";
}

// In a 2-up job the foreground marks are due on every page, each in its
// own cell, and none is left for the job's end; the rectangles are 32-bit
// floats in device pixels.
TEST_F(EscapeDispatcher, PageMarksAreDueOnEveryCellOfASharedSheet) {
  StartJob(2);
  context().jobSettings.RepeatModeOne = 1;
  context().jobSettings.HeaderFooterItems = 1;
  std::vector<LONG> due;
  for (int page = 1; page <= 4; ++page) {
    const DWORD before = 0;
    PageMarkReply reply{};
    ASSERT_EQ(Escape(0x5001, &before, sizeof before, &reply, sizeof reply), 1);
    due.push_back(reply.watermarkAtEndDoc);
    if (reply.watermarkAtEndDoc) {
      EXPECT_EQ(reply.headerFooter, 1);
    }
    const PageGeometry& page0 = context().LogicalPageGeometry;
    const LONG resolution = context().effectiveResolution;
    EXPECT_FLOAT_EQ(reply.watermarkAreas[2], float(LONGLONG(page0.printableRight) * resolution / 18432));
    EXPECT_GT(reply.watermarkAreas[6], 1000.0f) << "the physical page's width in pixels";
  }
  EXPECT_EQ(due, (std::vector<LONG>{1, 1, 1, 1}));
  PageMarkReply reply{};
  const DWORD atEnd = 1;
  ASSERT_EQ(Escape(0x5001, &atEnd, sizeof atEnd, &reply, sizeof reply), 1);
  EXPECT_EQ(reply.watermarkAtEndDoc, 0);
  const DWORD before = 0;
  EXPECT_EQ(Escape(0x5001, &before, sizeof before, &reply, sizeof reply - 1), -1);
  EXPECT_EQ(Escape(0x5001, &before, 2, &reply, sizeof reply), -1) << "a moment shorter than its 32 bits";
}

// Background marks fill the whole cell: the printable rectangle grows by
// the cell's margins, converted from tenths of a millimetre.
TEST_F(EscapeDispatcher, BackgroundMarksReachOverTheCellMargins) {
  StartJob(2);
  context().jobSettings.RepeatModeTwo = 1;
  LayoutPaper& paper = context().job.pages.Layout.paper;
  paper.leftMargin = paper.topMargin = paper.rightMargin = paper.bottomMargin = 254;  // 25.4 mm
  const DWORD before = 0;
  PageMarkReply reply{};
  ASSERT_EQ(Escape(0x5001, &before, sizeof before, &reply, sizeof reply), 1);
  ASSERT_EQ(reply.watermarkOnPage, 1);
  const PageGeometry& page = context().LogicalPageGeometry;
  const LONG resolution = context().effectiveResolution;
  const auto pixels = [&](LONG units) { return float(LONGLONG(units) * resolution / 18432); };
  EXPECT_FLOAT_EQ(reply.watermarkAreas[0], pixels(page.printableLeft) - float(resolution)) << "an inch to the left";
  EXPECT_FLOAT_EQ(reply.watermarkAreas[3], pixels(page.printableBottom) + float(resolution));

  // After the page's drawing no background marks are drawn: no margins.
  const DWORD after = 1;
  ASSERT_EQ(Escape(0x5001, &after, sizeof after, &reply, sizeof reply), 1);
  EXPECT_FLOAT_EQ(reply.watermarkAreas[0], pixels(page.printableLeft));
}

// The repeat pass of escapes 0x5003 and 0x5008 by the job's state and
// repeat modes: the answer, the 32-bit output and the pass it leaves.
TEST_F(EscapeDispatcher, RepeatPassFollowsTheJobStateAndItsModes) {
  enum Mode { kNone, kOnTop, kHeaderFooterOnly };
  const struct {
    const char* name;
    DWORD jobState;
    Mode mode;
    ULONG code;
    DWORD value;
    LONG answer;
    DWORD output;
    DWORD repeatOn;
    DWORD secondPass;
  } cases[] = {
      {"capture on top", kJobStarted | kOutputBegun | kSheetOpen, kOnTop, 0x5003, 1, 1, 1, 1, 0},
      {"capture stopped", kJobStarted | kOutputBegun | kSheetOpen, kOnTop, 0x5003, 0, 1, 0, 0, 0},
      {"capture without a mode", kJobStarted | kOutputBegun | kSheetOpen, kNone, 0x5003, 1, -1, 0, 1, 0},
      {"capture of header/footer items", kJobStarted | kOutputBegun | kSheetOpen, kHeaderFooterOnly, 0x5003, 1, 1, 0, 1,
       0},
      {"capture before a sheet", kJobStarted | kOutputBegun, kOnTop, 0x5003, 1, -1, 0, 0, 0},
      {"second pass", kJobStarted | kOutputBegun | kSheetOpen, kOnTop, 0x5008, 1, 1, 1, 0, 1},
      {"second pass ended", kJobStarted | kOutputBegun | kSheetOpen, kOnTop, 0x5008, 0, 1, 0, 0, 0},
      {"second pass before the job", 0, kOnTop, 0x5008, 1, -1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartJob();
    RenderContext& job = context();
    job.job.JobState = c.jobState;
    job.jobSettings.RepeatModeOne = c.mode == kOnTop;
    job.jobSettings.HeaderFooterItems = c.mode == kHeaderFooterOnly;
    job.escapes.RepeatDrawingOn = job.escapes.SecondPass = 0;
    DWORD output = 0xEEEE;
    EXPECT_EQ(Escape(c.code, &c.value, sizeof c.value, &output, sizeof output), c.answer);
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(job.escapes.RepeatDrawingOn, c.repeatOn);
    EXPECT_EQ(job.escapes.SecondPass, c.secondPass);
  }
  // A value shorter than its 32 bits starts nothing.
  const WORD start = 1;
  EXPECT_EQ(Escape(0x5003, &start, sizeof start), -1);
  EXPECT_EQ(context().escapes.RepeatDrawingOn, 0u);
}

// A copy of a mark is placed only on a page being drawn, and only from
// exactly two 32-bit offsets.
TEST_F(EscapeDispatcher, MarkCopiesNeedAPageAndTwoOffsets) {
  StartJob();
  context().HostState &= ~kInPage;
  const std::array<LONG, 2> offset{100, 200};
  EXPECT_EQ(Escape(0x5004, offset), -1) << "no page is being drawn";
  EXPECT_EQ(Escape(0x5004, offset.data(), 4), 1) << "a short input is taken without effect";
  EXPECT_EQ(Escape(0x5004, offset.data(), 12), 1);
}

// The application interface's bitmap transfer: parts in sequence under the
// id the first got, a part with another id or out of sequence refused.
struct Transfer {
  std::vector<BYTE> bytes;
  static constexpr DWORD kRecord = 40, kInfo = 72, kData = 120;

  Transfer(DWORD total, DWORD offset, DWORD size, WORD id) : bytes(kData + size, 0) {
    Put<DWORD>(0, DWORD(bytes.size()));
    Put<DWORD>(4 + 4, kRecord);
    Put<DWORD>(4 + 8, total);
    Put<DWORD>(4 + 12, offset);
    Put<DWORD>(4 + 16, size);
    Put<WORD>(4 + 20, id);
    Put<DWORD>(kRecord + 20, kData);
    Put<DWORD>(kRecord + 24, kInfo);
    Put<DWORD>(kRecord + 28, 0xCC0020);
    Put<DWORD>(kInfo, sizeof(BITMAPINFOHEADER));
  }
  template <typename T>
  void Put(size_t at, T value) {
    std::memcpy(&bytes[at], &value, sizeof value);
  }
};

TEST_F(EscapeDispatcher, BitmapPartsOutOfOrderOrUnderANewIdAreRefused) {
  StartJob();
  const std::array<BYTE, 8> enable{8, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_EQ(Escape(0x1071, enable), 1);
  context().escapes.app.ProtocolVersion = kProtocolVersion21;
  AppEscapeState& app = context().escapes.app;
  // A running transfer of id 7 that received 100 of its 300 bytes.
  const auto running = [&] {
    app.transferId = 7;
    app.transferSize = 300;
    app.transferReceived = 100;
  };
  const struct {
    const char* name;
    DWORD total, offset, size;
    WORD id;
    WORD idAfter;
  } cases[] = {
      {"a part under another id cancels the transfer", 300, 100, 100, 8, 0},
      {"a part out of sequence", 300, 150, 100, 7, 7},
      {"a part past the total", 300, 100, 250, 7, 7},
  };
  for (const auto& c : cases) {
    running();
    Transfer part(c.total, c.offset, c.size, c.id);
    EXPECT_EQ(Escape(0x1072, part.bytes.data(), ULONG(part.bytes.size())), -4) << c.name;
    EXPECT_EQ(app.transferId, c.idAfter) << c.name;
  }
  // The image record past the bytes handed over, and an input shorter than
  // the transfer header: nothing read outside the input.
  Transfer beyond(300, 0, 10, 0);
  beyond.Put<DWORD>(4 + 4, 4000);
  app.transferId = 0;
  EXPECT_EQ(Escape(0x1072, beyond.bytes.data(), ULONG(beyond.bytes.size())), -4);
  EXPECT_EQ(Escape(0x1072, beyond.bytes.data(), 20), -4);
  Transfer other(300, 0, 10, 0);
  other.Put<DWORD>(Transfer::kRecord + 28, 0x660046);
  EXPECT_EQ(Escape(0x1072, other.bytes.data(), ULONG(other.bytes.size())), 0) << "only SRCCOPY";
}

TEST_F(EscapeDispatcher, ApplicationInterfaceAnswersByTheTable) {
  const std::array<BYTE, 8> enable{8, 0, 0, 0, 1, 0, 0, 0};
  const std::array<BYTE, 8> queryBitmap{8, 0, 0, 0, 3, 0, 0x02, 0x11};
  std::array<BYTE, 18> reply{};
  EXPECT_EQ(Escape(0x1074, std::array<BYTE, 8>{8, 0, 0, 0, 4, 0x13, 4, 0}), 0) << "off until enabled";
  ASSERT_EQ(Escape(0x1071, enable), 1);
  for (const auto& [version, a] : {std::pair{kProtocolVersion21, 0x10u}, std::pair{kProtocolVersion20, 0u}}) {
    context().escapes.app.ProtocolVersion = version;
    reply.fill(0);
    ASSERT_EQ(Escape(0x1071, queryBitmap.data(), 8, reply.data(), ULONG(reply.size())), 1);
    DWORD answeredA = 0;
    std::memcpy(&answeredA, reply.data() + 6, 4);
    EXPECT_EQ(answeredA, a);
    EXPECT_EQ(reply[4] | reply[5] << 8, 0x1072);
  }
  DWORD signature = 0;
  EXPECT_EQ(Escape(0x1071, std::array<BYTE, 8>{8, 0, 0, 0, 0x85, 0x65, 0, 0}.data(), 8, &signature, 4), 1);
  EXPECT_EQ(signature, 0x51565045u);
  // Grey output is asked before the document starts, never after (on a
  // colour device: the sample's description names no colour kind).
  EXPECT_EQ(Escape(0x1073, WORD{0x1201}), 0) << "no colour escape for a device of no colour kind";
  context().escapes.app.ProtocolVersion = kProtocolVersion21;
  context().escapes.app.ColorDevice = 1;
  EXPECT_EQ(Escape(0x1073, WORD{0x1201}), 1);
  EXPECT_EQ(context().escapes.app.GrayRequested, 1u);
  EXPECT_EQ(Escape(0x1073, WORD{0x1206}), -3);
  StartJob();
  EXPECT_EQ(Escape(0x1073, WORD{0x1202}), -6);
  // The values carried to the spooler's process read back as they were set.
  const std::array<BYTE, 12> values{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0xEE, 0xEE};
  std::array<BYTE, 12> read{};
  read.fill(0x77);
  EXPECT_EQ(Escape(0x5029, values), 1);
  EXPECT_EQ(Escape(0x5028, nullptr, 0, read.data(), 12), 1);
  EXPECT_EQ(std::vector<BYTE>(read.begin(), read.begin() + 10), std::vector<BYTE>(values.begin(), values.begin() + 10));
  EXPECT_EQ(read[10], 0x77) << "the last two bytes are left as they were";
}

TEST_F(EscapeDispatcher, DataBlockAndJobStringsGoOnlyWhereTheyFit) {
  StartJob();
  const std::array<BYTE, 8> enable{8, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_EQ(Escape(0x1071, enable), 1);
  std::vector<BYTE> block{6, 0, 0, 0, 1, 2, 3, 4, 5, 6};
  ASSERT_EQ(Escape(0x1078, block.data(), ULONG(block.size())), 1);
  DWORD size = 0;
  const WORD sizeSelector = 0, blockSelector = 1;
  EXPECT_EQ(Escape(0x502E, &sizeSelector, 2, &size, 4), 1);
  EXPECT_EQ(size, 6u);
  std::array<BYTE, 6> back{};
  EXPECT_EQ(Escape(0x502E, &blockSelector, 2, back.data(), 5), -1) << "the output must be the block's size";
  EXPECT_EQ(Escape(0x502E, &blockSelector, 2, back.data(), 6), 1);
  EXPECT_EQ(back, (std::array<BYTE, 6>{1, 2, 3, 4, 5, 6}));
  const std::array<BYTE, 4> largest{0xFD, 0xFF, 0, 0};
  EXPECT_EQ(Escape(0x1078, largest), -4);

  std::vector<BYTE> strings(sizeof(JobStrings), 0);
  strings[0] = 1;
  std::memcpy(&strings[2], "Bob", 4);
  EXPECT_EQ(Escape(0x5033, strings.data(), ULONG(strings.size()) - 1), -1);
  ASSERT_EQ(Escape(0x5033, strings.data(), ULONG(strings.size())), 1);
  std::vector<BYTE> read(sizeof(JobStrings), 0);
  EXPECT_EQ(Escape(0x5034, &blockSelector, 2, read.data(), ULONG(read.size())), 1);
  EXPECT_EQ(read, strings);
  DWORD id = 0;
  EXPECT_EQ(Escape(0x5043, nullptr, 0, &id, 3), -1) << "an output shorter than the job id";
  EXPECT_EQ(Escape(0x5043, nullptr, 0, &id, 4), 1);
  EXPECT_EQ(id, jobId_);
}

}  // namespace
}  // namespace Qvpf

namespace Qvpf {
namespace {

// A render-data block of the records, as the user-interface side writes it.
std::vector<BYTE> RenderDataBlock(const std::vector<std::pair<LONG, std::vector<BYTE>>>& records) {
  std::vector<BYTE> body;
  for (const auto& [id, data] : records) {
    const RenderDataRecordHeader header{id, DWORD(data.size())};
    const auto* bytes = reinterpret_cast<const BYTE*>(&header);
    body.insert(body.end(), bytes, bytes + sizeof header);
    body.insert(body.end(), data.begin(), data.end());
    body.resize(body.size() + PaddedRecordSize(DWORD(data.size())) - data.size(), 0);
  }
  const RenderDataStart start{
      {kRenderDataStartId, kRenderDataStartDataSize}, kRenderDataVersion, DWORD(records.size()), DWORD(body.size())};
  std::vector<BYTE> block(reinterpret_cast<const BYTE*>(&start), reinterpret_cast<const BYTE*>(&start) + sizeof start);
  block.insert(block.end(), body.begin(), body.end());
  const RenderDataRecordHeader end{kRenderDataEndId, 0};
  block.insert(block.end(), reinterpret_cast<const BYTE*>(&end), reinterpret_cast<const BYTE*>(&end) + sizeof end);
  return block;
}

template <typename T>
std::vector<BYTE> BytesOf(const T& value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  return std::vector<BYTE>(bytes, bytes + sizeof value);
}

// The render data's header/footer, job-string and application-value records
// reach the escapes they stand for, the last one replayed after the block.
TEST_F(EscapeDispatcher, RenderDataRecordsTakeEffectThroughTheirEscapes) {
  StartJob();
  context().jobSettings.HeaderFooterValues = {1, 2, 3, 4, 5, 6};
  object_->DocumentInfo = std::make_unique<DocumentInfoBase>();
  JobStrings strings{};
  strings.flags = kJobStringOwner;
  std::memcpy(strings.owner, "Carol", 6);
  const std::vector<BYTE> values{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  std::vector<BYTE> block = RenderDataBlock({{kRecordHeaderFooter, BytesOf(SampleHeaderFooter())},
                                             {kRecordRendererHeaderFooter, BytesOf(strings)},
                                             {kRecordRendererState, values}});
  ASSERT_EQ(PreFilterEscape(&surface_, kEscapeKPDj, ULONG(block.size()), block.data(), 0, nullptr), 1u);
  HeaderFooterInfo reply{};
  ASSERT_EQ(Escape(0x5006, nullptr, 0, &reply, sizeof reply), 1);
  EXPECT_EQ(std::u16string(reply.userName), u"Alice");
  JobStrings read{};
  const WORD blockSelector = 1;
  ASSERT_EQ(Escape(0x5034, &blockSelector, 2, &read, sizeof read), 1);
  EXPECT_STREQ(read.owner, "Carol");
  EXPECT_EQ(context().escapes.app.Enabled, 1u) << "the application values, replayed";
  EXPECT_EQ(context().escapes.app.ColorSubMode, 2);
}

}  // namespace
}  // namespace Qvpf
