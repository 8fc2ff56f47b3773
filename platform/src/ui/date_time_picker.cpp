// The date-time picker: a SYSTEMTIME shown in the fields of a format, with
// an inner up-down window whose arrows step the selected field.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <win/commctrl.h>
#include <win/winbase.h>

#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Shows and edits a SYSTEMTIME through a format, which ParseFormat splits into pieces that Paint
// draws side by side. DateTimePickerProc keeps a DateTimeState per window and sends keys and the
// inner window's arrows to the selected piece. Those edits compute a new time in WithField and
// store it through Change, which repaints and notifies the parent; DTM_SETSYSTEMTIME stores
// without notifying. The stored time must have a real month and day, because the name and day
// tables are indexed by them; WM_CREATE therefore fills it before anything is drawn.
enum class Unit { kNone, kDay, kWeekday, kMonth, kYear, kHour12, kHour24, kMinute, kSecond, kHalfDay };

// A piece of the format: a field of the time, or text shown as it stands.
struct Piece {
  Unit unit = Unit::kNone;
  int width = 0;  // how many letters the format gave the field
  std::u16string literal;
};

struct Letter {
  char16_t letter;
  Unit unit;
};
constexpr Letter kLetters[] = {{u'd', Unit::kDay},    {u'M', Unit::kMonth},  {u'y', Unit::kYear},
                               {u'h', Unit::kHour12}, {u'H', Unit::kHour24}, {u'm', Unit::kMinute},
                               {u's', Unit::kSecond}, {u't', Unit::kHalfDay}};

Unit UnitOf(char16_t c) {
  for (const Letter& l : kLetters)
    if (l.letter == c) return l.unit;
  return Unit::kNone;
}

void AddLiteral(std::vector<Piece>& pieces, std::u16string_view text) {
  // Adjacent literal text is merged into one piece, so a new piece starts only after a field or at
  // the beginning.
  if (pieces.empty() || pieces.back().unit != Unit::kNone) pieces.push_back({});
  pieces.back().literal += text;
}

