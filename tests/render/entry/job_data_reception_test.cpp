// The job data the user-interface side hands over at print time, received
// by librendplug.so as the core driver loads it: by escape on the job's
// device context, or in the job-information file that the document's start
// reads; and the job DEVMODE the renderer answers back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

#include "../job/rendplug_job.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/secure_value.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/job_info_file.h"
#include "framework/jobcontrol/job_info_file_name.h"
#include "framework/jobcontrol/render_data_block.h"
#include "host/pclxl/pclxl_reader.h"
#include "plugin_fixture.h"
#include "render/context/document_info.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_data_parser.h"
#include "render/entry/escape_base.h"

namespace Qvpf {
namespace {

constexpr char kPasscode[] = "5813Zq";

std::vector<BYTE> Words(std::initializer_list<DWORD> words) {
  std::vector<BYTE> bytes(words.size() * sizeof(DWORD));
  std::memcpy(bytes.data(), std::data(words), bytes.size());
  return bytes;
}

void Append(std::vector<BYTE>& bytes, const std::vector<BYTE>& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

// A render-data block of the records, laid out as the user-interface side
// writes it.
std::vector<BYTE> Block(const std::vector<std::pair<LONG, std::vector<BYTE>>>& records) {
  std::vector<BYTE> body;
  for (const auto& [id, data] : records) {
    Append(body, Words({static_cast<DWORD>(id), static_cast<DWORD>(data.size())}));
    Append(body, data);
    body.resize(body.size() + PaddedRecordSize(static_cast<DWORD>(data.size())) - data.size());
  }
  std::vector<BYTE> block = Words({static_cast<DWORD>(kRenderDataStartId), kRenderDataStartDataSize, kRenderDataVersion,
                                   static_cast<DWORD>(records.size()), static_cast<DWORD>(body.size())});
  Append(block, body);
  Append(block, Words({static_cast<DWORD>(kRenderDataEndId), 0}));
  return block;
}

// The job information of a secure-print job with its passcode, as the
// prompts leave it.
std::vector<BYTE> SecurePrintBlock() {
  CJobInfoBlock info;
  EXPECT_TRUE(info.SetFieldText(kJobInfoJobType, "SecurePrint"));
  EXPECT_TRUE(info.SetFieldText(kJobInfoSecurePasscode, kPasscode));
  std::vector<BYTE> blob(info.GetSerializedSize());
  EXPECT_EQ(info.Serialize(blob.data(), static_cast<DWORD>(blob.size())), blob.size());
  return Block({{kRecordJobInfo, blob}});
}

// The block with its body said to run 4 bytes past the block's end.
std::vector<BYTE> Overrunning(std::vector<BYTE> block) {
  DWORD body = 0;
  std::memcpy(&body, block.data() + offsetof(RenderDataStart, bodyLength), sizeof body);
  body += static_cast<DWORD>(block.size()) + 4 - body - kRenderDataFrameSize;
  std::memcpy(block.data() + offsetof(RenderDataStart, bodyLength), &body, sizeof body);
  return block;
}

// The job's file name, as the user-interface side makes it from the
// spooler's description of the job.
CJobInfoFileName FileNameOf(HANDLE printer, DWORD jobId) {
  JobInfoQuery query;
  query.printer = printer;
  query.jobId = jobId;
  query.level = 1;
  CJobInfoFileName name;
  EXPECT_TRUE(QueryJobInfo(query));
  if (query.buffer) name.Set(*reinterpret_cast<const JOB_INFO_1W*>(query.buffer.get()));
  return name;
}

bool FileExists(const CJobInfoFileName& name) {
  std::u16string path;
  return CJobInfoFile::GetPath(name, path) && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class JobDataReceptionTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(job_.Enable()); }

  ULONG Escape(ULONG code, std::vector<BYTE> input, ULONG outputSize = 0, void* output = nullptr) {
    return job_.pdev().Escape(code, static_cast<ULONG>(input.size()), input.data(), outputSize, output);
  }
  ULONG StartNotice() { return Escape(kEscapeKPDl, Words({1, 0})); }

  CJobInfoFileName FileName() { return FileNameOf(job_.machine().printer(), job_.job_id()); }

  // One blank page to the end of the document; the PJL lines of the job.
  std::vector<qvhost::pclxl::Record> PrintAndReadPjl() {
    EXPECT_TRUE(job_.pdev().StartPage());
    EXPECT_TRUE(job_.pdev().SendPage());
    EXPECT_TRUE(job_.pdev().EndDoc(0));
    const std::vector<unsigned char> bytes = job_.Finish();
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), kPasscode, kPasscode + std::strlen(kPasscode)), bytes.end())
        << "the passcode went out in the clear";
    std::vector<qvhost::pclxl::Record> pjl;
    for (auto& record : qvhost::pclxl::ReadJob(bytes).records)
      if (record.kind == qvhost::pclxl::RecordKind::kPjl) pjl.push_back(std::move(record));
    EXPECT_FALSE(pjl.empty());
    return pjl;
  }

  static const std::string* SetValue(const std::vector<qvhost::pclxl::Record>& pjl, const std::string& name) {
    for (const auto& record : pjl)
      if (record.pjl_command == "SET")
        if (const std::string* value = record.PjlVariable(name)) return value;
    return nullptr;
  }
  // The job type and passcode of a secure-print job stand in the PJL, the
  // passcode in its protected form only.
  static void ExpectSecurePrint(const std::vector<qvhost::pclxl::Record>& pjl) {
    const std::string* hold = SetValue(pjl, "HOLD");
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(*hold, "STORE");
    const std::string* key = SetValue(pjl, "HOLDENCRYPTKEY");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(*key, EncodeSecureValue(kPasscode));
  }

  qvtest::RendplugJob job_;
};

