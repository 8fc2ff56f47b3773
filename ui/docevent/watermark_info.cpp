// The current watermark as one record, moved between the "wm" settings and
// the code that draws or edits it.
#include "ui/docevent/watermark_info.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <type_traits>
#include <vector>

namespace Qvpf {

namespace {

// Translates the current watermark between the "wm" settings, held as texts and numbers, and the
// fixed WatermarkLayout record. A name's code is its index in the tables here, so a change in
// their order would change what an existing record means. GetWatermarkLayout fills the object's
// own layout setting by setting and hands it out at the end; ComposeWatermarkText goes the other
// way, so its caller fills layout first. The text of a time stamp is not a stored setting but is
// made from the clock while the layout is read.
constexpr std::array<const char*, 3> kTypeNames = {"Text", "Bitmap", "TimeStamp"};
constexpr std::array<const char*, 9> kPositionNames = {"LeftTop", "Top",        "RightTop", "Left",       "Center",
                                                       "Right",   "LeftBottom", "Bottom",   "RightBottom"};
constexpr std::array<const char*, 3> kBorderNames = {"Off", "Circle", "Square"};

// The pieces of a time stamp, in the user's locale.
enum class Stamp { kDate, kTime, kWeekday, kZone };

struct TimeFormat {
  const char* name;
  std::vector<Stamp> pieces;
};

// The index is the format's code, "DateAndTime" 0 to "TimeAndTimeZone" 7, and the pieces are
// written in the order listed.
const std::array<TimeFormat, 8>& TimeFormats() {
  static const std::array<TimeFormat, 8> formats = {{
      {"DateAndTime", {Stamp::kDate, Stamp::kTime}},
      {"Date", {Stamp::kDate}},
      {"Time", {Stamp::kTime}},
      {"WeekdayDateAndTime", {Stamp::kWeekday, Stamp::kDate, Stamp::kTime}},
      {"WeekdayAndDate", {Stamp::kWeekday, Stamp::kDate}},
      {"WeekdayDateTimeAndTimeZone", {Stamp::kWeekday, Stamp::kDate, Stamp::kTime, Stamp::kZone}},
      {"DateTimeAndTimeZone", {Stamp::kDate, Stamp::kTime, Stamp::kZone}},
      {"TimeAndTimeZone", {Stamp::kTime, Stamp::kZone}},
  }};
  return formats;
}

template <size_t N>
std::optional<int32_t> CodeOf(const std::array<const char*, N>& names, std::string_view name) {
  // The whole name must match, case included: among the positions "Top" gives 1 and "top" gives
  // nothing.
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<int32_t>(found - names.begin());
}

template <size_t N>
const char* NameOf(const std::array<const char*, N>& names, int64_t code) {
  // The 64-bit parameter takes both the unsigned type and the signed codes without changing their
  // value. A code outside the table gives null, which ComposeWatermarkText takes as nothing to
  // store.
  return code >= 0 && code < static_cast<int64_t>(N) ? names[static_cast<size_t>(code)] : nullptr;
}

std::optional<int32_t> TimeFormatCode(std::string_view name) {
  const auto& formats = TimeFormats();
  const auto found =
      std::find_if(formats.begin(), formats.end(), [&](const TimeFormat& format) { return format.name == name; });
  if (found == formats.end()) return std::nullopt;
  return static_cast<int32_t>(found - formats.begin());
}

// GetDateFormatW and GetTimeFormatW share this signature, so one helper serves both. A null
// picture means the locale's own format.
std::u16string LocaleText(int (*format)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int), DWORD flags,
                          const SYSTEMTIME& time, LPCWSTR picture) {
  WCHAR text[80] = {};
  // The call answers 0 when it fails, also when the text does not fit the 80 units with its NUL;
  // the piece is then empty.
  if (format(LOCALE_USER_DEFAULT, flags, &time, picture, text, static_cast<int>(std::size(text))) == 0) return {};
  return text;
}

std::u16string StampPiece(Stamp piece, const SYSTEMTIME& local) {
  switch (piece) {
    case Stamp::kDate: return LocaleText(GetDateFormatW, DATE_SHORTDATE, local, nullptr);
    case Stamp::kTime: return LocaleText(GetTimeFormatW, 0, local, nullptr);
    // The picture "ddd" gives the short weekday name. The date style flags may not be combined
    // with a picture, hence the 0.
    case Stamp::kWeekday: return LocaleText(GetDateFormatW, 0, local, u"ddd");
    case Stamp::kZone: {
      TIME_ZONE_INFORMATION zone{};
      GetTimeZoneInformation(&zone);
      return zone.StandardName;
    }
  }
  return {};
}

// Copies the text with its NUL into a cleared field, cut to the field.
void CopyIntoField(const std::u16string& text, WCHAR* field, size_t units) {
  // The whole field is cleared, not just ended, because records are copied as raw bytes and would
  // carry old text behind the NUL. The copy stops one unit short of the field: 70 units into a
  // field of 65 leave 64 and a NUL.
  std::fill_n(field, units, u'\0');
  std::copy_n(text.begin(), std::min(text.size(), units - 1), field);
}

}  // namespace

