/*
 * Sends escapes to PreFilterEscape on a device surface whose dhpdev leads through a DEVOBJ to a
 * COemPDEVUni, then checks the answer, the output bytes and what the escape left in that object.
 * An escape's result depends on earlier state, so tests first set StartDocState, DocumentInfo or
 * DriverMadeJob on the PDEV. An answer of 0 means the escape was not handled, while kEscapeRefused
 * means it was recognised but its input was bad.
 */
#include "render/entry/escape_base.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "framework/jobcontrol/job_info_file.h"
#include "framework/jobcontrol/job_info_file_name.h"
#include "framework/jobcontrol/render_data_block.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_data_parser.h"
#include "render/entry/escape_base.h"
#include "support/machine_root.h"

namespace Qvpf {
namespace {

// GDI's QUERYESCSUPPORT function number; its input is the code of the escape being asked about.
constexpr ULONG kQueryEscapeSupport = 8;

// A PDEV object behind a device surface, as the engine hands it to DrvEscape.
class EscapeBaseTest : public testing::Test {
 protected:
  // The surface points to devobj_ and that to pdev_, so a test can change pdev_ and the next
  // escape sees it. Each test gets a fresh fixture, so no state carries over.
  EscapeBaseTest() {
    devobj_.pdevOEM = &pdev_;
    surface_.dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
    surface_.iType = STYPE_DEVICE;
  }

  // Empty input goes in as a null pointer with length 0. The vector is taken by value because the
  // escape wants a writable pointer.
  ULONG Escape(ULONG code, std::vector<BYTE> input, ULONG outputSize = 0, void* output = nullptr) {
    return PreFilterEscape(&surface_, code, static_cast<ULONG>(input.size()), input.empty() ? nullptr : input.data(),
                           outputSize, output);
  }
  // Packs the words in memory order with nothing between or after them, so Words({1, 0}) is
  // exactly 8 bytes.
  static std::vector<BYTE> Words(std::initializer_list<DWORD> words) {
    std::vector<BYTE> bytes(words.size() * 4);
    std::memcpy(bytes.data(), std::data(words), bytes.size());
    return bytes;
  }

