// The job-information comment.
#include "render/job/job_info_comment.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <utility>

#include "render/context/ansi_text.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/job/job_settings_block.h"

namespace Qvpf {

namespace {

// Keeps one job's comment state, fills it, and turns it into PJL lines. CreateJobInfoComment must
// run first, because it makes the state and the page list that the other steps write into. Page
// records are then appended as pages begin, and CollectJobInfoItems copies job settings and facts
// into plain indices. WriteJobInfoComment walks the item numbers upwards, and the format helpers
// look the indices up in the text tables. An item appears when it is switched on and its formatter
// returns text, so a value without a table entry drops its line. The resume fields in the state
// let the writer continue across several buffers.
constexpr char kLinePrefix[] = "@PJL COMMENT QVJOBINFO ";
constexpr int kPrefixLength = sizeof kLinePrefix - 1;
static_assert(kPrefixLength == 23);
constexpr char kCommentVersion[] = "1.2.0";
// A block's capacity goes 100, 200 and so on up to 1600; record 1601 opens a second block, which
// starts at 100 again.
constexpr uint32_t kFirstBlockRecords = 100;
constexpr uint32_t kBlockGrowth = 100;
constexpr uint32_t kBlockLimit = 1600;
// Printed as it stands: a source missing from kTrays gives INTRAY[32768] rather than dropping the
// field.
constexpr uint32_t kUnknownTray = 32768;
constexpr int32_t kPdlPclxl = 3;
constexpr size_t kCoverPaperByte = 13;
constexpr int kCopyFailed = -310;
constexpr int kLengthNegative = -320;
constexpr int kCommentConversionFailed = -340;

// Item numbers.
enum Item : int {
  // The numbers fix the order of the lines in the output and index itemEnabled one lower, so
  // renumbering an item also means changing FormatItemText and kCollectedItems.
  kItemVersion = 1,
  kItemBegin = 2,
  kItemPhysicalPages = 19,
  kItemLogicalPages = 20,
  kItemPageInfoBegin = 23,
  kItemPageInfo = 24,
  kItemPageInfoEnd = 25,
  kItemEnd = 26,
};
// Switched on by the collection of the job items.
constexpr int kCollectedItems[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 17, 18, 21, 22};

// Entries are matched by their index, not by their position in the table, so a table may have gaps
// or be reordered.
struct ValueText {
  int32_t index;
  const char* text;
};

constexpr ValueText kPdlTable[] = {{0, "UNKNOWN"}, {1, "QUMAR"}, {2, "POSTSCRIPT"}, {3, "PCLXL"}};
constexpr ValueText kJobTypeTable[] = {{0, "PRINT"}, {1, "DIRECTFAX"}, {2, "INTERNETFAX"}, {3, "FORMREGISTRATION"}};
constexpr ValueText kStoredJobTable[] = {{0, "IMMEDIATE"}, {1, "SECURITY"},  {2, "PROOF"},
                                         {3, "DELAY"},     {4, "QUICKCOPY"}, {5, "PERSONALBOX"}};
constexpr ValueText kDuplexTable[] = {{0, "SIMPLEX"}, {1, "DUPLEX"}, {2, "TUMBLE"}};
constexpr ValueText kBookletTable[] = {{0, "NOBOOKLET"}, {1, "NONEDIVIDE"}, {2, "AUTODIVIDE"}, {3, "MANUALDIVIDE"}};
constexpr ValueText kOutTrayTable[] = {
    {0, "MAINTRAY"}, {1, "SIDETRAY"}, {2, "OUTBIN"}, {3, "BOOKLETTRAY"}, {4, "FOLDERTRAY"}};
constexpr ValueText kPageOrderTable[] = {{0, "1TON"}, {1, "NTO1"}};
constexpr ValueText kStapleTable[] = {{0, "NOSTAPLE"},  {1, "TOPLEFT"},     {2, "TOPDUAL"},    {3, "TOPRIGHT"},
                                      {4, "RIGHTDUAL"}, {5, "BOTTOMRIGHT"}, {6, "BOTTOMDUAL"}, {7, "BOTTOMLEFT"},
                                      {8, "LEFTDUAL"},  {9, "SADDLE"}};
constexpr ValueText kPunchHolesTable[] = {{0, "NOPUNCH"}, {1, "UNKNOWN"}, {2, "TWO"}, {3, "THREE"}, {4, "FOUR"}};
constexpr ValueText kPunchPositionTable[] = {{0, "TOP"}, {1, "LEFT"}, {2, "RIGHT"}, {3, "BOTTOM"}};
constexpr ValueText kFoldTable[] = {{0, "NOFOLD"},          {1, "BIFOLDINSIDE"},   {2, "BIFOLDOUTSIDE"},
                                    {3, "ZFOLDLEFT"},       {4, "ZFOLDRIGHT"},     {5, "TRIZFOLDINSIDE"},
                                    {6, "TRIZFOLDOUTSIDE"}, {7, "TRICFOLDINSIDE"}, {8, "TRICFOLDOUTSIDE"}};
constexpr ValueText kSlipSheetTable[] = {{0, "NOSLIPSHEET"}, {1, "EMPTY"}, {2, "COPY"}};
constexpr ValueText kOffOnTable[] = {{0, "OFF"}, {1, "ON"}};
constexpr ValueText kModeTable[] = {{0, "UNKNOWN"}, {1, "COLOR"}, {2, "MONOCHROME"}, {3, "EMPTY"}};
constexpr ValueText kOrientationTable[] = {
    {0, "UNKNOWN"}, {1, "PORTRAIT"}, {2, "LANDSCAPE"}, {3, "REVPORTRAIT"}, {4, "REVLANDSCAPE"}};

// The text of the entry that carries the index; null for none.
const char* Lookup(std::span<const ValueText> table, int32_t index) {
  for (const ValueText& entry : table)
    if (entry.index == index) return entry.text;
  return nullptr;
}

// Several sources can share one code: 257 and 262 both report tray 4. The first matching row wins,
// so a source should be listed once.
struct TrayRow {
  WORD source;
  uint32_t code;
};
constexpr TrayRow kTrays[] = {{7, 0},   {1, 1},   {272, 1}, {3, 2},     {271, 2},   {2, 3},    {261, 3}, {257, 4},
                              {262, 4}, {4, 5},   {260, 5}, {277, 5},   {273, 6},   {274, 6},  {275, 6}, {283, 6},
                              {268, 7}, {276, 7}, {264, 8}, {265, 201}, {266, 202}, {267, 203}};

uint32_t TrayCode(WORD source) {
  for (const TrayRow& row : kTrays)
    if (row.source == source) return row.code;
  return kUnknownTray;
}

// The duplex index of the layout's duplex value; a booklet is always bound
// on its short edge.
int32_t DuplexIndex(bool booklet, int layoutDuplex) {
  // Gives an index into kDuplexTable: layout value 1 becomes 2 (TUMBLE), layout value 2 becomes 1
  // (DUPLEX), and anything else is 0 (SIMPLEX). The two numberings are swapped, so the layout
  // value must not be stored directly.
  if (booklet || layoutDuplex == 1) return 2;
  return layoutDuplex == 2 ? 1 : 0;
}

// The item must lie in 1 to 26; item 26 uses the last slot, 25.
void Enable(JobInfoCommentState& state, int item) { state.itemEnabled[item - 1] = 1; }
bool Enabled(const JobInfoCommentState& state, int item) { return state.itemEnabled[item - 1] != 0; }

// printf into out, cut to the room; the length written.
template <typename... Args>
int Print(char* out, int room, const char* format, Args... args) {
  const int length = std::snprintf(out, static_cast<size_t>(room), format, args...);
  // snprintf returns the length the full text would have had, or a negative value on error. The
  // clamp turns that into the characters really stored, so callers can add it to a write position.
  // Room must be at least 1.
  return std::clamp(length, 0, room - 1);
}

// An index without an entry yields 0, which the callers take as "no line", so an unexpected
// setting leaves its item out instead of printing a wrong word.
int PrintText(char* out, int room, const char* format, std::span<const ValueText> table, int32_t index) {
  const char* text = Lookup(table, index);
  return text ? Print(out, room, format, text) : 0;
}

// A count of zero or less is treated as not set: nup 0 writes no NUP line, nup 1 writes NUP=1.
int PrintCount(char* out, int room, const char* format, int32_t count) {
  return count > 0 ? Print(out, room, format, count) : 0;
}

// Types 0 and 1 stand alone, while the dividing types need a threshold and lose the whole line
// without one. Type 2 with threshold 20 gives BOOKLETTYPE=TYPE[AUTODIVIDE]:THRESHOLD[20].
int FormatBooklet(const JobInfoCommentState& s, char* out, int room) {
  const char* text = Lookup(kBookletTable, s.bookletType);
  if (!text) return 0;
  if (s.bookletType <= 1) return Print(out, room, "BOOKLETTYPE=TYPE[%s]", text);
  return s.bookletThreshold > 0 ? Print(out, room, "BOOKLETTYPE=TYPE[%s]:THRESHOLD[%d]", text, s.bookletThreshold) : 0;
}

// The number is appended for OUTBIN alone: tray 2 with number 3 gives OUTTRAY=OUTBIN3, and with
// number 0 plain OUTTRAY=OUTBIN.
int FormatOutTray(const JobInfoCommentState& s, char* out, int room) {
  const char* text = Lookup(kOutTrayTable, s.outTray);
  if (!text) return 0;
  if (s.outTray == 2 && s.outTrayNumber > 0) return Print(out, room, "OUTTRAY=%s%d", text, s.outTrayNumber);
  return Print(out, room, "OUTTRAY=%s", text);
}

// With holes present the position is required, and an unknown one drops the line. Holes 2 and
// position 1 give PUNCH=HOLES[TWO]:POSITION[LEFT].
int FormatPunch(const JobInfoCommentState& s, char* out, int room) {
  const char* holes = Lookup(kPunchHolesTable, s.punchHoles);
  if (!holes) return 0;
  if (s.punchHoles == 0) return Print(out, room, "PUNCH=HOLES[%s]", holes);
  const char* position = Lookup(kPunchPositionTable, s.punchPosition);
  return position ? Print(out, room, "PUNCH=HOLES[%s]:POSITION[%s]", holes, position) : 0;
}

// The text of one item without its line end (the per-page line aside).
int FormatItemText(const JobInfoCommentState& s, char* out, int room, int item) {
  // The case labels are the Item values. Item 24 falls to the default because FormatJobKeywords
  // sends it to FormatPageKeywords, which needs a page number as well.
  switch (item) {
    case 1: return Print(out, room, "VERSION=%s", kCommentVersion);
    case 2: return Print(out, room, "BEGIN");
    case 3: {
      const char* pdl = Lookup(kPdlTable, s.pdlKind);
      return pdl ? Print(out, room, "PDLTYPE=PDL[%s]:VERSION[%s]", pdl, s.pdlVersion.data()) : 0;
    }
    case 4: return PrintText(out, room, "JOBTYPE=%s", kJobTypeTable, s.jobType);
    case 5: return PrintText(out, room, "STOREDJOBTYPE=%s", kStoredJobTable, s.storedJobType);
    case 6: return PrintCount(out, room, "JOBCOPIES=%d", s.jobCopies);
    case 7: return PrintCount(out, room, "PAGECOPIES=%d", s.pageCopies);
    case 8: return PrintText(out, room, "DUPLEXTYPE=%s", kDuplexTable, s.duplexType);
    case 9: return PrintCount(out, room, "NUP=%d", s.nup);
    case 10: return PrintCount(out, room, "POSTER=%d", s.poster);
    case 11: return FormatBooklet(s, out, room);
    case 12: return FormatOutTray(s, out, room);
    case 13: return PrintText(out, room, "PAGEORDER=%s", kPageOrderTable, s.pageOrder);
    case 14: return PrintText(out, room, "STAPLE=%s", kStapleTable, s.staple);
    case 15: return FormatPunch(s, out, room);
    case 16: return PrintText(out, room, "FOLD=%s", kFoldTable, s.fold);
    case 17: return PrintText(out, room, "SLIPSHEET=%s", kSlipSheetTable, s.slipSheet);
    case 18: return PrintText(out, room, "TONERSAVE=%s", kOffOnTable, s.tonerSave);
    case 19: return Print(out, room, "PHYSICALPAGES=%lu", static_cast<unsigned long>(s.physicalPages));
    case 20: return Print(out, room, "LOGICALPAGES=%lu", static_cast<unsigned long>(s.logicalPages));
    case 21: return Print(out, room, "ESTIMATEDSHEETS=%lu", static_cast<unsigned long>(s.estimatedSheets));
    case 22: return Print(out, room, "PASSTHROUGH=%s", s.passThrough ? "ON" : "OFF");
    case 23: return Print(out, room, "PAGEINFOBEGIN");
    case 25: return Print(out, room, "PAGEINFOEND");
    case 26: return Print(out, room, "END");
    default: return 0;
  }
}

// The smaller side first; at most 15 characters are kept.
void WriteSize(char* text, SHORT width, SHORT length, bool customSize) {
  // Sorting the sides makes portrait and landscape of one paper report the same size: 2970 by 2100
  // tenths becomes 210.0X297.0, and *210.0X297.0 for a custom size.
  const int small = std::min(width, length);
  const int large = std::max(width, length);
  char full[40] = {};
  std::snprintf(full, sizeof full, "%s%d.%dX%d.%d", customSize ? "*" : "", small / 10, small % 10, large / 10,
                large % 10);
  // Copies 15 bytes and leaves the sixteenth alone. The text stays terminated because Append hands
  // out zero-filled records, so the target must be such a record.
  std::memcpy(text, full, sizeof(PageInfoRecord::size) - 1);
}

int32_t PageMode(const JobSettings& settings, const PageInfoFacts& facts) {
  // A blank face wins over the job's colour setting. After that, job mode 2 forces COLOR, job mode
  // 0 follows the page's own mode, and any other job mode reports MONOCHROME.
  if (facts.blank) return kPageModeEmpty;
  if (settings.JobColorMode == 2) return kPageModeColor;
  if (settings.JobColorMode == 0 && facts.pageColorMode == 2) return kPageModeColor;
  return kPageModeMonochrome;
}

void SwitchOnPageFields(JobInfoCommentState& state) {
  // These switches belong to the job, not to one record: after the first page they apply to every
  // page line. Orientation and position are left as they are.
  state.pageModeOn = state.pageColorsOn = state.pageTrayOn = state.pageDuplexOn = 1;
  Enable(state, kItemPageInfo);
}

uint32_t EstimatedSheets(const JobSettings& settings, const JobInfoFacts& facts) {
  // The first matching case decides, so a booklet is counted as a booklet even if Poster is set
  // too. Booklets put four faces on a sheet, rounded up: 5 faces in 2 copies give (5 + 3) / 4 * 2
  // = 4 sheets. A poster of 2 by 3 on 1 sheet in 2 copies gives 12.
  const uint32_t copies = settings.Copies;
  if (settings.Booklet) return (facts.faceCount + 3) / 4 * copies;
  if (settings.Poster) return copies * settings.PosterRows * settings.PosterColumns * facts.sheetCount;
  if (settings.FormMode) return 0;
  if (facts.directFax && facts.faxCoverSheet && facts.faxSendMode != 1) return facts.sheetCount + 1;
  return copies * facts.sheetCount;
}

int32_t StoredJobType(const JobSettings& settings, const JobInfoFacts& facts) {
  // A delayed direct fax reports DELAY whatever the job kind says. Otherwise the kind picks from
  // the table, for example kind 3 gives 5 (PERSONALBOX), and a kind beyond 5 falls back to
  // IMMEDIATE.
  if (facts.directFax && facts.faxDelayedSend) return 3;
  static constexpr int32_t kByKind[] = {0, 1, 2, 5, 0, 3};  // by JobKind 0 .. 5
  return settings.JobKind < std::size(kByKind) ? kByKind[settings.JobKind] : 0;
}

}  // namespace

// The returned pointer holds until a later Append makes the block reallocate, so callers fill the
// record at once and find it again by number.
PageInfoRecord* PageInfoList::Append() {
  try {
    // The limit is tested before the capacity, since a full block of 1600 has no spare capacity
    // either and would otherwise be grown further instead of a new one being started.
    if (m_blocks.empty() || m_blocks.back().size() == kBlockLimit) {
      m_blocks.emplace_back().reserve(kFirstBlockRecords);
    } else if (m_blocks.back().size() == m_blocks.back().capacity()) {
      m_blocks.back().reserve(m_blocks.back().capacity() + kBlockGrowth);
    }
    m_blocks.back().push_back(PageInfoRecord{});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The counters move after the push succeeded, so a failed allocation leaves Count() and the
  // current record unchanged.
  m_current = ++m_count;
  return &m_blocks.back().back();
}

const PageInfoRecord* PageInfoList::Select(uint32_t number) const {
  if (number == 0 || number > m_count) return nullptr;
  // Walks the blocks, taking off each one's size: number 1601 starts as index 1600, passes the
  // first block of 1600 and ends as index 0 of the second.
  uint32_t index = number - 1;
  for (const auto& block : m_blocks) {
    if (index < block.size()) return &block[index];
    index -= static_cast<uint32_t>(block.size());
  }
  return nullptr;
}

PageInfoRecord* PageInfoList::Select(uint32_t number) {
  // Shares the const search; the cast gives back write access to a list that is not const here.
  return const_cast<PageInfoRecord*>(std::as_const(*this).Select(number));
}

int CreateJobInfoComment(RenderContext* context) {
  if (!context) return -1;
  if (!context->jobInfoComment) {
    // The braces zero the whole state, which later code relies on: resumeItem 0 marks a comment
    // not yet started, and items and page fields begin switched off.
    auto* state = new (std::nothrow) JobInfoCommentState{};
    if (!state) return -1;
    state->pages.reset(new (std::nothrow) PageInfoList);
    if (!state->pages) {
      // The state is attached to the context after its page list exists, so an attached state from
      // here has a list and the other functions can use it directly.
      delete state;
      return -1;
    }
    Enable(*state, kItemVersion);
    Enable(*state, kItemBegin);
    Enable(*state, kItemEnd);
    context->jobInfoComment = state;
  }
  context->jobInfoComment->lineEnd = {'\n', 0, 0, 0};
  context->jobInfoComment->lineEndLength = 1;
  return 0;
}

void FreeJobInfoComment(RenderContext* context) {
  if (!context) return;
  // Deleting the state frees the page records with it. The pointer is cleared so that a second
  // call does nothing and the next create starts afresh.
  delete context->jobInfoComment;
  context->jobInfoComment = nullptr;
}

void CollectJobInfoItems(JobInfoCommentState& state, const JobSettings& settings, const JobInfoFacts& facts) {
  const DWORD version = settings.ProtocolVersion;
  state.pdlKind = kPdlPclxl;
  // Takes three bytes of the version from high to low: 0x00020100 becomes 2.1.0.
  std::snprintf(state.pdlVersion.data(), state.pdlVersion.size(), "%u.%u.%u", (version >> 16) & 0xFF,
                (version >> 8) & 0xFF, version & 0xFF);
  if (settings.FormMode) {
    state.jobType = 3;
  } else {
    // Send mode 1 keeps a direct fax from counting as DIRECTFAX, unless the job kind itself is
    // fax.
    state.jobType = (facts.directFax && facts.faxSendMode != 1) || settings.JobKind == kJobKindFax ? 1 : 0;
  }
  state.storedJobType = StoredJobType(settings, facts);
  // Copies are reported in one of the two counts and the other stays 1: 3 collated copies give
  // JOBCOPIES=3 and PAGECOPIES=1, uncollated the reverse. With DriverCollate both stay 1.
  state.jobCopies = state.pageCopies = 1;
  if (!settings.DriverCollate) {
    const bool wholeJob = settings.CollateOn || settings.JobKind == kJobKindSamplePrint;
    (wholeJob ? state.jobCopies : state.pageCopies) = settings.Copies;
  }
  state.duplexType = DuplexIndex(settings.Booklet, facts.layoutDuplex);
  state.nup = facts.nup;
  state.poster = settings.Poster ? settings.PosterColumns * settings.PosterRows : 1;
  static constexpr int32_t kBookletByMethod[] = {1, 2, 3};
  // Methods 0 to 2 become types 1 to 3, keeping 0 for no booklet; a method outside the table is
  // reported as NOBOOKLET.
  state.bookletType = settings.Booklet && settings.BookletMethod < 3 ? kBookletByMethod[settings.BookletMethod] : 0;
  state.bookletThreshold = state.bookletType >= 2 ? settings.BookletSubsetSheets : 1;
  state.pageOrder = settings.ReverseOrder ? 1 : 0;
  state.slipSheet = static_cast<int32_t>(settings.SlipSheetKind);
  state.tonerSave = settings.TonerSave ? 1 : 0;
  state.estimatedSheets = EstimatedSheets(settings, facts);
  state.passThrough = facts.passThrough ? 1 : 0;
  // Items 19, 23 and 25 are not switched on here but by the writer, once it knows the page count;
  // item 24 comes on with the first page record.
  for (int item : kCollectedItems) Enable(state, item);
  if (facts.logicalCountValid) {
    state.logicalPages = facts.logicalPageCount;
    Enable(state, kItemLogicalPages);
  }
}

int AddPageInfoRecord(JobInfoCommentState& state, const JobSettings& settings, const PageInfoFacts& facts,
                      bool customSize) {
  // Returns success, not an error: the later pages of a form job are skipped on purpose and the
  // caller goes on.
  if (settings.FormMode && state.pages->Count() > 0) return 0;
  PageInfoRecord* record = state.pages->Append();
  if (!record) return -1;
  WriteSize(record->size, facts.paperWidth, facts.paperLength, customSize);
  state.pageSizeKnown = 1;
  record->mode = PageMode(settings, facts);
  record->inTray = facts.mediaSource == 0 ? kUnknownTray : TrayCode(facts.mediaSource);
  record->duplex = DuplexIndex(settings.Booklet, facts.layoutDuplex);
  SwitchOnPageFields(state);
  return 0;
}

int UpdatePageInfoMode(JobInfoCommentState& state, const JobSettings& settings, DWORD pageColorMode) {
  PageInfoRecord* record = state.pages ? state.pages->Select(state.pages->Count()) : nullptr;
  if (!record) return -1;
  // An empty page keeps its mode. The facts built below have blank false, so without this test a
  // blank page would turn into MONOCHROME and be counted as a physical page.
  if (record->mode == kPageModeEmpty) return 0;
  PageInfoFacts facts;
  facts.pageColorMode = pageColorMode;
  record->mode = PageMode(settings, facts);
  return 0;
}

int AddCoverSheetPageInfo(JobInfoCommentState& state, const BYTE* coverBlock, DWORD coverSize) {
  PageInfoRecord* record = state.pages->Append();
  if (!record) return -1;
  // Byte 13 is read when the block has at least 14 bytes; otherwise the paper is -1, the size
  // stays empty and the page line has no SIZE field.
  const int paper = coverBlock && coverSize > kCoverPaperByte ? coverBlock[kCoverPaperByte] : -1;
  const char* size = paper == 2 ? "210.0X297.0" : (paper == 0 ? "215.9X279.4" : nullptr);
  if (size) {
    std::snprintf(record->size, sizeof record->size, "%s", size);
    state.pageSizeKnown = 1;
  }
  record->mode = kPageModeMonochrome;
  record->inTray = 0;
  record->duplex = 0;
  SwitchOnPageFields(state);
  return 0;
}

int AddCoverSheetPageInfo(RenderContext* context) {
  JobInfoCommentState* state = context ? context->jobInfoComment : nullptr;
  if (!state) return -1;
  const DocumentInfoBase* document = context->pdev ? context->pdev->GetDocumentInfo() : nullptr;
  const std::vector<BYTE> none;
  const std::vector<BYTE>& cover = document ? document->FaxCover : none;
  if (AddCoverSheetPageInfo(*state, cover.data(), static_cast<DWORD>(cover.size())) != 0) return -1;
  // The sheet is counted after its record was added, so a failure leaves the job's sheet count as
  // it was.
  ++context->job.sheetCount;
  return 0;
}

int FormatPageKeywords(const JobInfoCommentState& state, char* out, uint32_t pageNumber) {
  const PageInfoRecord* record = state.pages ? state.pages->Select(pageNumber) : nullptr;
  if (!out || !record) return 0;
  const int room = kJobInfoLineRoom - 4;  // leaves the line end its room
  // Each Print returns at most the remaining room less one, so room - length never falls below 1
  // and the offsets stay inside out. A plain A4 page gives
  // PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX].
  int length = Print(out, room, "PAGEINFO=");
  bool separate = false;
  const auto field = [&](bool on, const char* text, const char* format) {
    if (!on) return;
    if (separate) length += Print(out + length, room - length, ":");
    if (text) length += Print(out + length, room - length, format, text);
    separate = true;
  };
  if (state.pageSizeKnown && record->size[0]) {
    length += Print(out + length, room - length, "SIZE[%s]", record->size);
    separate = true;
  }
  field(state.pageModeOn, Lookup(kModeTable, record->mode), "MODE[%s]");
  // The colour count goes with the COLOR mode alone; a zero-filled record therefore reads
  // MODE[COLOR]:COLORS[0].
  if (state.pageModeOn && state.pageColorsOn && record->mode == kPageModeColor) {
    length += Print(out + length, room - length, ":");
    if (record->colors >= 0) length += Print(out + length, room - length, "COLORS[%d]", record->colors);
  }
  if (state.pageTrayOn) {
    if (separate) length += Print(out + length, room - length, ":");
    length += Print(out + length, room - length, "INTRAY[%u]", record->inTray);
    separate = true;
  }
  field(state.pageDuplexOn, Lookup(kDuplexTable, record->duplex), "DUPLEX[%s]");
  field(state.pageOrientationOn, Lookup(kOrientationTable, record->orientation), "ORIENTATION[%s]");
  if (state.pagePosOn) {
    if (separate) length += Print(out + length, room - length, ":");
    length += Print(out + length, room - length, "POS[%lu]", static_cast<unsigned long>(record->pos));
  }
  return length;
}

int FormatJobKeywords(const JobInfoCommentState& state, char* out, int item, uint32_t pageCursor) {
  if (!out || item < 1 || item > kJobInfoItemCount) return 0;
  const int room = kJobInfoLineRoom - state.lineEndLength;
  const int length =
      item == kItemPageInfo ? FormatPageKeywords(state, out, pageCursor) : FormatItemText(state, out, room, item);
  if (length == 0) return 0;
  // The line end replaces the text's terminator, so the result is measured by the returned length
  // and must not be used as a C string.
  std::memcpy(out + length, state.lineEnd.data(), static_cast<size_t>(state.lineEndLength));
  return length + state.lineEndLength;
}

int WriteJobInfoComment(JobInfoCommentState* state, char* buffer, int capacity, int* more) {
  if (!state || !buffer || !more) return 0;
  // True on the first call alone, since a finished run rewinds to 1 and not to 0. The page count
  // and physical pages are fixed here, so all records must be in before the writing begins.
  if (state->resumeItem == 0) {
    state->pageCount = state->pages->Count();
    uint32_t empty = 0;
    for (uint32_t n = 1; n <= state->pageCount; ++n) empty += state->pages->Select(n)->mode == kPageModeEmpty;
    // Blank pages keep their own lines but are left out of the total: 5 records with 2 empty give
    // PHYSICALPAGES=3.
    state->physicalPages = state->pageCount - empty;
    if (state->pageCount > 0) {
      Enable(*state, kItemPhysicalPages);
      Enable(*state, kItemPageInfoBegin);
      Enable(*state, kItemPageInfoEnd);
    }
    state->resumeItem = 1;
    state->pageCursor = 1;
  }
  int written = 0;
  char text[kJobInfoLineRoom];
  while (state->resumeItem <= kJobInfoItemCount) {
    const int item = state->resumeItem;
    if (Enabled(*state, item)) {
      const int length = FormatJobKeywords(*state, text, item, state->pageCursor);
      if (length > 0) {
        // A line is written whole or not at all. When it does not fit, the item and page positions
        // stay on it, so the next call formats it again. The capacity must hold the longest single
        // line with its prefix, or the calls return 0 with more set and make no progress.
        if (written + kPrefixLength + length > capacity) {
          *more = 1;
          return written;
        }
        std::memcpy(buffer + written, kLinePrefix, kPrefixLength);
        std::memcpy(buffer + written + kPrefixLength, text, static_cast<size_t>(length));
        written += kPrefixLength + length;
      }
      // Item 24 is repeated once per page; the item number moves on after the last page's line.
      if (item == kItemPageInfo && state->pageCursor < state->pageCount) {
        ++state->pageCursor;
        continue;
      }
    }
    ++state->resumeItem;
  }
  state->resumeItem = 1;
  state->pageCursor = 1;
  *more = 0;
  return written;
}

int CopyAnsiText(const char* source, char* destination, int capacity) {
  if (!source || !destination) return kCopyFailed;
  const size_t length = std::strlen(source);
  // Checked before the cast below, which would otherwise change a length too large for an int.
  if (length > INT_MAX) return kLengthNegative;
  // The terminator needs a byte too: a text of 3 characters needs a capacity of 4 or more.
  if (static_cast<int>(length) >= capacity) return kCopyFailed;
  std::memcpy(destination, source, length + 1);
  return static_cast<int>(length);
}

int WideToAnsiCopy(LPCWSTR wideText, char* destination, int capacity) {
  if (!wideText || !destination) return kCopyFailed;
  LPSTR converted = WideToAnsiDup(wideText);
  if (!converted) return kCommentConversionFailed;
  const int result = CopyAnsiText(converted, destination, capacity);
  // The converted text is a GlobalAlloc block owned here, freed whether or not the copy fitted.
  GlobalFree(converted);
  return result;
}

int WriteUniversalExit(char* buffer) {
  if (!buffer) return kCopyFailed;
  static constexpr char kUniversalExit[] = "\x1B%-12345X";
  static_assert(sizeof kUniversalExit == 10);
  // Writes 10 bytes, the terminator included, though 9 is returned; the buffer must have room for
  // all 10, and text added at offset 9 overwrites the terminator.
  std::memcpy(buffer, kUniversalExit, sizeof kUniversalExit);
  return 9;
}

}  // namespace Qvpf
