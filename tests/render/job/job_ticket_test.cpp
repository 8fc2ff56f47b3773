// The job ticket of the special pages, made from a stored summary through a
// device model manager over a small description of the ticket's features:
// the groups in order, media sizes named and custom, the inserter's media,
// booklets without their back cover, description texts that need escaping,
// and summaries that give no ticket. Every ticket xmllint reads is
// well-formed.
#include "render/job/job_ticket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/model_managers.h"

namespace Qvpf {
namespace {

// Feeds hand-built binary summaries to BuildSpecialPagesTicket and checks the XML that comes out.
// The description below maps the numeric codes in a summary record to options and their ticket
// values, so a code used in a test needs an option with that value, or lacks one on purpose.
// Summary chains records into bytes, Ticket turns them into text through the fixture's model_, and
// the tests search the text or hand it to xmllint. Options set on the manager of model_ stay in
// force for the rest of a test. CJOTAMaker takes its switch and its stored summary from that same
// manager.
constexpr char kTicketDescription[] = R"(*Feature: pfsst_JOTA_SpecialPages
{
    *InputType: Text
    *DefaultOption: "ON"
}
*Feature: BookletLayout
{
    *DefaultOption: Off
    *Option: Off
    {
    }
    *Option: On
    {
    }
}
*Feature: SpecialPagesSummary
{
    *InputType: Text
    *DataType: BYTE(1024)
}
*Feature: SPPaperSize
{
    *DefaultOption: A4
    *Option: A4
    {
        *Value: 9
        *JOTASyntax: integer
        *JOTAValue: (21000,29700)
    }
    *Option: SpecifySize
    {
        *Value: 256
    }
}
*Feature: PaperType
{
    *DefaultOption: Plain
    *Option: Plain
    {
        *JOTASyntax: keyword
        *JOTAValue: stationery
    }
    *Option: Special
    {
        *JOTASyntax: name
        *JOTAValue: "tab & <cover>"
    }
    *Option: Thick
    {
        *JOTASyntax: keyword
        *JOTAValue: thick
    }
}
*Feature: SPPaperType
{
    *DefaultOption: Plain
    *Option: Plain
    {
        *Value: 1
    }
    *Option: Special
    {
        *Value: 12
    }
}
*Feature: SPTray8Inserter
{
    *DefaultOption: Off
    *Option: Off
    {
        *Value: 0
    }
    *Option: On
    {
        *Value: 8
    }
}
*Feature: InsertOptions
{
    *DefaultOption: After
    *Option: Before
    {
        *Value: 1
    }
    *Option: After
    {
        *Value: 2
    }
}
*Feature: CoverPrintingOptions
{
    *DefaultOption: Front
    *Option: Front
    {
        *Value: 1
        *JOTASyntax: keyword
        *JOTAValue: print-front
    }
}
)";

// Words are stored low byte first: 256 becomes the bytes 0 and 1.
void PutWord(std::vector<BYTE>& bytes, WORD value) {
  bytes.push_back(BYTE(value));
  bytes.push_back(BYTE(value >> 8));
}

// Records in the stored form.
struct Summary {
  // Four bytes precede the first record. Each record opens with its kind and its full length,
  // counting those two bytes, and a zero in the place of a kind ends the list.
  std::vector<BYTE> bytes{0, 0, 0, 0};
  // Kind 1 is the front cover and 2 the back cover; printing is a code of CoverPrintingOptions.
  // The length byte must match what is pushed: 3 + 2 + 5 + 4 = 14.
  Summary& Cover(BYTE kind, BYTE printing, WORD size = 9) {
    bytes.insert(bytes.end(), {kind, 14, 1});
    PutWord(bytes, size);
    bytes.insert(bytes.end(), {0, 1, printing, 0, 0});
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    return *this;
  }
  // The defaults are codes of the description: position 2 is After, tray 0 is Off, size 9 is A4
  // and type 1 is Plain. The last two words are the custom dimensions, which matter for size 256.
  // The length is 3 + 2 + 4 + 8 = 17.
  Summary& Insert(WORD after, WORD count, BYTE position = 2, BYTE tray = 0, WORD size = 9, BYTE type = 1) {
    bytes.insert(bytes.end(), {3, 17, position});
    PutWord(bytes, size);
    bytes.insert(bytes.end(), {0, type, tray, 0});
    PutWord(bytes, count);
    PutWord(bytes, after);
    PutWord(bytes, 2100);
    PutWord(bytes, 1480);
    return *this;
  }
  // Has no position byte, so the size starts one byte earlier than in the other records and the
  // length is 2 + 2 + 4 + 8 = 16. The page range takes the place of count and page.
  Summary& Exception(WORD first, WORD last, WORD size = 9, BYTE type = 1) {
    bytes.insert(bytes.end(), {4, 16});
    PutWord(bytes, size);
    bytes.insert(bytes.end(), {0, type, 0, 0});
    PutWord(bytes, first);
    PutWord(bytes, last);
    PutWord(bytes, 2100);
    PutWord(bytes, 1480);
    return *this;
  }
  // Terminates a copy, so the builder itself stays open for more records.
  std::vector<BYTE> End() {
    std::vector<BYTE> done = bytes;
    done.push_back(0);
    return done;
  }
};

class JobTicket : public ::testing::Test {
 protected:
  // The result of the build is dropped: a summary that gives no ticket shows up as empty text.
  std::string Ticket(const std::vector<BYTE>& summary) {
    std::string text;
    BuildSpecialPagesTicket(model_.manager(), text, DWORD(summary.size()), summary.data());
    return text;
  }
  // Whether xmllint reads the text as well-formed XML.
  bool WellFormed(const std::string& text) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qv_ticket_" +
                             std::to_string(::getpid()) + ".xml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint opens it.
    std::ofstream(path, std::ios::binary) << text;
    // Only exit status 0 counts as well-formed, so a machine without xmllint fails these checks
    // instead of skipping them.
    const int status = std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str());
    std::remove(path.c_str());
    return status == 0;
  }

  qvtest::TextModelManager model_{kTicketDescription};
};

