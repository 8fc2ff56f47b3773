// Items that read one feature through a constant option table.
#include "framework/devmode/items/ddm_multi_ids.h"

#include <algorithm>

namespace Qvpf {

namespace {

// Translates between the option strings of a feature and the numeric values of the item ids that
// share it. Reading finds the row of the current option and returns the column of the requested
// id; writing goes the other way, choosing one option and storing it whole, so setting one id can
// also change what its partner reads. The derived adapters first look at the current option or at
// related items, because a table lookup by one column alone would often lose the partner's state.
// The adapters keep pointers to the sets and rows, which therefore must stay at namespace scope.
// The order of the rows is part of the logic, since the first match wins.
constexpr DdmItemId kFoldKind = 448;
constexpr DdmItemId kFoldSide = 450;
constexpr DdmItemId kFoldStaple = 465;
constexpr DdmItemId kOffsetPerSet = 331;
constexpr DdmItemId kOffsetPerPage = 474;
constexpr DdmItemId kAccountingOn = 5203;
constexpr DdmItemId kAccountingByTool = 5186;
constexpr DdmItemId kProfileUsed = 1304;
constexpr DdmItemId kProfileFromMonitor = 1305;
constexpr DdmItemId kWatermarkBehind = 1338;

constexpr MultiIdSet kOffsetSet = {"OffsetStacking", kOffsetPerSet, kOffsetPerPage, 0};
// No row has both values non-zero: "OffsetPerSet" reads as 331 = 2 and 474 = 0, "OffsetPerCollate"
// as 331 = 0 and 474 = 2. The option arrays in CDdmAdpt_OffsetCatch::SetValue repeat these numbers
// and must change with them.
constexpr MultiIdRow kOffsetRows[] = {{"None", 0, 0, 0},
                                      {"OffsetPerSet", 2, 0, 0},
                                      {"OffsetPerJob", 1, 0, 0},
                                      {"OffsetPerPage", 0, 1, 0},
                                      {"OffsetPerCollate", 0, 2, 0}};
constexpr MultiIdSet kFoldSet = {"FoldingType", kFoldKind, kFoldSide, 0};
// Order matters: for kinds 2 to 4 the outside row must directly follow the inside row, because
// SetSingleFold adds the side to the row index. The two rows of kind 5 have equal values, so the
// table cannot tell them apart and SetKind chooses between them.
constexpr MultiIdRow kFoldRows[] = {{"Off", 0, 0, 0},
                                    {"BiFoldSingleInside", 4, 0, 0},
                                    {"BiFoldSingleOutside", 4, 1, 0},
                                    {"BiFoldMutiple", 5, 0, 0},
                                    {"BiFoldAndStapleMultiple", 5, 0, 0},
                                    {"CTriFoldSingleInside", 3, 0, 0},
                                    {"CTriFoldSingleOutside", 3, 1, 0},
                                    {"ZTriFoldSingleInside", 2, 0, 0},
                                    {"ZTriFoldSingleOutside", 2, 1, 0}};
constexpr MultiIdSet kSeparatorSet = {"SeparatorOptions", 1313, 441, 0};
constexpr MultiIdRow kSeparatorRows[] = {{"None", 0, 0, 0}, {"Blank", 1, 0, 0}, {"Printed", 1, 1, 0}};
constexpr MultiIdSet kCenterMarginSet = {"CenterMargin", 1291, 1292, 0};
constexpr MultiIdRow kCenterMarginRows[] = {{"Off", 0, 0, 0}, {"On", 1, 0, 0}, {"Auto", 1, 1, 0}};
constexpr MultiIdSet kWatermarkSet = {"WatermarkOptions", 1287, kWatermarkBehind, 0};
constexpr MultiIdRow kWatermarkRows[] = {{"Foreground", 0, 0, 0}, {"Transparency", 1, 0, 0}, {"Background", 0, 1, 0}};
constexpr MultiIdSet kAccountingSet = {"AccountingSystem", kAccountingOn, kAccountingByTool, 0};
constexpr MultiIdRow kAccountingRows[] = {{"None", 0, 0, 0}, {"Standard", 1, 0, 0}, {"UseTool", 1, 1, 0}};
constexpr MultiIdSet kProfileSet = {"ProfileInputImage", kProfileUsed, kProfileFromMonitor, 0};
constexpr MultiIdRow kProfileRows[] = {{"None", 0, 0, 0}, {"Monitor", 1, 1, 0}, {"FileName", 1, 0, 0}};

// Just these kinds have an inside and an outside row; off and the set fold have no outside form.
bool IsSingleSheetFold(LONG kind) { return kind >= 2 && kind <= 4; }

}  // namespace

// ---------------------------------------------------------------------------
// The table-driven base

LONG CDdmAdpt_MultiIDs::ValueIn(const MultiIdRow& row, int column) {
  // The column must be 0 to 2, so callers reject the -1 of ColumnOf before coming here.
  const LONG values[] = {row.firstValue, row.secondValue, row.thirdValue};
  return values[column];
}

int CDdmAdpt_MultiIDs::ColumnOf(DdmItemId id) const {
  // Unused slots of a set hold 0, so without this test id 0 would match the empty third column.
  if (id == 0) return -1;
  const DdmItemId ids[] = {m_pSet->firstId, m_pSet->secondId, m_pSet->thirdId};
  const auto found = std::find(std::begin(ids), std::end(ids), id);
  return found == std::end(ids) ? -1 : static_cast<int>(found - std::begin(ids));
}

int CDdmAdpt_MultiIDs::FindRow(int column, LONG value) const {
  for (DWORD index = 0; index < m_dwRowCount; ++index) {
    if (ValueIn(m_pRows[index], column) == value) return static_cast<int>(index);
  }
  return -1;
}

void CDdmAdpt_MultiIDs::AddServedIds(DdmIdList& ids) {
  // Pushed without a test, so a set must have a non-zero first id.
  ids.push_back(m_pSet->firstId);
  if (m_pSet->secondId != 0) ids.push_back(m_pSet->secondId);
  if (m_pSet->thirdId != 0) ids.push_back(m_pSet->thirdId);
}

HRESULT CDdmAdpt_MultiIDs::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) {
  const int column = ColumnOf(id);
  if (!value || column < 0) return E_FAIL;
  std::string option;
  if (FAILED(ReadFeature(devmode, devmodeSize, Keyword(), option))) return E_FAIL;
  for (DWORD index = 0; index < m_dwRowCount; ++index) {
    if (option == m_pRows[index].option) {
      *value = ValueIn(m_pRows[index], column);
      return S_OK;
    }
  }
  // An option without a row fails and leaves the caller's value untouched.
  return E_FAIL;
}

