// The three routes of the render-data block: escape KPDj on the job's DC,
// the job-information file, and the side job whose escapes name the file
// and carry the block.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <win/testing.h>

#include "doc_event_over_text.h"
#include "framework/base/printer_data.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/private_temp_folder.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/jobcontrol/job_info_file.h"
#include "framework/jobcontrol/job_info_file_name.h"
#include "framework/jobcontrol/render_data_block.h"
#include "sample_job_devmode.h"
#include "support/sample_printer.h"
#include "ui/docevent/render_hand_over.h"
#include "ui/docevent/render_send_data.h"

namespace {

using qvtest::DocEventOverText;

const std::string kDescription = qvtest::PickOneFeature("Duplex", "OEMDM_MUST", "On", {"Off", "On"});
// Both bits are needed for the side-job route; the shared bit alone still leads to the file.
constexpr DWORD kSharedNetworkPrinter = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;

// A job of the printer being spooled, as the application's StartDoc leaves it.
class MainJob {
 public:
  // Starts a real spooler job on a handle it borrows. The name buffer has to last only for the
  // call, and an id of 0 means that the spooler refused the document.
  explicit MainJob(HANDLE printer) : printer_(printer) {
    std::u16string name = u"Report";
    DOC_INFO_1W doc{name.data(), nullptr, nullptr};
    id_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
    EXPECT_NE(id_, 0u);
  }
  // Ends the document but leaves the handle open, so a MainJob must go out of scope before the
  // owner of its printer handle does.
  ~MainJob() { EndDocPrinter(printer_); }
  // A copy would end the same document a second time.
  MainJob(const MainJob&) = delete;
  MainJob& operator=(const MainJob&) = delete;
  DWORD id() const { return id_; }

  std::u16string FileName() const {
    std::u16string name;
    EXPECT_EQ(Qvpf::MakeJobInfoFileNameForJob(printer_, id_, name), S_OK);
    return name;
  }
  // Answers 0 when the job cannot be read. Spooler priorities run from 1 to 99, so 0 cannot pass
  // for a real one.
  DWORD Priority() const {
    DWORD needed = 0;
    // The first call has no buffer and serves only to learn the size; the second one fills the
    // vector.
    GetJobW(printer_, id_, 1, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (!GetJobW(printer_, id_, 1, info.data(), needed, &needed)) return 0;
    return reinterpret_cast<const JOB_INFO_1W*>(info.data())->Priority;
  }
  // The job's file, read and removed; nullopt when there is none.
  std::optional<std::vector<BYTE>> TakeFile() const {
    DWORD needed = 0;
    GetJobW(printer_, id_, 1, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (!GetJobW(printer_, id_, 1, info.data(), needed, &needed)) return std::nullopt;
    // The name is derived from the spooler's job information rather than from what the writer
    // reports, so a file written under another name counts as no file.
    Qvpf::CJobInfoFileName name;
    name.Set(*reinterpret_cast<const JOB_INFO_1W*>(info.data()));
    std::vector<BYTE> data;
    if (!Qvpf::CJobInfoFile::ReadAndDelete(name, data)) return std::nullopt;
    return data;
  }

 private:
  HANDLE printer_;
  DWORD id_ = 0;
};

// The caller owns the builder because the same object is sent afterwards. The result is a copy of
// its block, and since no record is added in between, it is also what the send should deliver.
std::vector<BYTE> BuildBlock(Qvpf::CRenderSendData& builder) {
  const std::string options("Duplex\0On\0\0", 11);
  builder.Add(Qvpf::kRecordDeviceOptions, static_cast<DWORD>(options.size()), options.data());
  DWORD size = 0;
  BYTE* block = nullptr;
  builder.Serialize(&size, &block);
  return std::vector<BYTE>(block, block + size);
}

// Includes the terminating zero, as the name escape carries it: a text of two characters gives 6
// bytes.
std::vector<BYTE> WideBytes(const std::u16string& text) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(char16_t));
}

using qvtest::SampleJobDevmode;

// The way the block is expected to leave; each value selects which channels must hold it and which
// must stay empty.
enum class Route { kEscape, kFile, kSideJob };

struct RouteCase {
  const char* name;
  bool printHost;
  BYTE handOver;
  DWORD attributes;
  // An empty optional leaves the setting unwritten, which is a different case from writing 0.
  std::optional<DWORD> serverRenders;  // "EMFDespoolingSetting"
  Route route;
};

class HandOverRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(HandOverRoutes, FollowTheHostTheHandOverModeAndThePrinter) {
  const RouteCase& c = GetParam();
  DocEventOverText doc(kDescription, Qvpf::kDocEventUnidrv, c.attributes);
  // The setting is stored before the send, so the route is chosen with it in place.
  if (c.serverRenders) {
    ASSERT_TRUE(Qvpf::SetPrinterDataDword(doc.printer(), u"", u"EMFDespoolingSetting", *c.serverRenders));
  }
  // The job must exist before its id is given to the event object, because the file name is made
  // from the spooler's data for that id.
  MainJob job(doc.printer());
  doc.event().SetJobIdForTest(static_cast<int>(job.id()));
  doc.event().SetHandOver(c.handOver);
  doc.event().SetPrintHost(c.printHost);
  SampleJobDevmode devmode;
  doc.event().SetJobDevmode(devmode.get(), static_cast<DWORD>(devmode.bytes.size()));
  Qvpf::CRenderSendData builder;
  // Serialized before the send, to have the expected bytes at hand whichever route is taken.
  const std::vector<BYTE> block = BuildBlock(builder);

