// The layout settings of a job, read once at its first output into the
// context's LayoutState.
#include "render/job/layout_settings.h"

#include <algorithm>
#include <list>

#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "render/context/context_keywords.h"
#include "render/context/device_value.h"
#include "render/context/render_context.h"

namespace Qvpf {

namespace {

// Fills the layout state from the device settings in one chain of readers, each checking its
// values and answering false for one it cannot accept. The order of the chain matters. ReadCells
// overrides the zoom that ReadZoom has just set, ReadOrientation needs the oddNup it leaves, and
// ReadBookletCreep needs its cell count. Poster and booklet flags from the job settings switch off
// the parts that do not go together with them.
constexpr DWORD kJobKindBox = 3;
constexpr WORD kZoomLeast = 25, kZoomMost = 400;
constexpr DeviceSettingId kCellsPerFaceItem = 295;

struct LayoutSettingsReader {
  RenderContext& context;

  ULONGLONG Setting(DeviceSettingId id, WORD type) const { return ReadDeviceSetting(context, id, type); }
  // The job's DEVMODE holds the item but a value outside its list: a
  // DEVMODE that lies, whose setting would read as the built-in default.
  bool Unreadable(DeviceSettingId id) const {
    CDeviceModelMgrDdm* manager = SettingScopeOf(context).manager;
    std::list<LONG> values;
    LONG value = 0;
    // The item must be known, with a list of values, and still fail to read. Without a manager
    // nothing can be told, so the setting counts as readable.
    return manager && manager->GetItemValueList(id, values) && FAILED(manager->GetItemInt(id, &value));
  }
  // A device value; one the model does not give counts as 0.
  ULONGLONG Value(DeviceSettingId id, WORD type) const {
    const ULONGLONG value = QueryDeviceValue(context, id, type, 0);
    return value == kDeviceValueUnknown ? 0 : value;
  }
};

struct LayoutCellGrid {
  WORD cells;
  WORD columns;
  WORD rows;
};
// Cells equal columns times rows. A count outside this table, such as 6, makes ReadCells fail.
constexpr LayoutCellGrid kCellGrids[] = {{1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {8, 2, 4}, {9, 3, 3}, {16, 4, 4}, {32, 4, 8}};

bool ReadHalfTurn(LayoutState& layout, const LayoutSettingsReader& r) {
  const ULONGLONG code = r.Value(437, kTypeByte) & 0xFF;
  if (code > 3) return false;
  layout.halfTurnCode = BYTE(code);
  return true;
}

bool ReadDuplexEdge(LayoutState& layout, const LayoutSettingsReader& r, const JobSettings& settings) {
  // Index 0 is a filler, because the code is checked to be 1 to 3 before the lookup: 1 gives 0, 2
  // gives 2 and 3 gives 1.
  static constexpr DWORD kEdges[] = {0, 0, 2, 1};
  const ULONGLONG duplex = r.Setting(16, kTypeShort);
  if (duplex < 1 || duplex > 3) return false;
  // These jobs get no duplex binding, but an invalid duplex code has already failed them above.
  const bool flat = settings.Poster || settings.Booklet || settings.JobKind == kJobKindBox;
  layout.duplexBinding = flat ? 0 : kEdges[duplex];
  return true;
}

bool ReadBindingMargin(LayoutState& layout, const LayoutSettingsReader& r, const JobSettings& settings) {
  // Folds nine positions into the edges 0 to 4; position 3 gives edge 1 and position 7 gives edge
  // 2.
  static constexpr DWORD kEdges[] = {0, 1, 2, 1, 4, 3, 3, 2, 4};
  const ULONGLONG position = r.Setting(267, kTypeWord);
  if (position >= std::size(kEdges)) return false;
  layout.bindingMarginEdge = settings.Poster || settings.Booklet ? 0 : kEdges[position];
  // Without an edge the two margins are not read and keep what the layout held before.
  if (layout.bindingMarginEdge == 0) return true;
  layout.bindingMarginFront = WORD(r.Setting(268, kTypeWord));
  layout.bindingMarginBack = WORD(r.Setting(269, kTypeWord));
  return true;
}

bool ReadImageShift(LayoutState& layout, const LayoutSettingsReader& r) {
  const ULONGLONG mode = r.Value(459, kTypeByte) & 0xFF;
  // An unknown mode turns the shift off and does not fail the job. Mode 2 is kept, but only mode 1
  // reads the two distances.
  layout.imageShiftMode = mode == 1 || mode == 2 ? DWORD(mode) : 0;
  if (layout.imageShiftMode != 1) return true;
  layout.shiftX = WORD(r.Setting(460, kTypeShort));
  layout.shiftY = WORD(r.Setting(461, kTypeShort));
  return true;
}

bool ReadZoom(LayoutState& layout, const LayoutSettingsReader& r) {
  layout.fixedZoom = r.Setting(1281, kTypeFlag) != 0;
  layout.zoomPercent = layout.fixedZoom ? WORD(r.Setting(263, kTypeWord)) : 100;
  layout.scaleX = layout.scaleY = kUnitScale;
  // Shrinking is considered only without a fixed zoom, so the two never apply together at this
  // point.
  layout.shrinkMode = layout.fixedZoom ? 0 : DWORD(r.Setting(1283, kTypeFlag) != 0);
  // Only a fixed zoom can fail here, for example at 20 percent; the default of 100 lies within the
  // limits.
  return layout.zoomPercent >= kZoomLeast && layout.zoomPercent <= kZoomMost;
}

bool ReadCells(LayoutState& layout, const LayoutSettingsReader& r, const JobSettings& settings) {
  const ULONGLONG order = r.Setting(264, kTypeWord);
  // An item with a value outside its list has to fail here, because the reading below would turn
  // it into one page a face unnoticed.
  if (order > 6 || r.Unreadable(kCellsPerFaceItem)) return false;
  layout.cellOrder = settings.Poster ? 0 : DWORD(order);
  // A model without N-up serves no value: one page a face.
  const ULONGLONG cells = settings.Poster ? 1 : std::max<ULONGLONG>(r.Setting(295, kTypeWord), 1);
  const auto* grid = std::find_if(std::begin(kCellGrids), std::end(kCellGrids),
                                  [&](const LayoutCellGrid& row) { return row.cells == cells; });
  if (grid == std::end(kCellGrids)) return false;
  layout.cellsPerFace = grid->cells;
  layout.columns = grid->columns;
  layout.rows = grid->rows;
  // These grids have twice as many rows as columns; ReadOrientation uses the mark to decide on
  // turning the cells.
  layout.oddNup = grid->cells == 2 || grid->cells == 8 || grid->cells == 32;
  if (grid->cells != 1) {
    // Several pages a face replace a fixed zoom, so this must run after ReadZoom. An invalid zoom
    // has already failed the job by then.
    layout.fixedZoom = 0;
    layout.zoomPercent = 100;
  }
  return true;
}

bool ReadOrientation(LayoutState& layout, const LayoutSettingsReader& r) {
  ULONGLONG orientation = r.Setting(294, kTypeWord);
  // A 0 in the first setting means no choice there, and the second setting decides.
  if (orientation == 0) orientation = r.Setting(7, kTypeShort);
  if (orientation != 1 && orientation != 2) return false;
  layout.documentLandscape = orientation == 2;
  // The cells turn when exactly one of the two holds: landscape with 4 pages a face turns,
  // landscape with 2 does not, portrait with 2 does.
  layout.rotateCells = layout.documentLandscape != layout.oddNup;
  return true;
}

bool ReadPlacement(LayoutState& layout, const LayoutSettingsReader& r, const JobSettings& settings) {
  const ULONGLONG alignment = r.Value(382, kTypeWord);
  // Anything outside 1 to 4, and any poster, falls back to 0 without failing.
  layout.alignment = !settings.Poster && alignment >= 1 && alignment <= 4 ? DWORD(alignment) : 0;
  layout.marginsGiven[0] = layout.marginsGiven[1] = settings.CustomMarginsAllowed;
  layout.booklet = settings.Booklet;
  layout.tilesAcross = settings.Poster ? settings.PosterColumns : 1;
  layout.tilesDown = settings.Poster ? settings.PosterRows : 1;
  // A poster may have 1 to 4 tiles each way; other jobs were just given 1 by 1 and need no check.
  if (settings.Poster &&
      (layout.tilesAcross < 1 || layout.tilesAcross > 4 || layout.tilesDown < 1 || layout.tilesDown > 4))
    return false;
  if (!settings.Booklet) return true;
  const ULONGLONG edge = r.Setting(322, kTypeWord);
  if (edge > 1) return false;
  // The setting's 0 and 1 are stored as 1 and 2. Jobs that are no booklet leave before this and
  // keep the field as it was.
  layout.bindingEdge = DWORD(edge + 1);
  return true;
}

// The creep a sheet of the chosen paper adds: the paper kind names the
// feature whose value and limits apply.
struct CreepFeature {
  DeviceSettingId id;
  const char* feature;
};
// The order of the rows is the paper kind of setting 480, which ReadBookletCreep uses as the
// index.
constexpr CreepFeature kCreepFeatures[] = {
    {4370, "NormalPaperCreepSize"}, {4371, "ThickPaperCreepSize"}, {481, "CreepSize"}};

bool FeatureLimits(const LayoutSettingsReader& r, const char* feature, LONG& least, LONG& most) {
  return GetFeatureValueRange(r.context.pdev, feature, &least, &most) == 1;
}

bool ReadBookletCreep(LayoutState& layout, const LayoutSettingsReader& r, const JobSettings& settings) {
  // Set before the early return, so a job without a booklet gets a definite false.
  layout.rotatedBooklet = settings.Booklet && layout.cellsPerFace > 1;
  if (!settings.Booklet) return true;
  layout.bookletShiftOn = r.Setting(1291, kTypeFlag) != 0;
  if (layout.bookletShiftOn) {
    layout.bookletShift = WORD(r.Setting(324, kTypeWord));
    layout.creepMarginOn = r.Setting(1292, kTypeFlag) != 0;
  }
  layout.creepOn = r.Setting(1363, kTypeFlag) != 0;
  if (!layout.creepOn) return true;
  const ULONGLONG paper = r.Setting(480, kTypeByte) & 0xFF;
  const CreepFeature& creep = kCreepFeatures[paper < std::size(kCreepFeatures) ? paper : 0];
  // An unknown paper kind starts from size 0 with the limits of the first row, so the clamp may
  // still raise it to that row's least value.
  LONG size = paper < std::size(kCreepFeatures) ? LONG(r.Setting(creep.id, kTypeWord)) : 0;
  LONG least = 0, most = 0;
  // A size out of range is pulled to the nearest limit, while a creep margin out of range below
  // fails the whole call. Without limits either value is taken as read.
  if (FeatureLimits(r, creep.feature, least, most)) size = std::clamp(size, least, most);
  layout.creepSize = WORD(size);
  if (r.Setting(1292, kTypeFlag) == 0) return true;
  const LONG margin = LONG(r.Setting(482, kTypeWord));
  if (FeatureLimits(r, "CreepMarginSize", least, most) && (margin < least || margin > most)) return false;
  layout.creepMargin = WORD(margin);
  return true;
}

}  // namespace

int LoadLayoutSettings(LayoutState& layout, RenderContext& context) {
  const LayoutSettingsReader reader{context};
  const JobSettings& settings = context.jobSettings;
  // The first reader that fails stops the chain. Fields set up to then stay changed, so after -1
  // the layout is only partly filled and must not be used.
  const bool read = ReadHalfTurn(layout, reader) && ReadDuplexEdge(layout, reader, settings) &&
                    ReadBindingMargin(layout, reader, settings) && ReadImageShift(layout, reader) &&
                    ReadZoom(layout, reader) && ReadCells(layout, reader, settings) &&
                    ReadOrientation(layout, reader) && ReadPlacement(layout, reader, settings) &&
                    ReadBookletCreep(layout, reader, settings);
  return read ? 0 : -1;
}

}  // namespace Qvpf
