// Dates formatted by the locale's pictures.
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include <win/winbase.h>
#include <win/winnls.h>

#include "base/fail.h"
#include "base/machine_settings.h"
#include "base/string_out.h"

namespace {

using Names7 = std::array<const char16_t*, 7>;
using Names12 = std::array<const char16_t*, 12>;

// One language's names, indexed by SYSTEMTIME's fields: days by wDayOfWeek, months by wMonth less
// one. The short names serve a run of three picture letters, the full names longer runs.
struct LanguageNames {
  const char16_t* language;
  Names7 shortDays;  // from Sunday
  Names7 days;
  Names12 shortMonths;
  Names12 months;
};

// Languages without a row of their own write the English names.
constexpr LanguageNames kNames[] = {
    {u"en",
     {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
     {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
     {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
     {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October",
      u"November", u"December"}},
    {u"de",
     {u"So", u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa"},
     {u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag"},
     {u"Jan", u"Feb", u"M\u00e4r", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"},
     {u"Januar", u"Februar", u"M\u00e4rz", u"April", u"Mai", u"Juni", u"Juli", u"August", u"September", u"Oktober",
      u"November", u"Dezember"}},
    {u"fr",
     {u"dim.", u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam."},
     {u"dimanche", u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi"},
     {u"janv.", u"f\u00e9vr.", u"mars", u"avr.", u"mai", u"juin", u"juil.", u"ao\u00fbt", u"sept.", u"oct.", u"nov.",
      u"d\u00e9c."},
     {u"janvier", u"f\u00e9vrier", u"mars", u"avril", u"mai", u"juin", u"juillet", u"ao\u00fbt", u"septembre",
      u"octobre", u"novembre", u"d\u00e9cembre"}},
};

// One locale's pictures. language picks the row of kNames, so several locales can share names; am
// and pm are empty only where the time picture has no marker.
struct LocalePictures {
  LCID lcid;
  const char16_t* language;
  const char16_t* shortDate;
  const char16_t* longDate;
  const char16_t* time;
  const char16_t* am;
  const char16_t* pm;
};

// The locales of GetLocaleInfoW's table.
constexpr LocalePictures kPictures[] = {
    {0x0409, u"en", u"M/d/yyyy", u"dddd, MMMM d, yyyy", u"h:mm:ss tt", u"AM", u"PM"},
    {0x0809, u"en", u"dd/MM/yyyy", u"dd MMMM yyyy", u"HH:mm:ss", u"am", u"pm"},
    {0x1009, u"en", u"yyyy-MM-dd", u"MMMM d, yyyy", u"h:mm:ss tt", u"a.m.", u"p.m."},
    {0x0407, u"de", u"dd.MM.yyyy", u"dddd, d. MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x040C, u"fr", u"dd/MM/yyyy", u"dddd d MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x0410, u"it", u"dd/MM/yyyy", u"dddd d MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x0C0A, u"es", u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"H:mm:ss", u"", u""},
    {0x0413, u"nl", u"d-M-yyyy", u"dddd d MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x0411, u"ja", u"yyyy/MM/dd", u"yyyy'\u5e74'M'\u6708'd'\u65e5'", u"H:mm:ss", u"\u5348\u524d", u"\u5348\u5f8c"},
    {0x0412, u"ko", u"yyyy-MM-dd", u"yyyy'\ub144' M'\uc6d4' d'\uc77c' dddd", u"tt h:mm:ss", u"\uc624\uc804",
     u"\uc624\ud6c4"},
    {0x0804, u"zh", u"yyyy/M/d", u"yyyy'\u5e74'M'\u6708'd'\u65e5'", u"H:mm:ss", u"\u4e0a\u5348", u"\u4e0b\u5348"},
    {0x0404, u"zh", u"yyyy/M/d", u"yyyy'\u5e74'M'\u6708'd'\u65e5'", u"tt hh:mm:ss", u"\u4e0a\u5348", u"\u4e0b\u5348"},
    {0x0416, u"pt", u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"HH:mm:ss", u"", u""},
    {0x0408, u"el", u"d/M/yyyy", u"dddd, d MMMM yyyy", u"h:mm:ss tt", u"\u03c0\u03bc", u"\u03bc\u03bc"},
    {0x0419, u"ru", u"dd.MM.yyyy", u"d MMMM yyyy", u"H:mm:ss", u"", u""},
    {0x0422, u"uk", u"dd.MM.yyyy", u"d MMMM yyyy", u"H:mm:ss", u"", u""},
};

// The two default ids are replaced by the machine's locale before the search. The result points
// into the static table and is null for a locale without a row, the machine's own included.
const LocalePictures* FindPictures(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT) lcid = qvplat::Locale();
  const auto* found = std::find_if(std::begin(kPictures), std::end(kPictures),
                                   [&](const LocalePictures& row) { return row.lcid == lcid; });
  return found == std::end(kPictures) ? nullptr : found;
}

// The first row, English, stands in when no row matches: Italian or Japanese locales get their own
// pictures but English day and month names.
const LanguageNames& NamesOf(const LocalePictures& locale) {
  for (const LanguageNames& names : kNames)
    if (std::u16string_view(names.language) == locale.language) return names;
  return kNames[0];
}

// width is the least number of digits, filled with zeros: 5 with width 2 gives 05. A longer value
// is not cut, so 12 with width 1 gives 12.
std::u16string Number(unsigned value, int width) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*u", width, value);
  return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

// The text of one run of a picture letter, or false for a letter the kind
// of picture does not know.
using Field = bool (*)(const SYSTEMTIME&, const LocalePictures&, size_t run, std::u16string& out);

bool DayField(const SYSTEMTIME& t, const LocalePictures& l, size_t run, std::u16string& out) {
  // One or two letters give the day of the month, three the short weekday, four or more the full
  // one. The remainder keeps a weekday above 6 within the table.
  if (run <= 2)
    out += Number(t.wDay, static_cast<int>(run));
  else
    out += (run == 3 ? NamesOf(l).shortDays : NamesOf(l).days)[t.wDayOfWeek % 7];
  return true;
}

bool MonthField(const SYSTEMTIME& t, const LocalePictures& l, size_t run, std::u16string& out) {
  // Turns months 1 to 12 into indexes 0 to 11 without going below zero: 1 gives 12 % 12 = 0, 12
  // gives 23 % 12 = 11, and a month of 0 wraps to 11.
  const unsigned month = (t.wMonth + 11u) % 12u;
  if (run <= 2)
    out += Number(t.wMonth, static_cast<int>(run));
  else
    out += (run == 3 ? NamesOf(l).shortMonths : NamesOf(l).months)[month];
  return true;
}

bool YearField(const SYSTEMTIME& t, const LocalePictures&, size_t run, std::u16string& out) {
  // Up to two letters give the year within its century, three or more the whole year in at least
  // four digits: 2005 gives 5 for y, 05 for yy and 2005 for yyyy.
  out += run <= 2 ? Number(t.wYear % 100, static_cast<int>(run)) : Number(t.wYear, 4);
  return true;
}

bool HourField12(const SYSTEMTIME& t, const LocalePictures&, size_t run, std::u16string& out) {
  // A 12-hour clock has no hour 0: hours 0 and 12 both show as 12, and 13 shows as 1.
  const unsigned hour = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
  out += Number(hour, static_cast<int>(std::min<size_t>(run, 2)));
  return true;
}

bool HourField24(const SYSTEMTIME& t, const LocalePictures&, size_t run, std::u16string& out) {
  // A run of more than two letters counts as two, so HHH at seven in the morning gives 07.
  out += Number(t.wHour, static_cast<int>(std::min<size_t>(run, 2)));
  return true;
}

bool MinuteField(const SYSTEMTIME& t, const LocalePictures&, size_t run, std::u16string& out) {
  out += Number(t.wMinute, static_cast<int>(std::min<size_t>(run, 2)));
  return true;
}

bool SecondField(const SYSTEMTIME& t, const LocalePictures&, size_t run, std::u16string& out) {
  out += Number(t.wSecond, static_cast<int>(std::min<size_t>(run, 2)));
  return true;
}

bool MarkerField(const SYSTEMTIME& t, const LocalePictures& l, size_t run, std::u16string& out) {
  const std::u16string_view marker = t.wHour < 12 ? l.am : l.pm;
  // A single t takes just the first unit of the marker, such as the A of AM; an empty marker adds
  // nothing either way.
  out += run == 1 ? marker.substr(0, 1) : marker;
  return true;
}

// Ties a picture letter to the function that writes it. Dates and times have separate tables, so M
// is a month in a date picture and plain text in a time picture.
struct PictureLetter {
  char16_t letter;
  Field field;
};
constexpr PictureLetter kDateLetters[] = {{u'd', DayField}, {u'M', MonthField}, {u'y', YearField}};
constexpr PictureLetter kTimeLetters[] = {
    {u'h', HourField12}, {u'H', HourField24}, {u'm', MinuteField}, {u's', SecondField}, {u't', MarkerField}};

// Works from left to right, taking a quoted text or a run of one repeated unit at a time. For 5
// March 2024 in English, d' de 'MMMM is read as d, the quoted text and MMMM, and gives 5 de March.
template <size_t N>
std::u16string Expand(std::u16string_view picture, const SYSTEMTIME& t, const LocalePictures& locale,
                      const PictureLetter (&letters)[N]) {
  std::u16string out;
  for (size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      const size_t end = picture.find(u'\'', i + 1);
      // Quoted text is copied without its quotes; if the closing one is missing, it runs to the
      // end of the picture.
      out += picture.substr(i + 1, (end == picture.npos ? picture.size() : end) - i - 1);
      i = end == picture.npos ? picture.size() : end + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    const auto* letter =
        std::find_if(std::begin(letters), std::end(letters), [&](const PictureLetter& l) { return l.letter == c; });
    // Units without an entry, such as separators, are copied as they stand, as many as the run
    // holds.
    if (letter == std::end(letters))
      out.append(run, c);
    else
      letter->field(t, locale, run, out);
    i += run;
  }
  return out;
}

// Drops the seconds and the separator before them from a time picture.
std::u16string WithoutSeconds(std::u16string_view picture) {
  std::u16string out(picture);
  const size_t s = out.find(u's');
  if (s == out.npos) return out;
  // Steps back to just after the nearest m, so that the separator goes with the seconds and the
  // minutes stay: h:mm:ss tt becomes h:mm tt.
  size_t start = s;
  while (start > 0 && out[start - 1] != u'm') --start;
  size_t end = s;
  while (end < out.size() && out[end] == u's') ++end;
  out.erase(start, end - start);
  return out;
}

SYSTEMTIME TimeOrNow(const SYSTEMTIME* given) {
  SYSTEMTIME now{};
  if (given) return *given;
  GetLocalTime(&now);
  return now;
}

}  // namespace

int GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat, LPWSTR lpDateStr,
                   int cchDate) {
  const LocalePictures* locale = FindPictures(Locale);
  // A null buffer is accepted only with a size of 0.
  if (!locale || cchDate < 0 || (cchDate > 0 && !lpDateStr)) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  // These flags choose among the locale's own pictures, so they contradict a picture given by the
  // caller.
  if (lpFormat && (dwFlags & (DATE_SHORTDATE | DATE_LONGDATE))) return qvplat::Fail(ERROR_INVALID_FLAGS, 0);
  const std::u16string_view picture =
      lpFormat ? lpFormat : (dwFlags & DATE_LONGDATE ? locale->longDate : locale->shortDate);
  return qvplat::ReturnLocaleText(Expand(picture, TimeOrNow(lpDate), *locale, kDateLetters), lpDateStr, cchDate);
}

int GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat, LPWSTR lpTimeStr,
                   int cchTime) {
  const LocalePictures* locale = FindPictures(Locale);
  if (!locale || cchTime < 0 || (cchTime > 0 && !lpTimeStr)) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  std::u16string picture(lpFormat ? lpFormat : locale->time);
  // Applies to a picture given by the caller as well as to the locale's own.
  if (dwFlags & TIME_NOSECONDS) picture = WithoutSeconds(picture);
  return qvplat::ReturnLocaleText(Expand(picture, TimeOrNow(lpTime), *locale, kTimeLetters), lpTimeStr, cchTime);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION information) {
  if (!information) return qvplat::Fail(ERROR_INVALID_PARAMETER, TIME_ZONE_ID_INVALID);
  *information = {};
  std::string name;
  if (auto fixed = qvplat::FixedClockNow()) {
    const LONG bias = fixed->local_bias_minutes;
    // Windows counts Bias as UTC minus local time, the reverse of local_bias_minutes: a value of
    // 60 gives a Bias of -60 and the name UTC+01:00.
    information->Bias = -bias;
    if (bias != 0) {
      char text[16];
      const LONG minutes = bias < 0 ? -bias : bias;
      std::snprintf(text, sizeof text, "UTC%c%02d:%02d", bias < 0 ? '-' : '+', static_cast<int>(minutes / 60),
                    static_cast<int>(minutes % 60));
      name = text;
    } else {
      name = "UTC";
    }
  } else {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC and already includes any daylight saving in force, so
    // Bias is the whole present offset: 7200 gives -120.
    information->Bias = static_cast<LONG>(-local.tm_gmtoff / 60);
    name = local.tm_zone ? local.tm_zone : "UTC";
  }
  // At most 31 units are copied, which leaves the last of the 32, zeroed above, as the terminator.
  const size_t length = std::min<size_t>(name.size(), 31);
  std::copy_n(name.begin(), length, information->StandardName);
  std::copy_n(name.begin(), length, information->DaylightName);
  // No separate daylight period is reported, since Bias already holds the full offset.
  return TIME_ZONE_ID_UNKNOWN;
}
