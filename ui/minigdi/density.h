// The density of a watermark: how far its colours are taken towards white.
#pragma once

#include <algorithm>

#include <win/windows.h>
#include <win/wingdiapi.h>

namespace Qvpf {

// Density 100 keeps the component, 0 turns it white; a density outside 0
// to 100 (only a crafted setting holds one) is taken as the nearer end.
inline BYTE LightenComponent(BYTE component, int density) {
  const int kept = std::clamp(density, 0, 100);
  return static_cast<BYTE>(component + (255 - component) * (100 - kept) / 100);
}

inline COLORREF LightenColor(COLORREF color, int density) {
  return RGB(LightenComponent(GetRValue(color), density), LightenComponent(GetGValue(color), density),
             LightenComponent(GetBValue(color), density));
}

}  // namespace Qvpf
