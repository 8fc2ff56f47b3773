// The PJL job header and trailer of the sample printer, byte for byte
// against files written by hand, for a table of settings and job facts.
#include "framework/jobcontrol/pjl_maker.h"

#include <gtest/gtest.h>
#include <win/testing.h>
#include <win/windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/jobcontrol/job_info_block.h"
#include "tests/framework/jobcontrol/pjl_sample_job.h"

namespace {

using Qvpf::CJobInfoBlock;
using Qvpf::CPjlMaker;
using Settings = qvtest::PjlSettings;
using Fields = std::vector<std::pair<int, std::string>>;

// The file is opened in binary so that its line ends reach the comparison unchanged. A file that
// cannot be opened reads as an empty string, which then shows up as a mismatch and not as an error
// of its own.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(QV_TEST_FIXTURES) + "/pjl/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class PjlMaker : public qvtest::PjlSampleJob {
 protected:
  // A failed assertion returns from this helper alone, so the calling test goes on with the fields
  // stored so far. The field number is printed to tell which one was refused.
  void Store(const Fields& fields) {
    for (const auto& [field, text] : fields) ASSERT_TRUE(block_.SetFieldText(field, text)) << field;
  }
};

TEST_F(PjlMaker, HeadersAndTrailersEqualTheFilesWrittenForThem) {
  const Qvpf::JobAccountRecord billing = [] {
    // The record starts zeroed because copy writes the characters without a terminator; the zeros
    // left behind each text end it.
    Qvpf::JobAccountRecord record{};
    std::u16string id = u"B-77", password = u"YIA6jg==";
    id.copy(record.billingId, id.size());
    password.copy(record.billingPassword, password.size());
    return record;
  }();
  const struct {
    const char* header;
    const char* trailer;
    Settings settings;
    Fields fields;
    bool billing;
  } cases[] = {
      // Copies collated by the driver, a normal job.
      {"pcl_normal.pjl", "pcl_trailer.pjl", {{"Copies", "3"}, {"PJLCollate", "Off"}}, {{2, "Quarterly report"}}, false},
      {"pcl_secure.pjl",
       "pcl_trailer.pjl",
       {},
       {{2, "Payroll"}, {17, "SecurePrint"}, {18, "alice01"}, {19, "1234"}},
       false},
      {"pcl_mailbox.pjl",
       "pcl_trailer.pjl",
       {{"MailboxPassword", "4321"}, {"MailboxNumber", "12"}},
       {{2, "Minutes"}, {17, "SaveToMailBox"}},
       false},
      {"pcl_fax.pjl",
       "pcl_trailer.pjl",
       {{"FaxResolution", "Fine"}, {"FaxPrintReport", "OnError"}, {"FaxSendMarker", "On"}},
       {{2, "Order"}, {17, "Fax"}, {22, "@PJL SET FAXNUMBER=\"0123\"\n@PJL SET FAXNAME=\"Bob\""}},
       false},
      {"pcl_form.pjl", "pcl_trailer.pjl", {}, {{2, "Letterhead"}, {17, "Form"}}, false},
      // Billing ids, a finisher stapling one corner, gray output.
      {"pcl_accounting.pjl",
       "pcl_trailer.pjl",
       {{"AccountIDSelection", "UseAll"},
        {"Finisher", "CFinisher"},
        {"StapleInMenu", "Staple1"},
        {"OutputColor", "Gray"},
        {"Duplex", "DuplexLongEdge"}},
       {{2, "Budget"}},
       true},
      {"ps_secure.pjl",
       "ps_trailer.pjl",
       {{"PDLKind", "PS"}},
       {{2, "Payroll"}, {17, "SecurePrint"}, {18, "alice01"}, {19, "1234"}},
       false},
      {"mrq_delayed.pjl",
       "pcl_trailer.pjl",
       {{"PDLKind", "MRQ"}, {"DelayedPrintTime", "2078"}},
       {{2, "Night run"}, {17, "DelayedPrint"}},
       false},
  };
  // All cases share one model and one block, so each pass has to undo what it set before the next
  // one starts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    Set(c.settings);
    Store(c.fields);
    if (c.billing) {
      // The billing record goes in as raw bytes with its size, so it cannot travel in the table's
      // list of text fields.
      ASSERT_TRUE(block_.SetFieldData(16, &billing, sizeof(billing)));
    }
    int bookletSheets = 0;
    CPjlMaker maker(model_.manager(), block_, &bookletSheets);
    // The header string starts with text in it to prove that WriteHeader appends: the result must
    // be "kept" followed by the file's bytes. The trailer starts empty and must equal its file
    // alone.
    std::string header = "kept", trailer;
    EXPECT_TRUE(maker.WriteHeader(header));
    EXPECT_TRUE(maker.WriteTrailer(trailer));
    EXPECT_EQ(header, "kept" + ReadFixture(c.header));
    EXPECT_EQ(trailer, ReadFixture(c.trailer));
    // Resetting the block drops the job's fields but the settings live in the model, so they are
    // put back by name. Without this the three copies of the first case would still be set in the
    // second. The fax options and DelayedPrintTime are not in the list, so a new case that depends
    // on them must set them itself.
    block_.Reset();
    Set({{"PDLKind", "PCL"},
         {"Copies", "1"},
         {"PJLCollate", "On"},
         {"MailboxPassword", ""},
         {"MailboxNumber", ""},
         {"AccountIDSelection", ""},
         {"Finisher", "None"},
         {"StapleInMenu", "Off"},
         {"OutputColor", "Auto"},
         {"Duplex", "None"}});
  }
}

TEST_F(PjlMaker, GrayPrintingThatAConstraintDimsIsWrittenOff) {
  // Settings add up over the three steps, since each Set changes just the options it names.
  // PrintAsGray stays as set here to the end of the test.
  Set({{"PDLKind", "MRQ"}, {"PrintAsGray", "On"}});
  EXPECT_NE(Header().find("@PJL SET JOBATTR=\"@PBLK=ON\"\n"), std::string::npos);
  // Choosing color is enough to turn the line to OFF, although PrintAsGray itself was not changed.
  Set({{"OutputColor", "Color"}});
  EXPECT_NE(Header().find("@PJL SET JOBATTR=\"@PBLK=OFF\"\n"), std::string::npos);
  Set({{"PDLKind", "PCL"}});
  // The search is for the bare name, so a line with either value would fail the test: for PCL the
  // header leaves the setting out altogether.
  EXPECT_EQ(Header().find("PBLK"), std::string::npos);
}

}  // namespace
