// What every PJL line of the header goes through: a user's text that could
// end the line or its quoted value is refused with its line, before the
// description's own rules, and only the line's name reaches the log.
#include "framework/jobcontrol/pjl_item.h"

#include <gtest/gtest.h>
#include <win/testing.h>
#include <win/windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/driver_info.h"
#include "framework/base/framework_log.h"
#include "framework/base/qv_file.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/pjl_maker.h"
#include "tests/framework/jobcontrol/pjl_sample_job.h"

namespace {

using Qvpf::CJobInfoBlock;
using Qvpf::CPjlMaker;
using Qvpf::JobAccountRecord;

TEST(PjlValue, RefusesQuotesAndControlsAndOutsideQuotesSpacesAndEquals) {
  // Each case is judged twice, once as a value within quotes and once without. A space or an
  // equals sign is harmless only within quotes, while a quote or a control character, tab
  // included, is refused in both. The case above ASCII guards against comparing a signed char with
  // 0x20, where the byte would count as negative and so as a control. The NUL case needs its
  // length, 5, to keep the text after the NUL.
  const struct {
    std::string value;
    bool quoted, unquoted;
  } cases[] = {
      {"plain-Text_1.2", true, true},
      {"two words", true, false},
      {"a=b", true, false},
      {"caf\xE9", true, true},  // a byte of the code page above ASCII
      {"", true, true},
      {"say \"hi\"", false, false},
      {std::string("nul\0x", 5), false, false},
      {"cr\rx", false, false},
      {"lf\nx", false, false},
      {"esc\x1Bx", false, false},
      {"soh\x01x", false, false},
      {"tab\tx", false, false},
      {"del\x7Fx", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Qvpf::IsSafePjlValue(c.value, true), c.quoted) << c.value;
    EXPECT_EQ(Qvpf::IsSafePjlValue(c.value, false), c.unquoted) << c.value;
  }
}

// A file that cannot be opened gives an empty text, so a caller must also look for something that
// has to be there, or a missing file would pass its checks for absent text.
std::string ReadText(const std::u16string& path) {
  Qvpf::CQvFile file;
  std::string text;
  if (!file.Open(path, 0)) return text;
  char buffer[4096];
  for (DWORD read; (read = file.Read(buffer, sizeof(buffer))) > 0;) text.append(buffer, read);
  return text;
}

// The helpers are public because the setters in the test's table work on a PjlUserTexts reference
// from outside the class.
class PjlUserTexts : public qvtest::PjlSampleJob {
 public:
  void Set(const std::string& feature, const std::string& option) { PjlSampleJob::Set({{feature, option}}); }
  // The record starts zeroed, so the slots that fill leaves alone are empty and a shorter text
  // copied into a slot is terminated.
  void StoreRecord(const std::function<void(JobAccountRecord&)>& fill) {
    JobAccountRecord record{};
    fill(record);
    ASSERT_TRUE(block_.SetFieldData(Qvpf::kJobInfoAccountRecord, &record, sizeof(record)));
  }
  void EnableAccountText(int field) {
    // One bit stands for each account text, counted from the first such field: the first field
    // gives 1, the one after it 2. The whole word is replaced, so only this one field is enabled
    // afterwards.
    const WORD bits = static_cast<WORD>(1u << (field - Qvpf::kJobInfoAccountFirst));
    ASSERT_TRUE(block_.SetFieldData(Qvpf::kJobInfoAccountEnable, &bits, sizeof(bits)));
  }
};

// Every line after the universal exit starts a PJL command of its own and
// holds no control character.
void ExpectOnlyWholePjlLines(const std::string& header) {
  std::string_view rest(header);
  // The universal exit is nine characters long, the escape character included, and must be there
  // before the lines can be split.
  ASSERT_EQ(rest.substr(0, 9), "\x1B%-12345X");
  rest.remove_prefix(9);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    // Stopping here also keeps the loop finite: npos plus one wraps to 0, so nothing would be
    // removed from the rest and the same piece would be read forever.
    ASSERT_NE(end, std::string_view::npos) << "an unterminated line";
    const std::string_view line = rest.substr(0, end);
    EXPECT_EQ(line.substr(0, 5), "@PJL ") << line;
    // The LF is already cut off, so a CR before it would be reported too. The cast keeps bytes
    // above ASCII from counting as negative and so as controls.
    for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << line;
    rest.remove_prefix(end + 1);
  }
}

