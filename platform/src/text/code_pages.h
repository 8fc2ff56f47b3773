// The code pages the layer knows, and how CP_ACP and its kin resolve.
#pragma once

#include <array>

#include <win/types.h>

namespace qvplat {

struct LeadByteRange {
  BYTE first;
  BYTE last;
};

struct CodePage {
  UINT id;
  const char* iconv_name;                   // null for UTF-8, which the layer converts itself
  char16_t unicode_default;                 // what a byte sequence the page does not define becomes
  std::array<LeadByteRange, 3> lead_bytes;  // unused ranges are {0, 0}
};

// The page CP_ACP, CP_OEMCP and CP_THREAD_ACP stand for at this moment, any
// other number as it is.
UINT ResolveCodePage(UINT code_page);
// Null for a page the layer does not know.
const CodePage* FindCodePage(UINT code_page);
bool IsLeadByte(const CodePage& page, BYTE b);
bool IsUtf8(const CodePage& page);

}  // namespace qvplat
