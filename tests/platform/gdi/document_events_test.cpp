// A printer DC's document events: GDI asks the driver's user-interface side
// for its filter, then hands it each listed event of the DC around the
// device's own calls, on one printer handle of the DC's own; a refusal
// cancels what the DC was asked to do. The user-interface side here is a
// stand-in that records the events and answers from a table.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <win/winddi.h>
#include <win/winspool.h>

#include "gdi/dc_dispatch.h"
#include "spooler/document_event_dispatch.h"
#include "support/sample_printer.h"

namespace {

// Runs printer DC jobs and checks the exact order in which the driver's user-interface side and
// the device hear of them. StandInUi and JobLink both append to the calls of one shared Record, so
// a single list shows how events and device calls interleave. The fixture installs both
// dispatchers before a test makes its DC and removes them afterwards, since they hold references
// to the fixture's Record. A test steers the user-interface side by setting its answers, filter,
// reason or during before the GDI call it examines, then compares the Record.
const std::map<int, std::string> kEventNames = {
    {DOCUMENTEVENT_CREATEDCPRE, "CREATEDCPRE"},
    {DOCUMENTEVENT_CREATEDCPOST, "CREATEDCPOST"},
    {DOCUMENTEVENT_RESETDCPRE, "RESETDCPRE"},
    {DOCUMENTEVENT_RESETDCPOST, "RESETDCPOST"},
    {DOCUMENTEVENT_STARTDOC, "STARTDOC"},
    {DOCUMENTEVENT_STARTPAGE, "STARTPAGE"},
    {DOCUMENTEVENT_ENDPAGE, "ENDPAGE"},
    {DOCUMENTEVENT_ENDDOC, "ENDDOC"},
    {DOCUMENTEVENT_ABORTDOC, "ABORTDOC"},
    {DOCUMENTEVENT_DELETEDC, "DELETEDC"},
    {DOCUMENTEVENT_ESCAPE, "ESCAPE"},
    {DOCUMENTEVENT_ENDDOCPOST, "ENDDOCPOST"},
    {DOCUMENTEVENT_STARTDOCPOST, "STARTDOCPOST"},
    {DOCUMENTEVENT_QUERYFILTER, "QUERYFILTER"},
};

// What both sides saw, in one order: events by name, the device's calls as
// "device ...".
struct Record {
  std::vector<std::string> calls;
  // The printers and dcs lists grow by one entry per event, while calls also takes the device's
  // entries, so one index can mean different moments in them.
  std::vector<HANDLE> printers;
  std::vector<HDC> dcs;
  std::u16string created_device;
  BOOL created_info = FALSE;
  std::u16string document;
  LONG job_id = 0;
  // A copy of the structure, but its pvInData still points at the caller's buffer, which lets a
  // test compare that address.
  DOCEVENT_ESCAPE escape{};
  PVOID escape_out = nullptr;
  // The devmodes are kept as addresses to compare and are not read through: a test's DEVMODEW is a
  // local that is gone before the Record is.
  const DEVMODEW* opened_devmode = nullptr;
  const DEVMODEW* reset_devmode = nullptr;
  const DEVMODEW* posted_devmode = nullptr;
};

// The device side of the DC. Document, page, escape and reset calls are logged and succeed;
// drawing calls succeed without a trace, so they cannot disturb the expected lists.
class JobLink : public qvplat::gdi::DeviceLink {
 public:
  explicit JobLink(Record& record) : r_(record) {}
  int DeviceCaps(int) override { return 0; }
  int Escape(int code, int, const void*, int, void*) override {
    // The code is logged in decimal, so an escape of 0x5003 shows up as "device Escape 20483". The
    // answer 5 differs from the plain success of 1, which shows that the device's own result
    // reaches the caller of ExtEscape.
    return Call("device Escape " + std::to_string(code), 5);
  }
  // 42 serves as the job's number: the tests expect it both as the result of StartDocW and as the
  // value STARTDOCPOST carries.
  int StartDoc(const DOCINFOW&) override { return Call("device StartDoc", 42); }
  int EndDoc() override { return Call("device EndDoc"); }
  int AbortDoc() override { return Call("device AbortDoc"); }
  int StartPage() override { return Call("device StartPage"); }
  int EndPage() override { return Call("device EndPage"); }
  bool Reset(const DEVMODEW& devmode) override {
    // Takes the address, so a test can tell the application's devmode from the driver's even when
    // their contents match.
    r_.reset_devmode = &devmode;
    return Call("device Reset");
  }
  bool FillPath(const qvplat::gdi::DevicePath&, const qvplat::gdi::DeviceBrush&, const qvplat::gdi::DeviceClip&,
                const qvplat::gdi::DeviceState&) override {
    return true;
  }
  bool StrokePath(const qvplat::gdi::DevicePath&, const qvplat::gdi::DevicePen&, const qvplat::gdi::DeviceClip&,
                  const qvplat::gdi::DeviceState&) override {
    return true;
  }
  bool StrokeAndFillPath(const qvplat::gdi::DevicePath&, const qvplat::gdi::DevicePen&, const qvplat::gdi::DeviceBrush&,
                         const qvplat::gdi::DeviceClip&, const qvplat::gdi::DeviceState&) override {
    return true;
  }
  bool Blt(const qvplat::gdi::DeviceBlt&, const qvplat::gdi::DeviceClip&, const qvplat::gdi::DeviceState&) override {
    return true;
  }
  bool TextOut(const qvplat::gdi::DeviceText&, const qvplat::gdi::DeviceClip&,
               const qvplat::gdi::DeviceState&) override {
    return true;
  }
  bool GradientFill(const std::vector<TRIVERTEX>&, const std::vector<ULONG>&, ULONG,
                    const qvplat::gdi::DeviceClip&) override {
    return true;
  }
  bool AlphaBlend(const RECTL&, const qvplat::gdi::Surface&, const RECTL&, BLENDFUNCTION,
                  const qvplat::gdi::DeviceClip&) override {
    return true;
  }
  bool TransparentBlt(const RECTL&, const qvplat::gdi::Surface&, const RECTL&, COLORREF,
                      const qvplat::gdi::DeviceClip&) override {
    return true;
  }

