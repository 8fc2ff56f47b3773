// The code pages the layer knows, and how CP_ACP and its kin resolve.
#include "text/code_pages.h"

#include <win/winnls.h>

#include "base/machine_settings.h"

namespace qvplat {

namespace {

// Holds the fixed table of code pages and finds entries in it. FindCodePage turns CP_ACP and its
// kin into a real page number, then scans the table; the entry it returns is what IsLeadByte,
// IsUtf8 and the codecs work from. Entries are constants, so the pointers stay valid and are not
// for the caller to free.
constexpr std::array<LeadByteRange, 3> kSingleByte{};
// The bytes 0xA0 to 0xDF between the two ranges are single-byte characters.
constexpr std::array<LeadByteRange, 3> kShiftJisLeads{{{0x81, 0x9F}, {0xE0, 0xFC}}};
constexpr std::array<LeadByteRange, 3> kDbcsLeads{{{0x81, 0xFE}}};
constexpr std::array<LeadByteRange, 3> kJohabLeads{{{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}}};

// Ids must be unique, since the first match wins, and a legacy row needs a name iconv knows.
// Unused lead-byte ranges must come last, because GetCPInfo stops at the first empty one.
constexpr CodePage kPages[] = {
    {CP_UTF8, nullptr, 0xFFFD, kSingleByte}, {932, "CP932", 0x30FB, kShiftJisLeads},
    {936, "CP936", u'?', kDbcsLeads},        {949, "CP949", u'?', kDbcsLeads},
    {950, "CP950", u'?', kDbcsLeads},        {1361, "JOHAB", u'?', kJohabLeads},
    {1250, "CP1250", u'?', kSingleByte},     {1251, "CP1251", u'?', kSingleByte},
    {1252, "CP1252", u'?', kSingleByte},     {1253, "CP1253", u'?', kSingleByte},
    {1254, "CP1254", u'?', kSingleByte},     {1255, "CP1255", u'?', kSingleByte},
    {1256, "CP1256", u'?', kSingleByte},     {1257, "CP1257", u'?', kSingleByte},
    {1258, "CP1258", u'?', kSingleByte},     {874, "CP874", u'?', kSingleByte},
    {437, "CP437", u'?', kSingleByte},       {737, "CP737", u'?', kSingleByte},
    {775, "CP775", u'?', kSingleByte},       {850, "CP850", u'?', kSingleByte},
    {852, "CP852", u'?', kSingleByte},       {855, "CP855", u'?', kSingleByte},
    {857, "CP857", u'?', kSingleByte},       {858, "CP858", u'?', kSingleByte},
    {860, "CP860", u'?', kSingleByte},       {861, "CP861", u'?', kSingleByte},
    {862, "CP862", u'?', kSingleByte},       {863, "CP863", u'?', kSingleByte},
    {864, "CP864", u'?', kSingleByte},       {865, "CP865", u'?', kSingleByte},
    {866, "CP866", u'?', kSingleByte},       {869, "CP869", u'?', kSingleByte},
    {20127, "ASCII", u'?', kSingleByte},     {28591, "ISO-8859-1", u'?', kSingleByte},
};

}  // namespace

UINT ResolveCodePage(UINT code_page) {
  switch (code_page) {
    case CP_ACP:
    case CP_THREAD_ACP: return AnsiCodePage();
    case CP_OEMCP: return OemCodePage();
    // Numbers are not checked here; one without a row in the table makes FindCodePage return null.
    default: return code_page;
  }
}

const CodePage* FindCodePage(UINT code_page) {
  const UINT id = ResolveCodePage(code_page);
  for (const CodePage& page : kPages)
    if (page.id == id) return &page;
  return nullptr;
}

bool IsLeadByte(const CodePage& page, BYTE b) {
  // The test against 0 keeps an unused {0, 0} range from claiming the NUL byte. On page 932, 0x83
  // falls in the first range and is a lead byte, while 0xB1 falls between the two and is not.
  for (const LeadByteRange& range : page.lead_bytes)
    if (range.first != 0 && b >= range.first && b <= range.last) return true;
  return false;
}

bool IsUtf8(const CodePage& page) { return page.id == CP_UTF8; }

}  // namespace qvplat