HRESULT CDdmAdpt_MultiIDs::SetFromTable(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  const int column = ColumnOf(id);
  if (column < 0) return E_FAIL;
  const int row = FindRow(column, value);
  if (row < 0) return E_FAIL;
  // Only the id's own column was matched; the partner takes whatever the row holds. Setting 1292
  // to 1 picks "Auto", which makes 1291 read 1 as well.
  return SetFeature(devmode, devmodeSize, Keyword(), m_pRows[row].option);
}

HRESULT CDdmAdpt_MultiIDs::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  return SetFromTable(devmode, devmodeSize, id, value);
}

// Appends the distinct values of the column in row order; fold kind yields 0, 4, 5, 3, 2. Values
// already in the caller's list are skipped too, so the result is false when nothing new was added,
// even for a served id.
bool CDdmAdpt_MultiIDs::GetValueList(DdmItemId id, DdmValueList& values) {
  const int column = ColumnOf(id);
  if (column < 0) return false;
  bool added = false;
  for (DWORD index = 0; index < m_dwRowCount; ++index) {
    const LONG value = ValueIn(m_pRows[index], column);
    if (std::find(values.begin(), values.end(), value) != values.end()) continue;
    values.push_back(value);
    added = true;
  }
  return added;
}

// ---------------------------------------------------------------------------
// Folding

CDdmAdpt_FoldingType::CDdmAdpt_FoldingType(CDeviceModelMgr* manager)
    : CDdmAdpt_MultiIDs(manager, kFoldSet, kFoldRows) {}

HRESULT CDdmAdpt_FoldingType::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  if (id == kFoldKind) return SetKind(devmode, devmodeSize, value);
  if (id == kFoldSide) return SetSide(devmode, devmodeSize, value);
  // Ids other than the two fold items are accepted without effect, unlike in the base, which fails
  // them.
  return S_OK;
}

HRESULT CDdmAdpt_FoldingType::SetSingleFold(DEVMODEW* devmode, DWORD devmodeSize, LONG kind, LONG side) {
  const int row = FindRow(0, kind);
  // The side is an index step, so anything but 0 or 1 could land in the rows of another kind. Kind
  // 3 is first found at row 5, and side 1 moves to row 6, "CTriFoldSingleOutside".
  if (row < 0 || (side != 0 && side != 1) || static_cast<DWORD>(row + side) >= RowCount()) return E_FAIL;
  return SetFeature(devmode, devmodeSize, Keyword(), Row(row + side).option);
}