size_t Find(const std::string& text, const std::string& what, size_t from = 0) { return text.find(what, from); }

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST_F(JobTicket, ConsecutiveInsertsAndExceptionsShareTheirGroups) {
  // The exception splits the inserts into two runs, so the ticket should hold an insert group of
  // 3, an override group of 1 and an insert group of 2, in the order of the records.
  const std::string ticket =
      Ticket(Summary().Insert(1, 1).Insert(3, 2).Insert(5, 1).Exception(7, 9).Insert(10, 1).Insert(12, 3).End());
  ASSERT_FALSE(ticket.empty());
  EXPECT_TRUE(WellFormed(ticket)) << ticket;
  EXPECT_EQ(ticket.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<jota version=\"1.0\"", 0), 0u);
  EXPECT_EQ(ticket.substr(ticket.size() - 7), "</jota>") << "nothing after the root";
  const size_t first = Find(ticket, "\r\n\t\t<insert-sheet syntax=\"1setOf\">");
  const size_t overrides = Find(ticket, "\r\n\t\t<page-overrides syntax=\"1setOf\">");
  // Searching from first + 1 skips the first group. Had that one not been found, first + 1 would
  // wrap to 0 and this search would fail too, so the assertion below covers both.
  const size_t second = Find(ticket, "\r\n\t\t<insert-sheet syntax=\"1setOf\">", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_TRUE(first < overrides && overrides < second);
  // Cutting the text at the group starts ties each count to its own group; a count over the whole
  // ticket could not tell 3 + 2 from 5 + 0.
  EXPECT_EQ(Count(ticket.substr(first, overrides - first), "\r\n\t\t\t<value syntax=\"collection\">"), 3);
  EXPECT_EQ(Count(ticket.substr(overrides, second - overrides), "\r\n\t\t\t<value syntax=\"collection\">"), 1);
  EXPECT_EQ(Count(ticket.substr(second), "\r\n\t\t\t<value syntax=\"collection\">"), 2);
  EXPECT_NE(Find(ticket, "<insert-after-page-number syntax=\"integer\">3</insert-after-page-number>"),
            std::string::npos);
  EXPECT_NE(Find(ticket, "<lower-bound syntax=\"integer\">7</lower-bound>"), std::string::npos);
  EXPECT_NE(Find(ticket, "<media-type syntax=\"keyword\">stationery</media-type>"), std::string::npos);
  EXPECT_NE(Find(ticket, "<x-dimension syntax=\"integer\">21000</x-dimension>"), std::string::npos);
  EXPECT_NE(Find(ticket, "<y-dimension syntax=\"integer\">29700</y-dimension>"), std::string::npos);
}

