// The job settings block.
#include "render/job/job_settings_block.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "render/context/device_value.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"

namespace Qvpf {

namespace {

// Runs a fixed table of step functions over one settings block, each step reading device settings
// through a shared reader object and writing its own group of fields. A step returns false when a
// value is outside what it accepts, and that ends the pass with the earlier fields still filled.
// Many steps leave fields alone when a feature is off, so the caller has to hand in a freshly
// initialised block, as PrepareJobSettings does. Later steps also read fields that earlier ones
// wrote, which ties the result to the table's order.
constexpr DWORD kKeywordRoom = 32;
constexpr DWORD kOptionRoom = 256;
constexpr char kInterposerKeyword[] = "*CapSupport_INTERPOSER_BY_PDL:";

// What one filling pass reads from.
struct Filler {
  JobSettings& block;
  RenderContext& context;
  const DEVMODEW* devmode;
  DWORD protocolVersion;

  // Hands back the raw reading, without the mapping of unreadable values to 0 that Value does.
  ULONGLONG Setting(DeviceSettingId id, WORD type) const { return ReadDeviceSetting(context, id, type); }
  bool On(DeviceSettingId id) const { return Setting(id, kTypeFlag) != 0; }
  // A device value; one that cannot be read counts as 0.
  ULONGLONG Value(DeviceSettingId id, WORD type) const {
    const ULONGLONG value = QueryDeviceValue(context, id, type, 0);
    return value == kDeviceValueUnknown ? 0 : value;
  }
  // The string setting arrives as a pointer packed into an integer; a null pointer and an empty
  // string both count as not set.
  bool TextSet(DeviceSettingId id) const {
    const auto* text = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(Setting(id, kTypeString)));
    return text && text[0] != 0;
  }
  // Only the exact "True" switches a capability on; a missing keyword or
  // bridge is off.
  bool Keyword(const char* keyword, bool* exists = nullptr) const {
    char text[kKeywordRoom] = {};
    const bool read = GetDeviceKeywordValue(context.pdev, keyword, text, kKeywordRoom) == 1;
    // Tells a keyword that was read from one that was not, whatever its text: "False" sets exists
    // to true while the method still answers false.
    if (exists) *exists = read;
    // Five bytes take in the terminating null, so "TrueX" does not match; the comparison is also
    // case-sensitive.
    return read && std::memcmp(text, "True", 5) == 0;
  }
  bool Interposer(DeviceSettingId id) const { return Keyword(kInterposerKeyword) && Value(id, kTypeWord) == 1; }
};

using FillStep = bool (*)(Filler&);

bool FillVersion(Filler& f) {
  // Stored before the range check, so a refused version can still be read from the block.
  f.block.ProtocolVersion = f.protocolVersion;
  if (f.protocolVersion < kProtocolVersion20 || f.protocolVersion > kProtocolVersion21) return false;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // A failed query leaves the two version words as they were and does not refuse the job.
  if (GetVersionExW(&version)) {
    f.block.OsMajor = static_cast<WORD>(version.dwMajorVersion);
    f.block.OsMinor = static_cast<WORD>(version.dwMinorVersion);
  }
  return true;
}

bool FillColor(Filler& f) {
  const bool alternate = f.On(1289);
  static constexpr DWORD kModes[] = {0, 1, 2};
  const ULONGLONG mode = f.Setting(270, kTypeWord);
  // Modes 0 to 2 are taken as they are; mode 3 becomes 0 with setting 1289 on and 2 with it off; 4
  // or more refuses the job.
  if (mode < 3) {
    f.block.JobColorMode = kModes[mode];
  } else if (mode == 3) {
    f.block.JobColorMode = alternate ? 0 : 2;
  } else {
    return false;
  }
  f.block.ColorDetectAlternate = alternate;
  return true;
}

bool FillSides(Filler& f) {
  const ULONGLONG duplex = f.Setting(16, kTypeShort);
  if (duplex < 1 || duplex > 3) return false;
  // 1 gives one side, while 2 and 3 both give two; the block does not keep which of the two it
  // was.
  f.block.Sides = duplex == 1 ? 1 : 2;
  return true;
}

bool FillPagesPerSheet(Filler& f) {
  // A model without N-up serves no value and reads 0: one page per sheet,
  // not a job refused.
  const ULONGLONG pages = std::max<ULONGLONG>(f.Setting(295, kTypeWord), 1);
  // Only these layouts pass: a value of 6 matches none of them and refuses the job.
  for (ULONGLONG allowed : {1, 2, 4, 8, 9, 16, 32}) {
    if (pages != allowed) continue;
    f.block.PagesPerSheet = static_cast<WORD>(pages);
    return true;
  }
  return false;
}

bool FillSkipBlankPages(Filler& f) {
  f.block.SkipBlankPages = f.On(1334);
  return true;
}

bool FillPoster(Filler& f) {
  // Setting 321 is shared with FillBooklet, where 2 means booklet, so poster and booklet cannot
  // both be on.
  f.block.Poster = f.Setting(321, kTypeWord) == 1;
  if (!f.block.Poster) return true;
  // A poster spreads one page over its sheets: no N-up beside it.
  f.block.PagesPerSheet = 1;
  const ULONGLONG grid = f.Setting(296, kTypeWord);
  // Tiles down in the low byte, across in the high one: "1x2" is one column
  // of two sheets.
  static constexpr struct {
    ULONGLONG setting;
    WORD columns;
    WORD rows;
  } kGrids[] = {{258, 1, 2}, {259, 1, 3}, {260, 1, 4}, {514, 2, 2}, {771, 3, 3}, {1028, 4, 4}};
  // 259 is 0x0103, so it gives one column and three rows. 513 (0x0201) would be two columns of one
  // row, which is not listed and refuses the job.
  for (const auto& row : kGrids) {
    if (row.setting != grid) continue;
    f.block.PosterColumns = row.columns;
    f.block.PosterRows = row.rows;
    f.block.PosterOverlap = f.On(1285);
    return true;
  }
  return false;
}

bool FillBooklet(Filler& f) {
  const ULONGLONG layout = f.Setting(321, kTypeWord);
  // FillPoster lets through anything but 1, so this is the check that refuses a layout of 3 or
  // more.
  if (layout > 2) return false;
  f.block.Booklet = layout == 2;
  if (!f.block.Booklet) return true;
  const ULONGLONG method = f.Setting(446, kTypeByte);
  if (method > 2) return false;
  f.block.BookletMethod = static_cast<DWORD>(method);
  // The subset size comes from a different setting for each method; method 0 leaves the field
  // untouched.
  if (method == 1) f.block.BookletSubsetSheets = static_cast<WORD>(f.Setting(4364, kTypeWord));
  if (method == 2) f.block.BookletSubsetSheets = static_cast<WORD>(f.Setting(323, kTypeWord));
  return true;
}

bool FillCombinedFinishing(Filler& f) {
  if (!f.block.Booklet || f.block.BookletMethod != 1 || !f.Keyword("*CapSupport_VJCL_BKTP:")) return true;
  bool exists = false;
  const bool combo = f.Keyword("*CapSupport_COMBO_BKLT_FINISHING:", &exists);
  // Setting 465 decides only when the keyword reads "True"; a missing keyword or any other text
  // falls back to flag 1328.
  f.block.CombinedBookletFinishing = exists && combo ? f.Value(465, kTypeByte) == 2 : f.On(1328);
  return true;
}

// A stamp draws when it is named and has something to draw: a text, a
// picture, or a time stamp, whose text is made as the page prints.
bool StampHasContent(const Filler& f) {
  constexpr ULONGLONG kTimeStampKind = 2;
  return f.TextSet(299) || f.TextSet(1857) || f.Setting(302, kTypeWord) == kTimeStampKind;
}

bool FillRepeat(Filler& f) {
  if (!f.TextSet(297) || !StampHasContent(f)) return true;
  const bool one = f.On(1288);
  // Exactly one of the two modes is on once a repeat is active; without a name or content both
  // stay as the caller left them.
  f.block.RepeatModeOne = one;
  f.block.RepeatModeTwo = !one;
  f.block.RepeatPerItem = f.On(1286);
  f.block.RepeatValue = f.On(1287);
  return true;
}

bool FillFollowPage(Filler& f) {
  f.block.FollowPageSize = f.Setting(262, kTypeWord) == 267;
  f.block.FollowPageSource = 1;
  // N-up and booklet override both switches, so 2 pages per sheet ends with 0 and 0. A poster
  // keeps them, because FillPoster has already set its PagesPerSheet to 1.
  if (f.block.PagesPerSheet > 1 || f.block.Booklet) f.block.FollowPageSize = f.block.FollowPageSource = 0;
  return true;
}

bool FillSideSwitches(Filler& f) {
  f.block.SideSwitchOne = f.Setting(1293, kTypeFlag) == 1;
  f.block.SideSwitchTwo = f.Setting(1294, kTypeFlag) == 1;
  return true;
}

bool FillForms(Filler& f) {
  f.block.FormMode = f.Setting(336, kTypeWord) == 1;
  f.block.OverlayOn = f.Setting(339, kTypeWord) == 1 && f.TextSet(340);
  return true;
}

bool FillCoverMode(Filler& f) {
  if (f.Interposer(404)) {
    // On this path the mode is 1 or 2, never 0, and setting 332 is not consulted.
    f.block.CoverMode = f.Value(1340, kTypeFlag) == 0 ? 1 : 2;
    return true;
  }
  const ULONGLONG mode = f.Value(332, kTypeWord);
  if (mode > 2) return false;
  f.block.CoverMode = static_cast<DWORD>(mode);
  return true;
}

bool FillHeaderFooter(Filler& f) {
  // -1 marks an item that is not in use, which keeps it apart from an item whose value reads 0.
  f.block.HeaderFooterValues.fill(-1);
  for (DeviceSettingId i = 0; i < kHeaderFooterItemCount; ++i) {
    // Switch and value are paired by index: item 1 is switched by setting 1297 and takes its value
    // from 352.
    if (f.Value(1296 + i, kTypeByte) != 1) continue;
    f.block.HeaderFooterItems = 1;
    f.block.HeaderFooterValues[i] = static_cast<SHORT>(f.Setting(351 + i, kTypeWord));
  }
  if (f.block.HeaderFooterItems && f.Value(321, kTypeWord) == 2 && f.Value(295, kTypeWord) == 1)
    f.block.BookletHeaderFooter = f.Keyword("*CapSupport_SWITCH_BOOKLET_HEADERFOOTER:");
  return true;
}

bool FillPaperHandling(Filler& f) {
  f.block.ImageRotationTest = 1;
  f.block.PaperTypeCodes = {static_cast<WORD>(f.Value(326, kTypeWord)), static_cast<WORD>(f.Value(344, kTypeWord))};
  f.block.EdgeToEdge = f.Value(383, kTypeWord) == 1;
  f.block.CustomMarginsAllowed = f.Value(387, kTypeWord) == 1;
  return true;
}

bool FillCopies(Filler& f) {
  f.block.Copies = static_cast<WORD>(f.Value(12, kTypeWord));
  f.block.CollateOn = f.Value(18, kTypeShort) == 1;
  // Three collated copies with a DEVMODE present and setting 8206 off give driver collation, which
  // in turn makes StoreWholeJob true below.
  f.block.DriverCollate = f.block.Copies != 1 && f.block.CollateOn && f.devmode && f.Setting(8206, kTypeFlag) == 0;
  f.block.ReverseOrder = f.Value(1312, kTypeFlag) != 0;
  const DocumentInfoBase* document = f.context.pdev ? f.context.pdev->GetDocumentInfo() : nullptr;
  // The switch alone is not enough: the document information must exist and carry non-empty
  // marking parameters.
  f.block.SecureMarkingOutput = f.Value(1339, kTypeShort) != 0 && document && document->SecureMarkParams[0] != 0;
  // Each of these needs the pages held until the job's end, where WriteJobEnd replays them.
  // BeginJobOutput can still turn the field on later for form jobs and faxes sent per recipient.
  f.block.StoreWholeJob = f.block.DriverCollate || f.block.ReverseOrder || f.block.SecureMarkingOutput;
  return true;
}

bool FillTrays(Filler& f) {
  // Uses the same interposer test as FillCoverMode, so the tray and the cover mode come from the
  // same source.
  f.block.CoverTray = static_cast<WORD>(f.Interposer(404) ? f.Value(407, kTypeWord) : f.Value(333, kTypeWord));
  // Reads FormMode, so FillForms has to run first.
  f.block.InformOrientation = f.Value(5149, kTypeByte) == 1 && !f.block.FormMode;
  f.block.JobInfoComment = 1;
  f.block.TonerSave = f.Value(1320, kTypeFlag) == 1;
  return true;
}

bool FillJobKind(Filler& f) {
  static constexpr struct {
    std::string_view text;
    DWORD kind;
  } kKinds[] = {{"SecurePrint", kJobKindSecurePrint},
                {"SamplePrint", kJobKindSamplePrint},
                {"SaveToMailBox", kJobKindSaveToMailBox},
                {"Fax", kJobKindFax},
                {"DelayedPrint", kJobKindDelayedPrint}};
  char text[kJobInfoFieldTextSize] = {};
  f.block.JobKind = kJobKindNormal;
  // Text that cannot be read is no failure, and text matching no row also leaves the kind normal.
  if (GetJobInfoFieldText(f.context.pdev, text) != 1) return true;
  for (const auto& row : kKinds)
    if (row.text == text) f.block.JobKind = row.kind;
  return true;
}

bool FillSlipSheets(Filler& f) {
  if (f.Value(1313, kTypeFlag) == 0) {
    f.block.SlipSheetKind = kNoSlipSheet;
  } else {
    // Setting 441 only chooses between the two kinds of sheet; with 1313 off it is not read.
    f.block.SlipSheetKind = f.Value(441, kTypeByte) != 0 ? kCopySlipSheet : kEmptySlipSheet;
  }
  return true;
}

bool FillInterposer(Filler& f) {
  // Back cover and inserted sheets have separate switches, but both also need the interposer
  // capability keyword to read "True".
  if (f.Interposer(405)) {
    f.block.BackCoverOn = 1;
    f.block.BackCoverTray = static_cast<WORD>(f.Value(408, kTypeWord));
  }
  if (f.Interposer(406)) {
    f.block.InsertSheetsOn = 1;
    f.block.InsertTray = static_cast<WORD>(f.Value(409, kTypeWord));
    // Slot i comes from setting 1834 + i, so slot 2 is read from 1836.
    for (DeviceSettingId i = 0; i < kInsertSheetSlots; ++i)
      f.block.InsertSheets[i] = static_cast<WORD>(f.Value(1834 + i, kTypeWord));
  }
  return true;
}

bool FillOutputSwitches(Filler& f) {
  f.block.NewSectionCommand = f.Keyword("*CapSupport_PCL_NEWSECTION_COMMAND:");
  f.block.Setting29253On = f.Value(29253, kTypeFlag) != 0;
  // The codes do not follow the option numbers: "Type2" gives 3 and "Type3" gives 2. An unreadable
  // or unlisted option leaves TransparentMethod unchanged.
  static constexpr struct {
    std::string_view option;
    BYTE method;
  } kMethods[] = {{"Type1", 1}, {"Type2", 3}, {"Type3", 2}, {"Type4", 0}};
  char option[kOptionRoom] = {};
  if (CopySettingValue(f.context.pdev, "TransparentProcessMethod", option, kOptionRoom) != 1) return true;
  for (const auto& row : kMethods)
    if (row.option == option) f.block.TransparentMethod = row.method;
  return true;
}

bool FillDeferredHeader(Filler& f) {
  // With this on, BeginJobOutput skips the stream header and WriteJobEnd writes it ahead of the
  // held pages. PrepareDirectFax can also set it later.
  f.block.DeferJobHeader = f.block.CombinedBookletFinishing || f.block.SecureMarkingOutput;
  return true;
}

// Keep these orderings: FillPagesPerSheet before FillPoster, which overwrites its result;
// FillBooklet before FillCombinedFinishing; both layout steps before FillFollowPage; FillForms
// before FillTrays; FillCombinedFinishing and FillCopies before FillDeferredHeader.
constexpr FillStep kSteps[] = {
    FillVersion,        FillColor,          FillSides,         FillPagesPerSheet,
    FillSkipBlankPages, FillPoster,         FillBooklet,       FillCombinedFinishing,
    FillRepeat,         FillFollowPage,     FillSideSwitches,  FillForms,
    FillCoverMode,      FillHeaderFooter,   FillPaperHandling, FillCopies,
    FillTrays,          FillJobKind,        FillSlipSheets,    FillInterposer,
    FillOutputSwitches, FillDeferredHeader,
};

}  // namespace

int ApplyFinishingCapabilities(JobSettings* block, RenderContext* context, DWORD protocolVersion, DEVOBJ* devobj,
                               const DEVMODEW* devmode) {
  // The device object is only checked for presence; no step reads it.
  if (!block || !context || !devobj) return -1;
  Filler filler{*block, *context, devmode, protocolVersion};
  // A refusal makes PrepareJobSettings answer -1, and StartDocumentJob then marks the job failed,
  // though it still calls StartJob first.
  for (FillStep step : kSteps)
    if (!step(filler)) return -1;
  return 0;
}

}  // namespace Qvpf
