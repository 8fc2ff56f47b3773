// What the document-event object does with the renderer's answers to its
// private escapes. The render plug-in gives none of these answers on its
// own (short or changing DEVMODE sizes, page marks), so a printer DC whose
// driver end answers from a script stands in for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winddi.h>
#include <win/windows.h>

#include "entry_dispatcher.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/jobcontrol/render_data_block.h"
#include "recording_printer_dc.h"
#include "support/sample_printer.h"
#include "ui/docevent/doc_event_mrq.h"
#include "ui/docevent/doc_event_ps.h"

namespace {

using Qvpf::kEscapeKPDm;
using Qvpf::kEscapeMarkPage;
using Qvpf::kEscapePageMarks;

using Reply = qvtest::ScriptedReply;
using Script = qvtest::EscapeScript;
using qvtest::BytesOf;
using qvtest::ScriptedRendererDispatcher;

// A DEVMODE of `extra` driver-extra bytes; with a core part of 16 bytes and
// this driver's part behind it when `withPrivatePart`.
std::vector<BYTE> MakeDevmode(WORD extra, short orientation, bool withPrivatePart) {
  // The bytes start zeroed, so two DEVMODEs made with the same arguments compare equal and the
  // tests can check whole copies. With a private part, extra must be at least 24: the 16-byte core
  // and the two DWORDs behind it.
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + extra);
  auto* devmode = reinterpret_cast<DEVMODEW*>(bytes.data());
  devmode->dmSize = sizeof(DEVMODEW);
  devmode->dmDriverExtra = extra;
  devmode->dmOrientation = orientation;
  if (!withPrivatePart) return bytes;
  BYTE* core = bytes.data() + sizeof(DEVMODEW);
  const WORD coreSize = 16;
  // The core part carries its own size as a WORD at offset 8. The private part is found by
  // stepping over that many bytes, so a wrong value here would hide it.
  std::memcpy(core + 8, &coreSize, sizeof coreSize);
  // The part opens with its size and its signature. With 80 extra bytes the size is 80 - 16 = 64,
  // so core and private part together fill the driver extra exactly.
  const DWORD part[2] = {static_cast<DWORD>(extra - coreSize), Qvpf::kPrivateDevmodeSignature};
  std::memcpy(core + coreSize, part, sizeof part);
  return bytes;
}

// The previous dispatcher is saved before the constructor body installs the scripted one, and is
// put back at the end. Tests change script_ after construction and read from it how many replies
// are left, so the dispatcher has to work on this very object.
class DocEventEscapesTest : public testing::Test {
 protected:
  DocEventEscapesTest() : previous_(qvplat::gdi::InstalledDcDispatcher()) {
    qvplat::gdi::InstallDcDispatcher(
        std::make_shared<ScriptedRendererDispatcher>(machine_.printer_name(), record_, script_));
    qvplat::spooler::InstallDocumentEventDispatcher(dispatcher_);
  }
  ~DocEventEscapesTest() override {
    // The DC goes first, while both dispatchers are still installed, so that its deletion takes
    // the same route as its creation.
    if (dc_) DeleteDC(dc_);
    qvplat::spooler::InstallDocumentEventDispatcher(nullptr);
    qvplat::gdi::InstallDcDispatcher(previous_);
    Qvpf::ClearDocEventMap();
    qvtest::ui::ResetUi();
  }

