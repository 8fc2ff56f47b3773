// Headers and footers of a Unidrv job: the texts fixed for the render data,
// the lines drawn from the renderer's block of a page or from the spooler's
// record of the job, the bracket escape around the drawing, the date in each
// locale order and the positional formatter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "recording_printer_dc.h"
#include "support/model_managers.h"
#include "ui/docevent/header_footer.h"

namespace {

using Qvpf::HeaderFooterInfo;
using Qvpf::kEscapeHeaderFooterDrawing;
using Qvpf::kEscapeJobId;
using Qvpf::kEscapePageHeaderFooter;
using Qvpf::kEscapePageNumber;

constexpr char16_t kHfPrinter[] = u"Header Printer";
constexpr SHORT kLeftTop = 0x0101;
constexpr SHORT kBottom = 0x0203;

// The parameter is a reference to the array itself, so sizeof covers the whole field and N comes
// from the call. Nothing checks the length: text may have at most N - 1 characters, or the copy
// overruns the field or leaves it without an end.
template <size_t N>
void Put(WCHAR (&field)[N], const std::u16string& text) {
  // Clearing the whole field first gives the copied text its terminator and keeps leftovers of a
  // longer text out of the bytes that are later sent as a block.
  std::memset(field, 0, sizeof field);
  std::copy(text.begin(), text.end(), field);
}

// Reads up to the first null, so it suits only fields that are known to be terminated.
std::u16string Text(const WCHAR* field) { return std::u16string(field); }

class HeaderFooter : public testing::Test {
 protected:
  void SetUp() override {
    qvtest::SetUserName(u"USER");
    qvtest::SetComputerName(u"DESK");
    // The tests fill script_ after the page is open and read record_ afterwards, so the dispatcher
    // has to work on the fixture's own two objects rather than on copies.
    page_ = std::make_unique<qvtest::OpenPageDc>(
        kHfPrinter, std::make_shared<qvtest::ScriptedRendererDispatcher>(kHfPrinter, record_, script_));
    dc_ = page_->get();
    ASSERT_NE(dc_, nullptr);
    // Drops whatever opening the page has recorded, so that a test sees the escapes of its own
    // Stamp call.
    record_.escapes.clear();
    context_.manager = &model_.manager();
    context_.description = model_.description();
    context_.devmode = &page_->devmode();
    context_.printer = model_.printer();
    Set({{"HFFontSize", "10"}});
    // The same four numbers twice; the rest of reply_ stays zero from its initializer.
    const float areas[8] = {0, 0, 4800, 6600, 0, 0, 4800, 6600};
    std::memcpy(reply_.watermarkAreas, areas, sizeof areas);
  }
  // The page goes first, while the record and the script its dispatcher was given still exist. dc_
  // came from the page and must not be used after this.
  void TearDown() override { page_.reset(); }

  void Set(const std::vector<std::pair<std::string, std::string>>& options) {
    // A failed ASSERT_EQ leaves Set and not the calling test: the options after the refused one
    // stay unset and the test runs on, already marked as failed.
    for (const auto& [feature, option] : options)
      ASSERT_EQ(model_.manager().SetCurrentOptionA(feature, option), S_OK) << feature;
  }
  // The inputs of the bracket escape, in order.
  std::vector<LONG> Brackets() const {
    // Picks the bracket escapes out of the recorded ones and keeps their order, so {1, 0} means
    // opened, then closed.
    std::vector<LONG> inputs;
    for (const auto& escape : record_.escapes) {
      if (static_cast<ULONG>(escape.code) != kEscapeHeaderFooterDrawing) continue;
      // An input that is not exactly one LONG is kept as -1, so a malformed bracket shows up as a
      // mismatch instead of vanishing from the list.
      LONG value = -1;
      if (escape.input.size() == sizeof value) std::memcpy(&value, escape.input.data(), sizeof value);
      inputs.push_back(value);
    }
    return inputs;
  }
  int Stamp() { return Qvpf::StampHeaderFooter(context_, dc_, reply_, false); }