TEST_F(JobDataReceptionTest, ABlockByEscapeAfterTheStartNoticeReachesTheJobsPjl) {
  ASSERT_EQ(StartNotice(), 1u);
  ASSERT_TRUE(job_.pdev().StartDoc(u"Report", job_.job_id()));
  EXPECT_EQ(Escape(kEscapeKPDj, SecurePrintBlock()), 1u);
  ExpectSecurePrint(PrintAndReadPjl());
}

TEST_F(JobDataReceptionTest, ABlockThatRunsPastItsLengthIsRefusedWithNothingApplied) {
  ASSERT_EQ(StartNotice(), 1u);
  ASSERT_TRUE(job_.pdev().StartDoc(u"Report", job_.job_id()));
  EXPECT_EQ(Escape(kEscapeKPDj, Overrunning(SecurePrintBlock())), kEscapeRefused);
  EXPECT_EQ(SetValue(PrintAndReadPjl(), "HOLD"), nullptr);
}

TEST_F(JobDataReceptionTest, TheJobsFileIsReadAtTheStartOfTheDocumentAndDeleted) {
  const CJobInfoFileName name = FileName();
  const std::vector<BYTE> block = SecurePrintBlock();
  ASSERT_TRUE(CJobInfoFile::Save(name, block.data(), static_cast<DWORD>(block.size())));
  ASSERT_TRUE(job_.pdev().StartDoc(u"Report", job_.job_id()));
  EXPECT_FALSE(FileExists(name));
  ExpectSecurePrint(PrintAndReadPjl());
}

TEST_F(JobDataReceptionTest, ADamagedFileIsRefusedAndStillDeleted) {
  const CJobInfoFileName name = FileName();
  const std::vector<BYTE> block = Overrunning(SecurePrintBlock());
  ASSERT_TRUE(CJobInfoFile::Save(name, block.data(), static_cast<DWORD>(block.size())));
  ASSERT_TRUE(job_.pdev().StartDoc(u"Report", job_.job_id()));
  EXPECT_FALSE(FileExists(name));
  EXPECT_EQ(SetValue(PrintAndReadPjl(), "HOLD"), nullptr);
}

TEST_F(JobDataReceptionTest, AfterTheStartNoticeNoFileIsRead) {
  const CJobInfoFileName name = FileName();
  const std::vector<BYTE> block = SecurePrintBlock();
  ASSERT_TRUE(CJobInfoFile::Save(name, block.data(), static_cast<DWORD>(block.size())));
  ASSERT_EQ(StartNotice(), 1u);
  ASSERT_TRUE(job_.pdev().StartDoc(u"Report", job_.job_id()));
  EXPECT_TRUE(FileExists(name));
  EXPECT_EQ(SetValue(PrintAndReadPjl(), "HOLD"), nullptr);
}

// KPDm selectors 3 and 4 answer the job DEVMODE: the public part, the core
// driver's part of the length it keeps (at byte 8 for the core of
// selector 3, at byte 114 for that of selector 4) and the plug-in's part.
class JobDevmodeAnswerTest : public JobDataReceptionTest {
 protected:
  const std::vector<BYTE>& Devmode() { return job_.pdev().devmode(); }
  BYTE* CorePart() {
    auto* devmode = job_.pdev().devobj().pPublicDM;
    return reinterpret_cast<BYTE*>(devmode) + devmode->dmSize;
  }
  void SetCoreLength(size_t at, WORD length) { std::memcpy(CorePart() + at, &length, sizeof length); }
  ULONG Ask(DWORD selector, std::vector<BYTE>& output) {
    return Escape(kEscapeKPDm, Words({selector, 0}), static_cast<ULONG>(output.size()),
                  output.empty() ? nullptr : output.data());
  }
};

TEST_F(JobDevmodeAnswerTest, SelectorThreeAnswersTheWholeJobDevmodeIntoAnExactBuffer) {
  std::vector<BYTE> none;
  const ULONG size = Ask(3, none);
  ASSERT_EQ(size, Devmode().size());
  std::vector<BYTE> exact(size, 0xEE);
  EXPECT_EQ(Ask(3, exact), size);
  EXPECT_EQ(exact, Devmode());
}

