#include "host/print/dib_image.h"

#include "host/print/gdi_guards.h"

namespace qvhost {

bool StretchDibImage(HDC dc, const RECT& to, const DibImage& image) {
  return GdiSucceeded(StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, image.Width(),
                                    image.Height(), image.bits.data(), image.Info(), DIB_RGB_COLORS, SRCCOPY));
}

}  // namespace qvhost