  qvtest::SampleModelManager model_;
  qvtest::PrinterDcRecord record_;
  qvtest::EscapeScript script_;
  std::unique_ptr<qvtest::OpenPageDc> page_;
  HDC dc_ = nullptr;
  Qvpf::HeaderFooterContext context_;
  Qvpf::PageMarkReply reply_{};
};

// The renderer's block: items sharing a place make one line, an empty user
// id adds no separator, and the page number takes the page's format.
TEST_F(HeaderFooter, ItemsSharingAPlaceAreJoinedInOneLine) {
  HeaderFooterInfo block{};
  block.printed = 1;
  // Entries 0, 1 and 4 share the left top and entry 3 alone is at the bottom; the two -1 entries
  // belong to items left empty here. So the user name and the date become "USER : 03/04/2024", and
  // page number 7 becomes "Page 7" in a line of its own.
  const SHORT positions[6] = {kLeftTop, kLeftTop, -1, kBottom, kLeftTop, -1};
  std::memcpy(block.positions, positions, sizeof positions);
  Put(block.userName, u"USER");
  Put(block.date, u"03/04/2024");
  block.pageNumber = 7;
  script_[kEscapePageHeaderFooter] = {{1, qvtest::BytesOf(block)}};
  // One answer for the opening input 1 and one for the closing input 0.
  script_[kEscapeHeaderFooterDrawing] = {{1, {}}, {1, {}}};
  EXPECT_EQ(Stamp(), 1);
  EXPECT_EQ(record_.texts, (std::vector<std::u16string>{u"USER : 03/04/2024", u"Page 7"}));
  EXPECT_EQ(Brackets(), (std::vector<LONG>{1, 0}));
}

// Three ways to draw nothing. A block with flag 0 is a success with nothing to do, a missing block
// and job give -1, and both send only the closing 0. When the renderer answers the opening 1 with
// 0, the result is -1, no text is drawn and the close still follows.
TEST_F(HeaderFooter, TheBracketCloseIsSentAloneWhenNothingIsDrawn) {
  HeaderFooterInfo empty{};
  HeaderFooterInfo wanted{};
  wanted.printed = 1;
  Put(wanted.userName, u"USER");
  // With a user name and a place for every item, the refused bracket is the only reason left for
  // drawing nothing.
  std::fill(std::begin(wanted.positions), std::end(wanted.positions), kLeftTop);
  const struct {
    const char* name;
    qvtest::EscapeScript script;
    int answer;
    std::vector<LONG> brackets;
  } cases[] = {
      {"renderer's flag 0", {{kEscapePageHeaderFooter, {{1, qvtest::BytesOf(empty)}}}}, 1, {0}},
      {"no block and no job", {}, -1, {0}},
      {"drawing refused",
       {{kEscapePageHeaderFooter, {{1, qvtest::BytesOf(wanted)}}}, {kEscapeHeaderFooterDrawing, {{0, {}}}}},
       -1,
       {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so the record is emptied and the script replaced as a whole;
    // otherwise a row would see the escapes or answers of the one before.
    record_.escapes.clear();
    record_.texts.clear();
    script_ = c.script;
    EXPECT_EQ(Stamp(), c.answer);
    EXPECT_TRUE(record_.texts.empty());
    EXPECT_EQ(Brackets(), c.brackets);
  }
}

// Without the renderer's block the items come from the spooler's record of
// the job the renderer names, the page number from the renderer.
TEST_F(HeaderFooter, WithoutTheRenderersBlockTheJobRecordServes) {
  // Two pairs share a place: user name and user id at the left top, document name and page number
  // at the bottom. Two lines are expected from four items.
  Set({{"HFUserNameToPrint", "On"},
       {"HFUserNamePosition", "LeftTop"},
       {"HFDocNameToPrint", "On"},
       {"HFDocNamePosition", "Bottom"},
       {"HFPageNumberToPrint", "On"},
       {"HFPageNumberPosition", "Bottom"},
       {"HFUserIDToPrint", "On"},
       {"HFUserIDPosition", "LeftTop"}});
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Quarterly report"), nullptr, nullptr};
  // The job has to exist in the spooler while Stamp looks it up, which is why EndDocPrinter comes
  // only after the call.
  const DWORD job = StartDocPrinterW(model_.printer(), 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u);
  script_[kEscapeJobId] = {{1, qvtest::BytesOf(static_cast<LONG>(job))}};
  script_[kEscapePageNumber] = {{1, qvtest::BytesOf(LONG{5})}};
  script_[kEscapeHeaderFooterDrawing] = {{1, {}}, {1, {}}};
  EXPECT_EQ(Stamp(), 1);
  EndDocPrinter(model_.printer());
  ASSERT_EQ(record_.texts.size(), 2u);
  // rfind with start 0 compares at the beginning only, so this is a prefix test; the machine name
  // after the backslash is left open.
  EXPECT_EQ(record_.texts[0].rfind(u"USER : USER\\", 0), 0u) << "the job's user, then its machine";
  EXPECT_EQ(record_.texts[1], u"Quarterly report : Page 5");
}

// The render data's block leaves the places to the renderer; without its
// answer the settings place the items, and nothing is tiled over the page.
TEST_F(HeaderFooter, TheRenderDataBlockTakesTheSettingsPlaces) {
  Set({{"HFUserNameToPrint", "On"},
       {"HFUserNamePosition", "RightBottom"},
       {"HFTimeToPrint", "On"},
       {"HFTimePosition", "RightBottom"}});
  ASSERT_EQ(Qvpf::BuildHeaderFooterRenderInfo(context_), 1);
  // Replaces the time just built from the clock, so that the expected line does not depend on when
  // the test runs.
  Put(context_.info.time, u"10:00");
  script_[kEscapeHeaderFooterDrawing] = {{1, {}}, {1, {}}};
  EXPECT_EQ(Stamp(), 1);
  EXPECT_EQ(record_.texts, (std::vector<std::u16string>{u"USER : 10:00"}));
}

// A renderer block whose texts fill their fields without an end and whose
// places are no places draws only the lines it can place.
TEST_F(HeaderFooter, ACraftedRendererBlockDrawsOnlyItsPlacedLines) {
  HeaderFooterInfo block;
  // Every 16-bit unit becomes 0x4141: no text has a terminator, the printed flag is not zero and
  // each place is meaningless. Only entry 2 then gets a real place, so one line is expected, and
  // its 261 characters show that reading stops at the end of the field.
  std::memset(&block, 0x41, sizeof block);
  block.positions[2] = kBottom;
  script_[kEscapePageHeaderFooter] = {{1, qvtest::BytesOf(block)}};
  script_[kEscapeHeaderFooterDrawing] = {{1, {}}, {1, {}}};
  EXPECT_EQ(Stamp(), 1);
  EXPECT_EQ(record_.texts, (std::vector<std::u16string>{std::u16string(261, u'\u4141')}));
}

TEST_F(HeaderFooter, TheRenderDataTextsFollowTheItemsThatAreOn) {
  // The members run year, month, weekday, day: Wednesday 3 April 2024, 09:05:00. The British
  // locale set below puts the day first, hence "03/04/2024".
  SYSTEMTIME utc{2024, 4, 3, 3, 9, 5, 0, 0};
  qvtest::SetClock(utc);
  qvtest::SetLocale(0x0809);
  Set({{"HFUserNameToPrint", "On"}, {"HFUserIDToPrint", "On"}, {"HFDateToPrint", "On"}, {"HFTimeToPrint", "On"}});
  // Seeds a text and a place to tell the two rules apart: building must clear the text of an item
  // that is off, but must leave the places alone.
  Put(context_.info.documentName, u"stale");
  context_.info.positions[0] = 0x0303;
  EXPECT_EQ(Qvpf::BuildHeaderFooterRenderInfo(context_), 1);
  // A reference, so the checks after the second build below read the new contents.
  const HeaderFooterInfo& info = context_.info;
  EXPECT_EQ(info.printed, 1);
  EXPECT_EQ(Text(info.userName), u"USER");
  EXPECT_EQ(Text(info.userId), u"USER\\DESK");
  EXPECT_EQ(Text(info.documentName), u"") << "off clears the field";
  EXPECT_EQ(Text(info.date), u"03/04/2024");
  EXPECT_EQ(Text(info.time), u"09:05");
  EXPECT_EQ(info.positions[0], 0x0303) << "the places stay the renderer's";

  // The second build still answers 1 although nothing is to be printed; whether there is something
  // to print is told by the printed flag alone.
  Set({{"HFUserNameToPrint", "Off"},
       {"HFUserIDToPrint", "Off"},
       {"HFDateToPrint", "Off"},
       {"HFTimeToPrint", "Off"},
       {"HFDocNameToPrint", "On"}});
  EXPECT_EQ(Qvpf::BuildHeaderFooterRenderInfo(context_), 1);
  EXPECT_EQ(info.printed, 0) << "a document name alone that is empty prints nothing";
  EXPECT_EQ(Text(info.userName), u"");
  EXPECT_EQ(Text(info.date), u"");
}

// A name that does not fit its field in the ANSI code page leaves it empty;
// SYSTEM takes the automatic logon name; a blank name is "UnknownUser".
TEST_F(HeaderFooter, TheUserNameOfTheHeader) {
  Set({{"HFUserNameToPrint", "On"}});
  HKEY key = nullptr;
  // Creates the key the SYSTEM row depends on; without its value there would be no automatic logon
  // name to take.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                            nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string autoLogon = u"Kiosk";
  // The size of a REG_SZ value is in bytes and includes the terminator: "Kiosk" is (5 + 1) * 2 =
  // 12.
  RegSetValueExW(key, u"DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(autoLogon.c_str()),
                 static_cast<DWORD>((autoLogon.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  // 63 letters are kept whole while 70 leave the field empty instead of being cut short. The last
  // name holds two spaces and an ideographic space, so blank covers more than the ASCII space.
  const struct {
    std::u16string user;
    std::u16string field;
  } cases[] = {
      {std::u16string(70, u'a'), u""},
      {std::u16string(63, u'b'), std::u16string(63, u'b')},
      {u"SYSTEM", u"Kiosk"},
      {u"  \u3000", u"UnknownUser"},
  };
  for (const auto& c : cases) {
    qvtest::SetUserName(c.user);
    EXPECT_EQ(Qvpf::BuildHeaderFooterRenderInfo(context_), 1);
    EXPECT_EQ(Text(context_.info.userName), c.field) << c.user.size();
  }
}

TEST(HeaderFooterDate, TheLocaleOrdersTheDate) {
  // The same day in three orders: month first for US English, day first for British English, year
  // first for Japanese. Month 4 and day 3 differ, so a swapped order cannot pass unnoticed.
  const SYSTEMTIME day{2024, 4, 3, 3, 23, 7, 0, 0};
  const struct {
    LCID locale;
    const char16_t* date;
  } cases[] = {{0x0409, u"04/03/2024"}, {0x0809, u"03/04/2024"}, {0x0411, u"2024/04/03"}};
  for (const auto& c : cases) {
    qvtest::SetLocale(c.locale);
    EXPECT_EQ(Qvpf::HfDateText(day), c.date) << c.locale;
  }
  qvtest::Reset();
  EXPECT_EQ(Qvpf::HfTimeText(day), u"23:07");
}

TEST(HeaderFooterFormat, PiecesAndArguments) {
  using Qvpf::FormatWideString;
  const std::u16string_view name = u"ab";
  // Each row gets the arguments 7 and "ab". "%2s/%1d/%2s" picks them by number and may repeat one;
  // %D uses up the 7 without printing it, so the %s after it gets "ab". With capacity 4, "ab:7"
  // would be four characters, but only "ab:" comes out: one place stays free for the terminator.
  const struct {
    const char* name;
    size_t capacity;
    const char16_t* format;
    const char16_t* text;
  } cases[] = {
      {"in order", 32, u"%d-%s", u"7-ab"},
      {"numbered", 32, u"%2s/%1d/%2s", u"ab/7/ab"},
      {"consumed unprinted", 32, u"%D%s", u"ab"},
      {"percent", 32, u"100%% %d", u"100% 7"},
      {"not a directive", 32, u"%x %", u"%x %"},
      {"a piece that does not fit is left out whole", 4, u"%2s:%1d", u"ab:"},
      {"no room at all", 0, u"%d", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatWideString(c.capacity, c.format, {7, name}), c.text) << c.name;
  EXPECT_EQ(FormatWideString(64, u"%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", {1}).size(), 1u)
      << "19 pieces at most; a missing argument prints nothing";
  std::u16string many;
  // Each "a%%" makes two pieces of one character, 50 in all. The result stops at 19 characters,
  // far below the capacity of 128, so it is the piece limit that ends it.
  for (int i = 0; i < 25; ++i) many += u"a%%";
  EXPECT_EQ(FormatWideString(128, many, {}).size(), 19u);
}

}  // namespace