TEST_F(JobDevmodeAnswerTest, AShortBufferGetsTheSizeAndNothingWritten) {
  std::vector<BYTE> none;
  const ULONG size = Ask(3, none);
  std::vector<BYTE> shortBuffer(size - 1, 0xEE);
  EXPECT_EQ(Ask(3, shortBuffer), size);
  EXPECT_EQ(shortBuffer, std::vector<BYTE>(size - 1, 0xEE));
}

TEST_F(JobDevmodeAnswerTest, SelectorFourTakesTheCoreLengthAtByte114) {
  const size_t core = job_.pdev().devobj().pPublicDM->dmSize;
  constexpr size_t kSampleCoreSize = 32;
  const std::vector<BYTE> before = Devmode();
  SetCoreLength(114, 40);
  std::vector<BYTE> expected(before.begin(), before.begin() + core + 40);
  expected.insert(expected.end(), before.begin() + core + kSampleCoreSize, before.end());
  std::vector<BYTE> none;
  ASSERT_EQ(Ask(4, none), expected.size());
  std::vector<BYTE> answer(expected.size());
  EXPECT_EQ(Ask(4, answer), expected.size());
  EXPECT_EQ(answer, expected);
}

TEST_F(JobDevmodeAnswerTest, ACoreLengthPastTheDriverExtraIsRefused) {
  SetCoreLength(8, static_cast<WORD>(job_.pdev().devobj().pPublicDM->dmDriverExtra + 1));
  std::vector<BYTE> output(Devmode().size() + 64, 0xEE);
  EXPECT_EQ(Ask(3, output), kEscapeRefused);
  EXPECT_EQ(output, std::vector<BYTE>(Devmode().size() + 64, 0xEE));
}

// A job despooled later gets its data by a carrier job on the same
// printer, whose PDEV carries "DocEventCreateJobType" 1: the carrier writes
// the block of its escapes into the printed job's file, which the printed
// job's start reads. Both PDEVs are the plug-in's in this process.
TEST(CarrierJob, WritesTheFileThePrintedJobReadsAtItsStart) {
  qvtest::RenderPluginFixture fixture;
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW")};
  const DWORD printedJob = StartDocPrinterW(fixture.printer(), 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(printedJob, 0u);
  const CJobInfoFileName name = FileNameOf(fixture.printer(), printedJob);
  std::u16string file;
  ASSERT_EQ(name.Make(file), S_OK);
  std::vector<BYTE> fileInput((file.size() + 1) * sizeof(WCHAR), 0);
  std::memcpy(fileInput.data(), file.data(), file.size() * sizeof(WCHAR));
  std::vector<BYTE> block = SecurePrintBlock();

  auto carrier = fixture.Enable();
  ASSERT_EQ(carrier->result, S_OK);
  auto& carrierObject = *static_cast<COemPDEVUni*>(carrier->devobj.pdevOEM);
  ASSERT_EQ(carrierObject.GetDeviceModel()->SetCurrentOptionInt("DocEventCreateJobType", 1), S_OK);
  SURFOBJ carrierSurface{};
  carrierSurface.dhpdev = reinterpret_cast<DHPDEV>(&carrier->devobj);
  StartDocumentInfo(carrierObject, &carrierSurface, printedJob + 1);
  EXPECT_EQ(carrierObject.DriverMadeJob, 1u);
  EXPECT_EQ(
      PreFilterEscape(&carrierSurface, kEscapeKPDn, static_cast<ULONG>(fileInput.size()), fileInput.data(), 0, nullptr),
      1u);
  EXPECT_EQ(PreFilterEscape(&carrierSurface, kEscapeKPDj, static_cast<ULONG>(block.size()), block.data(), 0, nullptr),
            1u);
  EXPECT_EQ(carrierObject.GetDocumentInfo()->JobInfo.GetFieldText(kJobInfoJobType), "")
      << "the carrier keeps no data of its own";
  fixture.Disable(*carrier);
  ASSERT_TRUE(FileExists(name));

  auto printed = fixture.Enable();
  ASSERT_EQ(printed->result, S_OK);
  auto& printedObject = *static_cast<COemPDEVUni*>(printed->devobj.pdevOEM);
  SURFOBJ printedSurface{};
  printedSurface.dhpdev = reinterpret_cast<DHPDEV>(&printed->devobj);
  StartDocumentInfo(printedObject, &printedSurface, printedJob);
  EXPECT_EQ(printedObject.DriverMadeJob, 0u);
  EXPECT_FALSE(FileExists(name));
  ASSERT_NE(printedObject.GetDocumentInfo(), nullptr);
  EXPECT_TRUE(printedObject.GetDocumentInfo()->JobInfoReceived);
  EXPECT_EQ(printedObject.GetDocumentInfo()->JobInfo.GetFieldText(kJobInfoJobType), "SecurePrint");
  fixture.Disable(*printed);
}

}  // namespace
}  // namespace Qvpf
