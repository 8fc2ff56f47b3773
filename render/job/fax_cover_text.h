// The texts of the cover sheet the renderer draws in front of a direct fax:
// labels, date, the recipient's name, details and number, the sender's
// name, address and numbers, a subject line and a comment, each placed by
// fixed layout tables in tenths of a millimetre and tenths of a point. The
// recipients block of the job's fax data lives here too.
//
// Errors: bool; a text that cannot be converted adds nothing.
#pragma once

#include <win/windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

// The sender's part of the sheet, filled from device settings.
struct FaxSenderRecord {
  WORD layoutVariant;  // 0 the first table of each group, else the second
  WCHAR dateText[5];
  WORD broadcast;  // 1: one sheet for every recipient
  WCHAR broadcastName[29];
  WORD recipientMark;
  WORD detailMark;
  WORD numberPrefixOn;
  WCHAR senderName[41];
  WCHAR senderAddress[209];
  WCHAR senderNumberOne[31];
  WCHAR senderNumberTwo[31];
};
static_assert(sizeof(FaxSenderRecord) == 702);

// One recipient as the recipients block holds it, then the block's two texts
// shared by every recipient.
struct FaxRecipientRecord {
  WORD noNumber;  // 1 drops the number line and its label
  WCHAR number[129];
  SHORT numberKind;  // 2 or 1 selects a number prefix
  WCHAR name[41];
  WCHAR detail[199];
  WCHAR sharedLine[41];
  WCHAR sharedBlock[671];
};
static_assert(sizeof(FaxRecipientRecord) == 2166 && offsetof(FaxRecipientRecord, sharedLine) == 742);

// The recipients block: a recipient count at byte 16, the two shared texts
// at bytes 18 and 100, one 742-byte record per recipient from byte 1442.
inline constexpr size_t kFaxRecipientCountOffset = 16;
inline constexpr size_t kFaxSharedLineOffset = 18;
inline constexpr size_t kFaxSharedBlockOffset = 100;
inline constexpr size_t kFaxRecipientsOffset = 1442;
inline constexpr size_t kFaxRecipientBytes = 742;

inline constexpr size_t kCoverSheetTextChars = 128;
inline constexpr size_t kCoverSheetMaxItems = 40;

struct CoverSheetTextItem {
  WORD x;     // tenths of a millimetre from the left
  WORD y;     // tenths of a millimetre from the top
  WORD size;  // tenths of a point
  SHORT font;
  WCHAR text[kCoverSheetTextChars + 1];
};
static_assert(sizeof(CoverSheetTextItem) == 266);

// The two number prefixes, for number kinds 2 and 1.
struct FaxNumberPrefixes {
  std::u16string kindTwo;
  std::u16string kindOne;
};

// One entry of a layout table.
struct CoverSheetEntry {
  WORD kind;
  WORD stringId;
  SHORT font;
  WORD rightAligned;
  WORD baseline;
  WORD size;
  WORD x;
  WORD y;
  WORD maxBytesPerLine;
  WORD maxLines;
  WORD lineStep;
};

// The resource strings of the labels; empty when there is none.
using CoverSheetStrings = std::u16string (*)(void* owner, WORD id);

// The items of the sheet from the four layout groups, in order (at most 40).
bool BuildCoverSheetTexts(const FaxRecipientRecord& recipient, const FaxSenderRecord& sender,
                          const FaxNumberPrefixes& prefixes, CoverSheetStrings strings, void* owner,
                          std::vector<CoverSheetTextItem>& items);
// Adds the item or the lines of one entry.
void PlaceCoverSheetText(std::u16string_view text, const CoverSheetEntry& entry,
                         std::vector<CoverSheetTextItem>& items);
// At most maxLines lines of at most maxBytesPerLine ANSI bytes; CR LF ends a
// line and a double-byte character is never split.
bool SplitCoverSheetText(std::u16string_view text, WORD maxBytesPerLine, WORD maxLines,
                         std::vector<std::u16string>& lines);
// Recipient `index` with the block's shared texts; false when the index is
// not below the block's count or its record does not lie within the block.
bool GetFaxRecipient(const BYTE* block, size_t size, WORD index, FaxRecipientRecord& record);
// The number of whole recipient records the block holds up to its count; 0
// for a block shorter than its fixed part.
WORD CountFaxRecipients(const BYTE* block, size_t size);

}  // namespace Qvpf
