// The render context's job records: the job's settings as the job set-up
// reads them, and the state of its page sequence.
#pragma once

#include <array>

#include <win/prcomoem.h>
#include <win/windows.h>

namespace Qvpf {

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

// The physical paper of a face (tenths of a millimetre).
struct FacePaperInfo {
  DWORD paperId;
  LONG width;
  LONG height;
  LONG frame[4];  // left, width, top, height of the printable area
  DWORD duplexCapable;
};
static_assert(sizeof(FacePaperInfo) == 32);

// The logical page's paper as a stored face keeps it (tenths of a
// millimetre, in the page's own orientation).
struct LayoutPaper {
  WORD paperId;
  WORD width;
  WORD height;
  WORD printableWidth;
  WORD printableHeight;
  WORD printableLeft;
  WORD printableTop;
  WORD leftMargin;
  WORD rightMargin;
  WORD topMargin;
  WORD bottomMargin;
  WORD reserved[5];
};
static_assert(sizeof(LayoutPaper) == 32);

// Where the logical pages land on a sheet face: the page's and the face's
// paper, the cells and their order, zoom, margins, shift and half turn.
// Lengths in tenths of a millimetre, resolutions in pixels per inch.
// A layout's explicit scale of 1, in its 1/10000 steps.
inline constexpr WORD kUnitScale = 10000;

struct LayoutState {
  LayoutPaper paper;
  DWORD landscape;  // the logical page is landscape
  FacePaperInfo face;
  BYTE halfTurnCode;        // 0 none, 1 landscape, 2 portrait, 3 always
  DWORD duplexBinding;      // 0 simplex, 2 long-edge pairs, 1 the other two-sided mode
  DWORD bindingMarginEdge;  // 0 none, 1 to 4
  WORD bindingMarginFront;
  WORD bindingMarginBack;
  DWORD fixedZoom;
  WORD zoomPercent;
  DWORD explicitScale;
  WORD scaleX;  // 1/10000
  WORD scaleY;
  DWORD shrinkMode;
  DWORD cellOrder;  // 0 to 6
  WORD cellsPerFace;
  DWORD oddNup;  // 2, 8 and 32 cells lie a quarter turned against the face
  WORD columns;
  WORD rows;
  DWORD documentLandscape;
  DWORD rotateCells;  // documentLandscape XOR oddNup
  WORD xResolution;
  WORD yResolution;
  DWORD booklet;
  DWORD alignment;  // 0 to 4
  DWORD marginsGiven[2];
  DWORD imageShiftMode;
  WORD shiftX;
  WORD shiftY;
  WORD tilesAcross;
  WORD tilesDown;
  DWORD bindingEdge;  // booklets: 1 or 2
  // Booklets: several pages to a half, the shift of the pages from the
  // fold, and the creep that moves inner sheets' pages towards it (tenths
  // of a millimetre a sheet), with its margin.
  DWORD rotatedBooklet;
  DWORD bookletShiftOn;
  WORD bookletShift;
  DWORD creepMarginOn;
  DWORD creepOn;
  WORD creepSize;
  WORD creepMargin;
};

// The page counters and the face in hand. The logical page and sheet
// counts are the job group's own (RenderJobState).
struct PageSequence {
  WORD FaceCount;           // faces ended; stops at 65535
  WORD CellIndex;           // logical pages already on the open face
  WORD SideIndex;           // faces printed on the current sheet
  WORD PhysicalPageNumber;  // 1 at job start
  DWORD LogicalCountValid;  // cleared when the logical count overflows
  DWORD PageColorMode;      // 0 automatic, 1 black and white, 2 colour
  DWORD PageRotationCode;   // 1 = 0 degrees, 2 = 180, 3 = 90, 4 = 270
  WORD MediaSourceCode;     // the paper source last given to the printer
  WORD FaceSource;          // the paper source the next face takes
  WORD FirstSource;         // the paper source of the job's first face
  DWORD Landscape;
  FacePaperInfo FacePaper;
  DWORD ColorOverrideOn;   // the colour escapes' override of the next face
  DWORD ColorOverride;     // 0 automatic, 1 black and white, 2 colour
  DWORD CellBorderActive;  // 1 while the cell borders of a face are drawn
  DWORD PageCountFrozen;   // while set, a logical page end counts nothing
  // Faces recorded in the page store: the store's state bits, the number
  // of its first face and how many it holds.
  DWORD PageStoreState;
  WORD FirstStoredFace;
  WORD StoredFaceCount;
  LayoutState Layout;
  DWORD OverlayDefined;  // the job's held pages went out with the form defined
};

}  // namespace Qvpf
