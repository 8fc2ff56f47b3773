// The settings that hold one cover's paper: the front cover's and the back
// cover's keep the same values under their own keywords.
#pragma once

namespace Qvpf {

struct CoverPaper {
  const char* printing;
  const char* size;
  const char* color;
  const char* type;
  const char* tray;
  const char* length;
  const char* width;
};
inline constexpr CoverPaper kFrontPaper = {"CoverPrintingOptions", "SPPaperSize",     "SPPaperColor",
                                           "SPPaperType",          "SPTray8Inserter", "SPCustomPageLength",
                                           "SPCustomPageWidth"};
inline constexpr CoverPaper kBackPaper = {"BackCoverPrintingOptions", "SPPaperSize2nd",     "SPPaperColor2nd",
                                          "SPPaperType2nd",           "SPTray8Inserter2nd", "SPCustomPageLength2nd",
                                          "SPCustomPageWidth2nd"};

}  // namespace Qvpf