 private:
  int Call(const std::string& name, int answer = 1) {
    r_.calls.push_back(name);
    return answer;
  }
  Record& r_;
};

class JobDispatcher : public qvplat::gdi::DcDispatcher {
 public:
  explicit JobDispatcher(Record& record) : r_(record) {}
  std::unique_ptr<qvplat::gdi::DeviceLink> Open(const std::u16string&, const std::u16string&, const DEVMODEW* devmode,
                                                bool) override {
    r_.opened_devmode = devmode;
    r_.calls.push_back("device Open");
    // Each opened DC gets a link of its own, but they write to the same Record, which has to
    // outlive them.
    return std::make_unique<JobLink>(r_);
  }

 private:
  Record& r_;
};

// The driver's user-interface side: records each event with what it carries
// and answers from `answers` (DOCUMENTEVENT_SUCCESS otherwise); a refusal
// leaves `reason` for GetLastError, unless it is ERROR_SUCCESS. `filter` is
// what it lists at QUERYFILTER, none to leave the query unanswered.
// `during` runs inside an event.
class StandInUi : public qvplat::spooler::DocumentEventDispatcher {
 public:
  explicit StandInUi(Record& record) : r_(record) {}
  int DocumentEvent(const std::u16string&, HANDLE printer, HDC hdc, int event, ULONG, PVOID in, ULONG,
                    PVOID out) override {
    // The lookup throws for an event without a name, so an unexpected code fails the test instead
    // of being logged as blank.
    r_.calls.push_back(kEventNames.at(event));
    r_.printers.push_back(printer);
    r_.dcs.push_back(hdc);
    // The payload is taken before the answer is looked up, so a refused or disowned event still
    // records its input and writes its output.
    Take(event, in, out);
    // Runs after the event's name is logged, so whatever the callback does on the DC follows that
    // name in calls.
    if (auto found = during.find(event); found != during.end()) found->second(hdc);
    const auto answer = answers.find(event);
    if (answer == answers.end()) return DOCUMENTEVENT_SUCCESS;
    // With ERROR_SUCCESS as the reason the last error is left untouched here, so the caller sees
    // whatever GDI itself arranged around the event.
    if (answer->second == DOCUMENTEVENT_FAILURE && reason != ERROR_SUCCESS) SetLastError(reason);
    return answer->second;
  }

