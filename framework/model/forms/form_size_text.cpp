// Texts of paper sizes and the checksum of a form name, for the forms and paper
// features and the forms pages.
#include "framework/model/forms/form_size_text.h"

#include <array>
#include <vector>

#include "framework/description/cdxd_singleton.h"
#include "framework/description/dxd_access.h"
#include "framework/description/resource_handler.h"

namespace Qvpf {

namespace {

// Turns a form's name and size into display text, and a name's bytes into a 16-bit check value.
// For the text, the user's locale picks metric or inch wording, each side is converted to tenths
// and rendered by FormatTenths, and FormatInserts puts name, width and length into a loaded
// pattern. The check value is separate from that path and runs over a table built at compile time.
constexpr UINT kMetricFormPattern = 50126;
constexpr UINT kInchFormPattern = 50127;
constexpr UINT kTenthsPattern = 50128;
constexpr DWORD kFormatFromString = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING;

// Entry i is what eight shifts make of i placed in the top byte: for i = 1, seven shifts reach
// 0x8000 and the eighth leaves 0x1021. Bits pushed above the sixteenth are dropped by the cast.
constexpr std::array<WORD, 256> MakeCrcTable() {
  std::array<WORD, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i << 8;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x8000) ? (r << 1) ^ 0x1021 : r << 1;
    table[i] = static_cast<WORD>(r);
  }
  return table;
}

constexpr std::array<WORD, 256> kCrcTable = MakeCrcTable();

BYTE ReverseBits(BYTE b) {
  BYTE reversed = 0;
  for (int bit = 0; bit < 8; ++bit) reversed = static_cast<BYTE>(reversed | (((b >> bit) & 1) << (7 - bit)));
  return reversed;
}

std::u16string Decimal(unsigned value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// LOCALE_IMEASURE reads "0" for metric; a failed query answers false and so selects inches.
bool UserMeasuresInMetric() {
  WCHAR measure[8] = {};
  if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 8)) return false;
  return std::u16string(measure) == u"0";
}

}  // namespace

std::u16string FormatInserts(const std::u16string& pattern, const std::vector<std::u16string>& inserts) {
  if (pattern.empty()) return {};
  std::vector<DWORD_PTR> args;
  for (const std::u16string& insert : inserts) args.push_back(reinterpret_cast<DWORD_PTR>(insert.c_str()));
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores the address of its own buffer here, hence
  // the cast; the text is copied out before LocalFree releases it.
  LPWSTR formatted = nullptr;
  const DWORD length = FormatMessageW(kFormatFromString, pattern.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&formatted), 0,
                                      args.data(), static_cast<DWORD>(args.size()));
  std::u16string text = (length && formatted) ? std::u16string(formatted, length) : std::u16string();
  if (formatted) LocalFree(formatted);
  return text;
}

void FormatTenths(std::u16string& text, IResourceHandler& resources, const std::u16string& modules,
                  const std::u16string& separator, unsigned tenths) {
  if (tenths % 10 == 0) {
    text = Decimal(tenths / 10);
    return;
  }
  std::u16string pattern;
  resources.LoadString(modules, kTenthsPattern, pattern);
  // Done on the pattern before formatting, while the "." between the two inserts is still easy to
  // find.
  if (const size_t dot = pattern.find(u'.'); dot != std::u16string::npos) pattern.replace(dot, 1, separator);
  text = FormatInserts(pattern, {Decimal(tenths / 10), Decimal(tenths % 10)});
}

std::u16string& FormatFormDisplayName(std::u16string& text, HANDLE printer, const std::u16string& formName,
                                      const std::u16string& separator, unsigned width, unsigned length) {
  CDeviceDescription_PlugIn* description = FindPrinterDescription(printer);
  if (!description) return text = formName;  // no patterns to put it in
  CResourceHandler resources(description->GetFolder());
  CDXDAccess access(description);
  std::u16string modules;
  GetDefaultResourceDllName(access, "String", modules);

  const bool metric = UserMeasuresInMetric();
  // Metric sizes are cut to whole millimetres, so they never need a tenths digit: 215900 gives
  // 2150 and "215". For inches 215900 becomes 8500 thousandths, then 85 tenths and "8.5"; 210000
  // becomes 8267, then 82 and "8.2".
  const auto toTenths = [metric](unsigned size) {
    return metric ? size / 1000 * 10 : ((size / 100) * 1000 / 254 + 5) / 100;
  };
  std::u16string pattern;
  resources.LoadString(modules, metric ? kMetricFormPattern : kInchFormPattern, pattern);
  std::u16string widthText;
  std::u16string lengthText;
  FormatTenths(widthText, resources, modules, separator, toTenths(width));
  FormatTenths(lengthText, resources, modules, separator, toTenths(length));
  text = FormatInserts(pattern, {formName, widthText, lengthText});
  return text;
}

WORD FormNameCheck(const BYTE* bytes, size_t count) {
  unsigned r = 0;
  // The byte enters at the low end and the lookup uses the byte leaving at the top, so a single
  // 0x01 gives just 0x0080. The mask keeps r >> 8 inside the table.
  for (size_t i = 0; i < count; ++i) r = ((r << 8) ^ kCrcTable[r >> 8] ^ ReverseBits(bytes[i])) & 0xFFFF;
  return static_cast<WORD>(r);
}

}  // namespace Qvpf
