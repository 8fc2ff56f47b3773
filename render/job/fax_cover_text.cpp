// Laying out the cover sheet's texts from the layout tables, split into
// lines by their ANSI bytes.
#include "render/job/fax_cover_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "render/context/ansi_text.h"

namespace Qvpf {

namespace {

// Turns the sender and recipient records into positioned text items for one cover sheet, and reads
// recipient records out of the raw fax block. BuildCoverSheetTexts walks the four layout groups in
// order, adjusts an entry to the sender's variant, asks CoverSheetSources for its text and hands
// text that is not empty to PlaceCoverSheetText. Multi-line entries are split there by ANSI bytes,
// and size, right alignment and baseline are worked out as a line is appended. The group index
// takes part in choosing the text, so the order of the group table matters.
enum EntryKind : WORD {
  kCoverDate = 0,
  kCoverLabel = 1,
  kCoverName = 2,
  kCoverRecipientMark = 3,
  kCoverDetail = 4,
  kCoverDetailMark = 5,
  kCoverNumberOne = 6,
  kCoverNumberLabel = 7,
  kCoverNumber = 8,
  kCoverSharedLine = 9,
  kCoverSharedBlock = 10,
};

// Caps a line whatever the entry asks for: SplitCoverSheetText takes the smaller of this and
// maxBytesPerLine.
constexpr size_t kCoverLineBufferBytes = 128;
// A number longer than this is shrunk to fill 107 millimetres.
constexpr size_t kCoverNumberShrinkBytes = 51;
// 25.4 / 72, the length of one point in millimetres.
constexpr double kCoverMillimetresPerPoint = 0.35277777777777775;

// One entry per variant: the string ids, the x of the date and the entries
// only the first variant has.
struct GroupEntry {
  CoverSheetEntry entry;
  WORD secondStringId;
  WORD secondX;
  bool firstVariantOnly;
};

// The inner braces follow CoverSheetEntry's field order. The first row reads: string 1774, font 1,
// right-aligned, 10 points, right edge at 175.0 mm, 51.8 mm down, one line; the second variant
// shows string 1775 instead at the same x.
constexpr GroupEntry kGroupOne[] = {
    {{kCoverLabel, 1774, 1, 1, 0, 100, 1750, 518, 0, 1, 0}, 1775, 1750, false},
    {{kCoverDate, 0, 1, 1, 0, 100, 1397, 518, 0, 1, 0}, 0, 1715, false},
};
constexpr GroupEntry kGroupTwo[] = {
    {{kCoverLabel, 1776, 1, 0, 0, 110, 350, 680, 0, 1, 0}, 1777, 350, false},
    {{kCoverName, 0, 1, 0, 0, 145, 680, 669, 40, 1, 0}, 0, 680, false},
    {{kCoverRecipientMark, 0, 1, 0, 0, 120, 1708, 676, 0, 1, 0}, 0, 1708, true},
    {{kCoverDetail, 0, 1, 0, 0, 90, 680, 762, 40, 2, 40}, 0, 680, false},
    {{kCoverDetailMark, 0, 1, 1, 0, 90, 1750, 762, 0, 1, 0}, 0, 1750, true},
    {{kCoverNumberLabel, 1778, 1, 0, 0, 90, 350, 870, 0, 1, 0}, 1779, 350, false},
    {{kCoverNumber, 0, 1, 0, 0, 120, 680, 864, 100, 1, 0}, 0, 680, false},
};
// The five detail lines step by 40 from y 1101, so the last one sits at 1261, above the next label
// at 1335. A change of step or line count has to keep that gap.
constexpr GroupEntry kGroupThree[] = {
    {{kCoverLabel, 1780, 1, 0, 0, 110, 350, 1021, 0, 1, 0}, 1781, 350, false},
    {{kCoverName, 0, 1, 0, 0, 145, 680, 1010, 40, 1, 0}, 0, 680, false},
    {{kCoverDetail, 0, 1, 0, 0, 90, 680, 1101, 40, 5, 40}, 0, 680, false},
    {{kCoverLabel, 1782, 1, 0, 0, 90, 350, 1335, 0, 1, 0}, 1783, 350, false},
    {{kCoverNumberOne, 0, 1, 0, 0, 140, 680, 1323, 30, 1, 0}, 0, 680, false},
    {{kCoverLabel, 1784, 1, 0, 0, 90, 350, 1418, 0, 1, 0}, 1785, 350, false},
    {{kCoverNumber, 0, 1, 0, 0, 140, 680, 1406, 30, 1, 0}, 0, 680, false},
};
// Sixteen lines at a step of 49 run from y 1744 to 2479.
constexpr GroupEntry kGroupFour[] = {
    {{kCoverLabel, 1786, 1, 0, 0, 100, 350, 1650, 0, 1, 0}, 1787, 350, false},
    {{kCoverSharedLine, 0, 1, 0, 0, 130, 680, 1640, 40, 1, 0}, 0, 680, false},
    {{kCoverLabel, 1788, 1, 0, 0, 90, 350, 1744, 0, 1, 0}, 1789, 350, false},
    {{kCoverSharedBlock, 0, 1, 0, 0, 110, 680, 1744, 40, 16, 49}, 0, 680, false},
};

struct CoverGroup {
  const GroupEntry* entries;
  size_t count;
};
// TextOf takes index 1 as the recipient's group and reads the sender's fields for names, details
// and numbers in the others, so the groups cannot be reordered without changing it.
constexpr std::array<CoverGroup, 4> kGroups{{{kGroupOne, std::size(kGroupOne)},
                                             {kGroupTwo, std::size(kGroupTwo)},
                                             {kGroupThree, std::size(kGroupThree)},
                                             {kGroupFour, std::size(kGroupFour)}}};

// Stops at the array's end as well as at a zero, so a field filled to its last character without a
// terminator is still read within bounds.
template <size_t N>
std::u16string_view CoverField(const WCHAR (&text)[N]) {
  size_t length = 0;
  while (length < N && text[length] != 0) ++length;
  return {text, length};
}

// Counts bytes, not characters: the layout takes half the font size per byte as the width, which
// makes a double-byte character twice as wide as a single-byte one.
bool CoverAnsiLength(std::u16string_view text, size_t& length) {
  std::string ansi;
  if (!WideToAnsiText(text, ansi)) return false;
  length = ansi.size();
  return true;
}

// What one entry of a group shows, with the sheet's inputs.
class CoverSheetSources {
 public:
  // Keeps references to the records and prefixes, so they must outlive this object.
  CoverSheetSources(const FaxRecipientRecord& recipient, const FaxSenderRecord& sender,
                    const FaxNumberPrefixes& prefixes, CoverSheetStrings strings, void* owner)
      : m_recipient(recipient), m_sender(sender), m_prefixes(prefixes), m_strings(strings), m_owner(owner) {}