  // No value leaves the query's buffer unwritten, while an empty vector reports a list of zero
  // events; the filter test expects opposite outcomes from the two.
  std::optional<std::vector<DWORD>> filter;
  std::map<int, int> answers;
  std::map<int, std::function<void(HDC)>> during;
  // Null means the driver offers no devmode of its own; a reset then goes on with the
  // application's.
  DEVMODEW* answered_devmode = nullptr;
  DWORD reason = ERROR_PRINT_CANCELLED;

 private:
  // The event decides what in and out point at, so each case casts to that event's own type. The
  // PRE events write a DEVMODEW pointer through out; the POST events read one through in.
  void Take(int event, PVOID in, PVOID out) {
    switch (event) {
      case DOCUMENTEVENT_QUERYFILTER: return List(*static_cast<DOCEVENT_FILTER*>(out));
      case DOCUMENTEVENT_CREATEDCPRE: {
        const auto& pre = *static_cast<DOCEVENT_CREATEDCPRE*>(in);
        r_.created_device = pre.pszDevice;
        r_.created_info = pre.bIC;
        *static_cast<DEVMODEW**>(out) = answered_devmode;
        return;
      }
      case DOCUMENTEVENT_RESETDCPRE: *static_cast<DEVMODEW**>(out) = answered_devmode; return;
      case DOCUMENTEVENT_CREATEDCPOST:
      // Here in is the address of a pointer to the devmode, hence the extra dereference; what is
      // stored is the devmode's own address.
      case DOCUMENTEVENT_RESETDCPOST: r_.posted_devmode = *static_cast<DEVMODEW**>(in); return;
      case DOCUMENTEVENT_STARTDOC: r_.document = static_cast<DOCINFOW*>(in)->lpszDocName; return;
      case DOCUMENTEVENT_STARTDOCPOST: r_.job_id = *static_cast<LONG*>(in); return;
      case DOCUMENTEVENT_ESCAPE:
        r_.escape = *static_cast<DOCEVENT_ESCAPE*>(in);
        r_.escape_out = out;
        return;
      default: return;
    }
  }
  void List(DOCEVENT_FILTER& answer) const {
    // Returning early leaves cElementsReturned as GDI set it, which is how GDI can tell that no
    // list was written.
    if (!filter) return;
    // Event codes start at 1 and end below DOCUMENTEVENT_LAST, so this is room for one entry per
    // code. The lists used by the tests hold at most four codes.
    EXPECT_EQ(answer.cElementsAllocated, static_cast<UINT>(DOCUMENTEVENT_LAST - 1));
    answer.cElementsReturned = static_cast<UINT>(filter->size());
    // The array is declared with a placeholder length and continues past the structure, so it is
    // filled through a plain pointer.
    DWORD* codes = answer.aDocEventCall;
    for (size_t i = 0; i < filter->size(); ++i) codes[i] = (*filter)[i];
  }
  Record& r_;
};

class DocumentEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without a sample printer nothing gets installed and the test body is skipped; TearDown still
    // runs and clears both dispatchers.
    ASSERT_TRUE(machine_.printer());
    qvplat::gdi::InstallDcDispatcher(std::make_shared<JobDispatcher>(record_));
    // The fixture keeps its own share of ui_, so a test can change the answers after this and even
    // between calls on a living DC.
    qvplat::spooler::InstallDocumentEventDispatcher(ui_);
  }
  void TearDown() override {
    qvplat::spooler::InstallDocumentEventDispatcher(nullptr);
    qvplat::gdi::InstallDcDispatcher(nullptr);
  }
  HDC Create() { return CreateDCW(u"WINSPOOL", machine_.printer_name().c_str(), nullptr, nullptr); }

  // A job of one page with an escape of the application's, from creation to deletion.
  void PrintJob() {
    const HDC dc = Create();
    // A failed assertion here leaves only PrintJob; the calling test goes on, with printed_dc_ as
    // it was.
    ASSERT_NE(dc, nullptr);
    const DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocW(dc, &doc), 42);
    EXPECT_EQ(StartPage(dc), 1);
    EXPECT_EQ(ExtEscape(dc, 0x5003, sizeof escape_in_, escape_in_, sizeof escape_out_, escape_out_), 5);
    EXPECT_EQ(EndPage(dc), 1);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    // Only the handle's value is kept, for comparing with the recorded ones; the DC is already
    // deleted.
    printed_dc_ = dc;
  }

  qvtest::SamplePrinterMachine machine_;
  // Must be declared before ui_, whose initializer binds a reference to it.
  Record record_;
  std::shared_ptr<StandInUi> ui_ = std::make_shared<StandInUi>(record_);
  char escape_in_[4] = {1, 2, 3, 4};
  char escape_out_[8] = {};
  HDC printed_dc_ = nullptr;
};

