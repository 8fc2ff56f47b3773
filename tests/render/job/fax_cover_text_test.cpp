// The cover sheet's text items as the layout tables place them, the line
// splitting of long texts, and the recipients block read within its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "render/job/fax_cover_text.h"
#include "support/fax_recipients_block.h"

namespace Qvpf {
namespace {

// Checks how the fax cover sheet's texts are laid out and how recipients are read from a raw byte
// block. The fixture starts with zeroed records. A test fills their fixed-size fields through
// SetText, and Build passes them to the layout code with a string lookup as callback. The
// resulting items are then picked out by position or order and compared. The splitting and
// recipient tests call their functions directly and use none of the fixture's records.
template <size_t N>
void SetText(WCHAR (&field)[N], const std::u16string& text) {
  // Clearing the whole field first keeps the tail of a longer earlier text from showing after a
  // shorter one. A text of N or more units fills the field and leaves no terminator.
  std::fill(std::begin(field), std::end(field), WCHAR{0});
  std::copy_n(text.begin(), std::min(text.size(), N), field);
}

// Only the labels a test names have a text.
struct Strings {
  std::vector<std::pair<WORD, std::u16string>> texts;
  // The owner pointer must be the Strings passed beside this callback, since the cast is
  // unchecked. An id without an entry gives an empty text.
  static std::u16string Lookup(void* owner, WORD id) {
    for (const auto& [known, text] : static_cast<Strings*>(owner)->texts)
      if (known == id) return text;
    return {};
  }
};

class FaxCoverText : public testing::Test {
 protected:
  std::vector<CoverSheetTextItem> Build() {
    std::vector<CoverSheetTextItem> items;
    EXPECT_TRUE(BuildCoverSheetTexts(recipient_, sender_, prefixes_, &Strings::Lookup, &strings_, items));
    return items;
  }
  // The pointers refer into the caller's vector, so it must outlive them and must not be
  // reassigned while they are in use.
  static std::vector<const CoverSheetTextItem*> At(const std::vector<CoverSheetTextItem>& items, WORD x) {
    std::vector<const CoverSheetTextItem*> found;
    for (const CoverSheetTextItem& item : items)
      if (item.x == x) found.push_back(&item);
    return found;
  }
  static std::u16string Text(const CoverSheetTextItem& item) { return item.text; }

  FaxRecipientRecord recipient_{};
  FaxSenderRecord sender_{};
  FaxNumberPrefixes prefixes_{u"T:", u"F:"};
  Strings strings_;
};

TEST_F(FaxCoverText, ALongNumberShrinksToFillItsLineAndAShortOneKeepsItsSize) {
  const struct {
    size_t digits;
    WORD size;
  } cases[] = {{60, 101}, {51, 120}, {12, 120}};
  for (const auto& c : cases) {
    SetText(recipient_.number, std::u16string(c.digits, u'5'));
    const std::vector<CoverSheetTextItem> items = Build();
    // The number is found by its line's y, because its size is what the cases vary.
    const auto number = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.y == 864; });
    ASSERT_NE(number, items.end()) << c.digits;
    EXPECT_EQ(number->size, c.size) << c.digits;
    EXPECT_EQ(Text(*number).size(), c.digits);
  }
}

TEST_F(FaxCoverText, ARightAlignedLabelEndsAtItsEdgeByHalfAnEmPerByte) {
  strings_.texts = {{1774, u"FAXCOVER"}, {1775, u"FAX"}};
  SetText(sender_.dateText, u"12/24");
  std::vector<CoverSheetTextItem> items = Build();
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(Text(items[0]), u"FAXCOVER");
  // The expected positions fit a width of about 17.64 a character with the fraction dropped: eight
  // characters take 141, and 1750 - 141 = 1609. Five take 88 and three take 52.
  EXPECT_EQ(items[0].x, 1609);
  EXPECT_EQ(items[0].y, 518);
  EXPECT_EQ(items[1].x, 1397 - 88) << "the date's own edge in the first variant";
  sender_.layoutVariant = 1;
  items = Build();
  EXPECT_EQ(Text(items[0]), u"FAX");
  EXPECT_EQ(items[0].x, 1750 - 52);
  EXPECT_EQ(items[1].x, 1715 - 88);
}

TEST_F(FaxCoverText, TheCommentWrapsIntoLinesOfFortyBytesAndKeepsSixteen) {
  SetText(recipient_.sharedBlock, std::u16string(90, u'c'));
  std::vector<CoverSheetTextItem> items = Build();
  std::vector<const CoverSheetTextItem*> lines = At(items, 680);
  ASSERT_EQ(lines.size(), 3u);
  const WORD ys[] = {1744, 1793, 1842};
  const size_t lengths[] = {40, 40, 10};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]->y, ys[i]);
    EXPECT_EQ(Text(*lines[i]).size(), lengths[i]);
    EXPECT_EQ(lines[i]->size, 110);
  }
  // Each of these lines is far below forty bytes, so the line breaks alone divide them. The
  // sixteenth ends in 'a' + 15 = 'p'.
  std::u16string twenty;
  for (int i = 0; i < 20; ++i) twenty += u"line " + std::u16string(1, char16_t(u'a' + i)) + u"...\r\n";
  SetText(recipient_.sharedBlock, twenty);
  items = Build();
  // Build has replaced the items, so the earlier pointers are stale and must be fetched again.
  lines = At(items, 680);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(Text(*lines[15]), u"line p...");
  EXPECT_EQ(lines[15]->y, 1744 + 15 * 49);
}