// Keeps the current side when changing between single-sheet folds: from "ZTriFoldSingleOutside",
// kind 4 gives "BiFoldSingleOutside". Coming from off or a set fold the side reads 0, so the
// result is an inside fold.
HRESULT CDdmAdpt_FoldingType::SetKind(DEVMODEW* devmode, DWORD devmodeSize, LONG kind) {
  LONG side = 0;
  if (ReadItem(devmode, devmodeSize, kFoldSide, side) == E_FAIL) return E_FAIL;
  if (kind == 0) return SetFeature(devmode, devmodeSize, Keyword(), "Off");
  if (IsSingleSheetFold(kind)) return SetSingleFold(devmode, devmodeSize, kind, side);
  // Kinds such as 1 have no row, so the table lookup turns them into E_FAIL.
  if (kind != 5) return SetFromTable(devmode, devmodeSize, kFoldKind, kind);
  LONG staples = 0;
  if (ReadItem(devmode, devmodeSize, kFoldStaple, staples) == E_FAIL) return E_FAIL;
  // Both options read back as kind 5, side 0; item 465 being 2 is what selects the stapled one.
  return SetFeature(devmode, devmodeSize, Keyword(), staples == 2 ? "BiFoldAndStapleMultiple" : "BiFoldMutiple");
}

HRESULT CDdmAdpt_FoldingType::SetSide(DEVMODEW* devmode, DWORD devmodeSize, LONG side) {
  LONG kind = 0;
  if (ReadItem(devmode, devmodeSize, kFoldKind, kind) == E_FAIL) return E_FAIL;
  // Off and set folds cannot store a side, so the request is dropped with success. The kind must
  // therefore be set before the side: 450 = 1 while "Off" is lost, and a later kind 4 folds
  // inside.
  if (!IsSingleSheetFold(kind)) return S_OK;
  return SetSingleFold(devmode, devmodeSize, kind, side);
}

// ---------------------------------------------------------------------------
// Offset stacking

CDdmAdpt_OffsetCatch::CDdmAdpt_OffsetCatch(CDeviceModelMgr* manager)
    : CDdmAdpt_MultiIDs(manager, kOffsetSet, kOffsetRows) {}

HRESULT CDdmAdpt_OffsetCatch::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  static const char* const kPerSet[] = {"None", "OffsetPerJob", "OffsetPerSet"};
  static const char* const kPerPage[] = {"None", "OffsetPerPage", "OffsetPerCollate"};
  // Also keeps the value within the two arrays it indexes below.
  if (value < 0 || value > 2) return S_OK;
  if (id == kOffsetPerSet) return SetFeature(devmode, devmodeSize, Keyword(), kPerSet[value]);
  if (id != kOffsetPerPage) return S_OK;
  LONG perSet = 0;
  // An offset per set or job takes precedence. Without this test, writing 474 = 0 during
  // "OffsetPerSet" would store "None" and clear it. Writing 331 has no such test and replaces a
  // per-page offset, so set 331 first and 474 after it.
  if (FAILED(ReadItem(devmode, devmodeSize, kOffsetPerSet, perSet)) || perSet != 0) return S_OK;
  return SetFeature(devmode, devmodeSize, Keyword(), kPerPage[value]);
}

// ---------------------------------------------------------------------------
// Separator sheets and centre margin: a value equal to the current one
// changes nothing

CDdmAdpt_SeparatorOptions::CDdmAdpt_SeparatorOptions(CDeviceModelMgr* manager)
    : CDdmAdpt_MultiIDs(manager, kSeparatorSet, kSeparatorRows) {}

HRESULT CDdmAdpt_SeparatorOptions::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  LONG current = 0;
  if (GetValue(devmode, devmodeSize, id, &current) == E_FAIL) return E_FAIL;
  // Needed for more than saving a write: with "Printed" current, 1313 already reads 1, and the
  // table would pick "Blank", its first row with 1, and lose the printing.
  if ((value == 0 || value == 1) && value == current) return S_OK;
  return SetFromTable(devmode, devmodeSize, id, value);
}

CDdmAdpt_CenterMargin::CDdmAdpt_CenterMargin(CDeviceModelMgr* manager)
    : CDdmAdpt_MultiIDs(manager, kCenterMarginSet, kCenterMarginRows) {}

