// Locale information: the fields of a locale and the preferred UI languages.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include <win/winbase.h>
#include <win/winnls.h>

#include "base/fail.h"
#include "base/machine_settings.h"
#include "base/string_out.h"

namespace {

// Answers locale queries from a fixed table of locales, not from the machine's own locale data. A
// query finds its row by LCID, with the two default ids standing for the platform's current
// locale, and then looks the field up among the number fields or, failing that, the text fields.
// Each field entry carries a function that derives its value from the row, so a new field needs
// only a new entry. The list of preferred UI languages takes its name form from the same rows. The
// tables are constant, so searching them needs no lock.
struct LocaleFacts {
  LCID lcid;
  DWORD country;  // the international dialling code
  DWORD measure;  // 0 metric, 1 US
  DWORD ansi_page;
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* language;  // ISO 639
  const char16_t* region;    // ISO 3166
};

constexpr LocaleFacts kLocales[] = {
    {0x0409, 1, 1, 1252, u".", u",", u"en", u"US"},       {0x0809, 44, 0, 1252, u".", u",", u"en", u"GB"},
    {0x1009, 2, 0, 1252, u".", u",", u"en", u"CA"},       {0x0407, 49, 0, 1252, u",", u".", u"de", u"DE"},
    {0x040C, 33, 0, 1252, u",", u"\u00a0", u"fr", u"FR"}, {0x0410, 39, 0, 1252, u",", u".", u"it", u"IT"},
    {0x0C0A, 34, 0, 1252, u",", u".", u"es", u"ES"},      {0x0413, 31, 0, 1252, u",", u".", u"nl", u"NL"},
    {0x0411, 81, 0, 932, u".", u",", u"ja", u"JP"},       {0x0412, 82, 0, 949, u".", u",", u"ko", u"KR"},
    {0x0804, 86, 0, 936, u".", u",", u"zh", u"CN"},       {0x0404, 886, 0, 950, u".", u",", u"zh", u"TW"},
    {0x0416, 55, 0, 1252, u",", u".", u"pt", u"BR"},      {0x0408, 30, 0, 1253, u",", u".", u"el", u"GR"},
    {0x0419, 7, 0, 1251, u",", u"\u00a0", u"ru", u"RU"},  {0x0422, 380, 0, 1251, u",", u"\u00a0", u"uk", u"UA"},
};

// The two default ids are replaced before the search because no row carries them. Null means the
// table lacks the locale.
const LocaleFacts* FindLocale(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT) lcid = qvplat::Locale();
  for (const auto& facts : kLocales)
    if (facts.lcid == lcid) return &facts;
  return nullptr;
}

bool LetterRegion(const LocaleFacts& f) {
  const std::u16string region(f.region);
  return region == u"US" || region == u"CA";
}

// The order of a short date's parts: 0 month, day, year; 1 day, month,
// year; 2 year, month, day (as the table's short-date pictures write them).
DWORD DateOrder(const LocaleFacts& f) {
  // Regions not named here fall through to 1, so a new row whose dates start with the month or the
  // year needs its region added.
  const std::u16string region(f.region);
  if (region == u"US") return 0;
  for (const char16_t* yearFirst : {u"CA", u"JP", u"KR", u"CN", u"TW"})
    if (region == yearFirst) return 2;
  return 1;
}

std::u16string Name(const LocaleFacts& f) { return std::u16string(f.language) + u"-" + f.region; }

// Fills from the last digit back, so short values keep their leading zeros and bits above the low
// 16 are dropped: 0x040C gives "040c".
std::u16string Hex4(DWORD value) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text(4, u'0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 0xF];
  return text;
}

