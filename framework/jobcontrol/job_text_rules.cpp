// The length and blank rules for the texts a user types for a job (owner,
// account and billing ids, user and mailbox names, comments) before they go to
// the device.
#include "framework/jobcontrol/job_text_rules.h"

namespace Qvpf {

namespace {

constexpr char kSpace = 0x20;
constexpr BYTE kIdeographicSpaceLead = 0x81;
constexpr BYTE kIdeographicSpaceTrail = 0x40;

// Cuts the text to at most max bytes; a Shift-JIS-safe cut also drops a lead
// byte whose trail byte the cut removed.
void CutText(std::string& text, WORD maxLength, bool shiftJisSafe) {
  if (text.size() <= maxLength) return;
  size_t end = maxLength;
  if (shiftJisSafe) {
    for (size_t i = 0; i < maxLength; ++i) {
      if (!IsShiftJisLeadByte(static_cast<BYTE>(text[i]))) continue;
      if (i + 1 == maxLength) {
        end = i;
        break;
      }
      ++i;
    }
  }
  text.resize(end);
}

bool IsBlankAt(std::string_view text, size_t& i, bool singleByteChars) {
  const BYTE c = static_cast<BYTE>(text[i]);
  if (singleByteChars || !IsShiftJisLeadByte(c)) {
    ++i;
    return c == kSpace;
  }
  if (i + 1 >= text.size()) return false;
  const BYTE trail = static_cast<BYTE>(text[i + 1]);
  i += 2;
  return c == kIdeographicSpaceLead && trail == kIdeographicSpaceTrail;
}

}  // namespace

int CheckTextLength(std::string& text, DWORD flags, WORD minLength, WORD maxLength, WORD& status) {
  status = kTextStatusNone;
  if (text.empty()) return 0;
  if (flags & kTextLengthOnly) {
    if (text.size() <= maxLength) return 1;
    status = kTextStatusTooLong;
    return 0;
  }
  if (flags & kTextCutToMax) {
    CutText(text, maxLength, flags & kTextShiftJisSafeCut);
    if (text.empty()) return 0;
  }
  if (maxLength > 0 && text.size() > maxLength) {
    status = kTextStatusTooLong;
    return 0;
  }
  if ((flags & kTextLowFlagsMask) && (flags & kTextRejectBlank) && IsBlankText(text, flags) == kBlankText) {
    status = kTextStatusBlank;
    return 0;
  }
  if (minLength > 0 && text.size() < minLength) {
    status = kTextStatusTooShort;
    return 0;
  }
  return 1;
}

DWORD IsBlankText(std::string_view text, DWORD flags) {
  const size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  if (text.empty()) return 0;
  const bool singleByteChars = flags & kTextSingleByteChars;
  for (size_t i = 0; i < text.size();)
    if (!IsBlankAt(text, i, singleByteChars)) return 0;
  return kBlankText;
}

}  // namespace Qvpf