TEST_F(DocumentEventsTest, AJobRaisesEveryEventAroundTheDevicesCallsOnOnePrinterHandle) {
  PrintJob();
  // Each event that announces a call comes before the device's call, and the POST events come
  // after it. DELETEDC has no device call beside it, because the link has no method for deletion.
  EXPECT_EQ(record_.calls,
            (std::vector<std::string>{"QUERYFILTER", "CREATEDCPRE", "device Open", "CREATEDCPOST", "STARTDOC",
                                      "device StartDoc", "STARTDOCPOST", "STARTPAGE", "device StartPage", "ESCAPE",
                                      "device Escape 20483", "ENDPAGE", "device EndPage", "ENDDOC", "device EndDoc",
                                      "ENDDOCPOST", "DELETEDC"}));
  ASSERT_FALSE(record_.printers.empty());
  const HANDLE printer = record_.printers.front();
  EXPECT_NE(printer, nullptr);
  // The DC opens a printer handle of its own instead of borrowing the one the sample machine
  // holds.
  EXPECT_NE(printer, machine_.printer());
  for (HANDLE each : record_.printers) EXPECT_EQ(each, printer);
  // No DC yet while the driver decides on it; the DC for everything after.
  EXPECT_EQ(record_.dcs[0], nullptr);
  // The first two events are QUERYFILTER and CREATEDCPRE, both raised before the device opens.
  EXPECT_EQ(record_.dcs[1], nullptr);
  for (size_t i = 2; i < record_.dcs.size(); ++i) EXPECT_EQ(record_.dcs[i], printed_dc_) << record_.calls[i];
  EXPECT_EQ(record_.created_device, machine_.printer_name());
  EXPECT_FALSE(record_.created_info);
  EXPECT_EQ(record_.document, u"Report");
  EXPECT_EQ(record_.job_id, 42);
  EXPECT_EQ(record_.escape.iEscape, 0x5003);
  EXPECT_EQ(record_.escape.cjInput, 4);
  // Equal addresses show that the application's buffers themselves reach the driver, not copies of
  // them.
  EXPECT_EQ(record_.escape.pvInData, escape_in_);
  EXPECT_EQ(record_.escape_out, escape_out_);
}