// Widens byte by byte without sign extension and writes no terminator, relying on the zeroed
// record. The slot must have room for the text; the longest one used here has 14 characters. A NUL
// within the text is copied like any other character.
void CopyWide(const std::string& text, WCHAR* slot) {
  for (size_t i = 0; i < text.size(); ++i) slot[i] = static_cast<unsigned char>(text[i]);
}

TEST_F(PjlUserTexts, ACharacterThatCouldStartACommandDropsTheLineOfEveryItemThatTakesIt) {
  using Put = std::function<void(PjlUserTexts&, const std::string&)>;
  // The job type is set along with the field because some lines are made only for certain jobs,
  // such as JOBNAME for SecurePrint.
  const auto field = [](int number, const char* jobType = "") -> Put {
    return [number, jobType](PjlUserTexts& t, const std::string& text) {
      ASSERT_TRUE(t.block_.SetFieldText(Qvpf::kJobInfoJobType, jobType));
      ASSERT_TRUE(t.block_.SetFieldText(number, text));
    };
  };
  // An account text has to be enabled by its bit as well as set.
  const auto accountText = [](int number) -> Put {
    return [number](PjlUserTexts& t, const std::string& text) {
      t.EnableAccountText(number);
      ASSERT_TRUE(t.block_.SetFieldText(number, text));
    };
  };
  const struct {
    const char* carrier;
    const char* code;  // a line the text reaches when it is plain
    // False adds the space and the equals sign to the characters that must be refused.
    bool quoted;
    Put put;
  } carriers[] = {
      {"document name", "DNAME=ok", true, field(Qvpf::kJobInfoDocumentName)},
      {"document name", "ACNA=ok", true, field(Qvpf::kJobInfoDocumentName)},
      {"stored document name", "JOBNAME=\"ok", true, field(Qvpf::kJobInfoDocumentName, "SecurePrint")},
      {"user name", "LUNA=ok", true, field(Qvpf::kJobInfoUserName)},
      {"user name", "JOAU=ok", true, field(Qvpf::kJobInfoUserName)},
      {"host name", "CNAM=ok", true, field(Qvpf::kJobInfoHostName)},
      {"monitor job", "JCID=ok", true, [](PjlUserTexts& t, const std::string& text) { t.Set("JobID", text); }},
      {"helper host address", "SET JOBATTR=\"ok", true, field(Qvpf::kJobInfoHelperHostAddress)},
      {"mail address", "JCRQ=ok", true, field(Qvpf::kJobInfoMailAddress)},
      {"secure user id", "USERNAME=\"ok", true, field(Qvpf::kJobInfoSecureUserId, "SamplePrint")},
      {"owner account text", "JOAU=ok", true, accountText(27)},
      {"password account text", "JOEP=ok", true, accountText(28)},
      {"department account text", "DAID=ok", true, accountText(31)},
      {"user account text", "LUNA=ok", true, accountText(32)},
      {"name account text", "ACNA=ok", true, accountText(33)},
      {"entered owner name", "JOAU=ok", true,
       [](PjlUserTexts& t, const std::string& text) {
         t.StoreRecord([&](JobAccountRecord& r) {
           // The flag makes the entered owner name the one that is used.
           r.flags = JobAccountRecord::kEnterName;
           CopyWide(text, r.jobOwnerName);
         });
       }},
      {"account id", "DAID=ok", true,
       [](PjlUserTexts& t, const std::string& text) {
         t.StoreRecord([&](JobAccountRecord& r) { CopyWide(text, r.accountId); });
       }},
      {"billing id", "ACID=ok", true,
       [](PjlUserTexts& t, const std::string& text) {
         // The billing id is tested with the selection that asks for it.
         t.Set("AccountIDSelection", "BillingID");
         t.StoreRecord([&](JobAccountRecord& r) { CopyWide(text, r.billingId); });
       }},
      {"stored job name", "JOBNAME=\"ok", true,
       [](PjlUserTexts& t, const std::string& text) {
         ASSERT_TRUE(t.block_.SetFieldText(Qvpf::kJobInfoJobType, "SamplePrint"));
         // The name in RetrieveDocName is tested with the manual kind of naming, so that it is the
         // one to reach JOBNAME.
         t.Set("RetrieveDocType", "Manual");
         t.Set("RetrieveDocName", text);
       }},
      {"mailbox number", "BOXNUMBER=ok", false,
       [](PjlUserTexts& t, const std::string& text) {
         ASSERT_TRUE(t.block_.SetFieldText(Qvpf::kJobInfoJobType, "SaveToMailBox"));
         t.Set("MailboxNumber", text);
       }},
      {"page offset", "OCSN=ok", true,
       [](PjlUserTexts& t, const std::string& text) {
         t.Set("OffsetStacking", "OffsetPerPage");
         t.Set("PageOffset", text);
       }},
  };
  // The NUL is built by count, since a literal holding just a NUL would turn into an empty string.
  std::vector<std::string> unsafe = {"\"", "\r", "\n", std::string(1, '\0'), "\x1B", "\x01", "\x7F"};
  for (const auto& carrier : carriers) {
    SCOPED_TRACE(carrier.carrier);
    carrier.put(*this, "ok");
    // The plain text must reach its line first. Without this, the absence of INJECT below would
    // prove nothing, as the line might not be made at all.
    ASSERT_NE(Header().find(carrier.code), std::string::npos) << "the plain text reaches no line";
    std::vector<std::string> characters = unsafe;
    if (!carrier.quoted) characters.insert(characters.end(), {" ", "="});
    for (const std::string& c : characters) {
      // The character is traced by its code, as most of them cannot be printed.
      SCOPED_TRACE(static_cast<int>(c[0]));
      block_.Reset();
      // The text goes on with a command of its own after the character, as "ok", a line feed and
      // "@PJL INJECT" would. Taking out only the bad character would still leave INJECT in the
      // header, so the test passes only if the whole value is dropped.
      carrier.put(*this, "ok" + c + "@PJL INJECT");
      const std::string header = Header();
      ExpectOnlyWholePjlLines(header);
      EXPECT_EQ(header.find("INJECT"), std::string::npos);
    }
    block_.Reset();
    // Resetting the block does not touch the model's settings, so those the setters changed are
    // put back by hand. A new carrier that sets another feature needs it listed here, or its value
    // would carry over into the next carriers.
    for (const auto& [feature, option] : std::vector<std::pair<std::string, std::string>>{{"JobID", ""},
                                                                                          {"AccountIDSelection", ""},
                                                                                          {"RetrieveDocType", "Auto"},
                                                                                          {"RetrieveDocName", ""},
                                                                                          {"MailboxNumber", ""},
                                                                                          {"OffsetStacking", "None"},
                                                                                          {"PageOffset", ""}})
      Set(feature, option);
  }
}