std::optional<int32_t> PositionFromName(std::string_view name) { return CodeOf(kPositionNames, name); }

const char* PositionName(int32_t code) { return NameOf(kPositionNames, code); }

std::u16string FormatTimeStampText(int32_t code, const SYSTEMTIME& local) {
  std::u16string text;
  // The code indexes the table without a check, so it must be 0 to 7; FormatTimeStamp passes on
  // what TimeFormatCode found.
  for (const Stamp piece : TimeFormats()[static_cast<size_t>(code)].pieces) {
    // The blank goes in once there is text before it, so an empty first piece leaves no blank at
    // the start.
    if (!text.empty()) text += u' ';
    text += StampPiece(piece, local);
  }
  return text;
}

bool CWatermarkInfo::FormatTimeStamp(WCHAR (&text)[kWatermarkTextUnits]) {
  std::string name;
  if (FAILED(m_manager.GetCurrentOptionA("wmTimeFormat", name))) return false;
  const std::optional<int32_t> code = TimeFormatCode(name);
  if (!code) return false;
  SYSTEMTIME local{};
  GetLocalTime(&local);
  CopyIntoField(FormatTimeStampText(*code, local), text, kWatermarkTextUnits);
  return true;
}

bool CWatermarkInfo::ReadWide(const char* feature, WCHAR* field, size_t units) {
  std::u16string value;
  if (FAILED(m_manager.GetCurrentOptionW(feature, value))) return false;
  CopyIntoField(value, field, units);
  return true;
}

