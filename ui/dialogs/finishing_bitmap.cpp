// The finishing illustration, stacked from small pictures of what the
// settings do to the output, with its column of status icons.
#include "ui/dialogs/finishing_bitmap.h"

#include <initializer_list>

#include "framework/constraints/option_rules.h"
#include "ui/dialogs/finishing_bitmap_tt.h"
#include "ui/dialogs/finishing_layer_table.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Draws the finishing preview by turning the settings into a FinishingState and that state into
// rows of the layer table. Refresh reads a fresh state, compares it with the stored one and asks
// for a redraw only when they differ. BuildLayers then follows the sheet, poster or booklet path
// by the page layout and appends the status icons last. Each layer method computes its row as a
// block's base plus mixed-radix digits, so the digits and their order must match the table's
// layout. PrepareBackground fills the canvas with a key colour, which BlitComposition later
// replaces with a pattern.
constexpr COLORREF kFinishingTransparent = RGB(255, 0, 255);
// RDW_UPDATENOW is absent, so the painting waits until the window handles its next paint message.
constexpr UINT kFinishingRedrawFlags = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME;

// One digit of a mixed-radix row number; a negative value is a code the
// rule does not know.
struct LayerDigit {
  int value;
  int radix = 2;
};

// base + the digits, most significant first; -1 when a digit failed.
int ComposeLayerRow(int base, std::initializer_list<LayerDigit> digits) {
  // For example, base 22 with digits 1 of 3, 1 of 2, 2 of 4, 0 of 2 and 1 of 2 runs 1, 3, 14, 28,
  // 57 and gives row 79.
  int number = 0;
  for (const LayerDigit& digit : digits) {
    // A digit beyond its radix would land in a neighbouring block and show an unrelated picture,
    // so it fails like an unknown code.
    if (digit.value < 0 || digit.value >= digit.radix) return -1;
    number = number * digit.radix + digit.value;
  }
  return base + number;
}

int Bit(bool value) { return value ? 1 : 0; }

// The digits of the rules, read from the state.
struct LayerDigits {
  // Held by reference, so the digits follow the state and must not outlive it.
  const FinishingState& s;
  bool mrq;

  LayerDigit O() const { return {s.orientation == 2 ? 1 : s.orientation == 1 ? 0 : -1}; }
  LayerDigit S() const { return {s.sheetOrientation == 2 ? 1 : s.sheetOrientation == 1 ? 0 : -1}; }
  // Two pages per sheet have two orders, coded 1 and 2; other counts have four, coded 3 to 6. The
  // radix changes with them, and so does the size of the block a rule needs.
  LayerDigit IO() const {
    if (s.pagesPerSheet == 2) return {s.imageOrder == 1 ? 0 : s.imageOrder == 2 ? 1 : -1, 2};
    return {s.imageOrder >= 3 && s.imageOrder <= 6 ? s.imageOrder - 3 : -1, 4};
  }
  // 1 when the n-up orientation is set and differs from the page's, 0 when it is automatic or the
  // same.
  LayerDigit NO() const {
    switch (s.nupOrientation) {
      case 0: return {0};
      case 1: return {Bit(s.orientation == 2)};
      case 2: return {Bit(s.orientation == 1)};
      default: return {-1};
    }
  }
  // Codes 1 and 2 rotate only landscape or only portrait pages. The n-up orientation decides which
  // a page is when several pages share a sheet and it is set, else the page's own does: with 4
  // pages, portrait n-up on a landscape page and code 1, the digit is 0.
  LayerDigit R() const {
    const bool byNup = s.pagesPerSheet != 1 && s.nupOrientation != 0;
    switch (s.imageRotation) {
      case 0: return {0};
      case 3: return {1};
      case 1: return {Bit(byNup ? s.nupOrientation == 2 : s.orientation == 2)};
      case 2: return {Bit(byNup ? s.nupOrientation == 1 : s.orientation == 1)};
      default: return {-1};
    }
  }
  LayerDigit SideOfDuplex() const { return {s.duplex == 2 ? 0 : s.duplex == 3 ? 1 : -1}; }
  // Says whether staples or holes sit on the edge that matters for this pairing of duplex side and
  // sheet orientation. One-sided printing fits neither pairing and gives -1, so callers leave
  // before using it.
  LayerDigit DB() const {
    const auto staple = [this](std::initializer_list<int> codes) {
      for (int code : codes)
        if (s.stapleCode == code) return true;
      return false;
    };
    if ((s.duplex == 2 && s.sheetOrientation == 1) || (s.duplex == 3 && s.sheetOrientation == 2))
      return {Bit(staple({4, 5, 6, 14}) || s.punchCode == 3)};
    if ((s.duplex == 2 && s.sheetOrientation == 2) || (s.duplex == 3 && s.sheetOrientation == 1))
      return {Bit(staple({6, 7, 8, 15}) || s.punchCode == 4)};
    return {-1};
  }
  // Counts 2, 8 and 32 turn the sheet against the pages, while 4, 9 and 16 keep it. A portrait
  // page with automatic n-up orientation thus gives 1 for 2 pages and 0 for 4.
  LayerDigit SO() const {
    const bool portrait = s.orientation == 1;
    switch (s.pagesPerSheet) {
      case 1: return {Bit(!portrait)};
      case 2:
      case 8:
      case 32: return {Bit(portrait ? s.nupOrientation != 2 : s.nupOrientation == 1)};
      case 4:
      case 9:
      case 16: return {Bit(portrait ? s.nupOrientation == 2 : s.nupOrientation != 1)};
      default: return {-1};
    }
  }
  LayerDigit BE() const { return {s.bindEdge <= 1 ? s.bindEdge : -1}; }
  // Equals SO() except on MRQ with 2 or 8 pages per sheet, where it is the opposite. An unknown
  // count on either path gives -1.
  LayerDigit C() const {
    const int so = SO().value;
    if (so < 0) return {-1};
    switch (mrq ? s.pagesPerSheet : 1) {
      case 1:
      case 4:
      case 9:
      case 16:
      case 32: return {so};
      case 2:
      case 8: return {1 - so};
      default: return {-1};
    }
  }
  // 2, 4 or 8 pages per sheet on MRQ.
  bool MrqFewUp() const { return mrq && (s.pagesPerSheet == 2 || s.pagesPerSheet == 4 || s.pagesPerSheet == 8); }
};