TEST_F(PjlUserTexts, ADroppedLineIsNotedByNameAndPasscodesNeverReachTheLog) {
  Qvpf::ForgetFrameworkLogForTest();
  // The result is ignored because the folder may already exist, while the one below it must be
  // newly made.
  CreateDirectoryW(u"C:\\Users", nullptr);
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Users\\alice", nullptr));
  const std::u16string config = Qvpf::FindDriverDependentFile(model_.printer(), u".cfg");
  // The log setting has to be in the file before the log is pointed at it and opened.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Log", u"Log", u"0x100000", config.c_str()));
  Qvpf::CLog::SetConfigPath(config);
  Qvpf::CLog::Open();
  ASSERT_TRUE(block_.SetFieldText(Qvpf::kJobInfoJobType, "SaveToMailBox"));
  Set("MailboxPassword", "secret-4321");
  // The space and the quotes make the mailbox number unfit for its unquoted line, while the
  // passcode is plain and keeps its own line.
  Set("MailboxNumber", "12 \"x\"");
  const std::string header = Header();
  Qvpf::ForgetFrameworkLogForTest();

  // The passcode's line is made while the log is open, so the search for the passcode in the log
  // below is a real check.
  EXPECT_NE(header.find("BOXENCRYPTKEY"), std::string::npos);
  EXPECT_EQ(header.find("BOXNUMBER"), std::string::npos);
  const std::string log = ReadText(Qvpf::CLog::GetLogFolder() + u"DEBUG_LOG.txt");
  // This also shows that the log was written and read; the two checks after it would pass on an
  // empty text.
  EXPECT_NE(log.find("BOXNUMBER"), std::string::npos) << log;
  EXPECT_EQ(log.find("12 "), std::string::npos) << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

}  // namespace