TEST_F(JobTicket, MediaFollowsTheSizeTheTrayAndThePosition) {
  // Size 256 is SpecifySize, which has no JOTAValue, so the record's own words are used at ten
  // times their value: 1480 becomes x 14800 and 2100 becomes y 21000.
  const std::string custom = Ticket(Summary().Insert(2, 1, 2, 0, 256).End());
  EXPECT_NE(Find(custom, "<x-dimension syntax=\"integer\">14800</x-dimension>"), std::string::npos) << custom;
  EXPECT_NE(Find(custom, "<y-dimension syntax=\"integer\">21000</y-dimension>"), std::string::npos);
  // Tray code 8 is the On option of SPTray8Inserter. It replaces the record's paper type with a
  // fixed name and leaves the size out, although the record still carries A4.
  const std::string inserter = Ticket(Summary().Insert(2, 1, 2, 8).End());
  EXPECT_NE(Find(inserter, "<media-type syntax=\"name\">interposer</media-type>"), std::string::npos) << inserter;
  EXPECT_EQ(Find(inserter, "media-size"), std::string::npos);
  // Position code 1 is Before; the ticket then carries page number 0 and not the record's 4.
  const std::string before = Ticket(Summary().Insert(4, 1, 1).End());
  EXPECT_NE(Find(before, "<insert-after-page-number syntax=\"integer\">0</insert-after-page-number>"),
            std::string::npos);
  // Neither size 77 nor type 99 is a value in the description. The insert is still written, only
  // without these two elements.
  const std::string unmapped = Ticket(Summary().Insert(2, 1, 2, 0, 77, 99).End());
  EXPECT_EQ(Find(unmapped, "media-type"), std::string::npos) << "an unmapped code leaves its element out";
  EXPECT_EQ(Find(unmapped, "media-size"), std::string::npos);
  EXPECT_TRUE(WellFormed(unmapped));
}

TEST_F(JobTicket, DescriptionTextsAreEscaped) {
  // Type code 12 leads to the option Special of SPPaperType, and the text comes from the option of
  // the same name under PaperType, which holds an ampersand and angle brackets.
  const std::string ticket = Ticket(Summary().Exception(1, 1, 9, 12).End());
  EXPECT_NE(Find(ticket, "<media-type syntax=\"name\">tab &amp; &lt;cover&gt;</media-type>"), std::string::npos)
      << ticket;
  EXPECT_TRUE(WellFormed(ticket));
}

TEST_F(JobTicket, CoversAreSingleGroupsAndABookletHasNoBackCover) {
  // Two front covers in a row give two elements, unlike inserts, which would share one group.
  const std::string covers = Ticket(Summary().Cover(1, 1).Cover(1, 1).Cover(2, 1).End());
  EXPECT_EQ(Count(covers, "<cover-front syntax=\"collection\">"), 2) << covers;
  EXPECT_EQ(Count(covers, "<cover-back syntax=\"collection\">"), 1);
  EXPECT_NE(Find(covers, "<cover-type syntax=\"keyword\">print-front</cover-type>"), std::string::npos);
  ASSERT_TRUE(SUCCEEDED(model_.manager().SetCurrentOptionA("BookletLayout", "On")));
  const std::string booklet = Ticket(Summary().Cover(1, 1).Cover(2, 1).End());
  // Searching without the angle bracket also catches a closing tag, so 0 means that no trace of
  // the back cover is left.
  EXPECT_EQ(Count(booklet, "cover-back"), 0) << booklet;
  EXPECT_EQ(Count(booklet, "<cover-front"), 1);
  // A cover printing without a value is left out alone and counted.
  const std::vector<BYTE> unmapped = Summary().Cover(1, 5).Insert(2, 1).Cover(2, 1).End();
  std::string text;
  size_t leftOut = 0;
  ASSERT_TRUE(BuildSpecialPagesTicket(model_.manager(), text, DWORD(unmapped.size()), unmapped.data(), &leftOut));
  EXPECT_EQ(leftOut, 1u);
  EXPECT_EQ(Count(text, "<cover-front"), 0) << text;
  EXPECT_EQ(Count(text, "<insert-sheet"), 1);
  EXPECT_TRUE(WellFormed(text)) << text;
  EXPECT_TRUE(Ticket(Summary().Cover(1, 5).End()).empty()) << "nothing left to write";
}