  // An empty result makes the caller drop the entry. With one sheet for all recipients, the
  // recipient's name gives way to the broadcast name, and the marks, detail, number and number
  // label come back empty.
  std::u16string TextOf(size_t group, const CoverSheetEntry& entry) const {
    const bool recipientGroup = group == 1;
    const bool oneSheet = m_sender.broadcast == 1;
    const bool noNumber = m_recipient.noNumber == 1 || oneSheet;
    switch (entry.kind) {
      case kCoverLabel: return String(entry.stringId);
      case kCoverDate: return std::u16string(CoverField(m_sender.dateText));
      case kCoverName:
        if (!recipientGroup) return std::u16string(CoverField(m_sender.senderName));
        return std::u16string(oneSheet ? CoverField(m_sender.broadcastName) : CoverField(m_recipient.name));
      case kCoverRecipientMark: return oneSheet ? u"" : MarkText(m_sender.recipientMark, 1770);
      case kCoverDetail:
        if (!recipientGroup) return std::u16string(CoverField(m_sender.senderAddress));
        return oneSheet ? u"" : std::u16string(CoverField(m_recipient.detail));
      case kCoverDetailMark: return oneSheet ? u"" : MarkText(m_sender.detailMark, 1772);
      case kCoverNumberOne: return std::u16string(CoverField(m_sender.senderNumberOne));
      case kCoverNumberLabel: return noNumber ? u"" : String(entry.stringId);
      case kCoverNumber:
        if (!recipientGroup) return std::u16string(CoverField(m_sender.senderNumberTwo));
        return noNumber ? u"" : NumberPrefix() + std::u16string(CoverField(m_recipient.number));
      case kCoverSharedLine: return std::u16string(CoverField(m_recipient.sharedLine));
      case kCoverSharedBlock: return std::u16string(CoverField(m_recipient.sharedBlock));
      default: return {};
    }
  }