// Splits the format into fields and literals: "h:mm tt" becomes a 1-letter hour, ":", a 2-letter
// minute, " " and a 2-letter half-day.
std::vector<Piece> ParseFormat(std::u16string_view format) {
  std::vector<Piece> pieces;
  for (size_t i = 0; i < format.size();) {
    const char16_t c = format[i];
    if (c == u'\'') {
      // Quoted text; a doubled quote inside or outside stands for one quote.
      size_t end = i + 1;
      std::u16string text;
      // Collects up to the closing quote, so 'o''clock' yields o'clock. An unclosed quote takes
      // the rest of the format.
      while (end < format.size()) {
        if (format[end] == u'\'' && end + 1 < format.size() && format[end + 1] == u'\'') {
          text += u'\'';
          end += 2;
        } else if (format[end] == u'\'') {
          break;
        } else {
          text += format[end++];
        }
      }
      // An empty quoted pair is the doubled quote outside quoted text and yields one quote
      // character.
      AddLiteral(pieces, i + 1 == end && end < format.size() ? u"'" : std::u16string_view(text));
      i = end + 1;
      continue;
    }
    const Unit unit = UnitOf(c);
    if (unit == Unit::kNone) {
      AddLiteral(pieces, format.substr(i, 1));
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    // One or two d's are the day number, three or more the weekday name.
    pieces.push_back({unit == Unit::kDay && run >= 3 ? Unit::kWeekday : unit, static_cast<int>(run), {}});
    i += run;
  }
  return pieces;
}

std::u16string DefaultFormat(DWORD style) {
  // DTS_TIMEFORMAT has more than one bit, so the whole mask is compared; a single shared bit must
  // not select the time format.
  if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return u"h:mm:ss tt";
  if (style & DTS_LONGDATEFORMAT) return u"dddd, MMMM d, yyyy";
  return u"M/d/yyyy";
}

constexpr std::array<const char16_t*, 7> kWeekdays = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                      u"Thursday", u"Friday", u"Saturday"};
constexpr std::array<const char16_t*, 12> kMonths = {u"January",   u"February", u"March",    u"April",
                                                     u"May",       u"June",     u"July",     u"August",
                                                     u"September", u"October",  u"November", u"December"};

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
int DaysIn(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// 0 for Sunday (Sakamoto's rule).
int WeekdayOf(int year, int month, int day) {
  constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year. For 1 March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 =
  // 5, Friday.
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

// The month is tested before DaysIn uses it as an index. The weekday is not tested, since it is
// recomputed from the date.
bool IsValid(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysIn(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
         t.wMilliseconds < 1000;
}

// Pads with zeros but never cuts: 7 at width 2 is "07", while 2024 would stay four digits, so a
// short year is reduced before the call.
std::u16string Digits(int value, int width) {
  std::u16string text;
  for (char c : std::to_string(value)) text += static_cast<char16_t>(c);
  while (static_cast<int>(text.size()) < width) text.insert(text.begin(), u'0');
  return text;
}

std::u16string FieldText(const Piece& piece, const SYSTEMTIME& t) {
  // Number fields pad to two digits at most, however many letters the format has.
  const int two = std::min(piece.width, 2);
  switch (piece.unit) {
    case Unit::kNone: return piece.literal;
    case Unit::kDay: return Digits(t.wDay, two);
    case Unit::kWeekday: {
      const std::u16string name = kWeekdays[WeekdayOf(t.wYear, t.wMonth, t.wDay)];
      return piece.width == 3 ? name.substr(0, 3) : name;
    }
    case Unit::kMonth: {
      if (piece.width <= 2) return Digits(t.wMonth, two);
      const std::u16string name = kMonths[t.wMonth - 1];
      return piece.width == 3 ? name.substr(0, 3) : name;
    }
    case Unit::kYear: return piece.width <= 2 ? Digits(t.wYear % 100, 2) : Digits(t.wYear, 4);
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    case Unit::kHour12: return Digits(t.wHour % 12 == 0 ? 12 : t.wHour % 12, two);
    case Unit::kHour24: return Digits(t.wHour, two);
    case Unit::kMinute: return Digits(t.wMinute, two);
    case Unit::kSecond: return Digits(t.wSecond, two);
    case Unit::kHalfDay: return std::u16string(t.wHour < 12 ? u"AM" : u"PM").substr(0, piece.width == 1 ? 1 : 2);
  }
  return u"";
}

class DateTimeState : public ControlState {
 public:
  SYSTEMTIME time{};
  // While set, the fields are left blank but the time is kept, and a later step starts from it.
  bool none = false;
  std::vector<Piece> pieces;
  // Equal to the number of pieces when the format has no editable field; users of it check for
  // that.
  size_t selected = 0;  // the piece the arrows change
  // -1 when the next digit begins a new number.
  int typed = -1;       // the digits typed into the selected field so far
  bool focused = false;
  HWND inner = nullptr;  // the up-down window
};

// The weekday follows from the date, so it can be neither selected nor edited.
bool IsField(const Piece& piece) { return piece.unit != Unit::kNone && piece.unit != Unit::kWeekday; }

void SelectFirstField(DateTimeState& state) {
  const auto field = std::find_if(state.pieces.begin(), state.pieces.end(), IsField);
  state.selected = static_cast<size_t>(field - state.pieces.begin());
  state.typed = -1;
}

void SetFormat(HWND picker, DateTimeState& state, std::u16string_view format) {
  // The default format is a temporary that lives until the end of this statement. That is long
  // enough because the pieces hold copies of their text.
  state.pieces = ParseFormat(format.empty() ? std::u16string_view(DefaultFormat(StyleOf(picker))) : format);
  SelectFirstField(state);
  InvalidateRect(picker, nullptr, TRUE);
}

void Notify(HWND picker, const DateTimeState& state) {
  NMDATETIMECHANGE change{};
  change.dwFlags = state.none ? GDT_NONE : GDT_VALID;
  change.st = state.time;
  NotifyParent(picker, &change.nmhdr, DTN_DATETIMECHANGE);
}

int Wrap(int value, int low, int high) {
  // The second remainder is for values below the range, where the first is negative: 0 in 1 to 12
  // gives -1, then 11, and so month 12.
  const int span = high - low + 1;
  return low + ((value - low) % span + span) % span;
}

// The time with the selected field set to `value` (wrapped into its range).
SYSTEMTIME WithField(SYSTEMTIME t, Unit unit, int value) {
  switch (unit) {
    case Unit::kDay: t.wDay = static_cast<WORD>(Wrap(value, 1, DaysIn(t.wYear, t.wMonth))); break;
    case Unit::kMonth: t.wMonth = static_cast<WORD>(Wrap(value, 1, 12)); break;
    // The year stops at its limits instead of wrapping.
    case Unit::kYear: t.wYear = static_cast<WORD>(std::clamp(value, 1601, 9999)); break;
    case Unit::kHour12:
    case Unit::kHour24:
    // All three fields edit the one 24-hour value, so stepping the hour up from 11 AM reaches 12
    // PM.
    case Unit::kHalfDay: t.wHour = static_cast<WORD>(Wrap(value, 0, 23)); break;
    case Unit::kMinute: t.wMinute = static_cast<WORD>(Wrap(value, 0, 59)); break;
    case Unit::kSecond: t.wSecond = static_cast<WORD>(Wrap(value, 0, 59)); break;
    default: break;
  }
  // A new month or year can be too short for the day: 31 January 2024 moved to February becomes
  // the 29th.
  t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
  t.wDayOfWeek = static_cast<WORD>(WeekdayOf(t.wYear, t.wMonth, t.wDay));
  return t;
}

int FieldValue(const SYSTEMTIME& t, Unit unit) {
  switch (unit) {
    case Unit::kDay: return t.wDay;
    case Unit::kMonth: return t.wMonth;
    case Unit::kYear: return t.wYear;
    case Unit::kMinute: return t.wMinute;
    case Unit::kSecond: return t.wSecond;
    default: return t.wHour;
  }
}

void Change(HWND picker, DateTimeState& state, const SYSTEMTIME& to) {
  // SYSTEMTIME is all WORDs without padding, so comparing bytes is exact. Leaving the empty state
  // counts as a change even if the time is the same.
  const bool changed = std::memcmp(&to, &state.time, sizeof to) != 0 || state.none;
  state.time = to;
  state.none = false;
  InvalidateRect(picker, nullptr, TRUE);
  // Notifies last, so a parent that reads the time back in its handler gets the new one.
  if (changed) Notify(picker, state);
}

void StepField(HWND picker, DateTimeState& state, int direction) {
  if (state.selected >= state.pieces.size()) return;
  const Unit unit = state.pieces[state.selected].unit;
  // A half-day step is 12 hours: 15 + 12 = 27 wraps to 3, the same time in the morning.
  const int step = unit == Unit::kHalfDay ? 12 * direction : direction;
  state.typed = -1;
  Change(picker, state, WithField(state.time, unit, FieldValue(state.time, unit) + step));
}

void MoveSelection(DateTimeState& state, int direction) {
  // Stepping left from index 0 wraps the unsigned index to a huge value, which ends the loop. With
  // no field further on, the selection stays where it is.
  for (size_t i = state.selected + direction; i < state.pieces.size(); i += direction)
    if (IsField(state.pieces[i])) {
      state.selected = i;
      break;
    }
  state.typed = -1;
}

void TypeDigit(HWND picker, DateTimeState& state, int digit) {
  if (state.selected >= state.pieces.size()) return;
  const Unit unit = state.pieces[state.selected].unit;
  if (unit == Unit::kHalfDay || unit == Unit::kWeekday) return;
  // Digits build up a number that is applied at each key: on a minute field 4 sets 4, then 5 sets
  // 45. The number has then reached 10, so the next digit starts over.
  state.typed = state.typed < 0 ? digit : state.typed * 10 + digit;
  int value = state.typed;
  // Keeps an afternoon time in the afternoon: 5 typed at 3 PM becomes 17.
  if (unit == Unit::kHour12 && state.time.wHour >= 12) value = value % 12 + 12;
  const SYSTEMTIME to = WithField(state.time, unit, value);
  // A year takes four digits: 2, 0, 2 are each clamped to 1601, and the final 4 gives 2024.
  const int limit = unit == Unit::kYear ? 1000 : 10;
  if (state.typed >= limit) state.typed = -1;  // the field is full: the next digit starts over
  Change(picker, state, to);
}

void Paint(HWND picker, DateTimeState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(picker, &paint);
  RECT client{};
  GetClientRect(picker, &client);
  const bool enabled = IsWindowEnabled(picker);
  FillSolid(dc, client, GetSysColor(enabled ? COLOR_WINDOW : COLOR_3DFACE));
  const RECT inside = DrawEdge3d(dc, client, true);
  LONG x = inside.left + 2;
  const COLORREF text = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  for (size_t i = 0; i < state.pieces.size() && !state.none; ++i) {
    const std::u16string shown = FieldText(state.pieces[i], state.time);
    const LONG width = MeasureControlText(picker, shown).cx;
    const RECT at{x, inside.top, x + width, inside.bottom};
    const bool selected = state.focused && i == state.selected;
    if (selected) FillSolid(dc, at, GetSysColor(COLOR_HIGHLIGHT));
    // DT_NOPREFIX keeps an ampersand in literal text from turning into an underline.
    DrawControlText(dc, picker, shown, at, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                    selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    x += width;
  }
  EndPaint(picker, &paint);
}

void CreateInner(HWND picker, DateTimeState& state) {
  RECT client{};
  GetClientRect(picker, &client);
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  // As a child of the picker, the up-down window sends its UDN_DELTAPOS here, where WM_NOTIFY
  // handles it.
  state.inner = CreateWindowExW(0, UPDOWN_CLASSW, u"", WS_CHILD | WS_VISIBLE, client.right - width, 0, width,
                                client.bottom, picker, nullptr, nullptr, nullptr);
  SendMessageW(state.inner, UDM_SETRANGE32, 0, 1);
}

}  // namespace

LRESULT CALLBACK DateTimePickerProc(HWND picker, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto font = HandleFontMessage(picker, message, wparam, lparam)) return *font;
  auto& state = EnsureState<DateTimeState>(picker);
  switch (message) {
    case WM_CREATE:
      GetLocalTime(&state.time);
      // No field shows milliseconds, so they start at zero.
      state.time.wMilliseconds = 0;
      SetFormat(picker, state, u"");
      CreateInner(picker, state);
      return 0;
    case DTM_GETSYSTEMTIME:
      if (!lparam) return GDT_ERROR;
      if (state.none) return GDT_NONE;
      *reinterpret_cast<SYSTEMTIME*>(lparam) = state.time;
      return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
      if (static_cast<int>(wparam) == GDT_NONE) {
        // The empty state is only accepted with DTS_SHOWNONE.
        if (!(StyleOf(picker) & DTS_SHOWNONE)) return FALSE;
        state.none = true;
      } else {
        const auto* time = reinterpret_cast<const SYSTEMTIME*>(lparam);
        if (static_cast<int>(wparam) != GDT_VALID || !time || !IsValid(*time)) return FALSE;
        state.time = *time;
        // The caller's weekday is ignored and derived from the date.
        state.time.wDayOfWeek = static_cast<WORD>(WeekdayOf(time->wYear, time->wMonth, time->wDay));
        state.none = false;
      }
      // Digits typed so far belonged to the old time, so the next one starts a new number.
      state.typed = -1;
      InvalidateRect(picker, nullptr, TRUE);
      return TRUE;
    }
    case DTM_SETFORMATW: SetFormat(picker, state, WideArg(reinterpret_cast<LPCWSTR>(lparam))); return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header && header->hwndFrom == state.inner && header->code == UDN_DELTAPOS) {
        SetFocus(picker);
        // Just the sign of the delta counts: each click is one step, whatever its size.
        StepField(picker, state, reinterpret_cast<const NMUPDOWN*>(lparam)->iDelta > 0 ? 1 : -1);
        return 1;  // the inner arrows keep no position of their own
      }
      return 0;
    }
    // Without this a dialog would take the arrow keys for moving between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      switch (wparam) {
        case VK_UP: StepField(picker, state, 1); break;
        case VK_DOWN: StepField(picker, state, -1); break;
        case VK_LEFT: MoveSelection(state, -1); break;
        case VK_RIGHT: MoveSelection(state, 1); break;
        default: return 0;
      }
      // MoveSelection does not repaint, so the highlight is refreshed here.
      InvalidateRect(picker, nullptr, TRUE);
      return 0;
    case WM_CHAR:
      if (wparam >= u'0' && wparam <= u'9') TypeDigit(picker, state, static_cast<int>(wparam - u'0'));
      return 0;
    case WM_LBUTTONDOWN: SetFocus(picker); return 0;
    case WM_SETFOCUS:
      state.focused = true;
      InvalidateRect(picker, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      state.typed = -1;
      InvalidateRect(picker, nullptr, TRUE);
      return 0;
    // Paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(picker, state); return 0;
  }
  return DefWindowProcW(picker, message, wparam, lparam);
}

}  // namespace qvplat::ui