TEST_F(FaxCoverText, OneSheetForAllRecipientsShowsOnlyTheHeadingAndTheBroadcastName) {
  strings_.texts = {{1776, u"To"}, {1778, u"Fax"}, {1770, u"Urgent"}, {1772, u"Private"}};
  SetText(recipient_.name, u"Ann");
  SetText(recipient_.detail, u"Sales");
  SetText(recipient_.number, u"0355501234");
  SetText(sender_.broadcastName, u"Everyone");
  sender_.recipientMark = sender_.detailMark = 1;
  std::vector<std::u16string> texts;
  for (const CoverSheetTextItem& item : Build()) texts.push_back(item.text);
  EXPECT_EQ(texts,
            (std::vector<std::u16string>{u"To", u"Ann", u"Urgent", u"Sales", u"Private", u"Fax", u"0355501234"}));
  // Name, detail, number and both marks stay set, so their absence below comes from this flag
  // alone.
  sender_.broadcast = 1;
  texts.clear();
  for (const CoverSheetTextItem& item : Build()) texts.push_back(item.text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"To", u"Everyone"}));
  sender_.broadcast = 0;
  sender_.numberPrefixOn = 1;
  recipient_.numberKind = 2;
  const std::vector<CoverSheetTextItem> items = Build();
  EXPECT_EQ(Text(items.back()), u"T:0355501234");
  recipient_.noNumber = 1;
  EXPECT_EQ(Build().size(), items.size() - 2) << "no number and no number label";
}

TEST_F(FaxCoverText, SplittingEndsLinesAtTheirByteLimitAndAtLineBreaks) {
  // A break pair ends one line, two in a row keep an empty line between them, and a final one adds
  // nothing. Text beyond the line limit is dropped and the call still succeeds.
  const struct {
    std::u16string text;
    WORD perLine;
    WORD lines;
    std::vector<std::u16string> expected;
  } cases[] = {
      {u"abcdefg", 3, 5, {u"abc", u"def", u"g"}},
      {u"ab\r\ncd", 40, 5, {u"ab", u"cd"}},
      {u"ab\r\n\r\ncd\r\n", 40, 5, {u"ab", u"", u"cd"}},
      {u"abcdefg", 3, 2, {u"abc", u"def"}},
      {u"", 3, 2, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> lines;
    EXPECT_TRUE(SplitCoverSheetText(c.text, c.perLine, c.lines, lines));
    EXPECT_EQ(lines, c.expected);
  }
}

TEST_F(FaxCoverText, ARecipientIsTakenOnlyWhereItsCountAndItsBytesBothReach) {
  // The number held is the smaller of the stated count and the records that fit whole: a count of
  // 50 over three records gives 3, and one byte trimmed from the third gives 2.
  const struct {
    WORD count;
    size_t records;
    size_t trim;
    WORD held;
  } cases[] = {{3, 3, 0, 3}, {50, 3, 0, 3}, {2, 3, 0, 2}, {3, 3, 1, 2}, {0, 3, 0, 0}};
  for (const auto& c : cases) {
    std::vector<BYTE> block = qvtest::FaxRecipientsBlock(c.count, c.records);
    block.resize(block.size() - c.trim);
    EXPECT_EQ(CountFaxRecipients(block.data(), block.size()), c.held);
    for (WORD index = 0; index < 5; ++index) {
      FaxRecipientRecord record{};
      ASSERT_EQ(GetFaxRecipient(block.data(), block.size(), index, record), index < c.held) << c.count << " " << index;
      if (index >= c.held) continue;
      EXPECT_EQ(std::u16string(record.name), u"Recipient " + std::u16string(1, char16_t(u'A' + index)));
      EXPECT_EQ(std::u16string(record.sharedLine), u"Quarterly");
    }
  }
  FaxRecipientRecord record{};
  // One byte short of where the records begin, the block must be refused for its size, whatever
  // its 0xFF bytes would say as a count.
  const std::vector<BYTE> shortBlock(kFaxRecipientsOffset - 1, 0xFF);
  EXPECT_FALSE(GetFaxRecipient(shortBlock.data(), shortBlock.size(), 0, record));
  EXPECT_FALSE(GetFaxRecipient(nullptr, 0, 0, record));
}

}  // namespace
}  // namespace Qvpf