bool CWatermarkInfo::GetWatermarkLayout(WatermarkLayout& out) {
  std::string text;
  // Reads a setting's text and turns it into its code, cast to the type of the field. A text the
  // lookup does not know fails the whole read, just as an unreadable setting does.
  const auto readCode = [&](const char* feature, auto lookup, auto& field) {
    if (FAILED(m_manager.GetCurrentOptionA(feature, text))) return false;
    const std::optional<int32_t> code = lookup(text);
    if (!code) return false;
    field = static_cast<std::remove_reference_t<decltype(field)>>(*code);
    return true;
  };
  const auto readInt = [&](const char* feature, auto& field) {
    int value = 0;
    if (FAILED(m_manager.GetCurrentOptionInt(feature, value))) return false;
    field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    return true;
  };
  if (!readCode(
          "wmType", [](std::string_view name) { return CodeOf(kTypeNames, name); }, layout.type))
    return false;
  // The type must be read before this, as it decides where the text comes from. For a time stamp
  // "wmText" is not read; for the other types "wmTimeFormat" is not read, and timeFormat keeps
  // what the layout held, 0 in a new object.
  if (layout.type == kWatermarkTimeStamp) {
    if (!readCode("wmTimeFormat", TimeFormatCode, layout.timeFormat) || !FormatTimeStamp(layout.text)) return false;
  } else if (!ReadWide("wmText", layout.text, kWatermarkTextUnits)) {
    return false;
  }
  if (!ReadWide("wmBitmap", layout.bitmapPath, kWatermarkPathUnits)) return false;
  // Read into a font of its own, so that a failed call leaves the layout's font as it was.
  LOGFONTW font{};
  DWORD size = sizeof font;
  if (FAILED(m_manager.GetFeatureProperty("wmLogfont", reinterpret_cast<BYTE*>(&font), &size))) return false;
  layout.font = font;
  if (!readInt("wmColor", layout.color) || !readInt("wmAngle", layout.angle) || !readInt("wmScale", layout.scale) ||
      !readInt("wmDensity", layout.density) || !readCode("wmPosition", PositionFromName, layout.position) ||
      !readInt("wmHorizontal", layout.horizontalOffset) || !readInt("wmVertical", layout.verticalOffset) ||
      !readCode(
          "wmBorder", [](std::string_view name) { return CodeOf(kBorderNames, name); }, layout.border))
    return false;
  // Both pairs of words are understood here, while ComposeWatermarkText writes just "On" and
  // "Off".
  const auto repeat = [](std::string_view name) -> std::optional<int32_t> {
    if (name == "Off" || name == "False") return 0;
    if (name == "On" || name == "True") return 1;
    return std::nullopt;
  };
  if (!readCode("wmRepeatOnWholePage", repeat, layout.repeat)) return false;
  // The caller's record is written at this one place, so it is unchanged after a failure. The
  // object's own layout may by then hold some new fields, which matters to a caller that passes
  // layout itself as the target.
  out = layout;
  return true;
}

bool CWatermarkInfo::ComposeWatermarkText() {
  bool stored = false;
  // One success is enough for the answer, and a later failure does not take it back; the remaining
  // settings are still tried.
  const auto store = [&](HRESULT result) { stored = SUCCEEDED(result) || stored; };
  const auto storeName = [&](const char* feature, const char* name) {
    // A type, position or border code outside its table stores nothing, and the setting keeps its
    // earlier value.
    if (name) store(m_manager.SetCurrentOptionA(feature, name));
  };
  storeName("wmType", NameOf(kTypeNames, layout.type));
  store(m_manager.SetCurrentOptionW("wmText", layout.text));
  const auto& formats = TimeFormats();
  // Unlike the other codes, an unknown time format such as -1 or 8 is stored as an empty text.
  // GetWatermarkLayout looks at that setting for time stamps alone, so the other types can still
  // be read back.
  const bool knownFormat = layout.timeFormat >= 0 && layout.timeFormat < static_cast<int32_t>(formats.size());
  store(m_manager.SetCurrentOptionA("wmTimeFormat",
                                    knownFormat ? formats[static_cast<size_t>(layout.timeFormat)].name : ""));
  store(m_manager.SetCurrentOptionW("wmBitmap", layout.bitmapPath));
  const std::vector<BYTE> font(reinterpret_cast<const BYTE*>(&layout.font),
                               reinterpret_cast<const BYTE*>(&layout.font) + sizeof layout.font);
  store(m_manager.SetFeatureProperty("wmLogfont", font.data(), static_cast<DWORD>(font.size())));
  store(m_manager.SetCurrentOptionInt("wmColor", static_cast<int>(layout.color)));
  store(m_manager.SetCurrentOptionInt("wmAngle", layout.angle));
  store(m_manager.SetCurrentOptionInt("wmScale", layout.scale));
  store(m_manager.SetCurrentOptionInt("wmDensity", layout.density));
  storeName("wmPosition", PositionName(layout.position));
  store(m_manager.SetCurrentOptionInt("wmHorizontal", layout.horizontalOffset));
  store(m_manager.SetCurrentOptionInt("wmVertical", layout.verticalOffset));
  storeName("wmBorder", NameOf(kBorderNames, layout.border));
  // A repeat byte other than 0 counts as "On", so a later read gives 1.
  store(m_manager.SetCurrentOptionA("wmRepeatOnWholePage", layout.repeat ? "On" : "Off"));
  return stored;
}

}  // namespace Qvpf
