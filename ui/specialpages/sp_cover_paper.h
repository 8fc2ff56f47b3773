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

// Each front-cover paper setting beside the back cover's, in the order one
// cover's paper is given to the other.
struct CoverPaperPair {
  const char* front;
  const char* back;
};
inline constexpr CoverPaperPair kCoverPaperPairs[] = {
    {"SPPaperSize", "SPPaperSize2nd"},
    {"SPPaperType", "SPPaperType2nd"},
    {"SPPaperColor", "SPPaperColor2nd"},
    {"SPTray8Inserter", "SPTray8Inserter2nd"},
    {"OpenSPAdvancedPaperSelection", "OpenSPAdvancedPaperSelection2nd"},
};

// The no-change flags, one set for both papers: "On" keeps each edited
// element's own size, colour or type.
inline constexpr const char* kSPNoChangeFlags[] = {"SPPaperSizeNoChange", "SPPaperColorNoChange",
                                                   "SPPaperTypeNoChange"};
// The exceptions' sides keep each edited exception's own value too.
inline constexpr const char kSPDuplexNoChangeFlag[] = "ExceptionDuplexNoChange";

}  // namespace Qvpf
