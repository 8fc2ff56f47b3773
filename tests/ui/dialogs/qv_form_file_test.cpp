// A form file is checked before any of it is sent: a language switch line
// ends its header, a job end lies in its last 1024 bytes, and only the page
// data between them goes on (to the file's end when the driver's own
// job-information comment closes it).
#include "ui/dialogs/qv_form_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/machine_root.h"

namespace {

constexpr char kUel[] = "\x1B%-12345X";

class FormFile : public testing::Test {
 protected:
  // The file written under the machine root and opened as a form.
  Qvpf::CQvFormFile& Open(const std::string& bytes, const std::u16string& name = u"form.prn") {
    std::string posix = root_.c_drive();
    posix += '/';
    for (char16_t c : name) posix += static_cast<char>(c);
    std::ofstream(posix, std::ios::binary) << bytes;
    form_.OpenForm(u"C:\\" + name, Qvpf::CQvFile::kModeRead, u".prn");
    return form_;
  }
  // The bytes the check would send; "refused" when it fails.
  std::string Body(const std::string& bytes) {
    Qvpf::CQvFormFile& form = Open(bytes);
    DWORD start = 0;
    DWORD length = 0;
    if (!form.CheckJobHeader() || !form.GetBody(start, length)) return "refused";
    return bytes.substr(start, length);
  }

  qvtest::TempMachineRoot root_;
  Qvpf::CQvFormFile form_;
};

TEST_F(FormFile, OnlyThePageDataBetweenTheLanguageSwitchAndTheJobEndIsSent) {
  const std::string line1024(1024, 'a');
  const std::string tail = std::string(kUel) + "@PJL EOJ\r\n";
  const struct {
    std::string bytes;
    std::string body;
  } cases[] = {
      {std::string(kUel) + "@PJL JOB\r\n@PJL ENTER LANGUAGE=PCLXL\r\nPAGES" + tail, "PAGES"},
      {"@PJL\n@PL> PCLXL\nPAGES" + tail, "PAGES"},
      // A header line of exactly 1024 bytes may end with CR LF or LF.
      {line1024 + "\r\n@PJL ENTER LANGUAGE=PCLXL\nPAGES" + tail, "PAGES"},
      {line1024 + "\n@PJL ENTER LANGUAGE=PCLXL\nPAGES" + tail, "PAGES"},
      // The driver's own job information after the job end: sent to the end.
      {"@PJL ENTER LANGUAGE=PCLXL\nPAGES" + std::string(kUel) +
           "@PJL COMMENT QVJOBINFO A\n@PJL COMMENT QVJOBINFO END\n",
       "PAGES" + std::string(kUel) + "@PJL COMMENT QVJOBINFO A\n@PJL COMMENT QVJOBINFO END\n"},
      // The last job end counts.
      {"@PJL ENTER LANGUAGE=PCLXL\nA" + std::string(kUel) + "B" + tail, "A" + std::string(kUel) + "B"},
      {"@PJL JOB\r\nno switch\r\n" + tail, "refused"},
      {"@pjl enter language=PCLXL\nPAGES" + tail, "refused"},
      {line1024 + "a\n@PJL ENTER LANGUAGE=PCLXL\nPAGES" + tail, "refused"},
      {line1024 + "\rx\n@PJL ENTER LANGUAGE=PCLXL\nPAGES" + tail, "refused"},
      // A switch line the file ends on, without its line feed.
      {"@PJL ENTER LANGUAGE=PCLXL", "refused"},
      {"@PJL ENTER LANGUAGE=PCLXL\nPAGES", "refused"},
      {"@PJL ENTER LANGUAGE=PCLXL\nPAGES" + std::string(kUel) + std::string(1024, 'x'), "refused"},
      {"@PJL ENTER LANGUAGE=PCLXL\nPAGES" + std::string(kUel) + "\n@PJL EOJ" + std::string(1, '\0'), "refused"},
      // Nothing between the header and the job end.
      {"@PJL ENTER LANGUAGE=PCLXL\n" + tail, "refused"},
      {"", "refused"},
  };
  for (const auto& c : cases) EXPECT_EQ(Body(c.bytes), c.body) << c.bytes.substr(0, 60);
}

TEST_F(FormFile, TheDocumentNameLosesOnlyItsExactExtension) {
  const struct {
    std::u16string file;
    std::u16string name;
  } cases[] = {
      {u"Invoice.prn", u"Invoice"}, {u"q3.final.prn", u"q3.final"}, {u"FORM.PRN", u"FORM.PRN"}, {u"prn", u"prn"}};
  for (const auto& c : cases) EXPECT_EQ(Open("x", c.file).GetDocumentName(), c.name);
  Qvpf::CQvFormFile unopened;
  EXPECT_EQ(unopened.GetDocumentName(), u"");
  EXPECT_FALSE(unopened.CheckJobHeader());
}

}  // namespace