 private:
  std::u16string String(WORD id) const { return m_strings ? m_strings(m_owner, id) : std::u16string(); }
  // Mark 1 shows the first of two strings, 2 the second.
  std::u16string MarkText(WORD mark, WORD firstId) const {
    // Mark 2 with first id 1772 gives string 1773; a mark other than 1 or 2 shows nothing.
    return mark == 1 || mark == 2 ? String(static_cast<WORD>(firstId + mark - 1)) : std::u16string();
  }
  // The kind counts only while the sender has prefixes switched on; other kinds leave the number
  // bare.
  std::u16string NumberPrefix() const {
    if (m_sender.numberPrefixOn != 1) return {};
    if (m_recipient.numberKind == 2) return m_prefixes.kindTwo;
    if (m_recipient.numberKind == 1) return m_prefixes.kindOne;
    return {};
  }

  const FaxRecipientRecord& m_recipient;
  const FaxSenderRecord& m_sender;
  const FaxNumberPrefixes& m_prefixes;
  CoverSheetStrings m_strings;
  void* m_owner;
};

// The entry as the sender's variant has it.
CoverSheetEntry VariantEntry(const GroupEntry& groupEntry, bool second) {
  CoverSheetEntry entry = groupEntry.entry;
  if (second) {
    entry.stringId = groupEntry.secondStringId;
    entry.x = groupEntry.secondX;
  }
  return entry;
}

// At half the font size per byte, the result makes the number about 107 mm long. For 60 bytes: 107
// / 60 * 2 is 3.57 mm, or 10.11 points, stored as 101; 60 half-widths of 10.1 points then give
// 106.9 mm.
WORD CoverLineSize(const CoverSheetEntry& entry, size_t ansiLength) {
  if (entry.kind != kCoverNumber || ansiLength <= kCoverNumberShrinkBytes) return entry.size;
  return static_cast<WORD>(107.0 / double(ansiLength) * 2 / kCoverMillimetresPerPoint * 10);
}

// The table's x is the right edge here, and the left edge is found from the estimated width. Ten
// bytes at size 100 take 10 * 25.4 / 72 * 5 = 17.6 mm, so x 1750 becomes 1750 - 176 = 1574. When
// the text cannot be converted, x stays as it is.
WORD CoverLineX(const CoverSheetEntry& entry, WORD size, std::u16string_view line) {
  size_t length = 0;
  if (entry.rightAligned != 1 || !CoverAnsiLength(line, length)) return entry.x;
  const float points = size / 10.0f;
  return static_cast<WORD>(entry.x - static_cast<int>(points * 25.4 / 72 * (double(length) * 0.5) * 10));
}

// Baseline code 2 raises the line by 86 percent of its font size: at size 100 that is 3.03 mm, so
// y drops by 30.
WORD CoverLineY(const CoverSheetEntry& entry, WORD size, WORD offset) {
  const int y = entry.y + offset;
  if (entry.baseline != 2) return static_cast<WORD>(y);
  const float points = size / 10.0f;
  return static_cast<WORD>(y - static_cast<int>(points * 25.4 / 72 * 860 / 1000 * 10));
}

void AppendCoverItem(std::vector<CoverSheetTextItem>& items, const CoverSheetEntry& entry, std::u16string_view line,
                     WORD offset) {
  // Items past the fortieth are dropped silently, so the later groups lose out first.
  if (items.size() >= kCoverSheetMaxItems) return;
  size_t length = 0;
  const WORD size = CoverLineSize(entry, CoverAnsiLength(line, length) ? length : 0);
  CoverSheetTextItem item{};
  item.x = CoverLineX(entry, size, line);
  item.y = CoverLineY(entry, size, offset);
  item.size = size;
  item.font = entry.font;
  // The item was zeroed and has one character more than this limit, so the cut text stays
  // terminated.
  const size_t chars = std::min(line.size(), kCoverSheetTextChars);
  std::memcpy(item.text, line.data(), chars * sizeof(WCHAR));
  items.push_back(item);
}

}  // namespace

// Works on the ANSI bytes and converts each finished line back, because the limit is in bytes. A
// false return leaves the list empty.
bool SplitCoverSheetText(std::u16string_view text, WORD maxBytesPerLine, WORD maxLines,
                         std::vector<std::u16string>& lines) {
  lines.clear();
  std::string ansi;
  if (!WideToAnsiText(text, ansi)) return false;
  const size_t limit = std::min<size_t>(maxBytesPerLine, kCoverLineBufferBytes);
  std::string line;
  // Returns false when splitting must end, either because the line limit is reached or because the
  // line could not be converted back; such a line is not added.
  auto store = [&]() {
    std::u16string wide;
    const bool converted = AnsiToWideText(line, wide);
    if (converted) lines.push_back(std::move(wide));
    line.clear();
    return converted && lines.size() < maxLines;
  };
  for (size_t at = 0; at < ansi.size();) {
    // Tested before the width, so a line that exactly fills the limit and is followed by CR LF is
    // stored once, with no blank line after it.
    if (ansi.compare(at, 2, "\r\n") == 0) {
      if (!store()) return true;
      at += 2;
      continue;
    }
    // A lead byte at the very end of the text has no partner and counts as a single byte.
    const size_t width = IsDBCSLeadByte(BYTE(ansi[at])) && at + 1 < ansi.size() ? 2 : 1;
    if (line.size() + width > limit) {
      if (!store()) return true;
      if (width > limit) return true;  // a character wider than a whole line
    }
    line.append(ansi, at, width);
    at += width;
  }
  // Stores what follows the last break; a text ending in CR LF gets no extra empty line.
  if (!line.empty() && lines.size() < maxLines) store();
  return true;
}

void PlaceCoverSheetText(std::u16string_view text, const CoverSheetEntry& entry,
                         std::vector<CoverSheetTextItem>& items) {
  // Single-line entries are placed whole, so their maxBytesPerLine has no effect.
  if (entry.maxLines < 2) {
    AppendCoverItem(items, entry, text, 0);
    return;
  }
  std::vector<std::u16string> lines;
  // The result can be ignored, since a failed split leaves no lines to place.
  SplitCoverSheetText(text, entry.maxBytesPerLine, entry.maxLines, lines);
  WORD offset = 0;
  for (const std::u16string& line : lines) {
    AppendCoverItem(items, entry, line, offset);
    offset = static_cast<WORD>(offset + entry.lineStep);
  }
}

bool BuildCoverSheetTexts(const FaxRecipientRecord& recipient, const FaxSenderRecord& sender,
                          const FaxNumberPrefixes& prefixes, CoverSheetStrings strings, void* owner,
                          std::vector<CoverSheetTextItem>& items) {
  items.clear();
  items.reserve(kCoverSheetMaxItems);
  const CoverSheetSources sources(recipient, sender, prefixes, strings, owner);
  const bool second = sender.layoutVariant != 0;
  for (size_t group = 0; group < kGroups.size(); ++group) {
    for (size_t i = 0; i < kGroups[group].count; ++i) {
      const GroupEntry& groupEntry = kGroups[group].entries[i];
      // Leaves out the two mark entries of the recipient's group.
      if (second && groupEntry.firstVariantOnly) continue;
      const CoverSheetEntry entry = VariantEntry(groupEntry, second);
      const std::u16string text = sources.TextOf(group, entry);
      if (!text.empty()) PlaceCoverSheetText(text, entry, items);
    }
  }
  return true;
}

WORD CountFaxRecipients(const BYTE* block, size_t size) {
  if (!block || size < kFaxRecipientsOffset) return 0;
  WORD count = 0;
  // Copied rather than read through a pointer, as the block need not be aligned for a WORD.
  std::memcpy(&count, block + kFaxRecipientCountOffset, sizeof count);
  // A block of 3000 bytes has room for (3000 - 1442) / 742 = 2 whole records, so a stated count of
  // 5 is cut to 2.
  const size_t whole = (size - kFaxRecipientsOffset) / kFaxRecipientBytes;
  return static_cast<WORD>(std::min<size_t>(count, whole));
}

bool GetFaxRecipient(const BYTE* block, size_t size, WORD index, FaxRecipientRecord& record) {
  if (index >= CountFaxRecipients(block, size)) return false;
  record = {};
  // Fills the record up to sharedLine, which the header asserts to lie at byte 742; the two shared
  // texts then come from the block's fixed part, whose size the count above has already checked.
  std::memcpy(&record, block + kFaxRecipientsOffset + size_t(index) * kFaxRecipientBytes, kFaxRecipientBytes);
  std::memcpy(record.sharedLine, block + kFaxSharedLineOffset, sizeof record.sharedLine);
  std::memcpy(record.sharedBlock, block + kFaxSharedBlockOffset, sizeof record.sharedBlock);
  return true;
}

}  // namespace Qvpf
