// The active code pages and their facts.
#include <win/errhandlingapi.h>
#include <win/winnls.h>

#include <algorithm>

#include "base/fail.h"
#include "base/machine_settings.h"
#include "text/code_pages.h"

// Answers questions about code pages from the machine settings and the page table. Calls that take
// a page number go through FindCodePage, so CP_ACP and its kin are resolved first and an unknown
// page fails with ERROR_INVALID_PARAMETER.
UINT GetACP() { return qvplat::AnsiCodePage(); }

UINT GetOEMCP() { return qvplat::OemCodePage(); }

BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo) {
  const qvplat::CodePage* page = qvplat::FindCodePage(CodePage);
  if (!page || !lpCPInfo) return qvplat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  *lpCPInfo = CPINFO{};
  // Ranges fill the array from the front, so the first one tells whether there are any.
  const bool dbcs = page->lead_bytes[0].first != 0;
  lpCPInfo->MaxCharSize = qvplat::IsUtf8(*page) ? 4 : dbcs ? 2 : 1;
  lpCPInfo->DefaultChar[0] = '?';
  BYTE* lead = lpCPInfo->LeadByte;
  // Pairs are packed and the zeroed rest ends the list: page 932 gives 81 9F E0 FC, then zeros.
  for (const qvplat::LeadByteRange& range : page->lead_bytes) {
    if (range.first == 0) break;
    *lead++ = range.first;
    *lead++ = range.last;
  }
  return TRUE;
}

BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  const qvplat::CodePage* page = qvplat::FindCodePage(CodePage);
  if (!page) return qvplat::Fail(ERROR_INVALID_PARAMETER, FALSE);
  return qvplat::IsLeadByte(*page, TestChar) ? TRUE : FALSE;
}

BOOL IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }
