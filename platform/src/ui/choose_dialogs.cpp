// The font and colour dialogs: nothing waits for a person; the script's
// next answer is taken, checked as the dialog checks what a person picks.
#include <algorithm>

#include <win/commdlg.h>
#include <win/wingdiapi.h>

#include "text/utf.h"
#include "ui/automation.h"

namespace qvplat::ui {
namespace {

constexpr int kFontWeightBold = 700;
constexpr int kFontWeightNormal = 400;

// The vertical resolution the chosen height is given in: the context the
// caller named, else the screen's.
int PixelsPerInchOf(HDC dc) {
  if (dc != nullptr) return GetDeviceCaps(dc, LOGPIXELSY);
  HDC screen = GetDC(nullptr);
  const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixels;
}

}  // namespace
}  // namespace qvplat::ui

using namespace qvplat::ui;

BOOL ChooseFontW(LPCHOOSEFONTW font) {
  if (font == nullptr || font->lStructSize != sizeof(CHOOSEFONTW) || font->lpLogFont == nullptr) return FALSE;
  const auto answer = TakeAnswer(AnswerKind::kFontDialog);
  if (!answer || answer->text.empty()) {
    if (!answer) LogDefaultAnswer("font dialog: no answer given, cancelled");
    return FALSE;
  }
  const int points = answer->value / 10;
  if ((font->Flags & CF_LIMITSIZE) != 0 && (points < font->nSizeMin || points > font->nSizeMax)) {
    LogDefaultAnswer("font dialog: the size " + std::to_string(points) + " is out of " +
                     std::to_string(font->nSizeMin) + " to " + std::to_string(font->nSizeMax) + ", cancelled");
    return FALSE;
  }
  LOGFONTW& chosen = *font->lpLogFont;
  if ((font->Flags & CF_INITTOLOGFONTSTRUCT) == 0) chosen = LOGFONTW{};
  const size_t units = std::min(answer->text.size(), std::size(chosen.lfFaceName) - 1);
  std::fill(std::begin(chosen.lfFaceName), std::end(chosen.lfFaceName), u'\0');
  std::copy_n(answer->text.begin(), units, chosen.lfFaceName);
  chosen.lfHeight = -MulDiv(answer->value, PixelsPerInchOf(font->hDC), 720);
  chosen.lfWidth = 0;
  chosen.lfWeight = answer->tick ? kFontWeightBold : kFontWeightNormal;
  font->iPointSize = answer->value;
  return TRUE;
}

BOOL ChooseColorW(LPCHOOSECOLORW color) {
  if (color == nullptr || color->lStructSize != sizeof(CHOOSECOLORW)) return FALSE;
  const auto answer = TakeAnswer(AnswerKind::kColorDialog);
  if (!answer || answer->text.empty()) {
    if (!answer) LogDefaultAnswer("colour dialog: no answer given, cancelled");
    return FALSE;
  }
  color->rgbResult = static_cast<COLORREF>(answer->value) & 0x00FFFFFF;
  return TRUE;
}
