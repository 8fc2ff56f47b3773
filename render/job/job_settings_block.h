// The job settings block: everything the page pipeline decides per job
// (sides, N-up, poster, booklet, covers and inserted sheets, page order,
// collation by the driver, colour mode, form creation, overlays, header and
// footer items, the job kind), read once from the device settings and a few
// description capabilities. Every later decision reads the block, never the
// settings again.
#pragma once

#include <array>

#include <win/prcomoem.h>
#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

inline constexpr DWORD kProtocolVersion20 = 0x02000000;
inline constexpr DWORD kProtocolVersion21 = 0x02010000;
inline constexpr size_t kInsertSheetSlots = 20;
inline constexpr size_t kHeaderFooterItemCount = 6;

// Job kinds of the job's information.
enum JobKind : DWORD {
  kJobKindNormal = 0,
  kJobKindSecurePrint = 1,
  kJobKindSamplePrint = 2,
  kJobKindSaveToMailBox = 3,
  kJobKindFax = 4,
  kJobKindDelayedPrint = 5,
};

// Slip sheets between copies.
enum SlipSheetKind : DWORD {
  kNoSlipSheet = 0,
  kEmptySlipSheet = 1,
  kCopySlipSheet = 2,
};

struct JobSettings {
  DWORD ProtocolVersion;
  WORD OsMajor;
  WORD OsMinor;
  DWORD JobColorMode;  // 0 automatic, 1 black and white, 2 colour
  DWORD ColorDetectAlternate;
  WORD Sides;  // 1 simplex, 2 duplex
  WORD PagesPerSheet;
  WORD DeferJobHeader;  // the job stream begins at the job end
  DWORD SkipBlankPages;
  DWORD Poster;
  WORD PosterColumns;
  WORD PosterRows;
  DWORD PosterOverlap;
  DWORD Booklet;
  DWORD BookletMethod;  // 0 one booklet, 1 automatic subsets, 2 subsets of the user's size
  WORD BookletSubsetSheets;
  DWORD BookletOrderFaceDown;
  DWORD FirstSheetSimplex;
  DWORD CombinedBookletFinishing;
  DWORD RepeatModeOne;
  DWORD RepeatModeTwo;
  DWORD RepeatPerItem;
  DWORD RepeatValue;
  DWORD FollowPageSize;
  DWORD FollowPageSource;
  LONG SideSwitchOne;
  LONG SideSwitchTwo;
  DWORD FormMode;  // the job creates an overlay form file
  DWORD OverlayOn;
  DWORD CoverMode;  // 1 printed front cover from CoverTray, 2 blank cover sheet
  DWORD HeaderFooterItems;
  DWORD BookletHeaderFooter;
  std::array<SHORT, kHeaderFooterItemCount> HeaderFooterValues;
  DWORD ImageRotationTest;
  std::array<WORD, 2> PaperTypeCodes;
  DWORD EdgeToEdge;
  DWORD CustomMarginsAllowed;
  WORD Copies;
  DWORD StoreWholeJob;
  DWORD DriverCollate;
  DWORD ReverseOrder;
  DWORD SecureMarkingOutput;
  WORD CoverTray;
  WORD FirstPageSource;
  DWORD InformOrientation;
  DWORD OutputFolderOff;
  DWORD JobInfoComment;
  DWORD CollateOn;
  DWORD TonerSave;
  DWORD JobKind;
  DWORD SlipSheetKind;
  DWORD BackCoverOn;
  WORD BackCoverTray;
  DWORD InsertSheetsOn;
  WORD InsertTray;
  std::array<WORD, kInsertSheetSlots> InsertSheets;  // sheet numbers before which a blank sheet goes; 0 none
  DWORD NewSectionCommand;
  DWORD Setting29253On;
  BYTE TransparentMethod;
};

// Fills the block from the context's settings in the order of its fields:
// 0 when filled; -1 without a block, context or device object, for a
// version outside 2.0 .. 2.1, or for a setting whose value is outside its
// list (the fields before it stay filled). devmode: the job's DEVMODE, null
// when none was given (the driver then never collates).
int ApplyFinishingCapabilities(JobSettings* block, RenderContext* context, DWORD protocolVersion, DEVOBJ* devobj,
                               const DEVMODEW* devmode);

}  // namespace Qvpf
