// A text file printed in a face (a TrueType face unless the user names
// another), 10 points, with margins of a centimetre inside the printable area.
#include "host/print/text_document.h"

#include <algorithm>

namespace qvhost {

namespace {

constexpr int kPoints = 10;
constexpr double kMarginInches = 10 / 25.4;

GdiObject<HFONT> MakeFont(HDC dc, const std::u16string& face) {
  LOGFONTW font{};
  font.lfHeight = -(kPoints * GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72;
  font.lfWeight = FW_NORMAL;
  // The default precision: a face the printer holds prints in it, any other
  // as the machine's TrueType face.
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

}  // namespace

int TextDocument::Paginate(HDC dc) {
  font_ = MakeFont(dc, face_);
  const Selection selected(dc, font_.get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  line_height_ = std::max<LONG>(1, metrics.tmHeight + metrics.tmExternalLeading);
  origin_ = {static_cast<LONG>(GetDeviceCaps(dc, LOGPIXELSX) * kMarginInches),
             static_cast<LONG>(GetDeviceCaps(dc, LOGPIXELSY) * kMarginInches)};
  const LONG width = GetDeviceCaps(dc, HORZRES) - 2 * origin_.x;
  const LONG height = GetDeviceCaps(dc, VERTRES) - 2 * origin_.y;
  const TextMeasure measure = [dc](std::u16string_view run) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, run.data(), static_cast<int>(run.size()), &extent);
    return extent.cx;
  };
  pages_ = PaginateText(text_, measure, width, height / line_height_);
  return static_cast<int>(pages_.size());
}

bool TextDocument::DrawPage(HDC dc, int page) const {
  if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return false;
  const SavedDc saved(dc);
  const Selection selected(dc, font_.get());
  SetMapMode(dc, MM_TEXT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  LONG y = origin_.y;
  bool ok = true;
  for (const std::u16string& line : pages_[page].lines) {
    if (!line.empty()) ok = TextOutW(dc, origin_.x, y, line.data(), static_cast<int>(line.size())) && ok;
    y += line_height_;
  }
  return ok;
}

}  // namespace qvhost