// A number's text: decimal, as the system writes these fields.
std::u16string DecimalText(DWORD value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// A number field and its text form: the language is written as four
// hexadecimal digits ("0407"), the others in decimal.
struct NumberField {
  DWORD type;
  DWORD (*value)(const LocaleFacts&);
  std::u16string (*text)(DWORD);
};
constexpr NumberField kNumberFields[] = {
    {LOCALE_ILANGUAGE, [](const LocaleFacts& f) { return static_cast<DWORD>(f.lcid & 0xFFFF); }, Hex4},
    {LOCALE_ICOUNTRY, [](const LocaleFacts& f) { return f.country; }, DecimalText},
    {LOCALE_IMEASURE, [](const LocaleFacts& f) { return f.measure; }, DecimalText},
    {LOCALE_IDEFAULTANSICODEPAGE, [](const LocaleFacts& f) { return f.ansi_page; }, DecimalText},
    // Letter paper in the United States and Canada, A4 everywhere else in the table.
    {LOCALE_IPAPERSIZE, [](const LocaleFacts& f) { return LetterRegion(f) ? 1u : 9u; }, DecimalText},
    {LOCALE_IDATE, DateOrder, DecimalText},
};

struct TextField {
  DWORD type;
  std::u16string (*text)(const LocaleFacts&);
};
constexpr TextField kTextFields[] = {
    {LOCALE_SDECIMAL, [](const LocaleFacts& f) { return std::u16string(f.decimal); }},
    {LOCALE_STHOUSAND, [](const LocaleFacts& f) { return std::u16string(f.thousand); }},
    {LOCALE_SISO639LANGNAME, [](const LocaleFacts& f) { return std::u16string(f.language); }},
    {LOCALE_SISO3166CTRYNAME, [](const LocaleFacts& f) { return std::u16string(f.region); }},
    {LOCALE_SNAME, Name},
};

template <typename Table>
auto* FindField(const Table& table, DWORD type) {
  auto it = std::find_if(std::begin(table), std::end(table), [&](const auto& field) { return field.type == type; });
  return it == std::end(table) ? nullptr : &*it;
}

}  // namespace

int GetLocaleInfoW(LCID Locale, DWORD LCType, LPWSTR lpLCData, int cchData) {
  if (cchData < 0 || (cchData > 0 && !lpLCData)) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  const LocaleFacts* facts = FindLocale(Locale);
  if (!facts) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  // The flags are cleared so the type can equal a table entry; LCType keeps them for the tests
  // below.
  const DWORD type = LCType & ~static_cast<DWORD>(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  if (const auto* number = FindField(kNumberFields, type)) {
    const DWORD value = number->value(*facts);
    if (!(LCType & LOCALE_RETURN_NUMBER)) return qvplat::ReturnLocaleText(number->text(value), lpLCData, cchData);
    // The number is stored as raw bytes in a buffer counted in 16-bit units, so a 4-byte DWORD
    // takes 2. memcpy is used because the buffer need not be aligned for a DWORD.
    constexpr int kUnits = sizeof(DWORD) / sizeof(WCHAR);
    if (cchData == 0) return kUnits;
    if (cchData < kUnits) return qvplat::Fail(ERROR_INSUFFICIENT_BUFFER, 0);
    std::memcpy(lpLCData, &value, sizeof value);
    return kUnits;
  }
  const auto* text = FindField(kTextFields, type);
  // A text field has no number form, so asking for one fails like an unknown type.
  if (!text || (LCType & LOCALE_RETURN_NUMBER)) return qvplat::Fail(ERROR_INVALID_FLAGS, 0);
  return qvplat::ReturnLocaleText(text->text(*facts), lpLCData, cchData);
}

BOOL GetUserPreferredUILanguages(DWORD flags, ULONG* language_count, WCHAR* languages, ULONG* buffer_size) {
  if (!language_count || !buffer_size || (flags != MUI_LANGUAGE_NAME && flags != MUI_LANGUAGE_ID)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LCID lcid = qvplat::Locale();
  const LocaleFacts* facts = FindLocale(lcid);
  // For a locale outside the table the name form falls back to en-US, while the id form still
  // writes that locale's own number.
  std::u16string list = flags == MUI_LANGUAGE_ID ? Hex4(lcid & 0xFFFF) : (facts ? Name(*facts) : u"en-US");
  // One null ends the language and the second ends the list, and both count in the size: "en-US"
  // needs 7 units, "0409" needs 6.
  list.append(2, u'\0');
  const ULONG needed = static_cast<ULONG>(list.size());
  *language_count = 1;
  if (!languages) {
    *buffer_size = needed;
    return TRUE;
  }
  // buffer_size is read as the room available, then set to the needed size whether the copy
  // happens or not, so a caller can retry with it.
  if (*buffer_size < needed) {
    *buffer_size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::copy(list.begin(), list.end(), languages);
  *buffer_size = needed;
  return TRUE;
}