  COemPDEVUni pdev_;
  DEVOBJ devobj_{};
  SURFOBJ surface_{};
};

TEST_F(EscapeBaseTest, SupportIsAnsweredForThePrivateEscapesOnly) {
  struct Case {
    DWORD code;
    ULONG answer;
  };
  // kEscapeKPDo has a name of its own but is answered 0, just like the unrelated code 0x5001.
  for (const Case c : {Case{kEscapeQVPV, 1}, Case{kEscapeKPDj, 1}, Case{kEscapeKPDm, 1}, Case{kEscapeKPDl, 1},
                       Case{kEscapeKPDn, 1}, Case{kEscapeKPDo, 0}, Case{0x5001, 0}})
    EXPECT_EQ(Escape(kQueryEscapeSupport, Words({c.code})), c.answer) << std::hex << c.code;
  // Two bytes are too few for a DWORD code, so the query is answered 0 rather than refused.
  EXPECT_EQ(Escape(kQueryEscapeSupport, {0x6A, 0x44}), 0u);
}

TEST_F(EscapeBaseTest, OtherEscapesAndSurfacesWithoutADeviceGoOn) {
  EXPECT_EQ(Escape(kEscapeKPDo, std::vector<BYTE>(65548)), 0u);
  EXPECT_EQ(Escape(0x1234, Words({1})), 0u);
  SURFOBJ bare{};
  // kEscapeKPDl is handled on a device surface, so the 0 here comes from the null dhpdev and,
  // below, from the null surface.
  EXPECT_EQ(PreFilterEscape(&bare, kEscapeKPDl, 0, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(PreFilterEscape(nullptr, kEscapeKPDl, 0, nullptr, 0, nullptr), 0u);
}

TEST_F(EscapeBaseTest, TheStartNoticeNeedsEightBytesStartingWithOne) {
  // The first input has the right word but 4 bytes, the second 8 bytes but the wrong word. Either
  // fault alone is enough for a refusal, and StartDocState must stay 0 after both.
  EXPECT_EQ(Escape(kEscapeKPDl, Words({1})), kEscapeRefused);
  EXPECT_EQ(Escape(kEscapeKPDl, Words({2, 0})), kEscapeRefused);
  EXPECT_EQ(pdev_.StartDocState, 0u);
  EXPECT_EQ(Escape(kEscapeKPDl, Words({1, 0})), 1u);
  EXPECT_EQ(pdev_.StartDocState, 1u);
}

TEST_F(EscapeBaseTest, DespoolModeAnswersByStateAndSelector) {
  struct Case {
    DWORD state;
    DWORD selector;
    ULONG answer;
    DWORD written;
  };
  // Selector 2 writes 2 in state 1 and 0 in states 2 and 3. Selector 6 writes 1 in states 2 and 3
  // and 0 in states 0 and 1. The answer 8 is the size of the two-word reply.
  for (const Case c : {Case{1, 2, 8, 2}, Case{2, 2, 8, 0}, Case{3, 2, 8, 0}, Case{1, 6, 8, 0}, Case{2, 6, 8, 1},
                       Case{3, 6, 8, 1}, Case{0, 6, 8, 0}}) {
    pdev_.StartDocState = c.state;
    // Starts at 7, a value no case expects, so that a written 0 can be told from a reply left
    // untouched.
    std::array<DWORD, 2> reply{7, 7};
    EXPECT_EQ(Escape(kEscapeKPDm, Words({c.selector, 0}), sizeof reply, reply.data()), c.answer) << c.selector;
    EXPECT_EQ(reply[0], c.written) << c.state << " " << c.selector;
  }
  EXPECT_EQ(Escape(kEscapeKPDm, Words({2})), kEscapeRefused);
  EXPECT_EQ(Escape(kEscapeKPDm, Words({9, 0})), kEscapeRefused);
}

TEST_F(EscapeBaseTest, DespoolModeFiveAnswersTheKeptDeviceOptions) {
  pdev_.DocumentInfo = std::make_unique<DocumentInfoBase>();
  // The length is explicit because a plain string constructor would stop at the first zero. 11
  // counts Duplex and its zero (7), On and its zero (3) and the literal's own closing zero (1).
  const std::string options("Duplex\0On\0", 11);
  pdev_.DocumentInfo->deviceOptions.assign(options.begin(), options.end());
  EXPECT_EQ(Escape(kEscapeKPDm, Words({5, 0})), 11u);
  std::vector<char> out(11, 'x');
  EXPECT_EQ(Escape(kEscapeKPDm, Words({5, 0}), 4, out.data()), 11u);
  EXPECT_EQ(out[0], 'x');  // too small: the size alone
  EXPECT_EQ(Escape(kEscapeKPDm, Words({5, 0}), 11, out.data()), 11u);
  EXPECT_EQ(std::string(out.begin(), out.end()), options);
}

TEST_F(EscapeBaseTest, TheDataBlockIsParsedIntoTheDocument) {
  // These words do not form a block, yet the answer is 1: without a document they are not checked.
  EXPECT_EQ(Escape(kEscapeKPDj, Words({1, 2, 3, 4})), 1u);  // no document yet: nothing to fill
  pdev_.DocumentInfo = std::make_unique<DocumentInfoBase>();
  // The start record is id -2, 12 data bytes, the version, 1 record and a body of 16 bytes. The
  // body is one record: 8 bytes of id and length, then the 8 data bytes 1 and 5. Id -1 with length
  // 0 closes the block.
  const std::vector<BYTE> block =
      Words({static_cast<DWORD>(-2), 12, 0x10000, 1, 16, kRecordSecureMarkCount, 8, 1, 5, static_cast<DWORD>(-1), 0});
  EXPECT_EQ(Escape(kEscapeKPDj, block), 1u);
  EXPECT_EQ(pdev_.DocumentInfo->SecureMarkParams, (std::array<DWORD, 2>{1, 5}));
  // Drops the length word of the end record, so the block shrinks from 44 to 40 bytes and no
  // longer closes properly.
  std::vector<BYTE> cut(block.begin(), block.end() - 4);
  EXPECT_EQ(Escape(kEscapeKPDj, cut), kEscapeRefused);
}

TEST_F(EscapeBaseTest, ATaggedJobInfoBlobIsReadAndAnyOtherIgnored) {
  pdev_.DocumentInfo = std::make_unique<DocumentInfoBase>();
  CJobInfoBlock source;
  ASSERT_TRUE(source.SetFieldText(kJobInfoJobType, "Secure"));
  std::vector<BYTE> input = Words({kJobInfoBlobTag});
  std::vector<BYTE> blob(source.GetSerializedSize());
  source.Serialize(blob.data(), static_cast<DWORD>(blob.size()));
  input.insert(input.end(), blob.begin(), blob.end());
  // Flips one bit of the leading tag; the same operation further down restores it. Both calls
  // answer 1, so the job type field is what shows whether the blob was read.
  input[0] ^= 1;
  EXPECT_EQ(Escape(kEscapeQVPV, input), 1u);
  EXPECT_EQ(pdev_.DocumentInfo->JobInfo.GetFieldText(kJobInfoJobType), "");
  input[0] ^= 1;
  EXPECT_EQ(Escape(kEscapeQVPV, input), 1u);
  EXPECT_EQ(pdev_.DocumentInfo->JobInfo.GetFieldText(kJobInfoJobType), "Secure");
}

TEST_F(EscapeBaseTest, TheCarrierJobOpensOnlyAPlainFileName) {
  pdev_.DriverMadeJob = 1;
  for (const std::u16string name : {u"..\\x.fif", u"a/b.fif", u"C:x.fif", u"..", u"sub\\x.fif", u""}) {
    // One extra WCHAR stays zero as the terminator, so the empty name is sent as 2 bytes rather
    // than as no input.
    std::vector<BYTE> input((name.size() + 1) * 2, 0);
    std::memcpy(input.data(), name.data(), name.size() * 2);
    // The answer is 1 even for a rejected name, so the caller cannot tell from it; StreamFile
    // staying null is the evidence.
    EXPECT_EQ(Escape(kEscapeKPDn, input), 1u);
    EXPECT_EQ(pdev_.StreamFile, nullptr);
  }
}

TEST_F(EscapeBaseTest, TheCarrierJobWritesTheFileTheJobsReaderTakes) {
  qvtest::TempMachineRoot root;
  std::u16string user = u"carol", machine = u"PC-7";
  JOB_INFO_1W job{};
  job.pUserName = user.data();
  job.pMachineName = machine.data();
  job.Submitted = {2026, 12, 3, 16, 9, 30, 0, 250};
  CJobInfoFileName name;
  // The reader later uses this same name object, so writer and reader agree on the file because
  // both derive it from the same job description.
  name.Set(job);
  std::u16string file;
  ASSERT_EQ(name.Make(file), S_OK);
  std::vector<BYTE> input((file.size() + 1) * sizeof(WCHAR), 0);
  std::memcpy(input.data(), file.data(), file.size() * sizeof(WCHAR));
  pdev_.DriverMadeJob = 1;
  ASSERT_EQ(Escape(kEscapeKPDn, input), 1u);
  ASSERT_NE(pdev_.StreamFile, nullptr);
  // A block without records: count and body length are 0, and the end record follows at once.
  const std::vector<BYTE> block = Words({static_cast<DWORD>(-2), 12, 0x10000, 0, 0, static_cast<DWORD>(-1), 0});
  // With DriverMadeJob set, the block goes into the file opened by kEscapeKPDn, and the file is
  // closed afterwards. It has to be closed before ReadAndDelete takes it.
  EXPECT_EQ(Escape(kEscapeKPDj, block), 1u);
  EXPECT_EQ(pdev_.StreamFile, nullptr);
  std::vector<BYTE> read;
  EXPECT_TRUE(CJobInfoFile::ReadAndDelete(name, read));
  EXPECT_EQ(read, block);
}

TEST(PlainFileName, FolderPartsAreRefused) {
  struct Case {
    const char16_t* name;
    bool plain;
  };
  // Single dots are fine, as in a.b.fif, but two in a row are refused anywhere in the name, not
  // just when they are the whole of it.
  for (const Case c : {Case{u"0A1B.fif", true}, Case{u"a.b.fif", true}, Case{u"..", false}, Case{u"a..fif", false},
                       Case{u"x\\y", false}, Case{u"x/y", false}, Case{u"C:y", false}, Case{u"", false}})
    EXPECT_EQ(IsPlainFileName(c.name), c.plain);
}

}  // namespace
}  // namespace Qvpf
