// The current watermark as one fixed record, read from and written back to
// the "wm" settings of a device model manager, with the text of a time-stamp
// watermark and the value texts of its settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <win/windows.h>
#include <win/wingdiapi.h>

#include "framework/model/device_model_mgr.h"

namespace Qvpf {

inline constexpr uint32_t kWatermarkText = 0;
inline constexpr uint32_t kWatermarkBitmap = 1;
inline constexpr uint32_t kWatermarkTimeStamp = 2;

inline constexpr int32_t kBorderNone = 0;
inline constexpr int32_t kBorderCircle = 1;
inline constexpr int32_t kBorderSquare = 2;

inline constexpr size_t kWatermarkTextUnits = 65;
inline constexpr size_t kWatermarkPathUnits = 261;

// Copied whole by its readers; the data escape keeps it in its lists.
struct WatermarkLayout {
  uint32_t type;
  int32_t timeFormat;
  WCHAR text[kWatermarkTextUnits];
  WCHAR bitmapPath[kWatermarkPathUnits];
  LOGFONTW font;  // height and width in points
  COLORREF color;
  int16_t angle;    // degrees, counter-clockwise
  int16_t scale;    // percent
  int16_t density;  // percent
  int32_t position;
  int32_t horizontalOffset;  // tenths of a millimetre, positive to the right
  int32_t verticalOffset;    // tenths of a millimetre, positive upwards
  int32_t border;
  uint8_t repeat;
};
static_assert(sizeof(WatermarkLayout) == 784 && offsetof(WatermarkLayout, font) == 660 &&
              offsetof(WatermarkLayout, position) == 764);

class CWatermarkInfo {
 public:
  explicit CWatermarkInfo(IDeviceModelMgr& manager) : m_manager(manager) {}
  virtual ~CWatermarkInfo() = default;

  // The current watermark; false, `out` left alone, when a setting cannot
  // be read or holds a text outside its table.
  bool GetWatermarkLayout(WatermarkLayout& out);
  // Stores every field of the record; true when any value was stored.
  bool ComposeWatermarkText();
  // The local time now in the format "wmTimeFormat" names, cut to 64 units.
  bool FormatTimeStamp(WCHAR (&text)[kWatermarkTextUnits]);

  WatermarkLayout layout{};

 private:
  bool ReadWide(const char* feature, WCHAR* field, size_t units);
  IDeviceModelMgr& m_manager;
};

// The code of a position name ("LeftTop" 0 ... "RightBottom" 8), and back.
std::optional<int32_t> PositionFromName(std::string_view name);
const char* PositionName(int32_t code);

// The text of a time-stamp format code at a given local time, in the
// user's locale: the date, the time, the weekday, the zone name.
std::u16string FormatTimeStampText(int32_t code, const SYSTEMTIME& local);

}  // namespace Qvpf
