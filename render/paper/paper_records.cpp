// The device data's paper records (kind 10) as page geometry.
#include "render/paper/paper_records.h"

#include "render/paper/page_geometry.h"
#include "render/paper/paper_forms.h"

namespace Qvpf {

namespace {

// Fields of a paper record, and its areas.
constexpr size_t kNameField = 0;
// The highest field index read here, so the test in IsPaper that this field exists covers the name
// field as well.
constexpr size_t kPaperIdField = 5;
constexpr size_t kSheetArea = 0;
constexpr size_t kRangeArea = 2;

bool IsPaper(const DeviceDataRecord* record) {
  return record && record->type == kPaperKind && record->fields.size() > kPaperIdField;
}

// An area is four numbers, two pairs in a row. The sheet is read from the first pair of its area,
// the size range from both pairs of its own.
PaperPair FirstPair(const std::array<uint16_t, 4>& area) { return {area[0], area[1]}; }
PaperPair SecondPair(const std::array<uint16_t, 4>& area) { return {area[2], area[3]}; }

}  // namespace

// Walks the paper records from index 1 with no upper bound of its own: the loop ends on a match or
// on the first status other than kDeviceDataDone, which is how the end of the list shows. `out` is
// emptied first, so it holds a record only on success.
uint16_t FindPaperRecord(DeviceDataReader* ddd, DeviceDataReader* cdd, uint16_t paperId,
                         std::unique_ptr<DeviceDataRecord>& out) {
  out.reset();
  for (int index = 1;; ++index) {
    std::unique_ptr<DeviceDataRecord> record;
    if (const uint16_t status = FindDeviceDataObject(0, ddd, cdd, kPaperKind, index, record); status != kDeviceDataDone)
      return status;
    if (record->key != paperId) continue;
    out = std::move(record);
    return kDeviceDataDone;
  }
}

// The record's own number, not the key FindPaperRecord compares: the custom-size record is found
// by 262 but answers 0xFFFF here. The value is narrowed to 16 bits.
uint16_t GetPaperRecordId(const DeviceDataRecord& record) {
  return IsPaper(&record) ? static_cast<uint16_t>(record.fields[kPaperIdField].number) : 0;
}

PaperPair GetPaperRecordSheet(const DeviceDataRecord& record) {
  return IsPaper(&record) ? FirstPair(record.areas[kSheetArea]) : PaperPair{};
}

void GetPaperRecordRange(const DeviceDataRecord& record, PaperPair& smallest, PaperPair& largest) {
  smallest = largest = {};
  if (!IsPaper(&record)) return;
  smallest = FirstPair(record.areas[kRangeArea]);
  largest = SecondPair(record.areas[kRangeArea]);
}

PaperPair GetPaperRecordPrintableSize(const DeviceDataRecord& record) {
  uint16_t size[2] = {}, offset[2] = {};
  if (GetPaperRecordAreas(&record, size, offset) != kDeviceDataDone) return {};
  return {size[0], size[1]};
}

// Both pairs are zeroed before the first test, so a false return leaves no stale margins.
bool GetPaperRecordMargins(const DeviceDataRecord* record, bool noMargins, PaperPair& first, PaperPair& second) {
  first = second = {};
  uint16_t size[2] = {}, offset[2] = {};
  if (!IsPaper(record) || GetPaperRecordAreas(record, size, offset) != kDeviceDataDone) return false;
  const PaperPair sheet = GetPaperRecordSheet(*record);
  // What the sheet leaves beyond the offset and the printable size. A sheet 2100 wide with offset
  // 50 and printable width 2000 leaves 2100 - 50 - 2000 = 50. The subtraction is signed, so an
  // area running off the sheet shows as a negative margin.
  const PaperPair right = {sheet.width - offset[0] - size[0], sheet.height - offset[1] - size[1]};
  if (right.width < 0 || right.height < 0) return false;
  // Comes after the checks, so a record with unusable areas fails even when margins are switched
  // off.
  if (noMargins) return true;
  first = {offset[0], offset[1]};
  second = right;
  return true;
}

bool SetMarginsFromAreas(PageGeometry& geometry, const FormRecord& form, const PaperPair& first,
                         const PaperPair& second) {
  geometry.printableLeft = TenthsMmToGeometry(first.width);
  geometry.printableTop = TenthsMmToGeometry(first.height);
  // The second pair is measured inwards from the right and bottom edges, hence the subtraction: a
  // form 2100 wide with a right margin of 50 ends its printable area at 2050.
  geometry.printableRight = TenthsMmToGeometry(form.width - second.width);
  geometry.printableBottom = TenthsMmToGeometry(form.height - second.height);
  return true;
}

// Takes ownership of the record. Name and paper size are written before the margins are checked,
// so a false return can leave the geometry partly changed.
bool FillPageGeometry(std::unique_ptr<DeviceDataRecord> record, PageGeometry& geometry, bool noMargins) {
  if (!record) return false;
  CopyFormName(record->fields.empty() ? nullptr : record->fields[kNameField].text.c_str(), geometry.paperName);
  const PaperPair sheet = GetPaperRecordSheet(*record);
  if (IsPaper(record.get())) {
    geometry.paperWidth = TenthsMmToGeometry(sheet.width);
    geometry.paperHeight = TenthsMmToGeometry(sheet.height);
  }
  PaperPair first, second;
  if (!GetPaperRecordMargins(record.get(), noMargins, first, second)) return false;
  geometry.printableLeft = TenthsMmToGeometry(first.width);
  geometry.printableTop = TenthsMmToGeometry(first.height);
  geometry.printableRight = TenthsMmToGeometry(sheet.width - second.width);
  geometry.printableBottom = TenthsMmToGeometry(sheet.height - second.height);
  // Handing the record over comes last because the steps above still read from it.
  HoldPaperRecord(geometry, std::move(record), 0);
  return true;
}

// Width and height are tenths of a millimetre here, unlike in IsCustomSizeInRange. Only the four
// printable edges of the geometry are written.
bool CustomPrintableArea(const DeviceDataRecord& record, bool noMargins, LONG unit, LONG width, LONG height,
                         PageGeometry& geometry) {
  PaperPair first, second;
  if (!GetPaperRecordMargins(&record, noMargins, first, second)) return false;
  const PaperPair printable = GetPaperRecordPrintableSize(record);
  LONG left = first.width, top = first.height, right = second.width, bottom = second.height;
  if (printable.width + right + left < width) {
    // Splits the spare width around the printable size, the odd tenth going to the left: 2401 wide
    // with 2000 printable gives left 201 and right 200.
    left = (width - printable.width + 1) >> 1;
    right = width - printable.width - left;
  }
  if (printable.height + bottom + top < height) {
    top = (height - printable.height + 1) >> 1;
    bottom = height - printable.height - top;
  }
  if (unit > 1) {
    // The remainder of the division goes to the far edges, leaving left and top in place: width
    // 2403 with unit 10 adds 3 to the right margin.
    right += width % unit;
    bottom += height % unit;
  }
  geometry.printableLeft = TenthsMmToGeometry(left);
  geometry.printableTop = TenthsMmToGeometry(top);
  geometry.printableRight = TenthsMmToGeometry(width - right);
  geometry.printableBottom = TenthsMmToGeometry(height - bottom);
  return true;
}

bool IsCustomSizeInRange(const DeviceDataRecord* record, LONG width, LONG height) {
  if (!IsPaper(record)) return false;
  PaperPair smallest, largest;
  GetPaperRecordRange(*record, smallest, largest);
  // The bounds are converted to geometry units rather than the size to tenths. Both ends are
  // inclusive, and width and height are not swapped to try the other orientation. A smallest width
  // of 2540 tenths is 10 inches, or 184320 units.
  return TenthsMmToGeometry(smallest.width) <= width && width <= TenthsMmToGeometry(largest.width) &&
         TenthsMmToGeometry(smallest.height) <= height && height <= TenthsMmToGeometry(largest.height);
}

}  // namespace Qvpf