HRESULT CDdmAdpt_CenterMargin::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  LONG current = 0;
  if (GetValue(devmode, devmodeSize, id, &current) == E_FAIL) return E_FAIL;
  // Compares on and off rather than the numbers. With "Auto" current, 1291 = 1 changes nothing,
  // where the table would fall back to "On". A value such as 2 is accepted while the item is on,
  // but fails from off because no row holds it.
  if ((value != 0) == (current != 0)) return S_OK;
  return SetFromTable(devmode, devmodeSize, id, value);
}

// ---------------------------------------------------------------------------
// Watermark layer

CDdmAdpt_WatermarkOptions::CDdmAdpt_WatermarkOptions(CDeviceModelMgr* manager)
    : CDdmAdpt_MultiIDs(manager, kWatermarkSet, kWatermarkRows) {}

HRESULT CDdmAdpt_WatermarkOptions::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  LONG current = 0;
  if (GetValue(devmode, devmodeSize, id, &current) == E_FAIL) return E_FAIL;
  // A 0 in either column first matches "Foreground", so clearing 1338 while "Transparency" is
  // current would otherwise remove the transparency.
  if (value == 0 && current == 0) return S_OK;
  // Where the feature does not offer "Background", the request succeeds without effect.
  if (id == kWatermarkBehind && !HasOption(Keyword(), "Background")) return S_OK;
  return SetFromTable(devmode, devmodeSize, id, value);
}

// ---------------------------------------------------------------------------
// Accounting

CDdmAdpt_EnableJBA::CDdmAdpt_EnableJBA(CDeviceModelMgr* manager)
    : CDdmAdpt_MultiIDs(manager, kAccountingSet, kAccountingRows) {}

HRESULT CDdmAdpt_EnableJBA::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  std::string current;
  if (FAILED(ReadFeature(devmode, devmodeSize, Keyword(), current))) return E_FAIL;
  if (value != 0 && value != 1) return E_FAIL;
  // Each id switches only its own step: on or off, and by a tool or not.
  struct Step {
    DdmItemId id;
    LONG value;
    const char* onlyFrom;  // null: from any option
    const char* option;
  };
  // At most one step fits an id and value. Turning accounting on acts only from "None", so
  // "UseTool" is not reduced to "Standard"; leaving the tool acts only from "UseTool", so "None"
  // is not switched on. Choosing the tool works from any option and thereby turns accounting on
  // too.
  static const Step kSteps[] = {{kAccountingOn, 0, nullptr, "None"},
                                {kAccountingOn, 1, "None", "Standard"},
                                {kAccountingByTool, 1, nullptr, "UseTool"},
                                {kAccountingByTool, 0, "UseTool", "Standard"}};
  for (const Step& step : kSteps) {
    if (step.id != id || step.value != value) continue;
    if (step.onlyFrom && current != step.onlyFrom) return S_OK;
    return SetFeature(devmode, devmodeSize, Keyword(), step.option);
  }
  // Reached only for an id outside the set, since other values were rejected above.
  return E_FAIL;
}

// ---------------------------------------------------------------------------
// Input profile

CDdmAdpt_ProfileInputImage::CDdmAdpt_ProfileInputImage(CDeviceModelMgr* manager)
    : CDdmAdpt_MultiIDs(manager, kProfileSet, kProfileRows) {}

HRESULT CDdmAdpt_ProfileInputImage::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  std::string current;
  if (FAILED(ReadFeature(devmode, devmodeSize, Keyword(), current))) return E_FAIL;
  // Options other than these two are handled as "Monitor", so an option without a table row can
  // still be changed here, although GetValue fails on it.
  if (current != "None" && current != "FileName") current = "Monitor";
  struct Move {
    const char* from;
    DdmItemId id;
    LONG value;
    const char* option;
  };
  // The table alone would not do: its first row with 1304 = 1 is "Monitor", while switching the
  // profile on from "None" should give "FileName". Clearing 1305 from "Monitor" likewise goes to
  // "FileName", so the profile stays in use.
  static const Move kMoves[] = {{"None", kProfileUsed, 1, "FileName"}, {"None", kProfileFromMonitor, 1, "Monitor"},
                                {"FileName", kProfileUsed, 0, "None"}, {"FileName", kProfileFromMonitor, 1, "Monitor"},
                                {"Monitor", kProfileUsed, 0, "None"},  {"Monitor", kProfileFromMonitor, 0, "FileName"}};
  for (const Move& move : kMoves) {
    if (current == move.from && id == move.id && value == move.value)
      return SetFeature(devmode, devmodeSize, Keyword(), move.option);
  }
  // Pairs without a move already hold, such as 1304 = 1 under "Monitor", or have an unknown id or
  // value; both succeed and write nothing.
  return S_OK;
}

}  // namespace Qvpf
