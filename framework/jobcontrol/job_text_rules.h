// The length and blank rules for the texts a user types for a job (owner,
// account and billing ids, user and mailbox names, comments) before they go
// to the device. Lengths are byte counts of the narrow text, without its
// terminator.
#pragma once

#include <string>
#include <string_view>

#include <win/windows.h>

namespace Qvpf {

// Flags of CheckTextLength and IsBlankText.
constexpr DWORD kTextShiftJisSafeCut = 0x8;   // the cut never leaves half a Shift-JIS character
constexpr DWORD kTextSingleByteChars = 0x10;  // every byte is one character
constexpr DWORD kTextLengthOnly = 0x10000;    // only the maximum is checked
constexpr DWORD kTextCutToMax = 0x20000;      // a longer text is cut to the maximum
constexpr DWORD kTextRejectBlank = 0x40000;   // with any low 16 bit: a blank-only text is refused
constexpr DWORD kTextLowFlagsMask = 0xFFFF;

// What CheckTextLength found wrong.
enum TextLengthStatus : WORD {
  kTextStatusNone = 0,
  kTextStatusBlank = 1,
  kTextStatusTooShort = 2,
  kTextStatusTooLong = 3,
};

constexpr DWORD kBlankText = 0x10000;

// 1 when the text passes, 0 when it is refused (the reason in status, which
// starts at kTextStatusNone). An empty text is always refused. With
// kTextCutToMax a longer text is cut to maxLength bytes in place first.
int CheckTextLength(std::string& text, DWORD flags, WORD minLength, WORD maxLength, WORD& status);

// kBlankText when the text is not empty and holds nothing but spaces (0x20)
// and, unless kTextSingleByteChars is set, Shift-JIS ideographic spaces
// (0x81 0x40); else 0.
DWORD IsBlankText(std::string_view text, DWORD flags);

// Shift-JIS lead bytes: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsShiftJisLeadByte(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace Qvpf
