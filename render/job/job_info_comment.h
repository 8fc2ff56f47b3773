// The job-information comment: the "@PJL COMMENT QVJOBINFO" lines that a
// job's trailer carries between its universal exit and "@PJL EOJ", which
// the device reads for accounting and job logs. They describe the job as
// the renderer produced it (language and version, job and stored-job type,
// copies, duplex, N-up, poster, booklet, page order, slip sheets, toner
// saving, counts, pass-through) and each physical page (paper size, colour
// mode, input tray, duplex).
//
// The state is collected per job: created at the job start, one record per
// physical page as it begins, the job items once at the end of the job
// stream, then written in whole lines into pieces of the caller's buffer.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

struct JobSettings;
struct RenderContext;

inline constexpr int kJobInfoItemCount = 26;
inline constexpr int kJobInfoPieceSize = 513;
// Room for the text of one item with its line end; no line comes near it.
inline constexpr int kJobInfoLineRoom = 256;

// Modes of a page record.
enum PageInfoMode : int32_t {
  kPageModeUnknown = 0,
  kPageModeColor = 1,
  kPageModeMonochrome = 2,
  kPageModeEmpty = 3,
};

struct PageInfoRecord {
  int32_t mode;
  int32_t colors;
  uint32_t inTray;
  int32_t duplex;
  int32_t orientation;
  uint32_t pos;
  char size[16];
};
static_assert(sizeof(PageInfoRecord) == 40);

// A job's page records in the order the pages began, held in blocks that
// grow by 100 records up to 1600 before the next block begins, so a long
// job does not reallocate per page. Numbers are 1-based.
class PageInfoList {
 public:
  // A zero-filled record appended and made current; null when memory runs
  // out.
  PageInfoRecord* Append();
  // The record of the number; null outside 1 .. Count().
  PageInfoRecord* Select(uint32_t number);
  const PageInfoRecord* Select(uint32_t number) const;
  PageInfoRecord* Current() { return Select(m_current); }
  uint32_t Count() const { return m_count; }

 private:
  std::vector<std::vector<PageInfoRecord>> m_blocks;
  uint32_t m_count = 0;
  uint32_t m_current = 0;
};

struct JobInfoCommentState {
  std::unique_ptr<PageInfoList> pages;
  int32_t pdlKind;
  std::array<char, 65> pdlVersion;
  int32_t jobType;
  int32_t storedJobType;
  int32_t jobCopies;
  int32_t pageCopies;
  int32_t duplexType;
  int32_t nup;
  int32_t poster;
  int32_t bookletType;
  int32_t bookletThreshold;
  int32_t outTray;
  int32_t outTrayNumber;
  int32_t pageOrder;
  int32_t staple;
  int32_t punchHoles;
  int32_t punchPosition;
  int32_t fold;
  int32_t slipSheet;
  int32_t tonerSave;
  uint32_t logicalPages;
  uint32_t physicalPages;
  uint32_t estimatedSheets;
  int32_t passThrough;
  std::array<char, 4> lineEnd;
  int32_t lineEndLength;
  std::array<int32_t, kJobInfoItemCount> itemEnabled;  // items 1 .. 26 at 0 .. 25
  int32_t pageSizeKnown;
  int32_t pageModeOn;
  int32_t pageColorsOn;
  int32_t pageTrayOn;
  int32_t pageDuplexOn;
  int32_t pageOrientationOn;
  int32_t pagePosOn;
  int32_t resumeItem;
  uint32_t pageCursor;
  uint32_t pageCount;
};

// What the job items are collected from besides the job settings: the page
// counters, the layout and the fax switches of the context.
struct JobInfoFacts {
  uint32_t sheetCount = 0;
  uint32_t faceCount = 0;
  uint32_t logicalPageCount = 0;
  bool logicalCountValid = false;
  int layoutDuplex = 0;  // 1 short edge, 2 long edge, else none
  int nup = 1;
  bool directFax = false;
  DWORD faxSendMode = 0;
  bool faxCoverSheet = false;
  bool faxDelayedSend = false;
  bool passThrough = false;
};

// What a page record is made from: the face's paper, colour, source and the
// layout's duplex.
struct PageInfoFacts {
  SHORT paperWidth = 0;  // tenths of a millimetre
  SHORT paperLength = 0;
  bool blank = false;  // written by the blank-page writer
  DWORD pageColorMode = 0;
  WORD mediaSource = 0;
  int layoutDuplex = 0;
};

// The state of a job at its start: items 1, 2 and 26 on and a line feed as
// the line end; a state that exists keeps its records and only has its line
// end reset. 0, or -1 without a context or memory (then the context holds
// no state and the functions below do nothing).
int CreateJobInfoComment(RenderContext* context);
// Frees the context's state; null or no state is ignored.
void FreeJobInfoComment(RenderContext* context);

// The job items from the settings and the facts, switched on.
void CollectJobInfoItems(JobInfoCommentState& state, const JobSettings& settings, const JobInfoFacts& facts);
void CollectJobInfoItems(RenderContext* context);
// One record for a physical page that begins; customSize for the custom
// media size. A form-creation job records only its first page. 0, or -1
// without a state or when the record cannot be added.
int AddPageInfoRecord(JobInfoCommentState& state, const JobSettings& settings, const PageInfoFacts& facts,
                      bool customSize);
int AddPageInfoRecord(RenderContext* context, BOOL customSize);
// The colour mode of the last page's record once the page is drawn: a page
// found to hold colour after its start reports COLOR. 0, or -1 without a
// record.
int UpdatePageInfoMode(JobInfoCommentState& state, const JobSettings& settings, DWORD pageColorMode);
int UpdatePageInfoMode(RenderContext* context);
// The record of the fax cover sheet, whose paper is named by byte 13 of the
// cover block (2 A4, 0 Letter, else no size); counts one more sheet.
int AddCoverSheetPageInfo(JobInfoCommentState& state, const BYTE* coverBlock, DWORD coverSize);
int AddCoverSheetPageInfo(RenderContext* context);

// As many whole lines as fit into capacity bytes: their byte count; more is
// 1 while lines remain (the next call goes on with the first that did not
// fit), else 0 and the state is rewound to the first item and page.
int WriteJobInfoComment(JobInfoCommentState* state, char* buffer, int capacity, int* more);
// One item's text with its line end into out (kJobInfoLineRoom bytes): its
// length, 0 for no text.
int FormatJobKeywords(const JobInfoCommentState& state, char* out, int item, uint32_t pageCursor);
// The per-page line of the record (no line end): its length.
int FormatPageKeywords(const JobInfoCommentState& state, char* out, uint32_t pageNumber);

// Text helpers of the trailer writer. The length copied; -310 when a
// pointer is missing or the text with its terminator does not fit the
// capacity, -320 for a length beyond an int, -340 when the wide text cannot
// be converted to the ANSI code page.
int CopyAnsiText(const char* source, char* destination, int capacity);
int WideToAnsiCopy(LPCWSTR wideText, char* destination, int capacity);
// ESC "%-12345X" and a terminator: 9, or -310 for a null buffer.
int WriteUniversalExit(char* buffer);

}  // namespace Qvpf