struct CodeDigit {
  int code;
  int digit;
};

// The digit of a code by its list; -1 for a code the list lacks.
int DigitOf(int code, std::initializer_list<CodeDigit> list) {
  for (const CodeDigit& entry : list)
    if (entry.code == code) return entry.digit;
  return -1;
}

// Indexed by 2 * SO + BE, as AddSubsetsLayer and AddSubsetsShift compute it: a sheet digit of 1
// with edge digit 1 is entry 3, a move by 29 and -35.
constexpr int kSubsetsDx[4] = {35, -35, 29, 29};
constexpr int kSubsetsDy[4] = {29, 29, 35, -35};

struct OptionCode {
  const char* option;
  uint16_t code;
};

}  // namespace

CFinishingBitmap::CFinishingBitmap(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CBitmapCtrl(info, dataMgr, dialog, std::move(name)) {
  // Read once at construction; a failed read leaves the text empty instead of whatever the call
  // may have stored.
  if (GetDataMgr()->GetCurrentOptionA("PDLKind", m_pdlKind) != S_OK) m_pdlKind.clear();
}

CFinishingBitmap::~CFinishingBitmap() = default;

std::unique_ptr<CCtrlBase> CFinishingBitmap::Make(const CCtrlArgs& args) {
  return std::make_unique<CFinishingBitmap>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CFinishingBitmap::Init(CToolTip* toolTip) {
  // A second call changes nothing, so the display information and the tool tips are created once.
  if (HasDspInfo()) return true;
  std::string keyword;
  if (!GetDataMgr()->GetFeature(GetName(), keyword)) keyword.clear();
  SetDspInfo(CreateDspInfo(GetDataMgr(), keyword, nullptr));
  if (toolTip != nullptr) m_toolTips = std::make_unique<CFinishingBitmapTT>(toolTip, GetDataMgr(), this);
  if (IsAvailable()) return true;
  // Reached only when the feature is unavailable; the control's state is brought up to date before
  // false is returned.
  RefreshState();
  return false;
}

void CFinishingBitmap::RefreshFromSetting(CMsgInfo* message) {
  // The tools are registered before Refresh, which updates them at its end.
  if (m_toolTips) m_toolTips->RegisterTools();
  ApplyFrameStyle();
  Refresh(message);
}

void CFinishingBitmap::ApplyFrameStyle() {
  HWND item = GetHwnd();
  if (item == nullptr) return;
  SetWindowLongPtrW(item, GWL_EXSTYLE, GetWindowLongPtrW(item, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  // Windows caches the frame, so the new extended style takes effect only with SWP_FRAMECHANGED.
  // Position and size stay, but without SWP_NOZORDER the control moves to the top of its siblings.
  SetWindowPos(item, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  UpdateWindow(item);
}

LRESULT CFinishingBitmap::Refresh(CMsgInfo* /*message*/) {
  // Not yet bound to its feature: nothing to show.
  if (GetDspInfo() == nullptr) return 0;
  GetUpdateFlags();
  // The first refresh stores the state here, so the comparison below finds a difference only if
  // the settings change in between.
  if (!m_state) {
    m_state = std::make_unique<FinishingState>();
    ReadState(m_state.get());
  }
  SubclassPicture();
  RefreshState();
  // Read into a local first, so that the stored state still holds what was last shown when the two
  // are compared.
  FinishingState fresh;
  ReadState(&fresh);
  if (!(fresh == *m_state)) {
    *m_state = fresh;
    RedrawWindow(GetHwnd(), nullptr, nullptr, kFinishingRedrawFlags);
  }
  if (m_toolTips) m_toolTips->UpdateTools(GetDlgHwnd(), GetResourceId());
  return 1;
}

bool CFinishingBitmap::Is(const char* feature, const char* option) {
  return IsFeatureValue(*GetDataMgr(), feature, option);
}

bool CFinishingBitmap::IsColorPreview() {
  // Gray output counts as monochrome only while the colour mode is "Color"; the mode "Mono" does
  // so by itself.
  return !((Is("OutputColor", "Gray") && Is("ColorMode", "Color")) || Is("ColorMode", "Mono"));
}

bool CFinishingBitmap::ReadState(FinishingState* state) {
  if (state == nullptr) return false;
  CDataMgr& data = *GetDataMgr();
  std::string current;
  // Returns a reference to the one shared string, so a value must be used before the next setting
  // is read.
  const auto option = [&](const char* feature) -> const std::string& {
    if (data.GetCurrentOptionA(feature, current) != S_OK) current.clear();
    return current;
  };
  // A code from the option's list; `otherwise` for any other option.
  const auto code = [&](const char* feature, std::initializer_list<OptionCode> list, uint16_t otherwise) {
    const std::string& value = option(feature);
    for (const OptionCode& entry : list)
      if (value == entry.option) return entry.code;
    // A setting that cannot be read compares as empty text, matches no entry and gets this code as
    // well.
    return otherwise;
  };
  // "Is not X" holds for a setting that reads another option; a model
  // without the feature shows nothing of it.
  const auto isNot = [&](const char* feature, const char* off) {
    return static_cast<uint16_t>(data.GetCurrentOptionA(feature, current) == S_OK && current != off);
  };
  const auto is = [&](const char* feature, const char* on) { return static_cast<uint16_t>(Is(feature, on)); };
  IDeviceModelMgr* manager = data.GetDeviceModelMgr();
  FinishingState& s = *state;
  // Clears earlier values first; headerFooter in particular is built up by "or" below and would
  // otherwise never return to 0.
  s = FinishingState{};
  s.nupOrientation = code("NupOrientation", {{"Auto", 0}, {"Portrait", 1}}, 2);
  s.orientation = code("Orientation", {{"Portrait", 1}}, 2);
  s.sheetOrientation = manager != nullptr && GetNupOptions(*manager) == "Portrait" ? 1 : 2;
  s.collate = is("Collate", "On");
  s.duplex = code("Duplex", {{"None", 1}, {"DuplexLongEdge", 2}}, 3);
  s.monochrome = IsColorPreview() ? 0 : 1;
  s.ohpInserts = isNot("OHPInsertEnabled", "Off");
  s.pagesPerSheet = code("MultipleUp", {{"None", 1}, {"2Up", 2}, {"4Up", 4}, {"8Up", 8}, {"9Up", 9}, {"16Up", 16}}, 32);
  // Needs pagesPerSheet from the line above, because the same option has two codes: "Regular_Horz"
  // is 1 for two pages and 3 for other counts, as LayerDigits::IO expects.
  if (s.pagesPerSheet == 2)
    s.imageOrder = code("ImageOrder", {{"Regular_Horz", 1}, {"Converse_Horz", 2}}, 0);
  else
    s.imageOrder = code("ImageOrder", {{"Regular_Horz", 3}, {"Regular_Vert", 4}, {"Converse_Horz", 5}}, 6);
  s.drawOutlines = is("DrawOutlines", "On");
  s.pageLayout = code("PageLayout", {{"None", 0}, {"Poster", 1}}, 2);
  // The high byte holds the first number of the option and the low byte the second, so 1x3 is
  // 0x0103; an option outside the list counts as 0x0404.
  s.posterMode =
      code("PosterMode", {{"1x2", 0x0102}, {"1x3", 0x0103}, {"1x4", 0x0104}, {"2x2", 0x0202}, {"3x3", 0x0303}}, 0x0404);
  s.posterCropMarks = isNot("PosterCropMarks", "Off");
  std::u16string watermark;
  s.watermark = data.GetCurrentOptionW("wmName", watermark) == S_OK && !watermark.empty() ? 1 : 0;
  s.stapleCode = manager != nullptr ? GetMixSizeStaplePositions(*manager) : 0;
  s.punchCode = manager != nullptr ? GetMixSizePunchPositions(*manager) : 0;
  s.bindEdge = isNot("BindEdge", "LeftTop");
  s.subsets = static_cast<uint8_t>(code("Divide", {{"NoSubsets", 0}, {"AutoSubsets", 1}}, 2));
  s.imageRotation = static_cast<uint8_t>(code("ImageRotation", {{"Off", 0}, {"Landscape", 1}, {"Portrait", 2}}, 3));
  s.ohpPrint = static_cast<uint8_t>(isNot("OHPInsertPrint", "Blank"));
  s.punchHoles = static_cast<uint8_t>(code("PunchHoleInMenu", {{"3Hole", 2}, {"4Hole", 1}}, 0));
  s.bookletFoldAndStaple = is("BookletFinishing", "FoldAndStaple");
  s.bannerSheet = static_cast<uint8_t>(code("BannerSheet", {{"None", 2}, {"StartPage", 1}}, 0));
  s.frontCover = is("AddFrontCover", "On");
  s.printOnFrontCover = is("PrintOnFrontCover", "On");
  s.backCover = is("AddBackCover", "On");
  s.separators = isNot("InsertSeparators", "Off");
  s.formOverlay = static_cast<uint8_t>(is("FormOverlay", "On"));
  s.mixedSize = isNot("EnableMixSizePrint", "False");
  s.foldCode = static_cast<uint8_t>(manager != nullptr ? GetFoldingOptions(*manager) : 0);
  s.zFoldOrientation = static_cast<uint8_t>(isNot("ZFoldHalfSheetOrientation", "LeftBind"));
  s.singleOutsideFold =
      static_cast<uint8_t>(is("FoldingType", "CTriFoldSingleOutside") || is("FoldingType", "ZTriFoldSingleOutside") ||
                           is("FoldingType", "BiFoldSingleOutside"));
  // One flag for all six items: a single one that is on is enough for the icon.
  for (const char* item : {"HFUserNameToPrint", "HFUserIDToPrint", "HFDocNameToPrint", "HFPageNumberToPrint",
                           "HFDateToPrint", "HFTimeToPrint"})
    s.headerFooter = s.headerFooter || is(item, "On");
  return true;
}

void CFinishingBitmap::AppendRow(int row) {
  // Indexes the table without a check, so the row must already be in range, as AddRow ensures.
  const FinishingLayerRow& entry = FinishingLayerTable()[row];
  // Id 0 marks a combination that has no picture; AddRow still reports success for it.
  if (entry.id == 0) return;
  AppendLayerRecord(BitmapLayer{static_cast<DWORD>(entry.id), entry.x, entry.y, entry.group, row});
}

bool CFinishingBitmap::AddRow(int row) {
  // Also catches the -1 of ComposeLayerRow, which lets callers pass its result on unchecked.
  if (row < 0 || row >= kFinishingLayerRows) return false;
  AppendRow(row);
  return true;
}

bool CFinishingBitmap::BuildLayers() {
  if (!m_state) return false;
  bool built = false;
  switch (m_state->pageLayout) {
    case 0: built = BuildSheetLayers(); break;
    case 1: built = AddPosterLayers(); break;
    case 2: built = BuildBookletLayers(); break;
    default: return false;
  }
  // The icons are appended only after the main picture has succeeded.
  return built && AddIconColumn();
}

// Only the punch layer decides the result; another row that cannot be composed leaves out its own
// picture and the rest still appear.
bool CFinishingBitmap::BuildSheetLayers() {
  AddPaperLayer();
  AddPageImageLayer();
  AddColorLayer();
  Add32UpLayer();
  AddDuplexRows(242, 258, 418);
  // The colour set repeats the layout of the first set 320 rows further on: 242 becomes 562, 258
  // becomes 578 and 418 becomes 738.
  if (m_state->monochrome != 1) AddDuplexRows(562, 578, 738);
  AddDuplexEdgeLayer();
  AddStapleLayer();
  return AddPunchLayer();
}

bool CFinishingBitmap::AddPaperLayer() { return AddRow(ComposeLayerRow(0, {LayerDigits{*m_state, IsMrq()}.S()})); }

bool CFinishingBitmap::AddPageImageLayer() {
  const LayerDigits d{*m_state, IsMrq()};
  switch (m_state->pagesPerSheet) {
    case 1: return AddRow(ComposeLayerRow(2, {d.O(), d.R()}));
    case 2: return AddRow(ComposeLayerRow(6, {d.O(), d.IO(), d.NO(), d.R()}));
    case 4:
    case 8:
    case 16: {
      // One block serves three counts, each taking 32 rows: 4 pages start at 22, 8 at 54 and 16 at
      // 86, which ends just before the block for 9 pages at 118.
      const int k = DigitOf(m_state->pagesPerSheet, {{4, 0}, {8, 1}, {16, 2}});
      return AddRow(ComposeLayerRow(22, {{k, 3}, d.O(), d.IO(), d.NO(), d.R()}));
    }
    case 9: return AddRow(ComposeLayerRow(118, {d.O(), d.IO(), d.NO(), d.R()}));
    // The page order is left out for 32 pages; Add32UpLayer shows it with rows of its own from
    // 210.
    case 32: return AddRow(ComposeLayerRow(150, {d.O(), d.NO(), d.R()}));
    default: return false;
  }
}

bool CFinishingBitmap::AddColorLayer() {
  // Nothing to add is a success here, as in the other optional layers.
  if (m_state->monochrome == 1) return true;
  const LayerDigits d{*m_state, IsMrq()};
  if (m_state->pagesPerSheet == 1) return AddRow(ComposeLayerRow(158, {d.O(), d.R()}));
  // These digits follow the table's order, where 9 pages come after 32.
  const int k = DigitOf(m_state->pagesPerSheet, {{2, 0}, {4, 1}, {8, 2}, {16, 3}, {32, 4}, {9, 5}});
  return AddRow(ComposeLayerRow(162, {{k, 6}, d.O(), d.NO(), d.R()}));
}

bool CFinishingBitmap::Add32UpLayer() {
  if (m_state->pagesPerSheet != 32) return true;
  const LayerDigits d{*m_state, IsMrq()};
  return AddRow(ComposeLayerRow(210, {d.O(), d.IO(), d.NO(), d.R()}));
}

// The duplex rows of one picture set: bases for 1, for 2-32 and for 9
// pages per sheet.
bool CFinishingBitmap::AddDuplexRows(int single, int several, int nine) {
  if (m_state->duplex == 1) return true;
  const LayerDigits d{*m_state, IsMrq()};
  const int s = d.SideOfDuplex().value;
  if (s < 0) return false;
  if (m_state->pagesPerSheet == 1) return AddRow(ComposeLayerRow(single, {{s}, d.O(), d.DB(), d.R()}));
  // Five slots are set aside for each duplex side, and 9 pages use the fourth, so the digit is 3
  // or 8 and the radix 9 suffices.
  if (m_state->pagesPerSheet == 9) return AddRow(ComposeLayerRow(nine, {{5 * s + 3, 9}, d.O(), d.DB(), d.NO(), d.R()}));
  const int n = DigitOf(m_state->pagesPerSheet, {{2, 0}, {4, 1}, {8, 2}, {16, 3}, {32, 4}});
  if (n < 0) return false;
  // Each duplex side takes five of the ten values: 8 pages on side 1 give 5 + 2 = 7, so their rows
  // start at 258 + 7 * 16 = 370.
  return AddRow(ComposeLayerRow(several, {{5 * s + n, 10}, d.O(), d.DB(), d.NO(), d.R()}));
}

bool CFinishingBitmap::AddDuplexEdgeLayer() {
  if (m_state->duplex == 1) return true;
  const LayerDigits d{*m_state, IsMrq()};
  return AddRow(ComposeLayerRow(882, {d.SideOfDuplex(), d.S(), d.DB()}));
}

bool CFinishingBitmap::AddStapleLayer() {
  if (m_state->stapleCode == 0) return true;
  // Codes 1 and 10 share pictures, as do 2 and 9. Each digit has two rows, by sheet orientation:
  // code 14 with digit S at 1 gives 890 + 11 * 2 + 1 = 913.
  const int a = DigitOf(m_state->stapleCode, {{1, 0},
                                              {10, 0},
                                              {2, 1},
                                              {9, 1},
                                              {3, 2},
                                              {4, 3},
                                              {5, 4},
                                              {6, 5},
                                              {7, 6},
                                              {8, 7},
                                              {11, 8},
                                              {12, 9},
                                              {13, 10},
                                              {14, 11},
                                              {15, 12}});
  return AddRow(ComposeLayerRow(890, {{a, 13}, LayerDigits{*m_state, IsMrq()}.S()}));
}

bool CFinishingBitmap::AddPunchLayer() {
  if (m_state->punchCode == 0) return true;
  const int a = DigitOf(m_state->punchCode, {{1, 0}, {5, 0}, {2, 1}, {3, 2}, {4, 3}});
  // Code 3 with punchHoles 2 and digit S at 0 gives (2 * 3 + 2) * 2 = 16, hence row 932.
  return AddRow(ComposeLayerRow(916, {{a, 4}, {m_state->punchHoles, 3}, LayerDigits{*m_state, IsMrq()}.S()}));
}

bool CFinishingBitmap::AddPosterLayers() {
  const LayerDigits d{*m_state, IsMrq()};
  const uint16_t mode = m_state->posterMode;
  // The modes 1x3 and 1x4 are drawn as an ordinary sheet with marks over it. They have no digit in
  // the list below, so m is -1 for them and must stay unused.
  const bool strips = mode == 0x0103 || mode == 0x0104;
  const int m = DigitOf(mode, {{0x0102, 0}, {0x0202, 1}, {0x0303, 2}, {0x0404, 3}});
  const bool image = strips ? BuildSheetLayers()
                            : AddRow(ComposeLayerRow(1104, {{Bit(m_state->monochrome != 1)}, d.O(), {m, 4}, d.R()}));
  // The crop mark setting matters only for the other modes; strips add their marks whatever it
  // says.
  const bool crops = strips || m_state->posterCropMarks == 0 || AddRow(ComposeLayerRow(1140, {d.O(), {m, 4}}));
  const bool stripMarks = !strips || AddRow(ComposeLayerRow(1136, {d.O(), {Bit(mode == 0x0104)}}));
  return image && crops && stripMarks;
}

bool CFinishingBitmap::BuildBookletLayers() {
  bool built = AddSubsetsLayer();
  // The call stands left of "&&" here and below, so that each later layer is still appended after
  // one has failed.
  built = AddSubsetsShift(false) && built;
  built = AddSubsetsShift(true) && built;
  built = AddFoldStapleLayer() && built;
  built = AddBookletSheetLayer() && built;
  built = AddBookletPageLayer(956) && built;
  built = (m_state->monochrome == 1 || AddBookletPageLayer(1068)) && built;
  built = AddMrqBookletPagesLayer() && built;
  return AddFoldStapleLayer2() && built;
}

bool CFinishingBitmap::AddSubsetsLayer() {
  if (m_state->subsets == 0) return true;
  const LayerDigits d{*m_state, IsMrq()};
  // Checked before the MRQ test, so an unknown orientation fails on other models too, although
  // they add nothing here.
  const int v = ComposeLayerRow(0, {d.SO(), d.BE()});
  if (v < 0) return false;
  if (!IsMrq()) return true;
  if (!d.MrqFewUp()) return AddRow(940 + v);
  if (!AddBookletSheetLayer()) return false;
  // The offset belongs to the sheet appended just above, so nothing may be appended in between.
  // BuildBookletLayers adds the unmoved sheet later.
  MoveLastLayer(kSubsetsDx[v], kSubsetsDy[v]);
  return true;
}

bool CFinishingBitmap::AddSubsetsShift(bool colour) {
  const LayerDigits d{*m_state, IsMrq()};
  if (m_state->subsets == 0 || !d.MrqFewUp() || (colour && m_state->monochrome == 1)) return true;
  const int v = ComposeLayerRow(0, {d.SO(), d.BE()});
  // Repeats the page, or its colour, with the same offset as the sheet from AddSubsetsLayer, so
  // that the copies stay aligned.
  if (v < 0 || !AddBookletPageLayer(colour ? 1068 : 956)) return false;
  MoveLastLayer(kSubsetsDx[v], kSubsetsDy[v]);
  return true;
}

bool CFinishingBitmap::AddFoldStapleLayer() {
  if (m_state->subsets == 0 || m_state->bookletFoldAndStaple != 1) return true;
  const LayerDigits d{*m_state, IsMrq()};
  return AddRow(ComposeLayerRow(944, {d.SO(), d.BE()}));
}

bool CFinishingBitmap::AddBookletSheetLayer() {
  const LayerDigits d{*m_state, IsMrq()};
  // Four rows for ordinary sheets, then four for the MRQ layout with 2, 4 or 8 pages.
  return AddRow(ComposeLayerRow(948, {{Bit(d.MrqFewUp())}, d.SO(), d.BE()}));
}

// The booklet page (base 956) or its colour (base 1068).
bool CFinishingBitmap::AddBookletPageLayer(int base) {
  const LayerDigits d{*m_state, IsMrq()};
  // Other models, and MRQ with any other count, use the first group of rows. On MRQ 4 pages give
  // digit 2, so their rows start at 956 + 2 * 8 = 972.
  const int k = IsMrq() ? DigitOf(m_state->pagesPerSheet, {{2, 1}, {4, 2}, {8, 3}}) : 0;
  return AddRow(ComposeLayerRow(base, {{k < 0 ? 0 : k, 4}, d.C(), d.BE(), d.R()}));
}

bool CFinishingBitmap::AddMrqBookletPagesLayer() {
  const LayerDigits d{*m_state, IsMrq()};
  if (!d.MrqFewUp()) return true;
  // Each count has its own base because the blocks differ in size: two page orders need 16 rows,
  // four need 32. The test above ensures that the list has an entry.
  const int base = DigitOf(m_state->pagesPerSheet, {{2, 988}, {4, 1004}, {8, 1036}});
  return AddRow(ComposeLayerRow(base, {d.C(), d.BE(), d.IO(), d.R()}));
}

bool CFinishingBitmap::AddFoldStapleLayer2() {
  // Unlike AddFoldStapleLayer this does not depend on the subsets; with them both pictures are
  // appended, this one last.
  if (m_state->bookletFoldAndStaple != 1) return true;
  const LayerDigits d{*m_state, IsMrq()};
  return AddRow(ComposeLayerRow(1100, {d.SO(), d.BE()}));
}

bool CFinishingBitmap::AddIconColumn() {
  const LayerDigits d{*m_state, IsMrq()};
  // The results of these icons are dropped, so a missing one does not spoil the picture; only the
  // folding icon decides.
  AddRow(ComposeLayerRow(1148, {d.O(), {m_state->imageRotation, 4}}));
  AddRow(ComposeLayerRow(1156, {{static_cast<int>(m_state->collate)}}));
  AddInsertsIcon();
  AddRow(
      ComposeLayerRow(1248, {{static_cast<int>(m_state->headerFooter)}, {m_state->watermark}, {m_state->formOverlay}}));
  AddMixedSizeIcon();
  return AddFoldingIcon();
}

bool CFinishingBitmap::AddInsertsIcon() {
  const FinishingState& s = *m_state;
  const int p = s.ohpInserts == 0 ? 0 : s.ohpPrint == 0 ? 1 : 2;
  // The order is the reverse of the inserts above: a printed cover is 1 and a blank one 2, while
  // printed inserts are 2.
  const int f = s.frontCover == 0 ? 0 : s.printOnFrontCover ? 1 : 2;
  const int b = s.bannerSheet == 1 ? 1 : s.bannerSheet == 0 || s.bannerSheet == 2 ? 0 : -1;
  // Blank inserts, no separators, a back cover, a blank front cover and no banner run 1, 2, 5, 17,
  // 34 and give row 1210.
  return AddRow(ComposeLayerRow(1176, {{p, 3}, {s.separators}, {s.backCover}, {f, 3}, {b}}));
}

bool CFinishingBitmap::AddMixedSizeIcon() {
  const FinishingState& s = *m_state;
  // These codes share their pictures with others, staple 10 with 1 and 9 with 2, punch 5 with 1,
  // fold 6 with 1, so this icon is what tells mixed sizes apart.
  const bool shown =
      s.mixedSize == 1 && (s.stapleCode == 9 || s.stapleCode == 10 || s.punchCode == 5 || s.foldCode == 6);
  return !shown || AddRow(ComposeLayerRow(1256, {LayerDigits{s, IsMrq()}.O()}));
}

bool CFinishingBitmap::AddFoldingIcon() {
  const FinishingState& s = *m_state;
  if (s.foldCode == 0) return true;
  const int f = DigitOf(s.foldCode, {{1, 0}, {6, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}});
  if (f < 0) return false;
  // The second digit depends on the fold: codes 1 and 6 take the Z-fold side, 5 has one picture,
  // and the rest tell outside from inside. Code 3 folded outside gives 1258 + 2 * 2 + 1 = 1263.
  const int second = (s.foldCode == 1 || s.foldCode == 6) ? s.zFoldOrientation
                     : s.foldCode == 5                    ? 0
                                                          : s.singleOutsideFold;
  return AddRow(ComposeLayerRow(1258, {{f, 5}, {second}}));
}

bool CFinishingBitmap::PrepareBackground(HDC dc, int width, int height) {
  // BlitComposition treats exactly this colour as transparent, so a layer picture must not use it
  // for visible pixels.
  HBRUSH brush = CreateSolidBrush(kFinishingTransparent);
  if (brush == nullptr) return false;
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  return true;
}

// Changes the source as well: its transparent pixels are black afterwards, so the canvas must be
// prepared again before it is reused.
void CFinishingBitmap::BlitComposition(HDC target, int targetWidth, int targetHeight, HDC source, int sourceWidth,
                                       int sourceHeight) {
  CMemoryBitmap surface;
  if (!surface.Create(target, targetWidth, targetHeight)) return;
  HDC memory = surface.GetDC();
  // The pattern under the picture; without it the surface stays as made.
  if (HBITMAP pattern = LoadBitmapResource(GetBitmapModule(kFinishingBackgroundPattern), kFinishingBackgroundPattern)) {
    if (HBRUSH brush = CreatePatternBrush(pattern)) {
      const RECT all{0, 0, targetWidth, targetHeight};
      FillRect(memory, &all, brush);
      DeleteObject(brush);
    }
    // Deleting a pattern brush does not delete its bitmap, so each is released separately.
    DeleteObject(pattern);
  }
  // The mask is set exactly where the canvas is transparent.
  CMemoryBitmap mask;
  if (!mask.Create(source, sourceWidth, sourceHeight, true)) return;
  // A copy from colour to monochrome sets the bits that equal the source's background colour, so
  // the key colour has to be selected before the copy.
  const COLORREF background = SetBkColor(source, kFinishingTransparent);
  BitBlt(mask.GetDC(), 0, 0, sourceWidth, sourceHeight, source, 0, 0, SRCCOPY);
  // Those pixels of the canvas turn black.
  SetBkColor(source, RGB(0, 0, 0));
  // Going back to colour, set bits take the background colour and clear bits the text colour, so
  // black removes the transparent pixels and white keeps the picture.
  const COLORREF text = SetTextColor(source, RGB(255, 255, 255));
  BitBlt(source, 0, 0, sourceWidth, sourceHeight, mask.GetDC(), 0, 0, SRCAND);
  SetBkColor(source, background);
  SetTextColor(source, text);
  // The pattern is cleared where the picture is opaque, then the picture
  // goes over it.
  const COLORREF memoryBackground = SetBkColor(memory, RGB(255, 255, 255));
  const COLORREF memoryText = SetTextColor(memory, RGB(0, 0, 0));
  StretchBlt(memory, 0, 0, targetWidth, targetHeight, mask.GetDC(), 0, 0, sourceWidth, sourceHeight, SRCAND);
  // Each pixel is now black in either the pattern or the picture, so "or" joins them without
  // mixing colours. Both copies use the same rectangles to keep mask and picture aligned.
  StretchBlt(memory, 0, 0, targetWidth, targetHeight, source, 0, 0, sourceWidth, sourceHeight, SRCPAINT);
  SetBkColor(memory, memoryBackground);
  SetTextColor(memory, memoryText);
  // The finished surface reaches the window in one copy, so the steps before it are never seen.
  BitBlt(target, 0, 0, targetWidth, targetHeight, memory, 0, 0, SRCCOPY);
}

}  // namespace Qvpf
