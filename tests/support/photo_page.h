// The A4 photo of the photo jobs: a camera-like picture of 4960 x 7016
// pixels (A4 at 600 dpi), written as a bitmap file for `qvhost print` and as
// raw pixels with a PostScript page for Ghostscript, so that both print the
// same pixels at the same place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <win/windef.h>

namespace qvtest {

inline constexpr uint32_t kPhotoWidth = 4960;
inline constexpr uint32_t kPhotoHeight = 7016;

// Smooth gradients with grain, red-green-blue rows top-down.
std::vector<uint8_t> PhotoPixels();
// The pixels as a 24-bit bottom-up bitmap file.
bool WritePhotoBmp(const std::string& path, const std::vector<uint8_t>& rgb);
// `folder`/photo.rgb and `folder`/photo.ps, which draws it into `place`
// (device pixels at 600 dpi) of an A4 page.
bool WritePhotoPostScript(const std::string& folder, const std::vector<uint8_t>& rgb, const RECT& place);
// Ghostscript's program, empty when it is not installed.
std::string Ghostscript();

}  // namespace qvtest