  // Creating the DC raises the creation events, so the object already exists when it is looked up.
  // The result is null if none was made or if it is of another class, and the callers assert on
  // that.
  Qvpf::CDocEventPCLMRQ* Open(const std::vector<BYTE>& devmode) {
    dc_ = CreateDCW(u"WINSPOOL", machine_.printer_name().c_str(), nullptr,
                    reinterpret_cast<const DEVMODEW*>(devmode.data()));
    EXPECT_NE(dc_, nullptr);
    return dynamic_cast<Qvpf::CDocEventPCLMRQ*>(Qvpf::FindDocEvent(dispatcher_->printer()));
  }
  std::vector<BYTE> CopyOf(Qvpf::CDocEvent& object) {
    const DEVMODEW* devmode = object.JobDevmode();
    if (!devmode) return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
    // The length comes from the copy's own size fields, so a comparison with the original bytes
    // also catches a copy stored with wrong sizes.
    return std::vector<BYTE>(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
  }
  // The renderer answers a reset before the document with whether it runs
  // one, then the job DEVMODE's size and the DEVMODE.
  void ScriptReset(LONG running, int sizeAnswer, const std::vector<BYTE>& devmode) {
    // The three replies are used in this order, each a return value with its output bytes.
    // sizeAnswer is separate from the DEVMODE's real length so that a case can make the two
    // disagree. The assignment also discards replies an earlier case left unused.
    const LONG flag[2] = {running, 0};
    script_[kEscapeKPDm] = {{8, BytesOf(flag)}, {sizeAnswer, {}}, {static_cast<int>(devmode.size()), devmode}};
  }
  qvtest::SamplePrinterMachine machine_;
  qvtest::PrinterDcRecord record_;
  Script script_;
  std::shared_ptr<qvtest::EntryDispatcher> dispatcher_ = std::make_shared<qvtest::EntryDispatcher>();
  std::shared_ptr<qvplat::gdi::DcDispatcher> previous_;
  HDC dc_ = nullptr;
};

TEST_F(DocEventEscapesTest, AShortOrChangingOrOverlongDevmodeAnswerLeavesTheCopyAlone) {
  const std::vector<BYTE> application = MakeDevmode(40, 1, false);
  Qvpf::CDocEventPCLMRQ* object = Open(application);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(CopyOf(*object), application) << "the application's DEVMODE is the first copy";
  EXPECT_EQ(object->PrivatePart(), nullptr);

  std::vector<BYTE> overlong = MakeDevmode(40, 2, false);
  reinterpret_cast<DEVMODEW*>(overlong.data())->dmDriverExtra = 400;  // claims more than the answer holds
  const std::vector<BYTE> landscape = MakeDevmode(40, 2, false);
  struct Case {
    const char* name;
    int sizeAnswer;
    std::vector<BYTE> devmode;
  };
  // The public part is 220 bytes, so 219 is one too few. The second case announces 261 bytes and
  // delivers 260. The third keeps both answers at 260, but its fields claim 220 + 400. Each has
  // orientation 2 where the copy has 1, so a wrongly taken answer would show.
  for (const Case& c :
       {Case{"219 bytes", 219, MakeDevmode(0, 2, false)}, Case{"a second answer of another size", 261, landscape},
        Case{"sizes past the answer", static_cast<int>(overlong.size()), overlong}}) {
    ScriptReset(0, c.sizeAnswer, c.devmode);
    EXPECT_EQ(dispatcher_->Raise(dc_, DOCUMENTEVENT_RESETDCPOST), DOCUMENTEVENT_SUCCESS) << c.name;
    EXPECT_EQ(CopyOf(*object), application) << c.name;
  }
  // The valid answer comes last: had it replaced the copy earlier, the bad cases could no longer
  // be compared with the application's DEVMODE.
  ScriptReset(0, static_cast<int>(landscape.size()), landscape);
  EXPECT_EQ(dispatcher_->Raise(dc_, DOCUMENTEVENT_RESETDCPOST), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(CopyOf(*object), landscape) << "a whole answer replaces the copy";
}

TEST_F(DocEventEscapesTest, AResetWhileTheRendererRunsTheDocumentTakesItsPrivatePart) {
  Qvpf::CDocEventPCLMRQ* object = Open(MakeDevmode(40, 1, false));
  ASSERT_NE(object, nullptr);
  const std::vector<BYTE> rendered = MakeDevmode(80, 2, true);
  // A first word of 1 says that the renderer runs the document. That alone marks the object
  // started, although no start of a document was raised here.
  ScriptReset(1, static_cast<int>(rendered.size()), rendered);
  dispatcher_->Raise(dc_, DOCUMENTEVENT_RESETDCPOST);
  EXPECT_TRUE(object->Started());
  EXPECT_EQ(object->HandOverMode(), Qvpf::kHandOverAnnounced);
  EXPECT_EQ(CopyOf(*object), rendered);
  ASSERT_NE(object->PrivatePart(), nullptr);
  // The part must point into the object's own copy, behind 220 public bytes and the 16-byte core,
  // and not into the reply's buffer.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(object->PrivatePart()),
            reinterpret_cast<const BYTE*>(object->JobDevmode()) + sizeof(DEVMODEW) + 16);
}

TEST_F(DocEventEscapesTest, KeepingThePrivatePartTakesOnlyThePublicPartOfACopyOfTheSameExtraSize) {
  Qvpf::CDocEventPCLMRQ* object = Open(MakeDevmode(40, 1, false));
  ASSERT_NE(object, nullptr);
  std::vector<BYTE> rendered = MakeDevmode(80, 1, true);
  // Only this byte and the orientation differ between the two DEVMODEs, so the merged copy shows
  // which half came from which.
  rendered.back() = 0x77;  // a value of the plug-in's own part
  object->StoreJobDevMode(reinterpret_cast<DEVMODEW*>(rendered.data()), false);
  ASSERT_NE(object->PrivatePart(), nullptr);

  const std::vector<BYTE> other = MakeDevmode(80, 2, true);
  // With the flag set and 80 extra bytes on both sides, the new DEVMODE gives its 220 public bytes
  // and the stored copy keeps its 80. The call returns the full 300 bytes.
  EXPECT_EQ(object->StoreJobDevMode(reinterpret_cast<const DEVMODEW*>(other.data()), true), other.size());
  std::vector<BYTE> expected(other.begin(), other.begin() + sizeof(DEVMODEW));
  expected.insert(expected.end(), rendered.begin() + sizeof(DEVMODEW), rendered.end());
  EXPECT_EQ(CopyOf(*object), expected);
  ASSERT_NE(object->PrivatePart(), nullptr) << "the kept part is found in the new copy";
  EXPECT_EQ(reinterpret_cast<const BYTE*>(object->PrivatePart()),
            reinterpret_cast<const BYTE*>(object->JobDevmode()) + sizeof(DEVMODEW) + 16);

  // With 120 extra bytes against the stored 80 the whole new DEVMODE is taken. It does contain a
  // private part, yet PrivatePart() answers null after this call.
  const std::vector<BYTE> longer = MakeDevmode(120, 2, true);
  object->StoreJobDevMode(reinterpret_cast<const DEVMODEW*>(longer.data()), true);
  EXPECT_EQ(CopyOf(*object), longer) << "another extra size keeps nothing";
  EXPECT_EQ(object->PrivatePart(), nullptr) << "and leaves no part found before it";
}

// The page marks the renderer asks for at a page end or at the document's
// end, and the extra page that carries those still owed at the end.
struct MarksCase {
  const char* name;
  bool endOfDocument;
  std::deque<Reply> pageMarks;     // answers to 0x5001
  std::deque<Reply> markPage;      // answers to 0x5044
  std::vector<std::string> trace;  // of the driver end from the event on
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MarksCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MarksCase& c, std::ostream* out) { *out << c.name; }

// The return value is the size of the reply, and the flag asks for the page's header and footer.
Reply HeadersWanted() {
  Qvpf::PageMarkReply reply{};
  reply.headerFooter = 1;
  return {static_cast<int>(sizeof reply), BytesOf(reply)};
}

class DocEventMarksTest : public DocEventEscapesTest, public testing::WithParamInterface<MarksCase> {
 protected:
  // The driver end's pages, document end and mark escapes, in order.
  std::vector<std::string> TraceSince(size_t callMark, size_t escapeMark) {
    std::vector<std::string> trace;
    // The record keeps the calls and the escapes' details in two lists. Each "Escape" call belongs
    // to the next entry of the second list, so the index must also advance for escapes that are
    // left out of the trace.
    size_t escape = escapeMark;
    for (size_t i = callMark; i < record_.calls.size(); ++i) {
      const std::string& call = record_.calls[i];
      if (call != "Escape") {
        if (call != "StartDoc") trace.push_back(call);
        continue;
      }
      const qvtest::PrinterDcRecord::Escape& sent = record_.escapes[escape++];
      if (sent.code != static_cast<int>(kEscapePageMarks) && sent.code != static_cast<int>(kEscapeMarkPage)) continue;
      // Stays -1 when the input is shorter than one LONG, so a missing word cannot be taken for
      // the 0 or 1 that the cases expect.
      LONG word = -1;
      if (sent.input.size() >= sizeof word) std::memcpy(&word, sent.input.data(), sizeof word);
      char text[32];
      std::snprintf(text, sizeof text, "0x%04X %ld", sent.code, static_cast<long>(word));
      trace.push_back(text);
    }
    return trace;
  }
};

TEST_P(DocEventMarksTest, BracketsTheMarksAsTheRendererAnswers) {
  const MarksCase& c = GetParam();
  Qvpf::CDocEventPCLMRQ* object = Open(MakeDevmode(40, 1, false));
  ASSERT_NE(object, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Marks", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc_, &doc), 0);
  ASSERT_GT(StartPage(dc_), 0);
  // The replies are set only after the document and its page have started, so nothing sent during
  // that setup can use them up.
  script_[kEscapePageMarks] = c.pageMarks;
  script_[kEscapeMarkPage] = c.markPage;
  // The page's header/footer block holds nothing to print.
  script_[Qvpf::kEscapePageHeaderFooter] = {{1, BytesOf(Qvpf::HeaderFooterInfo{})}};
  // Marks the end of the setup; the trace starts with whatever EndPage causes.
  const size_t calls = record_.calls.size(), escapes = record_.escapes.size();
  EXPECT_GT(EndPage(dc_), 0);
  if (c.endOfDocument) {
    EXPECT_GT(EndDoc(dc_), 0);
  }
  EXPECT_EQ(dispatcher_->Answer(c.endOfDocument ? DOCUMENTEVENT_ENDDOC : DOCUMENTEVENT_ENDPAGE), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(TraceSince(calls, escapes), c.trace);
}

// The query carries 0 at a page end and 1 at the document's end, so document cases need a first
// reply for the page before the one that counts. Marks wanted at a page end add no page. At the
// document's end they get an extra page, with 0x5044 1 after its start and 0x5044 0 after its end,
// even when the renderer refuses the first of these.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocEventMarksTest,
    testing::Values(
        MarksCase{"page_end_wanting_headers", false, {HeadersWanted()}, {}, {"0x5001 0", "EndPage"}},
        MarksCase{"page_end_unanswered", false, {}, {}, {"0x5001 0", "EndPage"}},
        MarksCase{"document_end_wanting_headers",
                  true,
                  {{0, {}}, HeadersWanted()},
                  {{1, {}}, {1, {}}},
                  {"0x5001 0", "EndPage", "0x5001 1", "StartPage", "0x5044 1", "EndPage", "0x5044 0", "EndDoc"}},
        MarksCase{"document_end_mark_page_refused",
                  true,
                  {{0, {}}, HeadersWanted()},
                  {{0, {}}},
                  {"0x5001 0", "EndPage", "0x5001 1", "StartPage", "0x5044 1", "EndPage", "0x5044 0", "EndDoc"}},
        MarksCase{"document_end_unanswered", true, {}, {}, {"0x5001 0", "EndPage", "0x5001 1", "EndDoc"}}),
    [](const testing::TestParamInfo<MarksCase>& info) { return std::string(info.param.name); });

// The renderer's settings list is asked for at each page start until it
// comes, and not again in the document.
TEST_F(DocEventEscapesTest, APostScriptPageAsksForTheRenderersSettingsUntilTheyCome) {
  // Replaces the dispatcher installed by the constructor before the DC is created, because the
  // kind given at creation decides the object's class. Open() cannot be used, as it casts to the
  // other class.
  dispatcher_ = std::make_shared<qvtest::EntryDispatcher>(Qvpf::kDocEventPostScript);
  qvplat::spooler::InstallDocumentEventDispatcher(dispatcher_);
  dc_ = CreateDCW(u"WINSPOOL", machine_.printer_name().c_str(), nullptr, nullptr);
  ASSERT_NE(dc_, nullptr);
  auto* object = dynamic_cast<Qvpf::CDocEventPS*>(Qvpf::FindDocEvent(dispatcher_->printer()));
  ASSERT_NE(object, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Settings", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc_, &doc), 0);
  // The length is passed because the text contains zeros: 7 bytes for the name, 3 for the value
  // and one closing zero make 11. Without it the string would end after "Duplex".
  const std::string settings("Duplex\0On\0\0", 11);
  script_[kEscapeKPDm] = {{0, {}}, {11, {}}, {11, std::vector<BYTE>(settings.begin(), settings.end())}};
  struct Page {
    bool fetched;
    size_t queriesLeft;
  };
  // Page one takes the 0 answer and leaves two replies. Page two takes the size 11 and then the
  // list, which empties the queue. Page three finds nothing scripted and must still report the
  // settings as fetched.
  for (const Page page : {Page{false, 2}, Page{true, 0}, Page{true, 0}}) {
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_EQ(object->SettingsFetched(), page.fetched) << object->PageCounter();
    EXPECT_EQ(script_[kEscapeKPDm].size(), page.queriesLeft) << object->PageCounter();
    ASSERT_GT(EndPage(dc_), 0);
  }
  EXPECT_EQ(object->PageCounter(), 3);
  // The record goes back to the creation of the DC, so this covers all three pages and not just
  // the last.
  for (const qvtest::PrinterDcRecord::Escape& escape : record_.escapes)
    EXPECT_NE(escape.code, static_cast<int>(Qvpf::kEscapeKPDo)) << "no watermark, no watermark blocks";
}

}  // namespace