TEST_F(JobTicket, SummariesWithoutPagesOrMalformedGiveNoTicket) {
  std::vector<BYTE> kindSeven = Summary().Insert(1, 1).End();
  // Puts a kind and a length in front of the end byte, and the 15 zeros added next complete the
  // 17-byte record and a new end byte: 4 + 17 + 17 + 1 = 39 bytes. The unknown kind is thus the
  // only thing wrong with this summary.
  kindSeven.insert(kindSeven.end() - 1, {7, 17});
  kindSeven.resize(kindSeven.size() + 15, 0);
  std::vector<BYTE> zeroLength = Summary().Insert(1, 1).End();
  // Index 5 is the length byte of the first record, after the four leading bytes and the kind. A
  // reader that steps by this length would not move forward on 0.
  zeroLength[5] = 0;
  std::vector<BYTE> cut = Summary().Insert(1, 1).End();
  // Removes the end byte and the last 3 bytes of the record, leaving 14 of the 17 it declares.
  cut.resize(cut.size() - 4);
  const struct {
    const char* name;
    std::vector<BYTE> summary;
  } cases[] = {
      {"3 bytes", {0, 0, 0}},        {"empty list", Summary().End()}, {"record kind 7", kindSeven},
      {"length byte 0", zeroLength}, {"record cut off", cut},
  };
  // The last three summaries hold or begin with an insert record, so empty text means that nothing
  // is written for a bad list, not even the part that could be read.
  for (const auto& c : cases) EXPECT_TRUE(Ticket(c.summary).empty()) << c.name;
}

TEST_F(JobTicket, TheSwitchReadsExactlyOn) {
  // One maker serves both checks, so the switch has to be read at each call and not kept from
  // construction.
  CJOTAMaker maker(model_.manager());
  ASSERT_TRUE(SUCCEEDED(model_.manager().SetCurrentOptionA("pfsst_JOTA_SpecialPages", "ON")));
  EXPECT_TRUE(maker.IsSpecialPagesTicketOn());
  ASSERT_TRUE(SUCCEEDED(model_.manager().SetCurrentOptionA("pfsst_JOTA_SpecialPages", "On")));
  EXPECT_FALSE(maker.IsSpecialPagesTicketOn());
}

TEST_F(JobTicket, MakerReadsTheStoredSummary) {
  std::vector<BYTE> stored = Summary().Insert(2, 1).End();
  // Fills up the 1024 bytes that the description declares for the feature; the zeros after the end
  // byte must not be read as records.
  stored.resize(1024, 0);
  ASSERT_TRUE(
      SUCCEEDED(model_.manager().SetFeatureProperty("SpecialPagesSummary", stored.data(), DWORD(stored.size()))));
  // Text already present shows whether Make appends or overwrites; its 4 characters are skipped
  // again before the XML check.
  std::string text = "@PJL";
  CJOTAMaker(model_.manager()).Make(text);
  EXPECT_EQ(text.rfind("@PJL<?xml", 0), 0u) << "the ticket is appended";
  EXPECT_TRUE(WellFormed(text.substr(4)));
}

}  // namespace
}  // namespace Qvpf