// QUERYFILTER and CREATEDCPRE arrive in every case, even when the list omits them or is empty. A
// list counts only if the query is answered with success; otherwise the driver gets the full set
// of this job's events.
TEST_F(DocumentEventsTest, OnlyTheEventsTheFilterListsAreDelivered) {
  struct Case {
    const char* name;
    std::optional<std::vector<DWORD>> filter;
    int query_answer;
    std::vector<std::string> events;
  };
  // The list's order does not matter either: the second case names ENDPAGE before STARTPAGE, yet
  // the events come in the job's order, and its codes 99 and 0 have no effect.
  const std::vector<Case> cases = {
      {"the document's start",
       std::vector<DWORD>{DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_STARTDOCPOST},
       DOCUMENTEVENT_SUCCESS,
       {"QUERYFILTER", "CREATEDCPRE", "STARTDOC", "STARTDOCPOST"}},
      {"the pages, unknown codes left out",
       std::vector<DWORD>{DOCUMENTEVENT_ENDPAGE, 99, 0, DOCUMENTEVENT_STARTPAGE},
       DOCUMENTEVENT_SUCCESS,
       {"QUERYFILTER", "CREATEDCPRE", "STARTPAGE", "ENDPAGE"}},
      {"an empty list", std::vector<DWORD>{}, DOCUMENTEVENT_SUCCESS, {"QUERYFILTER", "CREATEDCPRE"}},
      {"a list the query's answer disowns",
       std::vector<DWORD>{DOCUMENTEVENT_STARTDOC},
       DOCUMENTEVENT_UNSUPPORTED,
       {"QUERYFILTER", "CREATEDCPRE", "CREATEDCPOST", "STARTDOC", "STARTDOCPOST", "STARTPAGE", "ESCAPE", "ENDPAGE",
        "ENDDOC", "ENDDOCPOST", "DELETEDC"}},
      {"no list written",
       std::nullopt,
       DOCUMENTEVENT_SUCCESS,
       {"QUERYFILTER", "CREATEDCPRE", "CREATEDCPOST", "STARTDOC", "STARTDOCPOST", "STARTPAGE", "ESCAPE", "ENDPAGE",
        "ENDDOC", "ENDDOCPOST", "DELETEDC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning a fresh value keeps the same object, so the references held by the dispatcher and
    // the user-interface side stay good.
    record_ = Record{};
    ui_->filter = c.filter;
    ui_->answers = {{DOCUMENTEVENT_QUERYFILTER, c.query_answer}};
    PrintJob();
    std::vector<std::string> events;
    // Device entries are told apart by their prefix, which no event name has.
    for (const std::string& call : record_.calls)
      if (!call.starts_with("device ")) events.push_back(call);
    EXPECT_EQ(events, c.events);
  }
}

// A refusal fails the call with the reason the user-interface side left,
// and the document, once the device has started it, is aborted: no job ends.
TEST_F(DocumentEventsTest, ARefusedEventCancelsTheJob) {
  struct Case {
    int event;
    std::vector<std::string> device_calls;
  };
  // A refused STARTDOC stops before the device has a document, so nothing needs aborting. From
  // STARTDOCPOST on, the device has started one, so AbortDoc ends each list and EndDoc appears in
  // none.
  const std::vector<Case> cases = {
      {DOCUMENTEVENT_STARTDOC, {"device Open"}},
      {DOCUMENTEVENT_STARTDOCPOST, {"device Open", "device StartDoc", "device AbortDoc"}},
      {DOCUMENTEVENT_STARTPAGE, {"device Open", "device StartDoc", "device AbortDoc"}},
      {DOCUMENTEVENT_ENDPAGE, {"device Open", "device StartDoc", "device StartPage", "device AbortDoc"}},
      {DOCUMENTEVENT_ENDDOC,
       {"device Open", "device StartDoc", "device StartPage", "device EndPage", "device AbortDoc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kEventNames.at(c.event));
    record_ = Record{};
    ui_->answers = {{c.event, DOCUMENTEVENT_FAILURE}};
    const HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    const DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
    // Cleared in each round, so that an error left by the previous case cannot satisfy the check
    // below.
    SetLastError(0);
    int failed = StartDocW(dc, &doc);
    // Success is positive at each step, 42 from StartDocW and 1 from the others, so the chain
    // stops at the first refused call and keeps its result.
    if (failed > 0) failed = StartPage(dc);
    if (failed > 0) failed = EndPage(dc);
    if (failed > 0) failed = EndDoc(dc);
    EXPECT_EQ(failed, SP_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
    // Collected before DeleteDC, so the expected AbortDoc must come from the refusal itself and
    // not from the cleanup.
    std::vector<std::string> device_calls;
    for (const std::string& call : record_.calls)
      if (call.starts_with("device ")) device_calls.push_back(call);
    EXPECT_EQ(device_calls, c.device_calls);
    DeleteDC(dc);
  }
}

TEST_F(DocumentEventsTest, ARefusalWithoutAReasonLeavesNoOlderErrorAsItsReason) {
  ui_->answers = {{DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_FAILURE}};
  ui_->reason = ERROR_SUCCESS;
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  // Plants an older error. The refusal sets none, so GDI has to clear this one for the check below
  // to read ERROR_SUCCESS.
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(StartDocW(dc, &doc), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  DeleteDC(dc);
}

TEST_F(DocumentEventsTest, TheDriverDecidesOnTheDcAndItsDevmodeBeforeTheDeviceOpens) {
  DEVMODEW own{};
  own.dmSize = sizeof own;
  ui_->answered_devmode = &own;
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  // The driver's devmode replaces the null one passed by Create, and CREATEDCPOST then reports the
  // same address.
  EXPECT_EQ(record_.opened_devmode, &own);
  EXPECT_EQ(record_.posted_devmode, &own);
  DeleteDC(dc);

  record_ = Record{};
  // The devmode is still on offer here, but the refusal prevails: neither device Open nor
  // CREATEDCPOST is logged.
  ui_->answers = {{DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_FAILURE}};
  SetLastError(0);
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
  EXPECT_EQ(record_.calls, (std::vector<std::string>{"QUERYFILTER", "CREATEDCPRE"}));
}

TEST_F(DocumentEventsTest, AnInformationContextIsAnnouncedAsOne) {
  const HDC ic = CreateICW(u"WINSPOOL", machine_.printer_name().c_str(), nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_TRUE(record_.created_info);
  EXPECT_TRUE(DeleteDC(ic));
  // An information context is also announced when it goes away, as the last entry of the record.
  EXPECT_EQ(record_.calls.back(), "DELETEDC");
}

// What the user-interface side does on the DC while it handles an event
// goes to the device alone: its escapes and mark pages raise no events.
TEST_F(DocumentEventsTest, TheDriversOwnCallsOnTheDcRaiseNoEvents) {
  // The callback draws a last page during ENDDOC, before the device's EndDoc, while the document
  // is still open.
  ui_->during[DOCUMENTEVENT_ENDDOC] = [](HDC dc) {
    EXPECT_EQ(StartPage(dc), 1);
    char in[4] = {1, 0, 0, 0};
    EXPECT_EQ(ExtEscape(dc, 0x5044, sizeof in, in, 0, nullptr), 5);
    EXPECT_EQ(EndPage(dc), 1);
  };
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  ASSERT_EQ(StartDocW(dc, &doc), 42);
  // Drops the entries from creation and start, so the list below holds only what EndDoc caused.
  record_.calls.clear();
  EXPECT_EQ(EndDoc(dc), 1);
  EXPECT_EQ(record_.calls, (std::vector<std::string>{"ENDDOC", "device StartPage", "device Escape 20548",
                                                     "device EndPage", "device EndDoc", "ENDDOCPOST"}));
  DeleteDC(dc);
}

TEST_F(DocumentEventsTest, AResetGoesToTheDeviceWithTheDevmodeTheDriverChose) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  DEVMODEW application{}, own{};
  application.dmSize = own.dmSize = sizeof(DEVMODEW);
  record_.calls.clear();
  // A successful reset returns the same handle. With no devmode from the driver, the application's
  // goes to the device and on to RESETDCPOST.
  EXPECT_EQ(ResetDCW(dc, &application), dc);
  EXPECT_EQ(record_.reset_devmode, &application);
  EXPECT_EQ(record_.posted_devmode, &application);

  ui_->answered_devmode = &own;
  EXPECT_EQ(ResetDCW(dc, &application), dc);
  EXPECT_EQ(record_.reset_devmode, &own);
  EXPECT_EQ(record_.posted_devmode, &own);

  record_.calls.clear();
  ui_->answers = {{DOCUMENTEVENT_RESETDCPRE, DOCUMENTEVENT_FAILURE}};
  // A refused reset returns null and ends at RESETDCPRE: the device is not reset and no
  // RESETDCPOST follows.
  EXPECT_EQ(ResetDCW(dc, &application), nullptr);
  EXPECT_EQ(record_.calls, (std::vector<std::string>{"RESETDCPRE"}));
  DeleteDC(dc);
}

}  // namespace