  // The answer is 1 on every route, so the route can be told only from the traces checked below.
  EXPECT_EQ(doc.event().SendRenderData(builder), 1);

  const auto sent = doc.dcs().Inputs(Qvpf::kEscapeKPDj);
  // Taken on all routes, which also removes the file so that it does not stay behind in the user's
  // folder.
  const auto file = job.TakeFile();
  switch (c.route) {
    case Route::kEscape:
      // Exactly one escape with the whole block; a second or a split one would fail here.
      EXPECT_EQ(sent, std::vector<std::vector<BYTE>>{block});
      EXPECT_FALSE(file.has_value());
      break;
    case Route::kFile:
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(file, block);
      break;
    case Route::kSideJob:
      // The sample's side job opens on its own DC and carries the block there.
      EXPECT_FALSE(file.has_value());
      // The first entry is the job's own DC. The size is asserted because the next line reads
      // index 1.
      ASSERT_EQ(doc.dcs().record().opened.size(), 2u);
      EXPECT_EQ(doc.dcs().record().opened[1].driver, u"WINSPOOL");
      EXPECT_EQ(sent, std::vector<std::vector<BYTE>>{block});
      break;
  }
}

// Outside the print host, or when the hand-over mode is kHandOverEscape, the block goes by escape
// whatever the printer. In the print host with kHandOverAnnounced it goes to the file, unless the
// printer is both shared and on the network and the setting is 1. A shared network printer with
// the setting at 0 or absent therefore still gets the file.
INSTANTIATE_TEST_SUITE_P(
    Routes, HandOverRoutes,
    testing::Values(RouteCase{"OutsideThePrintHost", false, Qvpf::kHandOverAnnounced, 0, {}, Route::kEscape},
                    RouteCase{"OutsideThePrintHostOnASharedNetworkPrinter", false, Qvpf::kHandOverAnnounced,
                              kSharedNetworkPrinter, 1, Route::kEscape},
                    RouteCase{"PrintHostDocumentNotAnnounced", true, Qvpf::kHandOverEscape, 0, {}, Route::kEscape},
                    RouteCase{"PrintHostLocalPrinter", true, Qvpf::kHandOverAnnounced, 0, {}, Route::kFile},
                    RouteCase{"PrintHostSharedPrinterNotOnTheNetwork", true, Qvpf::kHandOverAnnounced,
                              PRINTER_ATTRIBUTE_SHARED, 1, Route::kFile},
                    RouteCase{"PrintHostSharedNetworkClientRenders", true, Qvpf::kHandOverAnnounced,
                              kSharedNetworkPrinter, 0, Route::kFile},
                    RouteCase{"PrintHostSharedNetworkWithoutTheSetting",
                              true,
                              Qvpf::kHandOverAnnounced,
                              kSharedNetworkPrinter,
                              {},
                              Route::kFile},
                    RouteCase{"PrintHostSharedNetworkServerRenders", true, Qvpf::kHandOverAnnounced,
                              kSharedNetworkPrinter, 1, Route::kSideJob}),
    [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST(JobInfoFile, IsWrittenForTheUserAloneUnderTheJobsName) {
  DocEventOverText doc(kDescription);
  MainJob job(doc.printer());
  doc.event().SetJobIdForTest(static_cast<int>(job.id()));
  const std::vector<BYTE> block{1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(Qvpf::WriteJobInfoFile(doc.event(), static_cast<DWORD>(block.size()), block.data()));

  std::u16string folder;
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder));
  const std::u16string name = job.FileName();
  // 166 characters and the four of the extension make 170.
  EXPECT_EQ(name.size(), 170u);
  EXPECT_EQ(name.substr(166), u".fif");
  // The folder and the name are joined without a separator, so the folder has to end in one. This
  // check comes before TakeFile, which deletes the file.
  EXPECT_TRUE(Qvpf::IsPrivateToCurrentUser(folder + name));
  EXPECT_EQ(job.TakeFile(), block);
}

// No MainJob is started here, so the spooler has no data for the id and no name can be made. The
// writer reports this with false, the name function with E_FAIL.
TEST(JobInfoFile, AJobTheSpoolerDoesNotKnowWritesNothing) {
  DocEventOverText doc(kDescription);
  doc.event().SetJobIdForTest(4711);
  const BYTE block[4] = {1, 2, 3, 4};
  EXPECT_FALSE(Qvpf::WriteJobInfoFile(doc.event(), sizeof block, block));
  std::u16string name;
  EXPECT_EQ(Qvpf::MakeJobInfoFileNameForJob(doc.printer(), 4711, name), E_FAIL);
}

// The setting as the device model reads it from the DEVMODE's private part.
int DriverMadeJobType(HANDLE printer, std::vector<BYTE>& devmodeBytes) {
  // The private part is a pointer into devmodeBytes, so the vector must not change size until the
  // option has been read.
  auto* devmode = reinterpret_cast<DEVMODEW*>(devmodeBytes.data());
  BYTE* part = Qvpf::FindPrivateDevmodePart(devmode, static_cast<DWORD>(devmodeBytes.size()), Qvpf::kUnidrvCore);
  EXPECT_NE(part, nullptr);
  // Returns by hand because the ASSERT macros work only in functions returning void. The -1
  // differs from both real values, 0 and 1, so a failed lookup cannot satisfy a caller.
  if (!part) return -1;
  Qvpf::CDeviceModelMgr manager;
  // Held in a local because the manager is bound to the raw pointer and is still queried below.
  const qvtest::UniHelper uni = qvtest::MakeUniHelper();
  qvtest::BindManager(manager, printer, *devmode, part, uni.get(),
                      Qvpf::CDXDSingleton::GetInstance()->GetDescription(printer));
  int value = -1;
  EXPECT_EQ(manager.GetCurrentOptionInt("DocEventCreateJobType", value), S_OK);
  return value;
}

TEST(SideJob, OpensMarkedOnThePrinterAndCarriesTheFileNameAndTheBlock) {
  DocEventOverText doc(kDescription);
  MainJob job(doc.printer());
  SampleJobDevmode devmode;
  // The baseline: without it, the 1 found later could have been in the sample from the start.
  ASSERT_EQ(DriverMadeJobType(doc.printer(), devmode.bytes), 0);
  const std::vector<BYTE> block{9, 8, 7, 6};
  const Qvpf::SideJobRequest request{doc.printer(), Qvpf::kDocEventUnidrv, job.id(), devmode.get()};
  // The spooler's job the side job's DC starts, on a handle of its own.
  HANDLE sideHandle = nullptr;
  ASSERT_TRUE(OpenPrinterW(doc.printer_name().c_str(), &sideHandle, nullptr));
  // Declared before sideJob, so that destruction in reverse order ends the document while the
  // handle is still guarded.
  const qvtest::ScopedPrinter sidePrinter(sideHandle);
  const MainJob sideJob(sideHandle);
  // Gives the recorded DC the id of a real spooler job, so the priority change lands on a job that
  // can be read back.
  doc.dcs().record().jobId = static_cast<int>(sideJob.id());

  EXPECT_EQ(Qvpf::SendRenderDataAsJob(request, static_cast<DWORD>(block.size()), block.data()), S_OK);
  EXPECT_EQ(sideJob.Priority(), MAX_PRIORITY) << "the side job is rendered first";
  // The main job keeps the default priority, so raising the side job puts it ahead of the job that
  // needs its data.
  EXPECT_EQ(job.Priority(), DEF_PRIORITY);

  const qvtest::PrinterDcRecord& record = doc.dcs().record();
  ASSERT_EQ(record.opened.size(), 2u);  // the job's DC, then the side job's
  EXPECT_EQ(record.opened[1].driver, u"WINSPOOL");
  // Copied because the helper takes a vector it may write to, while the record is const.
  std::vector<BYTE> marked = record.opened[1].devmode;
  EXPECT_EQ(DriverMadeJobType(doc.printer(), marked), 1);
  EXPECT_EQ(DriverMadeJobType(doc.printer(), devmode.bytes), 0);  // the main job's DEVMODE stays as it was
  EXPECT_EQ(record.documentNames, std::vector<std::u16string>{doc.printer_name()});
  EXPECT_EQ(record.datatypes, std::vector<std::u16string>{u"emf"});
  // Both escapes lie inside the page, and the next two checks tell them apart by their code.
  const std::vector<std::string> calls{"StartDoc", "StartPage", "Escape", "Escape", "EndPage", "EndDoc"};
  EXPECT_EQ(record.calls, calls);
  // The name is that of the main job, not of the side job that carries it, since it is the main
  // job the block belongs to.
  EXPECT_EQ(doc.dcs().Inputs(Qvpf::kEscapeKPDn), std::vector<std::vector<BYTE>>{WideBytes(job.FileName())});
  EXPECT_EQ(doc.dcs().Inputs(Qvpf::kEscapeKPDj), std::vector<std::vector<BYTE>>{block});
}

// The answers the recorded DC gives to the two escapes, with the outcome they lead to. blockSent
// tells whether the second escape is reached, not whether it succeeds.
struct SideJobEscapeCase {
  const char* name;
  int nameAnswer, blockAnswer;
  HRESULT result;
  bool blockSent;
};

class SideJobEscapes : public testing::TestWithParam<SideJobEscapeCase> {};

TEST_P(SideJobEscapes, NeedTheRenderersAnswerToEach) {
  DocEventOverText doc(kDescription);
  MainJob job(doc.printer());
  // Maps each escape code to its answer, so one of the two can fail while the other is taken.
  doc.dcs().record().answers = {{static_cast<int>(Qvpf::kEscapeKPDn), GetParam().nameAnswer},
                                {static_cast<int>(Qvpf::kEscapeKPDj), GetParam().blockAnswer}};
  const BYTE block[4] = {1, 2, 3, 4};
  // Called directly on the open DC, without the side job around it, so the result depends on the
  // escapes alone.
  EXPECT_EQ(Qvpf::SendSideJobEscapes(doc.printer(), doc.dc(), job.id(), sizeof block, block), GetParam().result);
  // The main job's file name with its terminating zero, whatever the answer.
  EXPECT_EQ(doc.dcs().Inputs(Qvpf::kEscapeKPDn), std::vector<std::vector<BYTE>>{WideBytes(job.FileName())});
  EXPECT_EQ(doc.dcs().Inputs(Qvpf::kEscapeKPDj).size(), GetParam().blockSent ? 1u : 0u);
}

// A name answered with 0 or -1 ends the sequence before the block goes out. A refused block has
// already been sent, so blockSent is true there although the result is E_FAIL.
INSTANTIATE_TEST_SUITE_P(Answers, SideJobEscapes,
                         testing::Values(SideJobEscapeCase{"BothTaken", 1, 1, S_OK, true},
                                         SideJobEscapeCase{"NameRefused", 0, 1, E_FAIL, false},
                                         SideJobEscapeCase{"NameUnknown", -1, 1, E_FAIL, false},
                                         SideJobEscapeCase{"BlockRefused", 1, 0, E_FAIL, true}),
                         [](const testing::TestParamInfo<SideJobEscapeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SideJob, IsNotOpenedWithoutABlockADevmodeOrItsPrivatePart) {
  DocEventOverText doc(kDescription);
  MainJob job(doc.printer());
  SampleJobDevmode devmode;
  const BYTE block[4] = {1, 2, 3, 4};
  // Each call breaks one condition and keeps the others valid: here the block, then the DEVMODE,
  // then its private part.
  EXPECT_EQ(Qvpf::SendRenderDataAsJob({doc.printer(), Qvpf::kDocEventUnidrv, job.id(), devmode.get()}, 0, nullptr),
            E_FAIL);
  EXPECT_EQ(Qvpf::SendRenderDataAsJob({doc.printer(), Qvpf::kDocEventUnidrv, job.id(), nullptr}, 4, block), E_FAIL);
  // Zeroed, so dmDriverExtra is 0 and nothing follows the public part in which a private part
  // could be found.
  DEVMODEW bare{};
  bare.dmSize = sizeof bare;
  EXPECT_EQ(Qvpf::SendRenderDataAsJob({doc.printer(), Qvpf::kDocEventUnidrv, job.id(), &bare}, 4, block), E_FAIL);
  // A kind whose private part has no known place.
  EXPECT_EQ(Qvpf::MarkDriverMadeJob(doc.printer(), devmode.get(), 5), E_FAIL);
  // The refusals come before a DC is opened, so no empty side job reaches the printer.
  EXPECT_EQ(doc.dcs().record().opened.size(), 1u);  // the job's own DC only
}

}  // namespace
